#include "bot/pix/TShipayBloqueante.h"

#include <QMetaObject>

#include <future>

TShipayBloqueante::TShipayBloqueante(const TPixConfig& config)
    : FConfig(config), FCliente(new TShipayCliente(config)) {
    FThread.setObjectName(QStringLiteral("ShipayBloqueante"));
    FCliente->moveToThread(&FThread);
    QObject::connect(&FThread, &QThread::finished, FCliente, &QObject::deleteLater);
    FThread.start();
}

TShipayBloqueante::~TShipayBloqueante() {
    FThread.quit();
    FThread.wait();
}

void TShipayBloqueante::Configurar(const TContaPix& conta, std::shared_ptr<TPixLog> log) {
    FConta = conta;
    QMetaObject::invokeMethod(
        FCliente, [cliente = FCliente, conta, log] { cliente->Configurar(conta, log); },
        Qt::BlockingQueuedConnection);
}

TRespostaShipay
TShipayBloqueante::aguardar(const std::function<void(TShipayCliente&, TShipayCliente::Retorno)>& operacao) {
    auto promessa = std::make_shared<std::promise<TRespostaShipay>>();
    std::future<TRespostaShipay> futuro = promessa->get_future();
    QMetaObject::invokeMethod(FCliente, [cliente = FCliente, operacao, promessa] {
        operacao(*cliente, [promessa](const TRespostaShipay& r) { promessa->set_value(r); });
    });
    // Authentication, renewal, a second authentication, the call and its one retry: each has its own limit.
    const auto limite = std::chrono::milliseconds(qint64(FConfig.tempoLimiteMs) * 6 + 1000);
    if (futuro.wait_for(limite) != std::future_status::ready) {
        TRespostaShipay falha;
        falha.erro = QStringLiteral("tempo esgotado esperando o provedor");
        return falha;
    }
    return futuro.get();
}

TRespostaShipay TShipayBloqueante::CriarPedido(const QJsonObject& pedido) {
    return aguardar(
        [pedido](TShipayCliente& c, TShipayCliente::Retorno r) { c.CriarPedido(pedido, std::move(r)); });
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
