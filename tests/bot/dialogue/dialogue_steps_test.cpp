// Every row of the step table, fed with answers of every shape: the reply, the resulting step and what was
// stored, from a conversation set up at the step.
#include "DialogoFixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace textos;

namespace {

// The replies a row can expect, by name, so that rows stay short; TextoEsperado gives the full
// text. Nada means silence. Cadastro, Resumo and Pix also tell the test that one customer, one
// order line or one charge must have been added.
enum class Resposta {
    Nada,
    Invalida,
    Menu,
    MenuNovo,
    ListaProdutos,
    ProdutoInvalido,
    PedeQuantidade,
    Resumo,
    PedeCpf,
    Cadastro,
    ConfirmaCancelamento,
    Cancelada,
    Pix
};

// One row: the step the conversation is put at, the answer, the reply expected and the step it
// must end at. nome becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct Caso {
    const char* nome;
    int etapa;
    QString resposta;
    Resposta esperada;
    int etapaFinal;
};

// GoogleTest finds this overload through the namespace of Caso; without it a failing row would be
// shown as the raw bytes of the struct.
void PrintTo(const Caso& caso, std::ostream* os) {
    *os << caso.nome;
}

// Already in upper case and without accents or quotes, so that registration stores it unchanged
// and the greeting can be compared with the same constant.
const QString kNovo = u"ANA PAULA SOUZA"_s;

QString TextoEsperado(Resposta r) {
    switch (r) {
    case Resposta::Nada:
        return {};
    case Resposta::Invalida:
        return RESPOSTA_INVALIDA;
    case Resposta::Menu:
        // Must be the name the test registers for the steps outside registration.
        return BoasVindas(u"ANA PAULA"_s);
    case Resposta::MenuNovo:
        return BOAS_VINDAS_NOVO;
    case Resposta::ListaProdutos:
        return LISTA_PRODUTOS;
    case Resposta::ProdutoInvalido:
        return PRODUTO_INVALIDO;
    case Resposta::PedeQuantidade:
        return PEDE_QUANTIDADE;
    case Resposta::Resumo:
        // Product 1 at 50,00 times a quantity of 2 makes 100,00, so a row that expects Resumo must
        // answer with 2.
        return ConfiraCompra(u"*2-* PASSAPORTE ADULTO R$ 100,00\\n\\n\U0001F4B5 *TOTAL* R$ 100,00\\n"_s);
    case Resposta::PedeCpf:
        return PEDE_CPF;
    case Resposta::Cadastro:
        return BoasVindas(kNovo);
    case Resposta::ConfirmaCancelamento:
        return CONFIRMA_CANCELAMENTO;
    case Resposta::Cancelada:
        return COMPRA_CANCELADA;
    case Resposta::Pix:
        // The fake charge sends this text, not the dialogue; it must match the one in
        // FakeCobrancaPix::GerarQrCode.
        return u"PIX-COPIA-E-COLA"_s;
    }
    // The switch has no default, so compilers can warn when a new reply is left out; only a value
    // outside the enum gets here.
    return {};
}

// Holds no digit, so the steps that look for digits treat it like any other word, while step 16
// takes it as a very long name.
const QString kLonga(10000, u'x');
const QString kEmoji = u"\U0001F600\U0001F600"_s;
// A keycap emoji is the plain digit followed by two more code points: picking out the digits gives
// 1, but step 1 compares the raw answer and refuses it.
const QString kTecla1 = u"1\uFE0F\u20E3"_s;
const QString kTecla2 = u"2\uFE0F\u20E3"_s;
const QString kTecla3 = u"3\uFE0F\u20E3"_s;
// Unicode counts these as digits, but the rows expect them to be passed over: read as 12 at step 2
// they would get ProdutoInvalido, as 99 does, and not Invalida.
const QString kArabe12 = u"\u0661\u0662"_s; // Arabic-Indic one and two
// Far too large for a 64-bit integer. At step 2 it must still count as a number that matches no
// product, and not as an answer without digits.
const QString k40 = u"1234567890123456789012345678901234567890"_s;
// Both kinds of quote, a lone backslash and the two characters of the line-break convention, 17
// characters in all, so it passes the length check of step 16.
const QString kAspas = u"O'Brien \"Zé\" \\ \\n"_s;

// The two wrap rows are 2^32 + 1 and 2^32 + 2: cut to 32 bits they would read as product 1 and
// quantity 2, both accepted, so a silent narrowing shows as a wrong reply. At step 16 "Ana Maria"
// has 9 characters and fails, while the same name with a blank at the end has 10 and passes; five
// emoji pass as well, since each takes two UTF-16 units.
const Caso kCasos[] = {
    // Step 0 and below: only a greeting (any piece of the greeting text) brings the menu.
    {"s0_voltar", 0, u"VOLTAR"_s, Resposta::Menu, 1},
    {"s0_piece_of_greeting", 0, u"a"_s, Resposta::Menu, 1},
    {"s0_accented_lower", 0, u"olá"_s, Resposta::Menu, 1},
    {"s0_boa_tarde", 0, u"Boa Tarde"_s, Resposta::Menu, 1},
    {"s0_greeting_and_more", 0, u"oi tudo bem"_s, Resposta::Nada, 0},
    {"s0_empty", 0, QString(), Resposta::Nada, 0},
    {"s0_blank_is_inside_boa_tarde", 0, u" "_s, Resposta::Menu, 1},
    {"s0_dot", 0, u"."_s, Resposta::Menu, 1},
    {"sneg_oi", -1, u"oi"_s, Resposta::Menu, 1},
    // Step 1: options on the raw answer.
    {"s1_option1", 1, u"1"_s, Resposta::ListaProdutos, 2},
    {"s1_blank_before", 1, u" 1"_s, Resposta::Invalida, 1},
    {"s1_dot_after", 1, u"1."_s, Resposta::Invalida, 1},
    {"s1_greeting", 1, u"oi"_s, Resposta::Invalida, 1},
    {"s1_back_in_sentence", 1, u"quero voltar agora"_s, Resposta::Menu, 1},
    {"s1_empty", 1, QString(), Resposta::Invalida, 1},
    {"s1_blanks", 1, u"   "_s, Resposta::Invalida, 1},
    {"s1_long", 1, kLonga, Resposta::Invalida, 1},
    {"s1_emoji", 1, kEmoji, Resposta::Invalida, 1},
    {"s1_keycap", 1, kTecla1, Resposta::Invalida, 1},
    {"s1_arabic_digits", 1, kArabe12, Resposta::Invalida, 1},
    {"s1_40_digits", 1, k40, Resposta::Invalida, 1},
    {"s1_percent", 1, u"%s%d"_s, Resposta::Invalida, 1},
    // Step 2: a product code from the digits.
    {"s2_empty", 2, QString(), Resposta::Invalida, 2},
    {"s2_blanks", 2, u"   "_s, Resposta::Invalida, 2},
    {"s2_words", 2, u"abc"_s, Resposta::Invalida, 2},
    {"s2_back", 2, u"Voltar"_s, Resposta::Menu, 1},
    {"s2_keycap", 2, kTecla1, Resposta::PedeQuantidade, 5},
    {"s2_code_in_sentence", 2, u"o código 2"_s, Resposta::PedeQuantidade, 5},
    {"s2_off_sale", 2, u"3"_s, Resposta::ProdutoInvalido, 2},
    {"s2_unknown", 2, u"99"_s, Resposta::ProdutoInvalido, 2},
    {"s2_40_digits", 2, k40, Resposta::ProdutoInvalido, 2},
    {"s2_wraps_to_1_in_32_bits", 2, u"4294967297"_s, Resposta::ProdutoInvalido, 2},
    {"s2_arabic_digits", 2, kArabe12, Resposta::Invalida, 2},
    {"s2_emoji", 2, kEmoji, Resposta::Invalida, 2},
    {"s2_long", 2, kLonga, Resposta::Invalida, 2},
    // Step 5: a quantity from 1 to 9, otherwise silence.
    {"s5_two", 5, u"2"_s, Resposta::Resumo, 6},
    {"s5_keycap", 5, kTecla2, Resposta::Resumo, 6},
    {"s5_in_sentence", 5, u"quero 2 ingressos"_s, Resposta::Resumo, 6},
    {"s5_zero", 5, u"0"_s, Resposta::Nada, 5},
    {"s5_double_zero", 5, u"00"_s, Resposta::Nada, 5},
    {"s5_ten", 5, u"10"_s, Resposta::Nada, 5},
    {"s5_40_digits", 5, k40, Resposta::Nada, 5},
    {"s5_wraps_to_2_in_32_bits", 5, u"4294967298"_s, Resposta::Nada, 5},
    {"s5_empty", 5, QString(), Resposta::Nada, 5},
    {"s5_back", 5, u"VOLTAR"_s, Resposta::Nada, 5},
    {"s5_arabic_digit", 5, u"\u0663"_s, Resposta::Nada, 5},
    {"s5_long", 5, kLonga, Resposta::Nada, 5},
    // Step 6: purchase options on the digits.
    {"s6_continue", 6, u"1"_s, Resposta::ListaProdutos, 2},
    {"s6_finish", 6, u"opção 2"_s, Resposta::Pix, 0},
    {"s6_cancel", 6, u"3"_s, Resposta::ConfirmaCancelamento, 21},
    {"s6_keycap_cancel", 6, kTecla3, Resposta::ConfirmaCancelamento, 21},
    {"s6_twelve", 6, u"12"_s, Resposta::Invalida, 6},
    {"s6_40_digits", 6, k40, Resposta::Invalida, 6},
    {"s6_empty", 6, QString(), Resposta::Invalida, 6},
    {"s6_back", 6, u"voltar"_s, Resposta::Menu, 1},
    {"s6_emoji", 6, kEmoji, Resposta::Invalida, 6},
    // Step 16: the full name, 10 characters or more.
    {"s16_nine", 16, u"Ana Maria"_s, Resposta::Invalida, 16},
    {"s16_ten_with_blank", 16, u"ANA MARIA "_s, Resposta::PedeCpf, 17},
    {"s16_empty", 16, QString(), Resposta::Invalida, 16},
    {"s16_back", 16, u"VOLTAR"_s, Resposta::MenuNovo, 16},
    {"s16_back_in_long_sentence_is_a_name", 16, u"quero voltar ao menu"_s, Resposta::PedeCpf, 17},
    {"s16_long", 16, kLonga, Resposta::PedeCpf, 17},
    {"s16_emoji_only", 16, u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"_s, Resposta::PedeCpf, 17},
    {"s16_quotes_backslash", 16, kAspas, Resposta::PedeCpf, 17},
    // Step 17: a valid CPF from the digits.
    {"s17_formatted", 17, u"529.982.247-25"_s, Resposta::Cadastro, 1},
    {"s17_plain", 17, u"52998224725"_s, Resposta::Cadastro, 1},
    {"s17_repeated", 17, u"111.111.111-11"_s, Resposta::Invalida, 17},
    {"s17_ten_digits", 17, u"5299822472"_s, Resposta::Invalida, 17},
    {"s17_wrong_check", 17, u"52998224726"_s, Resposta::Invalida, 17},
    {"s17_empty", 17, QString(), Resposta::Invalida, 17},
    {"s17_back", 17, u"voltar"_s, Resposta::MenuNovo, 16},
    {"s17_40_digits", 17, k40, Resposta::Invalida, 17},
    {"s17_arabic_digits", 17, u"\u0665\u0662\u0669\u0669\u0668\u0662\u0662\u0664\u0667\u0662\u0665"_s,
     Resposta::Invalida, 17},
    // Step 21: confirmation on the digits.
    {"s21_yes", 21, u"1"_s, Resposta::Cancelada, 1},
    {"s21_no", 21, u"2"_s, Resposta::Menu, 1},
    {"s21_keycap_no", 21, kTecla2, Resposta::Menu, 1},
    {"s21_zero", 21, u"0"_s, Resposta::Invalida, 21},
    {"s21_empty", 21, QString(), Resposta::Invalida, 21},
    {"s21_back", 21, u"VOLTAR"_s, Resposta::Menu, 1},
    // Steps the table does not list: no reply at all.
    {"s3_option", 3, u"1"_s, Resposta::Nada, 3},
    {"s3_back", 3, u"VOLTAR"_s, Resposta::Nada, 3},
    {"s7_option", 7, u"1"_s, Resposta::Nada, 7},
    {"s22_option", 22, u"1"_s, Resposta::Nada, 22},
};

} // namespace

// GoogleTest builds a new fixture object for each row, so no conversation or recorded charge
// carries over from one row to the next.
class EtapaDialogo : public DialogoFixture, public ::testing::WithParamInterface<Caso> {};

TEST_P(EtapaDialogo, AnswerGetsTheTableReplyAndStoresOnlyWhatItShould) {
    const Caso& caso = GetParam();
    // Steps 16 and 17 belong to registration, so the customer must not exist yet; the other steps
    // greet a registered one by name.
    const bool cadastro = caso.etapa == 16 || caso.etapa == 17;
    const int cliente = cadastro ? 0 : CadastrarCliente(u"ANA PAULA"_s);
    TBotConversa& c = NovaConversa();
    // NovaConversa leaves the conversation not yet greeted; the rows are about one that is already
    // being attended.
    c.SetSituacao(TSituacaoConversa::saEmAtendimento);
    c.setEtapa(caso.etapa);
    if (caso.etapa == 6) { // the summary of an open cart
        InserirLinha(40, cliente, 1, 1, 50, QString());
        c.setIDPedido(40);
    }
    // The answer at step 5 is just a quantity; the product would have been chosen at step 2, which
    // the row skips.
    if (caso.etapa == 5)
        c.setProduto(1);
    if (caso.etapa == 17)
        c.setNome(kNovo);
    // Counted after the setup and before the answer, so that the customer and the line inserted
    // above are not taken for the dialogue's doing.
    const int clientes = Contar(u"SELECT COUNT(*) FROM cliente"_s);
    const int linhas = Contar(u"SELECT COUNT(*) FROM prod_ecomerce_temp"_s);

    Responder(c, caso.resposta);

    const QString esperado = TextoEsperado(caso.esperada);
    if (esperado.isEmpty()) {
        EXPECT_EQ(Envios(), 0);
        EXPECT_EQ(c.Resposta(), caso.resposta) << "without a reply the answer is kept";
    } else {
        // Stops here when nothing was sent, since there would be no last text to compare. A reply
        // also uses up the answer, whereas silence leaves it in place.
        ASSERT_EQ(Envios(), 1);
        EXPECT_EQ(UltimoTexto(), esperado);
        EXPECT_TRUE(c.Resposta().isEmpty());
    }
    EXPECT_EQ(c.Etapa(), caso.etapaFinal);
    // A refused CPF must leave no half-registered customer behind.
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM cliente"_s),
              clientes + (caso.esperada == Resposta::Cadastro ? 1 : 0));
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM prod_ecomerce_temp"_s),
              linhas + (caso.esperada == Resposta::Resumo ? 1 : 0));
    EXPECT_EQ(pix.cobrancasGeradas.size(), caso.esperada == Resposta::Pix ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Tabela, EtapaDialogo, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& info) {
                             // Names the tests after their rows, such as s2_back, instead of a
                             // running index, so that one row can be picked with a filter.
                             return std::string(info.param.nome);
                         });

// Registration walked through from the greeting, without setting the step by hand, so that the
// name kept from one answer to the next is covered too.
class Cadastro : public DialogoFixture {};

TEST_F(Cadastro, NameWithQuotesBackslashesAndAccentsIsStoredPlainAndGreetedAsStored) {
    TBotConversa& c = NovaConversa();
    Responder(c, u"oi"_s);
    Responder(c, u"joão d'ávila \"zé\" \\ fim"_s);
    // The conversation holds the name in upper case with its accents and quotes; only the stored
    // copy loses them.
    EXPECT_EQ(c.Nome(), u"JOÃO D'ÁVILA \"ZÉ\" \\ FIM"_s);
    Responder(c, u"529.982.247-25"_s);
    // Accents are dropped and each quote becomes a blank, which next to an existing blank leaves
    // two, as around ZE; the backslash stays.
    EXPECT_EQ(Valor(u"SELECT razao FROM cliente WHERE codigo = ?"_s, {c.Cliente()}),
              u"JOAO D AVILA  ZE  \\ FIM"_s);
    EXPECT_EQ(UltimoTexto(), BoasVindas(u"JOAO D AVILA  ZE  \\ FIM"_s));
}

TEST_F(Cadastro, EmojiNameIsStoredAsQuestionMarks) {
    TBotConversa& c = NovaConversa();
    Responder(c, u"oi"_s);
    Responder(c, u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"_s);
    Responder(c, u"52998224725"_s);
    // Ten marks for five emoji: each emoji is a pair of UTF-16 units and each unit is replaced by
    // one mark.
    EXPECT_EQ(Valor(u"SELECT razao FROM cliente WHERE codigo = ?"_s, {c.Cliente()}), u"??????????"_s);
}

TEST_F(Cadastro, AVeryLongNameRegistersWithoutADatabaseError) {
    TBotConversa& c = NovaConversa();
    Responder(c, u"oi"_s);
    Responder(c, QString(10000, u'a'));
    Responder(c, u"52998224725"_s);
    ASSERT_GT(c.Cliente(), 0);
    EXPECT_EQ(c.Etapa(), 1);
    const QString razao = Valor(u"SELECT razao FROM cliente WHERE codigo = ?"_s, {c.Cliente()});
    EXPECT_FALSE(razao.isEmpty());
    // Built from the length read back, so the check holds for any column width; the check above
    // rules out an empty name, which would match trivially.
    EXPECT_EQ(razao, QString(razao.size(), u'A')) << "stored in upper case, cut to the column's width";
}

// Finishing is offered for a cart; once the cart is gone (closed by the staff, removed) nothing is charged
// and the customer is told there is no order to finish.
TEST_F(DialogoFixture, FinishingAnOrderThatIsNoLongerOpenChargesNothing) {
    const int cliente = CadastrarCliente(u"ANA PAULA"_s);
    InserirLinha(41, cliente, 1, 1, 50, QString());
    // Closed behind the conversation's back: it still carries order 41 at step 6, so only a look
    // at the database can tell that the order is gone.
    ASSERT_TRUE(db->exec(u"UPDATE prod_ecomerce_temp SET finalizado = CURDATE() WHERE cod = 41"_s));
    TBotConversa& c = NovaConversa();
    c.SetSituacao(TSituacaoConversa::saEmAtendimento);
    c.setEtapa(6);
    c.setIDPedido(41);
    Responder(c, u"2"_s);
    EXPECT_TRUE(pix.cobrancasGeradas.isEmpty());
    EXPECT_EQ(UltimoTexto(), textos::SEM_PEDIDO);
}
