/*
 * Scripted answers for the PIX charge: a call is first recorded, then answered from the fields the
 * test has set, with the callback run before the call returns, so a test can check the outcome
 * without waiting. The gates of a withdrawal are tried in order: not to be asked or unknown, paid,
 * already cancelled, and then the attempt to cancel.
 */
#include "FakeCobrancaPix.h"

using namespace Qt::Literals::StringLiterals;

void FakeCobrancaPix::GerarQrCode(TBotConversa& conversa, int pedido) {
    cobrancasGeradas.append(pedido);
    if (mensageiro != nullptr)
        mensageiro->EnviarMensagem(conversa, 0, u"PIX-COPIA-E-COLA"_s);
}

void FakeCobrancaPix::RetirarCobrancaDepois(const TCobrancaAberta& cobranca,
                                            std::function<void(TFechamentoCobranca)> PConcluido) {
    consultas.append({cobranca.orderId, cobranca.chatId, cobranca.pedido, cobranca.cpf, cobranca.cliente});
    if (consultaFalha.contains(cobranca.orderId) ||
        estados.value(cobranca.orderId) == TEstadoPagamento::Desconhecida) {
        PConcluido(TFechamentoCobranca::Mantida);
        return;
    }
    const TEstadoPagamento estado = estados.value(cobranca.orderId, TEstadoPagamento::Aguardando);
    // (an unlisted order is unpaid)
    if (estado == TEstadoPagamento::Paga || estado == TEstadoPagamento::Vendida) {
        PConcluido(TFechamentoCobranca::Paga);
        return;
    }
    if (estado == TEstadoPagamento::Cancelada) {
        PConcluido(TFechamentoCobranca::Retirada);
        return;
    }
    // Recorded before the outcome is chosen, so a refused or unreachable withdrawal is listed too.
    cancelamentos.append(cobranca.orderId);
    if (cancelamentoFalha || !cancelamentoAceito)
        PConcluido(TFechamentoCobranca::Mantida);
    else
        PConcluido(estornar ? TFechamentoCobranca::Estornada : TFechamentoCobranca::Retirada);
}
