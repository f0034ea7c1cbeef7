#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reads a small ";"-separated table: the first line names the fields, every further line is one record.
// Values are trimmed and kept to 100 characters; empty fields keep their place.
class TCSVImport {
public:
    QChar FSeparador = QLatin1Char(';');

    bool ImportarCSV_viaTexto(const QString& text);
    // False when the file is missing or unreadable.
    bool ImportarCSV_viaArquivo(const QString& fileName);

    const QStringList& FieldNames() const { return FFields; }
    qsizetype RecordCount() const { return FRecords.size(); }
    // The value of a field (matched ignoring case) in a record; empty when either is missing.
    QString Value(qsizetype record, const QString& field) const;
    bool HasField(const QString& field) const;

private:
    void reset();

    QStringList FFields;
    QList<QStringList> FRecords;
};
