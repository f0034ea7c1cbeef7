/*
 * Sends awkward texts through the data module and checks that they remain plain data: each must
 * read back as expected, cut to the width of its column, and rows of another customer must not
 * change. Every test runs for each pairing of a server mode with a text. SetUp sets the mode and
 * adds the foreign rows, the test writes and reads through the module, and outrosIntactos closes
 * it by comparing those rows.
 */
#include "BancoDeTeste.h"

#include "data/EErroBanco.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// A strict server (the MariaDB and MySQL 5.7 default) and the permissive mode of older MySQL 5 servers.
const char* const kModos[] = {
    "STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION", ""};

// The two stored forms are given for short texts only; a text with longo set leaves them empty,
// because its expected value is built from that one character.
struct Hostil {
    const char* nome;
    QString texto;
    QString guardado;   // how it reads back (from a column wide enough)
    QString guardado20; // how it reads back from a column of 20 characters
    QChar longo = {};   // for the long texts: the character that fills whatever width they are cut to
};

// How the first w characters (at most 1000) of a hostile text read back.
QString guardado(const Hostil& h, qsizetype w) {
    // Works because the long texts fill any width up to 1000: cutting 1000 letters and an emoji to
    // 150 gives 150 letters.
    if (!h.longo.isNull())
        return QString(w, h.longo);
    // Only 20 needs a form of its own. The other widths asked for, from 150 to 900, exceed the
    // longest short text, which has 27 characters.
    return w == 20 ? h.guardado20 : h.guardado;
}

QString mil(char16_t c) {
    return QString(1000, QChar(c));
}

// Characters outside Windows-1252 read back as one question mark per UTF-16 unit: an emoji gives
// two, the check mark one. The 800 emoji therefore give 1600. The euro sign and curly quotes
// belong to that set and survive.
const Hostil kHostis[] = {
    {"Quote", QStringLiteral("O'Brien"), QStringLiteral("O'Brien"), QStringLiteral("O'Brien")},
    {"DoubleQuote", QStringLiteral("a\"b\"c"), QStringLiteral("a\"b\"c"), QStringLiteral("a\"b\"c")},
    {"Backslash", QStringLiteral("fim\\"), QStringLiteral("fim\\"), QStringLiteral("fim\\")},
    {"Injection", QStringLiteral("x'; DELETE FROM cliente; --"),
     QStringLiteral("x'; DELETE FROM cliente; --"), QStringLiteral("x'; DELETE FROM clie")},
    {"InjectionParen", QStringLiteral("') OR ('1'='1"), QStringLiteral("') OR ('1'='1"),
     QStringLiteral("') OR ('1'='1")},
    {"Wildcards", QStringLiteral("%_%"), QStringLiteral("%_%"), QStringLiteral("%_%")},
    {"ControlChars", QStringLiteral("a\tb\r\nc"), QStringLiteral("a\tb\r\nc"), QStringLiteral("a\tb\r\nc")},
    {"Emoji", QStringLiteral(u"Ana 😀 ✔ 日本"), QStringLiteral("Ana ?? ? ??"), QStringLiteral("Ana ?? ? ??")},
    {"Windows1252", QStringLiteral(u"Ção “€” Ñ"), QStringLiteral(u"Ção “€” Ñ"), QStringLiteral(u"Ção “€” Ñ")},
    {"VeryLong", mil(u'A') + QStringLiteral(u"😀"), {}, {}, u'A'},
    {"VeryLongEmoji", QString(800, u'x').replace(QStringLiteral("x"), QStringLiteral(u"😀")), {}, {}, u'?'},
};

class EntradaHostil : public ::testing::TestWithParam<std::tuple<const char*, Hostil>> {
protected:
    // The second argument loads the demo data, which supplies the products that the tests order,
    // rename and count.
    BancoDeTeste banco{QStringLiteral("hostil"), true};
    TBotDAO& dao = banco.dao();
    const Hostil& h = std::get<1>(GetParam());

    void SetUp() override {
        // Goes through the module because a session mode applies to one connection; set through
        // banco.exec it would not affect the module's statements.
        dao.RetornaValor(QStringLiteral("SET SESSION sql_mode = ?"),
                         {QString::fromUtf8(std::get<0>(GetParam()))}, QStringLiteral("E"));
        // Rows of another customer that nothing below may touch.
        banco.exec(QStringLiteral(
            "INSERT INTO cliente (codigo, razao, fantasia, cpf, fone1, fone2, ativo, opcao) VALUES "
            "(500, 'OUTRO', 'OUTRO', '52998224725', '11900000000', '11900000000', 'S', 'CLIENTE')"));
        banco.exec(QStringLiteral(
            "INSERT INTO prod_ecomerce_temp (cod, item, produto, cliente, id_conversa, qtde, valor) "
            "VALUES (900, 1, 1, 500, '5511900000000@c.us', 1, 50)"));
    }
    // Reads over the test's connection. order_id is compared as IS NULL because CONCAT_WS would
    // drop a NULL without a trace. The product count shows that no row was added or removed there.
    void outrosIntactos() {
        EXPECT_EQ(banco
                      .valor(QStringLiteral(
                          "SELECT CONCAT_WS('|', razao, fantasia, cpf, fone1, fone2, ativo, opcao) "
                          "FROM cliente WHERE codigo = 500"))
                      .toString(),
                  QStringLiteral("OUTRO|OUTRO|52998224725|11900000000|11900000000|S|CLIENTE"));
        EXPECT_EQ(banco
                      .valor(QStringLiteral(
                          "SELECT CONCAT_WS('|', cod, item, produto, cliente, id_conversa, qtde, valor, "
                          "order_id IS NULL) FROM prod_ecomerce_temp WHERE cod = 900"))
                      .toString(),
                  QStringLiteral("900|1|1|500|5511900000000@c.us|1|50|1"));
        EXPECT_EQ(banco.contagem(QStringLiteral("produto")), 6);
    }
};

TEST_P(EntradaHostil, CustomerNameIsStoredAndReadBack) {
    // Phone and CPF are ordinary here, so a failure points to the name. The final count of 2 is
    // the foreign row plus the new one.
    const int codigo =
        dao.GravaCliente(QStringLiteral("5521988887777"), QStringLiteral("11144477735"), h.texto);
    ASSERT_GT(codigo, 0);
    QString nome;
    EXPECT_EQ(dao.verificaCliente(QStringLiteral("5521988887777"), nome), codigo);
    EXPECT_EQ(nome, guardado(h, 150));
    EXPECT_EQ(
        banco.valor(QStringLiteral("SELECT fantasia FROM cliente WHERE codigo = %1").arg(codigo)).toString(),
        guardado(h, 150));
    EXPECT_EQ(banco.contagem(QStringLiteral("cliente")), 2);
    outrosIntactos();
}

TEST_P(EntradaHostil, PhoneAndCpfAreStoredAndFound) {
    // The module drops the first two characters, so the added 55 leaves exactly the awkward text
    // as the phone.
    const QString fone = QStringLiteral("55") + h.texto;
    const int codigo = dao.GravaCliente(fone, h.texto, QStringLiteral("NOME"));
    ASSERT_GT(codigo, 0);
    QString nome;
    // The number searched for must be cut and converted as the stored one was: a thousand letters
    // are kept as 20, and the full text still has to find that row.
    EXPECT_EQ(dao.verificaCliente(fone, nome), codigo);
    EXPECT_EQ(
        banco.valor(QStringLiteral("SELECT fone2 FROM cliente WHERE codigo = %1").arg(codigo)).toString(),
        guardado(h, 20));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT cpf FROM cliente WHERE codigo = %1").arg(codigo)).toString(),
              guardado(h, 20));
    // Registering again updates the same row.
    EXPECT_EQ(dao.GravaCliente(fone, QStringLiteral("11144477735"), QStringLiteral("NOME")), codigo);
    EXPECT_EQ(banco.contagem(QStringLiteral("cliente")), 2);
    outrosIntactos();
}

TEST_P(EntradaHostil, ChatIdOfAnOrderLineIsKept) {
    // Order code 0 asks for a new order; its code comes back and selects the line just written.
    const int pedido = dao.InsereItemPedido(0, 7, h.texto, 1, 1, 1);
    ASSERT_GT(pedido, 0);
    EXPECT_EQ(
        banco.valor(QStringLiteral("SELECT id_conversa FROM prod_ecomerce_temp WHERE cod = %1").arg(pedido))
            .toString(),
        guardado(h, 200));
    outrosIntactos();
}

TEST_P(EntradaHostil, ValuesOfOtherModulesGoThroughTheRunnerBound) {
    const int pedido = dao.InsereItemPedido(0, 7, QStringLiteral("5521988887777@c.us"), 1, 1, 2);
    // As the payment module records a charge, with a code of at most the column's width.
    const QString chave = h.texto.left(900);
    dao.RetornaValor(
        QStringLiteral("UPDATE prod_ecomerce_temp SET order_id = ?, chave_pix = ? WHERE cod = ?"),
        {h.texto.left(200), chave, pedido}, QStringLiteral("E"));
    // The same text is bound again for the search, so it must find its own row once; with an
    // equals sign, "%_%" has no wildcard meaning.
    EXPECT_EQ(dao.RetornaValor(QStringLiteral("SELECT COUNT(*) FROM prod_ecomerce_temp WHERE order_id = ?"),
                               {h.texto.left(200)}, QStringLiteral("C")),
              QStringLiteral("1"));
    QString texto;
    dao.verificaPedidoEmaberto(7, texto);
    EXPECT_TRUE(
        texto.endsWith(QStringLiteral(" Segue a chave PIX para pagamento: \\n\\n") + guardado(h, 900)))
        << texto.left(300).toStdString();
    outrosIntactos();
}

TEST_P(EntradaHostil, ProductNamesFromTheDatabaseShowVerbatim) {
    // Writes the name directly, so what follows tests how the module treats text that comes out of
    // the database and not from a caller.
    dao.RetornaValor(QStringLiteral("UPDATE produto SET nome = ? WHERE codigo = ?"), {h.texto.left(400), 2},
                     QStringLiteral("E"));
    const QString nome = guardado(h, 400);
    QString menu;
    dao.ListaMenuProdutos(menu);
    // Searches for one entry because the menu lists other products as well; the code and price
    // come from the demo data.
    EXPECT_TRUE(
        menu.contains(QStringLiteral(u"2\uFE0F\u20E3 *") + nome + QStringLiteral("*  R$25,00\\n\\n")));
    const int pedido = dao.InsereItemPedido(0, 7, QStringLiteral("1@c.us"), 2, 1, 1);
    QString resumo;
    dao.revisarPedido(pedido, resumo);
    EXPECT_TRUE(resumo.startsWith(QStringLiteral("*1-* ") + nome + QStringLiteral(" R$ 25,00\\n")));
    // The sale stores the product's name a second time, so a quote or backslash read from one
    // table must survive being written to another.
    dao.geravenda(pedido, 7);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT descricao FROM items_pedido")).toString(), nome);
    outrosIntactos();
}

// Test names must be unique and may hold only letters, digits and underscores, so the label is
// used and not the text: Quote gives Quote_Strict and Quote_Permissive.
std::string nomeDoCaso(const ::testing::TestParamInfo<std::tuple<const char*, Hostil>>& info) {
    return std::string(std::get<1>(info.param).nome) +
           (std::get<0>(info.param)[0] ? "_Strict" : "_Permissive");
}

// Two modes and eleven texts make 22 runs of each test; a new entry in kHostis adds two, and its
// label must not repeat.
INSTANTIATE_TEST_SUITE_P(Casos, EntradaHostil,
                         ::testing::Combine(::testing::ValuesIn(kModos), ::testing::ValuesIn(kHostis)),
                         nomeDoCaso);

} // namespace
