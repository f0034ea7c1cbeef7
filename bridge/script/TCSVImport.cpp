/*
 * Splits the text into lines, takes the field names from the first and stores each further line as
 * a list of values in field order. The separator is read during the import, so it must be set
 * beforehand. An import that fails while reading the text leaves the table empty.
 */
#include "bridge/script/TCSVImport.h"

#include <QFile>

namespace {

constexpr qsizetype FieldSize = 100;

} // namespace

void TCSVImport::reset() {
    FFields.clear();
    FRecords.clear();
}

bool TCSVImport::ImportarCSV_viaArquivo(const QString& fileName) {
    QFile file(fileName);
    // Returning here leaves an earlier table in place, since the reset happens only in
    // ImportarCSV_viaTexto.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return ImportarCSV_viaTexto(QString::fromUtf8(file.readAll()));
}

bool TCSVImport::ImportarCSV_viaTexto(const QString& text) {
    reset();
    QString normalised = text;
    // CR LF goes first; otherwise the next replacement would turn it into two line breaks.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalised.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return false;
    for (const QString& name : lines.first().split(FSeparador)) {
        const QString field = name.trimmed().left(FieldSize);
        if (!field.isEmpty())
            FFields.append(field);
    }
    if (FFields.isEmpty()) {
        reset();
        return false;
    }
    const QString doubled = QString(FSeparador) + FSeparador;
    const QString widened = QString(FSeparador) + QLatin1Char(' ') + FSeparador;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        // One pass is not enough: ";;;" first becomes "; ;;" and only then "; ; ;".
        while (line.contains(doubled))
            line.replace(doubled, widened); // empty fields keep their place
        const QStringList parts = line.split(FSeparador);
        QStringList record;
        // Short lines are padded with empty values and surplus values are dropped.
        for (qsizetype f = 0; f < FFields.size(); ++f)
            record.append(f < parts.size() ? parts[f].trimmed().left(FieldSize) : QString());
        // A single blank line among the records rejects the whole import.
        if (parts.isEmpty() || (parts.size() == 1 && parts[0].trimmed().isEmpty())) {
            reset();
            return false;
        }
        FRecords.append(record);
    }
    return true;
}

bool TCSVImport::HasField(const QString& field) const {
    for (const QString& name : FFields)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TCSVImport::Value(qsizetype record, const QString& field) const {
    if (record < 0 || record >= FRecords.size())
        return QString();
    for (qsizetype f = 0; f < FFields.size(); ++f)
        if (FFields[f].compare(field, Qt::CaseInsensitive) == 0)
            return FRecords[record].value(f);
    return QString();
}
