// Sales through the whole program: the real window, bridge, browser and service in this process, the WhatsApp
// Web simulator and the payment provider double as programs of their own (so their memory is not counted
// here), and the private MariaDB server. Twenty customers buy at once, each in a chat of their own; a
// customer buys again in the same conversation, as a returning customer does, and after a few purchases
// leaves for a new, distinct one. Prints sales per minute, the bot's reply latency (median and 99th
// percentile), the longest stall of the GUI thread in each phase (login, selling, customers leaving) beside
// its 50 ms goal, and the resident memory of this process and of the browser's own processes (the helper
// programs apart) at each milestone of purchases.
//
//   sales_bench [--clientes 20] [--compras 5000] [--marcos 1000,5000] [--compras-por-cliente 50]
//               [--inatividade 10000] [--pix-intervalo 500] [--pix-espacamento 1] [--envio-humano]
//
// Build in Release. The payment polling periods default to fast values so thousands of purchases finish in
// reasonable time; pass --pix-intervalo 5000 --pix-espacamento 3000 for the program's own pacing. What bounds
// the sales per minute: the program serves 20 conversations at once, and a conversation ends only when its
// idle time runs out, so a customer who leaves holds a slot for that long. A customer therefore buys several
// times in one conversation (a new one only every --compras-por-cliente purchases): with 10, the slots'
// idle time, not the program, bounds the bench near 700 sales a minute. The idle time only has to
// outlast a reply's way through the browser plus a customer's second, and the wait from the payment to the
// entrance code: unread chats are reported at once, so 5 s does on a quiet machine; the default keeps room
// for a loaded one, where a conversation ended mid-purchase leaves its customer waiting until they give up.
// Customers write as soon as the reply is in: two messages of one customer within one second of WhatsApp's
// clock are two answers to the bot (a repetition is the same stamp and the same message id).
#include "Vigia.h"
#include "bench/BenchComum.h"
#include "bench/MemoriaProcessos.h"
#include "bench/ProgramaAuxiliar.h"

#include "app/TAplicacao.h"
#include "app/TfrmPrincipal.h"
#include "bridge/component/ZEzuved.h"
#include "common/TIniFile.h"
#include "data/TArquivoConexao.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <limits>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Opcoes {
    bool ajuda = false; // the options were printed: nothing to run
    int clientes = 20;
    int compras = 5000;
    QList<int> marcos{1000, 5000};
    int comprasPorCliente = 50;
    int inatividadeMs = 10000;
    int pixIntervaloMs = 500;
    int pixEspacamentoMs = 1;
    bool envioHumano = false; // the club's human pacing, its keys at their defaults
};

qint64 Percentil(std::vector<qint64> valores, double p) {
    if (valores.empty())
        return 0;
    std::sort(valores.begin(), valores.end());
    const auto i = static_cast<size_t>(p * static_cast<double>(valores.size() - 1) + 0.5);
    return valores[std::min(i, valores.size() - 1)];
}

// The customers, on a thread of their own: they write through the simulator's HTTP interface, read what the
// page sent from its record of actions, and pay at the double as soon as the charge arrives.
class Clientela : public QObject {
    Q_OBJECT
public:
    struct Resultado {
        std::vector<qint64> latencias;        // ms from a customer's message to the bot's expected reply
        std::vector<qint64> primeiraResposta; // the greeting, which includes any wait for a free slot
        std::vector<qint64> aprovacoes;       // from payment to the entrance code
        std::vector<qint64> primeiraMensagem; // from a customer's message to the bot's first message after it
        int compras = 0;
        int desistencias = 0;
    };

    Clientela(Opcoes opcoes, QUrl simulador, QUrl psp)
        : FOpcoes(std::move(opcoes)), FSim(std::move(simulador)), FPsp(std::move(psp)) {}

    void Comecar() {
        FRede = new QNetworkAccessManager(this);
        FRelogio.start();
        for (int i = 0; i < FOpcoes.clientes; ++i)
            novoCliente();
        auto* leitura = new QTimer(this);
        leitura->setInterval(25);
        connect(leitura, &QTimer::timeout, this, &Clientela::lerAcoes);
        leitura->start();
        auto* vigia = new QTimer(this);
        vigia->setInterval(5000);
        connect(vigia, &QTimer::timeout, this, &Clientela::desistirDosParados);
        vigia->start();
    }

    Resultado Copia() const { return FResultado; }
    qint64 Decorrido() const { return FRelogio.elapsed(); }

signals:
    void CompraConcluida(int total);

private:
    struct Cliente {
        QString telefone;
        int passo = 0;
        qint64 enviadoEm = 0;     // ms since the epoch
        bool semResposta = false; // no bot message since the customer's last one
        qint64 pagoEm = 0;
        int semente = 0;
        int compras = 0;
    };

    static const QList<std::pair<QString, QString>>& Roteiro() {
        static const QList<std::pair<QString, QString>> roteiro{
            {u"oi"_s, u"Identifiquei que você é novo aqui."_s},
            {QString(), u"Agora, por favor digite seu CPF"_s}, // the name
            {QString(), u"Por favor *escolha*"_s},             // the CPF, or a returning customer's greeting
            {u"1"_s, u"Digite o *CODIGO*"_s},
            {u"1"_s, u"Agora, digite a quantidade desejada"_s},
            {u"1"_s, u"*TOTAL*"_s},
            {u"2"_s, u"no valor de"_s},
        };
        return roteiro;
    }

    void novoCliente() {
        Cliente c;
        c.semente = ++FSementes;
        c.telefone = QStringLiteral("55219%1").arg(c.semente, 8, 10, QLatin1Char('0'));
        FClientes.insert(c.telefone + u"@c.us"_s, c);
        escrever(c.telefone + u"@c.us"_s);
    }

    void escrever(const QString& chat) {
        Cliente& c = FClientes[chat];
        const auto& [texto, esperado] = Roteiro().at(c.passo);
        QString mensagem = texto;
        if (c.passo == 1)
            mensagem = QStringLiteral("Cliente Bench %1 Silva").arg(c.semente);
        else if (c.passo == 2)
            mensagem = c.compras > 0 ? u"oi"_s : CpfValido(c.semente);
        c.enviadoEm = QDateTime::currentMSecsSinceEpoch();
        c.semResposta = true;
        post(FSim, u"/api/cliente/mensagem"_s,
             QJsonObject{{u"telefone"_s, c.telefone},
                         {u"nome"_s, QStringLiteral("Bench %1").arg(c.semente)},
                         {u"texto"_s, mensagem}});
    }

    QNetworkReply* post(const QUrl& base, const QString& caminho, const QJsonObject& corpo = {}) {
        QUrl url = base;
        url.setPath(caminho);
        QNetworkRequest pedido(url);
        pedido.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        QNetworkReply* resposta = FRede->post(pedido, QJsonDocument(corpo).toJson(QJsonDocument::Compact));
        connect(resposta, &QNetworkReply::finished, resposta, &QObject::deleteLater);
        return resposta;
    }

    void lerAcoes() {
        if (FLendo)
            return;
        FLendo = true;
        QUrl url = FSim;
        url.setPath(u"/api/acoes"_s);
        url.setQuery(u"desde="_s + QString::number(FUltimaAcao));
        QNetworkReply* resposta = FRede->get(QNetworkRequest(url));
        connect(resposta, &QNetworkReply::finished, this, [this, resposta] {
            resposta->deleteLater();
            FLendo = false;
            const QJsonArray acoes =
                QJsonDocument::fromJson(resposta->readAll()).object().value(u"acoes"_s).toArray();
            for (const QJsonValue& valor : acoes) {
                const QJsonObject acao = valor.toObject();
                FUltimaAcao = std::max(FUltimaAcao, acao.value(u"seq"_s).toInteger());
                if (acao.value(u"tipo"_s).toString() != u"send"_s)
                    continue;
                const QJsonObject v = acao.value(u"valores"_s).toObject();
                const qint64 quando =
                    QDateTime::fromString(acao.value(u"quando"_s).toString(), Qt::ISODateWithMs)
                        .toMSecsSinceEpoch();
                resposta_(v.value(u"chatId"_s).toString(), v.value(u"body"_s).toString(), quando);
            }
        });
    }

    void resposta_(const QString& chat, const QString& texto, qint64 quando) {
        auto it = FClientes.find(chat);
        if (it == FClientes.end())
            return;
        Cliente& c = it.value();
        if (c.semResposta && quando >= c.enviadoEm && c.passo > 0 && c.passo < Roteiro().size()) {
            FResultado.primeiraMensagem.push_back(quando - c.enviadoEm);
            c.semResposta = false;
        }
        if (c.passo >= Roteiro().size()) {
            if (!texto.contains(u"[CPF: "_s))
                return;
            FResultado.aprovacoes.push_back(quando - c.pagoEm);
            ++FResultado.compras;
            ++c.compras;
            emit CompraConcluida(FResultado.compras);
            const int aCaminho =
                static_cast<int>(FClientes.size()) - 1; // purchases under way besides this one
            if (FResultado.compras + aCaminho >= FOpcoes.compras) {
                FClientes.erase(it); // enough purchases under way: this customer leaves
                return;
            }
            if (c.compras < FOpcoes.comprasPorCliente) {
                c.passo = 2; // buys again: greeting, product list, product, quantity, summary, payment
                escrever(chat);
                return;
            }
            FClientes.erase(it);
            novoCliente();
            return;
        }
        if (!texto.contains(Roteiro().at(c.passo).second))
            return;
        (c.passo == 0 ? FResultado.primeiraResposta : FResultado.latencias).push_back(quando - c.enviadoEm);
        ++c.passo;
        if (c.passo < Roteiro().size()) {
            escrever(chat);
            return;
        }
        pagarPendentes(chat);
    }

    void pagarPendentes(const QString& chat) {
        FClientes[chat].pagoEm = QDateTime::currentMSecsSinceEpoch();
        QUrl url = FPsp;
        url.setPath(u"/_double/pending"_s);
        QNetworkReply* resposta = FRede->get(QNetworkRequest(url));
        connect(resposta, &QNetworkReply::finished, this, [this, resposta] {
            resposta->deleteLater();
            for (const QJsonValue& pedido : QJsonDocument::fromJson(resposta->readAll()).array()) {
                const QJsonObject o = pedido.toObject();
                if (o.value(u"status"_s).toString() == u"pending"_s &&
                    !FPagos.contains(o.value(u"order_id"_s).toString())) {
                    FPagos.insert(o.value(u"order_id"_s).toString());
                    post(FPsp, u"/_double/order/"_s + o.value(u"order_id"_s).toString() + u"/approve"_s);
                }
            }
        });
    }

    // A customer left without the expected answer for a minute gives up; another takes the place.
    void desistirDosParados() {
        const qint64 agora = QDateTime::currentMSecsSinceEpoch();
        QStringList parados;
        for (auto it = FClientes.cbegin(); it != FClientes.cend(); ++it)
            if (agora - std::max(it->enviadoEm, it->pagoEm) > 90000)
                parados.append(it.key());
        for (const QString& chat : parados) {
            FClientes.remove(chat);
            ++FResultado.desistencias;
            std::fprintf(stderr, "customer %s gave up\n", qPrintable(chat));
            novoCliente();
        }
    }

    Opcoes FOpcoes;
    QUrl FSim;
    QUrl FPsp;
    QNetworkAccessManager* FRede = nullptr;
    QHash<QString, Cliente> FClientes;
    QSet<QString> FPagos;
    qint64 FUltimaAcao = 0;
    bool FLendo = false;
    int FSementes = 0;
    QElapsedTimer FRelogio;
    Resultado FResultado;
};

bool LerOpcoes(Opcoes& opcoes) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Sales through the whole program: prints sales per minute, reply latency, GUI stalls and memory."_s);
    const QCommandLineOption ajuda = parser.addHelpOption();
    const QCommandLineOption clientes(u"clientes"_s, u"customers buying at once"_s, u"n"_s, u"20"_s);
    const QCommandLineOption compras(u"compras"_s, u"purchases in all"_s, u"n"_s, u"5000"_s);
    const QCommandLineOption marcos(u"marcos"_s, u"purchases at which memory is printed"_s, u"lista"_s,
                                    u"1000,5000"_s);
    const QCommandLineOption porCliente(
        u"compras-por-cliente"_s, u"purchases of one customer before a new one comes"_s, u"n"_s, u"50"_s);
    const QCommandLineOption inatividade(u"inatividade"_s, u"idle time of a conversation (ms)"_s, u"ms"_s,
                                         u"10000"_s);
    const QCommandLineOption intervalo(u"pix-intervalo"_s, u"payment polling period (ms)"_s, u"ms"_s,
                                       u"500"_s);
    const QCommandLineOption espacamento(u"pix-espacamento"_s, u"pause between status requests (ms)"_s,
                                         u"ms"_s, u"1"_s);
    const QCommandLineOption humano(u"envio-humano"_s,
                                    u"the club's human pacing on (its keys at their defaults)"_s);
    parser.addOptions({clientes, compras, marcos, porCliente, inatividade, intervalo, espacamento, humano});
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        return false;
    }
    if (parser.isSet(ajuda)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        opcoes.ajuda = true;
        return true;
    }
    opcoes.clientes = parser.value(clientes).toInt();
    opcoes.compras = parser.value(compras).toInt();
    opcoes.marcos.clear();
    for (const QString& m : parser.value(marcos).split(u','))
        opcoes.marcos.append(m.toInt());
    opcoes.comprasPorCliente = parser.value(porCliente).toInt();
    opcoes.inatividadeMs = parser.value(inatividade).toInt();
    opcoes.pixIntervaloMs = parser.value(intervalo).toInt();
    opcoes.pixEspacamentoMs = parser.value(espacamento).toInt();
    opcoes.envioHumano = parser.isSet(humano);
    return opcoes.clientes > 0 && opcoes.compras > 0 && opcoes.comprasPorCliente > 0;
}

void EscreverPasta(const QString& pasta, TestDatabase& banco, const QUrl& psp, const QUrl& whatsapp,
                   const Opcoes& opcoes) {
    TParametrosConexao conexao;
    conexao.banco = banco.name();
    conexao.host = u"localhost"_s;
    conexao.usuario = u"root"_s;
    TArquivoConexao::Gravar(QDir(pasta).filePath(u"BENCH.CFG"_s), conexao);
    TIniFile erp(QDir(pasta).filePath(u"ERP.INI"_s));
    erp.WriteString(u"SERVIDOR"_s, u"SERVIDOR LOGADO"_s, u"BENCH"_s);
    erp.WriteString(u"CHATBOT"_s, u"MYSQL SOCKET"_s, banco.socketPath());
    erp.WriteString(u"CHATBOT"_s, u"PIX SANDBOX"_s, psp.toString());
    erp.WriteInteger(u"CHATBOT"_s, u"TEMPO INATIVIDADE"_s, opcoes.inatividadeMs);
    erp.WriteInteger(u"CHATBOT"_s, u"PIX INTERVALO"_s, opcoes.pixIntervaloMs);
    erp.WriteInteger(u"CHATBOT"_s, u"PIX ESPACAMENTO"_s, opcoes.pixEspacamentoMs);
    // The program's default sends at once; --envio-humano measures the club's pacing at its defaults.
    erp.WriteString(u"CHATBOT"_s, u"ENVIO HUMANO"_s, opcoes.envioHumano ? u"S"_s : u"N"_s);
    TIniFile(QDir(pasta).filePath(u"ConfZEzuved.ini"_s))
        .WriteString(u"Zezuved Comp"_s, u"WhatsApp Web"_s, whatsapp.toString());
}

// The longest stall of the GUI thread in each phase, beside the goal (waits for a CPU taken off).
void ImprimirParadas(const Vigia& vigia) {
    std::printf("longest GUI stall per phase (goal %d ms):\n", vigia.Limite());
    for (auto it = vigia.MaiorPorFase().cbegin(); it != vigia.MaiorPorFase().cend(); ++it) {
        qsizetype acima = 0;
        for (const Vigia::Parada& p : vigia.Paradas())
            acima += p.fase == it.key() ? 1 : 0;
        std::printf("  %-24s %5lld ms  %s (%lld stalls over the goal)\n", qPrintable(it.key()),
                    static_cast<long long>(it.value()), it.value() <= vigia.Limite() ? "met   " : "MISSED",
                    static_cast<long long>(acima));
    }
    std::printf("longest raw lateness (waits for a CPU included): %lld ms\n",
                static_cast<long long>(vigia.MaiorBruto()));
}

void Escanear(QNetworkAccessManager& rede, const QUrl& simulador) {
    QUrl url = simulador;
    url.setPath(u"/api/controle/escanear"_s);
    QNetworkRequest pedido(url);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    QNetworkReply* resposta = rede.post(pedido, QByteArray("{}"));
    QObject::connect(resposta, &QNetworkReply::finished, resposta, &QObject::deleteLater);
}

int Executar(const Opcoes& opcoes) {
    TestDatabase banco(u"vendas"_s);
    if (!banco.isValid() || !banco.runSqlFile(TestDatabase::sourcePath(u"data/sql/schema.sql"_s)) ||
        !banco.runSqlFile(TestDatabase::sourcePath(u"data/sql/demo-data.sql"_s))) {
        std::fprintf(stderr, "database: %s\n", qPrintable(banco.error()));
        return 1;
    }
    ProgramaAuxiliar psp;
    ProgramaAuxiliar simulador;
    if (!psp.Iniciar(QStringLiteral(PSP_DOUBLE_PATH), {}) ||
        !simulador.Iniciar(QStringLiteral(WA_SIMULATOR_PATH), {})) {
        std::fprintf(stderr, "helpers did not start\n");
        return 1;
    }
    const QUrl enderecoPsp(psp.Linha(QString()));
    Aguardar([&] { return !simulador.Linha(u"Clientes:"_s).isEmpty(); }, 5000);
    const QUrl whatsapp(simulador.Linha(u"WhatsApp Web:"_s));
    QUrl baseSimulador = whatsapp;
    baseSimulador.setPath(u"/"_s);

    QTemporaryDir pasta;
    EscreverPasta(pasta.path(), banco, enderecoPsp, whatsapp, opcoes);
    TAplicacao::Opcoes programa;
    programa.pasta = pasta.path();
    programa.scriptEmbutido = QStringLiteral(CHATBOT_JS_ABR_PATH);
    TAplicacao aplicacao(programa);
    if (!aplicacao.IniciarRuntime(QCoreApplication::arguments()))
        return 1;
    aplicacao.Iniciar();
    TfrmPrincipal& janela = *aplicacao.Janela();
    // Watched from the window's first moments: the browser engine starts on the GUI thread during the login.
    Vigia vigia(Vigia::kMetaMs);
    vigia.setFase(u"login (browser start)"_s);
    vigia.Iniciar();
    janela.SpeedButton1Click();
    QNetworkAccessManager rede;
    QElapsedTimer login;
    login.start();
    while (login.elapsed() < 180000 && !janela.Inject1().Auth(false)) {
        if (janela.lblStatus()->text() != u"ONLINE"_s)
            Escanear(rede, baseSimulador);
        Aguardar([&] { return janela.Inject1().Auth(false); }, 2000);
    }
    if (!janela.Inject1().Auth(false)) {
        std::fprintf(stderr, "not logged in: %s\n", qPrintable(janela.Inject1().StatusToStr()));
        return 1;
    }
    std::printf("logged in after %lld ms; memory: %s\n", static_cast<long long>(login.elapsed()),
                qPrintable(MemoriaProcessos::Agora().Texto()));
    std::fflush(stdout);

    vigia.setFase(u"selling"_s);
    QThread thread;
    auto* clientela = new Clientela(opcoes, baseSimulador, enderecoPsp); // deleted on its thread
    clientela->moveToThread(&thread);
    thread.start();
    int concluidas = 0;
    struct Marco {
        int compras = 0;
        double minutos = 0;
    } marco;
    QObject::connect(clientela, &Clientela::CompraConcluida, &janela, [&](int total) {
        concluidas = total;
        if (!opcoes.marcos.contains(total))
            return;
        // Reading /proc for every process is the benchmark's own work on this thread, not a stall of ours.
        const Vigia::Pausa pausa(&vigia);
        const double minutos = static_cast<double>(clientela->Decorrido()) / 60000.0;
        // The rate since the last milestone shows a slowdown the average over the whole run hides.
        std::printf("%6d purchases  %7.1f sales/min (%7.1f since the last milestone)  memory: %s\n", total,
                    total / minutos, (total - marco.compras) / (minutos - marco.minutos),
                    qPrintable(MemoriaProcessos::Agora().Texto()));
        marco = {total, minutos};
        std::fflush(stdout);
    });
    QMetaObject::invokeMethod(
        clientela, [clientela] { clientela->Comecar(); }, Qt::QueuedConnection);
    Aguardar([&] { return concluidas >= opcoes.compras; }, std::numeric_limits<int>::max());

    Clientela::Resultado r;
    qint64 decorrido = 0;
    QMetaObject::invokeMethod(
        clientela,
        [&] {
            r = clientela->Copia();
            decorrido = clientela->Decorrido();
            clientela->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    // The last customers' conversations run out of idle time: closing notices and unpaid orders cancelled.
    vigia.setFase(u"customers leaving"_s);
    Aguardar([] { return false; }, opcoes.inatividadeMs + 3000);
    // The wait for the customers' thread below is the benchmark's own, not the program's: not watched.
    vigia.Parar();
    thread.quit();
    thread.wait();
    std::printf("\n%d customers at once, %d purchases in %.1f min: %.1f sales/min (%d gave up)\n",
                opcoes.clientes, r.compras, static_cast<double>(decorrido) / 60000.0,
                r.compras / (static_cast<double>(decorrido) / 60000.0), r.desistencias);
    std::printf("reply latency: median %lld ms, p99 %lld ms (%zu replies)\n",
                static_cast<long long>(Percentil(r.latencias, 0.5)),
                static_cast<long long>(Percentil(r.latencias, 0.99)), r.latencias.size());
    std::printf("first bot message after a customer's message (conversation under way): median %lld ms, p99 "
                "%lld ms\n",
                static_cast<long long>(Percentil(r.primeiraMensagem, 0.5)),
                static_cast<long long>(Percentil(r.primeiraMensagem, 0.99)));
    std::printf("first reply (includes waiting for a free slot): median %lld ms, p99 %lld ms\n",
                static_cast<long long>(Percentil(r.primeiraResposta, 0.5)),
                static_cast<long long>(Percentil(r.primeiraResposta, 0.99)));
    std::printf("payment to entrance code: median %lld ms, p99 %lld ms\n",
                static_cast<long long>(Percentil(r.aprovacoes, 0.5)),
                static_cast<long long>(Percentil(r.aprovacoes, 0.99)));
    ImprimirParadas(vigia);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Opcoes opcoes;
    if (!LerOpcoes(opcoes))
        return 2;
    if (opcoes.ajuda)
        return 0;
    return Executar(opcoes);
}

#include "sales_bench.moc"
