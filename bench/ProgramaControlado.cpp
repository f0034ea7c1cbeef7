#include "bench/ProgramaControlado.h"

#include "bench/BenchComum.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

ProgramaControlado::~ProgramaControlado() {
    Matar();
}

bool ProgramaControlado::Iniciar(const QString& pasta) {
    Matar();
    FResto.clear();
    FOnline = FLogado = FQr = false;
    FProcesso = std::make_unique<QProcess>();
    FProcesso->setProcessChannelMode(QProcess::SeparateChannels);
    FProcesso->setStandardErrorFile(QProcess::nullDevice());
    FProcesso->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    connect(FProcesso.get(), &QProcess::readyReadStandardOutput, this, &ProgramaControlado::ler);
    FProcesso->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--programa"), pasta});
    return FProcesso->waitForStarted(10000);
}

void ProgramaControlado::Matar() {
    if (!FProcesso)
        return;
    if (FProcesso->state() != QProcess::NotRunning) {
        ::kill(static_cast<pid_t>(FProcesso->processId()), SIGKILL);
        FProcesso->waitForFinished(5000);
    }
    FProcesso->disconnect(this);
    FProcesso.reset();
}

bool ProgramaControlado::Comando(const QString& linha, qint64 limiteMs) {
    if (!Rodando())
        return false;
    const QString comando = linha.section(QLatin1Char(' '), 0, 0);
    FUltimoFeito.clear();
    FProcesso->write((linha + QLatin1Char('\n')).toUtf8());
    return Aguardar([&] { return FUltimoFeito == comando; }, limiteMs);
}

bool ProgramaControlado::Rodando() const {
    return FProcesso && FProcesso->state() == QProcess::Running;
}

qint64 ProgramaControlado::Pid() const {
    return Rodando() ? FProcesso->processId() : 0;
}

void ProgramaControlado::ler() {
    FResto += FProcesso->readAllStandardOutput();
    qsizetype fim = 0;
    while ((fim = FResto.indexOf('\n')) >= 0) {
        const QList<QByteArray> partes = FResto.left(fim).trimmed().split(' ');
        FResto.remove(0, fim + 1);
        if (partes.value(0) == "amostra" && partes.size() == 4) {
            FOnline = partes[1] == "1";
            FLogado = partes[2] == "1";
            FQr = partes[3] == "1";
        } else if (partes.value(0) == "feito") {
            FUltimoFeito = QString::fromUtf8(partes.value(1));
        }
    }
}
