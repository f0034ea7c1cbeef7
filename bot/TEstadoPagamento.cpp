/*
 * Turns two separate sources, the provider's status text and the order's database columns, into
 * one payment phase, and that phase into Portuguese text for the operator. DoProvedor can yield
 * any phase but Vendida, and DasColunas any phase but Desconhecida.
 */
#include "bot/TEstadoPagamento.h"

#include <QVariant>

TEstadoPagamento TEstadoPagamento::DoProvedor(const QString& status) {
    if (status.isEmpty())
        return Desconhecida;
    if (status == QLatin1String("approved"))
        return Paga;
    if (status == QLatin1String("expired") || status == QLatin1String("cancelled"))
        return Cancelada;
    // "pending", "pendingv", the refund statuses and any status the provider adds later.
    return Aguardando;
}

TEstadoPagamento TEstadoPagamento::DasColunas(const QVariant& pagamentoId, const QVariant& pagamentoEnviado,
                                              const QVariant& finalizado) {
    // Tested first, so an order with a finalizado date reads as Cancelada even when a pagamento_id
    // is recorded too.
    if (!finalizado.isNull())
        return Cancelada;
    if (pagamentoId.isNull() || pagamentoId.toString().isEmpty())
        return Aguardando;
    return pagamentoEnviado.toString() == QLatin1String("S") ? Vendida : Paga;
}

QString TEstadoPagamento::Texto() const {
    switch (FFase) {
    case Desconhecida:
        return QStringLiteral("sem resposta do provedor");
    case Aguardando:
        return QStringLiteral("aguardando pagamento");
    case Paga:
        return QStringLiteral(u"paga, c\u00F3digo n\u00E3o confirmado");
    case Vendida:
        return QStringLiteral("vendida");
    case Cancelada:
        return QStringLiteral("cancelada");
    }
    return {};
}
