/*
 * Builds and checks PIX code texts as a chain of fields, each a two-digit id, a two-digit length
 * and a value. Both directions share the CRC, which covers the text up to and including the "6304"
 * that precedes its four hex digits.
 */
#include "tools/psp_double/BrCode.h"

namespace {

// The length counts the value's bytes: id "54" with "12.50" gives "540512.50".
QByteArray campo(const char* id, const QByteArray& valor) {
    return QByteArray(id) + QByteArray::number(valor.size()).rightJustified(2, '0') + valor;
}

} // namespace

quint16 Crc16BrCode(const QByteArray& dados) {
    quint16 crc = 0xFFFF;
    for (const char c : dados) {
        crc ^= quint16(quint8(c)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QString MontarBrCode(const QString& localizacao, double valor, const QString& nomeRecebedor,
                     const QString& cidade) {
    QByteArray texto = campo("00", "01") + campo("01", "12");
    // The location is cut to 77 because the outer length has two digits: 18 characters for the
    // first inner field plus 4 + 77 makes 99.
    texto += campo("26", campo("00", "br.gov.bcb.pix") + campo("25", localizacao.toLatin1().left(77)));
    texto += campo("52", "0000") + campo("53", "986");
    texto += campo("54", QByteArray::number(valor, 'f', 2));
    texto += campo("58", "BR") + campo("59", nomeRecebedor.toLatin1().left(25)) +
             campo("60", cidade.toLatin1().left(15));
    texto += campo("62", campo("05", "***"));
    texto += "6304";
    texto += QByteArray::number(Crc16BrCode(texto), 16).toUpper().rightJustified(4, '0');
    return QString::fromLatin1(texto);
}

bool BrCodeValido(const QString& codigo) {
    const QByteArray texto = codigo.toLatin1();
    qsizetype pos = 0;
    while (pos + 4 <= texto.size()) {
        const QByteArray id = texto.mid(pos, 2);
        bool ok = false;
        const int tamanho = texto.mid(pos + 2, 2).toInt(&ok);
        if (!ok || pos + 4 + tamanho > texto.size())
            return false;
        // The CRC field must be the last one, and its hex digits must be upper case.
        if (id == "63") {
            if (tamanho != 4 || pos + 8 != texto.size())
                return false;
            const QByteArray esperado =
                QByteArray::number(Crc16BrCode(texto.left(pos + 4)), 16).toUpper().rightJustified(4, '0');
            return texto.mid(pos + 4, 4) == esperado;
        }
        pos += 4 + tamanho;
    }
    return false;
}
