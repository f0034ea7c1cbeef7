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
    TEstadoPagamento ConfirmarAntesDeFechar(const QString& orderId, const QString& chatId, int pedido,
                                            const QString& cpf, int cliente) override;
    bool CancelarCobranca(const QString& orderId) override;
    // The same answers, given to the callback at once (a failure as Desconhecida / not cancelled).
    void ConfirmarAntesDeFecharDepois(const QString& orderId, const QString& chatId, int pedido,
                                      const QString& cpf, int cliente,
                                      std::function<void(TEstadoPagamento)> PConcluido) override;
    void CancelarCobrancaDepois(const QString& orderId, std::function<void(bool)> PConcluido) override;

    // Answers, by provider order id. Unlisted orders are unpaid.
    QHash<QString, TEstadoPagamento> estados;
    QSet<QString> consultaFalha;       // ConfirmarAntesDeFechar throws for these
    bool cancelamentoAceito = true;    // what CancelarCobranca answers
    bool cancelamentoFalha = false;    // CancelarCobranca throws
    IMensageiro* mensageiro = nullptr; // when set, GerarQrCode sends the charge text through it at step 0

    QList<int> cobrancasGeradas;
    QList<Consulta> consultas;
    QStringList cancelamentos;
};
