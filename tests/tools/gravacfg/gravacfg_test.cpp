/*
 * Runs the configuration writer as a separate process and checks its exit code, then reads the
 * written file back with TArquivoConexao to compare the values.
 */
#include "data/TArquivoConexao.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int roda(const QStringList& args, const QByteArray& entrada = {}) {
    QProcess p;
    p.start(QStringLiteral(GRAVACFG_PATH), args);
    p.write(entrada);
    // Closing the channel gives the program the end of input, so reading the password from
    // standard input can finish.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(10000));
    return p.exitCode();
}

TEST(GravaCfg, WritesAFileTheBotReads) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("BRIVO.CFG"));
    ASSERT_EQ(roda({arquivo, QStringLiteral("--banco"), QStringLiteral("clube"), QStringLiteral("--host"),
                    QStringLiteral("10.1.1.1"), QStringLiteral("--porta"), QStringLiteral("3307"),
                    QStringLiteral("--usuario"), QStringLiteral("bot"), QStringLiteral("--senha-stdin")},
                   "s3cr3t; 'x'\n"),
              0);
    const TParametrosConexao c = TArquivoConexao::Ler(arquivo);
    EXPECT_EQ(c.banco, QStringLiteral("clube"));
    EXPECT_EQ(c.host, QStringLiteral("10.1.1.1"));
    EXPECT_EQ(c.porta, 3307);
    EXPECT_EQ(c.usuario, QStringLiteral("bot"));
    // The line break ending the input is not part of the password, while the semicolon, space and
    // quotes are kept.
    EXPECT_EQ(c.senha, QStringLiteral("s3cr3t; 'x'"));

    // Rewrites the same file with an explicit key, which is then passed to the reader as well.
    ASSERT_EQ(roda({arquivo, QStringLiteral("--banco"), QStringLiteral("b"), QStringLiteral("--usuario"),
                    QStringLiteral("u"), QStringLiteral("--senha"), QStringLiteral("p"),
                    QStringLiteral("--chave"), QStringLiteral("0x33")}),
              0);
    EXPECT_EQ(TArquivoConexao::Ler(arquivo, 0x33).senha, QStringLiteral("p"));
}

TEST(GravaCfg, RefusesBadInput) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("X.CFG"));
    // Exit code 2 answers a missing user or a port that is not a number; 1 answers a 60-character
    // database name in an otherwise complete call.
    EXPECT_EQ(roda({arquivo, QStringLiteral("--banco"), QStringLiteral("b")}), 2);
    EXPECT_EQ(roda({arquivo, QStringLiteral("--banco"), QStringLiteral("b"), QStringLiteral("--usuario"),
                    QStringLiteral("u"), QStringLiteral("--porta"), QStringLiteral("x")}),
              2);
    EXPECT_EQ(roda({arquivo, QStringLiteral("--banco"), QString(60, u'b'), QStringLiteral("--usuario"),
                    QStringLiteral("u")}),
              1);
}

} // namespace
