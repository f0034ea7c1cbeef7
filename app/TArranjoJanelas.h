#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps the browser console and the operator's window from covering each other: when the console is shown,
// both go side by side on the operator's screen (the operator's window on the left). Where the screen is too
// narrow for the console's own width (a 1366 pixel laptop), the console is narrowed to the width left beside
// the operator's window, and narrowed again whenever it takes its own size back. Only on a screen too narrow
// even for that does the console go to the screen's right edge behind the operator's window, so the status
// and the notices stay in sight.
class TArranjoJanelas : public QObject {
    Q_OBJECT

public:
    struct Posicoes {
        QPoint principal; // frame positions
        QPoint console;
        // The console's frame width: its own, or narrower to fit beside the operator's window.
        int larguraConsole = 0;
        bool ladoALado = false;
    };

    // The narrowest console frame still put beside the operator's window: WhatsApp Web's chat list and
    // conversation still read at this width.
    static constexpr int ConsoleMinimo = 540;

    // Where the two frames go on a screen's available area.
    static Posicoes Calcular(const QRect& tela, const QSize& principal, const QSize& console);

    // From now on, each time the console is shown (not restored from minimised) or sizes itself, both windows
    // are placed. The arrangement lives as long as the console.
    static void Acompanhar(QWidget& principal, QWidget& console);

protected:
    bool eventFilter(QObject* observado, QEvent* evento) override;

private:
    TArranjoJanelas(QWidget& principal, QWidget& console);
    void arranjar();
    void estreitarConsole(int largura);

    QPointer<QWidget> FPrincipal;
    QWidget& FConsole;
    bool FArranjando = false;
};
