// The entrance code reaches a paying customer whatever WhatsApp and the database do meanwhile: it is marked
// sent only once WhatsApp confirms it, sent again by the next pass otherwise, never twice while one send is
// on its way; the charge's own messages likewise, while the charge can still be paid; the PIX credentials
// follow the account row when the database comes late; and closing checks never hold the bot thread while the
// provider hangs.
#include "CenarioPix.h"

#include "tests/support/WaitFor.h"

#include <functional>

namespace {

const QString kChat = QStringLiteral("5511987654321@c.us");

// What WhatsApp does to the first code send, and what the customer ends up with.
struct CasoEntrega {
    const char* nome;
    RecordingBridge::Entrega primeira; // the send during the pass that sees the approval
    bool liberarRetidos;               // WhatsApp comes back and the held send goes out
};

void PrintTo(const CasoEntrega& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class CodigoDeEntrada : public CenarioPix {
protected:
    int CodigosRecebidos() const {
        int n = 0;
        for (const QString& texto : bridge.Textos(kChat))
            if (texto.contains(QStringLiteral("[CPF: 529.982.247-25-")))
                ++n;
        return n;
    }
    QString Enviado(const QString& orderId) {
        return valor(QStringLiteral(
                         "SELECT MIN(pagamento_enviado) FROM prod_ecomerce_temp WHERE order_id = '") +
                     orderId + u'\'')
            .toString();
    }
};

class EntregaDoCodigo : public CodigoDeEntrada, public ::testing::WithParamInterface<CasoEntrega> {};

} // namespace

TEST_P(EntregaDoCodigo, APaidCustomerGetsTheCodeOnceWhatsAppCanDeliverIt) {
    TBotConversa conversa;
    int pedido = 0;
    const QString orderId = PedidoCobrado(pedido, conversa);
    ASSERT_FALSE(orderId.isEmpty());
    ASSERT_TRUE(psp.aprovar(orderId));

    bridge.setEntrega(GetParam().primeira);
    Passagem();
    // Recorded and sold, but the code is not confirmed: it stays due.
    EXPECT_EQ(contagem(QStringLiteral("pedido")), 1);
    EXPECT_EQ(CodigosRecebidos(), 0);
    EXPECT_EQ(Enviado(orderId), QStringLiteral("N"));

    // A pass while the first send is still on its way adds no second copy.
    Passagem();
    EXPECT_EQ(bridge.Retidos(), GetParam().primeira == RecordingBridge::Entrega::Reter ? 1 : 0);

    if (GetParam().liberarRetidos) {
        bridge.setEntrega(RecordingBridge::Entrega::Enviar);
        bridge.LiberarRetidos();
        ASSERT_TRUE(waitFor([&] { return Enviado(orderId) == QStringLiteral("S"); }, 5000, 10));
    } else {
        bridge.setEntrega(RecordingBridge::Entrega::Enviar);
        Passagem(); // WhatsApp works again: the pass sends the code that is still due
    }
    EXPECT_EQ(CodigosRecebidos(), 1);
    EXPECT_EQ(Enviado(orderId), QStringLiteral("S"));
    EXPECT_EQ(contagem(QStringLiteral("pedido")), 1);

    Passagem(); // delivered: never sent again
    letRun(50);
    EXPECT_EQ(CodigosRecebidos(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Drills, EntregaDoCodigo,
    ::testing::Values(CasoEntrega{"FailedInThePage", RecordingBridge::Entrega::Falhar, false},
                      CasoEntrega{"LostInAReloadDuringThePass", RecordingBridge::Entrega::Descartar, false},
                      CasoEntrega{"WhatsAppDownThenBack", RecordingBridge::Entrega::Reter, true}),
    [](const ::testing::TestParamInfo<CasoEntrega>& info) { return std::string(info.param.nome); });

// A pass lists the open orders once, then asks about them one by one. WhatsApp confirms a paid order's code
// while the pass is still asking about an earlier order: when the pass reaches the paid one, listed as due,
// it sends no second copy.
TEST_F(CodigoDeEntrada, ACodeConfirmedWhileThePassIsUnderWayIsNotSentAgain) {
    TBotConversa primeira;
    int pedidoPrimeiro = 0;
    ASSERT_FALSE(PedidoCobrado(pedidoPrimeiro, primeira).isEmpty()); // unpaid, listed first
    TBotConversa conversa;
    int pedido = 0;
    const QString orderId = PedidoCobrado(pedido, conversa);
    ASSERT_GT(pedido, pedidoPrimeiro);
    ASSERT_TRUE(psp.aprovar(orderId));
    bridge.setEntrega(RecordingBridge::Entrega::Reter);
    Passagem();
    ASSERT_EQ(bridge.Retidos(), 1) << "the code waits for WhatsApp";

    bridge.setEntrega(RecordingBridge::Entrega::Enviar);
    cobranca->tmConsultarPagtoTimer(); // lists both orders; the first one's status request is on its way
    ASSERT_TRUE(cobranca->PassagemEmAndamento());
    bridge.LiberarRetidos(); // WhatsApp confirms the code meanwhile
    ASSERT_TRUE(waitFor([&] { return !cobranca->PassagemEmAndamento(); }, 30000));
    letRun(50);
    EXPECT_EQ(CodigosRecebidos(), 1);
    EXPECT_EQ(Enviado(orderId), QStringLiteral("S"));
}

// WhatsApp confirms the code while the database refuses to mark it sent (the server going down): the next
// pass marks it and sends nothing.
TEST_F(CodigoDeEntrada, ACodeWhoseMarkTheDatabaseRefusedIsMarkedByTheNextPassNotSentAgain) {
    TBotConversa conversa;
    int pedido = 0;
    const QString orderId = PedidoCobrado(pedido, conversa);
    ASSERT_TRUE(psp.aprovar(orderId));
    exec(QStringLiteral("CREATE TRIGGER recusa_marca BEFORE UPDATE ON prod_ecomerce_temp FOR EACH ROW BEGIN "
                        "IF NEW.pagamento_enviado = 'S' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                        "'servidor fora'; END IF; END"));
    Passagem();
    ASSERT_TRUE(
        waitFor([&] { return avisos.join(u'\n').contains(QStringLiteral(u"n\u00E3o marcado")); }, 5000))
        << avisos.join(u'\n').toStdString();
    EXPECT_EQ(CodigosRecebidos(), 1);
    EXPECT_EQ(Enviado(orderId), QStringLiteral("N"));

    exec(QStringLiteral("DROP TRIGGER recusa_marca"));
    Passagem();
    letRun(50);
    EXPECT_EQ(CodigosRecebidos(), 1);
    EXPECT_EQ(Enviado(orderId), QStringLiteral("S"));
}

// The charge's two messages (its text, then the copy-and-paste code the customer pays with) count as sent
// only once WhatsApp confirms them; until then each pass that finds the charge still payable sends them
// again, in their order, never while a send is on its way.
class EntregaDaCobranca : public CenarioPix, public ::testing::WithParamInterface<CasoEntrega> {};

TEST_P(EntregaDaCobranca, TheCustomerGetsTheChargeInOrderOnceWhatsAppCanDeliverIt) {
    mensageiro.whatsapp = &bridge;
    bridge.setEntrega(GetParam().primeira);
    TBotConversa conversa;
    conversa.setID(kChat);
    int pedido = 0;
    const QString orderId = PedidoCobrado(pedido, conversa);
    ASSERT_FALSE(orderId.isEmpty());
    ASSERT_EQ(mensageiro.mensagens.size(), 2);
    const QStringList cobranca{mensageiro.mensagens[0].mensagem, psp.pedido(orderId)->qrCodeText};
    letRun(50); // the outcomes come later, on the charge's thread
    EXPECT_TRUE(bridge.Textos(kChat).isEmpty());
    EXPECT_FALSE(this->cobranca->CobrancaConfirmada(pedido));

    // WhatsApp still failing: the pass tries again and adds nothing; held sends are not sent twice.
    Passagem();
    EXPECT_TRUE(bridge.Textos(kChat).isEmpty());
    EXPECT_EQ(bridge.Retidos(), GetParam().primeira == RecordingBridge::Entrega::Reter ? 2 : 0);
    EXPECT_FALSE(this->cobranca->CobrancaConfirmada(pedido));

    bridge.setEntrega(RecordingBridge::Entrega::Enviar);
    if (GetParam().liberarRetidos)
        bridge.LiberarRetidos();
    else
        Passagem();
    ASSERT_TRUE(waitFor([&] { return this->cobranca->CobrancaConfirmada(pedido); }, 5000, 10));
    EXPECT_EQ(bridge.Textos(kChat), cobranca);

    Passagem(); // confirmed: never sent again
    letRun(50);
    EXPECT_EQ(bridge.Textos(kChat), cobranca);
}

INSTANTIATE_TEST_SUITE_P(
    Drills, EntregaDaCobranca,
    ::testing::Values(CasoEntrega{"FailedInThePage", RecordingBridge::Entrega::Falhar, false},
                      CasoEntrega{"LostInAReload", RecordingBridge::Entrega::Descartar, false},
                      CasoEntrega{"WhatsAppDownThenBack", RecordingBridge::Entrega::Reter, true}),
    [](const ::testing::TestParamInfo<CasoEntrega>& info) { return std::string(info.param.nome); });

// A charge whose messages were lost is not sent again once it stops being payable: paid (the entrance code
// goes instead), expired or withdrawn at the provider, or closed by the dialogue.
struct CasoCobrancaEncerrada {
    const char* nome;
    std::function<void(TPspDouble&, TBotDAO&, const QString& orderId, int pedido)> encerrar;
    bool codigoDeEntrada;
};

void PrintTo(const CasoCobrancaEncerrada& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class CobrancaEncerrada : public CenarioPix, public ::testing::WithParamInterface<CasoCobrancaEncerrada> {};

TEST_P(CobrancaEncerrada, ItsLostMessagesAreNotSentAgain) {
    mensageiro.whatsapp = &bridge;
    bridge.setEntrega(RecordingBridge::Entrega::Falhar);
    TBotConversa conversa;
    conversa.setID(kChat);
    int pedido = 0;
    const QString orderId = PedidoCobrado(pedido, conversa);
    ASSERT_FALSE(orderId.isEmpty());
    letRun(50);
    ASSERT_FALSE(cobranca->CobrancaConfirmada(pedido));

    bridge.setEntrega(RecordingBridge::Entrega::Enviar);
    GetParam().encerrar(psp, dao, orderId, pedido);
    Passagem();
    Passagem();
    letRun(50);
    const QStringList textos = bridge.Textos(kChat);
    EXPECT_EQ(textos.size(), GetParam().codigoDeEntrada ? 1 : 0) << textos.join(u'|').toStdString();
    if (GetParam().codigoDeEntrada && !textos.isEmpty())
        EXPECT_TRUE(textos[0].contains(QStringLiteral("foi aprovado")));
    EXPECT_TRUE(cobranca->CobrancaConfirmada(pedido)); // nothing left waiting
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CobrancaEncerrada,
    ::testing::Values(CasoCobrancaEncerrada{"Paid",
                                            [](TPspDouble& psp, TBotDAO&, const QString& orderId, int) {
                                                ASSERT_TRUE(psp.aprovar(orderId));
                                            },
                                            true},
                      CasoCobrancaEncerrada{"Expired",
                                            [](TPspDouble& psp, TBotDAO&, const QString& orderId, int) {
                                                ASSERT_TRUE(psp.expirar(orderId));
                                            },
                                            false},
                      CasoCobrancaEncerrada{"ClosedByTheDialogue",
                                            [](TPspDouble&, TBotDAO& dao, const QString&, int pedido) {
                                                dao.FechaPedidoNaoPago(7, pedido);
                                            },
                                            false}),
    [](const ::testing::TestParamInfo<CasoCobrancaEncerrada>& info) { return std::string(info.param.nome); });

// Asking for the charge again sends the stored code as a confirmed message too: lost, the next pass sends it.
TEST_F(CenarioPix, TheStoredChargeSentAgainIsConfirmedToo) {
    TBotConversa conversa;
    conversa.setID(kChat);
    int pedido = 0;
    const QString orderId = PedidoCobrado(pedido, conversa);
    ASSERT_FALSE(orderId.isEmpty());
    letRun(50);
    ASSERT_TRUE(cobranca->CobrancaConfirmada(pedido));

    mensageiro.whatsapp = &bridge;
    bridge.setEntrega(RecordingBridge::Entrega::Descartar);
    Gerar(conversa, pedido); // the customer chose "finish" again
    letRun(50);
    EXPECT_FALSE(cobranca->CobrancaConfirmada(pedido));
    bridge.setEntrega(RecordingBridge::Entrega::Enviar);
    Passagem();
    ASSERT_TRUE(waitFor([&] { return cobranca->CobrancaConfirmada(pedido); }, 5000, 10));
    ASSERT_EQ(bridge.Textos(kChat).size(), 1);
    EXPECT_EQ(bridge.Textos(kChat)[0], mensageiro.mensagens.last().mensagem);
    EXPECT_TRUE(bridge.Textos(kChat)[0].contains(psp.pedido(orderId)->qrCodeText));
}

// The service started while the database refused the bot: the charge must use the account row loaded with the
// first connection that works, so the customer can pay and gets the code.
TEST_F(CenarioPix, DatabaseLateAtStartTheChargePaymentSaleAndCodeStillHappen) {
    exec(QStringLiteral("CREATE USER 'tardio'@'localhost' IDENTIFIED BY 'pw' ACCOUNT LOCK"));
    exec(QStringLiteral("GRANT ALL ON `%1`.* TO 'tardio'@'localhost'").arg(db.name()));
    TParametrosConexao conexao;
    conexao.banco = db.name();
    conexao.host = QStringLiteral("localhost");
    conexao.usuario = QStringLiteral("tardio");
    conexao.senha = QStringLiteral("pw");
    conexao.socket = db.socketPath();
    TBotDAO tardio;
    EXPECT_FALSE(tardio.DataModuleCreate(conexao));
    TCobrancaPix servico(tardio, bridge, mensageiro, config, pasta.path());
    servico.ConfigurarConexao(1); // as the service does at start: from the empty account row
    servico.ConfigurarConexao(2);
    servico.setWhatsAppConectado([] { return true; });

    exec(QStringLiteral("ALTER USER 'tardio'@'localhost' ACCOUNT UNLOCK"));
    const int pedido = tardio.InsereItemPedido(0, 7, kChat, 1, 1, 2); // the first connection that works
    ASSERT_GT(pedido, 0);
    TBotConversa conversa;
    conversa.setIDPedido(pedido);
    servico.GerarQrCode(conversa, pedido);
    ASSERT_TRUE(waitFor([&] { return !conversa.Aguardando(); }, 30000, 5));
    ASSERT_FALSE(conversa.Order_id().isEmpty()) << avisos.join(QStringLiteral("; ")).toStdString();
    ASSERT_TRUE(psp.aprovar(conversa.Order_id()));

    servico.tmConsultarPagtoTimer();
    ASSERT_TRUE(waitFor([&] { return !servico.PassagemEmAndamento(); }, 30000, 10));
    ASSERT_TRUE(waitFor(
        [&] {
            return contagem(
                       QStringLiteral("prod_ecomerce_temp WHERE pagamento_enviado = 'S' AND order_id = '") +
                       conversa.Order_id() + u'\'') > 0;
        },
        5000, 10));
    EXPECT_EQ(contagem(QStringLiteral("pedido")), 1);
    EXPECT_TRUE(bridge.Recebeu(kChat, QStringLiteral("foi aprovado")));
}

// Twenty conversations close while the provider hangs on their charges: every closing check is under way at
// once, none has answered, and another customer is served meanwhile (the bot thread is free).
TEST_F(CenarioPix, ClosingChecksWithAHangingProviderDoNotHoldOtherCustomers) {
    QStringList pendentes;
    for (int i = 0; i < 20; ++i) {
        TBotConversa conversa;
        int pedido = 0;
        const QString orderId = PedidoCobrado(pedido, conversa);
        ASSERT_FALSE(orderId.isEmpty());
        psp.atrasarPedido(orderId, 60000);
        pendentes << orderId;
    }
    int respondidas = 0;
    for (const QString& orderId : pendentes) {
        TCobrancaAberta aberta;
        aberta.cliente = 7;
        aberta.orderId = orderId;
        aberta.chatId = kChat;
        cobranca->RetirarCobrancaDepois(aberta, [&respondidas](TFechamentoCobranca) { ++respondidas; });
    }
    // Another customer buys now: the charge is created and sent while all twenty checks still hang.
    TBotConversa outro;
    int pedido = 0;
    const QString orderId = PedidoCobrado(pedido, outro);
    EXPECT_FALSE(orderId.isEmpty());
    EXPECT_EQ(outro.Qrcod(), psp.pedido(orderId)->qrCodeText);
    EXPECT_EQ(respondidas, 0);
    // The hanging requests end with the client's own time limit and count as unknown: the orders stay.
    psp.parar();
    ASSERT_TRUE(waitFor([&] { return respondidas == 20; }, 60000, 20));
    EXPECT_EQ(contagem(QStringLiteral("prod_ecomerce_temp WHERE finalizado IS NOT NULL")), 0);
}

// The charge counts as confirmed only when both its messages are: WhatsApp confirms the text, the code
// waits. The next pass sends only what is missing, and a restart in between changes nothing of that.
TEST_F(CenarioPix, AChargeIsConfirmedOnlyWhenBothItsMessagesAre) {
    mensageiro.whatsapp = &bridge;
    bridge.setEntrega(RecordingBridge::Entrega::Reter);
    TBotConversa conversa;
    conversa.setID(kChat);
    int pedido = 0;
    const QString orderId = PedidoCobrado(pedido, conversa);
    ASSERT_FALSE(orderId.isEmpty());
    ASSERT_EQ(bridge.Retidos(), 2);
    bridge.LiberarRetidos(true, 1); // the text goes out and is confirmed
    bridge.LiberarRetidos(false);   // the copy-and-paste code fails
    letRun(50);
    EXPECT_FALSE(cobranca->CobrancaConfirmada(pedido));

    criarCobranca(); // the program restarts
    EXPECT_FALSE(cobranca->CobrancaConfirmada(pedido));
    bridge.setEntrega(RecordingBridge::Entrega::Enviar);
    Passagem();
    ASSERT_TRUE(waitFor([&] { return cobranca->CobrancaConfirmada(pedido); }, 5000, 10));
    EXPECT_EQ(bridge.Textos(kChat),
              (QStringList{mensageiro.mensagens[0].mensagem, psp.pedido(orderId)->qrCodeText}));
}

namespace {

// Where the program is killed on the way of a paid order's code, and what WhatsApp does until then.
struct CasoReinicio {
    const char* nome;
    RecordingBridge::Entrega antes; // the code's send before the kill
    bool marcaRecusada;             // the database refuses the "sent" mark before the kill
};

void PrintTo(const CasoReinicio& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class ReinicioDoCodigo : public CodigoDeEntrada, public ::testing::WithParamInterface<CasoReinicio> {};

} // namespace

// Killed between the payment and its code (the code still on its way, or confirmed but not yet marked), the
// program started again delivers the code exactly once, with its own approval text.
TEST_P(ReinicioDoCodigo, TheCodeReachesTheCustomerOnceWithTheProgramsText) {
    TBotConversa conversa;
    int pedido = 0;
    const QString orderId = PedidoCobrado(pedido, conversa);
    ASSERT_TRUE(psp.aprovar(orderId));
    if (GetParam().marcaRecusada)
        exec(QStringLiteral(
            "CREATE TRIGGER recusa_marca BEFORE UPDATE ON prod_ecomerce_temp FOR EACH ROW BEGIN "
            "IF NEW.pagamento_enviado = 'S' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
            "'servidor fora'; END IF; END"));
    bridge.setEntrega(GetParam().antes);
    Passagem();
    letRun(50);
    EXPECT_EQ(Enviado(orderId), QStringLiteral("N"));

    criarCobranca(); // killed and started again: nothing of the first run is in memory
    if (GetParam().marcaRecusada)
        exec(QStringLiteral("DROP TRIGGER recusa_marca"));
    bridge.setEntrega(RecordingBridge::Entrega::Enviar);
    Passagem();
    ASSERT_TRUE(waitFor([&] { return Enviado(orderId) == QStringLiteral("S"); }, 5000, 10));
    Passagem();
    letRun(50);
    EXPECT_EQ(CodigosRecebidos(), 1);
    for (const QString& texto : bridge.Textos(kChat))
        if (texto.contains(QStringLiteral("[CPF: ")))
            EXPECT_TRUE(texto.contains(QStringLiteral("compra de PASSAPORTE"))) << texto.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Kills, ReinicioDoCodigo,
    ::testing::Values(CasoReinicio{"BeforeTheCodeReachedThePage", RecordingBridge::Entrega::Reter, false},
                      CasoReinicio{"WhileTheCodeWasInThePage", RecordingBridge::Entrega::Interromper, false},
                      CasoReinicio{"AfterConfirmationBeforeTheMark", RecordingBridge::Entrega::Enviar, true},
                      CasoReinicio{"AfterAFailure", RecordingBridge::Entrega::Falhar, false}),
    [](const ::testing::TestParamInfo<CasoReinicio>& info) { return std::string(info.param.nome); });

// Killed after the charge was created and before WhatsApp confirmed its messages: the program started again
// sends them while the order can still be paid, and a message the page had already named (it reached the
// customer) is not sent a second time.
struct CasoCobrancaInterrompida {
    const char* nome;
    RecordingBridge::Entrega antes;
};

class CobrancaInterrompida : public CenarioPix,
                             public ::testing::WithParamInterface<CasoCobrancaInterrompida> {};

TEST_P(CobrancaInterrompida, TheChargeReachesTheCustomerOnceAfterARestart) {
    mensageiro.whatsapp = &bridge;
    bridge.setEntrega(GetParam().antes);
    TBotConversa conversa;
    conversa.setID(kChat);
    int pedido = 0;
    const QString orderId = PedidoCobrado(pedido, conversa);
    ASSERT_FALSE(orderId.isEmpty());
    criarCobranca();
    bridge.setEntrega(RecordingBridge::Entrega::Enviar);
    Passagem();
    ASSERT_TRUE(waitFor([&] { return cobranca->CobrancaConfirmada(pedido); }, 5000, 10));
    EXPECT_EQ(bridge.Textos(kChat),
              (QStringList{mensageiro.mensagens[0].mensagem, psp.pedido(orderId)->qrCodeText}));
}

INSTANTIATE_TEST_SUITE_P(
    Kills, CobrancaInterrompida,
    ::testing::Values(CasoCobrancaInterrompida{"BeforeItReachedThePage", RecordingBridge::Entrega::Reter},
                      CasoCobrancaInterrompida{"WhileItWasInThePage", RecordingBridge::Entrega::Interromper}),
    [](const ::testing::TestParamInfo<CasoCobrancaInterrompida>& info) {
        return std::string(info.param.nome);
    });
