#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Lets the event loop run for a while, so idle timers can fire. Only for checking that something does NOT
// happen: on a loaded machine the time may pass without a due timer having run.
inline void esperar(int ms) {
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Lets the event loop run until the condition holds; the bound only keeps a broken build from hanging, it is
// far beyond any timer of the tests, whatever the load.
inline bool esperarAte(const std::function<bool()>& condicao, int limiteMs = 30000) {
    QElapsedTimer relogio;
    relogio.start();
    while (!condicao() && relogio.elapsed() < limiteMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return condicao();
}
