#pragma once

#include <QString>

// One open order with a charge, as the payment follow-up asks the provider about it.
struct TCobrancaAberta {
    int cliente = 0;
    QString cpf;
    int pedido = 0;
    QString orderId;
    QString chatId;
    QString pagamentoId;          // set when another writer recorded the payment and its message is due
    qint64 decorridoSegundos = 0; // since the order's first line, by the server's clock
};
