/*
 * Answers charge questions and cancellations from values the test sets, and adds each call to a
 * list before any answer or exception, so failed calls can be checked too. The deferred variants
 * run the direct ones and call back before they return, so a test needs no event loop for them.
 */
#include "FakeCobrancaPix.h"

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

void FakeCobrancaPix::GerarQrCode(TBotConversa& conversa, int pedido) {
    cobrancasGeradas.append(pedido);
    if (mensageiro != nullptr)
        mensageiro->EnviarMensagem(conversa, 0, u"PIX-COPIA-E-COLA"_s);
}

TEstadoPagamento FakeCobrancaPix::ConfirmarAntesDeFechar(const QString& orderId, const QString& chatId,
                                                         int pedido, const QString& cpf, int cliente) {
    consultas.append({orderId, chatId, pedido, cpf, cliente});
    if (consultaFalha.contains(orderId))
        throw std::runtime_error("provider unreachable");
    return estados.value(orderId, TEstadoPagamento::Aguardando);
}

bool FakeCobrancaPix::CancelarCobranca(const QString& orderId) {
    cancelamentos.append(orderId);
    if (cancelamentoFalha)
        throw std::runtime_error("provider unreachable");
    return cancelamentoAceito;
}

void FakeCobrancaPix::ConfirmarAntesDeFecharDepois(const QString& orderId, const QString& chatId, int pedido,
                                                   const QString& cpf, int cliente,
                                                   std::function<void(TEstadoPagamento)> PConcluido) {
    // Kept when the query throws, so the callback still gets an answer.
    TEstadoPagamento estado = TEstadoPagamento::Desconhecida;
    try {
        estado = ConfirmarAntesDeFechar(orderId, chatId, pedido, cpf, cliente);
    } catch (const std::exception&) {
    }
    // Outside the try block, so an exception from the callback itself is not swallowed as a failed
    // query.
    PConcluido(estado);
}

void FakeCobrancaPix::CancelarCobrancaDepois(const QString& orderId, std::function<void(bool)> PConcluido) {
    bool cancelada = false;
    try {
        cancelada = CancelarCobranca(orderId);
    } catch (const std::exception&) {
    }
    PConcluido(cancelada);
}
