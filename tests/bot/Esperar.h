#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

// Lets the event loop run for a while, so idle timers can fire.
inline void esperar(int ms) {
    QElapsedTimer relogio;
    relogio.start();
    while (relogio.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
