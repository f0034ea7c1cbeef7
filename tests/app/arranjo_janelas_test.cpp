// Where the browser console goes beside the operator's window: on wide and narrow screens, on a second
// screen, and each time the console is shown again.
#include "app/TArranjoJanelas.h"
#include "tests/support/WaitFor.h"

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
    int larguraConsole; // the console's frame width it is given
};

class ArranjoJanelas : public ::testing::TestWithParam<Caso> {};

} // namespace

TEST_P(ArranjoJanelas, KeepsTheOperatorWindowInSightOnTheScreen) {
    const Caso caso = GetParam();
    const TArranjoJanelas::Posicoes p = TArranjoJanelas::Calcular(caso.tela, kPrincipal, kConsole);
    const QRect principal(p.principal, kPrincipal);
    const QRect console(p.console, QSize(p.larguraConsole, kConsole.height()));
    EXPECT_EQ(p.ladoALado, caso.ladoALado);
    EXPECT_EQ(p.larguraConsole, caso.larguraConsole) << caso.nome;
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
    ::testing::Values(Caso{"full HD", QRect(0, 0, 1920, 1040), true, 1010},
                      Caso{"just wide enough", QRect(0, 0, 800 + 8 + 1010, 700), true, 1010},
                      Caso{"second screen right of the first", QRect(1920, 0, 1920, 1080), true, 1010},
                      Caso{"second screen above the first", QRect(0, -1080, 2560, 1080), true, 1010},
                      Caso{"one pixel too narrow: the console a pixel narrower",
                           QRect(0, 0, 800 + 8 + 1010 - 1, 700), true, 1009},
                      Caso{"laptop: the console narrowed", QRect(0, 0, 1366, 738), true, 1366 - 800 - 8},
                      Caso{"just wide enough for the narrowest console",
                           QRect(0, 0, 800 + 8 + TArranjoJanelas::ConsoleMinimo, 700), true,
                           TArranjoJanelas::ConsoleMinimo},
                      Caso{"too narrow even for the narrowest console",
                           QRect(0, 0, 800 + 8 + TArranjoJanelas::ConsoleMinimo - 1, 700), false, 1010},
                      Caso{"narrower than the console", QRect(100, 30, 900, 600), false, 1010}),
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

// A console wider than the room beside the operator's window is narrowed when shown, and again each time it
// takes its own size back (as it does when the login page starts and when the login ends), fixed or not.
TEST(ArranjoJanelasNaTela, NarrowsTheConsoleEachTimeItTakesItsWidthBack) {
    QWidget principal;
    principal.setFixedSize(200, 150);
    principal.show();
    const QRect tela = principal.screen()->availableGeometry();
    const int larga = tela.width() - 100; // wider than the room, not below the narrowest console
    ASSERT_GE(tela.width() - 200 - 8, TArranjoJanelas::ConsoleMinimo) << "a screen too small for this test";
    QWidget console;
    console.resize(larga, 300);
    TArranjoJanelas::Acompanhar(principal, console);
    const auto lado = [&] {
        return !principal.frameGeometry().intersects(console.frameGeometry()) &&
               tela.contains(console.frameGeometry()) && tela.contains(principal.frameGeometry());
    };

    console.show();
    EXPECT_TRUE(waitFor(lado, 5000)) << "shown: the console is narrowed beside the operator's window";

    console.resize(larga, 300);
    EXPECT_TRUE(waitFor(lado, 5000)) << "resizable, it took its width back";

    console.setFixedSize(larga, 300);
    EXPECT_TRUE(waitFor(lado, 5000)) << "fixed, it took its width back";
    EXPECT_EQ(console.minimumWidth(), console.maximumWidth()) << "and it stays fixed";
}
