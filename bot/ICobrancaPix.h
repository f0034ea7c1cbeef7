#pragma once

#include "bot/TEstadoPagamento.h"
#include "bridge/common/TOutgoingMessage.h"
#include "bridge/common/TSendOutcome.h"
#include "data/TCobrancaAberta.h"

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
    // The same for a message whose delivery matters: PProgress hears of every change of its state, later, on
    // PContext's thread (the id WhatsApp gave it as soon as the page names it), until one with Ended.
    virtual void EnviarMensagemRastreada(TBotConversa& conversa, int etapa, const QString& texto,
                                         QObject* PContext, TSendProgress PProgress) = 0;
};

// What became of an order's charge when its order was to be closed.
enum class TFechamentoCobranca {
    Retirada,  // the provider withdrew it (or had already): the order may be closed
    Paga,      // it was paid: handled as approved (sale and entrance code), the order stays
    Mantida,   // nothing known or the provider refused the withdrawal: the order stays for the follow-up
    Estornada, // the customer paid just before the withdrawal and the provider refunded it: no code, the
               // order is closed and marked, the operator told
};

// The PIX charge as the dialogue uses it.
class ICobrancaPix {
public:
    virtual ~ICobrancaPix() = default;

    // Creates the PIX charge of the order (or re-sends the existing one) and sends its messages through the
    // dialogue's send path. Throws when the buyer's document is invalid (no request is made then). The
    // provider's answer is awaited without holding the caller: the conversation waits (Aguardando) until
    // it is in, and its messages meanwhile wait their turn.
    virtual void GerarQrCode(TBotConversa& conversa, int pedido) = 0;

    // Withdraws an order's charge before its order is closed, without holding the caller. The state is
    // read again first (the provider's status and what is recorded on the lines): a paid charge is handled
    // as paid, never withdrawn. One provider call per order at a time, the payment follow-up's included.
    // PConcluido runs once, later, on the charge's thread.
    virtual void RetirarCobrancaDepois(const TCobrancaAberta& cobranca,
                                       std::function<void(TFechamentoCobranca)> PConcluido) = 0;
};
