// The WhatsApp Web simulator as a program, for the local rehearsal: the program under test opens the web
// client address in its browser, the operator opens the customer address in any browser.
#include "tools/wa_simulator/TWhatsAppSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// Returns 1 when the port is invalid or cannot be opened, otherwise the exit code of the event
// loop.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wa_simulator"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulador local do WhatsApp Web para ensaios do ChatBotBrivo"));
    parser.addHelpOption();
    const QCommandLineOption porta(QStringLiteral("porta"),
                                   QStringLiteral("Porta a escutar (0: qualquer livre)."),
                                   QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption estado(QStringLiteral("estado"),
                                    QStringLiteral("Arquivo onde guardar as sessões entre execuções."),
                                    QStringLiteral("arquivo"));
    const QCommandLineOption numero(QStringLiteral("numero"), QStringLiteral("Número da conta simulada."),
                                    QStringLiteral("digitos"), QStringLiteral("5511900000000"));
    parser.addOptions({porta, estado, numero});
    // On an unknown option or --help this call ends the process itself, so nothing below runs.
    parser.process(app);

    TWhatsAppSimulator::Options options;
    options.stateFile = parser.value(estado);
    options.ownNumber = parser.value(numero);
    // Declared after app, so it is destroyed before the application object when main returns.
    TWhatsAppSimulator simulator(options);
    bool portOk = false;
    const uint port = parser.value(porta).toUInt(&portOk);
    // The range test must come before the cast: 65536 would wrap to 0 in quint16 and ask for any
    // free port. Text such as "abc" or "-1" leaves portOk false, and start() is then not called.
    if (!portOk || port > 65535 || !simulator.start(quint16(port))) {
        QTextStream(stderr) << "nao foi possivel escutar na porta " << parser.value(porta) << '\n';
        return 1;
    }
    QTextStream out(stdout);
    out << "WhatsApp Web: " << simulator.webClientUrl().toString() << '\n';
    // Qt::endl flushes both lines; exec() blocks next, and the addresses could otherwise stay in
    // the buffer.
    out << "Clientes:     " << simulator.customerUrl().toString() << Qt::endl;
    return app.exec();
}
