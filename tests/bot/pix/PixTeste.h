/*
 * Shared pieces for tests that talk to the provider double. They turn an asynchronous client call
 * into a blocking one, derive an account and a configuration from the double, give a sample order
 * body and make the double fail on demand. Account and configuration should come from the same
 * double, so that credentials and address belong together.
 */
#pragma once

#include "tests/support/WaitFor.h"

#include "bot/pix/TShipayCliente.h"
#include "tools/psp_double/TPspDouble.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>

#include <optional>
#include <ostream>

// GoogleTest picks this overload when a QString comparison fails, so the report shows readable
// text.
inline void PrintTo(const QString& texto, std::ostream* saida) {
    *saida << '"' << texto.toStdString() << '"';
}

// Runs the event loop until an asynchronous provider call answers (tests only).
inline TRespostaShipay Esperar(const std::function<void(TShipayCliente::Retorno)>& operacao,
                               int limiteMs = 20000) {
    // Stays empty until the callback runs, which tells "no answer yet" from an answer that carries
    // an error.
    std::optional<TRespostaShipay> resposta;
    operacao([&resposta](const TRespostaShipay& r) { resposta = r; });
    if (!waitFor([&resposta] { return resposta.has_value(); }, limiteMs)) {
        // A time-out is returned as an ordinary response with erro set, so callers check failures
        // in one place.
        TRespostaShipay semResposta;
        semResposta.erro = QStringLiteral("test: no answer");
        return semResposta;
    }
    return *resposta;
}

inline TContaPix ContaDouble(const TPspDouble& psp, int ambiente = 0) {
    const TPspDouble::Credenciais c = psp.credenciais();
    TContaPix conta;
    // The same code as the conta_banco row that the wallet test changes.
    conta.codigo = 2;
    conta.pix_ambiente = ambiente;
    conta.pix_client_id = c.clientId;
    conta.pix_secret_key = c.secretKey;
    conta.pix_acess_key = c.accessKey;
    return conta;
}

inline TPixConfig ConfigDouble(const TPspDouble& psp) {
    TPixConfig config;
    // Both environments lead to the double, so choosing production in a test still reaches it.
    config.enderecoSandbox = psp.endereco();
    config.enderecoProducao = psp.endereco();
    config.tempoLimiteMs = 2000;
    config.renovarAntesMs = 50;
    config.intervaloConsultaMs = 20;
    config.espacamentoMs = 0;
    return config;
}

// One item with quantity 1 and the total as its unit price, so the items add up to the total
// whatever amount is passed.
inline QJsonObject PedidoExemplo(double total = 180.0) {
    const QJsonObject item{{QStringLiteral("item_title"), QStringLiteral("PASSAPORTES")},
                           {QStringLiteral("unit_price"), total},
                           {QStringLiteral("quantity"), 1},
                           {QStringLiteral("ean"), QStringLiteral("123456")},
                           {QStringLiteral("sku"), QStringLiteral("123456")}};
    return QJsonObject{{QStringLiteral("order_ref"), QStringLiteral("261214101500")},
                       {QStringLiteral("wallet"), QStringLiteral("shipay-pagador")},
                       {QStringLiteral("total"), total},
                       {QStringLiteral("items"), QJsonArray{item}}};
}

// The ways the provider can fail a request, and how the double is made to fail in each.
enum class Pane { Caido, Lento, Erro500, JsonInvalido, Fechado };

// Makes the double fail the next requests; "slow" answers after atrasoMs, chosen past the caller's time-out.
inline void ProvocarPane(TPspDouble& psp, Pane pane, int atrasoMs) {
    switch (pane) {
    case Pane::Caido:
        // Stops the double itself instead of arming a failure, so it stays unreachable until it is
        // started again.
        psp.parar();
        break;
    case Pane::Lento:
        // The only case that uses atrasoMs; the others ignore it.
        psp.atrasar(atrasoMs);
        break;
    case Pane::Erro500:
        psp.falhar(TPspDouble::Falha::Erro500);
        break;
    case Pane::JsonInvalido:
        psp.falhar(TPspDouble::Falha::JsonInvalido);
        break;
    case Pane::Fechado:
        psp.falhar(TPspDouble::Falha::Fechar);
        break;
    }
}
