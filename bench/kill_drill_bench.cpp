// The payment follow-up killed (SIGKILL) and started again between a payment and its entrance code, over and
// over. The follow-up (the real charge component, data module and payment client) runs as a program of its
// own against the private MariaDB server and the payment provider's double of this process; WhatsApp is a
// stand-in that keeps what reached the customers in a file of its own, so it outlives the kills: a message is
// named (its id told to the sender), reaches the customer a little later and is confirmed later still, and
// a sender that gives a known id is answered from the file whether the chat holds it. Each order is approved
// at the provider and the program is killed at a random moment after it, then started again.
// Prints the codes delivered twice, never, and without the program's own approval text (aim: 0, 0, 0).
//
//   kill_drill_bench [--pedidos 30] [--ate-ms 1500]
#include "bench/BancadaCobranca.h"
#include "bot/ICobrancaPix.h"
#include "bot/TBotConversa.h"
#include "bridge/common/BridgeOperations.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

// WhatsApp as the killed program meets it, its customers' phones in a file: one line per message received,
// "id<TAB>chat<TAB>text".
class TelefonesEmArquivo : public IBridgeOperations {
public:
    explicit TelefonesEmArquivo(QString arquivo) : FArquivo(std::move(arquivo)) {}

    void ReadMessages(const QString&) override {}
    void Send(const QString& chat, const QString& texto, const QString&) override {
        receber(novoId(chat), chat, texto);
    }
    void SendBase64(const QString&, const QString&, const QString&, const QString&) override {}
    void SendConfirmed(const QString& chat, const QString& texto, QObject* contexto,
                       TSendDone feito) override {
        SendTracked(chat, texto, QString(), contexto, [feito](const TOutgoingMessage& m) {
            if (m.Ended && feito)
                feito({m.State == TOutgoingState::Os_Confirmed, m.MessageId, m.Reason, false});
        });
    }
    void SendTracked(const QString& chat, const QString& texto, const QString& conhecido, QObject* contexto,
                     TSendProgress progresso) override {
        TOutgoingMessage m;
        m.Chat = chat;
        m.Text = texto;
        m.MustReach = true;
        if (!conhecido.isEmpty() && recebida(conhecido)) {
            m.State = TOutgoingState::Os_Confirmed;
            m.MessageId = conhecido;
            m.Ended = true;
            QTimer::singleShot(0, contexto, [progresso, m] { progresso(m); });
            return;
        }
        m.State = TOutgoingState::Os_InPage;
        m.MessageId = novoId(chat);
        QTimer::singleShot(0, contexto, [progresso, m] { progresso(m); });
        // The customer gets it a little later; WhatsApp confirms it later still.
        QTimer::singleShot(30, contexto, [this, contexto, progresso, m]() mutable {
            receber(m.MessageId, m.Chat, m.Text);
            m.State = TOutgoingState::Os_Confirmed;
            m.Ended = true;
            QTimer::singleShot(30, contexto, [progresso, m] { progresso(m); });
        });
    }

private:
    static QString novoId(const QString& chat) {
        return u"true_"_s + chat + u'_' + QUuid::createUuid().toString(QUuid::Id128).left(20).toUpper();
    }
    void receber(const QString& id, const QString& chat, const QString& texto) {
        QFile arquivo(FArquivo);
        if (arquivo.open(QIODevice::Append))
            arquivo.write((id + u'\t' + chat + u'\t' + texto + u'\n').toUtf8()); // in the kernel at once
    }
    bool recebida(const QString& id) const {
        QFile arquivo(FArquivo);
        return arquivo.open(QIODevice::ReadOnly) && arquivo.readAll().contains((u'\n' + id + u'\t').toUtf8());
    }

    QString FArquivo;
};

class MensageiroDireto : public IMensageiro {
public:
    explicit MensageiroDireto(IBridgeOperations& bridge) : FBridge(bridge) {}
    void EnviarMensagem(TBotConversa& conversa, int, const QString& texto) override {
        FBridge.Send(conversa.ID(), texto);
    }
    void EnviarMensagemRastreada(TBotConversa& conversa, int, const QString& texto, QObject* contexto,
                                 TSendProgress progresso) override {
        FBridge.SendTracked(conversa.ID(), texto, QString(), contexto, std::move(progresso));
    }

private:
    IBridgeOperations& FBridge;
};

// The program being killed: the payment follow-up polling fast, until it is killed.
int Filho(const QStringList& args) {
    const QString pasta = args.value(0);
    TParametrosConexao conexao;
    conexao.socket = args.value(1);
    conexao.banco = args.value(2);
    conexao.host = u"localhost"_s;
    conexao.usuario = u"root"_s;
    TBotDAO dao;
    if (!dao.DataModuleCreate(conexao))
        return 2;
    TPixConfig config;
    config.enderecoSandbox = QUrl(args.value(3));
    config.enderecoProducao = config.enderecoSandbox;
    config.intervaloConsultaMs = 100;
    config.espacamentoMs = 1;
    TelefonesEmArquivo whatsapp(QDir(pasta).filePath(u"telefones.txt"_s));
    MensageiroDireto mensageiro(whatsapp);
    TCobrancaPix cobranca(dao, whatsapp, mensageiro, config, pasta);
    cobranca.ConfigurarConexao(1);
    cobranca.ConfigurarConexao(2);
    cobranca.setWhatsAppConectado([] { return true; });
    cobranca.IniciarConsultas();
    return QCoreApplication::exec();
}

void Dormir(qint64 ms) {
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == u"--filho"_s)
        return Filho(args.mid(2));

    QCommandLineParser parser;
    const QCommandLineOption pedidosOpcao(u"pedidos"_s, u"orders paid, one kill each"_s, u"n"_s, u"30"_s);
    const QCommandLineOption ateOpcao(u"ate-ms"_s, u"latest kill after a payment (ms)"_s, u"ms"_s, u"1500"_s);
    parser.addOptions({pedidosOpcao, ateOpcao});
    parser.process(app);
    const int pedidos = parser.value(pedidosOpcao).toInt();
    const int ateMs = std::max(1, parser.value(ateOpcao).toInt());

    BancadaCobranca banca(u"kill_drill"_s);
    if (!banca.Iniciar()) {
        std::fprintf(stderr, "%s\n", qPrintable(banca.Erro()));
        return 1;
    }
    QList<QPair<QString, int>> ordens; // order id, order number
    for (int i = 0; i < pedidos; ++i) {
        const QString orderId = banca.NovaCobranca(i);
        QSqlQuery q(banca.Banco().db());
        q.prepare(u"SELECT MAX(cod) FROM prod_ecomerce_temp WHERE order_id = ?"_s);
        q.addBindValue(orderId);
        if (!orderId.isEmpty() && q.exec() && q.next())
            ordens.append({orderId, q.value(0).toInt()});
    }
    QTemporaryDir pasta;
    const QStringList filhoArgs{u"--filho"_s, pasta.path(), banca.Banco().socketPath(), banca.Banco().name(),
                                banca.Psp().endereco().toString()};
    QProcess filho;
    filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const auto iniciar = [&] {
        filho.start(QCoreApplication::applicationFilePath(), filhoArgs);
        filho.waitForStarted();
    };
    iniciar();
    Dormir(1000);
    int mortes = 0;
    for (const auto& [orderId, pedido] : ordens) {
        banca.Psp().aprovar(orderId);
        Dormir(QRandomGenerator::global()->bounded(ateMs));
        filho.kill(); // SIGKILL
        filho.waitForFinished(5000);
        ++mortes;
        iniciar();
    }
    // The last run is left alone until every code is marked sent (or a minute has passed).
    QElapsedTimer fim;
    fim.start();
    const auto pendentes = [&] {
        QSqlQuery q(banca.Banco().db());
        q.exec(u"SELECT COUNT(DISTINCT order_id) FROM prod_ecomerce_temp WHERE pagamento_enviado IS NULL OR "
               u"pagamento_enviado <> 'S'"_s);
        return q.next() ? q.value(0).toInt() : -1;
    };
    while (pendentes() != 0 && fim.elapsed() < 60000)
        Dormir(200);
    filho.kill();
    filho.waitForFinished(5000);

    QFile arquivo(QDir(pasta.path()).filePath(u"telefones.txt"_s));
    const QStringList linhas =
        arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()).split(u'\n') : QStringList();
    int duas = 0, nunca = 0, semTexto = 0;
    for (const auto& [orderId, pedido] : ordens) {
        const QString marca = u"-"_s + QString::number(pedido) + u"]"_s;
        int copias = 0;
        for (const QString& linha : linhas)
            if (linha.contains(u"[CPF: "_s) && linha.contains(marca)) {
                ++copias;
                semTexto += !linha.contains(u"compra de PASSAPORTE"_s);
            }
        duas += copias > 1;
        nunca += copias == 0;
        if (copias != 1)
            std::printf("order %s (pedido %d): %d copies of its code\n", qPrintable(orderId), pedido, copias);
    }
    std::printf("%d orders paid, %d kills (SIGKILL, then a restart) at 0..%d ms after each payment\n",
                static_cast<int>(ordens.size()), mortes, ateMs);
    std::printf("entrance codes delivered twice %d, never delivered %d, without the program's own approval "
                "text %d (aim: 0, 0, 0); codes not marked sent at the end %d\n",
                duas, nunca, semTexto, pendentes());
    return 0;
}
