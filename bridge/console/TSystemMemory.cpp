/*
 * Takes a snapshot of the process's and the machine's memory and turns it into a four-line text.
 * On Windows the numbers come from system calls, elsewhere they are parsed out of /proc; both
 * branches store bytes, so the text is built the same way on either. The text shows the moment of
 * the snapshot, not of the formatting.
 */
#include "bridge/console/TSystemMemory.h"

#include "bridge/texts/TTranslatorInject.h"

#ifdef Q_OS_WIN
#include <psapi.h>
#include <windows.h>
#else
#include <QFile>
#include <QRegularExpression>
#endif

namespace {

constexpr std::uint64_t MiB = 1048576;

#ifndef Q_OS_WIN
// A "Name:   123 kB" line of a /proc file, in bytes.
std::uint64_t procValue(const QByteArray& text, const char* name) {
    // Multiline mode lets ^ match at each line start, and the colon keeps a longer name with the
    // same beginning from matching.
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(name)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(text));
    // The kB of /proc is 1024 bytes, so 2048 kB gives 2097152; a missing line or unreadable file
    // gives 0.
    return match.hasMatch() ? match.captured(1).toULongLong() * 1024 : 0;
}

QByteArray readProc(const char* path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
#endif

} // namespace

TSystemMemory TSystemMemory::Current() {
    TSystemMemory memory;
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        memory.ProcessUsed = counters.WorkingSetSize;
    MEMORYSTATUSEX status{};
    // The call fails unless the size is set first.
    status.dwLength = sizeof(status);
    if (GlobalMemoryStatusEx(&status)) {
        memory.Total = status.ullTotalPhys;
        memory.Available = status.ullAvailPhys;
        memory.LoadPercent = static_cast<int>(status.dwMemoryLoad);
    }
#else
    memory.ProcessUsed = procValue(readProc("/proc/self/status"), "VmRSS");
    const QByteArray info = readProc("/proc/meminfo");
    memory.Total = procValue(info, "MemTotal");
    memory.Available = procValue(info, "MemAvailable");
    // Avoids dividing by zero when no total was read. Multiplying first keeps the fraction: 8000
    // total and 2000 available give 600000 / 8000 = 75.
    if (memory.Total > 0)
        memory.LoadPercent = static_cast<int>((memory.Total - memory.Available) * 100 / memory.Total);
#endif
    return memory;
}

QString TSystemMemory::Hint() const {
    // Integer division rounds down: 1572864 bytes show as 1.
    return InjectText(TTextKey::Text_MemoryUsed) + QString::number(ProcessUsed / MiB) +
           QStringLiteral(" Mb") + QLatin1Char('\r') + InjectText(TTextKey::Text_MemoryTotal) +
           QString::number(Total / MiB) + QStringLiteral(" Mb") + QLatin1Char('\r') +
           InjectText(TTextKey::Text_MemoryAvailable) + QString::number(Available / MiB) +
           QStringLiteral(" Mb") + QLatin1Char('\r') + InjectText(TTextKey::Text_MemoryLoad) +
           QString::number(LoadPercent) + QStringLiteral(" %");
}
