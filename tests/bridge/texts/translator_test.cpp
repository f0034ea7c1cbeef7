/*
 * Pins the wording of the bridge's interface texts, which live in one slot per key: SetTranslator
 * fills the slots for a language and InjectText reads them by key. The slots belong to the process
 * and not to a translator object, so whatever one test leaves there is what the next one finds.
 * For that reason the tests after the first apply a language before they read. Exact wordings are
 * checked key by key, while the loops walk the keys from 0 to TTextKeyCount - 1 for rules that
 * hold across the whole table.
 */
#include "bridge/texts/TTranslatorInject.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Decodes the literal as UTF-8, so accented letters compare as characters and not as pairs of
// bytes; this file has to stay saved as UTF-8 for that.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

// Must run first: it looks at the slots before any language has been applied. Portuguese is there from the
// start, so nothing the bridge shows or raises before a component exists is empty.
TEST(TextSlotsBeforeAnyLanguage, HoldThePortugueseTexts) {
    std::vector<QString> before;
    // Relies on the keys being numbered from 0 without gaps, so that before[i] holds the text of
    // key i for the second loop.
    for (int i = 0; i < TTextKeyCount; ++i) {
        const auto key = static_cast<TTextKey>(i);
        before.push_back(InjectText(key));
        EXPECT_FALSE(before.back().isEmpty()) << TextKeyName(key).toStdString();
    }
    EXPECT_EQ(InjectText(TTextKey::Text_InvalidNumber), u8("Número inválido"));
    EXPECT_EQ(InjectText(TTextKey::Text_ComponentTitle), u8("Componente ZEzuved Brasil"));
    // A temporary is enough: it is gone at the end of this statement, yet the texts it applied are
    // still read below.
    TTranslatorInject().SetTranslator(TLanguageInject::TL_Portugues_BR);
    for (int i = 0; i < TTextKeyCount; ++i)
        EXPECT_EQ(InjectText(static_cast<TTextKey>(i)), before[static_cast<std::size_t>(i)])
            << TextKeyName(static_cast<TTextKey>(i)).toStdString();
}

// One expected wording; the text is a UTF-8 literal and passes through u8 before the comparison.
struct TextCase {
    TLanguageInject language;
    TTextKey key;
    const char* expected;
};

class LanguageTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(LanguageTextTest, ShowsTheTextOfTheLanguageAppliedLast) {
    TTranslatorInject translator;
    // Start from another language so a key that the language does not write shows up.
    translator.SetTranslator(TLanguageInject::TL_English);
    // For Spanish and Text_AttachmentFolder the slot goes from "ZEzuvedAttachment" to
    // "ZEzuvedAnexos"; a language that skipped the key would leave the English text and fail. For
    // the English cases both calls apply the same language, so they check the wording alone.
    translator.SetTranslator(GetParam().language);
    EXPECT_EQ(InjectText(GetParam().key), u8(GetParam().expected));
}

using L = TLanguageInject;
using K = TTextKey;

// The comparison is exact, so trailing blanks count, as in "Mémoria Carregada: ". The Farsi rows
// expect Portuguese wording.
INSTANTIATE_TEST_SUITE_P(
    Texts, LanguageTextTest,
    ::testing::Values(
        TextCase{L::TL_Portugues_BR, K::Text_InvalidNumber, "Número inválido"},
        TextCase{L::TL_English, K::Text_InvalidNumber, "Invalid Number"},
        TextCase{L::TL_English, K::Text_Status_Server_TimeOut, "Unabke to connect (TimeOut)"},
        TextCase{L::TL_Portugues_BR, K::Text_Status_Server_Disconnecting,
                 "Desconectado do Servidor de serviço e ZEzuved "},
        TextCase{L::TL_Portugues_BR, K::Text_MemoryLoad, "Mémoria Carregada: "},
        TextCase{L::TL_Portugues_BR, K::Text_MissingTlsLibraries,
                 "Seu computador não possui as DLLs \"libeay32.dll\" e \"ssleay32.dll\". Para continuar "
                 "coloque as "
                 "DLL na pasta system ou dentro do diretório da aplicação."},
        TextCase{L::TL_English, K::Text_QrCodeCancelAsk, "Cancel service server? connection"},
        TextCase{L::TL_Farsi, K::Text_InvalidNumber, "Número inválido"},
        TextCase{L::TL_Farsi, K::Text_AttachmentFolder, "ZEzuvedAnexos"},
        TextCase{L::TL_English, K::Text_AttachmentFolder, "ZEzuvedAttachment"},
        // Spanish leaves these three at Portuguese, even after English was applied.
        TextCase{L::TL_Espanol, K::Text_AttachmentFolder, "ZEzuvedAnexos"},
        TextCase{L::TL_Espanol, K::Text_FolderCreateError, "Erro ao criar diretório em "},
        TextCase{
            L::TL_Espanol, K::Text_RuntimeNotStarted,
            "Componente GlobalCEFApp não foi inicializado em seu .DPR (Verifique o .DPR da aplicação DEMO "
            "para melhor entendimento)"},
        TextCase{L::TL_Espanol, K::Text_QrCodeLoading, "Capturando QRCode..."},
        TextCase{L::TL_Espanol, K::Text_Status_Inject_Destroying, "Destruyendo y cerrando la aplicación"},
        TextCase{L::TL_Espanol, K::Text_NotConnected, "Usted no está conectado al Servidor de servicio"}));

// The two %s stay in the slot unreplaced, required version first and identified version second, so
// a translation must keep both their number and their order.
TEST(VersionTexts, HaveThreeLinesWithPlaceholdersInEveryLanguage) {
    TTranslatorInject translator;
    const QString address = QString::fromLatin1(RuntimeLibraryAddress);
    translator.SetTranslator(L::TL_Portugues_BR);
    EXPECT_EQ(InjectText(K::Text_RuntimeVersion),
              u8("Sua versão do CEF4 não é compatível, por favor, atualize suas biblioteca em ") + address +
                  u8("\r\nVersão requerida: %s\r\nVersão identificada: %s"));
    translator.SetTranslator(L::TL_English);
    EXPECT_EQ(InjectText(K::Text_RuntimeVersion),
              u8("Your CEF4 version is not compatible, please update your library at ") + address +
                  u8("\r\nRequired version: %s\r\nIdentified version: %s"));
    translator.SetTranslator(L::TL_Espanol);
    const QStringList lines = InjectText(K::Text_RuntimeVersion).split(u8("\r\n"));
    // ASSERT stops the test here if the split gives another count, since reading lines[1] and
    // lines[2] would then run past the list. The first line, which is not compared for Spanish, is
    // lines[0].
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], u8("Versión requerida: %s"));
    EXPECT_EQ(lines[2], u8("Versión  identificada: %s"));
    EXPECT_TRUE(InjectText(K::Text_ComponentVersion).endsWith(QString::fromLatin1(ComponentAddress)));
}

TEST(EveryLanguage, FillsEveryKeyAndKeepsTheTwoAfterInitKeysEqual) {
    TTranslatorInject translator;
    for (const L language : {L::TL_Portugues_BR, L::TL_English, L::TL_Espanol, L::TL_Farsi}) {
        translator.SetTranslator(language);
        for (int i = 0; i < TTextKeyCount; ++i)
            EXPECT_FALSE(InjectText(static_cast<TTextKey>(i)).isEmpty())
                << TextKeyName(static_cast<TTextKey>(i)).toStdString();
        // Checked inside the loop because the wording may change with the language while the two
        // keys must still agree with each other.
        EXPECT_EQ(InjectText(K::Text_AfterInitRuntime), InjectText(K::Text_AfterInitComponent));
    }
}

TEST(FarsiLanguage, ShowsThePortugueseTextOfEveryKey) {
    TTranslatorInject translator;
    translator.SetTranslator(L::TL_Portugues_BR);
    // Snapshot in key order, so portugues[i] is the text of key i.
    QStringList portugues;
    for (int i = 0; i < TTextKeyCount; ++i)
        portugues << InjectText(static_cast<TTextKey>(i));
    // English comes in between so that the Portuguese texts are no longer in the slots; if Farsi
    // wrote nothing, the loop would meet English texts and fail.
    translator.SetTranslator(L::TL_English);
    translator.SetTranslator(L::TL_Farsi);
    for (int i = 0; i < TTextKeyCount; ++i)
        EXPECT_EQ(InjectText(static_cast<TTextKey>(i)), portugues[i]);
}

// What counts is the order of the SetTranslator calls, not the order of construction: the older
// object wins again once it applies English a second time.
TEST(TwoTranslators, ShareTheSlotsAndTheLastOneWins) {
    TTranslatorInject first;
    TTranslatorInject second;
    first.SetTranslator(L::TL_English);
    second.SetTranslator(L::TL_Portugues_BR);
    EXPECT_EQ(InjectText(K::Text_ShutdownAsk), u8("Deseja Finalizar a aplicação?"));
    first.SetTranslator(L::TL_English);
    EXPECT_EQ(InjectText(K::Text_ShutdownAsk), u8("Do you want to close the application?"));
}

// The replaced text stays in the shared slot when the test ends, so a test added after this one
// must apply its own language before it reads.
TEST(SetResourceString, ReplacesOneSlotInPlace) {
    TTranslatorInject().SetTranslator(L::TL_Portugues_BR);
    SetResourceString(K::Text_UnknownError, u8("outro"));
    EXPECT_EQ(InjectText(K::Text_UnknownError), u8("outro"));
    // Another key still has its Portuguese text, so the write reached only the slot it named.
    EXPECT_EQ(InjectText(K::Text_InvalidNumber), u8("Número inválido"));
}
