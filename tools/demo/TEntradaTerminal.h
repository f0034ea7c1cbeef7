#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

// Reads standard input line by line without ever blocking the event loop: a notifier reports when bytes are
// there, one read takes them, and every complete line is handed on as a signal.
class TEntradaTerminal : public QObject {
    Q_OBJECT
public:
    explicit TEntradaTerminal(QObject* parent = nullptr);

    // True when standard input is a terminal (then the terminal already echoes what is typed).
    static bool EhTerminal();

signals:
    void LinhaLida(const QString& linha);
    // End of input; a last line without a line break has been handed on before.
    void FimDaEntrada();

private:
    void ler();

    QSocketNotifier FNotificador;
    QByteArray FPendente;
};
