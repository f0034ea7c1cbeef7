#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

// Watches the GUI thread: a timer that should fire every few milliseconds measures how late it comes. A late
// tick means the thread was busy or blocked for that long, or was ready but got no CPU: on a loaded machine
// the kernel's own count of the time the thread waited for a CPU (schedstat's run delay) is taken off, so
// what is left is the program's own stall. The raw lateness is kept too. Stalls over the limit are listed;
// the longest stall of each phase is kept whatever the limit.
class Vigia : public QObject {
    Q_OBJECT
public:
    struct Parada {
        qint64 ms = 0;      // the program's own part
        qint64 brutoMs = 0; // as the clock saw it
        QString fase;
    };

    // The GUI thread's goal: a window that answers within this time feels immediate. Benchmarks report
    // against it.
    static constexpr int kMetaMs = 50;
    // A stall this long has no other explanation than the GUI thread waiting on something slow (a database
    // call, an HTTP round trip, a nested wait): a slow or loaded machine, even a sanitizer build, does not
    // stretch the program's own work that far. Tests fail on it.
    static constexpr int kBloqueioMs = 1000;

    explicit Vigia(int limiteMs = kMetaMs, QObject* parent = nullptr);

    void Iniciar();
    void Parar();
    // While one lives, the watchdog looks away: the test itself holds the thread (waiting for a helper on
    // another thread, a query of its own), which is no stall of the program.
    class Pausa {
    public:
        explicit Pausa(Vigia* vigia) : FVigia(vigia) {
            if (FVigia)
                ++FVigia->FPausas;
        }
        ~Pausa() {
            if (FVigia && --FVigia->FPausas == 0)
                FVigia->FUltimo = FVigia->FRelogio.elapsed();
        }
        Pausa(const Pausa&) = delete;
        Pausa& operator=(const Pausa&) = delete;

    private:
        Vigia* FVigia;
    };

    // Names what the program is doing, for the report of a stall.
    void setFase(const QString& fase) { FFase = fase; }
    // The longest stall of the program's own (CPU wait taken off), and the longest raw lateness.
    qint64 Maior() const { return FMaior; }
    qint64 MaiorBruto() const { return FMaiorBruto; }
    // Stalls longer than the limit.
    const QList<Parada>& Paradas() const { return FParadas; }
    int Limite() const { return FLimiteMs; }
    // The longest stall of the program's own in each phase, by the phase's name.
    const QMap<QString, qint64>& MaiorPorFase() const { return FMaiorPorFase; }
    QString Relatorio() const;

private:
    void tique();

    int FLimiteMs;
    QTimer FTimer;
    QElapsedTimer FRelogio;
    qint64 FUltimo = 0;
    qint64 FMaior = 0;
    qint64 FMaiorBruto = 0;
    QMap<QString, qint64> FMaiorPorFase;
    qint64 FEsperaCpuNs = -1;
    int FPausas = 0;
    QString FFase;
    QList<Parada> FParadas;
};
