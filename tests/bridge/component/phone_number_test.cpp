/*
 * Turns typed phone numbers into chat identifiers, splits identifiers into parts and writes
 * numbers for people, checking each against fixed tables. FormatIn returns its result and also
 * records it, so the tests compare the return value with the LastAdjuste and LastType getters, and
 * a refused input must leave the earlier record untouched. SetPhone fills the same record from a
 * ready identifier, while FormatOut is tried on fresh objects through its return value alone. The
 * last test has several threads write one object while another reads snapshots, since the record
 * is shared state that must change as a whole.
 */
#include "bridge/common/ZEzuvedError.h"
#include "bridge/component/ZEzuvedAdjusteNumber.h"
#include "bridge/texts/TTranslatorInject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

struct FormatInCase {
    const char* input;
    const char* expected;
    TTypeNumber type;
};

} // namespace

class FormatInTest : public ::testing::TestWithParam<FormatInCase> {};

// A new object is made for each row, so the recorded result and type can only come from this one
// call.
TEST_P(FormatInTest, GivesTheChatIdentifierAndRecordsIt) {
    ZEzuvedAdjusteNumber number;
    const QString result = number.FormatIn(u8(GetParam().input));
    EXPECT_EQ(result, u8(GetParam().expected));
    EXPECT_EQ(number.LastAdjuste(), result);
    EXPECT_EQ(number.LastType(), GetParam().type);
}

using T = TTypeNumber;

// The first row has eleven digits, so 55 goes in front and @c.us behind. 5534567890 already begins
// with 55 and gains just the suffix. Thirteen digits without a suffix, or a text containing
// thirteen digits among letters, come back unchanged. Of these rows, TypContact is recorded just
// for the one that ends up with twelve digits before @c.us.
INSTANTIATE_TEST_SUITE_P(
    Inputs, FormatInTest,
    ::testing::Values(FormatInCase{"(11) 98765-4321", "5511987654321@c.us", T::TypUndefined},
                      FormatInCase{"1134567890", "551134567890@c.us", T::TypContact},
                      FormatInCase{"5534567890", "5534567890@c.us", T::TypUndefined},
                      FormatInCase{"55987654321", "55987654321@c.us", T::TypUndefined},
                      FormatInCase{"5511987654321@c.us", "5511987654321@c.us", T::TypUndefined},
                      FormatInCase{"551199999999-1600000000@g.us", "551199999999-1600000000@g.us",
                                   T::TypGroup},
                      FormatInCase{"5511987654321", "5511987654321", T::TypUndefined},
                      FormatInCase{"55 11 9876 abc 54321 xyz", "55 11 9876 abc 54321 xyz", T::TypUndefined},
                      FormatInCase{"1234567890123456789012345678901234567890",
                                   "1234567890123456789012345678901234567890", T::TypUndefined}));

class FormatInFailureTest : public ::testing::TestWithParam<const char*> {};

TEST_P(FormatInFailureTest, FailsWithInvalidNumberAndKeepsTheLastResult) {
    TTranslatorInject().SetTranslator(TLanguageInject::TL_Portugues_BR);
    ZEzuvedAdjusteNumber number;
    // A good number goes first, so that there is a record the failing call could damage.
    number.FormatIn(u8("1134567890"));
    try {
        number.FormatIn(u8(GetParam()));
        // Reached just when FormatIn did not throw.
        FAIL() << "accepted " << GetParam();
    } catch (const EZEzuvedError& error) {
        EXPECT_EQ(error.Message(), u8("Número inválido"));
    }
    EXPECT_EQ(number.LastAdjuste(), u8("551134567890@c.us"));
    // The record still holds the first number: 551134567890 is 55, then 11, then 34567890.
    EXPECT_EQ(number.LastNumber(), u8("34567890"));
}

// These inputs have fewer than ten digits once the other characters are ignored; (11) 9876-543,
// for example, has nine.
INSTANTIATE_TEST_SUITE_P(Inputs, FormatInFailureTest,
                         ::testing::Values("", "   ", "113456789", "0", "abc", "(11) 9876-543"));

TEST(FormatInSettings, WithoutOneDigitMoreElevenDigitsPassUnchanged) {
    ZEzuvedAdjusteNumber number;
    number.setAllowOneDigitMore(false);
    EXPECT_EQ(number.FormatIn(u8("11987654321")), u8("11987654321"));
    EXPECT_EQ(number.FormatIn(u8("1134567890")), u8("551134567890@c.us"));
}

TEST(FormatInSettings, WithoutAutoAdjustAnyTextButEmptyPasses) {
    ZEzuvedAdjusteNumber number;
    number.setAutoAdjust(false);
    EXPECT_EQ(number.FormatIn(u8("12")), u8("12"));
    EXPECT_EQ(number.FormatIn(u8("abc")), u8("abc"));
    EXPECT_THROW(number.FormatIn(QString()), EZEzuvedError);
}

// The number already starts with 1, yet the code 1 is added again, giving 1 followed by
// 1134567890. With the two-digit code 55, the table above shows a number that starts with 55 not
// getting it twice.
TEST(FormatInSettings, AShortDefaultCountryCodeIsAlwaysPutInFront) {
    ZEzuvedAdjusteNumber number;
    number.setDDIDefault(1);
    EXPECT_EQ(number.FormatIn(u8("1134567890")), u8("11134567890@c.us"));
}

TEST(SetPhone, SplitsAContactIntoItsParts) {
    ZEzuvedAdjusteNumber number;
    number.SetPhone(u8("551134567890@c.us"));
    EXPECT_EQ(number.LastType(), TTypeNumber::TypContact);
    EXPECT_EQ(number.LastDDI(), u8("55"));
    EXPECT_EQ(number.LastDDD(), u8("11"));
    EXPECT_EQ(number.LastNumber(), u8("34567890"));
    EXPECT_EQ(number.LastNumberFormat(), u8("+55 (11) 3456-7890"));
    EXPECT_TRUE(number.LastAdjustDt().isValid());
    // The same object is used again, so the parts left by the contact must be cleared. A group has
    // no country code or number, and its formatted text is the identifier itself.
    number.SetPhone(u8("123@g.us"));
    EXPECT_EQ(number.LastType(), TTypeNumber::TypGroup);
    EXPECT_TRUE(number.LastDDI().isEmpty());
    EXPECT_TRUE(number.LastNumber().isEmpty());
    EXPECT_EQ(number.LastNumberFormat(), u8("123@g.us"));
}

struct FormatOutCase {
    const char* input;
    const char* expected;
};

class FormatOutTest : public ::testing::TestWithParam<FormatOutCase> {};

TEST_P(FormatOutTest, WritesTheNumberForPeople) {
    EXPECT_EQ(ZEzuvedAdjusteNumber().FormatOut(u8(GetParam().input)), u8(GetParam().expected));
}

// Nine digits after the area code are written with the first one set apart, as in 9.8765-4321.
// Missing digits leave their places blank instead of failing.
INSTANTIATE_TEST_SUITE_P(Inputs, FormatOutTest,
                         ::testing::Values(FormatOutCase{"5511987654321", "+55 (11) 9.8765-4321"},
                                           FormatOutCase{"551134567890", "+55 (11) 3456-7890"},
                                           FormatOutCase{"55", "+55 ()     -    "},
                                           FormatOutCase{"", "+ ()     -    "}));

// The operations normalise on the threads of their callers; the last result must never be read half written.
TEST(FormatInThreads, ConcurrentCallsLeaveAWholeLastResult) {
    ZEzuvedAdjusteNumber number;
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&number, t] {
            for (int i = 0; i < 4000; ++i) {
                // Ten digits of one thread's own area code, so each result has its own parts.
                const QString typed =
                    QStringLiteral("%1%2").arg(11 + t).arg(30000000 + i, 8, 10, QLatin1Char('0'));
                // For t = 2 and i = 5 the text is 1330000005, which must be recorded as 55, 13 and
                // 30000005. A mix of two threads' results would therefore not add up.
                number.FormatIn(typed);
                number.SetPhone(QStringLiteral("12036%1@g.us").arg(i));
            }
        });
    }
    std::thread reader([&] {
        while (!stop) {
            // The consistency checks below use this one snapshot. The separate getters on the next
            // line may each see a different write, so their values are not compared with one
            // another.
            const ZEzuvedAdjusteNumber::TLastResult last = number.LastResult();
            const QString copy = number.LastAdjuste() + number.LastNumberFormat() + number.LastDDD();
            if (copy.isNull() && last.LastAdjustDt.isValid())
                ++torn;
            if (last.LastType == TTypeNumber::TypContact) {
                if (last.LastAdjuste !=
                        last.LastDDI + last.LastDDD + last.LastNumber + QStringLiteral("@c.us") ||
                    last.LastNumberFormat !=
                        QStringLiteral("+%1 (%2) %3-%4")
                            .arg(last.LastDDI, last.LastDDD, last.LastNumber.left(4), last.LastNumber.mid(4)))
                    ++torn;
            } else if (last.LastType == TTypeNumber::TypGroup) {
                if (!last.LastDDI.isEmpty() || last.LastNumberFormat != last.LastAdjuste)
                    ++torn;
            }
        }
    });
    for (std::thread& writer : writers)
        writer.join();
    // Set after the writers are joined, so the reader keeps running for as long as they write.
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    // The last call in each writer is SetPhone with a group, so the final type is the same however
    // the threads interleave.
    EXPECT_EQ(number.LastType(), TTypeNumber::TypGroup);
}
