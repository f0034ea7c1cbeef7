// Closing checks against a hanging provider: twenty conversations close while the provider holds the status
// request of each of their charges for several seconds. Prints how long the twenty closing calls held the bot
// thread, the longest bot-thread stall while they hang (gap between ticks of a 1 ms timer on the same
// thread), and how long another customer's charge took meanwhile.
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

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFechamentos = 20;
constexpr int kEsperaProvedorMs = 5000;

class BridgeNula : public IBridgeOperations {
public:
    void ReadMessages(const QString&) override {}
    void Send(const QString&, const QString&, const QString& = QString()) override {}
    void SendConfirmed(const QString&, const QString&, QObject* contexto, TSendDone feito) override {
        if (feito && contexto)
            QMetaObject::invokeMethod(
                contexto,
                [feito] {
                    feito({true, {}, {}});
                },
                Qt::QueuedConnection);
    }
    void SendBase64(const QString&, const QString&, const QString&, const QString&) override {}
};

class MensageiroNulo : public IMensageiro {
public:
    void EnviarMensagem(TBotConversa& conversa, int etapa, const QString&) override {
        conversa.setEtapa(etapa);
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
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream saida(stdout);

    TestDatabase db(QStringLiteral("closingbench"));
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

    QTemporaryDir pasta;
    BridgeNula bridge;
    MensageiroNulo mensageiro;
    TCobrancaPix cobranca(dao, bridge, mensageiro, config, pasta.path());
    cobranca.ConfigurarConexao(1);
    cobranca.ConfigurarConexao(2);

    const auto novaCobranca = [&](int i) {
        TBotConversa conversa;
        const int pedido =
            dao.InsereItemPedido(0, 7, QStringLiteral("55119%1@c.us").arg(i, 8, 10, QChar(u'0')), 1, 1, 2);
        conversa.setIDPedido(pedido);
        cobranca.GerarQrCode(conversa, pedido);
        return conversa.Order_id();
    };
    QStringList ids;
    for (int i = 0; i < kFechamentos; ++i) {
        ids << novaCobranca(i);
        psp.atrasarPedido(ids.last(), kEsperaProvedorMs);
    }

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

    int respondidas = 0;
    QElapsedTimer chamadas;
    chamadas.start();
    for (const QString& id : ids)
        cobranca.ConfirmarAntesDeFecharDepois(id, QStringLiteral("5511987654321@c.us"), 0,
                                              QStringLiteral("529.982.247-25"), 7,
                                              [&respondidas](TEstadoPagamento) { ++respondidas; });
    const double msChamadas = double(chamadas.nsecsElapsed()) / 1e6;

    QCoreApplication::processEvents();
    QElapsedTimer outro;
    outro.start();
    const QString outroId = novaCobranca(kFechamentos);
    const double msOutro = double(outro.nsecsElapsed()) / 1e6;
    const int respondidasDuranteOutro = respondidas;

    while (respondidas < kFechamentos && relogio.elapsed() < 4 * kEsperaProvedorMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    maior = std::max(maior, relogio.elapsed() - ultimo);

    std::printf("%d closing checks issued in %.1f ms with the provider holding each for %d ms\n",
                kFechamentos, msChamadas, kEsperaProvedorMs);
    std::printf("another customer's charge meanwhile: %.1f ms (%s), closing checks answered by then: %d\n",
                msOutro, outroId.isEmpty() ? "failed" : "created", respondidasDuranteOutro);
    std::printf("closing checks answered: %d after %.2f s; longest bot-thread stall %lld ms\n", respondidas,
                relogio.elapsed() / 1000.0, maior);
    return respondidas == kFechamentos && !outroId.isEmpty() ? 0 : 1;
}
