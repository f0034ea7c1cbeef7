#pragma once

#include "bot/servico/TResumoCobranca.h"
#include "bot/servico/TResumoConversa.h"

#include <QList>
#include <QWidget>

class QLabel;
class QTableWidget;

// What the operator watches while the bot works: the conversations being served, the waiting line and
// today's charges. It only shows the snapshots the service sends.
class TPainelOperador : public QWidget {
    Q_OBJECT
public:
    explicit TPainelOperador(int simultaneos, QWidget* parent = nullptr);

    void MostrarConversas(const QList<TResumoConversa>& conversas);
    void MostrarCobrancas(const QList<TResumoCobranca>& cobrancas);

    QTableWidget* Atendimentos() const { return FAtendimentos; }
    QTableWidget* Espera() const { return FEspera; }
    QTableWidget* CobrancasHoje() const { return FCobrancas; }

private:
    static QTableWidget* novaTabela(const QStringList& colunas, QWidget* parent);
    static void preencherConversas(QTableWidget& tabela, const QList<TResumoConversa>& conversas);

    int FSimultaneos;
    QLabel* FTituloAtendimentos;
    QLabel* FTituloEspera;
    QLabel* FTituloCobrancas;
    QTableWidget* FAtendimentos;
    QTableWidget* FEspera;
    QTableWidget* FCobrancas;
};
