/*
 * Routes the requests made through TDialogs to Qt message boxes on the GUI thread. Instalar
 * registers a handler that sends questions to perguntar and the other kinds to Mostrar, which
 * calls abrir directly or queues it. One static pointer holds the parent window shared by these
 * boxes.
 */
#include "app/TDialogosQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace {

// The QPointer becomes null by itself when the window is destroyed, so a later box opens without a
// parent instead of with a dangling one.
QPointer<QWidget>& janela() {
    static QPointer<QWidget> atual;
    return atual;
}

bool naThreadDaJanela() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

QMessageBox::Icon icone(TDialogs::Kind tipo) {
    switch (tipo) {
    case TDialogs::Kind::Error:
        return QMessageBox::Critical;
    case TDialogs::Kind::Warning:
        return QMessageBox::Warning;
    case TDialogs::Kind::Question:
        return QMessageBox::Question;
    case TDialogs::Kind::Information:
        break;
    }
    return QMessageBox::Information;
}

} // namespace

void TDialogosQt::Instalar() {
    TDialogs::setHandler([](TDialogs::Kind tipo, const QString& titulo, const QString& texto) {
        // A question from another thread is not shown and counts as a no.
        if (tipo == TDialogs::Kind::Question)
            return naThreadDaJanela() && perguntar(titulo, texto);
        Mostrar(tipo, titulo, texto);
        return true;
    });
}

void TDialogosQt::setJanela(QWidget* nova) {
    janela() = nova;
}

void TDialogosQt::Remover() {
    TDialogs::resetHandler();
    janela() = nullptr;
}

void TDialogosQt::Mostrar(TDialogs::Kind tipo, const QString& titulo, const QString& texto) {
    if (!QCoreApplication::instance())
        return;
    // The queued lambda holds copies of its arguments, since the caller may have returned by the
    // time it runs.
    if (naThreadDaJanela())
        abrir(tipo, titulo, texto);
    else
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [tipo, titulo, texto] { abrir(tipo, titulo, texto); },
            Qt::QueuedConnection);
}

void TDialogosQt::abrir(TDialogs::Kind tipo, const QString& titulo, const QString& texto) {
    auto* caixa = new QMessageBox(icone(tipo), titulo, texto, QMessageBox::Ok, janela());
    // open() returns at once and nobody keeps the pointer, so the box deletes itself when closed.
    caixa->setAttribute(Qt::WA_DeleteOnClose);
    caixa->setWindowModality(janela() ? Qt::WindowModal : Qt::NonModal);
    caixa->open();
}

bool TDialogosQt::perguntar(const QString& titulo, const QString& texto) {
    // The caller waits for yes or no (a library question with no continuation); the window asks its own
    // questions without waiting.
    return QMessageBox::question(janela(), titulo, texto, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}
