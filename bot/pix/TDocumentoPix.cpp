#include "bot/pix/TDocumentoPix.h"

#include <array>

namespace {

int digito(const QString& texto, qsizetype i) {
    return texto.at(i).unicode() - u'0';
}

// Modulo-11 check digit over the first `quantos` digits with the given weights.
int digitoVerificador(const QString& digitos, qsizetype quantos, const int* pesos) {
    // Example: 123456789 with the CPF weights 10 down to 2 sums to 210, remainder 1, so the digit
    // is 0. With that 0 appended, the weights 11 down to 2 give 255, remainder 2, so the digit is
    // 9.
    int soma = 0;
    for (qsizetype i = 0; i < quantos; ++i)
        soma += digito(digitos, i) * pesos[i];
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Accepts ASCII digits only, because digito subtracts u'0' and would give nonsense for another
// script's digits. Empty text passes, so callers test the length first.
bool soDigitos(const QString& texto) {
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

bool CpfValido(const QString& digitos) {
    if (digitos.size() != 11 || !soDigitos(digitos))
        return false;
    static constexpr std::array<int, 10> pesos1{10, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array<int, 10> pesos2{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitoVerificador(digitos, 9, pesos1.data()) == digito(digitos, 9) &&
           digitoVerificador(digitos, 10, pesos2.data()) == digito(digitos, 10);
}

bool CnpjValido(const QString& digitos) {
    if (digitos.size() != 14 || !soDigitos(digitos))
        return false;
    static constexpr std::array<int, 12> pesos1{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static constexpr std::array<int, 13> pesos2{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return digitoVerificador(digitos, 12, pesos1.data()) == digito(digitos, 12) &&
           digitoVerificador(digitos, 13, pesos2.data()) == digito(digitos, 13);
}

QString DocumentoComprador(const QString& documento) {
    QString digitos;
    for (const QChar c : documento)
        if (c >= u'0' && c <= u'9')
            digitos.append(c);
    if (digitos.isEmpty())
        return digitos;
    if (CpfValido(digitos) || CnpjValido(digitos))
        return digitos;
    throw EDocumentoInvalido(QStringLiteral("CPF/CNPJ do comprador com dígitos verificadores inválidos"));
}
