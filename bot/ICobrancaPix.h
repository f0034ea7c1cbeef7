#pragma once

#include "bot/TEstadoPagamento.h"
#include "bridge/common/TSendOutcome.h"

#include <QString>

#include <functional>

class QObject;
class TBotConversa;

// The dialogue's one send path, as the PIX charge needs it: sets the step, stores the question, clears the
// answer and sends the text to the conversation's chat.
class IMensageiro {
public:
    virtual ~IMensageiro() = default;
    virtual void EnviarMensagem(TBotConversa& conversa, int etapa, const QString& texto) = 0;
    // The same for a message whose delivery matters: PDone runs once, later, on PContext's thread, with what
    // WhatsApp made of it.
    virtual void EnviarMensagemConfirmada(TBotConversa& conversa, int etapa, const QString& texto,
                                          QObject* PContext, TSendDone PDone) = 0;
};

// The PIX charge as the dialogue uses it.
class ICobrancaPix {
public:
    virtual ~ICobrancaPix() = default;

    // Creates the PIX charge of the order (or re-sends the existing one) and sends its messages through the
    // dialogue's send path. Throws when the buyer's document is invalid (no request is made then).
    virtual void GerarQrCode(TBotConversa& conversa, int pedido) = 0;

    // Asks the provider for the charge's status before its order is closed; an approved charge is handled as
    // approved here (chat id, order number, cpf and customer as the approval message and the sale need them).
    // Only a charge that is NaoPaga() lets its order be closed; Desconhecida when the provider could not be
    // asked (the order stays for the payment follow-up).
    virtual TEstadoPagamento ConfirmarAntesDeFechar(const QString& orderId, const QString& chatId, int pedido,
                                                    const QString& cpf, int cliente) = 0;

    // Cancels an open charge at the provider (payment connection 1). True when the provider confirms it.
    virtual bool CancelarCobranca(const QString& orderId) = 0;

    // The closing check without holding the caller: asked like the payment follow-up's requests, and
    // PConcluido runs later on the charge's thread with the answer (an approved charge handled as approved
    // first). A provider that hangs delays only this order's closing.
    virtual void ConfirmarAntesDeFecharDepois(const QString& orderId, const QString& chatId, int pedido,
                                              const QString& cpf, int cliente,
                                              std::function<void(TEstadoPagamento)> PConcluido) = 0;
    // Cancels a charge the same way; PConcluido(true) when the provider confirms it.
    virtual void CancelarCobrancaDepois(const QString& orderId, std::function<void(bool)> PConcluido) = 0;
};
