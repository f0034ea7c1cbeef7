/*
 * Exercises the charge component against the provider double and a real database, from creation to
 * sale, removal or withdrawal. A typical test stores an order, asks for its charge, changes the
 * state at the provider or in the tables, runs one polling pass and compares the results. Order
 * lines stay in prod_ecomerce_temp and a sale appears in pedido, so the two counts together tell
 * how a charge ended. Dialogue messages are read from mensageiro and payment announcements from
 * bridge, which keeps the two kinds of message apart.
 */
#include "CenarioPix.h"

#include "bot/pix/TDocumentoPix.h"
#include "tools/psp_double/BrCode.h"

#include <QTimer>

// The whole road of a charge: created, shown, recorded, polled, approved, turned into a sale, answered once.
TEST_F(CenarioPix, ChargeIsCreatedShownRecordedPolledApprovedAndSoldOnce) {
    // Fixes the next order number, so the texts and queries below can use 42 and "000042"
    // literally.
    exec(QStringLiteral("ALTER TABLE numero_nota AUTO_INCREMENT = 42"));
    const int pedido = NovoPedido({{1, 2}, {6, 1}}); // 2 at 50 and 1 at 80
    ASSERT_EQ(pedido, 42);
    TBotConversa conversa;
    conversa.setIDPedido(pedido);
    Gerar(conversa, pedido);

    const QList<TPspDouble::Pedido> criados = psp.pedidos();
    ASSERT_EQ(criados.size(), 1);
    const TPspDouble::Pedido criado = criados.first();
    EXPECT_EQ(criado.total, 180.0);
    // The order's two lines reach the provider as one item: quantity 1 at the full 2 x 50 + 80 =
    // 180.
    const QJsonObject item = criado.corpo.value(QStringLiteral("items")).toArray().at(0).toObject();
    EXPECT_EQ(item, (QJsonObject{{QStringLiteral("quantity"), 1},
                                 {QStringLiteral("ean"), QStringLiteral("123456")},
                                 {QStringLiteral("sku"), QStringLiteral("123456")},
                                 {QStringLiteral("item_title"), QStringLiteral("PASSAPORTES")},
                                 {QStringLiteral("unit_price"), 180.0}}));
    EXPECT_EQ(criado.corpo.value(QStringLiteral("items")).toArray().size(), 1);
    // The stored CPF "529.982.247-25" is sent as digits only.
    EXPECT_EQ(criado.corpo.value(QStringLiteral("buyer")).toObject(),
              (QJsonObject{{QStringLiteral("name"), QStringLiteral("MARIA DA SILVA")},
                           {QStringLiteral("cpf_cnpj"), QStringLiteral("52998224725")}}));
    EXPECT_EQ(criado.wallet, QStringLiteral("shipay-pagador"));
    EXPECT_EQ(criado.orderRef.size(), 12);
    // Only the first eight characters, year to hour, are compared with the clock; the rest is
    // taken from the reference itself. Minutes and seconds may have moved on since the charge was
    // created, so comparing them would make the test depend on its speed.
    EXPECT_EQ(criado.orderRef, QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss")).left(8) +
                                   criado.orderRef.mid(8));
    // With no callback address in the request, the component learns of the payment by polling, as
    // the passes below show.
    EXPECT_FALSE(criado.corpo.contains(QStringLiteral("callback_url")));
    EXPECT_FALSE(criado.corpo.contains(QStringLiteral("expiration")));

    ASSERT_EQ(mensageiro.mensagens.size(), 2);
    EXPECT_EQ(mensageiro.mensagens[0].etapa, 0);
    EXPECT_EQ(mensageiro.mensagens[0].mensagem,
              MensagemCobranca(QStringLiteral("000042"), QStringLiteral("180,00")));
    EXPECT_EQ(mensageiro.mensagens[1].etapa, 0);
    // The code travels alone in the second message, exactly as the provider issued it.
    EXPECT_EQ(mensageiro.mensagens[1].mensagem, criado.qrCodeText);
    EXPECT_TRUE(BrCodeValido(criado.qrCodeText));
    EXPECT_EQ(conversa.Qrcod(), criado.qrCodeText);
    EXPECT_EQ(conversa.Order_id(), criado.orderId);
    ASSERT_EQ(qrCodes.size(), 1);
    EXPECT_FALSE(qrCodes.first().isNull());
    // Both lines of the order must carry the provider's order id and the code, hence 2.
    EXPECT_EQ(contagem(QStringLiteral("prod_ecomerce_temp WHERE cod = 42 AND order_id = '") + criado.orderId +
                       QStringLiteral("' AND chave_pix = '") + criado.qrCodeText + QStringLiteral("'")),
              2);

    Passagem(); // still pending: nothing happens
    EXPECT_TRUE(bridge.Envios().isEmpty());
    EXPECT_EQ(StatusRequests(criado.orderId), 1);

    // Approval changes only the double; the component finds out on the next pass.
    ASSERT_TRUE(psp.aprovar(criado.orderId));
    Passagem();
    ASSERT_EQ(bridge.Envios().size(), 1);
    EXPECT_EQ(bridge.Envios()[0].numero, QStringLiteral("5511987654321@c.us"));
    EXPECT_EQ(bridge.Envios()[0].mensagem,
              MensagemAprovada(QStringLiteral("529.982.247-25"), QStringLiteral("42")));
    // Read after the approval, because this payment id is what the pass must have stored in
    // pagamento_id.
    const QString pagamento = psp.pedido(criado.orderId)->walletPaymentId;
    EXPECT_EQ(contagem(QStringLiteral("prod_ecomerce_temp WHERE cod = 42 AND pagamento_id = '") + pagamento +
                       QStringLiteral("' AND pagamento_enviado = 'S' AND data_pagamento = CURDATE()")),
              2);
    // The two lines become one sale of 180 with two items, not one sale per line.
    EXPECT_EQ(contagem(QStringLiteral("pedido WHERE cliente = 7 AND total = 180")), 1);
    EXPECT_EQ(contagem(QStringLiteral("items_pedido")), 2);

    Passagem(); // paid: never asked about again
    // Still 2: one request from the pending pass and one from the pass that found the approval.
    EXPECT_EQ(StatusRequests(criado.orderId), 2);
    EXPECT_EQ(bridge.Envios().size(), 1);
    EXPECT_EQ(contagem(QStringLiteral("pedido")), 1);
}

TEST_F(CenarioPix, SecondFinishResendsTheStoredCodeWithoutANewCharge) {
    int pedido = 0;
    TBotConversa conversa;
    // Set to a different state first, so that the change to saNova checked below can be seen.
    conversa.SetSituacao(TSituacaoConversa::saEmAtendimento);
    PedidoCobrado(pedido, conversa);
    const QString codigo = conversa.Qrcod();
    // Drops the two messages of the first charge, so the count below covers only the re-send.
    mensageiro.mensagens.clear();
    Gerar(conversa, pedido);
    // Still the one charge from PedidoCobrado: the second request reused the code stored with the
    // order.
    EXPECT_EQ(psp.pedidos().size(), 1);
    EXPECT_EQ(conversa.Situacao(), TSituacaoConversa::saNova);
    ASSERT_EQ(mensageiro.mensagens.size(), 1);
    EXPECT_EQ(mensageiro.mensagens[0].etapa, 0);
    EXPECT_EQ(
        mensageiro.mensagens[0].mensagem,
        QStringLiteral(u"\U0001F469\U0001F3FC\u200D\U0001F4BC Segue a chave PIX para pagamento: \\n\\n") +
            codigo + QStringLiteral("\\n\\n\\nPara retornar ao menu inicial digite *VOLTAR*\\n"));
}

// Re-sending sets saNova, which stops the idle timer; the countdown must go on, or a customer who goes silent
// keeps a service slot for good.
TEST_F(CenarioPix, ResendingTheStoredCodeKeepsTheIdleCountdownRunning) {
    int pedido = 0;
    TBotConversa conversa;
    // A long limit while the charge is created, so that the countdown cannot run out before the
    // part under test.
    conversa.SetTempoInatividade(60000);
    conversa.SetSituacao(TSituacaoConversa::saEmAtendimento);
    PedidoCobrado(pedido, conversa);
    // Shortened to 50 ms just before the re-send, so that the countdown ends well within the 10000
    // ms wait below.
    conversa.SetTempoInatividade(50);
    Gerar(conversa, pedido);
    EXPECT_EQ(conversa.Situacao(), TSituacaoConversa::saNova);
    EXPECT_TRUE(conversa.TimerAtivo());
    EXPECT_TRUE(waitFor([&] { return conversa.Situacao() == TSituacaoConversa::saInativa; }, 10000));
}

TEST_F(CenarioPix, InvalidBuyerDocumentRaisesBeforeAnyRequestOrMessage) {
    // Changing the last digit from 5 to 4 breaks the CPF's second check digit while its format
    // stays correct.
    exec(QStringLiteral("UPDATE cliente SET cpf = '529.982.247-24' WHERE codigo = 7"));
    const int pedido = NovoPedido({{1, 1}});
    TBotConversa conversa;
    // Called directly instead of through Gerar, because the exception leaves the call itself and
    // there is no answer to wait for.
    EXPECT_THROW(cobranca->GerarQrCode(conversa, pedido), EDocumentoInvalido);
    // An empty list means that not even an authentication request was sent.
    EXPECT_TRUE(psp.requisicoes().isEmpty());
    EXPECT_TRUE(mensageiro.mensagens.isEmpty());
}

TEST_F(CenarioPix, CustomerWithoutRowIsChargedWithoutDocumentAndGetsAnEmptyCpf) {
    // NovoPedido always writes customer 7, so this line goes straight to the DAO, with 0 asking
    // for a new order number.
    const int pedido = dao.InsereItemPedido(0, 99, QStringLiteral("5511900000000@c.us"), 1, 1, 1);
    TBotConversa conversa;
    conversa.setIDPedido(pedido);
    Gerar(conversa, pedido);
    ASSERT_EQ(psp.pedidos().size(), 1);
    EXPECT_FALSE(psp.pedidos()
                     .first()
                     .corpo.value(QStringLiteral("buyer"))
                     .toObject()
                     .contains(QStringLiteral("cpf_cnpj")));
    psp.aprovar(conversa.Order_id());
    Passagem();
    ASSERT_EQ(bridge.Envios().size(), 1);
    // With no CPF the code for the entrance keeps its hyphen: order 43 would read "[CPF: -43]".
    EXPECT_EQ(bridge.Envios()[0].mensagem, MensagemAprovada(QString(), QString::number(pedido)));
}

TEST_F(CenarioPix, FailedChargeAsksToTypeTwoAgainAndWithdrawsAnUnrecordedCharge) {
    const int pedido = NovoPedido({{1, 1}});
    TBotConversa conversa;
    psp.falhar(TPspDouble::Falha::Erro500, 1); // the provider refuses the first request
    Gerar(conversa, pedido);
    ASSERT_EQ(mensageiro.mensagens.size(), 1);
    // The failure leaves the dialogue at step 6, with a text asking for 2 again, so the customer
    // can retry with the same order.
    EXPECT_EQ(mensageiro.mensagens[0].etapa, 6);
    EXPECT_EQ(mensageiro.mensagens[0].mensagem, QStringLiteral(u"DIGITE NOVAMENTE O N\u00DAMERO 2"));
    EXPECT_EQ(conversa.Etapa(), 6);
    // Since nothing was stored, the next request finds no code to re-send and has to create a
    // charge.
    EXPECT_EQ(contagem(QStringLiteral("prod_ecomerce_temp WHERE order_id IS NOT NULL")), 0);

    // The retry creates the charge.
    mensageiro.mensagens.clear();
    Gerar(conversa, pedido);
    EXPECT_EQ(mensageiro.mensagens.size(), 2);
    // This order has a single line, so one row carries the id.
    EXPECT_EQ(contagem(QStringLiteral("prod_ecomerce_temp WHERE order_id IS NOT NULL")), 1);
}

TEST_F(CenarioPix, ChargeThatCannotBeRecordedIsCancelledAtTheProvider) {
    const int pedido = NovoPedido({{1, 1}});
    TBotConversa conversa;
    // Created after the order was inserted, and it blocks updates only. The order therefore
    // exists, the provider creates the charge, and storing its id on the line is the step that
    // fails.
    exec(QStringLiteral("CREATE TRIGGER recusa BEFORE UPDATE ON prod_ecomerce_temp FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'"));
    Gerar(conversa, pedido);
    ASSERT_EQ(psp.pedidos().size(), 1);
    // The cancellation may reach the provider after Gerar has returned, so its status is waited
    // for instead of read once.
    EXPECT_TRUE(
        waitFor([&] { return psp.pedidos().first().status == QStringLiteral("cancelled"); }, 10000, 5));
    ASSERT_FALSE(mensageiro.mensagens.isEmpty());
    EXPECT_EQ(mensageiro.mensagens.last().mensagem, QStringLiteral(u"DIGITE NOVAMENTE O N\u00DAMERO 2"));
    EXPECT_FALSE(avisos.isEmpty());
}

struct CasoCarteira {
    int ambiente;
    const char* carteira;
};

// CenarioPix already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class CarteiraPorAmbiente : public CenarioPix, public ::testing::WithParamInterface<CasoCarteira> {};

TEST_P(CarteiraPorAmbiente, WalletFollowsTheEnvironment) {
    exec(
        QStringLiteral("UPDATE conta_banco SET pix_ambiente = %1 WHERE codigo = 2").arg(GetParam().ambiente));
    // SetUp opened the DAO and configured the component before this update. The account is loaded
    // again first, then the component is configured from it; in the other order it would still use
    // the old environment.
    dao.CarregaContaPix();
    cobranca->ConfigurarConexao(1);
    const int pedido = NovoPedido({{1, 1}});
    TBotConversa conversa;
    Gerar(conversa, pedido);
    ASSERT_EQ(psp.pedidos().size(), 1);
    EXPECT_EQ(psp.pedidos().first().wallet, QString::fromUtf8(GetParam().carteira));
}

INSTANTIATE_TEST_SUITE_P(Ambientes, CarteiraPorAmbiente,
                         ::testing::Values(CasoCarteira{0, "shipay-pagador"}, CasoCarteira{1, "pix"}));

struct CasoStatus {
    const char* nome;
    // A member pointer lets each row of the table name the double's action; null leaves the charge
    // as it is.
    bool (TPspDouble::*mudar)(const QString&);
    int linhasDepois;
};

class StatusDoProvedor : public CenarioPix, public ::testing::WithParamInterface<CasoStatus> {};

TEST_P(StatusDoProvedor, ExpiredOrCancelledChargeRemovesTheLinesSilently) {
    int pedido = 0;
    TBotConversa conversa;
    const QString orderId = PedidoCobrado(pedido, conversa);
    if (GetParam().mudar)
        (psp.*GetParam().mudar)(orderId);
    Passagem();
    EXPECT_EQ(contagem(QStringLiteral("prod_ecomerce_temp WHERE cod = %1").arg(pedido)),
              GetParam().linhasDepois);
    EXPECT_TRUE(bridge.Envios().isEmpty());
    EXPECT_EQ(contagem(QStringLiteral("pedido")), 0);
}

// The pending row is the control: the same pass keeps both lines, so in the other two it is the
// status that removes them.
INSTANTIATE_TEST_SUITE_P(Status, StatusDoProvedor,
                         ::testing::Values(CasoStatus{"expired", &TPspDouble::expirar, 0},
                                           CasoStatus{"cancelled", &TPspDouble::cancelar, 0},
                                           CasoStatus{"pending", nullptr, 2}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(CenarioPix, PaymentRecordedByAnotherWriterIsAnnouncedOnceWithoutASale) {
    int pedido = 0;
    TBotConversa conversa;
    const QString orderId = PedidoCobrado(pedido, conversa);
    // Puts the lines in the state "paid but not yet announced": a payment id is present and the
    // sent flag is 'N'.
    exec(QStringLiteral("UPDATE prod_ecomerce_temp SET pagamento_id = 'PAGO-FORA', pagamento_enviado = 'N' "
                        "WHERE cod = %1")
             .arg(pedido));
    Passagem();
    ASSERT_EQ(bridge.Envios().size(), 1);
    EXPECT_EQ(bridge.Envios()[0].mensagem,
              MensagemPagamentoRegistrado(QStringLiteral("529.982.247-25"), QString::number(pedido)));
    // With a payment id already stored, the pass has no reason to ask the provider.
    EXPECT_EQ(StatusRequests(orderId), 0);
    EXPECT_EQ(contagem(QStringLiteral("prod_ecomerce_temp WHERE pagamento_enviado = 'S'")), 2);
    EXPECT_EQ(contagem(QStringLiteral("pedido")), 0);
    Passagem();
    // The first pass set the flag to 'S', so the second finds nothing left to announce.
    EXPECT_EQ(bridge.Envios().size(), 1);
}

// Past the time limit the provider is asked once more; only an unpaid charge that it cancelled is removed.
struct CasoVencido {
    const char* nome;
    int acao; // 0 pending, 1 approved, 2 provider down, 3 cancel refused (already expired)
    int linhasDepois;
    // Also the expected number of announcements, as each sale sends one.
    int vendas;
    const char* statusNoProvedor;
};

class PedidoVencido : public CenarioPix, public ::testing::WithParamInterface<CasoVencido> {};

TEST_P(PedidoVencido, IsRemovedOnlyWhenTheProviderConfirmsItUnpaidAndCancelled) {
    int pedido = 0;
    TBotConversa conversa;
    const QString orderId = PedidoCobrado(pedido, conversa);
    // Moves the charge 16 minutes back, past the limit, without waiting: a charge made at 10:20
    // now reads 10:04.
    exec(QStringLiteral("UPDATE prod_ecomerce_temp SET hora = SUBTIME(CURTIME(), '00:16:00') WHERE cod = %1")
             .arg(pedido));
    switch (GetParam().acao) {
    case 1:
        psp.aprovar(orderId);
        break;
    case 2:
        // The double closes the connection, so the pass cannot learn whether the charge was paid
        // and must keep the lines.
        psp.falhar(TPspDouble::Falha::Fechar);
        break;
    default:
        break;
    }
    Passagem();
    EXPECT_EQ(contagem(QStringLiteral("prod_ecomerce_temp WHERE cod = %1").arg(pedido)),
              GetParam().linhasDepois);
    EXPECT_EQ(contagem(QStringLiteral("pedido")), GetParam().vendas);
    EXPECT_EQ(bridge.Envios().size(), GetParam().vendas);
    EXPECT_EQ(psp.pedido(orderId)->status, QString::fromUtf8(GetParam().statusNoProvedor));
}

// An approved charge is sold although it is late, and its two lines stay. When the provider gives
// no answer, neither the lines nor the status change, which leaves the decision to a later pass.
INSTANTIATE_TEST_SUITE_P(Casos, PedidoVencido,
                         ::testing::Values(CasoVencido{"pending", 0, 0, 0, "cancelled"},
                                           CasoVencido{"approved", 1, 2, 1, "approved"},
                                           CasoVencido{"providerDown", 2, 2, 0, "pending"}),
                         [](const auto& info) { return std::string(info.param.nome); });

struct CasoConfirmacao {
    const char* nome;
    int acao; // 0 pending, 1 approved, 2 expired, 3 provider down
    TFechamentoCobranca esperado;
    const char* statusNoProvedor;
};

class ConfirmacaoAntesDeFechar : public CenarioPix, public ::testing::WithParamInterface<CasoConfirmacao> {};

// Takes the closing's path through Retirar instead of a polling pass, yet an approval must end the
// same way: one sale and one announcement.
TEST_P(ConfirmacaoAntesDeFechar, AsksTheProviderAndHandlesAnApprovalAsApproved) {
    int pedido = 0;
    TBotConversa conversa;
    const QString orderId = PedidoCobrado(pedido, conversa);
    switch (GetParam().acao) {
    case 1:
        psp.aprovar(orderId);
        break;
    case 2:
        psp.expirar(orderId);
        break;
    case 3:
        psp.parar();
        break;
    default:
        break;
    }
    EXPECT_EQ(Retirar(orderId, pedido), GetParam().esperado);
    // Used as a number below: 1 sale, 1 message and 2 paid lines when approved, 0 of each
    // otherwise.
    const int aprovado = GetParam().esperado == TFechamentoCobranca::Paga ? 1 : 0;
    // The announcement may follow the closing's answer, so it is given time to arrive; when 0 is
    // expected the wait ends at once.
    EXPECT_TRUE(waitFor([&] { return bridge.Envios().size() == aprovado; }, 5000, 5));
    EXPECT_EQ(contagem(QStringLiteral("pedido")), aprovado);
    EXPECT_EQ(bridge.Envios().size(), aprovado);
    EXPECT_EQ(contagem(QStringLiteral("prod_ecomerce_temp WHERE pagamento_id IS NOT NULL")), 2 * aprovado);
    // With the double stopped there is no status to compare, so that case has an empty text in the
    // table.
    if (GetParam().acao != 3)
        EXPECT_EQ(psp.pedido(orderId)->status, QString::fromUtf8(GetParam().statusNoProvedor));
    if (aprovado) {
        Passagem(); // the follow-up no longer sees it
        EXPECT_EQ(bridge.Envios().size(), 1);
        EXPECT_EQ(contagem(QStringLiteral("pedido")), 1);
    }
}

// The expired charge also counts as withdrawn, but its status stays "expired" because there is
// nothing left to cancel. Without an answer the result is Mantida, as the charge might have been
// paid.
INSTANTIATE_TEST_SUITE_P(
    Casos, ConfirmacaoAntesDeFechar,
    ::testing::Values(CasoConfirmacao{"pending", 0, TFechamentoCobranca::Retirada, "cancelled"},
                      CasoConfirmacao{"approved", 1, TFechamentoCobranca::Paga, "approved"},
                      CasoConfirmacao{"expired", 2, TFechamentoCobranca::Retirada, "expired"},
                      CasoConfirmacao{"providerDown", 3, TFechamentoCobranca::Mantida, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(CenarioPix, NoPassWhileWhatsAppIsDisconnectedAndTheTimerStaysOn) {
    int pedido = 0;
    TBotConversa conversa;
    const QString orderId = PedidoCobrado(pedido, conversa);
    // Turns the timer on so that the check below can show it survives a skipped pass. The event
    // loop does not run before the state changes to disconnected, so the timer cannot start a pass
    // on its own in between.
    cobranca->IniciarConsultas();
    whatsAppConectado = false;
    // The handler is called without Passagem, since no pass should start and there is no end to
    // wait for.
    cobranca->tmConsultarPagtoTimer();
    EXPECT_FALSE(cobranca->PassagemEmAndamento());
    EXPECT_TRUE(cobranca->ConsultasAtivas());
    EXPECT_EQ(StatusRequests(orderId), 0);
}

// A charge made before midnight and paid after it: the follow-up still asks about it (it is past the time
// limit by then) and sells it once, instead of losing the payment with the change of day.
TEST_F(CenarioPix, AChargeOfYesterdayPaidAfterMidnightIsStillSoldOnce) {
    int pedido = 0;
    TBotConversa conversa;
    const QString orderId = PedidoCobrado(pedido, conversa);
    // Moves the charge to 23:58 of the day before, so a pass that looked only at today's rows
    // would miss it.
    exec(QStringLiteral("UPDATE prod_ecomerce_temp SET data_pagamento = CURDATE() - INTERVAL 1 DAY, "
                        "hora = '23:58:00' WHERE cod = %1")
             .arg(pedido));
    psp.aprovar(orderId);
    Passagem();
    EXPECT_EQ(contagem(QStringLiteral("pedido")), 1);
    EXPECT_EQ(bridge.Envios().size(), 1);
    // Both lines must hold the payment id; that is what keeps the next pass from selling the order
    // again.
    EXPECT_EQ(
        contagem(
            QStringLiteral("prod_ecomerce_temp WHERE cod = %1 AND pagamento_id IS NOT NULL").arg(pedido)),
        2);
    Passagem(); // paid: no longer asked about
    EXPECT_EQ(bridge.Envios().size(), 1);
}
