#include "bench/MemoriaProcessos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <unistd.h>

namespace {

// Resident memory in kB of a process; 0 when unknown.
qint64 RssKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Every process's parent, by process id.
QHash<qint64, qint64> Pais() {
    QHash<qint64, qint64> pai;
    for (const QString& nome : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numero = false;
        const qint64 pid = nome.toLongLong(&numero);
        if (!numero)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray texto = stat.readAll();
        pai.insert(pid, texto.mid(texto.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
    }
    return pai;
}

} // namespace

MemoriaProcessos MemoriaProcessos::Agora(qint64 programa) {
    MemoriaProcessos memoria;
    const qint64 eu = ::getpid();
    if (programa <= 0)
        programa = eu;
    memoria.programaKb = RssKb(programa);
    const QHash<qint64, qint64> pai = Pais();
    for (auto it = pai.cbegin(); it != pai.cend(); ++it) {
        qint64 p = it.value();
        for (int profundidade = 0; p > 1 && p != eu && profundidade < 16; ++profundidade)
            p = pai.value(p, 0);
        if (p != eu || it.key() == programa)
            continue;
        const QString executavel = QFileInfo(QStringLiteral("/proc/%1/exe").arg(it.key())).symLinkTarget();
        (executavel.endsWith(QStringLiteral("/QtWebEngineProcess")) ? memoria.navegadorKb
                                                                    : memoria.auxiliaresKb) +=
            RssKb(it.key());
    }
    return memoria;
}

QString MemoriaProcessos::Texto() const {
    return QStringLiteral("program %1 kB, browser processes %2 kB (simulator, double and database %3 kB)")
        .arg(programaKb)
        .arg(navegadorKb)
        .arg(auxiliaresKb);
}
