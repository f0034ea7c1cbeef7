#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the club's database and of its files (ERP.INI, the connection file).
// The five bytes the code page leaves undefined map to the control characters of the same number, as
// Windows does, so every byte survives a round trip.
class TCodepage1252 {
public:
    // The byte of a UTF-16 unit, or -1 when the code page has no equivalent.
    static int byteDe(char16_t unidade);
    static QByteArray codifica(const QString& texto); // units without an equivalent become "?"
    static QString decodifica(const QByteArray& bytes);
};
