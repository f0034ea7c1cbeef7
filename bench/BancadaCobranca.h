#pragma once

#include "bench/BridgeContador.h"
#include "bench/MensageiroContador.h"
#include "bot/pix/TCobrancaPix.h"
#include "data/TBotDAO.h"
#include "tests/support/TestDatabase.h"
#include "tools/psp_double/TPspDouble.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The PIX charge of the bot alone, for the benchmarks of its payment follow-up: the private MariaDB server
// with the demo data and one registered customer, the data module, the provider's double and the charge, with
// a bridge and a send path that only count.
class BancadaCobranca {
public:
    // The customer every charge is for.
    static constexpr int kCliente = 7;
    static constexpr const char* kCpf = "529.982.247-25";

    explicit BancadaCobranca(const QString& nomeBanco);
    BancadaCobranca(const BancadaCobranca&) = delete;
    BancadaCobranca& operator=(const BancadaCobranca&) = delete;

    // Starts it all; `ajuste` may change the charge's settings first. On failure says why in Erro().
    bool Iniciar(const std::function<void(TPixConfig&)>& ajuste = {});
    QString Erro() const { return FErro; }

    // A new order of the customer, from chat number `i`, and its charge at the provider: the provider's order
    // id (empty when the charge failed).
    QString NovaCobranca(int i);

    TestDatabase& Banco() { return FBanco; }
    TBotDAO& Dao() { return FDao; }
    TPspDouble& Psp() { return FPsp; }
    TCobrancaPix& Cobranca() { return *FCobranca; }
    BridgeContador& Bridge() { return FBridge; }

private:
    TestDatabase FBanco;
    TBotDAO FDao;
    TPspDouble FPsp;
    QTemporaryDir FPasta;
    BridgeContador FBridge;
    MensageiroContador FMensageiro;
    std::unique_ptr<TCobrancaPix> FCobranca;
    QString FErro;
};
