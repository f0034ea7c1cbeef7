#include "bridge/common/WebText.h"
#include "bridge/texts/TTranslatorInject.h"
#include "common/TDialogs.h"

#include <gtest/gtest.h>

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

struct TextCase {
    const char* input;
    const char* expected;
};

} // namespace

class TrazApenasNumerosTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TrazApenasNumerosTest, KeepsOnlyTheDigits) {
    EXPECT_EQ(TrazApenasNumeros(u8(GetParam().input)), u8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Inputs, TrazApenasNumerosTest,
                         ::testing::Values(TextCase{"+55 (11) 98765-4321", "5511987654321"},
                                           TextCase{"5511987654321@c.us", "5511987654321"},
                                           TextCase{"abc", ""}, TextCase{"", ""},
                                           // other scripts' digits are not "0" to "9"
                                           TextCase{"١٢٣ 4", "4"}, TextCase{"½ ² 7", "7"}));

class TrimClassicTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TrimClassicTest, DropsEverythingUpToTheBlankAtBothEnds) {
    EXPECT_EQ(TrimClassic(u8(GetParam().input)), u8(GetParam().expected));
}

// The cut is at U+0020: control characters such as 0x01 and 0x1F go together with the spaces,
// while a blank inside the text stays.
INSTANTIATE_TEST_SUITE_P(Inputs, TrimClassicTest,
                         ::testing::Values(TextCase{"  ola  ", "ola"}, TextCase{"\t\r\n ola \x01\x1f", "ola"},
                                           TextCase{"a b", "a b"}, TextCase{" \t\n", ""}, TextCase{"", ""},
                                           // beyond the blank stays: no-break space, DEL
                                           TextCase{"\u00a0ola\x7f", "\u00a0ola\x7f"}));

class CaractersWebTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(CaractersWebTest, PreparesTheTextTheClassicWay) {
    EXPECT_EQ(CaractersWeb(u8(GetParam().input)), u8(GetParam().expected));
}

// A CR LF pair becomes a backslash and an n, a lone LF becomes an HTML break and a lone CR
// disappears. The pair has to be recognised first: in the fifth case it gives the backslash and n,
// the LF after it gives the HTML break, and the last CR is dropped.
INSTANTIATE_TEST_SUITE_P(
    Inputs, CaractersWebTest,
    ::testing::Values(TextCase{"a\r\nb", "a\\nb"}, TextCase{"a\nb", "a<br>b"}, TextCase{"a\rb", "ab"},
                      TextCase{"diz \"oi\"", "diz \\\"oi\\\""}, TextCase{"a\r\n\nb\r", "a\\n<br>b"},
                      // backslashes stay as they are: this is why templates do not use it
                      TextCase{"fim\\", "fim\\"}, TextCase{"", ""}));

TEST(WarningDesenv, ShowsOneWarningWithTheDeveloperNoticeFirst) {
    // The expected text is Portuguese, so the language is fixed here and not left to whatever ran
    // before.
    TTranslatorInject().SetTranslator(TLanguageInject::TL_Portugues_BR);
    // Starts as another kind, so the check for Warning passes only if the handler received it.
    TDialogs::Kind kind = TDialogs::Kind::Question;
    QString shown;
    int calls = 0;
    TDialogs::setHandler([&](TDialogs::Kind k, const QString&, const QString& text) {
        kind = k;
        shown = text;
        ++calls;
        return true;
    });
    WarningDesenv(u8("pasta do projeto não encontrada"));
    // The handler holds references to this test's local variables, so it has to go before they do.
    TDialogs::resetHandler();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(kind, TDialogs::Kind::Warning);
    EXPECT_EQ(shown, u8("Aviso ao Desenvolvedor VIA IDE\rpasta do projeto não encontrada"));
}
