#pragma once

#include <QString>

// What the PIX charge of an order needs: the charge already recorded on its lines (empty when none), the
// buyer and the order total.
struct TDadosCobranca {
    QString chavePix;
    QString cpf;
    QString razao;
    double total = 0;
};
