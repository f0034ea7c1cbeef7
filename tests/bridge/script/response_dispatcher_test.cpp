// The answer side of the script protocol, without a browser: console texts through the intake, the records
// of each answer type and the dispatch table's effects.
#include "RecordingEffects.h"

#include "bridge/common/LogAdd.h"
#include "bridge/records/TGetMeClass.h"
#include "bridge/records/TResponseStatusMessage.h"
#include "bridge/records/TReturnCheckNumber.h"
#include "bridge/script/TConsoleAnswer.h"
#include "bridge/script/TResponseDispatcher.h"
#include "bridge/texts/TTranslatorInject.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Runs console texts through TConsoleAnswer and TResponseDispatcher and compares the effects,
// which RecordingEffects writes down as lines of text. The dispatch helper is the common path: a
// text that yields no answer adds nothing, and any other goes to the dispatcher. A table covers
// the answer names and the texts without effect, while the later tests look at the records
// themselves, the flag for awaited chats, unwrapping and a missing callback. Lines and records add
// up within one RecordingEffects, so an expected list covers every dispatch made with it.
QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// An envelope as the script writes it: the result is itself JSON text, carried as a string.
QString env(const char* name, const char* result) {
    // Storing the result as a string makes the JSON writer escape it: {"result":"87"} for
    // getBatteryLevel gives {"name":"getBatteryLevel","result":"{\"result\":\"87\"}"}.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{q("name"), q(name)}, {q("result"), q(result)}})
                                 .toJson(QJsonDocument::Compact));
}

QStringList dispatch(const QString& text, RecordingEffects& effects) {
    const auto answer = TConsoleAnswer::FromConsoleText(text);
    if (answer) {
        TResponseDispatcher dispatcher(effects);
        effects.attach(dispatcher);
        dispatcher.ExecuteCommandConsole(*answer);
    }
    return effects.lines;
}

// The title becomes the test name, so it must be unique and alphanumeric. The effects are listed
// in the order they must happen, and an empty list means the text has to pass without a trace.
struct DispatchCase {
    const char* title;
    QString text;
    QStringList effects;
};

void PrintTo(const DispatchCase& c, std::ostream* os) {
    *os << c.title;
}

// The second chat has no messages at all and must still count, hence "chatList 2" in the table.
const char* kChats =
    R"({"result":[{"id":"5511987654321@c.us","messages":[{"body":"Oi 😀"}]},{"id":"2@c.us"}]})";
// Here the result is a JSON object rather than text in a string, so the envelope is written out by
// hand instead of going through env().
const QString kQrCode = q(R"({"name":"getQrCode","result":{"AQrCode":"data:image/png;base64,AAAA"}})");

std::vector<DispatchCase> dispatchCases() {
    const QString hide = q("hideQr");
    return {
        {"AllContacts",
         env("getAllContacts", R"({"result":[{"id":"1@c.us"},{"id":"2@c.us"}]})"),
         {hide, q("contacts 2")}},
        {"AllChats",
         env("getAllChats", kChats),
         {hide, q("chatList 2"), q("notify Th_GetAllChats TChatList")}},
        {"UnreadMessages",
         env("getUnreadMessages", kChats),
         {hide, q("notify Th_GetUnreadMessages TChatList")}},
        {"GroupContacts",
         env("GetAllGroupContacts", R"({"result":"1@c.us,2@c.us"})"),
         {hide, q("groupContacts \"1@c.us,2@c.us\"")}},
        {"BatteryLevel",
         env("getBatteryLevel", R"({"result":"87"})"),
         {hide, q("callback Th_GetBatteryLevel \"87\" -")}},
        {"QrCodeWindowMode", kQrCode, {q("qr data:image/png;base64,AAAA"), q("notify Th_GetQrCodeWEB -")}},
        {"QrCodePageMode",
         q(R"({"name":"getQrCodeWEB","result":{"AQrCode":"data:x"}})"),
         {q("qr data:x"), q("notify Th_GetQrCodeWEB -")}},
        {"QrCodeNameInAnyCase",
         q(R"({"name":"GETQRCODE","result":{"AQrCode":"data:y"}})"),
         {q("qr data:y"), q("notify Th_GetQrCodeWEB -")}},
        {"QrCodeBySubstring",
         q(R"({"name":"QRCODE","result":{"AQrCode":"data:z"}})"),
         {q("qr data:z"), q("notify Th_GetQrCodeWEB -")}},
        {"MyNumber",
         env("getMyNumber", R"({"result":"5511999990000@c.us"})"),
         {hide, q("callback Th_GetMyNumber \"5511999990000\" -")}},
        {"ConnectionLost", env("OnChangeConnect", R"({"result":false})"), {hide, q("lost")}},
        {"ConnectionKept", env("OnChangeConnect", R"({"result":true})"), {hide}},
        {"PageDeaf", env("OnChangeConnect", R"({"result":false,"deaf":true})"), {hide, q("deaf")}},
        {"Delivered",
         env("getIsDelivered", R"({"result":"entregue"})"),
         {hide, q("callback Th_getIsDelivered \"entregue\" -")}},
        {"Reserved", env("GetReserv3", R"({"result":"x"})"), {hide}},
        {"ValidNumber",
         env("GetCheckIsValidNumber", R"({"result":true,"number":"5511"})"),
         {hide, q("callback Th_GetCheckIsValidNumber \"\" TResponseCheckIsValidNumber")}},
        {"IsConnected",
         env("GetCheckIsConnected", R"({"result":true})"),
         {hide, q("callback Th_GetCheckIsConnected \"\" TResponseCheckIsConnected")}},
        {"ProfilePicture",
         env("GetProfilePicThumb", R"({"result":"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxBASE64yy"})"),
         {hide, q("callback Th_GetProfilePicThumb \"\" TResponseGetProfilePicThumb")}},
        {"AllGroups",
         env("getAllGroups", R"({"result":["1@g.us","2@g.us"]})"),
         {hide, q("notify Th_getAllGroups TRetornoAllGroups")}},
        {"GroupAdmins",
         env("getAllGroupAdmins", R"({"result":["1@c.us"]})"),
         {hide, q("notify Th_getAllGroupAdmins TRetornoAllGroupAdmins")}},
        {"StatusMessage",
         env("GetStatusMessage", R"({"result":{"id":"1@c.us","status":"Ocupado"}})"),
         {hide, q("notify Th_GetStatusMessage TResponseStatusMessage")}},
        {"InviteLink",
         env("GetGroupInviteLink", "https://chat.whatsapp.com/abc"),
         {hide, q("invite \"https://chat.whatsapp.com/abc\"")}},
        {"Me",
         env("GetMe", R"({"result":{"pushname":"Clube","battery":90}})"),
         {hide, q("notify Th_GetMe TGetMeClass")}},
        {"NumberStatus",
         env("NewCheckIsValidNumber", R"({"result":{"id":"1@c.us","valid":true}})"),
         {hide, q("notify Th_NewCheckIsValidNumber TReturnCheckNumber")}},
        {"IncomingCall",
         env("GetIncomingCall", R"({"result":"5511@c.us"})"),
         {hide, q("notify Th_GetIncomingCall TReturnIncomingCall")}},
        // what is not an answer, or an empty one, has no effect
        {"UnknownNameWithResult",
         env("naoExiste", "algo"),
         {q("error \"Retorno JS.ABR não conhecido\" \"algo\"")}},
        {"NoneWithoutResult", q(R"({"name":"none"})"), {}},
        {"EmptyResult", env("getAllChats", R"({"result":[]})"), {}},
        {"EmptyReportOfTheMonitor", q(R"({"name":"getUnreadMessages","result":"{\"result\":[]}"})"), {}},
        {"EmptyResultAlone", q(R"({"result":[]})"), {}},
        {"NotJson", q(R"({"name":"getAllChats","result":)"), {}},
        {"NotAnEnvelope", q("[object Object]"), {}},
        {"ObjectDump", q("{name: 'getAllChats'}"), {}},
    };
}

class DispatchTableTest : public ::testing::TestWithParam<DispatchCase> {
protected:
    // The unknown-name row expects a Portuguese message, so the language is fixed before each
    // case.
    void SetUp() override { TTranslatorInject().SetTranslator(TLanguageInject::TL_Portugues_BR); }
    void TearDown() override { ClearLastQrcodeCtr(); }
};

} // namespace

TEST_P(DispatchTableTest, EveryAnswerReachesItsEffect) {
    RecordingEffects effects;
    // Compares whole lists, so an extra, missing or reordered effect fails as well.
    EXPECT_EQ(dispatch(GetParam().text, effects), GetParam().effects);
}

INSTANTIATE_TEST_SUITE_P(Answers, DispatchTableTest, ::testing::ValuesIn(dispatchCases()),
                         [](const ::testing::TestParamInfo<DispatchCase>& info) {
                             return std::string(info.param.title);
                         });

TEST(ResponseDispatcher, ChatAnswersClearTheChatFlagAndKeepEmoji) {
    RecordingEffects effects;
    effects.requests.GetAllChats();
    effects.requests.GetAllChats();
    // The first request sets the flag and the second finds it set, so one script has been sent.
    EXPECT_EQ(effects.runner.calls.size(), 1) << "a second request while one is awaited sends nothing";
    // An unread-messages answer releases the flag too, not just the answer to getAllChats; without
    // that the next request would send nothing.
    dispatch(env("getUnreadMessages", kChats), effects);
    EXPECT_FALSE(effects.requests.gettingChats());
    effects.requests.GetAllChats();
    // The count runs over the whole test: one script from the first pair of requests and one from
    // this request.
    EXPECT_EQ(effects.runner.calls.size(), 2);

    dispatch(env("getAllChats", kChats), effects);
    EXPECT_FALSE(effects.requests.gettingChats());
    ASSERT_NE(effects.chatList, nullptr);
    EXPECT_EQ(effects.chatList->result[0]->messages[0]->body, q("Oi 😀"));
    // Compares pointers, not contents: the list that is kept and the list that is notified must be
    // one object.
    EXPECT_EQ(effects.chatList, std::dynamic_pointer_cast<TChatList>(effects.records.back()))
        << "the kept chat list is the one notified";
}

TEST(ResponseDispatcher, WrappedAnswersAreUnwrappedOnce) {
    RecordingEffects effects;
    dispatch(env("GetStatusMessage", R"({"result":{"id":"1@c.us","status":"Ocupado"}})"), effects);
    dispatch(env("GetMe", R"({"result":{"pushname":"Clube Brivo","battery":90}})"), effects);
    dispatch(env("NewCheckIsValidNumber", R"({"result":{"id":"5511@c.us","valid":true}})"), effects);
    // Each answer must have left exactly one record, in dispatch order; the indexing below relies
    // on that.
    ASSERT_EQ(effects.records.size(), 3u);
    // The cast gives null for a record of another class, so the check after it also proves the
    // type.
    const auto status = std::dynamic_pointer_cast<TResponseStatusMessage>(effects.records[0]);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->status, q("Ocupado"));
    const auto me = std::dynamic_pointer_cast<TGetMeClass>(effects.records[1]);
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->pushname, q("Clube Brivo"));
    EXPECT_EQ(me->battery, 90);
    const auto number = std::dynamic_pointer_cast<TReturnCheckNumber>(effects.records[2]);
    ASSERT_NE(number, nullptr);
    EXPECT_TRUE(number->valid);
    // Unwrapping cuts text and does not parse it: x is not valid JSON, yet it comes back as it
    // stands. When nothing follows the prefix the result is empty.
    EXPECT_EQ(TConsoleAnswer::Unwrapped(q("{\"result\":x}")), q("x"));
    EXPECT_EQ(TConsoleAnswer::Unwrapped(q("{\"result\":")), q(""));
}

// A console without an owner: the answers reach no one, but the console's own state still follows them.
TEST(ResponseDispatcher, WithoutANotificationCenterOnlyTheConsolesOwnEffectsHappen) {
    RecordingEffects effects;
    effects.callbackAssigned = false;
    effects.requests.GetAllChats();
    dispatch(env("getBatteryLevel", R"({"result":"87"})"), effects);
    dispatch(env("GetCheckIsConnected", R"({"result":true})"), effects);
    dispatch(env("getUnreadMessages", kChats), effects);
    dispatch(env("naoExiste", "algo"), effects);
    EXPECT_EQ(effects.lines, (QStringList{q("hideQr"), q("hideQr"), q("hideQr")}));
    EXPECT_FALSE(effects.requests.gettingChats());
}

// A numbered report of unread messages is taken once it reached the notification center: the page hears its
// number after the hand-over. Nothing else is acknowledged: a report nobody took, a list of every chat, a
// report without a number.
TEST(ResponseDispatcher, ATakenReportIsAcknowledgedToThePageAfterItsHandOver) {
    const char* numbered = R"({"result":[{"id":"5511987654321@c.us","messages":[{"id":"m1"}]}],"report":7})";
    struct Case {
        const char* title;
        const char* name;
        const char* result;
        bool center;
        QStringList acks;
    };
    const QString ack = q("window.WAPI && window.WAPI.reportTaken && window.WAPI.reportTaken(7);");
    const std::vector<Case> cases{
        {"taken", "getUnreadMessages", numbered, true, {ack}},
        {"nobody took it", "getUnreadMessages", numbered, false, {}},
        {"every chat", "getAllChats", numbered, true, {}},
        {"no number", "getUnreadMessages", kChats, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RecordingEffects effects;
        effects.callbackAssigned = c.center;
        QStringList runs;
        const QStringList lines = dispatch(env(c.name, c.result), effects);
        for (const CapturingRunner::Call& call : effects.runner.calls)
            runs << call.script;
        EXPECT_EQ(runs, c.acks);
        if (c.center)
            EXPECT_TRUE(lines.last().startsWith(q("notify"))) << lines.join(u'\n').toStdString();
    }
}
