// Whatever text the page sends, building a record from it must end with an empty or partly filled record:
// no crash, no leak (the sanitizer build checks both), no exception.
#include "bridge/common/LogAdd.h"
#include "bridge/records/TChatList.h"
#include "bridge/records/TGetMeClass.h"
#include "bridge/records/TResponseConsoleMessage.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CaseName.h"

namespace {

// Repeats the opening and the closing equally often, so the result stays balanced and only its
// depth is hostile: nested(2, "[", "", "]") gives "[[]]".
QString nested(int depth, const QString& open, const QString& inner, const QString& close) {
    return open.repeated(depth) + inner + close.repeated(depth);
}

struct HostileCase {
    const char* title;
    // A function and not a finished text, so a large text such as the 10 MB string exists only
    // while its own case runs.
    std::function<QString()> text;
};

class HostileText : public ::testing::TestWithParam<HostileCase> {
protected:
    static void SetUpTestSuite() {
        // Logging on, so the pretty-printer also sees every text that maps.
        static QTemporaryDir dir;
        SetLogSettings({true, dir.path() + u'/'});
    }
    // The settings are global and outlast the suite; left on, later tests in the same program
    // would go on logging.
    static void TearDownTestSuite() { SetLogSettings({}); }
};

TEST_P(HostileText, NeverBreaksTheBuilders) {
    const QString text = GetParam().text();
    // The returned records are dropped at once, so destroying a partly filled record is tried too.
    // The list is used without a null check because a failed build still hands back a record. Its
    // entries must not be null either, whatever stood in the array.
    EXPECT_NO_THROW({
        BuildFromText<TResponseConsoleMessage>(text);
        const auto chats = BuildFromText<TChatList>(text);
        for (const auto& chat : chats->result)
            ASSERT_NE(chat, nullptr);
        BuildFromText<TMessagesClass>(text);
        BuildFromText<TGetMeClass>(text);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, HostileText,
    ::testing::Values(
        HostileCase{"empty", [] { return QString(); }},
        HostileCase{"blank", [] { return QStringLiteral("   "); }},
        HostileCase{"array", [] { return QStringLiteral("[1,2,{\"a\":3}]"); }},
        HostileCase{"scalar", [] { return QStringLiteral("42"); }},
        HostileCase{"string", [] { return QStringLiteral("\"texto\""); }},
        HostileCase{"null", [] { return QStringLiteral("null"); }},
        HostileCase{
            "huge numbers",
            [] {
                // 1e400 is beyond a double (about 1.8e308), -1e308 fits a double but no integer
                // type, and the 30 digits exceed 64 bits.
                return QStringLiteral(
                    R"({"result":[{"t":1e400,"unreadCount":-1e308,"pin":123456789012345678901234567890}]})");
            }},
        HostileCase{"deep arrays",
                    [] { return nested(100000, QStringLiteral("["), QString(), QStringLiteral("]")); }},
        HostileCase{"deep objects under an unknown key",
                    [] {
                        // No field takes this value, yet its 5000 levels still have to be got
                        // through.
                        return QStringLiteral("{\"x\":") +
                               nested(5000, QStringLiteral("{\"a\":"), QStringLiteral("1"),
                                      QStringLiteral("}")) +
                               u'}';
                    }},
        HostileCase{"chats nested in messages nested in chats",
                    [] {
                        // Each repetition opens an object, an array and an object, so 200 of them
                        // make 600 JSON levels. These become real records, each owning the next,
                        // so their destruction nests as deeply as their building.
                        return QStringLiteral("{\"result\":[") +
                               nested(200, QStringLiteral("{\"messages\":[{\"chat\":"), QStringLiteral("{}"),
                                      QStringLiteral("}]}")) +
                               QStringLiteral("]}");
                    }},
        HostileCase{"invalid UTF-8 inside strings",
                    [] { return QString::fromUtf8(QByteArray("{\"result\":[{\"id\":\"\xff\xfe\xc3\"}]}")); }},
        HostileCase{"lone surrogates",
                    [] {
                        // The two halves arrive by different ways: a raw high surrogate in the
                        // name, appended as a QChar because a literal may not contain one, and an
                        // escaped low surrogate in the result.
                        QString s = QStringLiteral("{\"name\":\"");
                        s += QChar(0xD800);
                        s += QStringLiteral("\",\"result\":\"\\udc00\"}");
                        return s;
                    }},
        HostileCase{"NUL characters",
                    [] {
                        // The first NUL is escaped inside a string, which JSON allows. The second
                        // is raw and follows the complete object: a reader that stops at it sees
                        // valid JSON, one that goes by the length sees a stray brace behind.
                        return QStringLiteral("{\"name\":\"a\\u0000b\",\"result\":\"x\"}") + QChar(0) +
                               QStringLiteral("}");
                    }},
        HostileCase{"10 MB string",
                    [] {
                        // 10,485,760 characters, twice as many bytes in a QString.
                        return QStringLiteral("{\"name\":\"") + QString(10 * 1024 * 1024, u'a') +
                               QStringLiteral("\"}");
                    }},
        HostileCase{
            "wrong kinds everywhere",
            [] {
                // Arrays, objects, numbers, texts and nulls stand where a text, a list or a record
                // is expected, at the level of the chats and again at that of the messages.
                return QStringLiteral(
                    R"({"result":[{"id":[1],"messages":{"a":1}},{"messages":[1,"x",null,[2]]},7,"s",null]})");
            }},
        HostileCase{"truncated",
                    [] { return QStringLiteral(R"({"result":[{"id":"1@c.us","messages":[{"body":"a)"); }}),
    [](const auto& info) { return CaseName(info); });

} // namespace
