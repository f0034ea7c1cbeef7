/*
 * A repeating timer compares the time between ticks with its interval, takes off the time spent
 * waiting for a CPU, and records the rest as a stall under the current phase. Iniciar resets the
 * baselines only, so maxima and listed stalls accumulate over restarts.
 */
#include "Vigia.h"

#include "tests/support/CpuWait.h"

#include <algorithm>

namespace {

constexpr int kIntervaloMs = 5;

} // namespace

Vigia::Vigia(int limiteMs, QObject* parent) : QObject(parent), FLimiteMs(limiteMs) {
    FTimer.setTimerType(Qt::PreciseTimer);
    FTimer.setInterval(kIntervaloMs);
    connect(&FTimer, &QTimer::timeout, this, &Vigia::tique);
}

void Vigia::Iniciar() {
    FRelogio.start();
    FUltimo = 0;
    FEsperaCpuNs = threadCpuWaitNs();
    FTimer.start();
}

void Vigia::Parar() {
    FTimer.stop();
}

void Vigia::tique() {
    const qint64 agora = FRelogio.elapsed();
    // From 100 to 165 ms the tick is 60 ms late; with 20 ms of CPU wait, 40 remain, under a limit
    // of 50.
    const qint64 atraso = agora - FUltimo - kIntervaloMs;
    FUltimo = agora;
    const qint64 espera = threadCpuWaitNs();
    // A negative count on either side means no usable measurement, so nothing is taken off.
    const qint64 semCpuMs = espera >= 0 && FEsperaCpuNs >= 0 ? (espera - FEsperaCpuNs) / 1000000 : 0;
    FEsperaCpuNs = espera;
    // Leaves only after both baselines have moved on, so paused time is not charged to a later
    // tick.
    if (FPausas > 0)
        return;
    const qint64 proprio = std::max<qint64>(0, atraso - semCpuMs);
    FMaiorBruto = std::max(FMaiorBruto, atraso);
    FMaior = std::max(FMaior, proprio);
    FMaiorPorFase[FFase] = std::max(FMaiorPorFase.value(FFase), proprio);
    if (proprio > FLimiteMs)
        FParadas.append({proprio, atraso, FFase});
}

QString Vigia::Relatorio() const {
    QString texto =
        QStringLiteral("longest stall %1 ms (%2 ms as the clock saw it, waits for a CPU included)")
            .arg(FMaior)
            .arg(FMaiorBruto);
    for (auto it = FMaiorPorFase.cbegin(); it != FMaiorPorFase.cend(); ++it)
        texto += QStringLiteral("\n  longest %1 ms during %2").arg(it.value()).arg(it.key());
    for (const Parada& p : FParadas)
        texto +=
            QStringLiteral("\n  %1 ms (%2 ms by the clock) during %3").arg(p.ms).arg(p.brutoMs).arg(p.fase);
    return texto;
}
