/*
 * Shows notices one per row, folds immediate repeats into the last row and drops the oldest beyond
 * the limit. The visible text is shortened and carries time and count, so each item also stores
 * the full text, which Textos reads back.
 */
#include "app/TListaAvisos.h"

#include <QTime>

namespace {

constexpr int kTexto = Qt::UserRole;

// The first line, in one row; the whole text is the tool tip.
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
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TListaAvisos::Adicionar(const QString& texto) {
    const QString hora = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    // Only the last notice is compared: A, A, B, A gives three rows, the first marked (2x).
    if (texto == FUltimo && count() > 0) {
        ++FRepeticoes;
        item(count() - 1)
            ->setText(QStringLiteral("%1 (%2x) %3").arg(hora).arg(FRepeticoes).arg(resumo(texto)));
        return;
    }
    FUltimo = texto;
    FRepeticoes = 1;
    auto* novo = new QListWidgetItem(hora + u' ' + resumo(texto));
    novo->setToolTip(texto);
    novo->setData(kTexto, texto);
    addItem(novo);
    // takeItem gives up ownership, so the removed row must be deleted here.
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
