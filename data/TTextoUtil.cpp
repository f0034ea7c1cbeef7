#include "data/TTextoUtil.h"

#include "common/TCodepage1252.h"

#include <cmath>

namespace {

QChar semAcento(QChar c) {
    switch (c.unicode()) {
    case u'Á':
    case u'Â':
    case u'Ã':
    case u'À':
        return u'A';
    case u'á':
    case u'â':
    case u'ã':
    case u'à':
        return u'a';
    case u'Ç':
        return u'C';
    case u'ç':
        return u'c';
    case u'É':
    case u'Ê':
    case u'È':
        return u'E';
    case u'é':
    case u'ê':
    case u'è':
        return u'e';
    case u'Í':
    case u'Î':
    case u'Ì':
        return u'I';
    case u'í':
    case u'î':
    case u'ì':
        return u'i';
    case u'Ó':
    case u'Ô':
    case u'Õ':
    case u'Ò':
        return u'O';
    case u'ó':
    case u'ô':
    case u'õ':
    case u'ò':
        return u'o';
    case u'Ú':
    case u'Û':
    case u'Ù':
    case u'Ü':
        return u'U';
    case u'ú':
    case u'û':
    case u'ù':
    case u'ü':
        return u'u';
    // Quotation marks turn into a blank instead of being dropped, so positions in the text do not
    // shift.
    case u'\'':
    case u'"':
        return u' ';
    case u'º':
    case u'ª':
        return u'.';
    default:
        return c;
    }
}

// Weights fall from quantos + 1 to 2. For "111444777" the sum is 162, the remainder by 11 is 8 and
// the digit is 3; with that 3 appended, 204 leaves 6 and gives 5, hence 111.444.777-35. The
// characters read must be digits.
int digitoVerificador(const QString& cpf, int quantos) {
    int soma = 0;
    for (int i = 0; i < quantos; ++i)
        soma += cpf.at(i).digitValue() * (quantos + 1 - i);
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Expects a value of zero or more, since a minus sign would be counted as a digit. 1234567 gets a
// dot at position 4, then at 1: "1.234.567".
QString milhares(long long inteiro) {
    QString texto = QString::number(inteiro);
    for (qsizetype pos = texto.size() - 3; pos > 0; pos -= 3)
        texto.insert(pos, u'.');
    return texto;
}

} // namespace

QString SoNumero(const QString& texto) {
    QString digitos;
    for (const QChar c : texto) {
        if (c >= u'0' && c <= u'9')
            digitos.append(c);
    }
    return digitos;
}

QString ParaAnsi(const QString& texto) {
    QString resultado = texto;
    for (QChar& c : resultado) {
        if (TCodepage1252::byteDe(c.unicode()) < 0)
            c = u'?';
    }
    return resultado;
}

QString Acentos(const QString& texto) {
    QString resultado = ParaAnsi(texto);
    for (QChar& c : resultado)
        c = semAcento(c);
    return resultado;
}

bool SetCPF(const QString& texto) {
    // Eleven equal digits satisfy the check-digit arithmetic, so they have to be refused by
    // comparison.
    for (char d = '0'; d <= '9'; ++d) {
        if (texto == QString(11, QChar::fromLatin1(d)))
            return false;
    }
    QString cpf;
    if (texto.size() == 14 && texto.at(3) == u'.' && texto.at(7) == u'.' && texto.at(11) == u'-')
        cpf = texto.mid(0, 3) + texto.mid(4, 3) + texto.mid(8, 3) + texto.mid(12, 2);
    else if (texto.size() == 11)
        cpf = texto;
    else
        return false;
    // digitValue also accepts digits of other scripts, so the range is tested before the
    // arithmetic.
    for (const QChar c : cpf) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return digitoVerificador(cpf, 9) == cpf.at(9).digitValue() &&
           digitoVerificador(cpf, 10) == cpf.at(10).digitValue();
}

QString FormataValor(double valor) {
    // Cents rounded half away from zero, as the "#,##0.00" pattern does.
    const long long centavos = std::llround(std::fabs(valor) * 100.0);
    // The cents are padded to two places: 1.05 becomes 105 cents, then "1" and "05".
    QString texto =
        milhares(centavos / 100) + u',' + QStringLiteral("%1").arg(centavos % 100, 2, 10, QChar(u'0'));
    // Testing the rounded cents avoids "-0,00" for a value such as -0.001.
    if (valor < 0 && centavos != 0)
        texto.prepend(u'-');
    return texto;
}

QString FormataQuantidade(double quantidade) {
    // The bound keeps the cast within range. Infinity fails it and NaN fails the comparison before
    // it, so both take the general format below.
    if (quantidade == std::trunc(quantidade) && std::fabs(quantidade) < 1e15)
        return QString::number(static_cast<long long>(quantidade));
    QString texto = QString::number(quantidade, 'g', 15);
    texto.replace(u'.', u',');
    return texto;
}
