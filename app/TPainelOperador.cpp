/*
 * Draws the service's snapshots into three read-only tables with a title over each. Each call
 * brings a complete list: MostrarConversas splits it between the conversations being served and
 * the waiting line, and MostrarCobrancas fills the charges and adds up the sales. Both write
 * through celula, which reuses the items, under a Preenchimento that holds back repainting until
 * the table is full.
 */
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

// Sets a cell's text, reusing its item: the panels are refreshed every few seconds.
QTableWidgetItem* celula(QTableWidget& tabela, int linha, int coluna, const QString& texto,
                         Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
    QTableWidgetItem* item = tabela.item(linha, coluna);
    // Alignment is set only when the item is created, so a column must ask for the same one on
    // each refresh.
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(alinhamento);
        tabela.setItem(linha, coluna, item);
    }
    // Writing only real changes spares the table a change signal for each cell on each refresh.
    if (item->text() != texto) {
        item->setText(texto);
        item->setToolTip(texto);
    }
    return item;
}

// Fills a table without a repaint or a column fit per cell; the columns are fitted once at the end.
class Preenchimento {
public:
    explicit Preenchimento(QTableWidget& tabela) : FTabela(tabela) { FTabela.setUpdatesEnabled(false); }
    // Column 1 is set to stretch again after the fit, so it takes the width the others leave.
    // Updates come back last, which gives one repaint for the whole fill.
    ~Preenchimento() {
        FTabela.resizeColumnsToContents();
        FTabela.horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        FTabela.setUpdatesEnabled(true);
    }
    Preenchimento(const Preenchimento&) = delete;
    Preenchimento& operator=(const Preenchimento&) = delete;

private:
    QTableWidget& FTabela;
};

QColor corDo(TEstadoPagamento estado) {
    switch (estado.fase()) {
    case TEstadoPagamento::Aguardando:
        return QColor(0xFF, 0xF4, 0xCC);
    case TEstadoPagamento::Paga:
        return QColor(0xD6, 0xEA, 0xFF);
    case TEstadoPagamento::Vendida:
        return QColor(0xD8, 0xF5, 0xD8);
    case TEstadoPagamento::Cancelada:
    case TEstadoPagamento::Desconhecida:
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
    // The stretch factors share the height as 4:2:4, so 500 pixels for the tables would give about
    // 200, 100 and 200.
    layout->addWidget(FAtendimentos, 4);
    layout->addWidget(FTituloEspera);
    layout->addWidget(FEspera, 2);
    layout->addWidget(FTituloCobrancas);
    layout->addWidget(FCobrancas, 4);
    // The empty lists give the titles their zero counts before the first snapshot arrives.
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
    tabela->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Column 1 takes the spare width: the phone in the two conversation tables, the client in the
    // charges.
    tabela->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tabela->horizontalHeader()->setHighlightSections(false);
    tabela->setWordWrap(false);
    return tabela;
}

void TPainelOperador::preencherConversas(QTableWidget& tabela, const QList<TResumoConversa>& conversas) {
    // Lives until the method returns, so its destructor fits the columns after the last cell is
    // written.
    const Preenchimento preenchimento(tabela);
    // Surplus rows are removed with their items; new rows start without items, and celula creates
    // them.
    tabela.setRowCount(static_cast<int>(conversas.size()));
    // The waiting table is told apart by its three columns, so adding or removing a column in the
    // constructor means changing this test.
    const bool espera = tabela.columnCount() == 3;
    for (int linha = 0; linha < conversas.size(); ++linha) {
        const TResumoConversa& c = conversas.at(linha);
        // Without a name the phone stands in the first column as well.
        celula(tabela, linha, 0, c.nome.isEmpty() ? c.telefone : c.nome);
        celula(tabela, linha, 1, c.telefone);
        const QString minutos = QStringLiteral("%1 min").arg(c.minutosParado);
        if (espera) {
            celula(tabela, linha, 2, minutos, Qt::AlignRight | Qt::AlignVCenter);
            continue;
        }
        celula(tabela, linha, 2, c.etapaTexto);
        celula(tabela, linha, 3, minutos, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Keeps the order of the list within each table. With five conversations, two of them waiting, and
// a limit of 3, the titles read "Em atendimento (3 de 3)" and "Fila de espera (2)".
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
    // Used for the amounts, so 1234.5 appears as "1.234,50" whatever the system's language.
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    qsizetype vendidas = 0;
    double total = 0;
    const Preenchimento preenchimento(*FCobrancas);
    FCobrancas->setRowCount(static_cast<int>(cobrancas.size()));
    for (int linha = 0; linha < cobrancas.size(); ++linha) {
        const TResumoCobranca& c = cobrancas.at(linha);
        // Only sold charges enter the total: one sold at 30 and one still waiting at 20 give "(2,
        // 1 vendidas, R$30,00)".
        if (c.estado == TEstadoPagamento::Vendida) {
            ++vendidas;
            total += c.total;
        }
        const QColor cor = corDo(c.estado);
        // Order 42 becomes "000042", and a charge without a client name shows the part of chatId
        // before the "@". The loop below runs to the table's column count, so these texts must
        // match the headers in number and order.
        const QString textos[] = {QStringLiteral("%1").arg(c.pedido, 6, 10, QLatin1Char('0')),
                                  c.cliente.isEmpty() ? c.chatId.section(u'@', 0, 0) : c.cliente,
                                  QStringLiteral("R$") + brasil.toString(c.total, 'f', 2),
                                  c.hora.toString(QStringLiteral("HH:mm")), c.estado.Texto()};
        for (int coluna = 0; coluna < FCobrancas->columnCount(); ++coluna) {
            QTableWidgetItem* item =
                celula(*FCobrancas, linha, coluna, textos[coluna],
                       coluna == 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
            // The colour follows the charge's state and covers the whole row; it is set again only
            // when the state has changed it.
            if (item->background().color() != cor)
                item->setBackground(cor);
        }
    }
    FTituloCobrancas->setText(QStringLiteral(u"Cobran\u00E7as de hoje (%1, %2 vendidas, R$%3)")
                                  .arg(cobrancas.size())
                                  .arg(vendidas)
                                  .arg(brasil.toString(total, 'f', 2)));
}
