#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps the browser console from covering the operator's window: when the console is shown, both go side by
// side on the operator's screen (the operator's window on the left), or, where the screen is too narrow for
// both, the console goes to the screen's right edge behind the operator's window at the left edge, so the
// status and the notices stay in sight.
class TArranjoJanelas : public QObject {
    Q_OBJECT

public:
    struct Posicoes {
        QPoint principal; // frame positions
        QPoint console;
        bool ladoALado = false;
    };

    // Where the two frames go on a screen's available area.
    static Posicoes Calcular(const QRect& tela, const QSize& principal, const QSize& console);

    // From now on, each time the console is shown (not restored from minimised), both windows are placed. The
    // arrangement lives as long as the console.
    static void Acompanhar(QWidget& principal, QWidget& console);

protected:
    bool eventFilter(QObject* observado, QEvent* evento) override;

private:
    TArranjoJanelas(QWidget& principal, QWidget& console);
    void arranjar();

    QPointer<QWidget> FPrincipal;
    QWidget& FConsole;
};
