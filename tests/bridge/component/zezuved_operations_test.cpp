// The component's operations against a fake console: each reaches the console with its requests in order and
// its normalised values, every bad argument is reported (or refused) as it should be, the random delay stays
// in its bounds, one chat's operations keep their order, and nothing happens without a console or once the
// component is closing, except sends: they wait for the page and report their outcome.
#include "ComponentFixture.h"

#include "bridge/common/ZEzuvedError.h"
#include "bridge/component/ZEzuvedConfig.h"
#include "bridge/records/TSendOutcomeClass.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

// Typed as a person would write it. FormatIn puts 55 in front of its eleven digits and adds the
// suffix, which gives the chat identifier on the next line.
const char* const typed = "(11) 98765-4321";
const char* const chat = "5511987654321@c.us";
const char* const group = "120363041234567890@g.us";

// Starts each test with a component that is logged in and with empty logs. The helpers are public
// because the table rows below call them from lambdas outside the class.
class OperationsTest : public ComponentFixture {
public:
    void SetUp() override {
        ComponentFixture::SetUp();
        makeComponent();
        login();
        recordEvents();
        // Cleared after the login so that its own requests and events do not count. Scripts and
        // times are cleared together because one index is used for both.
        log->scripts.clear();
        log->times.clear();
        events.clear();
    }

    // The file is closed when the local QFile goes out of scope, so the bytes are written out
    // before the caller gets the path.
    QString writeFile(const char* name, const QByteArray& bytes) {
        const QString path = folder() + u8(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A file that exists but cannot be read: as root, permissions do not stop a read, so a kernel file that
    // refuses it.
    QString unreadableFile() {
        if (geteuid() == 0)
            return u8("/proc/self/mem");
        const QString path = writeFile("fechado.png", "abc");
        // An empty set of permissions takes reading away from the owner too.
        QFile::setPermissions(path, QFileDevice::Permissions());
        return path;
    }
};

// The values wrap at 256: index 36 gives 252 and index 37 gives 259, stored as 3. The bytes thus
// include zero and values above 127, which would show up a reader that treats the file as text.
QByteArray pictureBytes() {
    QByteArray bytes;
    for (int i = 0; i < 300; ++i)
        bytes.append(static_cast<char>(i * 7));
    return bytes;
}

// One row pairs a call on the component with the requests it must cause. Both functions receive
// the path of the test's file, as it is known only at run time.
struct OperationCase {
    const char* name;
    std::function<void(ZEzuved&, const QString& file)> call;
    std::function<void(TScriptRequests&, const QString& file)> expected;
};

// GoogleTest finds this function by the argument's type and prints the row's name when a test
// fails.
void PrintTo(const OperationCase& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

// The fixture already is a GoogleTest test class, so the parameter comes through
// WithParamInterface. TestWithParam would bring in a second Test base.
class OperationTableTest : public OperationsTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(OperationTableTest, ReachesTheConsoleWithItsRequestsInOrder) {
    component->Config().setAutoDelay(0);
    const QString file = writeFile("foto.PNG", pictureBytes());
    GetParam().call(*component, file);
    const QStringList expected = scriptsOf([&](TScriptRequests& r) { GetParam().expected(r, file); });
    ASSERT_TRUE(waitFor([&] { return log->scripts.size() >= expected.size(); }))
        << log->scripts.join(u8("\n")).toStdString();
    letRun(30);
    EXPECT_EQ(unwrapped(log->scripts), expected);
    EXPECT_TRUE(events.isEmpty()) << events.join(u8("; ")).toStdString();
}

namespace {

using Z = ZEzuved;
using R = TScriptRequests;
// The identifier that the typed number becomes. Rows that call with typed and expect N therefore
// check the normalising as well.
const QString N = u8(chat);
const QString G = u8(group);

} // namespace

// In each row the first lambda makes the call and the second lists the requests expected from it.
// The rows that send to a contact's chat mark it read first, except SendContact; the poll to a
// group marks nothing read either.
INSTANTIATE_TEST_SUITE_P(
    Operations, OperationTableTest,
    ::testing::Values(
        OperationCase{"Send", [](Z& z, auto) { z.Send(u8(typed), u8("Olá \"mundo\"\\nlinha")); },
                      [](R& r, auto) {
                          r.ReadMessages(N);
                          r.Send(N, u8("Olá \"mundo\"\\nlinha"));
                      }},
        OperationCase{"SendWithStageDeletesAfterwards",
                      [](Z& z, auto) { z.Send(u8(typed), u8("oi"), u8("1")); },
                      [](R& r, auto) {
                          r.ReadMessages(N);
                          r.Send(N, u8("oi"));
                          // The stage argument adds this request after the message. Without it, as
                          // in the row above, the conversation is not deleted.
                          r.ReadMessagesAndDelete(N);
                      }},
        OperationCase{"SendToAChatIdentifier", [](Z& z, auto) { z.Send(N, u8("oi")); },
                      [](R& r, auto) {
                          // An identifier that already has its suffix passes through the
                          // normalising unchanged.
                          r.ReadMessages(N);
                          r.Send(N, u8("oi"));
                      }},
        OperationCase{"SendFile", [](Z& z, const QString& f) { z.SendFile(u8(typed), f, u8("folder")); },
                      [](R& r, const QString& f) {
                          r.ReadMessages(N);
                          // The file's bytes are sent as base64 behind a type taken from its
                          // extension, while the path itself is handed on as the file name.
                          r.SendBase64(u8("data:image/png;base64,") +
                                           QString::fromLatin1(pictureBytes().toBase64()),
                                       N, f, u8("folder"));
                      }},
        OperationCase{"SendBase64",
                      [](Z& z, auto) {
                          // The content is already encoded, so it must arrive exactly as given,
                          // and so must the path with its backslashes.
                          z.SendBase64(u8("data:image/jpg;base64,/9j/4AAQ"), u8(typed),
                                       u8("C:\\fotos\\folder.jpg"), u8("legenda"));
                      },
                      [](R& r, auto) {
                          r.ReadMessages(N);
                          r.SendBase64(u8("data:image/jpg;base64,/9j/4AAQ"), N, u8("C:\\fotos\\folder.jpg"),
                                       u8("legenda"));
                      }},
        OperationCase{"SendLinkPreview",
                      [](Z& z, auto) { z.SendLinkPreview(u8(typed), u8("https://youtu.be/x"), u8("veja")); },
                      [](R& r, auto) {
                          r.ReadMessages(N);
                          r.SendLinkPreview(N, u8("https://youtu.be/x"), u8("veja"));
                      }},
        OperationCase{"SendLocation",
                      [](Z& z, auto) { z.SendLocation(u8(typed), u8("-23.55"), u8("-46.63"), u8("clube")); },
                      [](R& r, auto) {
                          r.ReadMessages(N);
                          r.SendLocation(N, u8("-23.55"), u8("-46.63"), u8("clube"));
                      }},
        OperationCase{"SendContactMarksNothingRead",
                      [](Z& z, auto) { z.SendContact(u8(typed), u8("5511911112222@c.us"), u8("Recepção")); },
                      [](R& r, auto) { r.SendContact(N, u8("5511911112222@c.us"), u8("Recepção")); }},
        OperationCase{"SendButtons",
                      [](Z& z, auto) {
                          z.SendButtons(u8(typed), u8("Escolha"), u8("[{\"id\":\"1\",\"text\":\"Sim\"}]"),
                                        u8("rodapé"), u8("2"));
                      },
                      [](R& r, auto) {
                          r.ReadMessages(N);
                          r.SendButtons(N, u8("Escolha"), u8("[{\"id\":\"1\",\"text\":\"Sim\"}]"),
                                        u8("rodapé"));
                          // A stage of 2 leads to the same closing request as the 1 used with Send
                          // above.
                          r.ReadMessagesAndDelete(N);
                      }},
        OperationCase{"SendButtonList",
                      [](Z& z, auto) {
                          z.SendButtonList(u8(typed), u8("Menu"), u8("Opções"), u8("Abrir"),
                                           u8("[{\"title\":\"A\"}]"));
                      },
                      [](R& r, auto) {
                          r.ReadMessages(N);
                          r.SendButtonList(N, u8("Menu"), u8("Opções"), u8("Abrir"),
                                           u8("[{\"title\":\"A\"}]"));
                      }},
        OperationCase{"SendPoolToAGroup",
                      [](Z& z, auto) { z.sendPool(G, u8("Horário?"), u8("[\"9h\",\"10h\"]")); },
                      [](R& r, auto) { r.SendPool(G, u8("Horário?"), u8("[\"9h\",\"10h\"]")); }},
        OperationCase{"CreateGroup", [](Z& z, auto) { z.createGroup(u8("Sócios"), u8(typed)); },
                      [](R& r, auto) { r.CreateGroup(u8("Sócios"), N); }},
        OperationCase{"CheckDelivered", [](Z& z, auto) { z.CheckDelivered(); },
                      [](R& r, auto) { r.CheckDelivered(); }},
        OperationCase{"GetUnReadMessages", [](Z& z, auto) { z.GetUnReadMessages(); },
                      [](R& r, auto) { r.GetUnreadMessages(); }},
        OperationCase{"CheckIsValidNumber", [](Z& z, auto) { z.CheckIsValidNumber(u8(typed)); },
                      [](R& r, auto) { r.CheckIsValidNumber(N); }},
        OperationCase{"NewCheckIsValidNumber", [](Z& z, auto) { z.NewCheckIsValidNumber(u8(typed)); },
                      [](R& r, auto) { r.NewCheckIsValidNumber(N); }},
        OperationCase{"GroupAddParticipantPassesABlankGroup",
                      [](Z& z, auto) { z.GroupAddParticipant(QString(), u8(typed)); },
                      [](R& r, auto) { r.GroupAddParticipant(QString(), N); }},
        OperationCase{"GroupRemoveParticipant", [](Z& z, auto) { z.GroupRemoveParticipant(G, u8(typed)); },
                      [](R& r, auto) { r.GroupRemoveParticipant(G, N); }},
        OperationCase{"GroupPromoteParticipant", [](Z& z, auto) { z.GroupPromoteParticipant(G, u8(typed)); },
                      [](R& r, auto) { r.GroupPromoteParticipant(G, N); }},
        OperationCase{"GroupDemoteParticipant", [](Z& z, auto) { z.GroupDemoteParticipant(G, u8(typed)); },
                      [](R& r, auto) { r.GroupDemoteParticipant(G, N); }},
        OperationCase{"GroupDelete", [](Z& z, auto) { z.GroupDelete(G); },
                      [](R& r, auto) { r.GroupDelete(G); }},
        OperationCase{"GroupJoinViaLink",
                      [](Z& z, auto) { z.GroupJoinViaLink(u8("https://chat.whatsapp.com/AbC")); },
                      [](R& r, auto) { r.GroupJoinViaLink(u8("https://chat.whatsapp.com/AbC")); }},
        OperationCase{"GroupLeave", [](Z& z, auto) { z.GroupLeave(G); }, [](R& r, auto) { r.GroupLeave(G); }},
        OperationCase{"GroupRemoveInviteLink", [](Z& z, auto) { z.GroupRemoveInviteLink(G); },
                      [](R& r, auto) { r.revokeGroupInviteLink(G); }},
        OperationCase{"ListGroupContactsAndAdmins", [](Z& z, auto) { z.listGroupContacts(G); },
                      [](R& r, auto) {
                          // One call makes two requests, contacts first and then administrators.
                          r.listGroupContacts(G);
                          r.listGroupAdmins(G);
                      }},
        OperationCase{"Logtout", [](Z& z, auto) { z.Logtout(); }, [](R& r, auto) { r.Logout(); }},
        OperationCase{"ReadMessagesPassesTheIdUnchanged", [](Z& z, auto) { z.ReadMessages(u8(typed)); },
                      [](R& r, auto) { r.ReadMessages(u8(typed)); }},
        OperationCase{"ReadMessagesWithAutoDelete",
                      [](Z& z, auto) {
                          // With this setting on, the same call makes one combined request in
                          // place of plain ReadMessages.
                          z.Config().setAutoDelete(true);
                          z.ReadMessages(N);
                      },
                      [](R& r, auto) { r.ReadMessagesAndDelete(N); }},
        OperationCase{"DeleteConversation", [](Z& z, auto) { z.deleteConversation(N); },
                      [](R& r, auto) { r.ReadMessagesAndDelete(N); }},
        OperationCase{"GetStatusContact", [](Z& z, auto) { z.GetStatusContact(u8(typed)); },
                      [](R& r, auto) { r.getStatus(N); }},
        OperationCase{"CleanALLChat", [](Z& z, auto) { z.CleanALLChat(u8(typed)); },
                      [](R& r, auto) { r.CleanChat(N); }},
        OperationCase{"GetGroupInviteLink", [](Z& z, auto) { z.GetGroupInviteLink(G); },
                      [](R& r, auto) { r.getGroupInviteLink(G); }},
        OperationCase{"SetProfileName", [](Z& z, auto) { z.SetProfileName(u8("Clube")); },
                      [](R& r, auto) { r.setNewName(u8("Clube")); }},
        OperationCase{"SetStatus", [](Z& z, auto) { z.SetStatus(u8("Aberto")); },
                      [](R& r, auto) { r.setNewStatus(u8("Aberto")); }},
        OperationCase{"GetMe", [](Z& z, auto) { z.GetMe(); }, [](R& r, auto) { r.fGetMe(); }},
        OperationCase{"GetAllContacts", [](Z& z, auto) { z.GetAllContacts(); },
                      [](R& r, auto) { r.GetAllContacts(false); }},
        OperationCase{"GetAllGroups", [](Z& z, auto) { z.GetAllGroups(); },
                      [](R& r, auto) { r.GetAllGroups(false); }},
        OperationCase{"GetAllChats", [](Z& z, auto) { z.GetAllChats(); },
                      [](R& r, auto) { r.GetAllChats(); }},
        OperationCase{"GetBatteryStatus", [](Z& z, auto) { z.GetBatteryStatus(); },
                      [](R& r, auto) { r.GetBatteryLevel(); }},
        OperationCase{"CheckIsConnected", [](Z& z, auto) { z.CheckIsConnected(); },
                      [](R& r, auto) { r.CheckIsConnected(); }},
        OperationCase{"GetProfilePicThumb",
                      [](Z& z, auto) { z.getProfilePicThumb(u8("https://pps.whatsapp.net/v/1")); },
                      [](R& r, auto) { r.GetProfilePicThumbURL(u8("https://pps.whatsapp.net/v/1")); }}),
    [](const ::testing::TestParamInfo<OperationCase>& info) { return std::string(info.param.name); });

// Describes a call with one bad argument and how it must come back: as a report through the event,
// or as an exception when the report is empty.
struct BadArgumentCase {
    const char* name;
    std::function<void(ZEzuved&, OperationsTest&)> call;
    // The report through OnErroAndWarning, "error|info"; empty when the call itself must fail.
    std::function<QString(OperationsTest&)> report;
};

void PrintTo(const BadArgumentCase& c, std::ostream* os) {
    *os << c.name;
}

class BadArgumentTest : public OperationsTest, public ::testing::WithParamInterface<BadArgumentCase> {};

// There are two paths. A number that cannot be normalised throws to the caller and raises no
// event, while the other faults raise exactly one event and the call returns normally. In both
// cases no request may reach the console.
TEST_P(BadArgumentTest, IsReportedAndNothingIsSent) {
    const QString report = GetParam().report(*this);
    if (report.isEmpty()) {
        try {
            GetParam().call(*component, *this);
            FAIL() << "no failure";
        } catch (const EZEzuvedError& error) {
            EXPECT_EQ(error.Message(), u8("Número inválido"));
        }
        EXPECT_TRUE(events.isEmpty());
    } else {
        GetParam().call(*component, *this);
        // The event is compared straight after the call, without a wait, because a check made on
        // the component's own thread reports before the call returns.
        EXPECT_EQ(events, QStringList{u8("OnErroAndWarning(") + report + u8(")")});
    }
    // Operations run on later turns of the event loop, so an empty log means something only after
    // the loop has been running for a while.
    letRun(1100);
    EXPECT_TRUE(log->scripts.isEmpty()) << log->scripts.join(u8("\n")).toStdString();
}

namespace {

using T = OperationsTest;

// Wraps a fixed report in the function type the rows need and ignores the fixture. Just the
// pointer is kept, so it must be given a string literal or other text that lives as long as the
// table.
std::function<QString(T&)> text(const char* value) {
    return [value](T&) { return u8(value); };
}

// An empty report is the mark by which the test expects an exception instead of an event.
const auto refused = [](T&) { return QString(); };

} // namespace

// Nine digits or fewer are refused with an exception. 5511987654321 passes FormatIn unchanged but
// lacks the @c.us ending, so it is reported through the event instead. The part after the bar is
// usually the chat; for a blank link it is the link, and for a blank longitude it is latitude and
// longitude joined, here -23.55 and one space.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BadArgumentTest,
    ::testing::Values(
        BadArgumentCase{"EmptyNumber", [](Z& z, T&) { z.Send(QString(), u8("oi")); }, refused},
        BadArgumentCase{"TooFewDigits", [](Z& z, T&) { z.Send(u8("987654321"), u8("oi")); }, refused},
        BadArgumentCase{"TooFewDigitsForAFile", [](Z& z, T&) { z.SendFile(u8("12"), u8("/tmp/x"), u8("m")); },
                        refused},
        BadArgumentCase{"NumberOfAnotherForm", [](Z& z, T&) { z.Send(u8("5511987654321"), u8("oi")); },
                        text("Número inválido|5511987654321")},
        BadArgumentCase{"BlankMessage", [](Z& z, T&) { z.Send(u8(typed), u8(" \t\r\n ")); },
                        text("Não existe nenhum conteúdo a ser enviado na mensagem|5511987654321@c.us")},
        BadArgumentCase{"MissingFile",
                        [](Z& z, T&) { z.SendFile(u8(typed), u8("/nao/existe/folder.png"), u8("m")); },
                        text("SendFile: O caminho /nao/existe/folder.png é inválido|5511987654321@c.us")},
        BadArgumentCase{"AFolderIsNoFile", [](Z& z, T& t) { z.SendFile(u8(typed), t.folder(), u8("m")); },
                        [](T& t) {
                            // The folder is a temporary one, so this report has to be put together
                            // while the test runs.
                            return u8("SendFile: O caminho ") + t.folder() +
                                   u8(" é inválido|5511987654321@c.us");
                        }},
        BadArgumentCase{"EmptyFile",
                        [](Z& z, T& t) { z.SendFile(u8(typed), t.writeFile("vazio.png", {}), u8("m")); },
                        text("SendFile: Erro no arquivo repassado (5511987654321@c.us)|5511987654321@c.us")},
        BadArgumentCase{"UnreadableFile",
                        [](Z& z, T& t) { z.SendFile(u8(typed), t.unreadableFile(), u8("m")); },
                        text("SendFile: Erro Desconhecido|5511987654321@c.us")},
        BadArgumentCase{
            "FileToANumberOfAnotherForm",
            [](Z& z, T& t) { z.SendFile(u8("5511987654321"), t.writeFile("a.png", "x"), u8("m")); },
            text("SendFile: Número inválido|5511987654321")},
        BadArgumentCase{"BlankBase64",
                        [](Z& z, T&) { z.SendBase64(u8("  "), u8(typed), u8("a.jpg"), u8("m")); },
                        text("Não existe nenhum conteúdo a ser enviado na mensagem|5511987654321@c.us")},
        BadArgumentCase{"BlankLink", [](Z& z, T&) { z.SendLinkPreview(u8(typed), u8(" "), u8("veja")); },
                        text("Não existe nenhum conteúdo a ser enviado na mensagem| ")},
        BadArgumentCase{"BlankLongitude",
                        [](Z& z, T&) { z.SendLocation(u8(typed), u8("-23.55"), u8(" "), u8("m")); },
                        text("Não existe nenhum conteúdo a ser enviado na mensagem|-23.55 ")},
        BadArgumentCase{"BlankContactNumber", [](Z& z, T&) { z.SendContact(u8(typed), QString(), u8("x")); },
                        text("Não existe nenhum conteúdo a ser enviado na mensagem|5511987654321@c.us")},
        BadArgumentCase{"BlankButtonTitle",
                        [](Z& z, T&) { z.SendButtons(u8(typed), QString(), u8("[]"), u8("f")); },
                        text("Não existe nenhum conteúdo a ser enviado na mensagem|5511987654321@c.us")},
        BadArgumentCase{"BlankListTitle",
                        [](Z& z, T&) { z.SendButtonList(u8(typed), u8("t"), u8(" "), u8("b"), u8("[]")); },
                        text("Não existe nenhum conteúdo a ser enviado na mensagem|5511987654321@c.us")},
        BadArgumentCase{"BlankPollTitle", [](Z& z, T&) { z.sendPool(u8(group), u8("  "), u8("[]")); },
                        text("Não existe nenhum conteúdo a ser enviado na mensagem|  ")},
        BadArgumentCase{"BlankGroupName", [](Z& z, T&) { z.createGroup(QString(), u8(typed)); },
                        text("Não existe nenhum conteúdo a ser enviado na mensagem|5511987654321@c.us")},
        BadArgumentCase{"BlankGroupToDelete", [](Z& z, T&) { z.GroupDelete(u8(" ")); },
                        text("Não existe nenhum conteúdo a ser enviado na mensagem| ")},
        BadArgumentCase{"BlankInviteGroup", [](Z& z, T&) { z.GetGroupInviteLink(QString()); },
                        text("Não existe nenhum conteúdo a ser enviado na mensagem|")},
        BadArgumentCase{"CheckOfANumberOfAnotherForm",
                        [](Z& z, T&) { z.CheckIsValidNumber(u8("5511987654321")); },
                        text("Número inválido|5511987654321")},
        BadArgumentCase{"StatusOfANumberOfAnotherForm",
                        [](Z& z, T&) { z.GetStatusContact(u8("5511987654321")); },
                        text("Número inválido|5511987654321")}),
    [](const ::testing::TestParamInfo<BadArgumentCase>& info) { return std::string(info.param.name); });

// The bound is long beside a loaded machine's lateness, so the spread shows the draw and not the load.
TEST_F(OperationsTest, TheRandomDelayStaysWithinItsBound) {
    component->Config().setAutoDelay(3000);
    const int count = 60;
    std::vector<std::chrono::steady_clock::time_point> called;
    for (int i = 0; i < count; ++i) {
        called.push_back(std::chrono::steady_clock::now());
        component->Send(QStringLiteral("119%1").arg(10000000 + i), QStringLiteral("m%1").arg(i));
    }
    ASSERT_TRUE(waitFor([&] { return log->scripts.size() == 2 * count; }));
    std::vector<long long> delays;
    for (int i = 0; i < count; ++i) {
        const QString number = QStringLiteral("55119%1@c.us").arg(10000000 + i);
        const auto at = std::find_if(log->scripts.begin(), log->scripts.end(), [&](const QString& script) {
            return script.contains(u8("sendMessageToID")) && script.contains(number);
        });
        ASSERT_NE(at, log->scripts.end());
        const auto ran = log->times[static_cast<std::size_t>(at - log->scripts.begin())];
        delays.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(ran - called[i]).count());
    }
    const auto [low, high] = std::minmax_element(delays.begin(), delays.end());
    EXPECT_GE(*low, 0);
    EXPECT_LT(*low, 1500);         // drawn from the whole range ...
    EXPECT_GT(*high, 1500);        // ... not stuck at one end
    EXPECT_LT(*high, 3000 + 2000); // the bound, with room for a busy machine
}

// Without an auto delay no delay is drawn: the sends go out on the component's next turns. The drawing source
// answers 0 in both rows, so only the count of draws tells the rows apart, whatever the machine's load.
TEST_F(OperationsTest, WithoutAutoDelayOperationsRunOnTheNextTurn) {
    struct Row {
        int autoDelay;
        int draws;
    };
    const int sends = 20;
    int draws = 0; // drawn on the caller's thread, this one
    int widestBound = 0;
    component->setDelaySource([&](int bound) {
        ++draws;
        widestBound = std::max(widestBound, bound);
        return 0;
    });
    for (const Row row : {Row{0, 0}, Row{1000, sends}}) {
        SCOPED_TRACE(row.autoDelay);
        component->Config().setAutoDelay(row.autoDelay);
        draws = 0;
        widestBound = 0;
        log->scripts.clear();
        for (int i = 0; i < sends; ++i)
            component->Send(QStringLiteral("119%1").arg(20000000 + i), u8("oi"));
        EXPECT_TRUE(log->scripts.isEmpty()); // the caller returned before anything ran
        ASSERT_TRUE(waitFor([&] { return log->scripts.size() == 2 * sends; }));
        EXPECT_EQ(draws, row.draws);
        EXPECT_EQ(widestBound, row.autoDelay);
    }
}

TEST_F(OperationsTest, OneChatsSendsKeepTheirOrderWhateverTheirDelays) {
    component->Config().setAutoDelay(1000);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i)
        component->Send(u8(chat), QStringLiteral("mensagem %1").arg(i));
    ASSERT_TRUE(waitFor([&] { return log->scripts.size() == 400; }));
    QStringList expected;
    for (int i = 0; i < 200; ++i)
        expected += scriptsOf([i](TScriptRequests& r) {
            r.ReadMessages(N);
            r.Send(N, QStringLiteral("mensagem %1").arg(i));
        });
    EXPECT_EQ(unwrapped(log->scripts), expected);
    // The delays overlap: the whole run takes about one delay, not two hundred (over a minute and a half).
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(log->times.back() - start).count(),
              15000);
}

TEST_F(OperationsTest, SendsFromSeveralThreadsKeepEachThreadsOrderPerChat) {
    component->Config().setAutoDelay(1000);
    const QStringList chats{u8("5511911110000@c.us"), u8("5511922220000@c.us")};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t, &chats] {
            for (int i = 0; i < 50; ++i) {
                QString message = QStringLiteral("t%1 n%2").arg(t).arg(i);
                component->Send(chats[t % 2], message);
                message = u8("changed by the caller"); // the operation took its own copy
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_TRUE(waitFor([&] { return log->scripts.size() == 400; }));
    std::vector<int> next(4, 0);
    for (const QString& script : log->scripts) {
        if (!script.contains(u8("sendMessageToID")))
            continue;
        ASSERT_FALSE(script.contains(u8("changed")));
        for (int t = 0; t < 4; ++t) {
            if (script.contains(QStringLiteral("\"t%1 n").arg(t))) {
                EXPECT_TRUE(script.contains(QStringLiteral("\"t%1 n%2\"").arg(t).arg(next[t])))
                    << "thread " << t << " expected n" << next[t] << " got " << script.toStdString();
                ++next[t];
            }
        }
    }
    EXPECT_EQ(next, (std::vector<int>{50, 50, 50, 50}));
}

TEST_F(OperationsTest, DifferentChatsDoNotWaitForEachOther) {
    component->Config().setAutoDelay(1000);
    const QStringList chats{u8("5511911110000@c.us"), u8("5511922220000@c.us")};
    QStringList called;
    for (int i = 0; i < 100; ++i)
        for (const QString& to : chats) {
            component->Send(to, QStringLiteral("n%1").arg(i));
            called << to + QStringLiteral(" n%1").arg(i);
        }
    ASSERT_TRUE(waitFor([&] { return log->scripts.size() == 400; }));
    QStringList ran;
    std::vector<int> next(2, 0);
    for (const QString& script : log->scripts) {
        if (!script.contains(u8("sendMessageToID")))
            continue;
        const int c = script.contains(chats[0]) ? 0 : 1;
        EXPECT_TRUE(script.contains(QStringLiteral("\"n%1\"").arg(next[c]))) << script.toStdString();
        ran << chats[c] + QStringLiteral(" n%1").arg(next[c]++);
    }
    // Each chat in its own order, but the two chats interleave by their own delays, not by the call order.
    EXPECT_EQ(next, (std::vector<int>{100, 100}));
    EXPECT_NE(ran, called);
}

TEST_F(OperationsTest, ChecksFromOtherThreadsAreReportedOnTheComponentsThread) {
    QThread* reportedOn = nullptr;
    QObject::connect(component.get(), &ZEzuved::OnErroAndWarning, component.get(),
                     [&](QObject* sender, const QString&, const QString& info) {
                         EXPECT_EQ(sender, component.get());
                         EXPECT_EQ(info, u8(chat));
                         reportedOn = QThread::currentThread();
                     });
    std::thread caller([this] { component->Send(u8(typed), u8("   ")); });
    caller.join();
    ASSERT_TRUE(waitFor([&] { return reportedOn != nullptr; }));
    EXPECT_EQ(reportedOn, QCoreApplication::instance()->thread());
}

TEST_F(OperationsTest, ImmediateOperationsFromOtherThreadsRunOnTheComponentsThread) {
    std::thread caller([this] {
        component->GetMe();
        component->ReadMessages(u8(chat));
    });
    caller.join();
    EXPECT_TRUE(log->scripts.isEmpty());
    ASSERT_TRUE(waitFor([&] { return log->scripts.size() == 2; }));
    EXPECT_EQ(log->scripts, scriptsOf([](TScriptRequests& r) {
                  r.fGetMe();
                  r.ReadMessages(N);
              }));
}

// The send and the call from another thread run later, when their callers have already returned,
// and end without a request or an event. GetMe called on the component's own thread runs within
// the call and can therefore throw to its caller.
TEST_F(OperationsTest,
       AConsoleThatIsNotConnectedEndsOperationsSilentlyExceptForAnImmediateCallerOnItsThread) {
    component->Config().setAutoDelay(0);
    console->setConnected(false);
    component->Send(u8(typed), u8("oi"));
    std::thread caller([this] { component->GetMe(); });
    caller.join();
    letRun(100);
    EXPECT_TRUE(log->scripts.isEmpty());
    EXPECT_TRUE(events.isEmpty());
    try {
        component->GetMe();
        FAIL() << "no failure";
    } catch (const EZEzuvedError& error) {
        EXPECT_EQ(error.Message(), u8("Você não está conectado ao Servidor de serviço"));
    }
}

TEST_F(OperationsTest, NothingRunsOnceShutDownHasBegun) {
    // The delay leaves most of the twenty sends waiting when the shutdown begins.
    component->Config().setAutoDelay(1000);
    for (int i = 0; i < 20; ++i)
        component->Send(u8(chat), QStringLiteral("m%1").arg(i));
    component->ShutDown(false);
    component->Send(u8(chat), u8("depois"));
    // An empty number normally throws. Here the call must return silently, because the closing
    // state is looked at before the number.
    component->Send(QString(), u8("depois")); // not even the number check runs
    component->GetMe();
    // Longer than the largest delay of 1000 ms, so a send that was not dropped would have run by
    // now.
    letRun(1300);
    EXPECT_TRUE(log->scripts.isEmpty()) << log->scripts.join(u8("\n")).toStdString();
    // Shutting down may raise events of its own, so just the error reports are looked for.
    EXPECT_TRUE(events.filter(u8("OnErroAndWarning")).isEmpty());
    EXPECT_EQ(component->PendingOperations(), 0);
}

TEST_F(OperationsTest, SendsStillWaitingWhenADisconnectionStartsGoOutOnTheNextPageInOrder) {
    component->Config().setAutoDelay(1000);
    for (int i = 0; i < 10; ++i)
        component->Send(u8(chat), QStringLiteral("m%1").arg(i));
    component->Disconnect();
    component->Send(u8(chat), u8("durante"));
    ASSERT_TRUE(waitFor([this] { return component->Status() == TStatusType::Inject_Destroy; }));
    component->FormQrCodeStart(true); // a new login with a new console
    EXPECT_EQ(log->created, 2);
    letRun(1200);
    EXPECT_TRUE(log->scripts.filter(u8("sendMessageToID")).isEmpty()) << "sent before the page was ready";
    EXPECT_EQ(component->WaitingSends(), 11);
    notify(TTypeHeader::Th_Connected);
    notify(TTypeHeader::Th_Initializing);
    ASSERT_TRUE(waitFor([this] { return log->scripts.filter(u8("sendMessageToID")).size() == 11; }, 3000))
        << log->scripts.join(u8("\n")).toStdString();
    QStringList expected;
    for (int i = 0; i < 10; ++i)
        expected << scriptsOf([i](TScriptRequests& r) { r.Send(N, QStringLiteral("m%1").arg(i)); });
    expected << scriptsOf([](TScriptRequests& r) { r.Send(N, u8("durante")); });
    EXPECT_EQ(unwrapped(log->scripts.filter(u8("sendMessageToID"))), expected);
    EXPECT_EQ(component->WaitingSends(), 0);
}

TEST_F(OperationsTest, SendsWhileThePageReloadsWaitAndGoOutInCallOrderOnceTheScriptIsBack) {
    component->Config().setAutoDelay(0);
    notify(TTypeHeader::Th_Connecting); // the console reloads the page
    component->Send(u8(chat), u8("codigo"));
    component->SendBase64(u8("AAAA"), u8(chat), u8("a.png"), u8("foto"));
    component->Send(u8(group), u8("outro"));
    const QRegularExpression sendScript(u8("WAPI\\.send(MessageToID|Image)"));
    letRun(200);
    EXPECT_TRUE(log->scripts.filter(sendScript).isEmpty()) << log->scripts.join(u8("\n")).toStdString();
    EXPECT_EQ(component->WaitingSends(), 3);
    notify(TTypeHeader::Th_Connected);
    notify(TTypeHeader::Th_Initializing);
    ASSERT_TRUE(waitFor([&] { return log->scripts.filter(sendScript).size() == 3; }, 3000));
    const QStringList sends = log->scripts.filter(sendScript);
    EXPECT_TRUE(sends[0].contains(u8("codigo")));
    EXPECT_TRUE(sends[1].contains(u8("sendImage")));
    EXPECT_TRUE(sends[2].contains(u8("outro")));
    EXPECT_EQ(component->WaitingSends(), 0);
}

// The console reloads its page at a quiet moment only: the service has said it has no conversation open, and
// no message waits to be sent or is in the page.
TEST_F(OperationsTest, AQuietMomentIsNoConversationOpenAndNoSendUnderWay) {
    const IConsoleOwner& owner = *component;
    EXPECT_FALSE(owner.ServiceIdle()) << "quiet before the service said so";
    component->setServiceIdle(true);
    EXPECT_TRUE(owner.ServiceIdle());
    notify(TTypeHeader::Th_Connecting); // the page reloads: the send waits for it
    component->Send(u8(chat), u8("codigo"));
    ASSERT_TRUE(waitFor([this] { return component->WaitingSends() == 1; }, 2000));
    EXPECT_FALSE(owner.ServiceIdle()) << "a send waiting is something under way";
    component->setServiceIdle(false);
    notify(TTypeHeader::Th_Connected);
    notify(TTypeHeader::Th_Initializing);
    ASSERT_TRUE(waitFor([this] { return component->WaitingSends() == 0; }, 3000));
    EXPECT_FALSE(owner.ServiceIdle()) << "a conversation is open";
}

class SendStateTest;

namespace {

std::shared_ptr<TSendOutcomeClass> answerRecord(const QString& token, const char* stage, const char* id,
                                                const char* reason = "") {
    auto record = std::make_shared<TSendOutcomeClass>();
    record->token = token;
    record->stage = u8(stage);
    record->sent = record->stage == u8("sent") || record->stage == u8("found");
    record->id = u8(id);
    record->reason = u8(reason);
    return record;
}

// One step of what the page does with a message that must reach the customer.
using PageStep = std::function<void(SendStateTest&)>;

struct StateCase {
    const char* name;
    std::vector<PageStep> page;
    const char* states; // every change the listener saw, in order
    bool sent;
    int handOvers; // how often the text went into the page
};

void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

// A message that must reach the customer, from the call to its outcome, against a page that answers as the
// case says. The states a listener sees, the outcome the caller gets, and how often the text went out.
class SendStateTest : public OperationsTest, public ::testing::WithParamInterface<StateCase> {
public:
    QStringList states;
    QList<TSendOutcome> outcomes;

    QStringList reported() const { return log->scripts.filter(u8("reportSend")); }
    QString token(qsizetype index) const {
        const QRegularExpressionMatch match =
            QRegularExpression(u8("reportSend\\(\"([^\"]+)\"")).match(reported().value(index));
        return match.captured(1);
    }
    QStringList lookups() const { return log->scripts.filter(u8("findMessage")); }
    QString lookupToken() const {
        return QRegularExpression(u8("findMessage\\(\"([^\"]+)\"")).match(lookups().value(0)).captured(1);
    }
    void answer(const QString& tokenText, const char* stage, const char* id = "", const char* reason = "") {
        notify(TTypeHeader::Th_SendOutcome, QString(), answerRecord(tokenText, stage, id, reason));
    }
    void reload() {
        notify(TTypeHeader::Th_Connecting);
        notify(TTypeHeader::Th_Connected);
        notify(TTypeHeader::Th_Initializing);
    }
};

namespace {

const char* const kId = "true_5511987654321@c.us_3EB0AA";

PageStep started(int handOver) {
    return [handOver](SendStateTest& t) {
        ASSERT_TRUE(waitFor([&] { return t.reported().size() > handOver; }, 3000));
        t.answer(t.token(handOver), "started", kId);
    };
}
PageStep answered(int handOver, const char* stage, const char* id = kId) {
    return [handOver, stage, id](SendStateTest& t) {
        ASSERT_TRUE(waitFor([&] { return t.reported().size() > handOver; }, 3000));
        t.answer(t.token(handOver), stage, id, "motivo");
    };
}
PageStep lookedUp(const char* stage) {
    return [stage](SendStateTest& t) {
        ASSERT_TRUE(waitFor([&] { return !t.lookups().isEmpty(); }, 3000))
            << t.log->scripts.join(u8("\n")).toStdString();
        EXPECT_TRUE(t.lookups()[0].contains(u8(kId)));
        t.answer(t.lookupToken(), stage, kId);
    };
}
const PageStep reloaded = [](SendStateTest& t) { t.reload(); };
const PageStep inPage = [](SendStateTest& t) {
    ASSERT_TRUE(waitFor([&] { return !t.reported().isEmpty(); }, 3000));
};
const PageStep silentPastTheLimit = [](SendStateTest& t) {
    ASSERT_TRUE(waitFor([&] { return t.states.contains(u8("Unclear")); }, 3000));
};

} // namespace

TEST_P(SendStateTest, EachChangeIsSeenOnceAndUnclearIsNeverTakenForFailed) {
    component->Config().setAutoDelay(0);
    component->setSendOutcomeLimitMs(300);
    QObject::connect(component.get(), &ZEzuvedOperations::OutgoingChanged, component.get(),
                     [this](const TOutgoingMessage& m) { states << u8(OutgoingStateName(m.State)); });
    QObject context;
    component->SendConfirmed(u8(typed), u8("seu codigo"), &context,
                             [this](const TSendOutcome& outcome) { outcomes << outcome; });
    for (const PageStep& step : GetParam().page)
        step(*this);
    ASSERT_TRUE(waitFor([this] { return !outcomes.isEmpty(); }, 3000)) << states.join(u8(" ")).toStdString();
    letRun(100);
    // The text inside is the usual send request, with its values encoded as always.
    EXPECT_EQ(unwrapped(reported()).value(0),
              scriptsOf([](TScriptRequests& r) { r.Send(N, u8("seu codigo")); })[0]);
    EXPECT_EQ(states.join(u8(" ")), u8(GetParam().states));
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes[0].Sent, GetParam().sent);
    EXPECT_FALSE(outcomes[0].Unclear);
    if (GetParam().sent)
        EXPECT_EQ(outcomes[0].MessageId, u8(kId));
    EXPECT_EQ(reported().size(), GetParam().handOvers);
}

INSTANTIATE_TEST_SUITE_P(
    States, SendStateTest,
    ::testing::Values(
        StateCase{
            "PageConfirms", {started(0), answered(0, "sent")}, "Planned InPage InPage Confirmed", true, 1},
        StateCase{"PageReportsAFailure", {answered(0, "failed", "")}, "Planned InPage Failed", false, 1},
        StateCase{"LateSentAfterThePageWasSilent",
                  {started(0), silentPastTheLimit, answered(0, "sent")},
                  "Planned InPage InPage Unclear Confirmed",
                  true,
                  1},
        StateCase{"PageGaveUpButTheChatHoldsIt",
                  {started(0), answered(0, "unclear"), lookedUp("found")},
                  "Planned InPage InPage Unclear Confirmed",
                  true,
                  1},
        StateCase{"PageGaveUpAndTheChatLacksIt",
                  {started(0), answered(0, "unclear"), lookedUp("absent"), answered(1, "sent")},
                  "Planned InPage InPage Unclear Planned InPage Confirmed",
                  true,
                  2},
        StateCase{"ReloadMidSendAfterTheClientHadIt",
                  {started(0), reloaded, lookedUp("found")},
                  "Planned InPage InPage Unclear Confirmed",
                  true,
                  1},
        StateCase{"ReloadMidSendBeforeTheClientHadIt",
                  {inPage, reloaded, answered(1, "sent")},
                  "Planned InPage Unclear Planned InPage Confirmed",
                  true,
                  2},
        StateCase{"LateSentAfterAReloadIsTaken",
                  {started(0), reloaded, answered(0, "sent")},
                  "Planned InPage InPage Unclear Confirmed",
                  true,
                  1}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

// A chat's held messages keep their call order: one the console refused waits, and a later one of its chat
// waits behind it (another chat's does not) until the page is back.
TEST_F(OperationsTest, AChatsHeldSendsStayInOrderBehindAnEarlierHeldOne) {
    component->Config().setAutoDelay(0);
    console->setConnected(false); // the console refuses requests for a moment
    component->Send(u8(chat), u8("primeira"));
    ASSERT_TRUE(waitFor([this] { return component->WaitingSends() == 1; }, 2000));
    console->setConnected(true);
    component->Send(u8(chat), u8("segunda"));
    component->Send(u8(group), u8("outro chat"));
    ASSERT_TRUE(waitFor([this] { return !log->scripts.filter(u8("reportSend")).isEmpty(); }, 2000));
    letRun(100);
    EXPECT_EQ(unwrapped(log->scripts.filter(u8("reportSend"))),
              scriptsOf([](TScriptRequests& r) { r.Send(G, u8("outro chat")); }));
    EXPECT_EQ(component->WaitingSends(), 2);
    notify(TTypeHeader::Th_Connecting);
    notify(TTypeHeader::Th_Connected);
    notify(TTypeHeader::Th_Initializing);
    ASSERT_TRUE(waitFor([this] { return log->scripts.filter(u8("reportSend")).size() == 3; }, 3000));
    EXPECT_EQ(unwrapped(log->scripts.filter(u8("reportSend"))), scriptsOf([](TScriptRequests& r) {
                  r.Send(G, u8("outro chat"));
                  r.Send(N, u8("primeira"));
                  r.Send(N, u8("segunda"));
              }));
}

// Sends released after a reload are planned again: with pacing each shows "typing..." before it goes.
TEST_F(OperationsTest, SendsReleasedAfterAReloadArePacedAgain) {
    component->Config().setAutoDelay(0);
    TSendPacing pacing;
    pacing.enabled = true;
    pacing.typingMinMs = 20;
    pacing.typingMaxMs = 40;
    pacing.chatGapMinMs = 10;
    pacing.chatGapMaxMs = 20;
    pacing.sendsPerSecond = 50;
    component->setSendPacing(pacing);
    notify(TTypeHeader::Th_Connecting);
    for (int i = 0; i < 5; ++i)
        component->Send(u8(chat), QStringLiteral("m%1").arg(i));
    ASSERT_TRUE(waitFor([this] { return component->WaitingSends() == 5; }, 2000));
    notify(TTypeHeader::Th_Connected);
    notify(TTypeHeader::Th_Initializing);
    ASSERT_TRUE(waitFor([this] { return log->scripts.filter(u8("reportSend")).size() == 5; }, 5000));
    EXPECT_EQ(log->scripts.filter(u8("setTyping(\"5511987654321@c.us\",true)")).size(), 5);
}

TEST_F(OperationsTest, ASendWaitingForThePageFailsWhenTheComponentShutsDown) {
    component->Config().setAutoDelay(0);
    notify(TTypeHeader::Th_Connecting);
    QObject context;
    QList<TSendOutcome> outcomes;
    component->SendConfirmed(u8(typed), u8("codigo"), &context,
                             [&outcomes](const TSendOutcome& outcome) { outcomes << outcome; });
    ASSERT_TRUE(waitFor([this] { return component->WaitingSends() == 1; }, 2000));
    component->ShutDown(false);
    ASSERT_TRUE(waitFor([&outcomes] { return !outcomes.isEmpty(); }, 3000));
    EXPECT_FALSE(outcomes[0].Sent);
    EXPECT_EQ(component->WaitingSends(), 0);
    EXPECT_TRUE(log->scripts.filter(u8("reportSend")).isEmpty());
}

// A full queue refuses on the caller's own thread, before anything moves on: a plain send throws, a tracked
// one hears it failed, and the operator is told; once a message has ended there is room again.
TEST_F(OperationsTest, AFullQueueRefusesOnTheCallersThreadAndMakesRoomAsMessagesEnd) {
    component->Config().setAutoDelay(0);
    component->setSendLimit(2);
    notify(TTypeHeader::Th_Connecting); // held: nothing ends
    component->Send(u8(chat), u8("um"));
    QObject context;
    QList<TSendOutcome> outcomes;
    component->SendConfirmed(u8(chat), u8("dois"), &context,
                             [&outcomes](const TSendOutcome& outcome) { outcomes << outcome; });
    ASSERT_TRUE(waitFor([this] { return component->WaitingSends() == 2; }, 2000));
    bool thrown = false;
    std::thread([&] {
        try {
            component->Send(u8(chat), u8("tres"));
        } catch (const EZEzuvedError&) {
            thrown = true;
        }
    }).join();
    EXPECT_TRUE(thrown);
    component->SendConfirmed(u8(chat), u8("quatro"), &context,
                             [&outcomes](const TSendOutcome& outcome) { outcomes << outcome; });
    ASSERT_TRUE(waitFor([&outcomes] { return !outcomes.isEmpty(); }, 2000));
    EXPECT_FALSE(outcomes[0].Sent);
    EXPECT_FALSE(outcomes[0].Unclear);
    ASSERT_TRUE(waitFor([this] { return events.filter(u8("fila de envios cheia")).size() == 1; }, 2000));
    EXPECT_EQ(component->WaitingSends(), 2);

    notify(TTypeHeader::Th_Connected);
    notify(TTypeHeader::Th_Initializing);
    ASSERT_TRUE(waitFor([this] { return log->scripts.filter(u8("reportSend")).size() == 2; }, 3000));
    for (const QString& send : log->scripts.filter(u8("reportSend"))) { // both confirmed: room again
        const QString token = QRegularExpression(u8("reportSend\\(\"([^\"]+)\"")).match(send).captured(1);
        notify(TTypeHeader::Th_SendOutcome, QString(), answerRecord(token, "sent", kId));
    }
    EXPECT_NO_THROW(component->Send(u8(chat), u8("cinco")));
    ASSERT_TRUE(waitFor([this] { return log->scripts.filter(u8("reportSend")).size() == 3; }, 3000));
}

// Paced like a person: each message's chat is marked read, shows "typing..." and then gets the message, the
// charge's text before its picture; a contact card marks nothing read. Short periods: only the order counts.
TEST_F(OperationsTest, PacedMessagesAreMarkedReadTypedAndSentInTheirChatsOrder) {
    component->Config().setAutoDelay(0);
    TSendPacing pacing;
    pacing.typingPerCharMs = 1;
    pacing.typingMinMs = 20;
    pacing.typingMaxMs = 60;
    pacing.chatGapMinMs = 10;
    pacing.chatGapMaxMs = 30;
    pacing.sendsPerSecond = 50;
    component->setSendPacing(pacing);
    component->Send(u8(typed), u8("Sua cobrança PIX"));
    component->SendBase64(u8("data:image/jpg;base64,/9j/4AAQ"), u8(typed), u8("pix.jpg"), QString());
    component->SendContact(u8(typed), u8("5511911112222@c.us"), u8("Recepção"));
    const QStringList expected = scriptsOf([](TScriptRequests& r) {
        r.ReadMessages(N);
        r.SendTyping(N);
        r.SendPaused(N);
        r.Send(N, u8("Sua cobrança PIX"));
        r.ReadMessages(N);
        r.SendTyping(N);
        r.SendPaused(N);
        r.SendBase64(u8("data:image/jpg;base64,/9j/4AAQ"), N, u8("pix.jpg"), QString());
        r.SendTyping(N);
        r.SendPaused(N);
        r.SendContact(N, u8("5511911112222@c.us"), u8("Recepção"));
    });
    ASSERT_TRUE(waitFor([&] { return log->scripts.size() >= expected.size(); }, 5000))
        << log->scripts.join(u8("\n")).toStdString();
    letRun(100);
    EXPECT_EQ(unwrapped(log->scripts), expected);
}

// Does without the login of OperationsTest, so the component exists but has no console.
class NoConsoleTest : public ComponentFixture {};

TEST_F(NoConsoleTest, OperationsWithoutAConsoleDoNothingAtAll) {
    makeComponent();
    recordEvents();
    ZEzuved& z = *component;
    z.Send(u8(typed), u8("oi"));
    EXPECT_THROW(z.Send(QString(), u8("oi")), EZEzuvedError); // checked at once, as with a console
    z.Send(u8(typed), u8(" "));
    // With a console this missing path is reported. Here it raises no event and is not counted
    // among the waiting sends.
    z.SendFile(u8(typed), u8("/nao/existe"), u8("m"));
    z.SendBase64(u8("x"), u8(typed), u8("a.jpg"), u8("m"));
    z.createGroup(u8("g"), u8(typed));
    // A blank group is reported when there is a console, but here the call does nothing, so no
    // event is expected from it.
    z.GroupDelete(QString());
    z.ReadMessages(u8(chat));
    z.GetMe();
    z.GetAllChats();
    // The thread is joined at once, so its send has been handed over before the waiting time
    // starts.
    std::thread([&z] { z.Send(u8(typed), u8("oi")); }).join();
    letRun(1200);
    // Sends are checked and wait for a page; everything else does nothing.
    EXPECT_EQ(events, (QStringList{u8("OnErroAndWarning(Não existe nenhum conteúdo a ser enviado na "
                                      "mensagem|5511987654321@c.us)")}));
    // The three are the first Send, the SendBase64 and the Send from the other thread. The empty
    // number threw, the blank message was reported, and the rest left nothing waiting.
    EXPECT_EQ(z.WaitingSends(), 3);
    // Sends that wait for a page must not make a console by themselves.
    EXPECT_EQ(log->created, 0);
    EXPECT_EQ(z.GetChat(0), nullptr);
}
