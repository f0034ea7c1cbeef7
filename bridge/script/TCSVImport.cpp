#include "bridge/script/TCSVImport.h"

#include <QFile>

namespace {

constexpr qsizetype FieldSize = 100;

} // namespace

void TCSVImport::reset() {
    m_fields.clear();
    m_records.clear();
}

bool TCSVImport::ImportarCSV_viaArquivo(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return ImportarCSV_viaTexto(QString::fromUtf8(file.readAll()));
}

bool TCSVImport::ImportarCSV_viaTexto(const QString& text) {
    reset();
    QString normalised = text;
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
            m_fields.append(field);
    }
    if (m_fields.isEmpty()) {
        reset();
        return false;
    }
    const QString doubled = QString(FSeparador) + FSeparador;
    const QString widened = QString(FSeparador) + QLatin1Char(' ') + FSeparador;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        while (line.contains(doubled))
            line.replace(doubled, widened); // empty fields keep their place
        const QStringList parts = line.split(FSeparador);
        QStringList record;
        for (qsizetype f = 0; f < m_fields.size(); ++f)
            record.append(f < parts.size() ? parts[f].trimmed().left(FieldSize) : QString());
        if (parts.isEmpty() || (parts.size() == 1 && parts[0].trimmed().isEmpty())) {
            reset();
            return false;
        }
        m_records.append(record);
    }
    return true;
}

bool TCSVImport::HasField(const QString& field) const {
    for (const QString& name : m_fields)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TCSVImport::Value(qsizetype record, const QString& field) const {
    if (record < 0 || record >= m_records.size())
        return QString();
    for (qsizetype f = 0; f < m_fields.size(); ++f)
        if (m_fields[f].compare(field, Qt::CaseInsensitive) == 0)
            return m_records[record].value(f);
    return QString();
}
