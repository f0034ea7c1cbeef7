#include "common/TCodepage1252.h"

#include <array>

namespace {

// 0x80..0x9F; the undefined bytes map to themselves.
constexpr std::array<char16_t, 32> kAlto = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

int TCodepage1252::byteDe(char16_t unidade) {
    if (unidade < 0x80 || (unidade >= 0xA0 && unidade <= 0xFF))
        return unidade;
    for (std::size_t i = 0; i < kAlto.size(); ++i) {
        if (kAlto[i] == unidade)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

QByteArray TCodepage1252::codifica(const QString& texto) {
    QByteArray bytes;
    bytes.reserve(texto.size());
    for (const QChar c : texto) {
        const int b = byteDe(c.unicode());
        bytes.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return bytes;
}

QString TCodepage1252::decodifica(const QByteArray& bytes) {
    QString texto;
    texto.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        texto.append(QChar(b >= 0x80 && b <= 0x9F ? kAlto[b - 0x80] : char16_t(b)));
    }
    return texto;
}
