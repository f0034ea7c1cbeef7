/*
 * Turns the command line into options and brings the program up in two stages. LerOpcoes and
 * SubprocessoDoNavegador are static and need no instance; the options then go to the constructor.
 * IniciarRuntime must succeed before Iniciar, which dereferences FRuntime to build the window.
 * Iniciar sets up the log, the translations, the message boxes and the script copy before the
 * window, and the destructor takes the window down before the message boxes and the log.
 */
#include "app/TAplicacao.h"

#include "app/TDialogosQt.h"
#include "app/TLogPrograma.h"
#include "app/TTraducaoQt.h"
#include "app/TfrmPrincipal.h"
#include "bridge/runtime/TCEFConfig.h"
#include "bridge/script/TProvisaoScript.h"
#include "bridge/texts/TTranslatorInject.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

std::optional<TAplicacao::Opcoes> TAplicacao::LerOpcoes(const QStringList& argumentos,
                                                        const QString& pastaExecutavel, QString& erro) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ChatBotBrivo: vendas de passaportes pelo WhatsApp."));
    const QCommandLineOption ajuda({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("ajuda")},
                                   QStringLiteral("Mostra esta ajuda."));
    const QCommandLineOption pasta(QStringLiteral("pasta"),
                                   QStringLiteral("Pasta com ERP.INI, ConfZEzuved.ini, js.abr, o perfil do "
                                                  "navegador e os logs (padrão: a pasta do programa)."),
                                   QStringLiteral("pasta"));
    const QCommandLineOption iniciar(
        QStringLiteral("iniciar"), QStringLiteral("Inicia o serviço ao abrir (como INICIAR AUTOMATICO=S)."));
    parser.addOptions({ajuda, pasta, iniciar});
    // With this mode "-pasta X" means the same as "--pasta X"; otherwise Qt would read it as the
    // short options p, a, s, t and a.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Qt's and Chromium's own switches pass through; a bad value of ours does not.
    if (!parser.parse(argumentos) && parser.unknownOptionNames().isEmpty()) {
        erro = parser.errorText();
        return std::nullopt;
    }
    Opcoes opcoes;
    // Help is answered before mkpath, so asking for it creates no folder; the other fields keep
    // their defaults.
    if (parser.isSet(ajuda)) {
        opcoes.ajuda = parser.helpText();
        return opcoes;
    }
    // A folder given on the command line is taken from where the program was started.
    opcoes.pasta = QDir::cleanPath(parser.isSet(pasta) ? QFileInfo(parser.value(pasta)).absoluteFilePath()
                                                       : QDir(pastaExecutavel).absolutePath());
    opcoes.iniciar = parser.isSet(iniciar);
    // Taken from the executable's folder even when --pasta names another one.
    opcoes.scriptEmbutido = QDir(pastaExecutavel).filePath(QStringLiteral("js.abr"));
    // mkpath also succeeds when the folder exists already, and creates missing parents.
    if (!QDir().mkpath(opcoes.pasta)) {
        erro = QStringLiteral("Não foi possível criar a pasta ") + opcoes.pasta;
        return std::nullopt;
    }
    return opcoes;
}

bool TAplicacao::SubprocessoDoNavegador(const QStringList& argumentos) {
    return std::any_of(argumentos.begin(), argumentos.end(), [](const QString& argumento) {
        return argumento.startsWith(QStringLiteral("--type="));
    });
}

TAplicacao::TAplicacao(Opcoes opcoes) : FOpcoes(std::move(opcoes)) {}

TAplicacao::~TAplicacao() {
    // The window refers to the runtime and may still log while it goes, so it is destroyed here,
    // not with the members after this body. FRuntime follows once the body ends.
    FJanela.reset();
    TDialogosQt::Remover();
    TLogPrograma::Remover();
}

bool TAplicacao::IniciarRuntime(const QStringList& argumentos) {
    // The runtime takes its folder from the program file's path.
    FRuntime = std::make_unique<TCEFConfig>(QDir(FOpcoes.pasta).filePath(QStringLiteral("chatbotbrivo")));
    // The global pointer does not own the runtime; FRuntime does.
    TCEFConfig::setGlobalCEFApp(FRuntime.get());
    if (!FRuntime->StartMainProcess(argumentos))
        return false;
    TTranslatorInject::LanguageDefault();
    return true;
}

// A failed copy is logged and the start goes on. With the default folder, source and destination
// are the same js.abr.
void TAplicacao::prepararScript() const {
    const QString destino = QDir(FOpcoes.pasta).filePath(QStringLiteral("js.abr"));
    QString erro;
    if (TProvisaoScript::Provisionar(FOpcoes.scriptEmbutido, destino, &erro) ==
        TProvisaoScript::TResultado::Falhou)
        qWarning().noquote() << "js.abr: cópia para" << destino << "falhou:" << erro;
}

void TAplicacao::Iniciar() {
    // First, so that the warnings of the steps below reach the log file.
    TLogPrograma::Instalar(FOpcoes.pasta);
    if (!TTraducaoQt::Instalar(*QCoreApplication::instance()))
        qWarning().noquote() << "Traduções do Qt não encontradas: botões e diálogos padrão ficam em inglês";
    TDialogosQt::Instalar();
    prepararScript();
    FJanela = std::make_unique<TfrmPrincipal>(*FRuntime, FOpcoes.pasta, FOpcoes.iniciar);
    TDialogosQt::setJanela(FJanela.get());
    FJanela->show();
}
