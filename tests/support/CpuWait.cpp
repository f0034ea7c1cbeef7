/*
 * Reads the second field of the thread's schedstat file; a missing or non-numeric field gives -1.
 */
#include "CpuWait.h"

#include <QByteArray>
#include <QFile>
#include <QList>

qint64 threadCpuWaitNs() {
    QFile file(QStringLiteral("/proc/thread-self/schedstat"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    bool ok = false;
    const qint64 wait = fields.value(1).toLongLong(&ok);
    return ok ? wait : -1;
}
