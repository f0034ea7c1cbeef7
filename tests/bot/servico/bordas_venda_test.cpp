// The edges of a sale, where two of its events meet: two chats of one customer, a payment during a closing, a
// line added after the charge, a charge older than the weekend, a customer the web client gives no phone
// for, a provider that cannot withdraw. Each runs through the service as the program runs it, against the
// real database and the provider double, and ends with what must always hold: every paid order has exactly
// one sale of exactly the paid total and exactly one entrance code; an order that was not paid gets none.
#include "ServicoFixture.h"

#include "tests/support/WaitFor.h"

#include <QRegularExpression>

namespace {

const QString kLid = u"210000111122223@lid"_s;

const QStringList kCadastroECarrinho = {u"oi"_s, u"Maria da Silva"_s, u"529.982.247-25"_s, u"1"_s, u"1"_s,
                                        u"1"_s};

class BordasDaVenda : public Servico {
protected:
    void SetUp() override {
        Servico::SetUp();
        config.tempoInatividadeMs = 3000;
    }

    // One message from any chat, handled before this returns.
    void EscreverDe(const QString& chat, const QString& remetente, const QString& texto) {
        const int antes = lotes;
        host->EntregarLote(LoteDoChat(chat, remetente, u"Maria"_s, texto, ++t));
        ASSERT_TRUE(waitFor([&] { return lotes > antes; }));
    }
    void Roteiro(const QString& chat, const QString& remetente, const QStringList& linhas) {
        for (const QString& linha : linhas)
            EscreverDe(chat, remetente, linha);
    }
    bool Recebeu(const QString& chat, const QString& trecho) {
        return waitFor([&] { return bridge.Recebeu(chat, trecho); });
    }
    // A new customer registers in the chat, puts a pass in the cart and finishes: the charge's order id,
    // empty when no charge came.
    QString CompraAteACobranca(const QString& chat) {
        Roteiro(chat, chat, kCadastroECarrinho);
        EscreverDe(chat, chat, u"2"_s);
        return Recebeu(chat, u"Sua compra está quase finalizando!"_s) ? UltimaCobranca() : QString();
    }
    // The provider's order id of the charge last created.
    QString UltimaCobranca() {
        EXPECT_TRUE(waitFor([&] { return !psp->pedidos().isEmpty(); }));
        return psp->pedidos().isEmpty() ? QString() : psp->pedidos().last().orderId;
    }
    int PedidoDa(const QString& orderId) {
        return Valor(u"SELECT MAX(cod) FROM prod_ecomerce_temp WHERE order_id = '"_s + orderId + u"'"_s)
            .toInt();
    }
    qsizetype Consultas(const QString& orderId) const {
        qsizetype n = 0;
        for (const TPspDouble::Requisicao& r : psp->requisicoes())
            n += r.metodo == "GET" && r.caminho.endsWith(orderId) ? 1 : 0;
        return n;
    }
    int CodigosDe(int pedido) {
        const QRegularExpression codigo(u"\\[CPF: [0-9.\\-]*-"_s + QString::number(pedido) + u"\\]"_s);
        int n = 0;
        for (const RecordingBridge::Envio& e : bridge.Mensagens())
            n += e.mensagem.contains(codigo) ? 1 : 0;
        return n;
    }

    // What must hold whatever happened: paid means one sale of the paid total and one code, unpaid means
    // neither, and the customer is in the club's table once.
    void Invariantes() {
        AguardarFinal();
        QList<double> pagos;
        for (const TPspDouble::Pedido& p : psp->pedidos()) {
            const int pedido = PedidoDa(p.orderId);
            if (p.status == u"approved"_s) {
                pagos.append(p.total);
                EXPECT_EQ(CodigosDe(pedido), 1) << "order " << pedido << " paid: one code";
            } else {
                EXPECT_EQ(CodigosDe(pedido), 0) << "order " << pedido << " " << p.status.toStdString();
            }
        }
        QList<double> vendas;
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(u"SELECT total FROM pedido ORDER BY total"_s));
        while (q.next())
            vendas.append(q.value(0).toDouble());
        std::sort(pagos.begin(), pagos.end());
        EXPECT_EQ(vendas, pagos) << "the sales are exactly the payments";
        EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM cliente WHERE cpf IN ('529.982.247-25', '52998224725')"_s),
                  u"1"_s);
        EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM cliente WHERE fone1 LIKE '%22223' OR fone2 LIKE '%22223'"_s),
                  u"0"_s)
            << "a chat's LID digits are no phone";
    }

public:
    // The scenarios, one per edge.
    void DuasConversasDeUmCliente();
    void PagamentoDuranteOFechamento();
    void LinhaDepoisDaCobranca();
    void CobrancaDeTresDiasAtras();
    void ClienteLidSemTelefone();
    void ClienteLidComTelefone();
    void CancelamentoSemProvedor();

protected:
    // Lets the follow-up see what the scenario left: the provider's final states reach the database.
    void AguardarFinal() {
        waitFor(
            [&] {
                for (const TPspDouble::Pedido& p : psp->pedidos())
                    if (p.status == u"approved"_s && CodigosDe(PedidoDa(p.orderId)) == 0)
                        return false;
                return true;
            },
            20000);
    }
};

struct CasoBorda {
    const char* nome;
    void (BordasDaVenda::*roteiro)();
};

class BordaDaVenda : public BordasDaVenda, public ::testing::WithParamInterface<CasoBorda> {};

// The same phone writes from its @c.us chat and from an @lid chat: two carts kept apart. The first chat's
// idle closing closes its own cart only; the second's charge is followed, paid and answered.
void BordasDaVenda::DuasConversasDeUmCliente() {
    const QString chatA = ChatDe(kTelefone);
    Roteiro(chatA, chatA, kCadastroECarrinho);
    Roteiro(kLid, chatA, {u"oi"_s, u"1"_s, u"1"_s, u"2"_s, u"2"_s});
    ASSERT_TRUE(Recebeu(kLid, u"Sua compra está quase finalizando!"_s));
    const QString orderId = UltimaCobranca();
    letRun(1500);
    EscreverDe(kLid, chatA, u"oi"_s); // the second chat is still talking when the first one's time is up
    ASSERT_TRUE(Recebeu(chatA, kFimDoTempo));
    psp->aprovar(orderId);
    ASSERT_TRUE(Recebeu(kLid, u"foi aprovado"_s));
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM prod_ecomerce_temp WHERE id_conversa = '"_s + chatA +
                    u"' AND finalizado IS NOT NULL"_s),
              u"1"_s)
        << "the first chat's own cart is closed";
    EXPECT_EQ(Valor(u"SELECT total FROM pedido"_s).toDouble(), 100.0);
}

// The customer pays while the closing's status request is on its way, and the follow-up asks too: the two
// never interleave, so the order is either sold with its code or (paid after the closing looked) refunded by
// the withdrawal with no code and the operator told; never refunded and answered both.
void BordasDaVenda::PagamentoDuranteOFechamento() {
    const QString chat = ChatDe(kTelefone);
    const QString orderId = CompraAteACobranca(chat);
    ASSERT_FALSE(orderId.isEmpty());
    host->setWhatsAppConectado(false); // no follow-up pass until the closing has asked
    letRun(300);                       // a pass under way ends
    psp->atrasarPedido(orderId, 800);
    const qsizetype antes = Consultas(orderId);
    ASSERT_TRUE(Recebeu(chat, kFimDoTempo));
    ASSERT_TRUE(waitFor([&] { return Consultas(orderId) > antes; })) << "the closing asks the provider";
    psp->aprovar(orderId);
    host->setWhatsAppConectado(true); // the follow-up asks again meanwhile
    ASSERT_TRUE(waitFor(
        [&] { return psp->pedido(orderId)->status == u"refunded"_s || CodigosDe(PedidoDa(orderId)) > 0; }));
    letRun(2000); // both askers have answered
    if (psp->pedido(orderId)->status == u"refunded"_s) {
        EXPECT_TRUE(waitFor([&] { return avisos.join(u'\n').contains(u"estornado"_s); }));
        EXPECT_EQ(
            Valor(u"SELECT MAX(observacao) FROM prod_ecomerce_temp WHERE order_id = '"_s + orderId + u"'"_s),
            u"PIX ESTORNADO"_s);
    }
}

// A returning customer adds a line after the charge: the charged order stays as it was charged, the line
// starts an order of its own, and the sale sells exactly what was paid.
void BordasDaVenda::LinhaDepoisDaCobranca() {
    const QString chat = ChatDe(kTelefone);
    const QString orderId = CompraAteACobranca(chat);
    ASSERT_FALSE(orderId.isEmpty());
    Roteiro(chat, chat, {u"oi"_s, u"1"_s, u"1"_s, u"3"_s});
    EXPECT_EQ(Valor(u"SELECT COUNT(DISTINCT cod) FROM prod_ecomerce_temp"_s), u"2"_s);
    EXPECT_EQ(
        Valor(u"SELECT SUM(valor * qtde) FROM prod_ecomerce_temp WHERE order_id = '"_s + orderId + u"'"_s)
            .toDouble(),
        psp->pedido(orderId)->total);
    psp->aprovar(orderId);
    ASSERT_TRUE(Recebeu(chat, u"foi aprovado"_s));
}

// The PC was off over a long weekend: a charge of three days ago, paid meanwhile, still gets its sale and its
// code.
void BordasDaVenda::CobrancaDeTresDiasAtras() {
    const QString chat = ChatDe(kTelefone);
    const QString orderId = CompraAteACobranca(chat);
    ASSERT_FALSE(orderId.isEmpty());
    // The PC is switched off with the charge open; the customer pays meanwhile; it comes back days later.
    host->Encerrar();
    ASSERT_TRUE(waitFor([this] { return finalizado; }));
    host.reset();
    finalizado = false;
    psp->aprovar(orderId);
    QSqlQuery q(db.db());
    ASSERT_TRUE(q.exec(u"UPDATE prod_ecomerce_temp SET data = data - INTERVAL 3 DAY, data_pagamento = "
                       u"data_pagamento - INTERVAL 3 DAY"_s));
    Iniciar();
    ASSERT_TRUE(Recebeu(chat, u"foi aprovado"_s));
}

// Registered from the phone's chat, the customer later writes from an @lid chat the web client gives no phone
// for: known again by the CPF, never registered twice, and the chat's digits are stored nowhere.
void BordasDaVenda::ClienteLidSemTelefone() {
    const QString chat = ChatDe(kTelefone);
    Roteiro(chat, chat, {u"oi"_s, u"Maria da Silva"_s, u"529.982.247-25"_s});
    Roteiro(kLid, kLid, {u"oi"_s, u"Maria da Silva"_s, u"52998224725"_s, u"1"_s, u"1"_s, u"1"_s, u"2"_s});
    ASSERT_TRUE(Recebeu(kLid, u"Sua compra está quase finalizando!"_s));
    const QString orderId = UltimaCobranca();
    EXPECT_EQ(
        Valor(
            u"SELECT COUNT(*) = SUM(t.cliente = (SELECT codigo FROM cliente WHERE cpf = '52998224725')) FROM "
            u"prod_ecomerce_temp t"_s),
        u"1"_s);
    psp->aprovar(orderId);
    ASSERT_TRUE(Recebeu(kLid, u"foi aprovado"_s));
}

// A returning customer writing from an @lid chat whose phone the web client does give is known by that
// phone at once: greeted by name, not registered again.
void BordasDaVenda::ClienteLidComTelefone() {
    const QString chat = ChatDe(kTelefone);
    Roteiro(chat, chat, {u"oi"_s, u"Maria da Silva"_s, u"529.982.247-25"_s});
    EscreverDe(kLid, chat, u"oi"_s);
    ASSERT_TRUE(Recebeu(kLid, u"Olá *MARIA DA SILVA*"_s));
    EXPECT_FALSE(bridge.Recebeu(kLid, kNovo));
}

// The provider cannot be reached when the customer cancels: the customer is told the order stays open (it
// does), and is never told it was cancelled.
void BordasDaVenda::CancelamentoSemProvedor() {
    const QString chat = ChatDe(kTelefone);
    const QString orderId = CompraAteACobranca(chat);
    ASSERT_FALSE(orderId.isEmpty());
    psp->falharPedido(orderId, TPspDouble::Falha::Erro500);
    Roteiro(chat, chat, {u"oi"_s, u"3"_s, u"1"_s});
    ASSERT_TRUE(Recebeu(chat, u"Não consegui cancelar a compra agora"_s));
    EXPECT_FALSE(bridge.Recebeu(chat, u"Compra cancelada!"_s));
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM prod_ecomerce_temp WHERE finalizado IS NULL"_s), u"1"_s);
    psp->falharPedido(orderId, TPspDouble::Falha::Nenhuma);
}

TEST_P(BordaDaVenda, PaidMeansOneSaleOfThePaidTotalAndOneCodeUnpaidMeansNeither) {
    Iniciar();
    (this->*GetParam().roteiro)();
    if (HasFatalFailure())
        return;
    Invariantes();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, BordaDaVenda,
    ::testing::Values(CasoBorda{"TwoChatsOfOneCustomer", &BordasDaVenda::DuasConversasDeUmCliente},
                      CasoBorda{"PaymentDuringAClosing", &BordasDaVenda::PagamentoDuranteOFechamento},
                      CasoBorda{"LineAddedAfterTheCharge", &BordasDaVenda::LinhaDepoisDaCobranca},
                      CasoBorda{"ChargeOfThreeDaysAgo", &BordasDaVenda::CobrancaDeTresDiasAtras},
                      CasoBorda{"LidCustomerWithoutPhone", &BordasDaVenda::ClienteLidSemTelefone},
                      CasoBorda{"LidCustomerWithPhone", &BordasDaVenda::ClienteLidComTelefone},
                      CasoBorda{"CancelWithTheProviderDown", &BordasDaVenda::CancelamentoSemProvedor}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
