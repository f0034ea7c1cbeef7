#pragma once

#include <QString>

// Where the component log goes. The browser runtime configuration fills it from its settings file; until then
// (and whenever it is switched off or has no folder) nothing is logged.
struct TLogSettings {
    bool active = false;
    QString folder; // ends with a path delimiter when set
};

void SetLogSettings(const TLogSettings& settings);
TLogSettings CurrentLogSettings();

// Appends one entry to the hourly console log file. Never fails: a missing folder or a locked file loses the
// entry.
void LogAdd(const QString& text, const QString& complement = QString());

// The hourly file name for a moment: folder + "ConsoleMessage" + yymmdd_HH + ".log".
QString LogFileName(const QString& folder, const class QDateTime& when);
// The bytes of one entry as it is appended to the file.
QByteArray LogEntry(const QString& text, const QString& complement, const class QDateTime& when);
