#include "app/TPainelOperador.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QLabel* titulo(QWidget* parent) {
    auto* rotulo = new QLabel(parent);
    rotulo->setStyleSheet(QStringLiteral("color: #e8e8e8; font-weight: bold;"));
    return rotulo;
}

QTableWidgetItem* celula(const QString& texto, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(texto);
    item->setTextAlignment(alinhamento);
    item->setToolTip(texto);
    return item;
}

QColor corDo(TResumoCobranca::Estado estado) {
    switch (estado) {
    case TResumoCobranca::Estado::Aguardando:
        return QColor(0xFF, 0xF4, 0xCC);
    case TResumoCobranca::Estado::Paga:
        return QColor(0xD6, 0xEA, 0xFF);
    case TResumoCobranca::Estado::Vendida:
        return QColor(0xD8, 0xF5, 0xD8);
    case TResumoCobranca::Estado::Cancelada:
        return QColor(0xEE, 0xEE, 0xEE);
    }
    return {};
}

} // namespace

TPainelOperador::TPainelOperador(int simultaneos, QWidget* parent)
    : QWidget(parent), FSimultaneos(simultaneos), FTituloAtendimentos(titulo(this)),
      FTituloEspera(titulo(this)), FTituloCobrancas(titulo(this)),
      FAtendimentos(novaTabela({QStringLiteral("Cliente"), QStringLiteral("Telefone"),
                                QStringLiteral("Etapa"), QStringLiteral("Parado")},
                               this)),
      FEspera(novaTabela({QStringLiteral("Cliente"), QStringLiteral("Telefone"), QStringLiteral("Esperando")},
                         this)),
      FCobrancas(novaTabela({QStringLiteral("Pedido"), QStringLiteral("Cliente"), QStringLiteral("Valor"),
                             QStringLiteral("Hora"), QStringLiteral(u"Situa\u00E7\u00E3o")},
                            this)) {
    setObjectName(QStringLiteral("PainelOperador"));
    FAtendimentos->setObjectName(QStringLiteral("tbAtendimentos"));
    FEspera->setObjectName(QStringLiteral("tbEspera"));
    FCobrancas->setObjectName(QStringLiteral("tbCobrancas"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(FTituloAtendimentos);
    layout->addWidget(FAtendimentos, 4);
    layout->addWidget(FTituloEspera);
    layout->addWidget(FEspera, 2);
    layout->addWidget(FTituloCobrancas);
    layout->addWidget(FCobrancas, 4);
    MostrarConversas({});
    MostrarCobrancas({});
}

QTableWidget* TPainelOperador::novaTabela(const QStringList& colunas, QWidget* parent) {
    auto* tabela = new QTableWidget(0, static_cast<int>(colunas.size()), parent);
    tabela->setHorizontalHeaderLabels(colunas);
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela->setSelectionMode(QAbstractItemView::NoSelection);
    tabela->setFocusPolicy(Qt::NoFocus);
    tabela->verticalHeader()->setVisible(false);
    tabela->verticalHeader()->setDefaultSectionSize(20);
    tabela->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tabela->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tabela->horizontalHeader()->setHighlightSections(false);
    tabela->setWordWrap(false);
    return tabela;
}

void TPainelOperador::preencherConversas(QTableWidget& tabela, const QList<TResumoConversa>& conversas) {
    tabela.setRowCount(static_cast<int>(conversas.size()));
    const bool espera = tabela.columnCount() == 3;
    for (int linha = 0; linha < conversas.size(); ++linha) {
        const TResumoConversa& c = conversas.at(linha);
        tabela.setItem(linha, 0, celula(c.nome.isEmpty() ? c.telefone : c.nome));
        tabela.setItem(linha, 1, celula(c.telefone));
        const QString minutos = QStringLiteral("%1 min").arg(c.minutosParado);
        if (espera) {
            tabela.setItem(linha, 2, celula(minutos, Qt::AlignRight | Qt::AlignVCenter));
            continue;
        }
        tabela.setItem(linha, 2, celula(c.etapaTexto));
        tabela.setItem(linha, 3, celula(minutos, Qt::AlignRight | Qt::AlignVCenter));
    }
}

void TPainelOperador::MostrarConversas(const QList<TResumoConversa>& conversas) {
    QList<TResumoConversa> atendimento;
    QList<TResumoConversa> espera;
    for (const TResumoConversa& c : conversas)
        (c.emEspera ? espera : atendimento).append(c);
    FTituloAtendimentos->setText(
        QStringLiteral("Em atendimento (%1 de %2)").arg(atendimento.size()).arg(FSimultaneos));
    FTituloEspera->setText(QStringLiteral("Fila de espera (%1)").arg(espera.size()));
    preencherConversas(*FAtendimentos, atendimento);
    preencherConversas(*FEspera, espera);
}

void TPainelOperador::MostrarCobrancas(const QList<TResumoCobranca>& cobrancas) {
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    qsizetype vendidas = 0;
    double total = 0;
    FCobrancas->setRowCount(static_cast<int>(cobrancas.size()));
    for (int linha = 0; linha < cobrancas.size(); ++linha) {
        const TResumoCobranca& c = cobrancas.at(linha);
        if (c.estado == TResumoCobranca::Estado::Vendida) {
            ++vendidas;
            total += c.total;
        }
        FCobrancas->setItem(linha, 0, celula(QStringLiteral("%1").arg(c.pedido, 6, 10, QLatin1Char('0'))));
        FCobrancas->setItem(linha, 1, celula(c.cliente.isEmpty() ? c.chatId.section(u'@', 0, 0) : c.cliente));
        FCobrancas->setItem(linha, 2,
                            celula(QStringLiteral("R$") + brasil.toString(c.total, 'f', 2),
                                   Qt::AlignRight | Qt::AlignVCenter));
        FCobrancas->setItem(linha, 3, celula(c.hora.toString(QStringLiteral("HH:mm"))));
        FCobrancas->setItem(linha, 4, celula(TResumoCobranca::TextoEstado(c.estado)));
        for (int coluna = 0; coluna < FCobrancas->columnCount(); ++coluna)
            FCobrancas->item(linha, coluna)->setBackground(corDo(c.estado));
    }
    FTituloCobrancas->setText(QStringLiteral(u"Cobran\u00E7as de hoje (%1, %2 vendidas, R$%3)")
                                  .arg(cobrancas.size())
                                  .arg(vendidas)
                                  .arg(brasil.toString(total, 'f', 2)));
}
