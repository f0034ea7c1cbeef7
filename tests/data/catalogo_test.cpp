/*
 * Checks what the bot shows of the catalogue: numbers written as keycap emoji, the product menu,
 * the check of a product code and the stored folder picture. The emoji functions are static and
 * run without a database. The other tests get a fresh one each, filled in SetUp, then call the
 * data module and use the second connection to change or count rows behind it.
 */
#include "BancoDeTeste.h"

#include "data/EErroBanco.h"

#include <gtest/gtest.h>

namespace {

// Each digit is followed by U+FE0F and U+20E3, so "12" becomes two keycaps of three UTF-16 units
// each.
QString keycaps(const QString& digitos) {
    QString texto;
    for (const QChar d : digitos)
        texto += d + QStringLiteral(u"\uFE0F\u20E3");
    return texto;
}

struct CasoEmoji {
    int numero;
    const char* digitos;
};

class NumeroParaEmoji : public ::testing::TestWithParam<CasoEmoji> {};

TEST_P(NumeroParaEmoji, KeycapsOfTheFirstFourDigits) {
    // The leading ">" shows that the keycaps are appended to the text and do not replace it.
    QString saida = QStringLiteral(">");
    TBotDAO::numeroparaemoji(GetParam().numero, saida);
    EXPECT_EQ(saida, u'>' + keycaps(QString::fromUtf8(GetParam().digitos)));
}

INSTANTIATE_TEST_SUITE_P(Casos, NumeroParaEmoji,
                         ::testing::Values(CasoEmoji{0, "0"}, CasoEmoji{7, "7"}, CasoEmoji{12, "12"},
                                           CasoEmoji{105, "105"}, CasoEmoji{1234, "1234"},
                                           CasoEmoji{12345, "1234"}));

TEST(Emoji, NegativeCodeGivesTheErrorText) {
    QString saida;
    // The number is handled character by character, so -5 fails at its sign; the error becomes the
    // output text, with no keycap for the 5 and no exception.
    TBotDAO::numeroparaemoji(-5, saida);
    EXPECT_EQ(saida,
              QStringLiteral(u"\U0001F622 oPs! Ocorreu um erro ao trazer as opções: '-' is not a valid "
                             u"integer value"));
}

TEST(Emoji, DigitOutsideZeroToNineLeavesTheOutput) {
    QString saida = QStringLiteral("x");
    TBotDAO::retornaemoji(10, saida);
    TBotDAO::retornaemoji(-1, saida);
    EXPECT_EQ(saida, QStringLiteral("x"));
    TBotDAO::retornaemoji(3, saida);
    EXPECT_EQ(saida, QStringLiteral(u"x3\uFE0F\u20E3"));
}

class Catalogo : public ::testing::Test {
protected:
    BancoDeTeste banco{QStringLiteral("catalogo")};
    TBotDAO& dao = banco.dao();

    void SetUp() override {
        // The club's codes are spread over two rows with NULLs between them: 1, 2 and 12 in the
        // first, 4 and 5 in the second.
        banco.exec(QStringLiteral(
            "INSERT INTO parametrosclube (passaporteadulto, passaporteinfantil, quiosquegrande, "
            "quiosquemedio, quiosquepequeno) VALUES (1, 2, 12, NULL, NULL), (NULL, NULL, NULL, "
            "4, 5)"));
        // Each product left out of the menu fails for one reason: 4 is inactive, 5 is not offered,
        // and 30 is named in no club column. That leaves 1, 2 and 12.
        banco.exec(QStringLiteral(
            "INSERT INTO produto (codigo, nome, custo, mostranozapp, ativo) VALUES (1, 'ADULTO', 1234.5, "
            "'S', 'S'), "
            "(2, 'INFANTIL', 25, 'S', 'S'), (12, 'QUIOSQUE', 0.1, 'S', 'S'), (4, 'INATIVO', 10, 'S', 'N'), "
            "(5, 'FORA DO ZAP', 10, 'N', 'S'), (30, 'AVULSO', 10, 'S', 'S')"));
    }
};

TEST_F(Catalogo, MenuListsOfferedActiveClubProducts) {
    QString menu = QStringLiteral("M:");
    dao.ListaMenuProdutos(menu);
    // 1234.5 shows as 1.234,50 and 0.1 as 0,10. The line ends are a backslash and an n, two
    // characters each, not real line breaks.
    EXPECT_EQ(menu, QStringLiteral("M:") + keycaps(QStringLiteral("1")) +
                        QStringLiteral(" *ADULTO*  R$1.234,50\\n\\n") + keycaps(QStringLiteral("2")) +
                        QStringLiteral(" *INFANTIL*  R$25,00\\n\\n") + keycaps(QStringLiteral("12")) +
                        QStringLiteral(" *QUIOSQUE*  R$0,10\\n\\n"));
}

TEST_F(Catalogo, NoMenuProductGivesEmptyMenu) {
    banco.exec(QStringLiteral("UPDATE produto SET ativo = 'N'"));
    QString menu;
    dao.ListaMenuProdutos(menu);
    EXPECT_EQ(menu, QString());
}

TEST_F(Catalogo, ValidaProdutoIgnoresTheClubCodes) {
    EXPECT_EQ(dao.ValidaProduto(1), 1);
    // Product 30 is absent from the menu but accepted here, because only the active and offered
    // flags count; a refused or unknown code gives 0.
    EXPECT_EQ(dao.ValidaProduto(30), 30);
    EXPECT_EQ(dao.ValidaProduto(4), 0);
    EXPECT_EQ(dao.ValidaProduto(5), 0);
    EXPECT_EQ(dao.ValidaProduto(999), 0);
}

TEST_F(Catalogo, FolderIsTheNewestActivePicture) {
    EXPECT_TRUE(dao.MostrarFolder().isEmpty());
    // The length is given because the literal contains zero bytes, at which the constructor would
    // otherwise stop.
    QByteArray primeira("\x89PNG\r\n\x1a\n\0\0first", 15);
    // More than the 65,535 bytes a plain BLOB holds. As 7 is odd, the pattern runs through all 256
    // byte values, quotes, backslash and zero included.
    QByteArray segunda(300000, '\0');
    for (int i = 0; i < segunda.size(); ++i)
        segunda[i] = static_cast<char>(i * 7);
    dao.RegistraFolder(primeira);
    EXPECT_EQ(dao.MostrarFolder(), primeira);
    // Both pictures carry the same date, so the date alone could not tell which is newer.
    dao.RegistraFolder(segunda);
    EXPECT_EQ(dao.MostrarFolder(), segunda);
    EXPECT_EQ(banco.contagem(QStringLiteral("whatsap_catalogo")), 2);
    EXPECT_EQ(banco
                  .valor(QStringLiteral(
                      "SELECT COUNT(*) FROM whatsap_catalogo WHERE data = CURDATE() AND ativo = 'S'"))
                  .toInt(),
              2);
    // Code 2 is the second picture; switching it off brings the first one back, so older pictures
    // have to be kept.
    banco.exec(QStringLiteral("UPDATE whatsap_catalogo SET ativo = 'N' WHERE codigo = 2"));
    EXPECT_EQ(dao.MostrarFolder(), primeira);
}

TEST_F(Catalogo, StatementErrorsReachTheCaller) {
    banco.exec(QStringLiteral("DROP TABLE whatsap_catalogo"));
    banco.exec(QStringLiteral("DROP TABLE parametrosclube"));
    QString menu;
    EXPECT_THROW(dao.ListaMenuProdutos(menu), EErroBanco);
    EXPECT_THROW(dao.MostrarFolder(), EErroBanco);
    EXPECT_THROW(dao.RegistraFolder(QByteArray("x")), EErroBanco);
}

} // namespace
