#pragma once

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QTime>

#include <cstdint>

// One of today's PIX charges as the operator's panel shows it.
struct TResumoCobranca {
    enum class Estado : std::uint8_t {
        Aguardando, // charge sent, no payment yet
        Paga,       // payment recorded, WhatsApp has not yet confirmed the customer's code
        Vendida,    // paid, the customer has the entrance code and the sale is written
        Cancelada, // cancelled by the customer or the idle time-out, expired, or removed after its time limit
    };

    int pedido = 0;
    QString orderId;
    QString chatId;
    QString cliente;
    double total = 0;
    QDate data;
    QTime hora;
    Estado estado = Estado::Aguardando;

    bool operator==(const TResumoCobranca&) const = default;

    static QString TextoEstado(Estado estado);
};

Q_DECLARE_METATYPE(TResumoCobranca)
