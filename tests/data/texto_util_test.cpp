/*
 * Checks the functions that filter, validate and format text, mostly through tables of input and
 * expected output that a single test body runs row by row. The tables hold UTF-8 bytes, which the
 * bodies decode with fromUtf8 before calling the function, so a new row with accents or symbols
 * must be UTF-8 too.
 */
#include "data/TTextoUtil.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* entrada;
    const char* saida;
};

class SoNumeroCasos : public ::testing::TestWithParam<Caso> {};

TEST_P(SoNumeroCasos, KeepsOnlyAsciiDigits) {
    EXPECT_EQ(SoNumero(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().saida));
}

// Separators are dropped without scaling, so "R$ 1.234,50" becomes 123450. The keycap row keeps
// its plain 3 and loses the two marks after it, while digits of other scripts, which
// QChar::isDigit would accept, are removed.
INSTANTIATE_TEST_SUITE_P(Casos, SoNumeroCasos,
                         ::testing::Values(Caso{"", ""}, Caso{"abc", ""}, Caso{"R$ 1.234,50", "123450"},
                                           Caso{"3\xEF\xB8\x8F\xE2\x83\xA3", "3"}, // keycap 3
                                           Caso{"\xD9\xA3\xE0\xA5\xA8", ""}, // Arabic-Indic and Devanagari
                                           Caso{"529.982.247-25", "52998224725"}, Caso{" 2 ", "2"}));

class AcentosCasos : public ::testing::TestWithParam<Caso> {};

TEST_P(AcentosCasos, RemovesAccentsAndQuotes) {
    EXPECT_EQ(Acentos(QString::fromUtf8(GetParam().entrada)), QString::fromUtf8(GetParam().saida));
}

// In these rows the result is as long as the input in UTF-16 units: a quote becomes a space, º and
// ª become a dot, and an emoji, being two units, becomes two question marks. Ä, Ñ, Ö and € pass
// unchanged.
INSTANTIATE_TEST_SUITE_P(Casos, AcentosCasos,
                         ::testing::Values(Caso{"JOÃO D'ÁVILA", "JOAO D AVILA"},
                                           Caso{"ÁÂÃÀáâãàÇçÉÊÈéêèÍÎÌíîìÓÔÕÒóôõòÚÛÙÜúûùü",
                                                "AAAAaaaaCcEEEeeeIIIiiiOOOOooooUUUUuuuu"},
                                           Caso{"say \"hi\"", "say  hi "},
                                           Caso{"Rua 1º andar 2ª", "Rua 1. andar 2."}, Caso{"ÄÑÖ€", "ÄÑÖ€"},
                                           Caso{"Ana 😀", "Ana ??"}, Caso{"日本", "??"}, Caso{"", ""},
                                           Caso{"MiXeD cAsE é", "MiXeD cAsE e"}));

struct CasoCpf {
    const char* cpf;
    bool valido;
};

class SetCPFCasos : public ::testing::TestWithParam<CasoCpf> {};

TEST_P(SetCPFCasos, ChecksBothDigits) {
    EXPECT_EQ(SetCPF(QString::fromUtf8(GetParam().cpf)), GetParam().valido) << GetParam().cpf;
}

// For 529982247 the weights 10 to 2 give 295, remainder 9 by 11, so the first check digit is 11 -
// 9 = 2; weights 11 to 2 over ten digits give 347, remainder 6, so the second is 5. Ending in 26
// breaks the second digit and 15 the first. Numbers of one repeated digit satisfy this sum and
// still must be refused. Punctuation counts only in its usual places.
INSTANTIATE_TEST_SUITE_P(Casos, SetCPFCasos,
                         ::testing::Values(CasoCpf{"52998224725", true}, CasoCpf{"529.982.247-25", true},
                                           CasoCpf{"11144477735", true}, CasoCpf{"111.444.777-35", true},
                                           CasoCpf{"52998224726", false}, CasoCpf{"52998224715", false},
                                           CasoCpf{"00000000000", false}, CasoCpf{"11111111111", false},
                                           CasoCpf{"99999999999", false}, CasoCpf{"5299822472", false},
                                           CasoCpf{"529982247250", false}, CasoCpf{"5299822472a", false},
                                           CasoCpf{"529-982.247.25", false}, CasoCpf{"529.982.247.25", false},
                                           CasoCpf{"", false}, CasoCpf{"529 982 247 25", false}));

struct CasoValor {
    double valor;
    const char* texto;
};

class FormataValorCasos : public ::testing::TestWithParam<CasoValor> {};

TEST_P(FormataValorCasos, BrazilianPattern) {
    EXPECT_EQ(FormataValor(GetParam().valor), QString::fromUtf8(GetParam().texto));
}

// Rounding to two decimals comes before grouping: 999.999 becomes 1000.00 and only then gets its
// thousands dot.
INSTANTIATE_TEST_SUITE_P(Casos, FormataValorCasos,
                         ::testing::Values(CasoValor{0, "0,00"}, CasoValor{25, "25,00"},
                                           CasoValor{1234.5, "1.234,50"}, CasoValor{0.1, "0,10"},
                                           CasoValor{999.999, "1.000,00"},
                                           CasoValor{1234567.891, "1.234.567,89"},
                                           CasoValor{-1234.5, "-1.234,50"}, CasoValor{0.005, "0,01"},
                                           CasoValor{100, "100,00"}));

// Unlike FormataValor, decimals are not padded: 1.5 gives "1,5", not "1,50".
TEST(FormataQuantidade, WholeWithoutDecimals) {
    EXPECT_EQ(FormataQuantidade(3), QStringLiteral("3"));
    EXPECT_EQ(FormataQuantidade(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(FormataQuantidade(0), QStringLiteral("0"));
}

// The euro sign and curly quotes exist in Windows-1252 but not in Latin-1, so a Latin-1 conversion
// would fail here. The emoji gives two question marks, one per UTF-16 unit, and ł gives one.
TEST(ParaAnsi, KeepsWindows1252AndReplacesTheRest) {
    EXPECT_EQ(ParaAnsi(QStringLiteral(u"açaí €5 “ok” 😀 ł")), QStringLiteral(u"açaí €5 “ok” ?? ?"));
}

} // namespace
