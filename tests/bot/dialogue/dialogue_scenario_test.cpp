// Whole dialogues as a customer lives them, against the real database, with every message compared in full.
#include "DialogoFixture.h"

#include "bot/dialogue/EAtendimento.h"

#include <QBuffer>
#include <QDate>
#include <QImage>

using namespace Qt::Literals::StringLiterals;
using namespace textos;

namespace {

const QString kDinheiro = u"\U0001F4B5"_s;

// Builds one product line of the summary; the total comes already multiplied and formatted. The
// \\n is a backslash and an n, the dialogue's own mark for a line break, not a real one: 2,
// PASSAPORTE ADULTO and 100,00 give "*2-* PASSAPORTE ADULTO R$ 100,00\n".
QString Linha(const QString& qtde, const QString& nome, const QString& total) {
    return u"*"_s + qtde + u"-* "_s + nome + u" R$ "_s + total + u"\\n"_s;
}

// Follows the last product line, which already ends in a break, so the leading one here leaves an
// empty line before the total.
QString Total(const QString& total) {
    return u"\\n"_s + kDinheiro + u" *TOTAL* R$ "_s + total + u"\\n"_s;
}

} // namespace

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class Dialogo : public DialogoFixture {};

// One conversation goes through steps 16, 17, 1, 2, 5 and 6, back to 2 for a second product, then
// to 21 and 1. Each block starts from the state the previous one left, so none can be moved or
// removed alone.
TEST_F(Dialogo, NewCustomerRegistersBuysTwoLinesAndCancels) {
    TBotConversa& c = NovaConversa();

    Responder(c, u"oi"_s);
    EXPECT_EQ(UltimoTexto(), BOAS_VINDAS_NOVO);
    EXPECT_EQ(bridge.Envios().last().numero, QString::fromLatin1(kChat))
        << "answers go to the chat id, not the phone";
    EXPECT_EQ(bridge.Envios().last().tipo, RecordingBridge::Envio::Texto);
    EXPECT_EQ(c.Etapa(), 16);
    EXPECT_EQ(c.Situacao(), TSituacaoConversa::saEmAtendimento);
    EXPECT_EQ(c.Cliente(), 0);
    EXPECT_EQ(c.Usuario(), 1);
    EXPECT_EQ(c.DataPedido(), QDate::currentDate());
    EXPECT_EQ(c.Pergunta(), BOAS_VINDAS_NOVO);
    // A reply empties the stored answer; an answer that gets no reply is kept, as the step table
    // tests check.
    EXPECT_TRUE(c.Resposta().isEmpty());

    Responder(c, u"Maria José d'Ávila"_s);
    EXPECT_EQ(UltimoTexto(), PEDE_CPF);
    EXPECT_EQ(c.Etapa(), 17);
    EXPECT_EQ(c.Nome(), u"MARIA JOSÉ D'ÁVILA"_s);

    Responder(c, u"529.982.247-25"_s);
    // The conversation kept the accents and the apostrophe at the name step. Registration stores
    // plain letters with a blank for the apostrophe, and the greeting uses the stored form.
    EXPECT_EQ(UltimoTexto(), BoasVindas(u"MARIA JOSE D AVILA"_s));
    EXPECT_EQ(c.Etapa(), 1);
    EXPECT_GT(c.Cliente(), 0);
    EXPECT_EQ(c.Cpf(), QString::fromLatin1(kCpf));
    EXPECT_EQ(Valor(u"SELECT CONCAT_WS('|', razao, fantasia, cpf, fone1, fone2, opcao, ativo) FROM cliente"
                    u" WHERE codigo = ?"_s,
                    {c.Cliente()}),
              u"MARIA JOSE D AVILA|MARIA JOSE D AVILA|52998224725|11987654321|11987654321|CLIENTE|S"_s);

    Responder(c, u"1"_s);
    EXPECT_EQ(UltimoTexto(), LISTA_PRODUTOS);
    EXPECT_EQ(c.Etapa(), 2);

    Responder(c, u"1"_s);
    EXPECT_EQ(UltimoTexto(), PEDE_QUANTIDADE);
    EXPECT_EQ(c.Etapa(), 5);
    EXPECT_EQ(c.Produto(), 1);

    // The quantity comes from the digits in the sentence, here 2. This answer stores the first
    // line, so the order number is read only after it.
    Responder(c, u"quero 2 por favor"_s);
    const int pedido = c.IDPedido();
    ASSERT_GT(pedido, 0);
    EXPECT_EQ(c.Produto(), 0);
    EXPECT_EQ(c.IDInc(), 1);
    EXPECT_EQ(c.Etapa(), 6);
    EXPECT_EQ(UltimoTexto(),
              ConfiraCompra(Linha(u"2"_s, u"PASSAPORTE ADULTO"_s, u"100,00"_s) + Total(u"100,00"_s)));
    // valor holds the unit price, 50, not the 100,00 of the line shown to the customer.
    EXPECT_EQ(Valor(u"SELECT CONCAT_WS('|', cliente, produto, qtde + 0, valor + 0, item, id_conversa)"
                    u" FROM prod_ecomerce_temp WHERE cod = ?"_s,
                    {pedido}),
              QString::number(c.Cliente()) + u"|1|2|50|1|5511987654321@c.us"_s);

    Responder(c, u"1"_s);
    EXPECT_EQ(UltimoTexto(), LISTA_PRODUTOS);
    Responder(c, u"2"_s);
    EXPECT_EQ(c.Produto(), 2);
    Responder(c, u"3"_s);
    EXPECT_EQ(c.IDPedido(), pedido) << "the second line joins the same order";
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM prod_ecomerce_temp WHERE cod = ? AND item = 2"_s, {pedido}), 1);
    // 3 units at 25 add 75,00 to the 100,00 of the first line, so the total must cover the whole
    // order and not just the line added last.
    EXPECT_EQ(UltimoTexto(),
              ConfiraCompra(Linha(u"2"_s, u"PASSAPORTE ADULTO"_s, u"100,00"_s) +
                            Linha(u"3"_s, u"PASSAPORTE INFANTIL 100%"_s, u"75,00"_s) + Total(u"175,00"_s)));

    Responder(c, u"3"_s);
    EXPECT_EQ(UltimoTexto(), CONFIRMA_CANCELAMENTO);
    EXPECT_EQ(c.Etapa(), 21);

    Responder(c, u"1"_s);
    EXPECT_EQ(UltimoTexto(), COMPRA_CANCELADA);
    EXPECT_EQ(c.Etapa(), 1);
    EXPECT_EQ(c.IDPedido(), 0);
    // Cancelling deletes nothing: both lines stay in the table and are closed with today's date.
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM prod_ecomerce_temp WHERE cod = ? AND finalizado = CURDATE()"_s,
                     {pedido}),
              2);
    EXPECT_TRUE(pix.cancelamentos.isEmpty()) << "an order without a charge needs no call to the provider";
}

TEST_F(Dialogo, ReturningCustomerWithAnOpenChargeIsShownItAndOption2ChargesIt) {
    // The percent sign in the name must reach the texts unchanged; code that used the name as a
    // format string would damage it.
    const int cliente = CadastrarCliente(u"JOAO 50% SILVA"_s);
    // Order 77 has 2 units of product 1 at 50, which gives the 100,00 below. The last two values
    // are the provider's order id, which makes this a charged order, and the PIX code repeated to
    // the customer.
    InserirLinha(77, cliente, 1, 2, 50, u"psp-1"_s, u"00020126PIXCODE"_s);
    TBotConversa& c = NovaConversa();

    Responder(c, u"Bom dia"_s);
    EXPECT_EQ(c.Cliente(), cliente);
    EXPECT_EQ(c.Nome(), u"JOAO 50% SILVA"_s);
    EXPECT_EQ(c.IDPedido(), 77);
    EXPECT_EQ(c.Etapa(), 6);
    // The text offers only options 2 and 3: for an order already charged, continuing to buy is
    // left out.
    EXPECT_EQ(UltimoTexto(),
              ATENDENTE +
                  u" *Olá JOAO 50% SILVA* \\n*Que bom que retornou, encontrei esta compra em aberto, o que "
                  u"deseja fazer?* \\n\\n"_s +
                  Linha(u"2"_s, u"PASSAPORTE ADULTO"_s, u"100,00"_s) + u"\\n"_s + kDinheiro +
                  u" *TOTAL* R$ 100,00\\n\\n"_s + ATENDENTE +
                  u" Segue a chave PIX para pagamento: \\n\\n00020126PIXCODE"_s + u"\\n\\n"_s + ATENDENTE +
                  u" Digite uma opção: \\n\\n"_s + DOIS +
                  u" *Finalizar compra; (Aguardar gerar QRCODE)* \\n"_s + TRES +
                  u" *Cancelar compra;* \\n"_s);

    // The option is found by its digits, so it may stand inside a sentence. It charges the order
    // found in the database, though this conversation added no line to it.
    Responder(c, u"quero a opção 2"_s);
    EXPECT_EQ(pix.cobrancasGeradas, QList<int>{77});
    EXPECT_EQ(c.Etapa(), 0);

    // After the charge only a greeting brings the menu back; anything else gets no reply.
    const int antes = Envios();
    Responder(c, u"obrigado"_s);
    EXPECT_EQ(Envios(), antes);
    Responder(c, u"olá"_s);
    EXPECT_EQ(Envios(), antes + 1);
    EXPECT_EQ(c.Etapa(), 6) << "the charge is still open, so the open order is shown again";
}

// Paid, with the entrance code still on its way (it is due until WhatsApp confirms it): the order stays open
// for the payment follow-up, but the customer is not shown its PIX code to pay again, nor offered to cancel a
// paid purchase or to add to it; a new purchase is a new order.
TEST_F(Dialogo, ReturningCustomerWhosePaymentIsRecordedIsToldSoAndStartsANewOrder) {
    const int cliente = CadastrarCliente(u"JOAO 50% SILVA"_s);
    InserirLinha(77, cliente, 1, 2, 50, u"psp-1"_s, u"00020126PIXCODE"_s);
    ASSERT_EQ(Contar(u"SELECT COUNT(*) FROM prod_ecomerce_temp WHERE cod = 77"_s), 1);
    // The payment id marks the order as paid and 'N' marks its code as not yet sent. finalizado
    // stays null, so the order is still open and could be mistaken for one to resume.
    ASSERT_TRUE(db->exec(
        u"UPDATE prod_ecomerce_temp SET pagamento_id = 'pay-1', pagamento_enviado = 'N' WHERE cod = 77"_s));
    TBotConversa& c = NovaConversa();

    Responder(c, u"Bom dia"_s);
    // The paid order must not become the current one, or the next product would be added to it.
    EXPECT_EQ(c.IDPedido(), 0);
    EXPECT_EQ(c.Etapa(), 1);
    EXPECT_EQ(
        UltimoTexto(),
        u"\U0001F469\U0001F3FC\u200D\U0001F4BCOlá *JOAO 50% SILVA*!\\nVocê está no *Atendimento da Clube "
        u"Recanto.*  \\nMeu nome é Mela e vou te atender. \\n\\nSeu pagamento já foi aprovado! O código "
        u"para a portaria chega nesta conversa em instantes.\\n\\nPor favor *escolha* uma das opções "
        u"abaixo:\\n\\n"_s +
            MENU);

    // Menu option 1, then product 1, then quantity 1: the third answer stores the line and gives
    // the conversation its order number.
    Responder(c, u"1"_s);
    Responder(c, u"1"_s);
    Responder(c, u"1"_s);
    EXPECT_GT(c.IDPedido(), 0);
    EXPECT_NE(c.IDPedido(), 77);
    EXPECT_EQ(Contar(u"SELECT COUNT(*) FROM prod_ecomerce_temp WHERE cod = 77"_s), 1)
        << "the paid order is kept as paid";
    // Checks the row itself and not just its presence: the new purchase must neither close order
    // 77 nor mark its code as sent.
    EXPECT_EQ(
        Contar(u"SELECT COUNT(*) FROM prod_ecomerce_temp WHERE cod = 77 AND pagamento_enviado = 'N' AND "
               u"finalizado IS NULL"_s),
        1)
        << "its code is still due";
}

TEST_F(Dialogo, ReturningCustomerWithoutChargeGetsTheMenuAndTheOldCartIsNotResumed) {
    const int cliente = CadastrarCliente(u"ANA PAULA"_s);
    // The empty provider id makes this a cart without a charge, which is the only difference that
    // matters from the resumed order 77 above.
    InserirLinha(55, cliente, 1, 1, 50, QString());
    TBotConversa& c = NovaConversa();
    // In a new conversation any text brings the menu; at step 0 of one already being attended,
    // only a greeting does.
    Responder(c, u"qualquer coisa"_s);
    EXPECT_EQ(UltimoTexto(), BoasVindas(u"ANA PAULA"_s));
    EXPECT_EQ(c.IDPedido(), 0);

    // Option 4 looks at the conversation's current order, so the open cart 55 in the database does
    // not count.
    Responder(c, u"4"_s);
    EXPECT_EQ(UltimoTexto(), SEM_PEDIDO);
    EXPECT_EQ(c.Etapa(), 1);
}

TEST_F(Dialogo, MenuOption2SendsTheAttendantLinkReloadedFromTheDatabase) {
    CadastrarCliente(u"ANA PAULA"_s);
    TBotConversa& c = NovaConversa();
    Responder(c, u"oi"_s);
    // Changed after the first reply, so a link remembered from the start of the conversation would
    // fail the comparison.
    ASSERT_TRUE(db->exec(u"UPDATE parametros SET site1 = 'https://wa.me/5511900000000?text=Oi tudo bem'"_s));
    Responder(c, u"2"_s);
    // The blanks in the stored link come out as plus signs, since a blank would end the link in
    // the customer's chat.
    EXPECT_EQ(UltimoTexto(), u"\\n"_s + ATENDENTE +
                                 u"Entre em contato com um de nossos atendentes:\\n\\n"
                                 u"https://wa.me/5511900000000?text=Oi+tudo+bem\\n\\n"_s +
                                 MENU);
    EXPECT_EQ(c.Etapa(), 1);
}

TEST_F(Dialogo, MenuOption3SendsThePlaceLinkWithBlanksAsPlusAndEmptyFieldsKept) {
    CadastrarCliente(u"ANA PAULA"_s);
    TBotConversa& c = NovaConversa();
    Responder(c, u"oi"_s);
    // An emptied field must keep its place: the address then has two commas in a row between 100
    // and Sao+Paulo, and the later parts do not move up.
    ASSERT_TRUE(db->exec(u"UPDATE parametros SET bairro = ''"_s));
    Responder(c, u"3"_s);
    EXPECT_EQ(UltimoTexto(), u"\\n"_s + ATENDENTE +
                                 u"Confira nosso endereço:\\n\\n"
                                 u"https://maps.example.com/maps/place/Rua+das+Flores+Amarelas,100,,"
                                 u"Sao+Paulo,SP,01000-000\\n\\n"_s +
                                 MENU);
    EXPECT_EQ(c.Etapa(), 1);
}

TEST_F(Dialogo, MenuOption4WithTheCurrentOrderShowsItsSummary) {
    CadastrarCliente(u"ANA PAULA"_s);
    TBotConversa& c = NovaConversa();
    // Greeting, menu option 1, product 2 and quantity 4, which makes a cart of 4 units at 25, or
    // 100,00.
    for (const char* resposta : {"oi", "1", "2", "4"})
        Responder(c, QString::fromUtf8(resposta));
    ASSERT_GT(c.IDPedido(), 0);
    // The main menu forgets a cart without a charge, so the menu step with a current order is set up here.
    c.setEtapa(1);
    Responder(c, u"4"_s);
    EXPECT_EQ(UltimoTexto(),
              ConfiraCompra(Linha(u"4"_s, u"PASSAPORTE INFANTIL 100%"_s, u"100,00"_s) + Total(u"100,00"_s)));
    EXPECT_EQ(c.Etapa(), 6);
}

TEST_F(Dialogo, MenuOption5SendsTheCataloguePictureWithItsCaption) {
    CadastrarCliente(u"ANA PAULA"_s);
    TBotConversa& c = NovaConversa();
    Responder(c, u"oi"_s);
    // The catalogue is uploaded as the operator's file: PNG or JPEG, sent with the same prefix either way.
    for (const char* formato : {"PNG", "JPG"}) {
        // Both formats run through the same checks, so the trace tells which one failed.
        SCOPED_TRACE(formato);
        QImage imagem(4, 3, QImage::Format_RGB32);
        imagem.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(imagem.save(&buffer, formato));
        dao->RegistraFolder(bytes);

        Responder(c, u"5"_s);
        const RecordingBridge::Envio envio = bridge.Envios().last();
        EXPECT_EQ(envio.tipo, RecordingBridge::Envio::Imagem);
        EXPECT_EQ(envio.numero, QString::fromLatin1(kChat));
        EXPECT_EQ(envio.arquivo, u"file"_s);
        // The prefix says jpg for the PNG too, and the data must be the stored bytes as they are,
        // not a picture encoded again.
        EXPECT_EQ(envio.base64, u"data:image/jpg;base64,"_s + QString::fromLatin1(bytes.toBase64()));
        EXPECT_EQ(envio.mensagem, u"\\n"_s + ATENDENTE + u"Confira nosso catálogo!\\n\\n"_s + MENU);
        EXPECT_EQ(c.Etapa(), 1);
    }
}

TEST_F(Dialogo, MenuOption5WithoutAPictureFailsAndSendsNothing) {
    CadastrarCliente(u"ANA PAULA"_s);
    TBotConversa& c = NovaConversa();
    Responder(c, u"oi"_s);
    const int antes = Envios();
    EXPECT_THROW(Responder(c, u"5"_s), EAtendimento);
    // Content that is not a picture must fail like a missing one, so testing only for empty data
    // would not be enough.
    dao->RegistraFolder(QByteArray("<?php system($_GET['x']); ?>"));
    EXPECT_THROW(Responder(c, u"5"_s), EAtendimento);
    // Both failures must come before anything is sent, so the customer does not get the caption or
    // the menu without the picture.
    EXPECT_EQ(Envios(), antes);
    EXPECT_EQ(c.Etapa(), 1) << "the customer's next message is handled at the same step";
}

// The conversation may be disposed of right after a call, so the dialogue holds it for that call only, also
// when the call ends in an error.
TEST_F(Dialogo, TheCurrentConversationIsClearedWhenTheCallEnds) {
    // Covers three ways out of a call: a normal reply, an exception and the early return for the
    // own number. A pointer kept after any of them could later refer to a destroyed conversation.
    CadastrarCliente(u"ANA PAULA"_s);
    TBotConversa& c = NovaConversa();
    Responder(c, u"oi"_s);
    EXPECT_EQ(atendimento->conversaAtual(), nullptr);
    EXPECT_THROW(Responder(c, u"5"_s), EAtendimento); // no catalogue picture
    EXPECT_EQ(atendimento->conversaAtual(), nullptr);
    TBotConversa& proprio = NovaConversa(u"5511955554444@c.us"_s); // the own number returns at once
    Responder(proprio, u"oi"_s);
    EXPECT_EQ(atendimento->conversaAtual(), nullptr);
}

TEST_F(Dialogo, AStaffRegisteredCustomerIsRecognisedAtTheNextMessage) {
    TBotConversa& c = NovaConversa();
    Responder(c, u"oi"_s);
    ASSERT_EQ(c.Etapa(), 16);
    // Registered while the conversation still waits for a name at step 16. VOLTAR must look the
    // customer up again; with the earlier result it would repeat the welcome for new customers.
    const int cliente = CadastrarCliente(u"CARLOS"_s);
    Responder(c, u"VOLTAR"_s);
    EXPECT_EQ(c.Cliente(), cliente);
    EXPECT_EQ(UltimoTexto(), BoasVindas(u"CARLOS"_s));
}

TEST_F(Dialogo, TheOwnNumberIsNeverAnswered) {
    TBotConversa& c = NovaConversa(u"5511955554444@c.us"_s);
    Responder(c, u"oi"_s);
    // Running out of idle time normally sends the closing notice, so this path needs its own check
    // for the own number.
    c.SetSituacao(TSituacaoConversa::saInativa);
    Responder(c, QString());
    EXPECT_EQ(Envios(), 0);
    // A first message that is handled sets the user to 1, as in the registration dialogue, so 0
    // shows that the call returned before that.
    EXPECT_EQ(c.Usuario(), 0) << "not even looked up";
}

TEST_F(Dialogo, WaitingAndUndefinedConversationsGetNoReply) {
    for (const TSituacaoConversa situacao :
         {TSituacaoConversa::saEmEspera, TSituacaoConversa::saIndefinido, TSituacaoConversa::saFinalizada}) {
        TBotConversa& c = NovaConversa();
        c.SetSituacao(situacao);
        Responder(c, u"oi"_s);
    }
    // Counted once for the three situations together, so a failure here does not tell which of
    // them was answered.
    EXPECT_EQ(Envios(), 0);
}
