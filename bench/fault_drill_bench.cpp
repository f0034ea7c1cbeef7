// A fault drill through the whole program: the real window, bridge, browser and service in a process of their
// own (this executable again, ProgramaNoTreino), the WhatsApp Web simulator and the payment provider double
// as programs of their own, the private MariaDB server. Twenty customers buy for the set time while a
// schedule of faults hits, each in turn:
//
//   rede          the simulator's server is killed and comes back on the same port (its sessions kept)
//   pagina-caiu   the page's render process is killed
//   recarga       the page reloads itself
//   banco         the database server is down for the fault's length, then back
//   provedor      the payment provider answers 500, then hangs
//   navegador     the browser is made again while its page processes cannot start (their zygote stopped)
//   pagina-surda  the page goes quietly deaf (nothing arrives, its socket still says connected) until the
//                 program finds it out and reloads it; the console checks a page quiet for 20 s
//   morte         the program is killed (SIGKILL) at a random moment within 1.5 s after a customer paid, and
//                 started again on its folder, as after a power cut
//
// Beside the faults, the sale's own edges meet all the time: every fourth customer is one of two phones of
// one customer row, the first leaving its charge unpaid (its idle closing withdraws it) while the second buys
// and pays; and every fourth other customer pays just as its conversation's idle time ends (a payment during
// the closing).
//
// Prints per fault the time WhatsApp was shown offline and the time without any reply to a customer, and for
// the run: paid orders, sales recorded, entrance codes confirmed, duplicate sales, duplicate codes, lost
// payments (paid at the provider, not recorded or not delivered) and payments refunded by the program's own
// withdrawal, which must all be 0; the memory of the program and of its browser at the start and at the end
// of selling, and the sales a minute in the first and the last quarter.
//
//   fault_drill_bench [--minutos 20] [--rodadas 2] [--clientes 20] [--falha-s 20] [--falhas a,b,...]
//
// --falhas runs only the faults named (e.g. pagina-surda), in the order above.
//
// Each fault runs `rodadas` times; the faults are spread evenly over the run. After the set time no new
// customer comes, and the drill waits for the payments still on their way before counting.
#include "bench/BenchComum.h"
#include "bench/MemoriaProcessos.h"
#include "bench/ProgramaAuxiliar.h"
#include "bench/ProgramaControlado.h"
#include "bench/ProgramaNoTreino.h"
#include "common/TIniFile.h"
#include "data/TArquivoConexao.h"
#include "tests/support/MariaDbServer.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sys/prctl.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kIntervaloHumanoMs = 1100; // a person never writes twice within a second
constexpr qint64 kInatividadeMs = 10000;    // the conversations' idle time in the drill
constexpr int kPares = 400;                 // customer rows with two phones, made before the drill

// The two phones of pair n, as the simulator's customer writes them, and as the club's row stores them.
QString TelefoneDoPar(int n, int qual) {
    return QStringLiteral("5521%1%2").arg(7 + qual).arg(n, 8, 10, QLatin1Char('0'));
}

struct Opcoes {
    bool ajuda = false; // the options were printed: nothing to run
    int minutos = 20;
    int rodadas = 2;
    int clientes = 20;
    int falhaS = 20;
    QStringList falhas; // empty: every fault
};

// Every fault, in the order they hit.
const QStringList& TodasAsFalhas() {
    static const QStringList todas{u"rede"_s,  u"pagina-caiu"_s, u"recarga"_s,   u"morte"_s,
                                   u"banco"_s, u"provedor"_s,    u"navegador"_s, u"pagina-surda"_s};
    return todas;
}

qint64 Agora() {
    return QDateTime::currentMSecsSinceEpoch();
}

void Dormir(qint64 ms) {
    Aguardar([] { return false; }, ms);
}

// The customers, on a thread of their own: they write through the simulator's HTTP interface, read the bot's
// sends from its record of actions and pay at the double as soon as the charge arrives. Every text the bot
// sent to a chat is kept, across restarts of the simulator.
class Clientela : public QObject {
    Q_OBJECT
public:
    Clientela(int clientes, QUrl simulador, QUrl psp)
        : FClientes(clientes), FSim(std::move(simulador)), FPsp(std::move(psp)) {}

    void Comecar() {
        FRede = new QNetworkAccessManager(this);
        ocuparLugares();
        auto* leitura = new QTimer(this);
        leitura->setInterval(200);
        connect(leitura, &QTimer::timeout, this, &Clientela::lerAcoes);
        leitura->start();
        auto* vigia = new QTimer(this);
        vigia->setInterval(5000);
        connect(vigia, &QTimer::timeout, this, &Clientela::desistirDosParados);
        vigia->start();
    }
    // The simulator came back with a new record of actions.
    void SimuladorReiniciado() { FUltimaAcao = 0; }
    // No new customer from now on.
    void Encerrar() { FEncerrando = true; }

    QHash<QString, QStringList> TextosDoBot() const {
        QMutexLocker trava(&FTrava);
        return FDoBot;
    }
    // When each purchase ended with its entrance code, as the customer saw it.
    std::vector<qint64> HorasDasCompras() const { return FCompras; }
    int Desistencias() const { return FDesistencias; }

signals:
    void RespostaVista(qint64 quando);
    void PagamentoFeito();

private:
    // What a customer does with the charge.
    enum class Conduta { Paga, PagaNoFechamento, Abandona };

    struct Cliente {
        QString telefone;
        int passo = 0;
        qint64 enviadoEm = 0;
        qint64 pagoEm = 0;
        int semente = 0;
        bool conhecido = false; // a registered customer (one of a pair): greeted by name, no registration
        Conduta conduta = Conduta::Paga;
        QString codigo; // the charge's copy-and-paste code, once it came
    };

    static const QList<std::pair<QString, QString>>& Roteiro() {
        static const QList<std::pair<QString, QString>> roteiro{
            {u"oi"_s, u"Identifiquei que você é novo aqui."_s},
            {QString(), u"Agora, por favor digite seu CPF"_s}, // the name
            {QString(), u"Por favor *escolha*"_s},             // the CPF
            {u"1"_s, u"Digite o *CODIGO*"_s},
            {u"1"_s, u"Agora, digite a quantidade desejada"_s},
            {u"1"_s, u"*TOTAL*"_s},
            {u"2"_s, u"no valor de"_s},
        };
        return roteiro;
    }

    // Customers come until as many buy at once as the drill says; a pair takes two places. (Making a pair
    // in one customer's place let the crowd grow by one with each pair, to hundreds waiting for the bot's
    // twenty conversations.)
    void ocuparLugares() {
        while (!FEncerrando && FAtivos.size() < FClientes)
            novoCliente();
    }

    void novoCliente() {
        Cliente c;
        c.semente = ++FSementes;
        if (c.semente % 4 == 0 && FPares < kPares && FAtivos.size() + 2 <= FClientes) {
            novoPar();
            return;
        }
        c.telefone = QStringLiteral("55219%1").arg(c.semente, 8, 10, QLatin1Char('0'));
        if (c.semente % 4 == 1)
            c.conduta = Conduta::PagaNoFechamento;
        comecar(c);
    }

    // Both phones of one customer row write at once: the first leaves its charge unpaid, the second pays.
    void novoPar() {
        const int n = ++FPares;
        for (const int qual : {0, 1}) {
            Cliente c;
            c.semente = FSementes;
            c.telefone = TelefoneDoPar(n, qual);
            c.conhecido = true;
            c.passo = 3;
            c.conduta = qual == 0 ? Conduta::Abandona : Conduta::Paga;
            comecar(c);
        }
    }

    void comecar(const Cliente& c) {
        FAtivos.insert(c.telefone + u"@c.us"_s, c);
        escrever(c.telefone + u"@c.us"_s);
    }

    void escrever(const QString& chat) {
        auto it = FAtivos.find(chat);
        if (it == FAtivos.end())
            return;
        Cliente& c = it.value();
        const qint64 espera = c.enviadoEm + kIntervaloHumanoMs - Agora();
        if (c.enviadoEm > 0 && espera > 0) {
            QTimer::singleShot(espera, this, [this, chat] { escrever(chat); });
            return;
        }
        QString mensagem = Roteiro().at(c.passo).first;
        if (c.conhecido && c.passo == 3 && c.enviadoEm == 0)
            mensagem = u"oi"_s; // greeted by name with the menu (or the other phone's open charge)
        else if (c.passo == 1)
            mensagem = QStringLiteral("Cliente Treino %1 Silva").arg(c.semente);
        else if (c.passo == 2)
            mensagem = CpfValido(c.semente);
        c.enviadoEm = Agora();
        post(FSim, u"/api/cliente/mensagem"_s,
             QJsonObject{{u"telefone"_s, c.telefone},
                         {u"nome"_s, QStringLiteral("Treino %1").arg(c.semente)},
                         {u"texto"_s, mensagem}});
    }

    void post(const QUrl& base, const QString& caminho, const QJsonObject& corpo = {}) {
        QUrl url = base;
        url.setPath(caminho);
        QNetworkRequest pedido(url);
        pedido.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        pedido.setTransferTimeout(10000);
        QNetworkReply* resposta = FRede->post(pedido, QJsonDocument(corpo).toJson(QJsonDocument::Compact));
        connect(resposta, &QNetworkReply::finished, resposta, &QObject::deleteLater);
    }

    void lerAcoes() {
        if (FLendo)
            return;
        FLendo = true;
        QUrl url = FSim;
        url.setPath(u"/api/acoes"_s);
        url.setQuery(u"desde="_s + QString::number(FUltimaAcao));
        QNetworkRequest pedido(url);
        pedido.setTransferTimeout(5000);
        QNetworkReply* resposta = FRede->get(pedido);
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
                if (v.value(u"result"_s).toString() == u"rejected"_s)
                    continue;
                respostaDoBot(v.value(u"chatId"_s).toString(), v.value(u"body"_s).toString());
            }
        });
    }

    void respostaDoBot(const QString& chat, const QString& texto) {
        {
            QMutexLocker trava(&FTrava);
            FDoBot[chat].append(texto);
        }
        emit RespostaVista(Agora());
        auto it = FAtivos.find(chat);
        if (it == FAtivos.end())
            return;
        Cliente& c = it.value();
        if (c.passo >= Roteiro().size() && texto.startsWith(u"000201"_s) && c.codigo.isEmpty()) {
            c.codigo = texto; // the copy-and-paste code of the customer's own charge
            pagar(c);
            return;
        }
        if (c.passo >= Roteiro().size()) {
            // The one who left the charge unpaid is done once the idle closing has spoken.
            const bool fim = c.conduta == Conduta::Abandona
                                 ? texto.contains(u"Seu tempo de atendimento acabou"_s)
                                 : texto.contains(u"[CPF: "_s);
            if (!fim)
                return;
            if (c.conduta != Conduta::Abandona)
                FCompras.push_back(Agora());
            FAtivos.erase(it);
            ocuparLugares();
            return;
        }
        const bool menuConhecido = c.conhecido && c.passo == 3 &&
                                   (texto.contains(u"Por favor *escolha*"_s) ||
                                    texto.contains(u"encontrei esta compra em aberto"_s));
        if (menuConhecido) {
            escrever(chat); // greeted: "1" comes next
            return;
        }
        if (!texto.contains(Roteiro().at(c.passo).second))
            return;
        ++c.passo;
        if (c.passo < Roteiro().size()) {
            escrever(chat);
            return;
        }
        c.pagoEm = Agora(); // the charge's code follows
    }

    // Pays the customer's own charge, identified by its copy-and-paste code, as the customer's conduct says.
    void pagar(const Cliente& c) {
        if (c.conduta == Conduta::Abandona)
            return;
        if (c.conduta == Conduta::Paga) {
            FAPagar.insert(c.codigo);
            pagarPendentes();
            return;
        }
        // Just as the idle time of the conversation ends, give or take a moment.
        const qint64 atraso = kInatividadeMs - 300 + (c.semente * 37) % 600;
        QTimer::singleShot(atraso, this, [this, codigo = c.codigo] {
            FAPagar.insert(codigo);
            pagarPendentes();
        });
    }

    void pagarPendentes() {
        QUrl url = FPsp;
        url.setPath(u"/_double/pending"_s);
        QNetworkRequest pedido(url);
        pedido.setTransferTimeout(10000);
        QNetworkReply* resposta = FRede->get(pedido);
        connect(resposta, &QNetworkReply::finished, this, [this, resposta] {
            resposta->deleteLater();
            for (const QJsonValue& valor : QJsonDocument::fromJson(resposta->readAll()).array()) {
                const QJsonObject o = valor.toObject();
                const QString id = o.value(u"order_id"_s).toString();
                if (!FAPagar.contains(o.value(u"qr_code_text"_s).toString()))
                    continue; // nobody pays this one (yet)
                if (o.value(u"status"_s).toString() == u"pending"_s && !FPagos.contains(id)) {
                    FPagos.insert(id);
                    post(FPsp, u"/_double/order/"_s + id + u"/approve"_s);
                    emit PagamentoFeito();
                }
            }
        });
    }

    // A customer left without the expected answer for 90 s gives up (a paid one keeps waiting for the
    // code in the count, not here); another takes the place.
    void desistirDosParados() {
        const qint64 agora = Agora();
        QStringList parados;
        for (auto it = FAtivos.cbegin(); it != FAtivos.cend(); ++it)
            if (agora - std::max(it->enviadoEm, it->pagoEm) > 90000)
                parados.append(it.key());
        for (const QString& chat : parados) {
            FAtivos.remove(chat);
            ++FDesistencias;
            ocuparLugares();
        }
        // A charge that came while the provider was away is paid now.
        pagarPendentes();
    }

    int FClientes;
    QUrl FSim;
    QUrl FPsp;
    QNetworkAccessManager* FRede = nullptr;
    QHash<QString, Cliente> FAtivos;
    QSet<QString> FPagos;
    QSet<QString> FAPagar; // copy-and-paste codes the customers pay (or will, once the charge is there)
    mutable QMutex FTrava;
    QHash<QString, QStringList> FDoBot;
    qint64 FUltimaAcao = 0;
    bool FLendo = false;
    bool FEncerrando = false;
    int FSementes = 0;
    int FPares = 0;
    std::vector<qint64> FCompras;
    int FDesistencias = 0;
};

// A short request to one of the helpers, waited for (the drill's own controls).
QByteArray Pedir(QNetworkAccessManager& rede, const QUrl& base, const QString& caminho, bool post) {
    QUrl url = base;
    url.setPath(caminho);
    QNetworkRequest pedido(url);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    pedido.setTransferTimeout(10000);
    QNetworkReply* resposta = post ? rede.post(pedido, QByteArray("{}")) : rede.get(pedido);
    Aguardar([&] { return resposta->isFinished(); }, 15000);
    const QByteArray corpo = resposta->readAll();
    resposta->deleteLater();
    return corpo;
}

struct Falha {
    QString nome;
    qint64 inicio = 0;
    qint64 fim = 0;            // healed
    qint64 foraMs = 0;         // shown offline
    qint64 semRespostaMs = -1; // from the start until the first reply after it was healed
};

class Treino {
public:
    explicit Treino(Opcoes opcoes) : FOpcoes(opcoes) {}
    int Executar();

private:
    bool prepararAuxiliares();
    bool iniciarSimulador();
    void escreverPasta();
    bool logar(qint64 limiteMs);
    void amostrar();
    void aplicar(const QString& nome);
    void ensurdecer();
    qint64 matar();
    void contar();
    void vendasPorQuarto(const std::vector<qint64>& compras) const;

    Opcoes FOpcoes;
    std::unique_ptr<TestDatabase> FBanco;
    ProgramaAuxiliar FPspProcesso;
    ProgramaAuxiliar FSimProcesso;
    QUrl FPsp;
    QUrl FSim;
    quint16 FPortaSim = 0;
    QTemporaryDir FPasta;
    ProgramaControlado FPrograma;
    QObject FContexto; // the drill's own receiver of the customers' news
    int FPagamentos = 0;
    QNetworkAccessManager FRede;
    Clientela* FClientela = nullptr;
    std::vector<qint64> FRespostas;               // times of the bot's sends, as the customers saw them
    std::vector<std::pair<qint64, bool>> FOnline; // label samples
    std::vector<Falha> FFalhas;
    qint64 FComeco = 0;         // selling began
    qint64 FInicioPrograma = 0; // the program's last start
    qint64 FFim = 0;            // no new customer from here
};

bool Treino::iniciarSimulador() {
    const QStringList argumentos{u"--porta"_s, QString::number(FPortaSim), u"--estado"_s,
                                 FPasta.filePath(u"simulador.json"_s)};
    if (!FSimProcesso.Iniciar(QStringLiteral(WA_SIMULATOR_PATH), argumentos))
        return false;
    const QUrl whatsapp(FSimProcesso.Linha(u"WhatsApp Web:"_s));
    if (FPortaSim == 0) {
        FPortaSim = static_cast<quint16>(whatsapp.port());
        FSim = whatsapp;
        FSim.setPath(u"/"_s);
    }
    return whatsapp.isValid() && !whatsapp.isEmpty();
}

bool Treino::prepararAuxiliares() {
    FBanco = std::make_unique<TestDatabase>(u"treino"_s);
    if (!FBanco->isValid() || !FBanco->runSqlFile(TestDatabase::sourcePath(u"data/sql/schema.sql"_s)) ||
        !FBanco->runSqlFile(TestDatabase::sourcePath(u"data/sql/demo-data.sql"_s))) {
        std::fprintf(stderr, "database: %s\n", qPrintable(FBanco->error()));
        return false;
    }
    // The customer rows with two phones each (fone1 and fone2, stored without the country code).
    QSqlQuery pares(FBanco->db());
    for (int n = 1; n <= kPares; ++n) {
        pares.prepare(u"INSERT INTO cliente (razao, fantasia, cpf, fone1, fone2, ativo, opcao, tipo) VALUES "
                      u"(?, ?, ?, ?, ?, 'S', 'CLIENTE', 1)"_s);
        const QString nome = QStringLiteral("PAR %1 SILVA").arg(n);
        for (const QVariant& v : {QVariant(nome), QVariant(nome), QVariant(CpfValido(500000 + n)),
                                  QVariant(TelefoneDoPar(n, 0).mid(2)), QVariant(TelefoneDoPar(n, 1).mid(2))})
            pares.addBindValue(v);
        if (!pares.exec()) {
            std::fprintf(stderr, "customer rows: %s\n", qPrintable(pares.lastError().text()));
            return false;
        }
    }
    if (!FPspProcesso.Iniciar(QStringLiteral(PSP_DOUBLE_PATH), {}) || !iniciarSimulador()) {
        std::fprintf(stderr, "helpers did not start\n");
        return false;
    }
    FPsp = QUrl(FPspProcesso.Linha(QString()));
    return FPsp.isValid() && FPsp.port() > 0;
}

void Treino::escreverPasta() {
    TParametrosConexao conexao;
    conexao.banco = FBanco->name();
    conexao.host = u"localhost"_s;
    conexao.usuario = u"root"_s;
    TArquivoConexao::Gravar(FPasta.filePath(u"TREINO.CFG"_s), conexao);
    TIniFile erp(FPasta.filePath(u"ERP.INI"_s));
    erp.WriteString(u"SERVIDOR"_s, u"SERVIDOR LOGADO"_s, u"TREINO"_s);
    erp.WriteString(u"CHATBOT"_s, u"MYSQL SOCKET"_s, FBanco->socketPath());
    erp.WriteString(u"CHATBOT"_s, u"PIX SANDBOX"_s, FPsp.toString());
    erp.WriteInteger(u"CHATBOT"_s, u"TEMPO INATIVIDADE"_s, static_cast<int>(kInatividadeMs));
    erp.WriteInteger(u"CHATBOT"_s, u"PIX INTERVALO"_s, 1000);
    erp.WriteInteger(u"CHATBOT"_s, u"PIX ESPACAMENTO"_s, 50);
    // Messages paced like a person's, with periods short enough for twenty customers at once: at the
    // club's pace (about one message a second over all chats) most of them would give up waiting.
    const std::pair<const char*, int> ritmo[] = {{"DIGITANDO POR CARACTERE", 1}, {"DIGITANDO MINIMO", 60},
                                                 {"DIGITANDO MAXIMO", 200},      {"INTERVALO MINIMO", 30},
                                                 {"INTERVALO MAXIMO", 90},       {"ENVIOS POR SEGUNDO", 20}};
    erp.WriteString(u"CHATBOT"_s, u"ENVIO HUMANO"_s, u"S"_s);
    for (const auto& [chave, valor] : ritmo)
        erp.WriteInteger(u"CHATBOT"_s, QString::fromLatin1(chave), valor);
    TIniFile(FPasta.filePath(u"ConfZEzuved.ini"_s))
        .WriteString(u"Zezuved Comp"_s, u"WhatsApp Web"_s, FSim.toString());
}

bool Treino::logar(qint64 limiteMs) {
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < limiteMs && !FPrograma.Logado()) {
        if (FPrograma.NaPaginaQr())
            Pedir(FRede, FSim, u"/api/controle/escanear"_s, true);
        Aguardar([&] { return FPrograma.Logado(); }, 2000);
    }
    return FPrograma.Logado();
}

void Treino::amostrar() {
    FOnline.emplace_back(Agora(), FPrograma.Online());
}

void Treino::aplicar(const QString& nome) {
    Falha falha;
    falha.nome = nome;
    falha.inicio = Agora();
    const qint64 duracao = qint64(FOpcoes.falhaS) * 1000;
    std::printf("%s  %-12s ", qPrintable(QTime::currentTime().toString(u"HH:mm:ss"_s)), qPrintable(nome));
    std::fflush(stdout);
    if (nome == u"rede"_s) {
        FSimProcesso.Matar();
        Dormir(duracao);
        if (!iniciarSimulador())
            std::printf("(simulator did not come back) ");
        QMetaObject::invokeMethod(FClientela, [c = FClientela] { c->SimuladorReiniciado(); });
    } else if (nome == u"pagina-caiu"_s || nome == u"recarga"_s) {
        FPrograma.Comando(nome, 15000);
    } else if (nome == u"morte"_s) {
        falha.inicio = matar();
    } else if (nome == u"banco"_s) {
        // Down for the fault's length, then back on its own folder.
        MariaDbServer::shared().stop();
        Dormir(duracao);
        QString erro;
        if (!MariaDbServer::shared().restart(&erro))
            std::printf("(database did not come back: %s) ", qPrintable(erro));
    } else if (nome == u"provedor"_s) {
        Pedir(FRede, FPsp, u"/_double/fail/500"_s, true);
        Dormir(duracao / 2);
        Pedir(FRede, FPsp, u"/_double/fail/none"_s, true);
        Pedir(FRede, FPsp, u"/_double/delay/120000"_s, true);
        Dormir(duracao / 2);
        Pedir(FRede, FPsp, u"/_double/delay/0"_s, true);
    } else if (nome == u"pagina-surda"_s) {
        ensurdecer();
        // The fault lasts until the program finds the page deaf: a reply already on its way when the page
        // went deaf would otherwise pass for the page's return.
        Aguardar([this] { return !FPrograma.Online(); }, 300000);
    } else if (nome == u"navegador"_s) {
        const qint64 paradaMs = std::max<qint64>(duracao, 25000); // longer than the browser's start bound
        FPrograma.Comando(u"navegador "_s + QString::number(paradaMs), 30000);
        Dormir(std::max<qint64>(0, paradaMs - (Agora() - falha.inicio)));
    }
    falha.fim = Agora();
    FFalhas.push_back(falha);
}

// Deafens the page. It heals only when the program finds it deaf and reloads it, so the time without replies
// counts from here; the console checks a quiet page sooner than at the club, or the drill would wait minutes.
void Treino::ensurdecer() {
    constexpr int silencioMs = 20000;
    constexpr int limiteMs = 10000;
    FPrograma.Comando(QStringLiteral("ensurdecer %1 %2").arg(silencioMs).arg(limiteMs), 15000);
    Pedir(FRede, FSim, u"/api/controle/ensurdecer"_s, true);
}

// Cuts the program's power within a moment after a customer paid, between the payment and its code, and
// starts it again on its folder, as the operator would. The times without replies count from the kill.
qint64 Treino::matar() {
    const int antes = FPagamentos;
    Aguardar([&] { return FPagamentos > antes; }, 60000);
    Dormir(QRandomGenerator::global()->bounded(1500));
    const qint64 morte = Agora();
    std::printf("(memory before the kill, the program up %.0f min: %s) ", (morte - FInicioPrograma) / 60000.0,
                qPrintable(MemoriaProcessos::Agora(FPrograma.Pid()).Texto()));
    FPrograma.Matar();
    FInicioPrograma = Agora();
    if (!FPrograma.Iniciar(FPasta.path()))
        std::printf("(the program did not start again) ");
    return morte;
}

int Treino::Executar() {
    if (!FPasta.isValid() || !prepararAuxiliares())
        return 1;
    escreverPasta();
    FInicioPrograma = Agora();
    if (!FPrograma.Iniciar(FPasta.path()) || !logar(180000)) {
        std::fprintf(stderr, "the program did not log in\n");
        return 1;
    }
    QStringList tipos;
    for (const QString& nome : TodasAsFalhas())
        if (FOpcoes.falhas.isEmpty() || FOpcoes.falhas.contains(nome))
            tipos << nome;
    std::printf("logged in; %d customers buy for %d min; each of %d faults %d times, %d s each\n",
                FOpcoes.clientes, FOpcoes.minutos, int(tipos.size()), FOpcoes.rodadas, FOpcoes.falhaS);
    std::fflush(stdout);

    QTimer amostras;
    QObject::connect(&amostras, &QTimer::timeout, [this] { amostrar(); });
    amostras.start(200);
    // A lost login (the phone's session ends with a restart of everything) is scanned again, as a person
    // would.
    QTimer escaneio;
    QObject::connect(&escaneio, &QTimer::timeout, [this] {
        if (FPrograma.NaPaginaQr())
            Pedir(FRede, FSim, u"/api/controle/escanear"_s, true);
    });
    escaneio.start(5000);

    QThread thread;
    FClientela = new Clientela(FOpcoes.clientes, FSim, FPsp); // deleted on its thread
    FClientela->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, FClientela, &QObject::deleteLater);
    QObject::connect(FClientela, &Clientela::RespostaVista, &FContexto,
                     [this](qint64 quando) { FRespostas.push_back(quando); });
    QObject::connect(FClientela, &Clientela::PagamentoFeito, &FContexto, [this] { ++FPagamentos; });
    thread.start();
    QMetaObject::invokeMethod(
        FClientela, [c = FClientela] { c->Comecar(); }, Qt::QueuedConnection);

    const qint64 total = qint64(FOpcoes.minutos) * 60000;
    const int quantas = static_cast<int>(tipos.size()) * FOpcoes.rodadas;
    const qint64 passo = total / (quantas + 1);
    const qint64 comeco = Agora();
    FComeco = comeco;
    std::printf("memory at the start: %s\n", qPrintable(MemoriaProcessos::Agora(FPrograma.Pid()).Texto()));
    std::printf("\ntime      fault        (offline and silence are printed at the end)\n");
    for (int i = 0; i < quantas; ++i) {
        Aguardar([&] { return Agora() - comeco >= passo * (i + 1); }, total);
        aplicar(tipos.at(i % tipos.size()));
        std::printf("done\n");
        std::fflush(stdout);
    }
    Aguardar([&] { return Agora() - comeco >= total; }, total);
    FFim = Agora();
    std::printf("memory at the end of selling, the program up %.0f min: %s\n",
                (FFim - FInicioPrograma) / 60000.0,
                qPrintable(MemoriaProcessos::Agora(FPrograma.Pid()).Texto()));
    QMetaObject::invokeMethod(
        FClientela, [c = FClientela] { c->Encerrar(); }, Qt::BlockingQueuedConnection);
    // The payments on their way are delivered, or not, within a few polling passes.
    std::printf("\nselling stopped; waiting 120 s for the payments on their way\n");
    std::fflush(stdout);
    Dormir(120000);
    amostras.stop();
    escaneio.stop();

    // Per fault: the time shown offline from its start until the next fault, and the silence.
    for (std::size_t i = 0; i < FFalhas.size(); ++i) {
        Falha& f = FFalhas[i];
        const qint64 ate = i + 1 < FFalhas.size() ? FFalhas[i + 1].inicio : Agora();
        for (std::size_t s = 1; s < FOnline.size(); ++s)
            if (FOnline[s].first > f.inicio && FOnline[s].first <= ate && !FOnline[s - 1].second)
                f.foraMs += FOnline[s].first - FOnline[s - 1].first;
        const auto depois = std::lower_bound(FRespostas.begin(), FRespostas.end(), f.fim);
        if (depois != FRespostas.end())
            f.semRespostaMs = *depois - f.inicio;
    }
    contar();
    thread.quit();
    thread.wait();
    return 0;
}

void Treino::contar() {
    std::printf("\n%-12s %8s %14s %22s\n", "fault", "count", "longest offline", "longest without reply");
    std::map<QString, std::tuple<int, qint64, qint64>> porTipo;
    for (const Falha& f : FFalhas) {
        auto& [n, fora, silencio] = porTipo[f.nome];
        ++n;
        fora = std::max(fora, f.foraMs);
        silencio = std::max(silencio, f.semRespostaMs);
    }
    for (const auto& [nome, valores] : porTipo) {
        const auto& [n, fora, silencio] = valores;
        std::printf("%-12s %8d %12.1f s %20.1f s\n", qPrintable(nome), n, fora / 1000.0, silencio / 1000.0);
    }
    std::printf("\nper fault: ");
    for (const Falha& f : FFalhas)
        std::printf("%s %.1f/%.1f s  ", qPrintable(f.nome), f.foraMs / 1000.0, f.semRespostaMs / 1000.0);
    std::printf("(offline/without reply)\n");

    QHash<QString, QStringList> doBot;
    std::vector<qint64> compras;
    int desistencias = 0;
    QMetaObject::invokeMethod(
        FClientela,
        [&, c = FClientela] {
            doBot = c->TextosDoBot();
            compras = c->HorasDasCompras();
            desistencias = c->Desistencias();
        },
        Qt::BlockingQueuedConnection);
    // Paid at the provider; refunded ones were paid and then withdrawn by the program.
    QStringList pagos;
    int estornados = 0;
    for (const QJsonValue& v :
         QJsonDocument::fromJson(Pedir(FRede, FPsp, u"/_double/orders"_s, false)).array()) {
        const QString status = v.toObject().value(u"status"_s).toString();
        if (status == u"approved"_s)
            pagos << v.toObject().value(u"order_id"_s).toString();
        else if (status == u"refunded"_s)
            ++estornados;
    }
    QSqlDatabase db = FBanco->db();
    db.close();
    if (!db.open())
        std::printf("the drill's own connection: %s\n", qPrintable(db.lastError().text()));
    int vendas = 0, codigos = 0, vendasDuplicadas = 0, codigosDuplicados = 0, perdidos = 0, semCodigo = 0;
    for (const QString& orderId : pagos) {
        QSqlQuery q(db);
        q.prepare(u"SELECT MAX(cod), MAX(cliente), MAX(id_conversa), MAX(pagamento_enviado) FROM "
                  u"prod_ecomerce_temp "
                  u"WHERE order_id = ?"_s);
        q.addBindValue(orderId);
        if (!q.exec() || !q.next()) {
            ++perdidos;
            std::printf("lost: order %s, not in the database (%s)\n", qPrintable(orderId),
                        qPrintable(q.lastError().text()));
            continue;
        }
        const int pedido = q.value(0).toInt();
        const int cliente = q.value(1).toInt();
        const QString chat = q.value(2).toString();
        const QString marcado = q.value(3).toString(); // "S" once WhatsApp confirmed the code
        QSqlQuery v(db);
        v.prepare(u"SELECT COUNT(*) FROM pedido WHERE cliente = ?"_s);
        v.addBindValue(cliente);
        const int nVendas = v.exec() && v.next() ? v.value(0).toInt() : 0;
        const QString marca = u"-"_s + QString::number(pedido) + u"]"_s;
        const QStringList textos = doBot.value(chat);
        const auto nCodigos = std::count_if(textos.begin(), textos.end(), [&](const QString& t) {
            return t.contains(u"[CPF: "_s) && t.contains(marca);
        });
        vendas += nVendas > 0;
        codigos += nCodigos > 0;
        vendasDuplicadas += std::max(0, nVendas - 1);
        codigosDuplicados += std::max<int>(0, static_cast<int>(nCodigos) - 1);
        if (nCodigos > 1)
            std::printf("duplicate code: order %s (pedido %d, chat %s): %d copies\n", qPrintable(orderId),
                        pedido, qPrintable(chat), static_cast<int>(nCodigos));
        semCodigo += nCodigos == 0;
        if (nVendas == 0 || nCodigos == 0) {
            ++perdidos;
            // Marked as sent with no code seen: the customers' reader missed it, or the mark is wrong.
            std::printf("lost: order %s (pedido %d, chat %s): %d sales, %d codes, code marked sent '%s', %d "
                        "texts seen in the chat\n",
                        qPrintable(orderId), pedido, qPrintable(chat), nVendas, static_cast<int>(nCodigos),
                        qPrintable(marcado), static_cast<int>(textos.size()));
        }
    }
    std::printf("\npaid orders %lld, sales recorded %d, entrance codes confirmed %d, duplicate sales %d, "
                "duplicate codes %d, lost payments %d, refunded by our own withdrawal %d\n",
                static_cast<long long>(pagos.size()), vendas, codigos, vendasDuplicadas, codigosDuplicados,
                perdidos, estornados);
    std::printf("entrance codes delivered twice %d, never delivered %d (aim: 0 and 0)\n", codigosDuplicados,
                semCodigo);
    std::printf("customers: %d bought, %d gave up\n", static_cast<int>(compras.size()), desistencias);
    vendasPorQuarto(compras);
    std::fflush(stdout);
}

// Sales a minute in the first and the last quarter of the selling time: a program that slows down as the
// hours go by (a page holding every message, a growing queue) shows it here.
void Treino::vendasPorQuarto(const std::vector<qint64>& compras) const {
    const qint64 quarto = (FFim - FComeco) / 4;
    if (quarto <= 0)
        return;
    const auto entre = [&](qint64 de, qint64 ate) {
        return std::count_if(compras.begin(), compras.end(), [&](qint64 t) { return t >= de && t < ate; });
    };
    const double minutos = static_cast<double>(quarto) / 60000.0;
    std::printf("sales a minute: first quarter %.1f, last quarter %.1f\n",
                static_cast<double>(entre(FComeco, FComeco + quarto)) / minutos,
                static_cast<double>(entre(FFim - quarto, FFim)) / minutos);
}

bool LerOpcoes(Opcoes& opcoes) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"The fault drill: the whole program selling while its surroundings fail in turn; prints, per fault, the time until replies resume, and the lost payments and codes."_s);
    const QCommandLineOption ajuda = parser.addHelpOption();
    const QCommandLineOption minutos(u"minutos"_s, u"length of the drill (min)"_s, u"n"_s, u"20"_s);
    const QCommandLineOption rodadas(u"rodadas"_s, u"times each fault hits"_s, u"n"_s, u"2"_s);
    const QCommandLineOption clientes(u"clientes"_s, u"customers buying at once"_s, u"n"_s, u"20"_s);
    const QCommandLineOption falha(u"falha-s"_s, u"how long a fault lasts (s)"_s, u"s"_s, u"20"_s);
    const QCommandLineOption falhas(
        u"falhas"_s, u"only these faults, comma separated: "_s + TodasAsFalhas().join(u','), u"a,b"_s);
    parser.addOptions({minutos, rodadas, clientes, falha, falhas});
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        return false;
    }
    if (parser.isSet(ajuda)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        opcoes.ajuda = true;
        return true;
    }
    opcoes.minutos = parser.value(minutos).toInt();
    opcoes.rodadas = parser.value(rodadas).toInt();
    opcoes.clientes = parser.value(clientes).toInt();
    opcoes.falhaS = parser.value(falha).toInt();
    if (parser.isSet(falhas))
        opcoes.falhas = parser.value(falhas).split(u',', Qt::SkipEmptyParts);
    for (const QString& nome : opcoes.falhas)
        if (!TodasAsFalhas().contains(nome)) {
            std::fprintf(stderr, "unknown fault: %s\n", qPrintable(nome));
            return false;
        }
    return opcoes.minutos > 0 && opcoes.rodadas > 0 && opcoes.clientes > 0 && opcoes.falhaS > 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int programa = app.arguments().indexOf(u"--programa"_s);
    if (programa > 0 && programa + 1 < app.arguments().size())
        return ProgramaNoTreino::Executar(app.arguments().at(programa + 1),
                                          QStringLiteral(CHATBOT_JS_ABR_PATH));
    Opcoes opcoes;
    if (!LerOpcoes(opcoes))
        return 2;
    if (opcoes.ajuda)
        return 0;
    setvbuf(stdout, nullptr, _IOLBF, 0);
    return Treino(opcoes).Executar();
}

#include "fault_drill_bench.moc"
