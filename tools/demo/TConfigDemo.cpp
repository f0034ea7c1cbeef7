/*
 * Builds the demo's settings, taking nearly every one from the command line first, then from an
 * environment variable, then from a default. Ler declares the options, parses the arguments and
 * fills config field by field, checking the port, the PIX address and the phone on the way. The
 * first bad value sets erro and returns false, with the earlier fields already written, so config
 * is complete only after true.
 */
#include "tools/demo/TConfigDemo.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace {

// A variable that is set but empty counts as unset and gives the default.
QString ambiente(const char* nome, const QString& padrao) {
    const QString valor = qEnvironmentVariable(nome);
    return valor.isEmpty() ? padrao : valor;
}

QString valor(const QCommandLineParser& parser, const QCommandLineOption& opcao, const char* variavel,
              const QString& padrao) {
    // An option that is present wins even with an empty value: "--socket=" yields an empty socket,
    // which the variable alone can't do.
    return parser.isSet(opcao) ? parser.value(opcao) : ambiente(variavel, padrao);
}

} // namespace

bool TConfigDemo::Ler(const QStringList& argumentos, TConfigDemo& config, QString& erro) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "ChatBotBrivo no terminal: cada linha digitada é uma mensagem do cliente no WhatsApp."));
    parser.addHelpOption();
    const QCommandLineOption socket(QStringLiteral("socket"),
                                    QStringLiteral("Socket Unix do MariaDB (CHATBOT_DEMO_SOCKET; vazio: use "
                                                   "--host e --porta)."),
                                    QStringLiteral("arquivo"));
    const QCommandLineOption host(QStringLiteral("host"),
                                  QStringLiteral("Servidor MariaDB (CHATBOT_DEMO_HOST)."),
                                  QStringLiteral("nome"));
    const QCommandLineOption porta(QStringLiteral("porta"),
                                   QStringLiteral("Porta do MariaDB (CHATBOT_DEMO_PORTA)."),
                                   QStringLiteral("n"));
    const QCommandLineOption banco(QStringLiteral("banco"),
                                   QStringLiteral("Banco de dados (CHATBOT_DEMO_BANCO)."),
                                   QStringLiteral("nome"));
    const QCommandLineOption usuario(QStringLiteral("usuario"),
                                     QStringLiteral("Usuário do banco (CHATBOT_DEMO_USUARIO; a senha só pela "
                                                    "variável CHATBOT_DEMO_SENHA)."),
                                     QStringLiteral("nome"));
    const QCommandLineOption psp(
        QStringLiteral("psp"),
        QStringLiteral("Endereço do simulador do provedor PIX (CHATBOT_DEMO_PSP; vazio: "
                       "inicia um neste processo)."),
        QStringLiteral("url"));
    const QCommandLineOption pasta(QStringLiteral("pasta"),
                                   QStringLiteral("Pasta do log PIX do dia (CHATBOT_DEMO_PASTA; vazio: "
                                                  "temporária)."),
                                   QStringLiteral("pasta"));
    const QCommandLineOption telefone(QStringLiteral("telefone"),
                                      QStringLiteral("Telefone do cliente de demonstração, com DDI "
                                                     "(CHATBOT_DEMO_TELEFONE)."),
                                      QStringLiteral("numero"));
    parser.addOptions({socket, host, porta, banco, usuario, psp, pasta, telefone});
    // The first argument is skipped as the program name. On --help or an unknown option, process()
    // prints its text and ends the program, so Ler doesn't return and erro stays unset.
    parser.process(argumentos);

    config.conexao.socket =
        valor(parser, socket, "CHATBOT_DEMO_SOCKET", QStringLiteral("/run/mysqld/mysqld.sock"));
    config.conexao.host = valor(parser, host, "CHATBOT_DEMO_HOST", QStringLiteral("localhost"));
    bool portaOk = false;
    config.conexao.porta = valor(parser, porta, "CHATBOT_DEMO_PORTA", QStringLiteral("3306")).toInt(&portaOk);
    // portaOk catches text that is no number, such as "3306x"; the range check catches numbers
    // like 0 or 70000.
    if (!portaOk || config.conexao.porta <= 0 || config.conexao.porta > 65535) {
        erro = QStringLiteral("porta inválida");
        return false;
    }
    config.conexao.banco = valor(parser, banco, "CHATBOT_DEMO_BANCO", QStringLiteral("chatbotbrivo_demo"));
    config.conexao.usuario = valor(parser, usuario, "CHATBOT_DEMO_USUARIO", QStringLiteral("root"));
    // The password has no option and no default: with the variable unset it is empty.
    config.conexao.senha = qEnvironmentVariable("CHATBOT_DEMO_SENHA");
    const QString endereco = valor(parser, psp, "CHATBOT_DEMO_PSP", QString());
    // An empty address isn't an error; it leaves config.enderecoPsp as the caller passed it.
    if (!endereco.isEmpty()) {
        config.enderecoPsp = QUrl(endereco, QUrl::StrictMode);
        if (!config.enderecoPsp.isValid() || config.enderecoPsp.host().isEmpty()) {
            erro = QStringLiteral("endereço do simulador PIX inválido: ") + endereco;
            return false;
        }
    }
    config.pasta = valor(parser, pasta, "CHATBOT_DEMO_PASTA", QString());
    // The default is the phone already in config, so that one goes through the digit check below
    // too: "5511987654321" passes, "+5511987654321" doesn't.
    config.telefone = valor(parser, telefone, "CHATBOT_DEMO_TELEFONE", config.telefone);
    // Digits only: the chat id goes into the bridge's records and the database.
    static const QRegularExpression soDigitos(QStringLiteral("^[0-9]{10,15}$"));
    if (!soDigitos.match(config.telefone).hasMatch()) {
        erro = QStringLiteral("telefone inválido (só dígitos, com DDI): ") + config.telefone;
        return false;
    }
    return true;
}
