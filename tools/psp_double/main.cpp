// The payment provider test double as a program, for the demo and manual runs.
#include "tools/psp_double/TPspDouble.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// Needs no work of its own once the double listens: requests are answered on the double's thread,
// and the event loop here keeps the process alive. The double is declared after app, so it is
// destroyed first.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Local stand-in for the payment provider's PIX order API"));
    parser.addHelpOption();
    const QCommandLineOption porta(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any)."),
                                   QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption access(QStringLiteral("access-key"), QStringLiteral("Accepted access key."),
                                    QStringLiteral("key"));
    const QCommandLineOption secret(QStringLiteral("secret-key"), QStringLiteral("Accepted secret key."),
                                    QStringLiteral("key"));
    const QCommandLineOption client(QStringLiteral("client-id"), QStringLiteral("Accepted client id."),
                                    QStringLiteral("id"));
    parser.addOptions({porta, access, secret, client});
    parser.process(app);

    // By default it accepts the demo database's PIX account.
    TPspDouble::Credenciais credenciais;
    // These take the place of the test defaults in the struct. An option given on the command line
    // replaces just its own field, so a run with only --client-id still expects both demo keys.
    credenciais.accessKey = QStringLiteral("demo-access-key");
    credenciais.secretKey = QStringLiteral("demo-secret-key");
    credenciais.clientId = QStringLiteral("demo-client-id");
    if (parser.isSet(access))
        credenciais.accessKey = parser.value(access);
    if (parser.isSet(secret))
        credenciais.secretKey = parser.value(secret);
    if (parser.isSet(client))
        credenciais.clientId = parser.value(client);
    TPspDouble psp(credenciais);
    // With the default port of 0 the system picks a free one, so the address printed below is how
    // a caller learns it.
    if (!psp.iniciar(QHostAddress::LocalHost, quint16(parser.value(porta).toUInt()))) {
        QTextStream(stderr) << "não foi possível escutar na porta " << parser.value(porta) << '\n';
        return 1;
    }
    // Qt::endl flushes, so a script reading the pipe gets the address before exec() starts to
    // block.
    QTextStream(stdout) << psp.endereco().toString() << Qt::endl;
    return app.exec();
}
