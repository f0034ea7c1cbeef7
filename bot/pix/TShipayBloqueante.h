#pragma once

#include "bot/pix/TShipayCliente.h"

#include <QThread>

#include <functional>
#include <memory>

// A provider connection for callers that need the answer before they go on (the dialogue's charge and the
// check before an order is closed). The client runs on a thread of its own, so waiting here never runs the
// caller's event loop (no re-entrant dialogue) and never deadlocks with a server on the caller's thread. The
// whole wait, token renewal and retries included, is bounded by two request time-outs: the bot thread serves
// every other customer too. An answer that comes later is dropped, and a charge created that late is
// cancelled at the provider, since nobody will ever show it to the customer.
class TShipayBloqueante {
public:
    explicit TShipayBloqueante(const TPixConfig& config);
    ~TShipayBloqueante();
    TShipayBloqueante(const TShipayBloqueante&) = delete;
    TShipayBloqueante& operator=(const TShipayBloqueante&) = delete;

    void Configurar(const TContaPix& conta, std::shared_ptr<TPixLog> log);
    TContaPix Conta() const { return FConta; }

    TRespostaShipay CriarPedido(const QJsonObject& pedido);
    TRespostaShipay ConsultarPedido(const QString& orderId);
    TRespostaShipay CancelarPedido(const QString& orderId);

private:
    struct Espera;
    using Operacao = std::function<void(TShipayCliente&, TShipayCliente::Retorno)>;
    // Runs on the client's thread with an answer that came after the wait was given up.
    using Tardia = std::function<void(TShipayCliente&, const TRespostaShipay&)>;

    TRespostaShipay aguardar(const Operacao& operacao, Tardia tardia = {});

    TPixConfig FConfig;
    TContaPix FConta;
    QThread FThread;
    TShipayCliente* FCliente; // lives on FThread, deleted there when it finishes
};
