#pragma once

#include <QString>
#include <QStringList>

// An INI file with the rules of the classic Windows profile API: sections and keys compared without regard to
// case, keys may hold blanks, values kept as written (surrounding blanks trimmed), unknown sections and lines
// preserved, the file stored in Windows-1252. Every write goes to disk at once, like the API it mimics.
class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString& FileName() const { return FFileName; }

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    // A number other than 0 is true; a missing key or a value that is no number gives the default.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;

    // False when the file cannot be written; the value is kept in memory anyway.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteBool(const QString& section, const QString& key, bool value);
    bool WriteInteger(const QString& section, const QString& key, int value);

    // Reads the file again (another program may have changed it).
    void Reload();

private:
    int findSection(const QString& section) const; // index of the header line, -1 when missing
    int findKey(int sectionLine, const QString& key) const;
    bool save() const;

    QString FFileName;
    QStringList FLines;
    QString FLineEnd = QStringLiteral("\r\n");
};
