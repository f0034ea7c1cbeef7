// Payment follow-up throughput: one polling pass over 200 open orders against the provider test double, with
// no spacing between status requests. Prints the orders checked per second and the bot thread's longest
// stall (the longest gap between ticks of a 1 ms timer running on the same thread during the pass).
#include "bot/TBotConversa.h"
#include "bot/pix/TCobrancaPix.h"
#include "bridge/common/BridgeOperations.h"
#include "data/TBotDAO.h"
#include "tests/support/TestDatabase.h"
#include "tools/psp_double/TPspDouble.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kPedidos = 200;

class BridgeContador : public IBridgeOperations {
public:
    void ReadMessages(const QString&) override {}
    void Send(const QString&, const QString&, const QString& = QString()) override { ++envios; }
    void SendConfirmed(const QString&, const QString&, QObject* contexto, TSendDone feito) override {
        ++envios;
        if (feito && contexto)
            QMetaObject::invokeMethod(
                contexto,
                [feito] {
                    feito({true, {}, {}});
                },
                Qt::QueuedConnection);
    }
    void SendBase64(const QString&, const QString&, const QString&, const QString&) override {}
    int envios = 0;
};

class MensageiroContador : public IMensageiro {
public:
    void EnviarMensagem(TBotConversa& conversa, int etapa, const QString&) override {
        conversa.setEtapa(etapa);
        ++mensagens;
    }
    // Delivered at once, as a WhatsApp that works.
    void EnviarMensagemConfirmada(TBotConversa& conversa, int etapa, const QString& texto, QObject* contexto,
                                  TSendDone feito) override {
        EnviarMensagem(conversa, etapa, texto);
        QMetaObject::invokeMethod(
            contexto,
            [feito] {
                feito({true, {}, {}});
            },
            Qt::QueuedConnection);
    }
    int mensagens = 0;
};

struct Medida {
    double segundos = 0;
    qint64 maiorParadaMs = 0;
};

// Runs one pass to its end while a 1 ms timer on the same thread measures the longest gap between its ticks.
Medida medirPassagem(TCobrancaPix& cobranca) {
    QElapsedTimer relogio;
    qint64 ultimo = 0;
    qint64 maior = 0;
    QTimer sonda;
    sonda.setTimerType(Qt::PreciseTimer);
    sonda.setInterval(1);
    QObject::connect(&sonda, &QTimer::timeout, &sonda, [&] {
        const qint64 agora = relogio.elapsed();
        maior = std::max(maior, agora - ultimo);
        ultimo = agora;
    });
    relogio.start();
    sonda.start();
    cobranca.tmConsultarPagtoTimer();
    while (cobranca.PassagemEmAndamento())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    Medida m;
    m.segundos = double(relogio.nsecsElapsed()) / 1e9;
    m.maiorParadaMs = std::max(maior, relogio.elapsed() - ultimo);
    return m;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream saida(stdout);

    TestDatabase db(QStringLiteral("pixbench"));
    if (!db.isValid() || !db.runSqlFile(TestDatabase::sourcePath(QStringLiteral("data/sql/schema.sql"))) ||
        !db.runSqlFile(TestDatabase::sourcePath(QStringLiteral("data/sql/demo-data.sql")))) {
        saida << "database: " << db.error() << Qt::endl;
        return 1;
    }
    db.exec(QStringLiteral("INSERT INTO cliente (codigo, razao, cpf, fone2, ativo) VALUES "
                           "(7, 'MARIA DA SILVA', '529.982.247-25', '11987654321', 'S')"));
    TParametrosConexao conexao;
    conexao.banco = db.name();
    conexao.host = QStringLiteral("localhost");
    conexao.usuario = QStringLiteral("root");
    conexao.socket = db.socketPath();
    TBotDAO dao;
    if (!dao.DataModuleCreate(conexao))
        return 1;

    TPspDouble::Credenciais credenciais;
    credenciais.accessKey = QStringLiteral("demo-access-key");
    credenciais.secretKey = QStringLiteral("demo-secret-key");
    credenciais.clientId = QStringLiteral("demo-client-id");
    TPspDouble psp(credenciais);
    if (!psp.iniciar())
        return 1;
    TPixConfig config;
    config.enderecoSandbox = psp.endereco();
    config.enderecoProducao = psp.endereco();
    config.espacamentoMs = 0;

    QTemporaryDir pasta;
    BridgeContador bridge;
    MensageiroContador mensageiro;
    TCobrancaPix cobranca(dao, bridge, mensageiro, config, pasta.path());
    cobranca.ConfigurarConexao(1);
    cobranca.ConfigurarConexao(2);
    cobranca.setWhatsAppConectado([] { return true; });

    QElapsedTimer criacao;
    criacao.start();
    QStringList ids;
    for (int i = 0; i < kPedidos; ++i) {
        TBotConversa conversa;
        const int pedido =
            dao.InsereItemPedido(0, 7, QStringLiteral("55119%1@c.us").arg(i, 8, 10, QChar(u'0')), 1, 1, 2);
        conversa.setIDPedido(pedido);
        cobranca.GerarQrCode(conversa, pedido);
        ids.append(conversa.Order_id());
    }
    const double segundosCriacao = double(criacao.nsecsElapsed()) / 1e9;

    const Medida pendentes = medirPassagem(cobranca);
    for (const QString& id : ids)
        psp.aprovar(id);
    const Medida aprovados = medirPassagem(cobranca);

    std::printf("charges created: %d in %.2f s (%.0f per second)\n", kPedidos, segundosCriacao,
                kPedidos / segundosCriacao);
    std::printf(
        "pass over %d pending orders: %.2f s, %.0f orders checked per second, longest bot-thread stall "
        "%lld ms\n",
        kPedidos, pendentes.segundos, kPedidos / pendentes.segundos, pendentes.maiorParadaMs);
    std::printf(
        "pass over %d approved orders (payment, sale, message): %.2f s, %.0f orders per second, longest "
        "bot-thread stall %lld ms\n",
        kPedidos, aprovados.segundos, kPedidos / aprovados.segundos, aprovados.maiorParadaMs);
    std::printf("approval messages sent: %d, sales written: %s\n", bridge.envios,
                qPrintable(dao.RetornaValor(QStringLiteral("SELECT COUNT(*) FROM pedido"), {}, QString())));
    return bridge.envios == kPedidos ? 0 : 1;
}
