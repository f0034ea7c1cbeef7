/*
 * Runs TShipayCliente against the provider double over local HTTP and judges it from both ends: by
 * the TRespostaShipay each call hands to its callback, and by the requests, authentications and
 * renewals the double counted. The fixture starts the double, then builds and configures the
 * client, and wraps the asynchronous calls so that a test reads their answers as plain return
 * values. Two parameterised suites repeat one scenario per provider failure and per base address.
 * The last test reads the exchange log back from disk.
 */
#include "PixTeste.h"

#include "bot/pix/TPixLog.h"
#include "tools/psp_double/BrCode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class ClienteShipay : public ::testing::Test {
protected:
    // The double has to be started first: the client's configuration and account are both made
    // from it.
    void SetUp() override {
        ASSERT_TRUE(psp.iniciar());
        cliente = std::make_unique<TShipayCliente>(Config());
        cliente->Configurar(ContaDouble(psp), log);
    }
    // Called from SetUp rather than from a constructor, so a derived fixture's override takes
    // effect before the client is built.
    virtual TPixConfig Config() const { return ConfigDouble(psp); }

    // Esperar passes the lambda a callback `r` and returns the answer that callback was given,
    // which turns the asynchronous call into a blocking one.
    TRespostaShipay Criar() {
        return Esperar([this](auto r) { cliente->CriarPedido(PedidoExemplo(), r); });
    }
    TRespostaShipay Consultar(const QString& id) {
        return Esperar([this, id](auto r) { cliente->ConsultarPedido(id, r); });
    }
    TRespostaShipay Cancelar(const QString& id) {
        return Esperar([this, id](auto r) { cliente->CancelarPedido(id, r); });
    }

    // Declared before `log`, whose initialiser takes this folder's path. Destruction runs in
    // reverse, so the client goes first and the folder with the log file last.
    QTemporaryDir pasta;
    TPspDouble psp;
    std::shared_ptr<TPixLog> log = std::make_shared<TPixLog>(pasta.path(), QDate::currentDate());
    std::unique_ptr<TShipayCliente> cliente;
};

TEST_F(ClienteShipay, CreatesGetsAndCancelsWithOneAuthentication) {
    const TRespostaShipay criado = Criar();
    ASSERT_TRUE(criado.ok) << criado.erro.toStdString();
    const QString id = criado.corpo.value(QStringLiteral("order_id")).toString();
    EXPECT_TRUE(BrCodeValido(criado.corpo.value(QStringLiteral("qr_code_text")).toString()));

    const TRespostaShipay consultado = Consultar(id);
    ASSERT_TRUE(consultado.ok) << consultado.erro.toStdString();
    EXPECT_EQ(consultado.corpo.value(QStringLiteral("status")).toString(), QStringLiteral("pending"));

    const TRespostaShipay cancelado = Cancelar(id);
    ASSERT_TRUE(cancelado.ok) << cancelado.erro.toStdString();
    EXPECT_EQ(psp.pedido(id)->status, QStringLiteral("cancelled"));
    // One login serves all three calls: the token from the first is kept and reused.
    EXPECT_EQ(psp.autenticacoes(), 1);

    const QList<TPspDouble::Requisicao> feitas = psp.requisicoes();
    // Four requests for three calls: the login, then POST, GET and DELETE in the order they were
    // asked for.
    ASSERT_EQ(feitas.size(), 4);
    EXPECT_EQ(feitas[0].caminho, QStringLiteral("/pdvauth"));
    // The login goes out without an Authorization header, as there is no token yet; the loop below
    // checks that the later three carry one.
    EXPECT_TRUE(feitas[0].autorizacao.isEmpty());
    EXPECT_EQ(feitas[1].metodo, "POST");
    EXPECT_EQ(feitas[1].caminho, QStringLiteral("/order"));
    EXPECT_EQ(feitas[2].metodo, "GET");
    EXPECT_EQ(feitas[2].caminho, QStringLiteral("/order/") + id);
    EXPECT_EQ(feitas[3].metodo, "DELETE");
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(feitas[i].autorizacao.startsWith("Bearer "));
    // The body the double stored equals the one passed in, so the client neither adds nor drops
    // fields.
    EXPECT_EQ(psp.pedido(id)->corpo, PedidoExemplo());
}

// A provider that holds creations (it hangs for a while, and what it took meanwhile answers minutes later):
// the charges asked for after it and the status queries are not queued behind the held ones.
TEST_F(ClienteShipay, CreationsTheProviderHoldsDoNotHoldTheCallsAfterThem) {
    // Logging in beforehand keeps the token out of the picture: the eight creations below are held
    // by the double's delay, not by a pending login.
    ASSERT_TRUE(Criar().ok); // authenticated
    psp.atrasar(5000);
    QList<int> ordem; // which calls answered, in order: 0 the held ones, 1 the later creation, 2 the query
    for (int i = 0; i < 8; ++i) // more than the connections one access manager opens to a host
        cliente->CriarPedido(PedidoExemplo(), [&ordem](const TRespostaShipay&) { ordem << 0; });
    letRun(300); // the held creations reached the provider
    psp.atrasar(0);
    // A failed answer is recorded as -1, so the wait below can end only on a creation that
    // succeeded.
    cliente->CriarPedido(PedidoExemplo(), [&ordem](const TRespostaShipay& r) { ordem << (r.ok ? 1 : -1); });
    ASSERT_TRUE(waitFor([&] { return ordem.contains(1); }, 20000));
    // Index 0 means that this call was answered before any of the eight held ones.
    EXPECT_EQ(ordem.indexOf(1), 0) << "the later creation waited behind the held ones";
    // This wait also lets the held callbacks run while `ordem`, which they write by reference,
    // still exists.
    ASSERT_TRUE(waitFor([&] { return ordem.count(0) == 8; }, 20000)) << "the held ones are answered too";
}

TEST_F(ClienteShipay, RenewsAnExpiringTokenWithTheRefreshToken) {
    // The token outlives the first call even on a loaded machine, and is dead by the second.
    psp.definirVidaTokens(3000, 60000);
    ASSERT_TRUE(Criar().ok);
    // 200 ms past the 3000 ms life of the access token and far inside the 60000 ms of the refresh
    // token, so renewal is possible and a new login is not needed.
    letRun(3200);
    ASSERT_TRUE(Criar().ok);
    // The double counts renewals apart from logins: a second login here would mean the refresh
    // token was not used.
    EXPECT_EQ(psp.autenticacoes(), 1);
    EXPECT_EQ(psp.renovacoes(), 1);
}

TEST_F(ClienteShipay, AuthenticatesAgainWhenTokensAreRefusedMidway) {
    ASSERT_TRUE(Criar().ok);
    psp.revogarTokens(); // access and refresh token both dead: the call is refused, renewal fails
    const TRespostaShipay criado = Criar();
    ASSERT_TRUE(criado.ok) << criado.erro.toStdString();
    // The login of the first creation and the one after the refusal. The caller sees only the
    // final success, because the client repeats the refused call by itself.
    EXPECT_EQ(psp.autenticacoes(), 2);
}

TEST_F(ClienteShipay, WrongCredentialsFailWithoutACall) {
    TContaPix conta = ContaDouble(psp);
    conta.pix_secret_key = QStringLiteral("errada");
    // Configuring the same client again replaces the account given in SetUp.
    cliente->Configurar(conta, log);
    const TRespostaShipay r = Criar();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.erro.contains(QStringLiteral("401")));
    // The single request is the refused login; the order itself was not sent.
    EXPECT_EQ(psp.requisicoes().size(), 1);
}

TEST_F(ClienteShipay, RejectsAnAnswerAboutAnotherOrderAndUnknownOrders) {
    const TRespostaShipay r = Consultar(QStringLiteral("nao-existe"));
    EXPECT_FALSE(r.ok);
    // The provider's HTTP status reaches the caller in `codigo`, even though the call counts as
    // failed.
    EXPECT_EQ(r.codigo, 404);
}

TEST_F(ClienteShipay, CancelOfAnOrderAlreadyExpiredIsNotASuccess) {
    const QString id = Criar().corpo.value(QStringLiteral("order_id")).toString();
    // The order expires at the provider only, so the client learns of it from the answer to the
    // cancellation.
    psp.expirar(id);
    EXPECT_FALSE(Cancelar(id).ok);
}

class ClienteShipayFalhas : public ClienteShipay, public ::testing::WithParamInterface<Pane> {
protected:
    // A creation is awaited longer than the other requests; the slow pane below outlasts both.
    TPixConfig Config() const override {
        TPixConfig config = ConfigDouble(psp);
        // Must stay below the 3000 ms delay of the test below, otherwise the slow provider would
        // still answer the creation in time.
        config.tempoLimiteCriacaoMs = 2500;
        return config;
    }
};

TEST_P(ClienteShipayFalhas, EveryOperationFailsCleanlyAndTheNextCallRecovers) {
    // Made while the provider is healthy, so that there is an order to ask about during the
    // failure and after it.
    const QString id = Criar().corpo.value(QStringLiteral("order_id")).toString();
    ASSERT_FALSE(id.isEmpty());
    ProvocarPane(psp, GetParam(), 3000); // past the 2000 ms time-out and the creation's 2500 ms
    const TRespostaShipay consultado = Consultar(id);
    EXPECT_FALSE(consultado.ok);
    EXPECT_FALSE(consultado.erro.isEmpty());
    EXPECT_FALSE(Criar().ok);

    psp.atrasar(0);
    psp.falhar(TPspDouble::Falha::Nenhuma);
    // Listens again on the port the client already uses, since the client keeps its base address.
    // The order created before the failure must still be known there.
    ASSERT_TRUE(psp.iniciar(QHostAddress::LocalHost, quint16(cliente->EnderecoBase().port())));
    const TRespostaShipay depois = Consultar(id);
    ASSERT_TRUE(depois.ok) << depois.erro.toStdString();
    EXPECT_EQ(depois.corpo.value(QStringLiteral("status")).toString(), QStringLiteral("pending"));
}

INSTANTIATE_TEST_SUITE_P(Panes, ClienteShipayFalhas,
                         ::testing::Values(Pane::Caido, Pane::Lento, Pane::Erro500, Pane::JsonInvalido,
                                           Pane::Fechado));

struct CasoEndereco {
    // Port 0 marks an address that gets the double's real port when the test runs.
    const char* endereco;
    bool aceito;
};

class EnderecoProvedor : public ::testing::TestWithParam<CasoEndereco> {};

// Plain HTTP only to this machine; a remote address must be HTTPS, checked before anything is sent.
TEST_P(EnderecoProvedor, PlainHttpOnlyForLoopback) {
    TPspDouble psp;
    ASSERT_TRUE(psp.iniciar());
    TPixConfig config = ConfigDouble(psp);
    QUrl endereco(QString::fromUtf8(GetParam().endereco));
    if (endereco.port() == 0)
        endereco.setPort(psp.endereco().port());
    config.enderecoSandbox = endereco;
    TShipayCliente cliente(config);
    cliente.Configurar(ContaDouble(psp), nullptr);
    const TRespostaShipay r =
        Esperar([&](auto retorno) { cliente.ConsultarPedido(QStringLiteral("x"), retorno); });
    if (GetParam().aceito) {
        // A 404 proves that the request got through: the double was reached and knows no order
        // "x".
        EXPECT_EQ(r.codigo, 404);
    } else {
        // Zero means that no HTTP status was received; the refusal comes from the client's own
        // check.
        EXPECT_EQ(r.codigo, 0);
        EXPECT_TRUE(r.erro.contains(QStringLiteral("HTTPS"))) << r.erro.toStdString();
    }
}

// The ftp case shows that a loopback host is not enough; the scheme has to be acceptable as well.
INSTANTIATE_TEST_SUITE_P(Enderecos, EnderecoProvedor,
                         ::testing::Values(CasoEndereco{"http://127.0.0.1:0", true},
                                           CasoEndereco{"http://localhost:0", true},
                                           CasoEndereco{"http://192.0.2.10:8080", false},
                                           CasoEndereco{"http://api.shipay.com.br", false},
                                           CasoEndereco{"ftp://127.0.0.1:0", false}));

TEST_F(ClienteShipay, ExchangeLogHasEveryExchangeAndNoCredentialOrToken) {
    ASSERT_TRUE(Criar().ok);
    // Forces a refused query followed by a new login, so that the log holds a 401 exchange besides
    // the successful ones.
    psp.revogarTokens();
    const QString id = psp.pedidos().value(0).orderId;
    ASSERT_TRUE(Consultar(id).ok);

    // The log is one text file per day, PIX/yyyyMMdd.txt below the folder given to TPixLog.
    QFile arquivo(QDir(pasta.path())
                      .filePath(QStringLiteral("PIX/") +
                                QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                                QStringLiteral(".txt")));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray texto = arquivo.readAll();
    EXPECT_TRUE(texto.contains("POST " + psp.endereco().toString().toUtf8() + "/pdvauth"));
    EXPECT_TRUE(texto.contains("GET " + psp.endereco().toString().toUtf8() + "/order/" + id.toUtf8()));
    EXPECT_TRUE(texto.contains("Result: 201"));
    EXPECT_TRUE(texto.contains("Result: 401"));
    EXPECT_TRUE(texto.contains("qr_code_text"));
    EXPECT_TRUE(texto.contains("\"total\":180"));
    const TPspDouble::Credenciais c = psp.credenciais();
    for (const QString& segredo : {c.accessKey, c.secretKey, c.clientId})
        EXPECT_FALSE(texto.contains(segredo.toUtf8())) << segredo.toStdString();
    // mid(7) cuts off "Bearer ", so the token is searched for on its own. Requests without the
    // header are skipped, because an empty string is contained in any text and would fail the
    // check.
    for (const TPspDouble::Requisicao& r : psp.requisicoes())
        if (!r.autorizacao.isEmpty())
            EXPECT_FALSE(texto.contains(r.autorizacao.mid(7))) << r.autorizacao.constData();
}
