/*
 * Each tick keeps the gap since the previous one if it is the longest so far; Iniciar() must run
 * first, as it starts the clock behind those gaps.
 */
#include "bench/SondaParadas.h"

#include <algorithm>

SondaParadas::SondaParadas() {
    FSonda.setTimerType(Qt::PreciseTimer);
    FSonda.setInterval(1);
    QObject::connect(&FSonda, &QTimer::timeout, &FSonda, [this] {
        const qint64 agora = FRelogio.elapsed();
        FMaior = std::max(FMaior, agora - FUltimo);
        FUltimo = agora;
    });
}

void SondaParadas::Iniciar() {
    FUltimo = 0;
    FMaior = 0;
    FRelogio.start();
    FSonda.start();
}

qint64 SondaParadas::MaiorMs() const {
    return std::max(FMaior, FRelogio.elapsed() - FUltimo);
}
