#include "common/TIniFile.h"

#include "common/TCodepage1252.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool isSectionHeader(const QString& line) {
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'));
}

QString sectionName(const QString& line) {
    const QString trimmed = line.trimmed();
    return trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
}

} // namespace

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) {
    Reload();
}

void TIniFile::Reload() {
    FLines.clear();
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QString text = TCodepage1252::decodifica(file.readAll());
    // A file written with bare line feeds keeps them; new files get the Windows line end.
    FLineEnd = text.contains(QStringLiteral("\r\n")) || !text.contains(u'\n') ? QStringLiteral("\r\n")
                                                                              : QStringLiteral("\n");
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    FLines = text.split(QLatin1Char('\n'));
    if (!FLines.isEmpty() && FLines.last().isEmpty())
        FLines.removeLast();
}

int TIniFile::findSection(const QString& section) const {
    for (int i = 0; i < FLines.size(); ++i)
        if (isSectionHeader(FLines[i]) && sectionName(FLines[i]).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TIniFile::findKey(int sectionLine, const QString& key) const {
    for (int i = sectionLine + 1; i < FLines.size() && !isSectionHeader(FLines[i]); ++i) {
        const int eq = FLines[i].indexOf(QLatin1Char('='));
        if (eq > 0 && FLines[i].left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TIniFile::SectionExists(const QString& section) const {
    return findSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const int s = findSection(section);
    const int k = s >= 0 ? findKey(s, key) : -1;
    if (k < 0)
        return defaultValue;
    const QString& line = FLines[k];
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    bool ok = false;
    const int value = ReadString(section, key, QString()).toInt(&ok);
    return ok ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // Another program (the management system) may have changed the file since it was read.
    Reload();
    const QString entry = key.trimmed() + QLatin1Char('=') + value;
    int s = findSection(section);
    if (s < 0) {
        FLines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        FLines.append(entry);
        return save();
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        FLines[k] = entry;
        return save();
    }
    // After the section's last key, before any blank lines that separate it from the next section.
    int insertAt = s + 1;
    for (int i = s + 1; i < FLines.size() && !isSectionHeader(FLines[i]); ++i)
        if (!FLines[i].trimmed().isEmpty())
            insertAt = i + 1;
    FLines.insert(insertAt, entry);
    return save();
}

bool TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::save() const {
    QSaveFile file(FFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(TCodepage1252::codifica(FLines.join(FLineEnd) + FLineEnd));
    return file.commit();
}
