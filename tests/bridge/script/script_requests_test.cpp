#include "CapturingRunner.h"

#include "bridge/common/ZEzuvedError.h"
#include "bridge/script/JsStringLiteral.h"
#include "bridge/script/ScriptPlaceholders.h"
#include "bridge/script/TScriptRequests.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Decodes up to the first NUL, as fromUtf8 does for a plain C string. Text that must contain a NUL
// therefore has to be built from QChar values instead.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Here call runs against a fresh TScriptRequests, and expected is the complete script, compared
// character by character. The name also becomes part of the test's name, so it must be unique in
// the table and hold no spaces or punctuation other than an underscore.
struct RequestCase {
    const char* name;
    std::function<void(TScriptRequests&)> call;
    const char* expected;
    TRunMode mode;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as RequestCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const RequestCase& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

class ScriptRequestTest : public ::testing::TestWithParam<RequestCase> {};

// Each case gets its own runner and request object, so no "getting" flag raised by one case can
// hold back another. The source and line are the same for the whole table, which is why they are
// fixed here and not part of RequestCase.
TEST_P(ScriptRequestTest, BuildsTheRequestTextAndHandsItToTheRunner) {
    CapturingRunner runner;
    TScriptRequests requests(runner);
    GetParam().call(requests);
    // An ASSERT, because the checks after it index calls[0] and must not run when nothing was
    // captured.
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls[0].script, u8(GetParam().expected));
    EXPECT_EQ(runner.calls[0].mode, GetParam().mode);
    EXPECT_EQ(runner.calls[0].source, u8("about:blank"));
    EXPECT_EQ(runner.calls[0].line, 0);
}

using R = TScriptRequests;
using M = TRunMode;

INSTANTIATE_TEST_SUITE_P(
    Operations, ScriptRequestTest,
    ::testing::Values(
        RequestCase{
            "Send", [](R& r) { r.Send(u8(" 5511987654321@c.us "), u8("Olá *João*,\\nescolha \"1\"")); },
            "window.WAPI.sendMessageToID(\"5511987654321@c.us\",\"Olá *João*,\\nescolha \\u00221\\u0022\")",
            M::Direct},
        RequestCase{"SendCrLfAndLoneLf", [](R& r) { r.Send(u8("1@c.us"), u8("a\r\nb\nc\rd")); },
                    "window.WAPI.sendMessageToID(\"1@c.us\",\"a\\nb\\u003Cbr\\u003Ecd\")", M::Direct},
        RequestCase{"SendBackslashStaysInside",
                    [](R& r) { r.Send(u8("1@c.us"), u8("fim\\\");alert(1);//")); },
                    "window.WAPI.sendMessageToID(\"1@c.us\",\"fim\\u005C\\u0022);alert(1);//\")", M::Direct},
        RequestCase{"SendBase64",
                    [](R& r) {
                        r.SendBase64(u8("iVBO\r\nRw0K\nGgo="), u8("1@c.us"), u8("C:\\fotos\\folder.png"),
                                     u8("Catálogo"));
                    },
                    "window.WAPI.sendImage(\"iVBORw0KGgo=\",\"1@c.us\", \"folder.png\", \"Catálogo\")",
                    M::Direct},
        RequestCase{"SendButtons",
                    [](R& r) {
                        r.SendButtons(u8("1@c.us"), u8("T"), u8(" [ {\"id\": 1, \"t\":\"</x>\"} ] "),
                                      u8("F"));
                    },
                    "window.WAPI.sendButtons(\"1@c.us\",\"T\",[{\"id\":1,\"t\":\"\\u003C/x\\u003E\"}],\"F\")",
                    M::Direct},
        RequestCase{"SendButtonList",
                    [](R& r) { r.SendButtonList(u8("1@c.us"), u8("A"), u8("B"), u8("C"), u8("{\"o\":[]}")); },
                    "window.WAPI.sendOptions(\"1@c.us\",\"A\",\"\",\"B\",\"C\",{\"o\":[]})", M::Direct},
        RequestCase{"SendContact", [](R& r) { r.SendContact(u8("1@c.us"), u8("2@c.us"), u8("Ana")); },
                    "window.WAPI.sendVCard(\"1@c.us\", \"2@c.us\")", M::Direct},
        RequestCase{
            "SendLinkPreview",
            [](R& r) { r.SendLinkPreview(u8("1@c.us"), u8("https://a.b/?x=1&y=2"), u8("ver")); },
            "window.WAPI.sendLinkWithAutoPreview(\"1@c.us\", \"https://a.b/?x=1\\u0026y=2\", \"ver\")",
            M::Direct},
        RequestCase{"SendLocation",
                    [](R& r) { r.SendLocation(u8("1@c.us"), u8("-23.5"), u8("-46.6"), u8("Clube")); },
                    "window.WAPI.sendLocation(\"1@c.us\", \"-23.5\", \"-46.6\", \"Clube\")", M::Direct},
        RequestCase{"SendPool", [](R& r) { r.SendPool(u8("9@g.us"), u8("Q"), u8("[\"a\",\"b\"]")); },
                    "window.WAPI.sendPool(\"9@g.us\",\"Q\", [\"a\",\"b\"])", M::Direct},
        RequestCase{"ReadMessages", [](R& r) { r.ReadMessages(u8(" 1@c.us ")); },
                    "window.WAPI.sendSeen(\"1@c.us\")", M::Deferred},
        RequestCase{"DeleteMessages", [](R& r) { r.DeleteMessages(u8("1@c.us")); },
                    "window.WAPI.deleteConversation(\"1@c.us\")", M::Deferred},
        RequestCase{"ReportTaken", [](R& r) { r.ReportTaken(42); },
                    "window.WAPI && window.WAPI.reportTaken && window.WAPI.reportTaken(42);", M::Unchecked},
        RequestCase{"GetUnreadMessages", [](R& r) { r.GetUnreadMessages(); },
                    "window.WAPI.getUnreadMessages(includeMe=\"True\", includeNotifications=\"True\", "
                    "use_unread_count=\"True\");",
                    M::Deferred},
        RequestCase{"GetAllChats", [](R& r) { r.GetAllChats(); }, "window.WAPI.getAllChats();", M::Deferred},
        RequestCase{"GetAllContacts", [](R& r) { r.GetAllContacts(); }, "window.WAPI.getAllContacts();",
                    M::Deferred},
        RequestCase{"GetAllGroups", [](R& r) { r.GetAllGroups(); }, "window.WAPI.getAllGroups();",
                    M::Deferred},
        RequestCase{"listGroupContacts", [](R& r) { r.listGroupContacts(u8("9@g.us")); },
                    "window.WAPI.getGroupParticipantIDs(\"9@g.us\");", M::Direct},
        RequestCase{"listGroupAdmins", [](R& r) { r.listGroupAdmins(u8("9@g.us")); },
                    "window.WAPI.getGroupAdmins(\"9@g.us\");", M::Direct},
        RequestCase{"CreateGroup", [](R& r) { r.CreateGroup(u8("Sócios"), u8("1@c.us")); },
                    "window.WAPI.createGroup(\"Sócios\", \"1@c.us\");setTimeout(function(){ "
                    "window.WAPI.getAllGroups(); }, 3000);",
                    M::Direct},
        RequestCase{"GroupAddParticipant", [](R& r) { r.GroupAddParticipant(u8("9@g.us"), u8("1@c.us")); },
                    "window.WAPI.addParticipant(\"9@g.us\", \"1@c.us\");setTimeout(function(){ "
                    "window.WAPI.getGroupParticipantIDs(\"9@g.us\"); }, 3000);",
                    M::Direct},
        RequestCase{"GroupRemoveParticipant",
                    [](R& r) { r.GroupRemoveParticipant(u8("9@g.us"), u8("1@c.us")); },
                    "window.WAPI.removeParticipant(\"9@g.us\", \"1@c.us\");setTimeout(function(){ "
                    "window.WAPI.getGroupParticipantIDs(\"9@g.us\"); }, 3000);",
                    M::Direct},
        RequestCase{"GroupPromoteParticipant",
                    [](R& r) { r.GroupPromoteParticipant(u8("9@g.us"), u8("1@c.us")); },
                    "window.WAPI.promoteParticipant(\"9@g.us\", \"1@c.us\");setTimeout(function(){ "
                    "window.WAPI.getGroupAdmins(\"9@g.us\"); }, 3000);",
                    M::Direct},
        RequestCase{"GroupDemoteParticipant",
                    [](R& r) { r.GroupDemoteParticipant(u8("9@g.us"), u8("1@c.us")); },
                    "window.WAPI.demoteParticipant(\"9@g.us\", \"1@c.us\");setTimeout(function(){ "
                    "window.WAPI.getGroupAdmins(\"9@g.us\"); }, 3000);",
                    M::Direct},
        RequestCase{"GroupLeave", [](R& r) { r.GroupLeave(u8("9@g.us")); },
                    "window.WAPI.leaveGroup(\"9@g.us\");", M::Direct},
        RequestCase{
            "GroupDelete", [](R& r) { r.GroupDelete(u8("9@g.us")); },
            "window.WAPI.deleteConversation(\"9@g.us\");setTimeout(function(){ window.WAPI.getAllGroups(); "
            "}, 3000);",
            M::Direct},
        RequestCase{"GroupJoinViaLink", [](R& r) { r.GroupJoinViaLink(u8("https://chat.whatsapp.com/X")); },
                    "window.WAPI.joinGroupViaLink(\"https://chat.whatsapp.com/X\");setTimeout(function(){ "
                    "window.WAPI.getAllGroups(); }, 3000);",
                    M::Direct},
        RequestCase{"getGroupInviteLink", [](R& r) { r.getGroupInviteLink(u8("9@g.us")); },
                    "window.WAPI.getGroupInviteLink(\"9@g.us\");", M::Direct},
        RequestCase{"revokeGroupInviteLink", [](R& r) { r.revokeGroupInviteLink(u8("9@g.us")); },
                    "window.WAPI.revokeGroupInviteLink(\"9@g.us\");", M::Direct},
        RequestCase{"setNewName", [](R& r) { r.setNewName(u8("Clube")); },
                    "window.WAPI.setMyName(\"Clube\");", M::Direct},
        RequestCase{"setNewStatus", [](R& r) { r.setNewStatus(u8("Aberto")); },
                    "window.WAPI.setMyStatus(\"Aberto\");", M::Direct},
        RequestCase{"getStatus", [](R& r) { r.getStatus(u8("1@c.us")); },
                    "window.WAPI.getStatus(\"1@c.us\");", M::Direct},
        RequestCase{"CleanChat", [](R& r) { r.CleanChat(u8("1@c.us")); },
                    "window.WAPI.clearChat(\"1@c.us\");", M::Direct},
        RequestCase{"fGetMe", [](R& r) { r.fGetMe(); }, "window.WAPI.getMe();", M::Direct},
        RequestCase{"GetMyNumber", [](R& r) { r.GetMyNumber(); }, "getMyNumber();", M::Deferred},
        RequestCase{"GetBatteryLevel", [](R& r) { r.GetBatteryLevel(); }, "window.WAPI.getBatteryLevel();",
                    M::Deferred},
        RequestCase{"CheckDelivered", [](R& r) { r.CheckDelivered(); }, "window.WAPI.getDelivered();",
                    M::Deferred},
        RequestCase{"CheckIsConnected", [](R& r) { r.CheckIsConnected(); }, "window.WAPI.isConnected();",
                    M::Deferred},
        RequestCase{"ISLoggedin", [](R& r) { r.ISLoggedin(); }, "WAPI.isLoggedIn();", M::Deferred},
        RequestCase{"CheckIsValidNumber", [](R& r) { r.CheckIsValidNumber(u8("1@c.us")); },
                    "window.WAPI.isValidNumber(\"1@c.us\").then(result => "
                    "SetConsoleMessage(\"GetCheckIsValidNumber\", "
                    "JSON.stringify(result))).catch(error => SetConsoleMessage(\"GetCheckIsValidNumber\", "
                    "JSON.stringify(error)));",
                    M::Deferred},
        RequestCase{"NewCheckIsValidNumber", [](R& r) { r.NewCheckIsValidNumber(u8("1@c.us")); },
                    "window.WAPI.checkNumberStatus(\"1@c.us\");", M::Deferred},
        RequestCase{"GetProfilePicThumbURL", [](R& r) { r.GetProfilePicThumbURL(u8("https://p/x.jpg")); },
                    "window.WAPI.teste(\"https://p/x.jpg\");", M::Deferred},
        RequestCase{"Logout", [](R& r) { r.Logout(); }, "window.WAPI.logout();", M::Direct},
        RequestCase{"StartMonitor", [](R& r) { r.StartMonitor(3); }, "startMonitor(intervalSeconds=3)",
                    M::Unchecked},
        RequestCase{"StopMonitor", [](R& r) { r.StopMonitor(); }, "stopMonitor();", M::Direct},
        RequestCase{"QRCodeForm_Start", [](R& r) { r.QRCodeForm_Start(); },
                    "var AQrCode = document.getElementsByTagName(\"canvas\")[0].toDataURL(\"image/png\");"
                    "console.log(JSON.stringify({\"name\":\"getQrCode\",\"result\":{AQrCode}}));",
                    M::Deferred},
        RequestCase{"QRCodeWeb_Start", [](R& r) { r.QRCodeWeb_Start(); },
                    "var AQrCode = document.getElementsByTagName(\"canvas\")[0].toDataURL(\"image/png\");"
                    "console.log(JSON.stringify({\"name\":\"getQrCodeWEB\",\"result\":{AQrCode}}));",
                    M::Deferred}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// The second call sends nothing while the first is still open. The flag does not fall by itself:
// whoever handles the answer has to call setGettingChats(false), otherwise later chat requests
// stay silent.
TEST(ScriptRequestFlags, ASecondChatRequestWaitsForTheAnswer) {
    CapturingRunner runner;
    TScriptRequests requests(runner);
    requests.GetAllChats();
    requests.GetAllChats();
    EXPECT_EQ(runner.calls.size(), 1);
    requests.setGettingChats(false); // the answer arrived
    requests.GetAllChats();
    EXPECT_EQ(runner.calls.size(), 2);
}

TEST(ScriptRequestFlags, ContactsWaitForReleaseAndSkipOnlyReleases) {
    CapturingRunner runner;
    TScriptRequests requests(runner);
    // With true as its argument the call asks the runner for a release and sends no script.
    requests.GetAllContacts(true);
    EXPECT_EQ(runner.releases, 1);
    EXPECT_TRUE(runner.calls.isEmpty());
    // Two calls leave one script. The first of them gets through, which shows that the
    // release-only call above did not raise the contact flag; had it done so, the count would be
    // 0.
    requests.GetAllContacts();
    requests.GetAllContacts();
    EXPECT_EQ(runner.calls.size(), 1);
    requests.setGettingContact(false);
    requests.GetAllContacts();
    EXPECT_EQ(runner.calls.size(), 2);
    // Groups have a flag of their own: this request goes up while the contact request is still
    // open, and the flag stays raised because nothing here clears it.
    requests.GetAllGroups();
    EXPECT_TRUE(requests.gettingGroups());
}

// The order matters: the chat is marked as seen first and deleted second. Spaces and the tab
// around the id are stripped for both scripts.
TEST(ScriptRequestFlags, ReadAndDeleteSendsBothWithTheTrimmedId) {
    CapturingRunner runner;
    TScriptRequests requests(runner);
    requests.ReadMessagesAndDelete(u8("  1@c.us\t"));
    ASSERT_EQ(runner.calls.size(), 2);
    EXPECT_EQ(runner.calls[0].script, u8("window.WAPI.sendSeen(\"1@c.us\")"));
    EXPECT_EQ(runner.calls[1].script, u8("window.WAPI.deleteConversation(\"1@c.us\")"));
}

// The parameter is JSON text that SendButtons and SendPool must refuse, since they place that
// argument in the script without quotes.
class BadJsonArgumentTest : public ::testing::TestWithParam<const char*> {};

// Both methods have to throw before they reach the runner, so a refused argument leaves no partial
// call behind.
TEST_P(BadJsonArgumentTest, IsRefusedBeforeAnythingIsSent) {
    CapturingRunner runner;
    TScriptRequests requests(runner);
    EXPECT_THROW(requests.SendButtons(u8("1@c.us"), u8("T"), u8(GetParam()), u8("F")), EZEzuvedError);
    EXPECT_THROW(requests.SendPool(u8("9@g.us"), u8("T"), u8(GetParam())), EZEzuvedError);
    EXPECT_TRUE(runner.calls.isEmpty());
}

// Being valid JSON is not enough. The string "text" and the number 1 both parse as JSON values,
// yet they are refused, because the argument has to be an array or an object. The third input
// starts with a complete array and is refused for what follows it.
INSTANTIATE_TEST_SUITE_P(Inputs, BadJsonArgumentTest,
                         ::testing::Values("", "[1,2", "[1]);alert(1);//", "alert(1)", "\"text\"", "1"));

TEST(AlterVar, ReplacesEveryOccurrenceIgnoringCaseAndStoresTheResult) {
    QString script = u8("f(\"<#GROUP_ID#>\"); g(\"<#group_id#>\", \"<#OTHER#>\")");
    // The name is given without its angle brackets here, yet the whole <#GROUP_ID#> is replaced,
    // brackets included. The lower-case spelling matches as well, and <#OTHER#> stays for a later
    // call.
    EXPECT_EQ(FrmConsole_JS_AlterVar(script, u8("#GROUP_ID#"), u8("9@g.us")),
              u8("f(\"9@g.us\"); g(\"9@g.us\", \"<#OTHER#>\")"));
    // The function returns the new text and also writes it back to its argument. Callers that fill
    // several placeholders in a row rely on that second effect.
    EXPECT_EQ(script, u8("f(\"9@g.us\"); g(\"9@g.us\", \"<#OTHER#>\")"));
    // An empty name must change nothing. The next check proves it: apart from the OTHER
    // placeholder, the text is the same as before this call.
    FrmConsole_JS_AlterVar(script, QString(), u8("x"));
    // A name that already carries its angle brackets is accepted too.
    EXPECT_EQ(FrmConsole_JS_AlterVar(script, u8("<#OTHER#>"), u8("y")),
              u8("f(\"9@g.us\"); g(\"9@g.us\", \"y\")"));
}

TEST(AlterVar, AnEncodedValueCannotHoldALaterPlaceholder) {
    CapturingRunner runner;
    TScriptRequests requests(runner);
    requests.SendBase64(u8("QUJD"), u8("1@c.us"), u8("a.png"), u8("<#MSG_BASE64#>"));
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls[0].script,
              u8("window.WAPI.sendImage(\"QUJD\",\"1@c.us\", \"a.png\", \"\\u003C#MSG_BASE64#\\u003E\")"));
}

// Pairs a file name or path with the full "data:...;base64," prefix expected for it.
struct PrefixCase {
    const char* file;
    const char* prefix;
};

class Base64TypeTest : public ::testing::TestWithParam<PrefixCase> {};

// Works on the name alone: none of the files in the table is created, so the prefix depends on the
// extension and not on the content.
TEST_P(Base64TypeTest, GivesTheDataAddressPrefix) {
    EXPECT_EQ(StrExtFile_Base64Type(u8(GetParam().file)), u8(GetParam().prefix));
}

// The extension is what follows the last dot, so a.b.jpeg counts as jpeg, and it is lower-cased,
// so PNG gives png. Picture extensions go under image and mp3 under audio, while the others, wav
// included, go under application. With no extension, or with nothing after the dot, the subtype
// stays empty: "data:application/;base64,".
INSTANTIATE_TEST_SUITE_P(Files, Base64TypeTest,
                         ::testing::Values(PrefixCase{"foto.PNG", "data:image/png;base64,"},
                                           PrefixCase{"C:\\x\\musica.mp3", "data:audio/mp3;base64,"},
                                           PrefixCase{"nota.pdf", "data:application/pdf;base64,"},
                                           PrefixCase{"semextensao", "data:application/;base64,"},
                                           PrefixCase{"a.jp", "data:image/jp;base64,"},
                                           PrefixCase{"a.wav", "data:application/wav;base64,"},
                                           PrefixCase{"/tmp/a.b.jpeg", "data:image/jpeg;base64,"},
                                           PrefixCase{"a.", "data:application/;base64,"}));

// One input with two expected results: literal for JsStringContent and message for
// JsMessageContent.
struct EncodingCase {
    const char* input;
    const char* literal;
    const char* message;
};

class EncodingTest : public ::testing::TestWithParam<EncodingCase> {};

// Running both encoders on the same input keeps their differences visible. In this table they
// differ in two rows: a typed backslash-n and a CR LF pair.
TEST_P(EncodingTest, EscapesEverythingThatCouldLeaveTheLiteral) {
    EXPECT_EQ(JsStringContent(u8(GetParam().input)), u8(GetParam().literal));
    EXPECT_EQ(JsMessageContent(u8(GetParam().input)), u8(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, EncodingTest,
    ::testing::Values(EncodingCase{"a\\nb", "a\\u005Cnb", "a\\nb"}, EncodingCase{"\\", "\\u005C", "\\u005C"},
                      EncodingCase{"\"'`", "\\u0022\\u0027\\u0060", "\\u0022\\u0027\\u0060"},
                      EncodingCase{"</script>&", "\\u003C/script\\u003E\\u0026",
                                   "\\u003C/script\\u003E\\u0026"},
                      EncodingCase{"\xE2\x80\xA8\xE2\x80\xA9", "\\u2028\\u2029", "\\u2028\\u2029"},
                      EncodingCase{"\t\x7F", "\\u0009\\u007F", "\\u0009\\u007F"},
                      EncodingCase{"\r\n", "\\u000D\\u000A", "\\n"},
                      EncodingCase{"😀 ção", "😀 ção", "😀 ção"}));

// The input is built from single QChar values, since UTF-8 text passed through u8 could carry
// neither half a surrogate pair nor a NUL.
TEST(Encoding, LoneSurrogatesAndNulBecomeSafeCharacters) {
    QString input;
    input.append(QChar(0xD83D)); // half an emoji
    input.append(QLatin1Char('x'));
    // A low surrogate without its partner. The x in between matters: directly after 0xD83D the two
    // would form one valid emoji and be kept.
    input.append(QChar(0xDE00));
    input.append(QChar(u'\0'));
    EXPECT_EQ(JsStringContent(input), QString(QChar(0xFFFD)) + u8("x") + QChar(0xFFFD) + u8("\\u0000"));
}
