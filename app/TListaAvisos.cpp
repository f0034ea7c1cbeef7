#include "app/TListaAvisos.h"

#include "app/TTextoOperador.h"

#include <QDebug>
#include <QTime>

namespace {

constexpr int kTexto = Qt::UserRole;

// One paragraph, wrapped in its row; the tool tip has it whole when it is very long.
QString resumo(const QString& texto) {
    // simplified() turns line breaks and runs of spaces into single spaces, so a long text fits
    // one row.
    QString linha = texto.simplified();
    constexpr qsizetype kLargura = 300;
    if (linha.size() > kLargura)
        linha = linha.left(kLargura) + QStringLiteral("...");
    return linha;
}

} // namespace

TListaAvisos::TListaAvisos(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("lbAvisos"));
    // A notice is read whole in its row, however narrow the column.
    setWordWrap(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setTextElideMode(Qt::ElideNone);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TListaAvisos::Adicionar(const QString& texto) {
    const QString hora = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    const QString legivel = TTextoOperador::Legivel(texto);
    if (texto == FUltimo && count() > 0) {
        ++FRepeticoes;
        item(count() - 1)
            ->setText(QStringLiteral("%1 (%2x) %3").arg(hora).arg(FRepeticoes).arg(resumo(legivel)));
        return;
    }
    // Whole, with what the operator does not read, for whoever looks into it later.
    qInfo().noquote() << "Aviso:" << texto;
    FUltimo = texto;
    FRepeticoes = 1;
    auto* novo = new QListWidgetItem(hora + u' ' + resumo(legivel));
    novo->setToolTip(legivel);
    novo->setData(kTexto, texto);
    addItem(novo);
    while (count() > Maximo)
        delete takeItem(0);
    scrollToBottom();
}

QStringList TListaAvisos::Textos() const {
    QStringList textos;
    for (int i = 0; i < count(); ++i)
        textos.append(item(i)->data(kTexto).toString());
    return textos;
}
