#pragma once

#include <QElapsedTimer>
#include <QTimer>

// Measures how long the thread it lives on stalls: a 1 ms timer on that thread, whose longest gap between two
// ticks is the longest time the thread could not run its events.
class SondaParadas {
public:
    SondaParadas();
    SondaParadas(const SondaParadas&) = delete;
    SondaParadas& operator=(const SondaParadas&) = delete;

    void Iniciar();
    // The longest gap so far, the one still open included.
    qint64 MaiorMs() const;
    // Since Iniciar().
    const QElapsedTimer& Relogio() const { return FRelogio; }

private:
    QTimer FSonda;
    QElapsedTimer FRelogio;
    qint64 FUltimo = 0;
    qint64 FMaior = 0;
};
