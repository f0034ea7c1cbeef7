// The program's command line and the very first step of its start.
#include "app/TAplicacao.h"
#include "bridge/runtime/TCEFConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// The temporary exe folder plays the program's own: it is the default for pasta, and the path of
// js.abr is built on it even when --pasta points elsewhere.
TEST(Opcoes, FolderAndStartFromTheCommandLine) {
    QTemporaryDir exe;
    QTemporaryDir outra;
    struct Caso {
        const char* nome;
        QStringList argumentos;
        QString pasta;
        bool iniciar;
    };
    const Caso casos[] = {
        {"defaults", {u"chatbotbrivo"_s}, exe.path(), false},
        {"folder and start",
         {u"chatbotbrivo"_s, u"--pasta"_s, outra.path(), u"--iniciar"_s},
         outra.path(),
         true},
        {"folder with equals", {u"chatbotbrivo"_s, u"--pasta="_s + outra.path()}, outra.path(), false},
        {"a new folder is made",
         {u"chatbotbrivo"_s, u"--pasta"_s, outra.filePath(u"nova/pasta"_s)},
         outra.filePath(u"nova/pasta"_s),
         false},
        {"Qt's and Chromium's switches pass",
         {u"chatbotbrivo"_s, u"-platform"_s, u"offscreen"_s, u"--remote-debugging-port=9222"_s,
          u"--iniciar"_s},
         exe.path(),
         true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QString erro;
        const auto opcoes = TAplicacao::LerOpcoes(caso.argumentos, exe.path(), erro);
        // An ASSERT, because the lines below dereference the optional; it leaves the whole test,
        // so the cases after a failing one don't run.
        ASSERT_TRUE(opcoes.has_value()) << erro.toStdString();
        EXPECT_EQ(opcoes->pasta, QDir::cleanPath(caso.pasta));
        // LerOpcoes has to create the folder itself, parents included: neither nova nor nova/pasta
        // exists under outra beforehand.
        EXPECT_TRUE(QFileInfo(opcoes->pasta).isDir());
        EXPECT_EQ(opcoes->iniciar, caso.iniciar);
        EXPECT_EQ(opcoes->scriptEmbutido, QDir(exe.path()).filePath(u"js.abr"_s));
        EXPECT_TRUE(opcoes->ajuda.isEmpty());
    }
}

TEST(Opcoes, RelativeFolderIsTakenFromTheCurrentFolder) {
    QTemporaryDir exe;
    QString erro;
    const auto opcoes =
        TAplicacao::LerOpcoes({u"chatbotbrivo"_s, u"--pasta"_s, u"clube"_s}, exe.path(), erro);
    ASSERT_TRUE(opcoes.has_value()) << erro.toStdString();
    // The base is the process's working directory, not the exe folder passed as the second
    // argument.
    EXPECT_EQ(opcoes->pasta, QDir::current().absoluteFilePath(u"clube"_s));
    // The folder was made in the working directory, outside the QTemporaryDir that removes itself,
    // so it is deleted here.
    QDir(opcoes->pasta).removeRecursively();
}

// Asking for help still yields options, with ajuda filled in; a --pasta with nothing after it
// yields none and leaves a message in erro.
TEST(Opcoes, HelpAndBadValues) {
    QTemporaryDir exe;
    QString erro;
    const auto ajuda = TAplicacao::LerOpcoes({u"chatbotbrivo"_s, u"--ajuda"_s}, exe.path(), erro);
    ASSERT_TRUE(ajuda.has_value());
    EXPECT_TRUE(ajuda->ajuda.contains(u"--pasta"_s));
    EXPECT_FALSE(TAplicacao::LerOpcoes({u"chatbotbrivo"_s, u"--pasta"_s}, exe.path(), erro).has_value());
    EXPECT_FALSE(erro.isEmpty());
}

// Started as one of the browser's sub-processes, the program makes nothing of its own and ends.
TEST(Opcoes, ABrowserSubProcessStartsNothing) {
    QTemporaryDir pasta;
    TAplicacao::Opcoes opcoes;
    opcoes.pasta = pasta.path();
    TAplicacao aplicacao(opcoes);
    // Chromium starts its child processes with a --type switch. False means the start ends here,
    // and the checks below confirm that no window and no settings file came of the call.
    EXPECT_FALSE(aplicacao.IniciarRuntime({u"chatbotbrivo"_s, u"--type=renderer"_s}));
    EXPECT_EQ(aplicacao.Janela(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(u"ConfZEzuved.ini"_s)));
}
