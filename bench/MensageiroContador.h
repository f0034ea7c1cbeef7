#pragma once

#include "bot/ICobrancaPix.h"

// The dialogue's send path as a benchmark of the PIX charge needs it: the step is set, the message counted,
// and a confirmed message is delivered at once, as by a WhatsApp that works.
class MensageiroContador : public IMensageiro {
public:
    void EnviarMensagem(TBotConversa& conversa, int etapa, const QString& texto) override;
    void EnviarMensagemRastreada(TBotConversa& conversa, int etapa, const QString& texto, QObject* contexto,
                                 TSendProgress progresso) override;

    int mensagens = 0;
};
