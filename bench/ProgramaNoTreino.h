#pragma once

#include <QString>

// The whole program (window, bridge, browser and service) in a process of its own, run from a program folder
// the fault drill prepared, so that the drill can kill it (SIGKILL) and start it again like a club's power
// cut. It tells the drill what its window shows, five times a second, one line on standard output each:
//
//   amostra <online 0|1> <logged in 0|1> <QR code page 0|1>
//
// and obeys the faults that need its insides, one command a line on standard input:
//
//   pagina-caiu                     the page's render process is killed
//   recarga                         the page reloads itself
//   navegador <ms>                  the browser is made again while its zygote is stopped for that long
//   ensurdecer <quiet ms> <probe ms> the console checks a quiet page this soon, with this limit
//
// Each command is answered with "feito <command>" once it has been carried out.
class ProgramaNoTreino {
public:
    // Runs until the process is killed or its standard input closes; the exit code.
    static int Executar(const QString& pasta, const QString& script);
};
