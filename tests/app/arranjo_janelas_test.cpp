// Where the browser console goes beside the operator's window: on wide and narrow screens, on a second
// screen, and each time the console is shown again.
#include "app/TArranjoJanelas.h"

#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The operator's window and the console with their frames.
const QSize kPrincipal(800, 520);
const QSize kConsole(1010, 640);

struct Caso {
    const char* nome;
    QRect tela;
    bool ladoALado;
};

class ArranjoJanelas : public ::testing::TestWithParam<Caso> {};

} // namespace

TEST_P(ArranjoJanelas, KeepsTheOperatorWindowInSightOnTheScreen) {
    const Caso caso = GetParam();
    const TArranjoJanelas::Posicoes p = TArranjoJanelas::Calcular(caso.tela, kPrincipal, kConsole);
    const QRect principal(p.principal, kPrincipal);
    const QRect console(p.console, kConsole);
    EXPECT_EQ(p.ladoALado, caso.ladoALado);
    EXPECT_TRUE(caso.tela.contains(principal)) << caso.nome;
    if (p.ladoALado) {
        EXPECT_FALSE(principal.intersects(console)) << caso.nome;
        EXPECT_TRUE(caso.tela.contains(console)) << caso.nome;
        EXPECT_LT(principal.left(), console.left()) << caso.nome;
    } else {
        // Behind the operator's window, as little of it covered as the screen allows, never off the screen's
        // left or top.
        EXPECT_EQ(principal.left(), caso.tela.left()) << caso.nome;
        EXPECT_EQ(console.right(), std::max(caso.tela.right(), caso.tela.left() + kConsole.width() - 1))
            << caso.nome;
        EXPECT_GE(console.top(), caso.tela.top()) << caso.nome;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Telas, ArranjoJanelas,
    ::testing::Values(Caso{"full HD", QRect(0, 0, 1920, 1040), true},
                      Caso{"just wide enough", QRect(0, 0, 800 + 8 + 1010, 700), true},
                      Caso{"second screen right of the first", QRect(1920, 0, 1920, 1080), true},
                      Caso{"second screen above the first", QRect(0, -1080, 2560, 1080), true},
                      Caso{"one pixel too narrow", QRect(0, 0, 800 + 8 + 1010 - 1, 700), false},
                      Caso{"laptop", QRect(0, 0, 1366, 738), false},
                      Caso{"narrower than the console", QRect(100, 30, 900, 600), false}),
    [](const ::testing::TestParamInfo<Caso>& info) { return "caso" + std::to_string(info.index); });

// Through the windows themselves: the console is placed when it is shown, and again when it is shown after
// being hidden (the operator closed it and starts the service again).
TEST(ArranjoJanelasNaTela, PlacesBothWindowsEachTimeTheConsoleIsShown) {
    QWidget principal;
    principal.setFixedSize(400, 300);
    QWidget console;
    console.setFixedSize(500, 350);
    principal.show();
    TArranjoJanelas::Acompanhar(principal, console);

    const QRect tela = principal.screen()->availableGeometry();
    // Where both frames belong, by the frames the windows really have once shown.
    const auto conferir = [&] {
        const TArranjoJanelas::Posicoes esperado =
            TArranjoJanelas::Calcular(tela, principal.frameGeometry().size(), console.frameGeometry().size());
        EXPECT_EQ(principal.frameGeometry().topLeft(), esperado.principal);
        EXPECT_EQ(console.frameGeometry().topLeft(), esperado.console);
    };
    console.show();
    conferir();

    console.hide();
    console.move(tela.topLeft());
    principal.move(tela.topLeft() + QPoint(5, 5));
    console.show();
    conferir();
}
