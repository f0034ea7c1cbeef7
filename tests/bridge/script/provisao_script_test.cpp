// The shipped command script goes into the program folder only when the folder's copy is missing, invalid or
// older by version; a newer script survives whatever its file time, and the copy is whole or not at all.
#include "bridge/script/TProvisaoScript.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Checks when the shipped script replaces the copy in the folder and how two versions compare.
// script() makes a file with the version in its second line; each case writes a shipped 1.1.0 and
// perhaps a folder copy with a shifted file time, calls Provisionar, and then checks the result,
// the bytes in the folder and the number of files.
QByteArray script(const char* version) {
    QByteArray text = "//Version_JS;Version_ZEzuvedMin;Version_CEF4Min\r\n//" + QByteArray(version) +
                      ";3.8.1.0;78.3.0\r\nwindow.WAPI = {};\r\n";
    // Three lines are already written, so the file has 1500 in total.
    for (int i = 3; i < 1500; ++i)
        text += "// line\r\n";
    return text;
}

struct ProvisaoCase {
    const char* name;
    std::optional<QByteArray> naPasta; // nullopt: no copy in the folder
    // A negative number makes the folder copy newer: -3 dates it three days after the shipped
    // file.
    int idadeDaPastaDias;              // the folder copy's file time, days before the shipped one
    bool copia;
};

void PrintTo(const ProvisaoCase& c, std::ostream* os) {
    *os << c.name;
}

class ProvisaoTest : public ::testing::TestWithParam<ProvisaoCase> {
protected:
    void escrever(const QString& caminho, const QByteArray& bytes, const QDateTime& quando) {
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(bytes);
        arquivo.close();
        // The time is set after the first close, so no pending write can change it again.
        // ReadWrite keeps the content, which WriteOnly would truncate.
        ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
        ASSERT_TRUE(arquivo.setFileTime(quando, QFileDevice::FileModificationTime));
    }
    QByteArray ler(const QString& caminho) {
        QFile arquivo(caminho);
        return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_P(ProvisaoTest, TheVersionDecidesNotTheFileTime) {
    const QString embutido = dir.filePath(QStringLiteral("embutido.js"));
    const QString destino = dir.filePath(QStringLiteral("js.abr"));
    const QDateTime agora = QDateTime::currentDateTime();
    escrever(embutido, script("1.1.0"), agora);
    if (GetParam().naPasta)
        escrever(destino, *GetParam().naPasta, agora.addDays(-GetParam().idadeDaPastaDias));

    const TProvisaoScript::TResultado resultado = TProvisaoScript::Provisionar(embutido, destino);

    EXPECT_EQ(resultado,
              GetParam().copia ? TProvisaoScript::TResultado::Copiado : TProvisaoScript::TResultado::Mantido);
    // Reading naPasta is valid here because each case that expects no copy has a file in the
    // folder.
    EXPECT_EQ(ler(destino), GetParam().copia ? script("1.1.0") : *GetParam().naPasta);
    // Just the shipped file and the destination may remain; a temporary file would make three.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no leftover of the copy";
}

INSTANTIATE_TEST_SUITE_P(
    Copies, ProvisaoTest,
    ::testing::Values(ProvisaoCase{"Missing", std::nullopt, 0, true},
                      ProvisaoCase{"Invalid", QByteArray("lixo"), 0, true},
                      ProvisaoCase{"OlderVersionNewerFile", script("1.0.9"), -3, true},
                      ProvisaoCase{"SameVersionOlderFile", script("1.1.0"), 3, false},
                      ProvisaoCase{"NewerVersionOlderFile", script("1.10.0"), 30, false},
                      ProvisaoCase{"NewerVersionWithFewerParts", script("2"), 30, false}),
    [](const ::testing::TestParamInfo<ProvisaoCase>& info) { return std::string(info.param.name); });

TEST(ProvisaoScript, ComparesVersionsPartByPartAsNumbers) {
    EXPECT_LT(TProvisaoScript::CompararVersoes(QStringLiteral("1.9"), QStringLiteral("1.10")), 0);
    // Missing parts count as zero, and an earlier part outweighs all later ones, as 2 against
    // 1.99.99 shows.
    EXPECT_EQ(TProvisaoScript::CompararVersoes(QStringLiteral("1.1"), QStringLiteral("1.1.0")), 0);
    EXPECT_GT(TProvisaoScript::CompararVersoes(QStringLiteral("2"), QStringLiteral("1.99.99")), 0);
}
