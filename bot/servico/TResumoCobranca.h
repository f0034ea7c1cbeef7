#pragma once

#include "bot/TEstadoPagamento.h"

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QTime>

// One of today's PIX charges as the operator's panel shows it.
struct TResumoCobranca {
    int pedido = 0;
    QString orderId;
    QString chatId;
    QString cliente;
    double total = 0;
    QDate data;
    QTime hora;
    TEstadoPagamento estado = TEstadoPagamento::Aguardando; // as the order's lines say (DasColunas)

    bool operator==(const TResumoCobranca&) const = default;
};

Q_DECLARE_METATYPE(TResumoCobranca)
