#include "CenarioPix.h"

#include "common/TDialogs.h"
#include "tests/support/MariaDbServer.h"

#include <QTimer>

// Two approved orders of two chats, waiting for the follow-up.
class FalhasPix : public CenarioPix {
protected:
    void SetUp() override {
        CenarioPix::SetUp();
        TDialogs::setHandler([this](TDialogs::Kind, const QString&, const QString& texto) {
            caixas.append(texto);
            return true;
        });
        for (const QString& chat :
             {QStringLiteral("5511911111111@c.us"), QStringLiteral("5511922222222@c.us")}) {
            TBotConversa conversa;
            const int pedido = NovoPedido({{1, 1}}, chat);
            conversa.setIDPedido(pedido);
            Gerar(conversa, pedido);
            ASSERT_FALSE(conversa.Order_id().isEmpty());
            psp.aprovar(conversa.Order_id());
            orderIds.append(conversa.Order_id());
        }
    }
    void TearDown() override { TDialogs::resetHandler(); }

    void AmbosPagosUmaVez() {
        EXPECT_EQ(bridge.Envios().size(), 2);
        QStringList chats;
        for (const auto& envio : bridge.Envios())
            chats.append(envio.numero);
        chats.sort();
        EXPECT_EQ(chats,
                  (QStringList{QStringLiteral("5511911111111@c.us"), QStringLiteral("5511922222222@c.us")}));
        EXPECT_EQ(contagem(QStringLiteral("pedido")), 2);
        EXPECT_EQ(contagem(QStringLiteral("items_pedido")), 2);
        EXPECT_EQ(contagem(QStringLiteral("prod_ecomerce_temp WHERE pagamento_id IS NOT NULL AND "
                                          "pagamento_enviado = 'S'")),
                  2);
    }

    void NadaPago() {
        EXPECT_TRUE(bridge.Envios().isEmpty());
        EXPECT_EQ(contagem(QStringLiteral("pedido")), 0);
        EXPECT_EQ(contagem(QStringLiteral("items_pedido")), 0);
        EXPECT_EQ(contagem(QStringLiteral(
                      "prod_ecomerce_temp WHERE pagamento_id IS NULL AND order_id IS NOT NULL")),
                  2);
    }

    QStringList orderIds;
    QStringList caixas;
};

class FalhaDoProvedor : public FalhasPix, public ::testing::WithParamInterface<Pane> {};

TEST_P(FalhaDoProvedor, NothingIsLostOrDoubledAndTheNextPassRecovers) {
    // Long enough for every answer of the recovering passes on a loaded machine; the slow provider is twice
    // as slow.
    config.tempoLimiteMs = 2000;
    criarCobranca();
    ProvocarPane(psp, GetParam(), 4000);
    Passagem();
    NadaPago();
    EXPECT_EQ(avisos.size(), 2); // one notice per order, no message box
    EXPECT_TRUE(caixas.isEmpty());

    psp.atrasar(0);
    psp.falhar(TPspDouble::Falha::Nenhuma);
    ASSERT_TRUE(psp.iniciar(QHostAddress::LocalHost, quint16(config.enderecoSandbox.port())));
    Passagem();
    AmbosPagosUmaVez();
    Passagem();
    AmbosPagosUmaVez();
}

INSTANTIATE_TEST_SUITE_P(Panes, FalhaDoProvedor,
                         ::testing::Values(Pane::Caido, Pane::Lento, Pane::Erro500, Pane::JsonInvalido,
                                           Pane::Fechado));

TEST_F(FalhasPix, TokensDyingInTheMiddleOfAPassAreRenewedWithinThePass) {
    config.espacamentoMs = 600;
    criarCobranca();
    const int antes = psp.autenticacoes();
    cobranca->tmConsultarPagtoTimer();
    QTimer revogar;
    revogar.setSingleShot(true);
    QObject::connect(&revogar, &QTimer::timeout, &revogar, [this] { psp.revogarTokens(); });
    revogar.start(300); // after the first status request, before the second
    Passagem();
    AmbosPagosUmaVez();
    EXPECT_EQ(psp.autenticacoes(), antes + 2); // the pass's first token, then one after the revocation
}

TEST_F(FalhasPix, SaleFailureUndoesThePaymentRecordAndTheNextPassRecordsItOnce) {
    exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON pedido FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'venda recusada'"));
    Passagem();
    NadaPago(); // the lines' payment was undone with the failed sale: never half paid
    EXPECT_EQ(avisos.size(), 2);
    EXPECT_TRUE(caixas.isEmpty());

    exec(QStringLiteral("DROP TRIGGER recusa"));
    Passagem();
    AmbosPagosUmaVez();
}

TEST_F(FalhasPix, DatabaseRestartedDuringAPassLosesNothingAndDoublesNothing) {
    psp.atrasar(200); // the status answers arrive while the server is down or just back
    cobranca->tmConsultarPagtoTimer();
    QString erro;
    ASSERT_TRUE(MariaDbServer::shared().restart(&erro)) << erro.toStdString();
    waitFor([this] { return !cobranca->PassagemEmAndamento(); });
    db.db().close();
    ASSERT_TRUE(db.db().open());
    if (bridge.Envios().size() < 2)
        Passagem();
    AmbosPagosUmaVez();
    Passagem();
    AmbosPagosUmaVez();
}

// The dialogue's last question to the provider (idle closing) and a pass asking about the same approved
// order at the same time: one sale, one message.
TEST_F(FalhasPix, ClosingCheckRacingAPassSellsAndAnnouncesOnce) {
    psp.atrasar(150);
    cobranca->tmConsultarPagtoTimer(); // its status request is in flight
    const int pedido = valor(QStringLiteral("SELECT cod FROM prod_ecomerce_temp WHERE order_id = '") +
                             orderIds[0] + QStringLiteral("'"))
                           .toInt();
    EXPECT_EQ(Retirar(orderIds[0], pedido, QStringLiteral("5511911111111@c.us")), TFechamentoCobranca::Paga);
    Passagem();
    AmbosPagosUmaVez();
}

TEST_F(FalhasPix, PassesNeverOverlapAndTheThreadServesOtherWorkBetweenRequests) {
    config.espacamentoMs = 200;
    criarCobranca();
    cobranca->IniciarConsultas();
    cobranca->tmConsultarPagtoTimer();
    EXPECT_FALSE(cobranca->ConsultasAtivas()); // off during its own pass
    bool atendidoDuranteAPassagem = false;
    QTimer::singleShot(50, cobranca.get(), [&] {
        atendidoDuranteAPassagem = cobranca->PassagemEmAndamento();
        cobranca->tmConsultarPagtoTimer(); // a second tick while the pass runs does nothing
    });
    Passagem();
    EXPECT_TRUE(atendidoDuranteAPassagem);
    EXPECT_EQ(StatusRequests(orderIds[0]), 1);
    EXPECT_EQ(StatusRequests(orderIds[1]), 1);
    EXPECT_TRUE(cobranca->ConsultasAtivas()); // back on after the pass
    AmbosPagosUmaVez();
}

// The provider hangs while it creates a charge: only that conversation waits (the bot thread goes on with
// everything else), and the charge that comes is recorded and shown; once the conversation is gone before
// the answer, nobody would ever show the charge, so it is withdrawn: never a pending charge the customer
// could pay and the database does not know.
struct CasoCriacaoLenta {
    bool conversaTermina;
};

class CriacaoLenta : public CenarioPix, public ::testing::WithParamInterface<CasoCriacaoLenta> {};

TEST_P(CriacaoLenta, TheChargeCreatedIsRecordedOrWithdrawnNeverLeftPayable) {
    const int pedido = NovoPedido({{1, 1}});
    psp.atrasar(1500);
    auto conversa = std::make_unique<TBotConversa>();
    conversa->setIDPedido(pedido);
    cobranca->GerarQrCode(*conversa, pedido);
    EXPECT_TRUE(conversa->Aguardando());
    bool outroServido = false;
    QTimer::singleShot(100, cobranca.get(), [&] { outroServido = true; });
    ASSERT_TRUE(waitFor([&] { return outroServido; }, 5000, 5)) << "the bot thread is held";
    EXPECT_TRUE(mensageiro.mensagens.isEmpty());
    if (GetParam().conversaTermina)
        conversa.reset();
    ASSERT_TRUE(waitFor(
        [&] {
            const QList<TPspDouble::Pedido> pedidos = psp.pedidos();
            return pedidos.size() == 1 &&
                   (!GetParam().conversaTermina || pedidos.first().status != QStringLiteral("pending")) &&
                   (GetParam().conversaTermina || !conversa->Aguardando());
        },
        30000, 10));
    psp.atrasar(0);
    if (!GetParam().conversaTermina) {
        ASSERT_EQ(mensageiro.mensagens.size(), 2);
        EXPECT_EQ(mensageiro.mensagens[1].mensagem, psp.pedidos().value(0).qrCodeText);
        EXPECT_EQ(valor(QStringLiteral("SELECT MAX(order_id) FROM prod_ecomerce_temp")).toString(),
                  conversa->Order_id());
        return;
    }
    EXPECT_TRUE(mensageiro.mensagens.isEmpty());
    EXPECT_EQ(contagem(QStringLiteral("prod_ecomerce_temp WHERE order_id IS NOT NULL")), 0);
    EXPECT_EQ(psp.pedidos().first().status, QStringLiteral("cancelled"))
        << "a charge nobody will show must not stay payable";
}

INSTANTIATE_TEST_SUITE_P(Casos, CriacaoLenta,
                         ::testing::Values(CasoCriacaoLenta{false}, CasoCriacaoLenta{true}),
                         [](const auto& info) {
                             return std::string(info.param.conversaTermina ? "ConversationGoneWithdrawn"
                                                                           : "ConversationWaitsShown");
                         });
