#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

// One of today's orders with a charge, as the operator's panel reads it: one row per order, over its lines.
struct TCobrancaDoDia {
    int pedido = 0;
    QString orderId;
    QString chatId;
    QString cliente; // the customer's razao, empty without a customer row
    double total = 0;
    QDate data; // of the first line
    QTime hora;
    // The columns the payment state is decoded from (TEstadoPagamento::DasColunas); null when not set.
    QVariant pagamentoId;
    QVariant pagamentoEnviado; // N before S: the lowest of the lines
    QVariant finalizado;       // the latest of the lines
};
