#pragma once

#include <QString>

// One of a customer's orders still open and unpaid (closing notice, cancellation): its number and the payment
// provider's order id, empty when no charge was created.
struct TPedidoNaoPago {
    int cod = 0;
    QString orderId;
};
