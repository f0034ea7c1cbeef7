// One program per folder: a second program on the folder is refused while the first runs, and a lock whose
// holder is gone does not block the next start.
#include "app/TTravaPasta.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString ArquivoDaTrava(const QTemporaryDir& pasta) {
    return pasta.filePath(QString::fromLatin1(TTravaPasta::NomeArquivo));
}

// A lock file as a program of that name with that process id leaves it.
void Deixar(const QTemporaryDir& pasta, qint64 pid, const QString& programa) {
    QFile arquivo(ArquivoDaTrava(pasta));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(QByteArray::number(pid) + '\n' + programa.toUtf8() + '\n' +
                  QSysInfo::machineHostName().toUtf8() + '\n');
}

// The id of a process that has ended.
qint64 ProcessoEncerrado() {
    QProcess processo;
    processo.start(u"true"_s, {});
    EXPECT_TRUE(processo.waitForStarted());
    const qint64 pid = processo.processId();
    EXPECT_TRUE(processo.waitForFinished());
    return pid;
}

} // namespace

TEST(TravaPasta, ASecondProgramOnTheFolderIsRefusedUntilTheFirstEnds) {
    QTemporaryDir pasta;
    auto primeiro = std::make_unique<TTravaPasta>(pasta.path());
    ASSERT_TRUE(primeiro->Obter());
    EXPECT_TRUE(primeiro->Obter()) << "the holder keeps it";

    TTravaPasta segundo(pasta.path());
    EXPECT_FALSE(segundo.Obter());
    EXPECT_TRUE(segundo.Motivo().contains(u"já está aberto nesta pasta"_s)) << segundo.Motivo().toStdString();
    EXPECT_TRUE(segundo.Motivo().contains(QDir::toNativeSeparators(pasta.path())));
    EXPECT_TRUE(segundo.Motivo().contains(QString::number(QCoreApplication::applicationPid())));
    EXPECT_TRUE(QFile::exists(ArquivoDaTrava(pasta))) << "the refused start leaves the holder's lock";

    QTemporaryDir outra;
    EXPECT_TRUE(TTravaPasta(outra.path()).Obter()) << "another folder is another program's";

    primeiro.reset();
    EXPECT_FALSE(QFile::exists(ArquivoDaTrava(pasta)));
    EXPECT_TRUE(segundo.Obter()) << "the folder is free once the first program has ended";
}

TEST(TravaPasta, ALockWhoseHolderIsGoneDoesNotBlock) {
    struct Caso {
        const char* nome;
        qint64 pid;
        QString programa;
    };
    const Caso casos[] = {
        {"the holder crashed", ProcessoEncerrado(), u"chatbotbrivo"_s},
        {"its process id now belongs to another program", QCoreApplication::applicationPid(),
         u"chatbotbrivo"_s},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QTemporaryDir pasta;
        Deixar(pasta, caso.pid, caso.programa);
        TTravaPasta trava(pasta.path());
        EXPECT_TRUE(trava.Obter()) << trava.Motivo().toStdString();
        EXPECT_FALSE(TTravaPasta(pasta.path()).Obter()) << "and now this program holds it";
    }
}
