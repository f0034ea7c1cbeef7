#include "EnsaioLocal.h"

#include "app/TAplicacao.h"
#include "app/TfrmPrincipal.h"
#include "bridge/component/ZEzuved.h"
#include "common/TIniFile.h"
#include "data/TArquivoConexao.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WaitFor.h"
#include "tools/psp_double/TPspDouble.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

EnsaioLocal::EnsaioLocal(Opcoes opcoes) : FOpcoes(std::move(opcoes)) {}

EnsaioLocal::~EnsaioLocal() {
    // The application goes first, while the servers it talks to still exist, and the database goes
    // last. Spelling the order out keeps it independent of how the members are declared.
    FAplicacao.reset();
    FSimulador.reset();
    FPsp.reset();
    FBanco.reset();
}

// Needs the application that IniciarPrograma creates.
TfrmPrincipal& EnsaioLocal::Janela() const {
    return *FAplicacao->Janela();
}

// An empty result can mean a failed query, no row or a null value; callers cannot tell these
// apart.
QString EnsaioLocal::Valor(const QString& sql) const {
    const Vigia::Pausa pausa(FVigia);
    // A QSqlDatabase copy refers to the same connection, so closing and reopening it here also
    // renews the one FBanco uses.
    QSqlDatabase db = FBanco->db();
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        // The server may have been restarted under this connection.
        db.close();
        if (!db.open())
            return {};
        // The old query belongs to the connection just closed, so a new one is made before the
        // single retry.
        q = QSqlQuery(db);
        if (!q.exec(sql))
            return {};
    }
    return q.next() ? q.value(0).toString() : QString();
}

// Stops at the first failure and leaves what was already created to the destructor. The files come
// last because they hold the addresses of servers that must already be running.
bool EnsaioLocal::Preparar(QString& erro) {
    if (!FPasta.isValid()) {
        erro = QStringLiteral("no temporary folder");
        return false;
    }
    FBanco = std::make_unique<TestDatabase>(QStringLiteral("ensaio"));
    // The short-circuit order matters: the demo rows need the tables of the schema.
    if (!FBanco->isValid() ||
        !FBanco->runSqlFile(TestDatabase::sourcePath(QStringLiteral("data/sql/schema.sql"))) ||
        !FBanco->runSqlFile(TestDatabase::sourcePath(QStringLiteral("data/sql/demo-data.sql")))) {
        erro = QStringLiteral("database: ") + FBanco->error();
        return false;
    }
    // The double accepts the demo database's PIX account.
    TPspDouble::Credenciais demo;
    demo.accessKey = QStringLiteral("demo-access-key");
    demo.secretKey = QStringLiteral("demo-secret-key");
    demo.clientId = QStringLiteral("demo-client-id");
    FPsp = std::make_unique<TPspDouble>(demo);
    if (!FPsp->iniciar()) {
        erro = QStringLiteral("payment double did not start");
        return false;
    }
    FSimulador = std::make_unique<SimuladorEmThread>();
    if (!FSimulador->Iniciar()) {
        erro = QStringLiteral("simulator did not start");
        return false;
    }
    return escreverArquivos(erro);
}

bool EnsaioLocal::escreverArquivos(QString& erro) {
    TParametrosConexao conexao;
    // Port and password keep the defaults of the structure; the socket path is passed through
    // ERP.INI instead.
    conexao.banco = FBanco->name();
    conexao.host = QStringLiteral("localhost");
    conexao.usuario = QStringLiteral("root");
    if (!TArquivoConexao::Gravar(FPasta.filePath(QStringLiteral("ENSAIO.CFG")), conexao)) {
        erro = QStringLiteral("connection file not written");
        return false;
    }
    TIniFile erp(FPasta.filePath(QStringLiteral("ERP.INI")));
    // ENSAIO is also the base name of the connection file written above; change the two together.
    erp.WriteString(QStringLiteral("SERVIDOR"), QStringLiteral("SERVIDOR LOGADO"), QStringLiteral("ENSAIO"));
    erp.WriteString(QStringLiteral("CHATBOT"), QStringLiteral("MYSQL SOCKET"), FBanco->socketPath());
    // Both environments lead to the double, so the account's pix_ambiente cannot send a test
    // charge to the real provider.
    erp.WriteString(QStringLiteral("CHATBOT"), QStringLiteral("PIX SANDBOX"), FPsp->endereco().toString());
    erp.WriteString(QStringLiteral("CHATBOT"), QStringLiteral("PIX PRODUCAO"), FPsp->endereco().toString());
    erp.WriteInteger(QStringLiteral("CHATBOT"), QStringLiteral("TEMPO INATIVIDADE"),
                     FOpcoes.tempoInatividadeMs);
    // Messages paced like a person's, with periods short enough for a test run.
    const std::pair<const char*, int> ritmo[] = {{"DIGITANDO POR CARACTERE", 1}, {"DIGITANDO MINIMO", 60},
                                                 {"DIGITANDO MAXIMO", 200},      {"INTERVALO MINIMO", 30},
                                                 {"INTERVALO MAXIMO", 90},       {"ENVIOS POR SEGUNDO", 20}};
    erp.WriteString(QStringLiteral("CHATBOT"), QStringLiteral("ENVIO HUMANO"), QStringLiteral("S"));
    for (const auto& [chave, valor] : ritmo)
        erp.WriteInteger(QStringLiteral("CHATBOT"), QString::fromLatin1(chave), valor);
    // The bot's own number as the operator types it: without the country code.
    erp.WriteString(QStringLiteral("CHATBOT"), QStringLiteral("TELEFONE"), FSimulador->NumeroDoBot().mid(2));
    TIniFile navegador(FPasta.filePath(QStringLiteral("ConfZEzuved.ini")));
    navegador.WriteString(QStringLiteral("Zezuved Comp"), QStringLiteral("WhatsApp Web"),
                          FSimulador->PaginaWhatsApp().toString());
    return true;
}

bool EnsaioLocal::IniciarPrograma(QString& erro) {
    TAplicacao::Opcoes opcoes;
    opcoes.pasta = FPasta.path();
    opcoes.scriptEmbutido = FOpcoes.scriptEmbutido;
    FAplicacao = std::make_unique<TAplicacao>(opcoes);
    if (!FAplicacao->IniciarRuntime(QCoreApplication::arguments())) {
        erro = QStringLiteral("runtime refused to start");
        return false;
    }
    try {
        FAplicacao->Iniciar();
    } catch (const std::exception& falha) {
        erro = QString::fromUtf8(falha.what());
        return false;
    }
    return waitSleeping([this] { return Janela().isVisible(); }, 10000);
}

bool EnsaioLocal::Logar(int limiteMs, QString& erro) {
    Janela().SpeedButton1Click();
    const QDeadlineTimer prazo(limiteMs);
    // The page shows a QR code once it has loaded; scanning before that logs nothing in, so scan again until
    // the login is seen.
    waitNudging([this] { return Janela().lblStatus()->text() == QStringLiteral("ONLINE"); },
                [this] {
                    const Vigia::Pausa pausa(FVigia);
                    FSimulador->Escanear();
                },
                2000, limiteMs);
    const bool pronto = waitSleeping([this] { return Janela().Inject1().Auth(false); },
                                     std::max<qint64>(1000, prazo.remainingTime()));
    if (!pronto)
        erro = QStringLiteral("not logged in; status: ") + Janela().Inject1().StatusToStr();
    return pronto;
}
