/*
 * Runs one child process and gathers its standard output in FSaida, where Linha looks up lines by
 * prefix. Iniciar and the destructor both go through Matar, so one object has at most one child.
 */
#include "bench/ProgramaAuxiliar.h"

#include <QElapsedTimer>

#include <csignal>
#include <sys/prctl.h>

ProgramaAuxiliar::~ProgramaAuxiliar() {
    Matar();
}

bool ProgramaAuxiliar::Iniciar(const QString& programa, const QStringList& argumentos) {
    Matar();
    FSaida.clear();
    FProcesso = std::make_unique<QProcess>();
    FProcesso->setProcessChannelMode(QProcess::SeparateChannels);
    // Runs in the child before the program is executed; the kernel then sends it SIGTERM when its
    // parent dies.
    FProcesso->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    FProcesso->start(programa, argumentos);
    if (!FProcesso->waitForStarted(10000))
        return false;
    QElapsedTimer relogio;
    relogio.start();
    while (!FSaida.contains('\n') && relogio.elapsed() < 10000) {
        FProcesso->waitForReadyRead(100);
        FSaida += FProcesso->readAllStandardOutput();
    }
    return FSaida.contains('\n') && FProcesso->state() == QProcess::Running;
}

QString ProgramaAuxiliar::Linha(const QString& prefixo) {
    if (FProcesso)
        FSaida += FProcesso->readAllStandardOutput();
    for (const QByteArray& linha : FSaida.split('\n')) {
        const QString texto = QString::fromUtf8(linha).trimmed();
        if (texto.startsWith(prefixo))
            return texto.mid(prefixo.size()).trimmed();
    }
    return {};
}

void ProgramaAuxiliar::Matar() {
    if (FProcesso && FProcesso->state() != QProcess::NotRunning) {
        FProcesso->kill();
        // Waits for the killed process to end before its QProcess is destroyed.
        FProcesso->waitForFinished(5000);
    }
    FProcesso.reset();
}
