/*
 * Helpers for benchmarks: customer numbers with computed check digits, and a bounded wait.
 */
#include "bench/BenchComum.h"

#include "tests/support/WaitFor.h"

QString CpfValido(int semente) {
    QString digitos = QStringLiteral("%1").arg(100000000 + semente % 800000000, 9, 10, QChar(u'0'));
    // Seed 0 gives 100000000: sum 10 adds digit 1, then sum 13 leaves 2 and adds 9.
    for (int peso = 10; peso <= 11; ++peso) {
        int soma = 0;
        for (int i = 0; i < digitos.size(); ++i)
            soma += digitos.at(i).digitValue() * (peso - i);
        const int resto = soma % 11;
        digitos += QString::number(resto < 2 ? 0 : 11 - resto);
    }
    return digitos;
}

bool Aguardar(const std::function<bool()>& condicao, qint64 limiteMs) {
    return waitSleeping(condicao, limiteMs);
}
