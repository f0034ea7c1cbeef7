#pragma once

#include "bot/pix/TShipayCliente.h"

#include <QThread>

#include <memory>

// A provider connection for callers that need the answer before they go on (the dialogue's charge and the
// check before an order is closed). The client runs on a thread of its own, so waiting here never runs the
// caller's event loop (no re-entrant dialogue) and never deadlocks with a server on the caller's thread. Each
// wait is bounded by the request time-outs.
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
    TRespostaShipay aguardar(const std::function<void(TShipayCliente&, TShipayCliente::Retorno)>& operacao);

    TPixConfig FConfig;
    TContaPix FConta;
    QThread FThread;
    TShipayCliente* FCliente; // lives on FThread, deleted there when it finishes
};
