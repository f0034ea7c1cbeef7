#pragma once

#include "bot/ICobrancaPix.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// Stands in for the PIX charge: records what the dialogue asks and answers as each test tells it.
class FakeCobrancaPix : public ICobrancaPix {
public:
    struct Consulta {
        QString orderId;
        QString chatId;
        int pedido = 0;
        QString cpf;
        int cliente = 0;
    };

    void GerarQrCode(TBotConversa& conversa, int pedido) override;
    // Answers at once, as each test sets it: a failed status or a refused withdrawal keeps the order.
    void RetirarCobrancaDepois(const TCobrancaAberta& cobranca,
                               std::function<void(TFechamentoCobranca)> PConcluido) override;

    // Answers, by provider order id. Unlisted orders are unpaid.
    QHash<QString, TEstadoPagamento> estados;
    QSet<QString> consultaFalha;       // the provider cannot be asked about these
    bool cancelamentoAceito = true;    // whether the provider withdraws an unpaid charge
    bool cancelamentoFalha = false;    // the withdrawal cannot reach the provider
    bool estornar = false;             // the withdrawal answers "refunded"
    IMensageiro* mensageiro = nullptr; // when set, GerarQrCode sends the charge text through it at step 0

    QList<int> cobrancasGeradas;
    QList<Consulta> consultas;
    QStringList cancelamentos;
};
