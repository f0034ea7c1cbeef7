#include "app/TArranjoJanelas.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kEspaco = 8;

// The top that centres a height in the area, or the area's top when it does not fit.
int topoCentrado(const QRect& tela, int altura) {
    return tela.top() + std::max(0, (tela.height() - altura) / 2);
}

} // namespace

TArranjoJanelas::Posicoes TArranjoJanelas::Calcular(const QRect& tela, const QSize& principal,
                                                    const QSize& console) {
    Posicoes posicoes;
    const int livre = tela.width() - principal.width() - kEspaco;
    posicoes.larguraConsole = std::min(console.width(), livre);
    if (posicoes.larguraConsole >= std::min(console.width(), ConsoleMinimo)) {
        const int largura = principal.width() + kEspaco + posicoes.larguraConsole;
        const int esquerda = tela.left() + (tela.width() - largura) / 2;
        const int topo = topoCentrado(tela, std::max(principal.height(), console.height()));
        posicoes.principal = QPoint(esquerda, topo);
        posicoes.console = QPoint(esquerda + principal.width() + kEspaco, topo);
        posicoes.ladoALado = true;
        return posicoes;
    }
    posicoes.larguraConsole = console.width();
    posicoes.principal = QPoint(tela.left(), topoCentrado(tela, principal.height()));
    posicoes.console = QPoint(std::max(tela.left(), tela.right() + 1 - console.width()),
                              topoCentrado(tela, console.height()));
    return posicoes;
}

void TArranjoJanelas::Acompanhar(QWidget& principal, QWidget& console) {
    console.installEventFilter(new TArranjoJanelas(principal, console));
}

TArranjoJanelas::TArranjoJanelas(QWidget& principal, QWidget& console)
    : QObject(&console), FPrincipal(&principal), FConsole(console) {}

bool TArranjoJanelas::eventFilter(QObject* observado, QEvent* evento) {
    if (observado == &FConsole && !FArranjando) {
        // A spontaneous show is the window system restoring the window: it stays where the operator left it.
        if (evento->type() == QEvent::Show && !evento->spontaneous())
            arranjar();
        // The console takes its own size back when the login starts and when it ends.
        else if (evento->type() == QEvent::Resize && FConsole.isVisible())
            QTimer::singleShot(0, this, &TArranjoJanelas::arranjar);
    }
    return QObject::eventFilter(observado, evento);
}

void TArranjoJanelas::arranjar() {
    QWidget* principal = FPrincipal.data();
    if (!principal || !principal->isVisible() || FArranjando)
        return;
    const QScreen* tela = principal->screen();
    if (!tela)
        return;
    FArranjando = true;
    // The console is not mapped yet: its frame is taken as wide as the operator window's.
    const QSize moldura = principal->frameGeometry().size() - principal->size();
    const QSize console = FConsole.size() + moldura;
    const Posicoes posicoes = Calcular(tela->availableGeometry(), principal->frameGeometry().size(), console);
    if (posicoes.larguraConsole < console.width())
        estreitarConsole(posicoes.larguraConsole - moldura.width());
    principal->move(posicoes.principal);
    FConsole.move(posicoes.console);
    FArranjando = false;
    // After the console's own raise, which follows its show: without a window manager nothing keeps the
    // operator's message boxes above a console shown after them.
    QTimer::singleShot(0, principal, [principal, atras = !posicoes.ladoALado] {
        if (atras)
            principal->raise();
        for (QWidget* filho : principal->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (filho->isWindow() && filho->isVisible())
                filho->raise();
    });
}

// A console of fixed size (while the login page shows) stays fixed, at the narrower width.
void TArranjoJanelas::estreitarConsole(int largura) {
    if (FConsole.minimumWidth() == FConsole.maximumWidth())
        FConsole.setFixedWidth(largura);
    else
        FConsole.resize(largura, FConsole.height());
}
