#pragma once

#include "bot/servico/TResumoCobranca.h"

#include <QDate>
#include <QList>

class TBotDAO;

// Today's PIX charges for the operator's panel, newest first. A charge whose lines leave the table (expired
// or cancelled at the provider, removed after its time limit) stays in the list as cancelled for the rest of
// the day, so the operator sees what happened to it.
class TPainelCobrancas {
public:
    explicit TPainelCobrancas(int maximo) : FMaximo(maximo) {}

    // Reads the charges again; raises the data module's error.
    const QList<TResumoCobranca>& Atualizar(TBotDAO& dao, const QDate& hoje);
    const QList<TResumoCobranca>& Ultima() const { return FUltima; }

private:
    QList<TResumoCobranca> Ler(TBotDAO& dao) const;

    int FMaximo;
    QList<TResumoCobranca> FUltima;
};
