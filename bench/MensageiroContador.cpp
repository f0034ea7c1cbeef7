/*
 * Stands in for the dialogue's sending: it moves the conversation's step and counts.
 */
#include "bench/MensageiroContador.h"

#include "bench/BridgeContador.h"
#include "bot/TBotConversa.h"

void MensageiroContador::EnviarMensagem(TBotConversa& conversa, int etapa, const QString&) {
    conversa.setEtapa(etapa);
    ++mensagens;
}

void MensageiroContador::EnviarMensagemConfirmada(TBotConversa& conversa, int etapa, const QString& texto,
                                                  QObject* contexto, TSendDone feito) {
    // The step is already set when the queued confirmation reaches the caller.
    EnviarMensagem(conversa, etapa, texto);
    BridgeContador::ConfirmarEntrega(contexto, feito);
}
