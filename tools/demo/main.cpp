// chatbotbrivo-demo: the sales bot in a terminal, against a local database and payment provider double.
#include "tools/demo/TConfigDemo.h"
#include "tools/demo/TDemo.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("chatbotbrivo-demo"));
    TConfigDemo config;
    QString erro;
    if (!TConfigDemo::Ler(QCoreApplication::arguments(), config, erro)) {
        TDemo::Escrever(QStringLiteral("[demo] ") + erro);
        return 2;
    }
    TDemo demo(std::move(config));
    if (!demo.Iniciar())
        return 1;
    return app.exec();
}
