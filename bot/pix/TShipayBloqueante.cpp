/*
 * Turns the asynchronous client into blocking calls. aguardar posts an operation to the client's
 * thread and sleeps on a shared Espera until the answer or the time limit comes. The lock in
 * Espera lets just one side win: either the answer is stored for the caller, or the caller has
 * given up and the answer goes to the late handler. CriarPedido is the one operation with such a
 * handler.
 */
#include "bot/pix/TShipayBloqueante.h"

#include <QDebug>
#include <QMetaObject>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

// Shared by the waiting caller and the client's thread; whoever comes second finds out what the other did.
struct TShipayBloqueante::Espera {
    std::mutex trava;
    std::condition_variable pronta;
    std::optional<TRespostaShipay> resposta;
    bool abandonada = false;
};

TShipayBloqueante::TShipayBloqueante(const TPixConfig& config)
    : FConfig(config), FCliente(new TShipayCliente(config)) {
    FThread.setObjectName(QStringLiteral("ShipayBloqueante"));
    // moveToThread needs an object without a parent, hence none is given above. The client's
    // children, its network manager among them, move along with it.
    FCliente->moveToThread(&FThread);
    QObject::connect(&FThread, &QThread::finished, FCliente, &QObject::deleteLater);
    FThread.start();
}

TShipayBloqueante::~TShipayBloqueante() {
    FThread.quit();
    // The thread must have ended before FThread is destroyed; destroying a running QThread aborts
    // the program.
    FThread.wait();
}

void TShipayBloqueante::Configurar(const TContaPix& conta, std::shared_ptr<TPixLog> log) {
    // This copy belongs to the caller's side, so Conta() never reads the client's state across
    // threads.
    FConta = conta;
    // Queued: every later operation is queued behind it on the client's thread, so it runs configured.
    QMetaObject::invokeMethod(FCliente,
                              [cliente = FCliente, conta, log] { cliente->Configurar(conta, log); });
}

TRespostaShipay TShipayBloqueante::aguardar(const Operacao& operacao, Tardia tardia) {
    // Shared ownership, because the callback can still run after a time-out has made this function
    // return.
    auto espera = std::make_shared<Espera>();
    QMetaObject::invokeMethod(FCliente, [cliente = FCliente, operacao, espera, tardia] {
        operacao(*cliente, [cliente, espera, tardia](const TRespostaShipay& r) {
            {
                const std::lock_guard trava(espera->trava);
                if (!espera->abandonada) {
                    espera->resposta = r;
                    espera->pronta.notify_one();
                    return;
                }
            }
            // Runs on the client's thread with the lock released. A handler must use the client it
            // is given: calling aguardar from here would block the very thread that has to deliver
            // the answer.
            if (tardia)
                tardia(*cliente, r);
        });
    });
    // With the default of 15000 ms the caller waits at most 30000 ms.
    const auto limite = std::chrono::milliseconds(qint64(FConfig.tempoLimiteMs) * 2);
    std::unique_lock trava(espera->trava);
    // The predicate covers an answer that arrived before the wait began as well as spurious
    // wake-ups.
    if (!espera->pronta.wait_for(trava, limite, [&espera] { return espera->resposta.has_value(); })) {
        // wait_for returns with the lock held, so the callback cannot store an answer between the
        // last check and this mark.
        espera->abandonada = true;
        TRespostaShipay falha;
        falha.erro = QStringLiteral("tempo esgotado esperando o provedor (%1 ms)").arg(limite.count());
        return falha;
    }
    return *espera->resposta;
}

TRespostaShipay TShipayBloqueante::CriarPedido(const QJsonObject& pedido) {
    return aguardar(
        [pedido](TShipayCliente& c, TShipayCliente::Retorno r) { c.CriarPedido(pedido, std::move(r)); },
        [](TShipayCliente& c, const TRespostaShipay& criado) {
            // A failed creation gave no order number to cancel.
            if (!criado.ok)
                return;
            const QString orderId = criado.corpo.value(QStringLiteral("order_id")).toString();
            qWarning().noquote() << "PIX: cobrança" << orderId
                                 << "criada depois do tempo de espera; cancelando";
            c.CancelarPedido(orderId, [orderId](const TRespostaShipay& cancelado) {
                if (!cancelado.ok)
                    qWarning().noquote()
                        << "PIX: cobrança" << orderId << "criada tarde não foi cancelada:" << cancelado.erro;
            });
        });
}

TRespostaShipay TShipayBloqueante::ConsultarPedido(const QString& orderId) {
    return aguardar([orderId](TShipayCliente& c, TShipayCliente::Retorno r) {
        c.ConsultarPedido(orderId, std::move(r));
    });
}

TRespostaShipay TShipayBloqueante::CancelarPedido(const QString& orderId) {
    return aguardar(
        [orderId](TShipayCliente& c, TShipayCliente::Retorno r) { c.CancelarPedido(orderId, std::move(r)); });
}
