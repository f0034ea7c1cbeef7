// The club's PC after a night's reboot: the program starts, service on at launch, before the network is up.
// When it comes, WhatsApp's page loads, the login follows and customers are served, with nobody at the
// window; the failure reaches the notice list.
#include "EnsaioLocal.h"

#include "app/TListaAvisos.h"
#include "app/TfrmPrincipal.h"
#include "bridge/component/ZEzuved.h"
#include "bridge/console/TFrmConsole.h"
#include "common/TIniFile.h"
#include "tests/support/MariaDbServer.h"
#include "tests/support/WaitFor.h"
#include "tools/psp_double/TPspDouble.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QWebEnginePage>

#include <csignal>
#include <memory>
#include <sys/prctl.h>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:alloc_dealloc_mismatch=0:detect_leaks=0";
}

namespace {

// The end of the program's own log and of the browser console's, for a failure's message.
std::string Registros(const QString& pasta) {
    std::string saida;
    for (const QString& sub : {u"Logs"_s, u"LogZezuved"_s}) {
        const QDir dir(QDir(pasta).filePath(sub));
        for (const QString& nome : dir.entryList(QDir::Files, QDir::Time)) {
            QFile arquivo(dir.filePath(nome));
            if (arquivo.open(QIODevice::ReadOnly))
                saida += "== " + nome.toStdString() + "\n" + arquivo.readAll().right(12000).toStdString();
            break;
        }
    }
    return saida;
}

std::string EstadoDaPagina() {
    auto* console = dynamic_cast<TFrmConsole*>(FrmConsole());
    if (!console || !console->Page())
        return "no page";
    QString estado;
    bool pronto = false;
    console->Page()->runJavaScript(
        u"(document.title + ' | ' + ((document.getElementById('estado-conexao') || {}).textContent || ''))"_s,
        [&](const QVariant& v) {
            estado = v.toString();
            pronto = true;
        });
    waitSleeping([&] { return pronto; }, 5000);
    return estado.toStdString();
}

bool Avisado(TfrmPrincipal& janela, const QString& trecho) {
    const QStringList textos = janela.Avisos().Textos();
    return std::any_of(textos.begin(), textos.end(), [&](const QString& t) { return t.contains(trecho); });
}

// A customer the bot does not know writes "oi"; true once the bot greets them as new.
bool NovoClienteAtendido(EnsaioLocal& ensaio, const QString& telefone) {
    ensaio.Simulador().Escrever(telefone, u"Rita"_s, u"oi"_s);
    return waitSleeping(
        [&] {
            const QStringList doBot = ensaio.Simulador().DoBot(telefone + u"@c.us"_s);
            return std::any_of(doBot.begin(), doBot.end(), [](const QString& t) {
                return t.contains(u"Identifiquei que você é novo aqui."_s);
            });
        },
        60000);
}

TEST(Arranque, StartedBeforeTheNetworkTheProgramComesUpWhenItDoes) {
    EnsaioLocal::Opcoes opcoes;
    opcoes.scriptEmbutido = QStringLiteral(CHATBOT_JS_ABR_PATH);
    EnsaioLocal ensaio(opcoes);
    QString erro;
    ASSERT_TRUE(ensaio.Preparar(erro)) << erro.toStdString();
    TIniFile(QDir(ensaio.Pasta()).filePath(u"ERP.INI"_s))
        .WriteString(u"CHATBOT"_s, u"INICIAR AUTOMATICO"_s, u"S"_s);
    ensaio.Simulador().Parar();

    ASSERT_TRUE(ensaio.IniciarPrograma(erro)) << erro.toStdString();
    TfrmPrincipal& janela = ensaio.Janela();
    ASSERT_TRUE(waitSleeping([&] { return Avisado(janela, u"O WhatsApp Web não carregou"_s); }, 60000))
        << janela.Avisos().Textos().join(u'\n').toStdString();
    EXPECT_NE(janela.lblStatus()->text(), u"ONLINE"_s);

    // The network comes back; the phone scans the code once the page shows it, and nobody touches the
    // program.
    ASSERT_TRUE(ensaio.Simulador().Retomar());
    ASSERT_TRUE(waitNudging([&] { return janela.Inject1().Auth(false); },
                            [&] { ensaio.Simulador().Escanear(); }, 2000, 240000))
        << janela.Inject1().StatusToStr().toStdString();
    EXPECT_EQ(janela.lblStatus()->text(), u"ONLINE"_s);

    // The service was started at launch.
    ASSERT_TRUE(NovoClienteAtendido(ensaio, u"5511987650009"_s));
}

// With its server gone the page stops answering; the window must say so and the program must come back by
// itself, its login kept, once the server returns. The server stops right after the window first shows
// ONLINE, often while the page is still syncing its login.
TEST(Arranque, WithTheServerGoneTheWindowShowsOfflineAndTheProgramComesBackWithoutAClick) {
    EnsaioLocal::Opcoes opcoes;
    opcoes.scriptEmbutido = QStringLiteral(CHATBOT_JS_ABR_PATH);
    EnsaioLocal ensaio(opcoes);
    QString erro;
    ASSERT_TRUE(ensaio.Preparar(erro)) << erro.toStdString();
    TIniFile(QDir(ensaio.Pasta()).filePath(u"ConfZEzuved.ini"_s))
        .WriteString(u"Path Defines"_s, u"Log Console Active"_s, u"1"_s);
    ASSERT_TRUE(ensaio.IniciarPrograma(erro)) << erro.toStdString();
    ASSERT_TRUE(ensaio.Logar(240000, erro)) << erro.toStdString();
    TfrmPrincipal& janela = ensaio.Janela();
    ASSERT_EQ(janela.lblStatus()->text(), u"ONLINE"_s);

    ensaio.Simulador().Parar();
    ASSERT_TRUE(waitSleeping(
        [&] {
            return janela.lblStatus()->text().startsWith(u"OFFLINE desde"_s) &&
                   Avisado(janela, u"WhatsApp fora do ar"_s);
        },
        180000))
        << janela.lblStatus()->text().toStdString() << "\n"
        << janela.Avisos().Textos().join(u'\n').toStdString() << "\n"
        << EstadoDaPagina() << "\n"
        << Registros(ensaio.Pasta());

    // Back without a scan and without a click.
    ASSERT_TRUE(ensaio.Simulador().Retomar());
    ASSERT_TRUE(waitSleeping(
        [&] { return janela.lblStatus()->text() == u"ONLINE"_s && janela.Inject1().Auth(false); }, 300000))
        << janela.lblStatus()->text().toStdString() << " " << janela.Inject1().StatusToStr().toStdString();
    EXPECT_TRUE(Avisado(janela, u"WhatsApp de volta"_s))
        << janela.Avisos().Textos().join(u'\n').toStdString();
    EXPECT_TRUE(NovoClienteAtendido(ensaio, u"5511987650019"_s));
}

// The program itself, in a process of its own as the club's PC starts it; ended as a power cut ends it.
class Programa {
public:
    explicit Programa(QString pasta) : FPasta(std::move(pasta)) {}
    ~Programa() { Desligar(); }
    bool Ligar() {
        Desligar();
        FProcesso = std::make_unique<QProcess>();
        FProcesso->setProcessChannelMode(QProcess::ForwardedChannels);
        FProcesso->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        FProcesso->start(QStringLiteral(CHATBOTBRIVO_PATH),
                         {u"--pasta"_s, FPasta, u"-platform"_s, u"offscreen"_s});
        return FProcesso->waitForStarted(30000);
    }
    bool Rodando() const { return FProcesso && FProcesso->state() == QProcess::Running; }
    qint64 Pid() const { return FProcesso ? FProcesso->processId() : 0; }
    void Desligar() {
        if (!FProcesso)
            return;
        FProcesso->kill();
        FProcesso->waitForFinished(30000);
        FProcesso.reset();
    }

private:
    QString FPasta;
    std::unique_ptr<QProcess> FProcesso;
};

// The folder's own files (settings, script, lock) and when each last changed: what a start writes first. The
// running program's logs and browser profile below it change on their own.
QStringList Retrato(const QString& pasta) {
    QStringList linhas;
    for (const QFileInfo& info : QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        linhas << info.fileName() + u' ' + QString::number(info.lastModified().toMSecsSinceEpoch()) + u' ' +
                      QString::number(info.size());
    return linhas;
}

qint64 DonoDaTrava(const QString& pasta) {
    QFile trava(QDir(pasta).filePath(u"chatbotbrivo.lock"_s));
    return trava.open(QIODevice::ReadOnly) ? trava.readLine().trimmed().toLongLong() : 0;
}

// Two programs on one folder would send every entrance code twice and share one WhatsApp login: the second
// is refused with a message, on the screen and at the terminal, and touches nothing; a program that crashed
// does not keep the next one out.
TEST(Arranque, ASecondProgramOnTheFolderIsRefusedAndACrashedOneDoesNotBlock) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Nothing to connect to: the program shows its window and waits, which is all this needs.
    TIniFile(pasta.filePath(u"ConfZEzuved.ini"_s))
        .WriteString(u"Zezuved Comp"_s, u"WhatsApp Web"_s, u"http://127.0.0.1:9/"_s);
    Programa primeiro(pasta.path());
    ASSERT_TRUE(primeiro.Ligar());
    ASSERT_TRUE(waitSleeping([&] { return DonoDaTrava(pasta.path()) == primeiro.Pid(); }, 60000));
    // The first program settles (its log, its browser profile) before the picture is taken.
    letRunSleeping(3000);
    const QStringList antes = Retrato(pasta.path());

    QProcess segundo;
    segundo.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    segundo.start(QStringLiteral(CHATBOTBRIVO_PATH),
                  {u"--pasta"_s, pasta.path(), u"-platform"_s, u"offscreen"_s});
    QByteArray terminal;
    const bool recusado = waitSleeping(
        [&] {
            terminal += segundo.readAllStandardError();
            return terminal.contains("O ChatBotBrivo já está aberto nesta pasta");
        },
        60000);
    ASSERT_TRUE(recusado) << terminal.toStdString();
    EXPECT_TRUE(terminal.contains(QByteArray::number(primeiro.Pid())))
        << "it names the program that holds it";
    EXPECT_EQ(segundo.state(), QProcess::Running) << "its message box waits for the person";
    segundo.kill();
    segundo.waitForFinished(30000);
    EXPECT_EQ(Retrato(pasta.path()), antes) << "the refused start touched nothing";
    EXPECT_TRUE(primeiro.Rodando());

    // A power cut: the lock stays behind, naming a process that is gone.
    primeiro.Desligar();
    ASSERT_NE(DonoDaTrava(pasta.path()), 0);
    Programa terceiro(pasta.path());
    ASSERT_TRUE(terceiro.Ligar());
    EXPECT_TRUE(waitSleeping([&] { return DonoDaTrava(pasta.path()) == terceiro.Pid(); }, 60000))
        << "the next start takes the folder over";
    EXPECT_TRUE(terceiro.Rodando());
}

bool Recebeu(EnsaioLocal& ensaio, const QString& chat, const QString& trecho, qsizetype desde = 0) {
    const QStringList doBot = ensaio.Simulador().DoBot(chat).mid(desde);
    return std::any_of(doBot.begin(), doBot.end(), [&](const QString& t) { return t.contains(trecho); });
}

// A customer's line and the bot's answer that must follow it.
void Dizer(EnsaioLocal& ensaio, const QString& telefone, const QString& texto, const QString& resposta,
           int limiteMs = 60000) {
    const QString chat = telefone + u"@c.us"_s;
    const qsizetype antes = ensaio.Simulador().DoBot(chat).size();
    letRunSleeping(1100); // a person never writes twice within a second
    ensaio.Simulador().Escrever(telefone, u"Beatriz"_s, texto);
    ASSERT_TRUE(waitSleeping([&] { return Recebeu(ensaio, chat, resposta, antes); }, limiteMs))
        << "after \"" << texto.toStdString() << "\" no \"" << resposta.toStdString() << "\"; the bot sent:\n"
        << ensaio.Simulador().DoBot(chat).mid(antes).join(u"\n---\n"_s).toStdString();
}

// The night's reboot with the club's network and database server slower than the PC: the program starts
// before both, with the service on at launch. When they come, with nobody at the window, it serves, its
// login restored from the browser profile (no new scan), and it delivers a payment made while it was off.
TEST(Arranque, BootedBeforeTheDatabaseAndTheNetworkItServesAndDeliversAPaymentWithoutAClick) {
    EnsaioLocal::Opcoes opcoes;
    opcoes.scriptEmbutido = QStringLiteral(CHATBOT_JS_ABR_PATH);
    EnsaioLocal ensaio(opcoes);
    QString erro;
    ASSERT_TRUE(ensaio.Preparar(erro)) << erro.toStdString();
    TIniFile(QDir(ensaio.Pasta()).filePath(u"ERP.INI"_s))
        .WriteString(u"CHATBOT"_s, u"INICIAR AUTOMATICO"_s, u"S"_s);
    QFile::copy(QStringLiteral(CHATBOT_JS_ABR_PATH), QDir(ensaio.Pasta()).filePath(u"js.abr"_s));
    Programa programa(ensaio.Pasta());

    // The day before: the phone scans the code once, and a customer buys and gets the PIX code.
    ASSERT_TRUE(programa.Ligar());
    const QString beatriz = u"5511987650029"_s;
    const QString chat = beatriz + u"@c.us"_s;
    ensaio.Simulador().Escrever(beatriz, u"Beatriz"_s, u"oi"_s);
    const auto novoAqui = [&] { return Recebeu(ensaio, chat, u"Identifiquei que você é novo aqui."_s); };
    waitNudging([&] { return novoAqui() || !programa.Rodando(); }, [&] { ensaio.Simulador().Escanear(); },
                3000, 300000);
    ASSERT_TRUE(novoAqui()) << "the first login did not serve the customer";
    Dizer(ensaio, beatriz, u"Beatriz da Silva"_s, u"Agora, por favor digite seu CPF"_s);
    Dizer(ensaio, beatriz, u"529.982.247-25"_s, u"Por favor *escolha*"_s);
    Dizer(ensaio, beatriz, u"1"_s, u"Digite o *CODIGO*"_s);
    Dizer(ensaio, beatriz, u"1"_s, u"Agora, digite a quantidade desejada"_s);
    Dizer(ensaio, beatriz, u"1"_s, u"*TOTAL*"_s);
    Dizer(ensaio, beatriz, u"2"_s, u"no valor de"_s);
    const QString orderId =
        ensaio.Valor(u"SELECT MAX(order_id) FROM prod_ecomerce_temp WHERE id_conversa = '"_s + chat + u"'"_s);
    ASSERT_FALSE(orderId.isEmpty());
    ASSERT_TRUE(
        waitSleeping([&] { return Recebeu(ensaio, chat, ensaio.Psp().pedido(orderId)->qrCodeText); }, 60000));
    const int sessoes = ensaio.Simulador().Sessoes();
    const int vendas = ensaio.Valor(u"SELECT COUNT(*) FROM pedido"_s).toInt();

    // The power goes; the PC comes back before the network and the database server. The customer pays
    // meanwhile.
    programa.Desligar();
    ensaio.Simulador().Parar();
    MariaDbServer::shared().stop();
    ASSERT_TRUE(ensaio.Psp().aprovar(orderId));
    ASSERT_TRUE(programa.Ligar());
    letRunSleeping(20000); // the program finds neither for a while
    ASSERT_TRUE(programa.Rodando());
    ASSERT_TRUE(MariaDbServer::shared().restart(&erro)) << erro.toStdString();
    ASSERT_TRUE(ensaio.Simulador().Retomar());

    // Nobody scans and nobody clicks.
    const QString codigo = u"[CPF: "_s;
    ASSERT_TRUE(waitSleeping([&] { return Recebeu(ensaio, chat, codigo); }, 420000))
        << "the payment made while the program was off was not delivered";
    EXPECT_EQ(ensaio.Valor(u"SELECT COUNT(*) FROM pedido"_s).toInt(), vendas + 1) << "one sale recorded";
    EXPECT_EQ(ensaio.Simulador().Sessoes(), sessoes) << "the login came from the profile, not a new scan";
    Dizer(ensaio, u"5511987650039"_s, u"oi"_s, u"Identifiquei que você é novo aqui."_s);
    EXPECT_TRUE(programa.Rodando());
}

} // namespace
