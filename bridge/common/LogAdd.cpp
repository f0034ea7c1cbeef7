#include "bridge/common/LogAdd.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex settingsMutex;
TLogSettings settings;

QByteArray toAscii7(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.isLowSurrogate())
            continue; // the high surrogate already wrote one "?" for the whole character
        out.append(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?');
    }
    return out;
}

} // namespace

void SetLogSettings(const TLogSettings& value) {
    QMutexLocker lock(&settingsMutex);
    settings = value;
}

TLogSettings CurrentLogSettings() {
    QMutexLocker lock(&settingsMutex);
    return settings;
}

QString LogFileName(const QString& folder, const QDateTime& when) {
    return folder + QStringLiteral("ConsoleMessage") + when.toString(QStringLiteral("yyMMdd_HH")) +
           QStringLiteral(".log");
}

QByteArray LogEntry(const QString& text, const QString& complement, const QDateTime& when) {
    const QString time = when.toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
    const QString header = complement.isEmpty() ? QStringLiteral("[") + time + QStringLiteral("]  ")
                                                : QStringLiteral("[") + time + QStringLiteral(" - ") +
                                                      complement + QStringLiteral("]  \r\n");
    QByteArray entry;
    if (complement == QStringLiteral("CONSOLE"))
        entry += "\r\n";
    entry += "\r\n";
    entry += toAscii7(header);
    entry += toAscii7(text);
    return entry;
}

void LogAdd(const QString& text, const QString& complement) {
    const TLogSettings current = CurrentLogSettings();
    if (!current.active || current.folder.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTime();
    QFile file(LogFileName(current.folder, now));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(LogEntry(text, complement, now));
}
