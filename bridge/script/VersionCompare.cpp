/*
 * Turns dotted version texts into integers and compares two of them with a plain greater-or-equal
 * test.
 */
#include "bridge/script/VersionCompare.h"

#include <QStringList>

qint64 VersaoComoNumero(const QString& versao) {
    QString text = versao;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    QString joined;
    for (const QString& part : text.split(QLatin1Char('.')))
        joined += (part + QStringLiteral("00000000")).left(3);
    bool ok = false;
    const qint64 value = joined.toLongLong(&ok);
    // Letters, or a number too long for 64 bits, leave ok false and read as 0.
    return ok ? value : 0;
}

bool VerificaCompatibilidadeVersao(const QString& PVersaoExterna, const QString& PVersaoInterna) {
    return VersaoComoNumero(PVersaoInterna) >= VersaoComoNumero(PVersaoExterna);
}
