/*
 * Runs DocumentoComprador over a table of inputs: a valid CPF or CNPJ comes back as bare digits,
 * empty text stays empty, and the rest must throw EDocumentoInvalido.
 */
#include "bot/pix/TDocumentoPix.h"

#include <gtest/gtest.h>

struct CasoDocumento {
    const char* entrada;
    const char* esperado; // nullptr: rejected
};

class DocumentoComprador_ : public ::testing::TestWithParam<CasoDocumento> {};

TEST_P(DocumentoComprador_, KeepsDigitsOrRejectsWrongCheckDigits) {
    const CasoDocumento caso = GetParam();
    const QString entrada = QString::fromUtf8(caso.entrada);
    // Null means rejection, whereas an empty string is a real expected result.
    if (caso.esperado == nullptr)
        EXPECT_THROW(DocumentoComprador(entrada), EDocumentoInvalido);
    else
        EXPECT_EQ(DocumentoComprador(entrada), QString::fromUtf8(caso.esperado));
}

// 52998224752 swaps the check digits 25 into 52; the last two inputs have 7 and 12 digits, neither
// 11 nor 14.
INSTANTIATE_TEST_SUITE_P(
    Casos, DocumentoComprador_,
    ::testing::Values(CasoDocumento{"", ""}, CasoDocumento{"529.982.247-25", "52998224725"},
                      CasoDocumento{"52998224725", "52998224725"},
                      CasoDocumento{" 111.444.777-35 ", "11144477735"},
                      CasoDocumento{"529.982.247-24", nullptr}, CasoDocumento{"52998224752", nullptr},
                      CasoDocumento{"11.222.333/0001-81", "11222333000181"},
                      CasoDocumento{"11.222.333/0001-82", nullptr}, CasoDocumento{"11222333000118", nullptr},
                      CasoDocumento{"1234567", nullptr}, CasoDocumento{"529982247250", nullptr}));
