#include "bench/MensageiroContador.h"

#include "bench/BridgeContador.h"
#include "bot/TBotConversa.h"

void MensageiroContador::EnviarMensagem(TBotConversa& conversa, int etapa, const QString&) {
    conversa.setEtapa(etapa);
    ++mensagens;
}

void MensageiroContador::EnviarMensagemRastreada(TBotConversa& conversa, int etapa, const QString& texto,
                                                 QObject* contexto, TSendProgress progresso) {
    EnviarMensagem(conversa, etapa, texto);
    BridgeContador::ConfirmarEntrega(contexto, [progresso](const TSendOutcome&) {
        TOutgoingMessage confirmada;
        confirmada.MustReach = true;
        confirmada.State = TOutgoingState::Os_Confirmed;
        confirmada.Ended = true;
        progresso(confirmada);
    });
}
