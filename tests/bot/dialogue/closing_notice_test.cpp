// The closing notice when the idle time runs out: its text, and which of the customer's orders it closes.
// A charge the customer may have paid is asked about first and never closed unless the provider says unpaid.
#include "DialogoFixture.h"

#include "tests/support/WaitFor.h"

using namespace Qt::Literals::StringLiterals;
using namespace textos;

class FimAtendimento : public DialogoFixture {
protected:
    // Times the conversation out as its idle timer does.
    void Expirar(TBotConversa& c) {
        c.SetSituacao(TSituacaoConversa::saInativa);
        Responder(c, c.Resposta());
    }
    QString Finalizado(int cod) {
        return Valor(u"SELECT COALESCE(MIN(finalizado = CURDATE()), 'aberto') FROM prod_ecomerce_temp"
                     u" WHERE cod = ?"_s,
                     {cod});
    }
};

TEST_F(FimAtendimento, AnnouncesACancelledOrderEvenWithoutProductsAndKeepsThePushNameAsTyped) {
    TBotConversa& c = NovaConversa(QString::fromLatin1(kChat), u"Zé 100% %s"_s);
    Responder(c, u"oi"_s);
    Expirar(c);
    EXPECT_EQ(UltimoTexto(), AvisoInativo(u"Zé 100% %s"_s));
    EXPECT_EQ(c.Etapa(), 0);
    EXPECT_EQ(c.Situacao(), TSituacaoConversa::saInativa);
}

TEST_F(FimAtendimento, AnUnregisteredCustomerClosesNobodysLines) {
    InserirLinha(30, 0, 1, 1, 50, QString()); // a line without a customer, written by another writer
    TBotConversa& c = NovaConversa();
    Responder(c, u"oi"_s);
    Expirar(c);
    EXPECT_EQ(UltimoTexto(), AvisoInativo(u"Maria"_s));
    EXPECT_EQ(Finalizado(30), u"aberto"_s);
}

TEST_F(FimAtendimento, ClosesCartsAndUnpaidChargesAtTheProviderButKeepsPaidAndUnknownOnes) {
    const int cliente = CadastrarCliente(u"ANA PAULA"_s);
    const int outro = CadastrarCliente(u"OUTRO CLIENTE"_s, u"21999990000"_s);
    InserirLinha(10, cliente, 1, 1, 50, QString());                   // a cart without a charge
    InserirLinha(11, cliente, 1, 1, 50, u"psp-unpaid"_s, u"PIX11"_s); // charged, unpaid
    InserirLinha(12, cliente, 1, 1, 50, u"psp-paid"_s, u"PIX12"_s);   // paid a moment ago, not yet seen
    InserirLinha(13, cliente, 2, 1, 25, u"psp-down"_s, u"PIX13"_s);   // the provider cannot be asked
    InserirLinha(14, cliente, 2, 1, 25, u"psp-error"_s, u"PIX14"_s);  // asking fails
    InserirLinha(20, outro, 1, 1, 50, QString());                     // someone else's cart
    ASSERT_TRUE(db->exec(u"INSERT INTO prod_ecomerce_temp (cod, cliente, produto, qtde, valor, pagamento_id,"
                         u" pagamento_enviado, order_id) VALUES (15, "_s +
                         QString::number(cliente) + u", 1, 1, 50, 'pay-1', 'S', 'psp-old')"_s));
    pix.estados.insert(u"psp-paid"_s, TEstadoPagamento::Paga);
    pix.estados.insert(u"psp-down"_s, TEstadoPagamento::Desconhecida);
    pix.consultaFalha.insert(u"psp-error"_s);

    TBotConversa& c = NovaConversa();
    Responder(c, u"oi"_s);
    Expirar(c);

    EXPECT_EQ(UltimoTexto(), AvisoInativo(u"ANA PAULA"_s));
    EXPECT_EQ(Finalizado(10), u"1"_s);
    EXPECT_EQ(Finalizado(11), u"1"_s);
    EXPECT_EQ(Finalizado(12), u"aberto"_s) << "a paid order must never be closed";
    EXPECT_EQ(Finalizado(13), u"aberto"_s) << "left to the payment follow-up";
    EXPECT_EQ(Finalizado(14), u"aberto"_s) << "left to the payment follow-up";
    EXPECT_EQ(Finalizado(15), u"aberto"_s) << "paid rows are never touched";
    EXPECT_EQ(Finalizado(20), u"aberto"_s);
    EXPECT_EQ(pix.cancelamentos, QStringList{u"psp-unpaid"_s});
    ASSERT_EQ(pix.consultas.size(), 4);
    for (const FakeCobrancaPix::Consulta& consulta : pix.consultas) {
        EXPECT_EQ(consulta.chatId, QString::fromLatin1(kChat));
        EXPECT_EQ(consulta.cpf, QString::fromLatin1(kCpf));
        EXPECT_EQ(consulta.cliente, cliente);
    }
    EXPECT_EQ(pix.consultas[1].pedido, 12);
    EXPECT_EQ(pix.consultas[1].orderId, u"psp-paid"_s);
}

// A charge the provider does not withdraw (refused or unreachable) can still be paid: its order stays open
// for the payment follow-up, at the idle closing and at the customer's own cancellation alike. Carts are
// closed.
struct CasoCancelamentoFalho {
    const char* nome;
    bool pedidoDoCliente; // the customer cancels (else the idle time runs out)
    bool falha;           // the provider cannot be reached (else it refuses)
};

class CancelamentoFalho : public FimAtendimento,
                          public ::testing::WithParamInterface<CasoCancelamentoFalho> {};

TEST_P(CancelamentoFalho, KeepsTheOrderForTheFollowUp) {
    const int cliente = CadastrarCliente(u"ANA PAULA"_s);
    InserirLinha(10, cliente, 1, 1, 50, QString());
    InserirLinha(11, cliente, 1, 1, 50, u"psp-unpaid"_s, u"PIX11"_s);
    pix.cancelamentoAceito = false;
    pix.cancelamentoFalha = GetParam().falha;
    TBotConversa& c = NovaConversa();
    Responder(c, u"oi"_s);
    if (GetParam().pedidoDoCliente) {
        c.setEtapa(21);
        Responder(c, u"1"_s);
        EXPECT_EQ(UltimoTexto(), CANCELAMENTO_PENDENTE)
            << "nothing was cancelled: the customer is not told so";
        EXPECT_EQ(c.IDPedido(), 11) << "the order stays the conversation's, open";
    } else {
        Expirar(c);
        EXPECT_EQ(UltimoTexto(), AvisoInativo(u"ANA PAULA"_s));
    }
    EXPECT_EQ(pix.cancelamentos, QStringList{u"psp-unpaid"_s});
    EXPECT_EQ(Finalizado(11), u"aberto"_s) << "its charge can still be paid";
    EXPECT_EQ(Finalizado(10), u"1"_s);
}

INSTANTIATE_TEST_SUITE_P(Casos, CancelamentoFalho,
                         ::testing::Values(CasoCancelamentoFalho{"IdleRefused", false, false},
                                           CasoCancelamentoFalho{"IdleUnreachable", false, true},
                                           CasoCancelamentoFalho{"CustomerRefused", true, false},
                                           CasoCancelamentoFalho{"CustomerUnreachable", true, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(FimAtendimento, TheIdleTimerBringsTheNoticeThroughTheConversation) {
    CadastrarCliente(u"ANA PAULA"_s);
    TBotConversa& c = NovaConversa();
    c.SetTempoInatividade(30);
    bool inativa = false;
    c.setOnSituacaoAlterada([&](TBotConversa& conversa) {
        if (conversa.Situacao() == TSituacaoConversa::saInativa) {
            atendimento->GestorInteracao(conversa);
            inativa = true;
        }
    });
    Responder(c, u"oi"_s);
    Responder(c, u"1"_s);
    ASSERT_TRUE(waitFor([&] { return inativa; }, 5000));
    EXPECT_EQ(UltimoTexto(), AvisoInativo(u"ANA PAULA"_s));
    EXPECT_EQ(c.Etapa(), 0);
}

// Cancelling at the customer's request closes the same way: a charge is asked about before its order is
// closed, so a payment that arrives while the customer is cancelling is not lost.
TEST_F(FimAtendimento, CancellingAtTheCustomersRequestKeepsAPaidChargeAndCancelsAnUnpaidOne) {
    const int cliente = CadastrarCliente(u"ANA PAULA"_s);
    InserirLinha(10, cliente, 1, 1, 50, QString());
    InserirLinha(11, cliente, 1, 1, 50, u"psp-unpaid"_s, u"PIX11"_s);
    InserirLinha(12, cliente, 1, 1, 50, u"psp-paid"_s, u"PIX12"_s);
    pix.estados.insert(u"psp-paid"_s, TEstadoPagamento::Paga);

    TBotConversa& c = NovaConversa();
    Responder(c, u"oi"_s);
    c.setEtapa(21); // the cancellation was asked for and is being confirmed
    Responder(c, u"1"_s);

    EXPECT_EQ(UltimoTexto(), CANCELAMENTO_JA_PAGO) << "the paid order is not cancelled: its code is coming";
    EXPECT_EQ(Finalizado(10), u"1"_s);
    EXPECT_EQ(Finalizado(11), u"1"_s);
    EXPECT_EQ(Finalizado(12), u"aberto"_s) << "a paid order must never be closed";
    EXPECT_EQ(pix.cancelamentos, QStringList{u"psp-unpaid"_s});
}
