#pragma once

#include <QString>

// True when the internal version is at least the external one. Each dotted part counts with 3 digits, padded
// on the right: "3.8.1.0" reads 300800100000, "78.3.0" reads 780300000 (so part counts matter, as they always
// have for these version texts).
bool VerificaCompatibilidadeVersao(const QString& PVersaoExterna, const QString& PVersaoInterna);

// The number a version text reads as (0 when it is not a number).
qint64 VersaoComoNumero(const QString& versao);
