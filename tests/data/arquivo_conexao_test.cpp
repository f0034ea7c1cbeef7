/*
 * Checks the connection file, whose values are XORed with a one-byte key and stand at a fixed
 * column on fixed lines. The reading tests write raw lines with grava, scrambling the values with
 * a separate copy of the XOR, and compare what Ler returns or throws. Another test lets Gravar and
 * Ler work against each other, and the last two cover the text scrambling and the parsing of the
 * key.
 */
#include "data/EErroBanco.h"
#include "data/TArquivoConexao.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// XOR with the same byte undoes itself, so this one function could both scramble and restore a
// value.
QByteArray embaralha(const QByteArray& valor, unsigned char chave = TArquivoConexao::ChavePadrao) {
    QByteArray b = valor;
    for (char& c : b)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ chave);
    return b;
}

class ArquivoConexao : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    // Declared after pasta because its initializer uses it. The file itself does not exist until a
    // test writes it.
    QString caminho = pasta.filePath(QStringLiteral("BRIVO.CFG"));

    // Opening with WriteOnly truncates, so a second call replaces the file. A failed ASSERT leaves
    // only this helper, not the calling test.
    void grava(const QList<QByteArray>& linhas) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QByteArray& l : linhas)
            f.write(l + "\r\n");
    }
};

TEST_F(ArquivoConexao, ValuesStartAtTheThirteenthCharacter) {
    // "BANCO:" is 6 characters and 6 blanks follow, so the value starts at the 13th. The first two
    // lines carry no value. The blanks of the port stand around the scrambled digits, not inside
    // them.
    grava({"[CONEXAO]", "whatever", "BANCO:      " + embaralha("clube"),
           "SERVIDOR:   " + embaralha("10.0.0.5"), "USUARIO:    " + embaralha("bot"),
           "SENHA:      " + embaralha(" s3nh@ \xE9"),
           "PORTA:      " + QByteArray("  ") + embaralha("3307") + " "});
    const TParametrosConexao c = TArquivoConexao::Ler(caminho);
    EXPECT_EQ(c.banco, QStringLiteral("clube"));
    EXPECT_EQ(c.host, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(c.usuario, QStringLiteral("bot"));
    EXPECT_EQ(c.senha, QStringLiteral(u" s3nh@ é")); // only the port is trimmed
    EXPECT_EQ(c.porta, 3307);
}

TEST_F(ArquivoConexao, ShortLineGivesEmptyValueAndLongValueIsCutAtFifty) {
    // "BANCO" ends before the 13th character and the user line has exactly 12, so both values are
    // empty; the 60 letters of the host come back as 50.
    grava({"", "", "BANCO", "SERVIDOR:   " + embaralha(QByteArray(60, 'h')), "USUARIO:    ", "SENHA:      x",
           "PORTA:      " + embaralha("3306")});
    const TParametrosConexao c = TArquivoConexao::Ler(caminho);
    EXPECT_EQ(c.banco, QString());
    EXPECT_EQ(c.host, QString(50, u'h'));
    EXPECT_EQ(c.usuario, QString());
}

TEST_F(ArquivoConexao, Failures) {
    EXPECT_THROW(TArquivoConexao::Ler(caminho), EErroBanco); // missing
    grava({"", "", "B", "S", "U", "P"});                     // six lines
    EXPECT_THROW(TArquivoConexao::Ler(caminho), EErroBanco);
    // The one-letter lines count as empty values, so reading gets as far as the port, and the
    // message shows the text after unscrambling.
    grava({"", "", "B", "S", "U", "P", "PORTA:      " + embaralha("33a6")});
    try {
        TArquivoConexao::Ler(caminho);
        FAIL();
    } catch (const EErroBanco& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("'33a6' is not a valid integer value"));
    }
}

TEST_F(ArquivoConexao, WrittenFileReadsBackWithItsKey) {
    TParametrosConexao c;
    c.banco = QStringLiteral("clube");
    c.host = QStringLiteral("db.example");
    c.usuario = QStringLiteral("bot");
    c.senha = QStringLiteral(u"pá;ss'\"\\ word");
    c.porta = 3310;
    // 0x91 has its top bit set, which moves scrambled ASCII characters above 0x7F. The cast gives
    // both list elements the same type, as the deduction needs.
    for (const unsigned char chave : {TArquivoConexao::ChavePadrao, static_cast<unsigned char>(0x91)}) {
        ASSERT_TRUE(TArquivoConexao::Gravar(caminho, c, chave));
        const TParametrosConexao lido = TArquivoConexao::Ler(caminho, chave);
        EXPECT_EQ(lido.banco, c.banco);
        EXPECT_EQ(lido.host, c.host);
        EXPECT_EQ(lido.usuario, c.usuario);
        EXPECT_EQ(lido.senha, c.senha);
        EXPECT_EQ(lido.porta, c.porta);
    }
    // One character more than the 50 Ler keeps: Gravar refuses the value instead of storing one
    // that would read back shortened.
    c.senha = QString(51, u'x');
    EXPECT_FALSE(TArquivoConexao::Gravar(caminho, c));
}

TEST(Desencripta, IsItsOwnInverse) {
    const QString valor = QStringLiteral(u"Senha €ç 123");
    EXPECT_NE(TArquivoConexao::Desencripta(valor), valor);
    EXPECT_EQ(TArquivoConexao::Desencripta(TArquivoConexao::Desencripta(valor)), valor);
    // 300 characters come back as 255, so the inverse holds only up to that length.
    EXPECT_EQ(TArquivoConexao::Desencripta(QString(300, u'a')).size(), 255);
}

// Accepts 1 to 255. Zero falls back to the default, as XOR with 0 would leave the values readable,
// and 256 does not fit in one byte.
TEST(ChaveDe, DecimalOrHexElseDefault) {
    EXPECT_EQ(TArquivoConexao::ChaveDe(QStringLiteral("0x5A")), 0x5A);
    EXPECT_EQ(TArquivoConexao::ChaveDe(QStringLiteral(" 200 ")), 200);
    EXPECT_EQ(TArquivoConexao::ChaveDe(QString()), TArquivoConexao::ChavePadrao);
    EXPECT_EQ(TArquivoConexao::ChaveDe(QStringLiteral("0")), TArquivoConexao::ChavePadrao);
    EXPECT_EQ(TArquivoConexao::ChaveDe(QStringLiteral("256")), TArquivoConexao::ChavePadrao);
}

} // namespace
