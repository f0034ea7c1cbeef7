#pragma once

#include "data/TContaPix.h"

#include <QString>
#include <QUrl>

// Settings of the payment follow-up. Every period is a setting so tests can run in milliseconds.
struct TPixConfig {
    QUrl enderecoSandbox{QStringLiteral("https://api-staging.shipay.com.br")};
    QUrl enderecoProducao{QStringLiteral("https://api.shipay.com.br")};
    int tempoLimiteMs = 15000; // each HTTP request
    // A charge's creation is awaited this long, past the caller's wait: a charge the provider creates late is
    // then known and withdrawn, never left payable and unrecorded.
    int tempoLimiteCriacaoMs = 300000;
    int renovarAntesMs = 300000;        // renew the access token this long before it expires
    int intervaloConsultaMs = 5000;     // polling timer
    int espacamentoMs = 3000;           // between two status requests of one pass
    int limitePedidoSegundos = 15 * 60; // an order older than this is closed
};
