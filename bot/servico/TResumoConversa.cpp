#include "bot/servico/TResumoConversa.h"

#include "bot/TBotManager.h"
#include "bot/dialogue/Etapas.h"

QList<TResumoConversa> TResumoConversa::De(const TBotManager& manager, const QDateTime& agora,
                                           const std::function<bool(int pedido)>& cobrancaConfirmada) {
    QList<TResumoConversa> lista;
    lista.reserve(static_cast<qsizetype>(manager.Conversas().size()));
    for (const auto& conversa : manager.Conversas()) {
        TResumoConversa resumo;
        resumo.id = conversa->ID();
        resumo.nome = conversa->Nome();
        resumo.telefone = conversa->Telefone();
        resumo.etapa = conversa->Etapa();
        resumo.emEspera = conversa->Situacao() == TSituacaoConversa::saEmEspera;
        const bool cobrada = !conversa->Order_id().isEmpty();
        if (resumo.emEspera)
            resumo.etapaTexto = QStringLiteral("na fila");
        else if (cobrada && conversa->Etapa() == Etapas::Inicio && cobrancaConfirmada &&
                 !cobrancaConfirmada(conversa->IDPedido()))
            resumo.etapaTexto = QStringLiteral(u"PIX n\u00E3o confirmado");
        else
            resumo.etapaTexto = TextoEtapa(conversa->Etapa(), cobrada);
        const QDateTime desde = conversa->UltimaInteracao().isValid() ? conversa->UltimaInteracao() : agora;
        resumo.minutosParado = static_cast<int>(desde.secsTo(agora) / 60);
        lista.append(resumo);
    }
    return lista;
}

QString TResumoConversa::TextoEtapa(int etapa, bool pixEnviado) {
    switch (etapa) {
    // The first step serves two situations, and only the order id tells a new conversation from
    // one whose charge was issued.
    case Etapas::Inicio:
        return pixEnviado ? QStringLiteral("PIX enviado") : QStringLiteral(u"in\u00EDcio");
    case Etapas::MenuPrincipal:
        return QStringLiteral("menu principal");
    case Etapas::EscolhaProduto:
        return QStringLiteral("escolhendo produto");
    case Etapas::Quantidade:
        return QStringLiteral("quantidade");
    case Etapas::ResumoPedido:
        return QStringLiteral("resumo do pedido");
    case Etapas::NomeCompleto:
        return QStringLiteral("nome completo");
    case Etapas::Cpf:
        return QStringLiteral("CPF");
    case Etapas::ConfirmaCancelamento:
        return QStringLiteral("confirmar cancelamento");
    // A step without a wording shows its number, such as "etapa 12".
    default:
        return QStringLiteral("etapa %1").arg(etapa);
    }
}
