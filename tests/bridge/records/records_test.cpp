/*
 * Feeds JSON texts to the record builders and checks what arrives: the console's envelope, chats
 * and messages, the answers to single requests, and the log entries a build leaves behind. A
 * monitor report takes two builds, first the envelope, then the chat list from the envelope's
 * result text. BuildFromText hands back a record even for unusable text, so fields are read
 * without a null check. A record built from text gets nested records up front and a finishing
 * step; one mapped inside another has only what its JSON brought.
 */
#include "bridge/common/LogAdd.h"
#include "bridge/records/TChatList.h"
#include "bridge/records/TClassAllGroupContacts.h"
#include "bridge/records/TGetMeClass.h"
#include "bridge/records/TPresenceClass.h"
#include "bridge/records/TResponseConsoleMessage.h"
#include "bridge/records/TResponseGetProfilePicThumb.h"
#include "bridge/records/TResponseMyNumber.h"
#include "bridge/records/TRetornoAllGroupAdmins.h"
#include "bridge/records/TRetornoAllGroups.h"
#include "bridge/records/TReturnIncomingCall.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CaseName.h"

namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// What the script's monitor reports for one unread chat: the envelope, whose result is the chat list as text.
const char* kUnreadEnvelope =
    R"({"name":"getUnreadMessages","result":"{\"result\":[{\"id\":\"5511987654321@c.us\",\"isGroup\":false,)"
    R"(\"kind\":\"chat\",\"t\":1765700000,\"unreadCount\":2,\"messages\":[{\"id\":\"true_5511@c.us_3EB0\",)"
    R"(\"body\":\"Oi, tudo bem? 😀\",\"type\":\"chat\",\"t\":1765700001,\"isNewMsg\":true,)"
    R"(\"sender\":{\"id\":\"5511987654321@c.us\",\"pushname\":\"Maria\",\"formattedName\":\"+55 11 98765-4321\",)"
    R"(\"isMe\":false}},{\"body\":\"segunda\",\"t\":1765700002}]}]}"})";

TEST(ConsoleEnvelope, CarriesTheResponseNameAndTheChatListAsText) {
    const auto envelope = BuildFromText<TResponseConsoleMessage>(q(kUnreadEnvelope));
    EXPECT_EQ(envelope->Name, QStringLiteral("getUnreadMessages"));
    EXPECT_EQ(envelope->TypeHeader, TTypeHeader::Th_GetUnreadMessages);
    // The incoming text is kept whole, with its escapes.
    EXPECT_EQ(envelope->JsonString, q(kUnreadEnvelope));

    // The first build has removed one level of escaping, so the result is now JSON text of its own
    // and goes through a builder again.
    const auto chats = BuildFromText<TChatList>(envelope->result);
    ASSERT_EQ(chats->result.size(), 1u);
    const TChatClass& chat = *chats->result[0];
    EXPECT_EQ(chat.id, QStringLiteral("5511987654321@c.us"));
    EXPECT_FALSE(chat.isGroup);
    EXPECT_EQ(chat.unreadCount, 2.0);
    // Chats inside a list are built by mapping: no finishing step, no pre-built nested records.
    EXPECT_EQ(chat.KindTypeNumber, TTypeNumber::TypUndefined);
    EXPECT_EQ(chat.contact, nullptr);
    ASSERT_EQ(chat.messages.size(), 2u);
    const TMessagesClass& first = *chat.messages[0];
    EXPECT_EQ(first.body, q("Oi, tudo bem? 😀"));
    // Times and counts are held as floating-point numbers; whole numbers of this size are exact in
    // a double, so comparing for equality is sound.
    EXPECT_EQ(first.t, 1765700001.0);
    ASSERT_NE(first.sender, nullptr);
    EXPECT_EQ(first.sender->id, QStringLiteral("5511987654321@c.us"));
    EXPECT_EQ(first.sender->pushname, QStringLiteral("Maria"));
    EXPECT_FALSE(first.sender->isMe);
    EXPECT_EQ(chat.messages[1]->sender, nullptr) << "a message without the key sender has no sender record";
}

TEST(ConsoleEnvelope, EmptyMonitorReportGivesAnEmptyList) {
    const auto envelope = BuildFromText<TResponseConsoleMessage>(
        q(R"({"name":"getUnreadMessages","result":"{\"result\":[]}"})"));
    // An empty report is still a text with content; the envelope passes it on and leaves it to the
    // chat list to find no entries.
    EXPECT_EQ(envelope->result, QStringLiteral("{\"result\":[]}"));
    EXPECT_TRUE(BuildFromText<TChatList>(envelope->result)->result.empty());
}

// One JSON text, one expectation on the message record built from it.
struct MessageCase {
    // Becomes the test's name through CaseName, which turns all but letters and digits into
    // underscores. Titles must therefore differ in more than punctuation: "a-b" and "a b" would
    // both become a_b.
    const char* title;
    const char* json;
    // Run on the finished record, since each case looks at different fields.
    std::function<void(const TMessagesClass&)> check;
};

class MessageMapping : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageMapping, FollowsTheMappingRule) {
    const auto message = BuildFromText<TMessagesClass>(q(GetParam().json));
    GetParam().check(*message);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, MessageMapping,
    ::testing::Values(
        MessageCase{"keys ignore letter case", R"({"BODY":"a","IsNewMsg":true,"t":5})",
                    [](const TMessagesClass& m) {
                        EXPECT_EQ(m.body, QStringLiteral("a"));
                        EXPECT_TRUE(m.isNewMsg);
                        EXPECT_EQ(m.t, 5.0);
                    }},
        MessageCase{"caption and size keys", R"({"caption":"c","size":12})",
                    [](const TMessagesClass& m) {
                        EXPECT_EQ(m.Caption, QStringLiteral("c"));
                        EXPECT_EQ(m.Size, 12.0);
                    }},
        MessageCase{"unknown keys are ignored, the rest assigned", R"({"nope":1,"body":"b","zzz":{"a":[1]}})",
                    [](const TMessagesClass& m) { EXPECT_EQ(m.body, QStringLiteral("b")); }},
        MessageCase{"an object id is skipped", R"({"id":{"fromMe":false,"_serialized":"x"},"body":"b"})",
                    [](const TMessagesClass& m) {
                        // An object where a text is expected is passed over and the mapping goes
                        // on. An array in the same place is a conversion error and ends it, as a
                        // later case shows.
                        EXPECT_TRUE(m.id.isEmpty());
                        EXPECT_EQ(m.body, QStringLiteral("b"));
                        // JsonString is filled only when the mapping got to its end, so a text
                        // here means that nothing stopped it; the error cases below find it empty.
                        EXPECT_FALSE(m.JsonString.isEmpty());
                    }},
        MessageCase{"an empty string does not overwrite", R"({"body":"first","BODY":""})",
                    [](const TMessagesClass& m) { EXPECT_EQ(m.body, QStringLiteral("first")); }},
        MessageCase{"an empty array leaves the array empty", R"({"labels":[],"body":"b"})",
                    [](const TMessagesClass& m) {
                        EXPECT_TRUE(m.labels.isEmpty());
                        // The empty array counts as mapped, not as an error.
                        EXPECT_FALSE(m.JsonString.isEmpty());
                    }},
        MessageCase{"numbers become text, text becomes numbers", R"({"body":42.5,"t":"17.25","ack":"x"})",
                    [](const TMessagesClass& m) {
                        // Scalars are converted towards the field's type: the number 42.5 becomes
                        // the text "42.5", and the text "17.25" the number 17.25.
                        EXPECT_EQ(m.body, QStringLiteral("42.5"));
                        EXPECT_EQ(m.t, 17.25);
                        // A text that is no number gives 0.
                        EXPECT_EQ(m.ack, 0.0);
                    }},
        MessageCase{"booleans from their names", R"({"star":"true","broadcast":"false","invis":"TRUE"})",
                    [](const TMessagesClass& m) {
                        EXPECT_TRUE(m.star);
                        EXPECT_FALSE(m.broadcast);
                        // The names true and false are recognised in any letter case.
                        EXPECT_TRUE(m.invis);
                    }},
        MessageCase{"null resets a field and releases a nested record",
                    R"({"body":"x","body":null,"sender":{"id":"1@c.us"},"sender":null})",
                    [](const TMessagesClass& m) {
                        // Pairs are applied in the order of the text, repeated keys included: body
                        // is first "x", then reset.
                        EXPECT_TRUE(m.body.isEmpty());
                        // The sender exists even before its key is read, since the message is
                        // built from text; null therefore has to release a record and not merely
                        // skip the key.
                        EXPECT_EQ(m.sender, nullptr);
                    }},
        MessageCase{"a later object replaces the nested record",
                    R"({"sender":{"id":"1@c.us"},"sender":{"pushname":"B"}})",
                    [](const TMessagesClass& m) {
                        ASSERT_NE(m.sender, nullptr);
                        EXPECT_EQ(m.sender->pushname, QStringLiteral("B"));
                    }},
        MessageCase{"the sender's name is its own, the base name stays empty", R"({"sender":{"name":"Ana"}})",
                    [](const TMessagesClass& m) {
                        ASSERT_NE(m.sender, nullptr);
                        // The record has both `name` and an inherited `Name`, and keys ignore
                        // letter case, so one key fits two fields. The record's own field wins.
                        EXPECT_EQ(m.sender->name, QStringLiteral("Ana"));
                        EXPECT_TRUE(m.sender->Name.isEmpty());
                    }},
        MessageCase{"texts and record arrays",
                    R"({"mentionedJidList":["a",1,true],"buttons":[{"id":"b1"},{"DisplayText":"Sim"}]})",
                    [](const TMessagesClass& m) {
                        // Each element is converted to text, so the number and the boolean stay in
                        // the list at their places.
                        EXPECT_EQ(m.mentionedJidList, (QStringList{QStringLiteral("a"), QStringLiteral("1"),
                                                                   QStringLiteral("true")}));
                        ASSERT_EQ(m.buttons.size(), 2u);
                        // One record for each object, in order. The key id reaches the field ID
                        // because letter case does not count.
                        EXPECT_EQ(m.buttons[0]->ID, QStringLiteral("b1"));
                        EXPECT_EQ(m.buttons[1]->DisplayText, QStringLiteral("Sim"));
                    }},
        MessageCase{"a conversion error stops the mapping but keeps what was assigned",
                    R"({"body":"kept","from":["not","text"],"to":"never"})",
                    [](const TMessagesClass& m) {
                        // The order of the keys decides: body comes before the faulty `from` and
                        // is kept, `to` comes after it and is not read any more.
                        EXPECT_EQ(m.body, QStringLiteral("kept"));
                        EXPECT_TRUE(m.to.isEmpty());
                        // An empty JsonString together with Th_None is how a caller can tell a
                        // build that broke off from a complete one.
                        EXPECT_TRUE(m.JsonString.isEmpty());
                        EXPECT_EQ(m.TypeHeader, TTypeHeader::Th_None);
                    }},
        MessageCase{"invalid JSON leaves the record empty", R"({"body":"x",)",
                    [](const TMessagesClass& m) {
                        // Unlike a conversion error, broken syntax assigns nothing, not even the
                        // pair that stands complete before the break: the text has to parse as a
                        // whole before the mapping begins.
                        EXPECT_TRUE(m.body.isEmpty());
                        EXPECT_TRUE(m.JsonString.isEmpty());
                        EXPECT_EQ(m.TypeHeader, TTypeHeader::Th_None);
                    }},
        MessageCase{"built from text, nested records are created up front", R"({"body":"x"})",
                    [](const TMessagesClass& m) {
                        // None of these keys is in the text. Code that receives a message built
                        // from text can thus reach into them, but a message mapped inside a chat
                        // has a null sender unless its JSON names one.
                        EXPECT_NE(m.sender, nullptr);
                        EXPECT_NE(m.chat, nullptr);
                        ASSERT_NE(m.mediaData, nullptr);
                        // the pre-built records themselves are bare
                        EXPECT_EQ(m.mediaData->preview, nullptr);
                    }},
        MessageCase{"a huge number does not overflow an integer field",
                    R"({"mediaData":{"fullHeight":1e300,"fullWidth":99999999999}})",
                    [](const TMessagesClass& m) {
                        ASSERT_NE(m.mediaData, nullptr);
                        // A number out of range gives 0 and is not wrapped: 99999999999 cut to 32
                        // bits would be 1215752191, a believable but wrong size.
                        EXPECT_EQ(m.mediaData->fullHeight, 0);
                        EXPECT_EQ(m.mediaData->fullWidth, 0);
                    }}),
    [](const auto& info) { return CaseName(info); });

// Without a title, the cases are told apart by their index alone.
struct KindCase {
    const char* json;
    TTypeNumber expected;
};

class ChatKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(ChatKind, IsDerivedWhenBuiltFromText) {
    // The kind is derived in the finishing step, which runs even after a failed build: a missing
    // kind and a text that is no JSON both end as TypList. Only a chat mapped inside a list keeps
    // TypUndefined, as the envelope test shows.
    EXPECT_EQ(BuildFromText<TChatClass>(q(GetParam().json))->KindTypeNumber, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChatKind,
                         ::testing::Values(KindCase{R"({"kind":"chat"})", TTypeNumber::TypContact},
                                           KindCase{R"({"kind":"GROUP"})", TTypeNumber::TypGroup},
                                           KindCase{R"({"kind":"broadcast"})", TTypeNumber::TypList},
                                           KindCase{R"({"id":"1@c.us"})", TTypeNumber::TypList},
                                           KindCase{"not json", TTypeNumber::TypList}));

TEST(ChatRecord, WithoutMessagesKeyHasNoMessages) {
    // The key is written isgroup on purpose; it still reaches isGroup.
    const auto chat = BuildFromText<TChatClass>(q(R"({"id":"1@c.us","isgroup":true})"));
    EXPECT_TRUE(chat->isGroup);
    EXPECT_TRUE(chat->messages.empty());
    // Single nested records are created up front, while the list of messages stays empty until the
    // text brings some.
    EXPECT_NE(chat->contact, nullptr);
    EXPECT_NE(chat->lastReceivedKey, nullptr);
}

TEST(ResponseRecords, OwnNumberKeepsTheDigitsBeforeTheAt) {
    // The text is cut at the '@'. Where there is none, as in the second text, the result is empty
    // and not the whole number.
    EXPECT_EQ(BuildFromText<TResponseMyNumber>(q(R"({"result":"5511912345678@c.us"})"))->result,
              QStringLiteral("5511912345678"));
    EXPECT_EQ(BuildFromText<TResponseMyNumber>(q(R"({"result":"5511912345678"})"))->result, QString());
}

TEST(ResponseRecords, GroupListsKeepOneIdentifierPerEntry) {
    EXPECT_EQ(BuildFromText<TRetornoAllGroups>(q(R"({"result":["1203630@g.us","1203631@g.us"]})"))->Numbers,
              (QStringList{QStringLiteral("1203630@g.us"), QStringLiteral("1203631@g.us")}));
    // A single entry is first and last at once, so a separator left over at either end would show
    // here.
    EXPECT_EQ(BuildFromText<TRetornoAllGroups>(q(R"({"result":["1203630@g.us"]})"))->Numbers,
              QStringList{QStringLiteral("1203630@g.us")});
    EXPECT_TRUE(BuildFromText<TRetornoAllGroups>(q(R"({"result":[]})"))->Numbers.isEmpty());
    EXPECT_EQ(BuildFromText<TRetornoAllGroupAdmins>(q(R"({"result":["55119@c.us","55118@c.us"]})"))->Numbers,
              (QStringList{QStringLiteral("55119@c.us"), QStringLiteral("55118@c.us")}));
}

TEST(ResponseRecords, ProfilePictureIsCutOutOfTheText) {
    const QString prefix = QStringLiteral("{\"result\":\"data:image/jpeg;base64"); // 33 characters
    // The cut goes by position, so the next check means something only if the prefix has exactly
    // this length.
    ASSERT_EQ(prefix.size(), 33);
    // The text has 40 characters: 33 of prefix, 5 to keep and 2 for the closing quote and brace.
    // The comma after base64 belongs to the part that is kept.
    EXPECT_EQ(BuildFromText<TResponseGetProfilePicThumb>(prefix + QStringLiteral(",QUJD\"}"))->Base64,
              QStringLiteral(",QUJD"));
    // 35 characters are just the prefix and the two closing ones, which leaves nothing to cut out.
    EXPECT_TRUE(BuildFromText<TResponseGetProfilePicThumb>(QString(35, u'x'))->Base64.isEmpty());
}

TEST(ResponseRecords, IncomingCallTakesTheTopLevelResult) {
    // The key result fills the field contact. Without that key, or with text that is no JSON,
    // contact stays empty and no error is raised.
    EXPECT_EQ(BuildFromText<TReturnIncomingCall>(q(R"({"result":"5511@c.us"})"))->contact,
              QStringLiteral("5511@c.us"));
    EXPECT_TRUE(BuildFromText<TReturnIncomingCall>(q(R"({"other":1})"))->contact.isEmpty());
    EXPECT_TRUE(BuildFromText<TReturnIncomingCall>(q("nonsense"))->contact.isEmpty());
}

TEST(ResponseRecords, OwnProfileAndPresence) {
    const auto me = BuildFromText<TGetMeClass>(
        q(R"({"battery":87,"pushname":"Clube","phone":{"wa_version":"2.3"},"status":{"status":"Aberto"}})"));
    EXPECT_EQ(me->battery, 87);
    ASSERT_NE(me->phone, nullptr);
    EXPECT_EQ(me->phone->wa_version, QStringLiteral("2.3"));
    ASSERT_NE(me->status, nullptr);
    // The outer status is a nested record, the inner one its text.
    EXPECT_EQ(me->status->status, QStringLiteral("Aberto"));

    const auto presence =
        BuildFromText<TPresenceClass>(q(R"({"id":"1@c.us","chatstates":[{"teste":"a"},{"teste":"b"}]})"));
    // The JSON has no key result, yet the list has two entries: it shows the elements mapped under
    // chatstates. A change to an element through one list is seen through the other.
    ASSERT_EQ(presence->result.size(), 2u);
    EXPECT_EQ(presence->result[1].get(), presence->chatstates[1].get()) << "both designate the same elements";
}

TEST(ResponseRecords, GroupContactsFromJsonString) {
    // This builder differs from BuildFromText: an empty text or a JSON null gives a null pointer,
    // and any other value that is not an object, such as the array below, throws. Callers have to
    // be ready for both.
    EXPECT_EQ(TClassAllGroupContacts::FromJsonString(QString()), nullptr);
    EXPECT_EQ(TClassAllGroupContacts::FromJsonString(QStringLiteral("null")), nullptr);
    EXPECT_THROW(TClassAllGroupContacts::FromJsonString(QStringLiteral("[1]")), std::invalid_argument);
    EXPECT_EQ(TClassAllGroupContacts::FromJsonString(QStringLiteral("{\"result\":\"x\"}"))->result,
              QStringLiteral("x"));
}

// The component log, switched on into a private folder for one test.
class RecordLog : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test logs into a folder
    // that was not created.
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        SetLogSettings({true, FDir.path() + u'/'});
    }
    // Runs before the fixture's members are destroyed, so logging is off again by the time the
    // folder is deleted.
    void TearDown() override { SetLogSettings({}); }
    // Joins all files of the folder, so the tests need not know how the log names them. An empty
    // result means that nothing was written. Latin-1 maps each byte to one character, which is
    // enough for the ASCII texts searched for.
    QString logText() const {
        QString all;
        for (const QString& name : QDir(FDir.path()).entryList(QDir::Files)) {
            QFile file(FDir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all += QString::fromLatin1(file.readAll());
        }
        return all;
    }
    // gtest creates a new fixture for each test, so each starts with an empty folder and sees only
    // its own entries.
    QTemporaryDir FDir;
};

TEST_F(RecordLog, SuccessfulBuildsAreLoggedPrettyUnderTheirTypeName) {
    BuildFromText<TChatList>(q(R"({"result":[{"id":"1@c.us"}]})"));
    const QString log = logText();
    // The heading ends in two spaces and a Windows line end, while the JSON below it uses plain
    // line feeds.
    EXPECT_TRUE(log.contains(QStringLiteral(" - TChatList]  \r\n{\n"))) << log.toStdString();
    // The input has no space after the colon; finding one shows that the text was formatted anew
    // and not copied.
    EXPECT_TRUE(log.contains(QStringLiteral("\"id\": \"1@c.us\""))) << log.toStdString();
}

TEST_F(RecordLog, TheEnvelopeIsNotLoggedByItsBuild) {
    // The record is not needed, only the traces of its build. A successful build of a chat list is
    // logged, that of an envelope is not.
    BuildFromText<TResponseConsoleMessage>(q(R"({"name":"x","result":"y"})"));
    EXPECT_TRUE(logText().isEmpty());
}

TEST_F(RecordLog, ConversionErrorsAndNonObjectsAreLoggedAsErrors) {
    // Two ways to an error entry: a text where the list expects an array, and valid JSON whose top
    // level is no object. Both still return a record, so the log is where the failure shows.
    BuildFromText<TChatList>(q(R"({"result":"not an array"})"));
    BuildFromText<TSenderClass>(q("[1,2,3]"));
    const QString log = logText();
    EXPECT_TRUE(log.contains(QStringLiteral(" - ERROR TChatList]"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(" - ERROR TSenderClass]"))) << log.toStdString();
}

TEST_F(RecordLog, TextThatIsNotJsonIsNotLogged) {
    // Text that does not parse leaves neither a normal entry nor an error entry, in contrast to
    // the valid but unsuitable JSON above. Whoever looks for such a message has to go by the empty
    // record, not by the log.
    BuildFromText<TChatList>(q("not json at all"));
    EXPECT_TRUE(logText().isEmpty());
}

} // namespace
