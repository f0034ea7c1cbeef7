// chatbotbrivo: the club's WhatsApp sales bot.
#include "app/TAplicacao.h"
#include "app/TTravaPasta.h"
#include "app/TfrmPrincipal.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace {

// Without its window the program cannot run: it says why and ends when the operator has read it.
int falhaNoInicio(QApplication& app, const QString& texto) {
    QTextStream(stderr) << texto << Qt::endl;
    auto* caixa =
        new QMessageBox(QMessageBox::Critical, QStringLiteral("ChatBotBrivo"), texto, QMessageBox::Ok);
    // open() returns at once, so the loop below keeps the box alive. Closing it emits finished,
    // which ends that loop, and the box deletes itself.
    caixa->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(caixa, &QMessageBox::finished, &app, &QCoreApplication::quit);
    caixa->open();
    app.exec();
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QStringList argumentos;
    for (int i = 0; i < argc; ++i)
        argumentos.append(QString::fromLocal8Bit(argv[i]));
    const QString pastaExecutavel = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();

    QString erro;
    const std::optional<TAplicacao::Opcoes> opcoes = TAplicacao::LerOpcoes(argumentos, pastaExecutavel, erro);
    if (!opcoes) {
        QTextStream(stderr) << erro << Qt::endl;
        return 2;
    }
    if (!opcoes->ajuda.isEmpty()) {
        QTextStream(stdout) << opcoes->ajuda << Qt::endl;
        return 0;
    }
    // Before anything is written to the folder. A browser sub-process runs beside the program holding it.
    TTravaPasta trava(opcoes->pasta);
    if (!TAplicacao::SubprocessoDoNavegador(argumentos) && !trava.Obter()) {
        QApplication app(argc, argv);
        return falhaNoInicio(app, trava.Motivo());
    }
    TAplicacao aplicacao(*opcoes);
    if (!aplicacao.IniciarRuntime(argumentos))
        return 0; // a browser sub-process: nothing of ours runs here

    // Qt WebEngine's report of its graphics set-up is for its own developers, not for the person at the
    // terminal (QT_LOGGING_RULES still turns it on).
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ChatBotBrivo"));
    try {
        aplicacao.Iniciar();
    } catch (const std::exception& falha) {
        return falhaNoInicio(app, QString::fromUtf8(falha.what()));
    }
    QObject::connect(aplicacao.Janela(), &TfrmPrincipal::Finalizado, &app, &QCoreApplication::quit);
    return app.exec();
}
