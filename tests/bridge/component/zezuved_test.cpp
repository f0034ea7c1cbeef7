// The bridge component without a browser: construction, the notification dispatch, login control, status
// texts, and the bounded disconnection and shutdown, against a fake console.
#include "ComponentFixture.h"

#include "bridge/common/ZEzuvedError.h"
#include "bridge/component/ZEzuvedAdjusteNumber.h"
#include "bridge/component/ZEzuvedConfig.h"
#include "bridge/records/TChatList.h"
#include "bridge/records/TClassAllGroupContacts.h"
#include "bridge/records/TGetMeClass.h"
#include "bridge/records/TResponseCheckIsConnected.h"
#include "bridge/records/TResponseCheckIsValidNumber.h"
#include "bridge/records/TResponseGetProfilePicThumb.h"
#include "bridge/records/TResponseStatusMessage.h"
#include "bridge/records/TResultQRCodeClass.h"
#include "bridge/records/TRetornoAllContacts.h"
#include "bridge/records/TRetornoAllGroupAdmins.h"
#include "bridge/records/TRetornoAllGroups.h"
#include "bridge/records/TReturnCheckNumber.h"
#include "bridge/records/TReturnIncomingCall.h"
#include "bridge/script/TAnswerTypes.h"
#include "bridge/script/ZEzuvedJS.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <optional>
#include <vector>

namespace {

using H = TTypeHeader;
using S = TStatusType;

// Serves the tests that need no table of cases; the parameterised suites further down derive from
// ComponentFixture directly, because each adds its own parameter type.
class ComponentTest : public ComponentFixture {};

// Builds a list of separate default chat records. Each entry is its own object, so a test can tell
// entries apart by pointer, and the size is what the chat events report: chats(2) gives
// "OnGetChatList(2)".
std::shared_ptr<TChatList> chats(int count) {
    auto list = std::make_shared<TChatList>();
    for (int i = 0; i < count; ++i)
        list->result.push_back(std::make_shared<TChatClass>());
    return list;
}

} // namespace

// Reads the state straight after construction, before any notification or console, so a changed
// default shows up here first.
TEST_F(ComponentTest, ConstructionAppliesTheDefaultsAndPortugueseFirst) {
    // The translator is set to English before the component exists. The Portuguese text and
    // language expected below can therefore only come from the constructor, not from what was
    // already set. It also means the language is shared state that outlives this temporary object.
    TTranslatorInject().SetTranslator(TLanguageInject::TL_English);
    makeComponent();
    EXPECT_EQ(component->Status(), S::Server_Disconnected);
    EXPECT_EQ(component->StatusToStr(), u8("Não Conectado ao Servidor de serviço e ZEzuved"));
    EXPECT_EQ(component->LanguageInject(), TLanguageInject::TL_Portugues_BR);
    EXPECT_EQ(component->FormQrCodeType(), TFormQrCodeType::Ft_Http);
    EXPECT_EQ(component->Version(), u8("3.8.1.0"));
    // No level has arrived yet. A battery text that is not a number leaves the same -1, as the
    // BatteryTest rows show.
    EXPECT_EQ(component->BatteryLevel(), -1);
    EXPECT_FALSE(component->Authenticated());
    EXPECT_TRUE(component->MyNumber().isEmpty());
    EXPECT_TRUE(component->IsDelivered().isEmpty());
    EXPECT_EQ(component->Config().AutoDelay(), 1000);
    EXPECT_EQ(component->Config().SecondsMonitor(), 3);
    EXPECT_TRUE(component->Config().ControlSend());
    EXPECT_EQ(component->Config().LowBatteryIs(), 30);
    EXPECT_EQ(component->Config().ControlSendTimeSec(), 8);
    EXPECT_EQ(component->AjustNumber().LengthPhone(), 8);
    EXPECT_EQ(component->AjustNumber().DDIDefault(), 55);
    EXPECT_TRUE(component->InjectJS().Ready());
    // Construction makes no console; that waits for ConsolePronto or FormQrCodeStart.
    EXPECT_EQ(FrmConsole(), nullptr);
    // The settings object wrote the attachment folder in the Portuguese name.
    EXPECT_TRUE(QDir(folder() + u8("ZEzuvedAnexos")).exists());
}

// One row of the dispatch table: the situation to set up, the one notification to send, and
// everything it may cause. An empty events or consoleCalls list is an expectation too: nothing may
// happen.
struct DispatchCase {
    const char* name;
    TTypeHeader header;
    const char* value;
    // A factory rather than a record, because the table is built when the tests are registered;
    // each run then gets a fresh object. An empty function stands for a notification sent with no
    // record.
    std::function<std::shared_ptr<TClassPadrao>()> record;
    // With a console the status before the notification is Server_Connecting, without one it is
    // Server_Disconnected. Rows whose header leaves the status alone expect exactly that value.
    bool withConsole;
    // Sends Th_Connected first, which a disconnection needs in order to count as one: compare the
    // rows DisconnectedAfterAConnection and DisconnectedWhileNotConnected.
    bool startConnected;
    TStatusType status;
    std::vector<const char*> events;
    // Calls made on the fake console after the set-up, in order.
    std::vector<const char*> consoleCalls;
};

// Turns the UTF-8 literals of a table row into the list type the recorded events and calls use, so
// whole lists can be compared at once.
QStringList texts(const std::vector<const char*>& items) {
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// DispatchCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const DispatchCase& c, std::ostream* os) {
    *os << c.name;
}

class DispatchTest : public ComponentFixture, public ::testing::WithParamInterface<DispatchCase> {};

// Sets up the row's situation, starts recording, sends one notification, then compares status,
// events and console calls. The order matters, since the set-up itself raises events and calls the
// console.
TEST_P(DispatchTest, EachHeaderHasItsEffect) {
    const DispatchCase& c = GetParam();
    makeComponent();
    if (c.withConsole)
        readyConsole();
    if (c.startConnected)
        notify(H::Th_Connected);
    // Recording starts only after the set-up; otherwise a row with startConnected would also see
    // the OnConnected, OnGetStatus and OnGetQrCode of its own preparation.
    recordEvents();
    // Drops the set-up calls such as setOwner and Connect, so the lists in the table hold only
    // what the tested header causes.
    log->calls.clear();
    // A row without a factory passes a null record. ValidNumberWithoutRecord relies on this to
    // show that the header is then ignored without an event.
    notify(c.header, u8(c.value), c.record ? c.record() : nullptr);
    EXPECT_EQ(component->Status(), c.status);
    // The whole list is compared, so a wrong order, a repeated event or an extra one fails as well
    // as a missing one.
    EXPECT_EQ(events, texts(c.events));
    EXPECT_EQ(log->calls, texts(c.consoleCalls));
}

namespace {

// Gives a factory for a default record of type R behind the base pointer, for rows that only check
// that the record's event is raised and not what the record holds.
template <class R> std::function<std::shared_ptr<TClassPadrao>()> record() {
    return [] { return std::make_shared<R>(); };
}

std::shared_ptr<TClassPadrao> validNumber() {
    auto r = std::make_shared<TResponseCheckIsValidNumber>();
    r->Number = u8("5511987654321@c.us");
    r->Result = true;
    return r;
}

// The picture text is what the ProfilePicture row expects back in its event, which proves that the
// record arrives with its content.
std::shared_ptr<TClassPadrao> picture() {
    auto r = std::make_shared<TResponseGetProfilePicThumb>();
    r->Base64 = u8("iVBORw0K");
    return r;
}

// The result is set to true so that the expected "OnIsConnected(1)" carries the record's value.
std::shared_ptr<TClassPadrao> connectedAnswer() {
    auto r = std::make_shared<TResponseCheckIsConnected>();
    r->result = true;
    return r;
}

const char* const status = "OnGetStatus";
// OnGetQrCode raised with an empty code, which takes away a code still on show. It follows both a
// connection and a disconnection.
const char* const emptyQr = "OnGetQrCode()";

} // namespace

// Row names become test names, so they must be unique and made of letters and digits. Several
// headers have a pair of rows, with and without a console, because the console decides the effect.
// Th_ConnectedDown is the clearest case: without a console the status rests at
// Server_ConnectedDown after one OnGetStatus; with one the component goes on to disconnect by
// itself, so there are two status events, the final status is Server_Disconnecting and the console
// gets RequestClose. Rows such as PageQrStart and Reserved pin down headers with no visible
// effect.
INSTANTIATE_TEST_SUITE_P(
    Headers, DispatchTest,
    ::testing::Values(
        DispatchCase{"AlterConfigZooms",
                     H::Th_AlterConfig,
                     "",
                     {},
                     true,
                     false,
                     S::Server_Connecting,
                     {},
                     {"SetZoom(-1)"}},
        DispatchCase{"AlterConfigWithoutConsole",
                     H::Th_AlterConfig,
                     "",
                     {},
                     false,
                     false,
                     S::Server_Disconnected,
                     {},
                     {}},
        DispatchCase{"ValidNumber",
                     H::Th_GetCheckIsValidNumber,
                     "",
                     validNumber,
                     true,
                     false,
                     S::Server_Connecting,
                     {"OnGetCheckIsValidNumber(5511987654321@c.us,1)"},
                     {}},
        DispatchCase{"ValidNumberWithoutConsole",
                     H::Th_GetCheckIsValidNumber,
                     "",
                     validNumber,
                     false,
                     false,
                     S::Server_Disconnected,
                     {},
                     {}},
        DispatchCase{"ValidNumberWithoutRecord",
                     H::Th_GetCheckIsValidNumber,
                     "",
                     {},
                     true,
                     false,
                     S::Server_Connecting,
                     {},
                     {}},
        DispatchCase{"ProfilePicture",
                     H::Th_GetProfilePicThumb,
                     "",
                     picture,
                     true,
                     false,
                     S::Server_Connecting,
                     {"OnGetProfilePicThumb(iVBORw0K)"},
                     {}},
        DispatchCase{"AllChats",
                     H::Th_GetAllChats,
                     "",
                     [] { return chats(2); },
                     false,
                     false,
                     S::Server_Disconnected,
                     {"OnGetChatList(2)"},
                     {}},
        DispatchCase{"UnreadChats",
                     H::Th_GetUnreadMessages,
                     "",
                     [] { return chats(3); },
                     false,
                     false,
                     S::Server_Disconnected,
                     {"OnGetUnReadMessages(3)"},
                     {}},
        DispatchCase{"ConnectedDownDisconnects",
                     H::Th_ConnectedDown,
                     "",
                     {},
                     true,
                     true,
                     S::Server_Disconnecting,
                     {status, status},
                     {"RequestClose"}},
        DispatchCase{"ConnectedDownWithoutConsole",
                     H::Th_ConnectedDown,
                     "",
                     {},
                     false,
                     true,
                     S::Server_ConnectedDown,
                     {status},
                     {}},
        DispatchCase{"ForceDisconnect",
                     H::Th_ForceDisconnect,
                     "",
                     {},
                     true,
                     true,
                     S::Server_Disconnecting,
                     {"OnDisconnectedBrute", status},
                     {"RequestClose"}},
        DispatchCase{"Initialized",
                     H::Th_Initialized,
                     "",
                     {},
                     false,
                     false,
                     S::Inject_Initialized,
                     {"OnAfterInitialize", status},
                     {}},
        DispatchCase{"InitializingWithoutConsole",
                     H::Th_Initializing,
                     "",
                     {},
                     false,
                     false,
                     S::Server_Disconnected,
                     {},
                     {}},
        DispatchCase{"InitializingAsksTheOwnNumberFirst",
                     H::Th_Initializing,
                     "",
                     {},
                     true,
                     true,
                     S::Server_Connected,
                     {},
                     {}},
        DispatchCase{"AllGroups",
                     H::Th_getAllGroups,
                     "",
                     record<TRetornoAllGroups>(),
                     false,
                     false,
                     S::Server_Disconnected,
                     {"OnGetAllGroupList(1)"},
                     {}},
        DispatchCase{"GroupAdmins",
                     H::Th_getAllGroupAdmins,
                     "",
                     record<TRetornoAllGroupAdmins>(),
                     false,
                     false,
                     S::Server_Disconnected,
                     {"OnGetAllGroupAdmins(1)"},
                     {}},
        DispatchCase{"MyNumber",
                     H::Th_GetMyNumber,
                     "5511987654321",
                     {},
                     false,
                     false,
                     S::Server_Disconnected,
                     {"OnGetMyNumber"},
                     {}},
        DispatchCase{"IsDelivered",
                     H::Th_getIsDelivered,
                     "551134567890",
                     {},
                     false,
                     false,
                     S::Server_Disconnected,
                     {"OnGetIsDelivered"},
                     {}},
        DispatchCase{"StatusMessage",
                     H::Th_GetStatusMessage,
                     "",
                     record<TResponseStatusMessage>(),
                     false,
                     false,
                     S::Server_Disconnected,
                     {"OnGetStatusMessage(1)"},
                     {}},
        DispatchCase{"GetMe",
                     H::Th_GetMe,
                     "",
                     record<TGetMeClass>(),
                     false,
                     false,
                     S::Server_Disconnected,
                     {"OnGetMe(1)"},
                     {}},
        DispatchCase{"NewCheckNumber",
                     H::Th_NewCheckIsValidNumber,
                     "",
                     record<TReturnCheckNumber>(),
                     false,
                     false,
                     S::Server_Disconnected,
                     {"OnNewGetNumber(1)"},
                     {}},
        DispatchCase{"IncomingCall",
                     H::Th_GetIncomingCall,
                     "",
                     record<TReturnIncomingCall>(),
                     false,
                     false,
                     S::Server_Disconnected,
                     {"OnGetIncomingCall(1)"},
                     {}},
        DispatchCase{"Battery",
                     H::Th_GetBatteryLevel,
                     "12",
                     {},
                     false,
                     false,
                     S::Server_Disconnected,
                     {"OnLowBattery"},
                     {}},
        DispatchCase{"IsConnected",
                     H::Th_GetCheckIsConnected,
                     "",
                     connectedAnswer,
                     true,
                     false,
                     S::Server_Connecting,
                     {"OnIsConnected(1)"},
                     {}},
        DispatchCase{"IsConnectedWithoutConsole",
                     H::Th_GetCheckIsConnected,
                     "",
                     connectedAnswer,
                     false,
                     false,
                     S::Server_Disconnected,
                     {},
                     {}},
        DispatchCase{"DisconnectedAfterAConnection",
                     H::Th_Disconnected,
                     "",
                     {},
                     true,
                     true,
                     S::Server_Disconnected,
                     {"OnDisconnected", status, emptyQr},
                     {"DisConnect"}},
        DispatchCase{"DisconnectedWhileNotConnected",
                     H::Th_Disconnected,
                     "",
                     {},
                     true,
                     false,
                     S::Server_Connecting,
                     {status, emptyQr},
                     {}},
        DispatchCase{"Connected",
                     H::Th_Connected,
                     "",
                     {},
                     true,
                     false,
                     S::Server_Connected,
                     {"OnConnected", status, emptyQr},
                     {"StopQrCodePolling"}},
        DispatchCase{
            "ConnectedTwice", H::Th_Connected, "", {}, true, true, S::Server_Connected, {emptyQr}, {}},
        DispatchCase{"Abort", H::Th_Abort, "", {}, true, true, S::Server_Disconnected, {status}, {}},
        DispatchCase{"QrCodeShown",
                     H::Th_GetQrCodeForm,
                     "",
                     {},
                     false,
                     false,
                     S::Server_ConnectingReaderCode,
                     {status},
                     {}},
        DispatchCase{"Disconnecting",
                     H::Th_Disconnecting,
                     "",
                     {},
                     false,
                     false,
                     S::Server_Disconnecting,
                     {status},
                     {}},
        DispatchCase{
            "Connecting", H::Th_Connecting, "", {}, false, false, S::Server_Connecting, {status}, {}},
        DispatchCase{"NoPhone",
                     H::Th_ConnectingNoPhone,
                     "",
                     {},
                     false,
                     false,
                     S::Server_ConnectingNoPhone,
                     {status},
                     {}},
        DispatchCase{"Destroy", H::Th_Destroy, "", {}, false, false, S::Inject_Destroy, {status}, {}},
        DispatchCase{
            "Destroying", H::Th_Destroying, "", {}, false, false, S::Inject_Destroying, {status}, {}},
        DispatchCase{
            "DesktopQrStart", H::Th_ConnectingFt_Desktop, "", {}, true, false, S::Server_Connecting, {}, {}},
        DispatchCase{"PageQrStart", H::Th_ConnectingFt_HTTP, "", {}, true, true, S::Server_Connected, {}, {}},
        DispatchCase{"PageQrCode", H::Th_GetQrCodeWEB, "", {}, true, false, S::Server_Connecting, {}, {}},
        DispatchCase{"ChangeConnect", H::Th_OnChangeConnect, "", {}, true, true, S::Server_Connected, {}, {}},
        DispatchCase{"Reserved", H::Th_GetReserv4, "", {}, false, false, S::Server_Disconnected, {}, {}},
        DispatchCase{"None", H::Th_None, "", {}, false, false, S::Server_Disconnected, {}, {}}),
    [](const ::testing::TestParamInfo<DispatchCase>& info) { return std::string(info.param.name); });

TEST_F(ComponentTest, AnswersTheConsoleHandsOverDirectlyRaiseTheirEvents) {
    makeComponent();
    recordEvents();
    IConsoleOwner& owner = *component;
    owner.GetAllContactList(std::make_shared<TRetornoAllContacts>());
    owner.GetAllGroupContacts(std::make_shared<TClassAllGroupContacts>());
    owner.GetInviteGroup(u8("https://chat.whatsapp.com/abc"));
    owner.AfterInjectJS();
    QObject console;
    QObject* qrSender = nullptr;
    QObject::connect(component.get(), &ZEzuved::OnGetQrCode, component.get(),
                     [&](QObject* sender, std::shared_ptr<TResultQRCodeClass>) { qrSender = sender; });
    owner.GetQrCode(&console, std::make_shared<TResultQRCodeClass>());
    owner.Int_OnErroInterno(u8("erro"), u8("info"));
    EXPECT_TRUE(owner.HasGetQrCodeHandler());
    EXPECT_EQ(events,
              (QStringList{u8("OnGetAllContactList(1)"), u8("OnGetAllGroupContacts(1)"),
                           u8("OnGetInviteGroup(https://chat.whatsapp.com/abc)"), u8("OnAfterInjectJS"),
                           u8("OnGetQrCode()"), u8("OnErroAndWarning(erro|info)")}));
    EXPECT_EQ(qrSender, &console) << "a code comes from the console that read it";
    // Nothing goes to a Th_GetAllGroupContacts notification: its record cannot travel there.
    events.clear();
    notify(H::Th_GetAllGroupContacts);
    EXPECT_TRUE(events.isEmpty());
}

// A listener on a thread of its own, as the bot's service is.
struct ListenerThread {
    QThread thread;
    QObject listener;
    ListenerThread() {
        listener.moveToThread(&thread);
        thread.start();
    }
    ~ListenerThread() {
        thread.quit();
        thread.wait();
    }
};

TEST_F(ComponentTest, EveryRecordReachesAListenerOnAnotherThreadWhole) {
    makeComponent();
    ListenerThread other;
    QMutex mutex;
    QStringList arrived;
    const auto listen = [&](auto signal, const char* name) {
        QObject::connect(component.get(), signal, &other.listener, [&, name](auto... values) {
            const bool whole = (static_cast<bool>(values) && ...);
            const bool there = QThread::currentThread() == &other.thread;
            QMutexLocker lock(&mutex);
            arrived << QStringLiteral("%1(%2,%3)").arg(u8(name)).arg(whole).arg(there);
        });
    };
    listen(&ZEzuved::OnGetUnReadMessages, "OnGetUnReadMessages");
    listen(&ZEzuved::OnGetChatList, "OnGetChatList");
    listen(&ZEzuved::OnGetAllContactList, "OnGetAllContactList");
    listen(&ZEzuved::OnGetAllGroupList, "OnGetAllGroupList");
    listen(&ZEzuved::OnGetAllGroupAdmins, "OnGetAllGroupAdmins");
    listen(&ZEzuved::OnGetAllGroupContacts, "OnGetAllGroupContacts");
    listen(&ZEzuved::OnNewGetNumber, "OnNewGetNumber");
    listen(&ZEzuved::OnGetStatusMessage, "OnGetStatusMessage");
    listen(&ZEzuved::OnGetMe, "OnGetMe");
    listen(&ZEzuved::OnGetIncomingCall, "OnGetIncomingCall");
    listen(&ZEzuved::OnGetQrCode, "OnGetQrCode");
    notify(H::Th_GetUnreadMessages, QString(), chats(1));
    notify(H::Th_GetAllChats, QString(), chats(1));
    notify(H::Th_getAllGroups, QString(), std::make_shared<TRetornoAllGroups>());
    notify(H::Th_getAllGroupAdmins, QString(), std::make_shared<TRetornoAllGroupAdmins>());
    notify(H::Th_NewCheckIsValidNumber, QString(), std::make_shared<TReturnCheckNumber>());
    notify(H::Th_GetStatusMessage, QString(), std::make_shared<TResponseStatusMessage>());
    notify(H::Th_GetMe, QString(), std::make_shared<TGetMeClass>());
    notify(H::Th_GetIncomingCall, QString(), std::make_shared<TReturnIncomingCall>());
    IConsoleOwner& owner = *component;
    owner.GetAllContactList(std::make_shared<TRetornoAllContacts>());
    owner.GetAllGroupContacts(std::make_shared<TClassAllGroupContacts>());
    owner.GetQrCode(component.get(), std::make_shared<TResultQRCodeClass>());
    const auto count = [&] {
        QMutexLocker lock(&mutex);
        return arrived.size();
    };
    ASSERT_TRUE(waitFor([&] { return count() == 11; })) << count();
    QMutexLocker lock(&mutex);
    EXPECT_EQ(
        arrived,
        (QStringList{u8("OnGetUnReadMessages(1,1)"), u8("OnGetChatList(1,1)"), u8("OnGetAllGroupList(1,1)"),
                     u8("OnGetAllGroupAdmins(1,1)"), u8("OnNewGetNumber(1,1)"), u8("OnGetStatusMessage(1,1)"),
                     u8("OnGetMe(1,1)"), u8("OnGetIncomingCall(1,1)"), u8("OnGetAllContactList(1,1)"),
                     u8("OnGetAllGroupContacts(1,1)"), u8("OnGetQrCode(1,1)")}));
}

// The two chat headers are strict where others are lenient: a missing record raises an error here,
// while Th_GetCheckIsValidNumber without its record is silently ignored.
TEST_F(ComponentTest, AChatListWithoutItsRecordFails) {
    makeComponent();
    for (const H header : {H::Th_GetAllChats, H::Th_GetUnreadMessages}) {
        try {
            notify(header);
            // ADD_FAILURE records the failure and lets the loop go on to the second header; FAIL
            // would leave the test at the first.
            ADD_FAILURE() << "accepted " << TypeHeaderName(header).toStdString();
        } catch (const EZEzuvedError& error) {
            EXPECT_EQ(error.Message(), u8("Erro Desconhecido in Int_OnNotificationCenter"));
        }
    }
}

// The numbers arrive as bare digits and are stored formatted. 5511987654321 splits into 55, 11 and
// nine digits, giving "+55 (11) 9.8765-4321"; 551134567890 leaves eight digits after 55 and 11,
// giving "+55 (11) 3456-7890" without the leading group.
TEST_F(ComponentTest, OwnNumberAndDeliveryAreKeptInTheirWrittenForm) {
    makeComponent();
    notify(H::Th_GetMyNumber, u8("5511987654321"));
    notify(H::Th_getIsDelivered, u8("551134567890"));
    EXPECT_EQ(component->MyNumber(), u8("+55 (11) 9.8765-4321"));
    EXPECT_EQ(component->IsDelivered(), u8("+55 (11) 3456-7890"));
}

// GetChat answers from the last full list. An unread batch arrives in the same record type but
// must not replace that list.
TEST_F(ComponentTest, TheFullChatListIsKeptForGetChatAndUnreadBatchesAreNot) {
    makeComponent();
    readyConsole();
    const auto all = chats(2);
    notify(H::Th_GetAllChats, QString(), all);
    // The batch is longer than the full list. Had it been kept, GetChat(2) below would find an
    // entry instead of null.
    notify(H::Th_GetUnreadMessages, QString(), chats(5));
    // Compares pointers: the component hands out the very record that arrived, not a copy.
    EXPECT_EQ(component->GetChat(1), all->result[1]);
    // With two chats the valid indexes are 0 and 1. One past the end and a negative index both
    // give null rather than an error.
    EXPECT_EQ(component->GetChat(2), nullptr);
    EXPECT_EQ(component->GetChat(-1), nullptr);
    // No contact list has arrived, so even index 0 gives null.
    EXPECT_EQ(component->GetContact(0), nullptr);
}

// The handler may take ownership of the batch and use it later, because the component holds no
// reference of its own once the notification is over.
TEST_F(ComponentTest, AnUnreadBatchMayBeKeptAfterTheHandlerReturns) {
    makeComponent();
    std::shared_ptr<TChatList> kept;
    // The lambda captures a local variable by reference, so the signal must not fire after this
    // test's body ends.
    QObject::connect(component.get(), &ZEzuved::OnGetUnReadMessages, component.get(),
                     [&](std::shared_ptr<TChatList> batch) { kept = std::move(batch); });
    notify(H::Th_GetUnreadMessages, QString(), chats(4));
    // Stops the test here on null, since the next line dereferences the pointer.
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->result.size(), 4U);
    // A count of one means the test is the sole owner. A component that stored the batch would
    // make it two.
    EXPECT_EQ(kept.use_count(), 1);
}

TEST_F(ComponentTest, InitializingAsksTheOwnNumberThenReleasesTheConnection) {
    makeComponent();
    readyConsole();
    notify(H::Th_Connected);
    recordEvents();
    log->scripts.clear();
    QElapsedTimer clock;
    clock.start();
    notify(H::Th_Initializing);
    EXPECT_EQ(log->scripts, scriptsOf([](TScriptRequests& r) { r.GetMyNumber(); }));
    EXPECT_FALSE(log->calls.contains(u8("ReleaseConnection")));
    ASSERT_TRUE(waitFor([this] { return component->Authenticated(); }));
    EXPECT_GE(clock.elapsed(), 40);
    ASSERT_TRUE(waitFor([this] { return events.size() == 3; }));
    EXPECT_EQ(events, (QStringList{u8("OnAfterInitialize"), u8("OnGetStatus"), u8("OnGetStatus")}));
    EXPECT_TRUE(component->Auth(true));
}

// The console's test owner and the console benchmark take the component's status from the answer table
// (StatusAfter) instead of a component: every code the table gives a status must leave the component in it.
std::vector<TTypeHeader> codesWithAStatus() {
    // Walks the header values from 0 to TTypeHeaderCount - 1, which needs the enum to be
    // contiguous. A code that gains a status in the table gets its own test without any change
    // here.
    std::vector<TTypeHeader> codes;
    for (int i = 0; i < TTypeHeaderCount; ++i)
        if (StatusAfter(static_cast<TTypeHeader>(i)))
            codes.push_back(static_cast<TTypeHeader>(i));
    return codes;
}

class StatusCodeTest : public ComponentFixture, public ::testing::WithParamInterface<TTypeHeader> {};

TEST_P(StatusCodeTest, TheComponentTakesTheStatusTheAnswerTableGives) {
    // No console is made. With one, a header such as Th_ConnectedDown would move on to
    // Server_Disconnecting, and the status compared below would no longer be the one the header
    // itself sets.
    makeComponent();
    notify(H::Th_Connected); // a disconnection only counts from a connection
    notify(GetParam());
    EXPECT_EQ(component->Status(), StatusAfter(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Codes, StatusCodeTest, ::testing::ValuesIn(codesWithAStatus()),
                         [](const ::testing::TestParamInfo<TTypeHeader>& info) {
                             // The header's name becomes part of the test name, so it must be
                             // unique and a valid identifier.
                             return TypeHeaderName(info.param).toStdString();
                         });

// One battery text with the level that must be stored and the events it must raise. At most one
// event is expected, either the low one or the plain one.
struct BatteryCase {
    const char* name;
    const char* value;
    // False takes the OnLowBattery handler away before the level arrives.
    bool lowAssigned;
    int level;
    std::vector<const char*> events;
};

void PrintTo(const BatteryCase& c, std::ostream* os) {
    *os << c.name;
}

class BatteryTest : public ComponentFixture, public ::testing::WithParamInterface<BatteryCase> {};

TEST_P(BatteryTest, TheLevelIsKeptAndTheThresholdCountsAsLow) {
    makeComponent();
    recordEvents();
    if (!GetParam().lowAssigned)
        QObject::disconnect(component.get(), &ZEzuved::OnLowBattery, nullptr, nullptr);
    notify(H::Th_GetBatteryLevel, u8(GetParam().value));
    EXPECT_EQ(component->BatteryLevel(), GetParam().level);
    EXPECT_EQ(events, texts(GetParam().events));
}

// The boundary is covered from both sides with 30 and 31. Text that is not a number, and empty
// text, give -1, which lies below the threshold and so counts as low.
INSTANTIATE_TEST_SUITE_P(Levels, BatteryTest,
                         ::testing::Values(BatteryCase{"AtTheThreshold", "30", true, 30, {"OnLowBattery"}},
                                           BatteryCase{"AboveIt", "31", true, 31, {"OnGetBatteryLevel"}},
                                           BatteryCase{"WithoutLowHandler", "10", false, 10, {}},
                                           BatteryCase{"NotANumber", "abc", true, -1, {"OnLowBattery"}},
                                           BatteryCase{"Empty", "", true, -1, {"OnLowBattery"}}),
                         [](const ::testing::TestParamInfo<BatteryCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ComponentTest, ConnectingTheLowBatteryEventSwitchesTheConsolesBatteryQueries) {
    makeComponent();
    QMetaObject::Connection first =
        QObject::connect(component.get(), &ZEzuved::OnLowBattery, component.get(), [](QObject*) {});
    readyConsole();
    EXPECT_TRUE(log->calls.contains(u8("setMonitorLowBattry(1)")));
    log->calls.clear();
    QObject::disconnect(first);
    runPendingEvents(); // a disconnection is looked at on the next turn
    QObject::connect(component.get(), &ZEzuved::OnLowBattery, component.get(), [](QObject*) {});
    EXPECT_EQ(log->calls, (QStringList{u8("setMonitorLowBattry(0)"), u8("setMonitorLowBattry(1)")}));
}

TEST_F(ComponentTest, TheBatteryQueriesStayOnUntilTheLastLowBatteryListenerGoes) {
    makeComponent();
    readyConsole();
    log->calls.clear();
    auto context = std::make_unique<QObject>();
    QMetaObject::Connection kept =
        QObject::connect(component.get(), &ZEzuved::OnLowBattery, component.get(), [](QObject*) {});
    QObject::connect(component.get(), &ZEzuved::OnLowBattery, context.get(), [](QObject*) {});
    EXPECT_EQ(log->calls, (QStringList{u8("setMonitorLowBattry(1)")})) << "told once, not per listener";
    // A listener that goes with its context object is gone like a disconnected one.
    context.reset();
    runPendingEvents();
    EXPECT_EQ(log->calls, (QStringList{u8("setMonitorLowBattry(1)")}));
    QObject::disconnect(kept);
    runPendingEvents();
    EXPECT_EQ(log->calls, (QStringList{u8("setMonitorLowBattry(1)"), u8("setMonitorLowBattry(0)")}));
}

TEST_F(ComponentTest, TheLastLowBatteryListenerGoingWithItsContextSwitchesTheQueriesOff) {
    makeComponent();
    readyConsole();
    log->calls.clear();
    auto context = std::make_unique<QObject>();
    QObject::connect(component.get(), &ZEzuved::OnLowBattery, context.get(), [](QObject*) {});
    context.reset();
    runPendingEvents();
    EXPECT_EQ(log->calls, (QStringList{u8("setMonitorLowBattry(1)"), u8("setMonitorLowBattry(0)")}));
}

// The exact text for one status in one language.
struct StatusTextCase {
    TLanguageInject language;
    TStatusType status;
    const char* text;
};

class StatusTextTest : public ComponentFixture, public ::testing::WithParamInterface<StatusTextCase> {};

TEST_P(StatusTextTest, FollowsTheLanguage) {
    makeComponent();
    component->setLanguageInject(GetParam().language);
    EXPECT_EQ(component->LanguageInject(), GetParam().language);
    // StatusToStr is static and gets no language, so it has to read the one that setLanguageInject
    // placed in the shared translator.
    EXPECT_EQ(ZEzuved::StatusToStr(GetParam().status), u8(GetParam().text));
}

using L = TLanguageInject;

// Texts are compared character by character, including the blank at the end of both
// Server_Disconnecting texts. The Farsi rows expect the Portuguese wording. The cases have no name
// generator, so GoogleTest numbers them, and a row inserted in the middle shifts the numbers after
// it.
INSTANTIATE_TEST_SUITE_P(
    Texts, StatusTextTest,
    ::testing::Values(
        StatusTextCase{L::TL_Portugues_BR, S::Inject_Initialized,
                       "Conectado com sucesso ao Servidor de serviço"},
        StatusTextCase{L::TL_Portugues_BR, S::Inject_Initializing, "Inicializando Servidor de serviço"},
        StatusTextCase{L::TL_Portugues_BR, S::Inject_Destroying, "Destruindo e fechando Zezuved"},
        StatusTextCase{L::TL_Portugues_BR, S::Inject_Destroy, "ZEzuved finalizado"},
        StatusTextCase{L::TL_Portugues_BR, S::Server_Disconnected,
                       "Não Conectado ao Servidor de serviço e ZEzuved"},
        StatusTextCase{L::TL_Portugues_BR, S::Server_Disconnecting,
                       "Desconectado do Servidor de serviço e ZEzuved "},
        StatusTextCase{L::TL_Portugues_BR, S::Server_Connected, "Servidor de serviço Conectado"},
        StatusTextCase{L::TL_Portugues_BR, S::Server_ConnectedDown, "Sessão finalizada via Celular"},
        StatusTextCase{L::TL_Portugues_BR, S::Server_Connecting,
                       "Aguarde, Conectando ao Servidor de serviço"},
        StatusTextCase{L::TL_Portugues_BR, S::Server_ConnectingNoPhone,
                       "Erro ao conectar, Telefone desligado"},
        StatusTextCase{L::TL_Portugues_BR, S::Server_ConnectingReaderCode, "Aguardando leitura QR Code"},
        StatusTextCase{L::TL_Portugues_BR, S::Server_TimeOut, "Erro ao conectar (TimeOut)"},
        StatusTextCase{L::TL_English, S::Server_TimeOut, "Unabke to connect (TimeOut)"},
        StatusTextCase{L::TL_English, S::Inject_Initialized,
                       "ZEzuved connected successfully to the service server"},
        StatusTextCase{L::TL_English, S::Server_Disconnecting,
                       "Disconnected from service server and ZEzuved "},
        StatusTextCase{L::TL_Espanol, S::Inject_Destroying, "Destruyendo y cerrando la aplicación"},
        StatusTextCase{L::TL_Farsi, S::Server_ConnectingReaderCode, "Aguardando leitura QR Code"},
        StatusTextCase{L::TL_Farsi, S::Inject_Destroying, "Destruindo e fechando Zezuved"}));

// Auth answers whether the component is initialised. Its argument only chooses how a "no" is told:
// false returns it, true raises an error.
TEST_F(ComponentTest, AuthRaisesOnlyWhenAskedAndOnlyWhenNotInitialised) {
    makeComponent();
    EXPECT_FALSE(component->Auth(false));
    try {
        component->Auth(true);
        FAIL() << "no failure";
    } catch (const EZEzuvedError& error) {
        // The error carries the text of the current status, here the one for Server_Disconnected,
        // so it is in the current language too.
        EXPECT_EQ(error.Message(), u8("Não Conectado ao Servidor de serviço e ZEzuved"));
    }
    readyConsole();
    notify(H::Th_Connected);
    EXPECT_FALSE(component->Auth(false)); // connected, not yet initialised
    notify(H::Th_Initialized);
    // Only Th_Initialized makes the difference; being connected was not enough two lines earlier.
    EXPECT_TRUE(component->Auth(true));
}

// A code made for one mode is of no use in another, so a real change withdraws it, stops the page
// and falls back to Server_Disconnected.
TEST_F(ComponentTest, ChangingTheQrModeClearsTheCodeAndStopsTheBrowser) {
    makeComponent();
    readyConsole();
    recordEvents();
    log->calls.clear();
    component->setFormQrCodeType(TFormQrCodeType::Ft_Http); // the current one: nothing
    EXPECT_TRUE(events.isEmpty());
    component->setFormQrCodeType(TFormQrCodeType::Ft_Desktop);
    EXPECT_EQ(component->FormQrCodeType(), TFormQrCodeType::Ft_Desktop);
    EXPECT_EQ(component->Status(), S::Server_Disconnected);
    EXPECT_EQ(log->calls, QStringList{u8("StopWebBrowser")});
    // The empty code comes before the status event, so a status handler already finds the old code
    // withdrawn.
    EXPECT_EQ(events, (QStringList{u8("OnGetQrCode()"), u8("OnGetStatus")}));
}

// The same-value check comes before the check for an initialised component. Swapping them would
// make a harmless repeated assignment of Ft_Http fail after the login.
TEST_F(ComponentTest, TheQrModeIsFixedOnceInitialisedButTheSameValuePasses) {
    makeComponent();
    login();
    EXPECT_NO_THROW(component->setFormQrCodeType(TFormQrCodeType::Ft_Http));
    try {
        component->setFormQrCodeType(TFormQrCodeType::Ft_None);
        FAIL() << "no failure";
    } catch (const EZEzuvedError& error) {
        EXPECT_EQ(error.Message(),
                  u8("Não é possível realizar essa operação após a inicialização do componente"));
    }
    // The refused change must leave the old mode in place.
    EXPECT_EQ(component->FormQrCodeType(), TFormQrCodeType::Ft_Http);
}

TEST_F(ComponentTest, ShowingTheLoginWindowPicksTheWindowOfTheMode) {
    makeComponent();
    EXPECT_FALSE(component->FormQrCodeShowing());
    EXPECT_THROW(component->setFormQrCodeShowing(true), EZEzuvedError); // no console, no window
    FakeConsole& fake = readyConsole();
    fake.setWindowVisible(true);
    EXPECT_TRUE(component->FormQrCodeShowing());
    log->calls.clear();
    component->setFormQrCodeShowing(true);
    component->setFormQrCodeType(TFormQrCodeType::Ft_Desktop);
    EXPECT_FALSE(component->FormQrCodeShowing());
    fake.setQrWindowVisible(true);
    EXPECT_TRUE(component->FormQrCodeShowing());
    component->setFormQrCodeShowing(true);
    QObject::connect(component.get(), &ZEzuved::OnGetQrCode, component.get(), [](QObject*, auto) {});
    component->setFormQrCodeType(TFormQrCodeType::Ft_None);
    EXPECT_FALSE(component->FormQrCodeShowing());
    component->setFormQrCodeShowing(true); // no window before the login, and no failure
    EXPECT_EQ(log->calls, (QStringList{u8("ShowWindow"), u8("StopWebBrowser"), u8("ShowQrWindow(Ft_Desktop)"),
                                       u8("StopWebBrowser")}));
}

// ConsolePronto makes the console on first use and afterwards only confirms that it is there.
TEST_F(ComponentTest, ConsoleProntoMakesOneConsoleWiredToTheComponent) {
    makeComponent();
    EXPECT_TRUE(component->ConsolePronto());
    EXPECT_TRUE(component->ConsolePronto());
    EXPECT_EQ(log->created, 1);
    // The global console pointer must name the same object the factory made, since other code
    // reaches the console through it.
    EXPECT_EQ(FrmConsole(), console);
    EXPECT_EQ(console->owner(), component.get());
    // The owner is set before Connect, so whatever the connection reports already has somewhere to
    // go.
    EXPECT_EQ(log->calls, (QStringList{u8("setOwner"), u8("setMonitorLowBattry(0)"), u8("Connect")}));
    EXPECT_EQ(component->Status(), S::Server_Connecting);
}

// The two calls tell the same obstacle differently: ConsolePronto only returns false, while
// FormQrCodeStart also shows an error dialog. That is why one dialog is expected after both.
TEST_F(ComponentTest, WithoutAReadyScriptNoConsoleIsMadeAndTheLoginSaysSo) {
    makeComponent(false);
    EXPECT_FALSE(component->InjectJS().Ready());
    EXPECT_FALSE(component->ConsolePronto());
    component->FormQrCodeStart(true);
    EXPECT_EQ(log->created, 0);
    ASSERT_EQ(dialogs.size(), 1U);
    EXPECT_EQ(dialogs[0].kind, TDialogs::Kind::Error);
    EXPECT_EQ(dialogs[0].text, u8("Console ainda não obteve os comandos de INJECT JS"));
}

// The script is ready here, so the runtime error alone is what prevents the console.
TEST_F(ComponentTest, AfterARuntimeErrorNoConsoleIsMade) {
    makeComponent();
    runtime->SetError();
    EXPECT_FALSE(component->ConsolePronto());
    EXPECT_EQ(log->created, 0);
}

TEST_F(ComponentTest, FormQrCodeStartMakesTheConsoleAndStartsTheCodeAfterAPause) {
    makeComponent();
    QElapsedTimer clock;
    clock.start();
    component->FormQrCodeStart(false);
    EXPECT_EQ(log->calls, (QStringList{u8("setOwner"), u8("setMonitorLowBattry(0)"), u8("Connect")}));
    ASSERT_TRUE(waitFor([this] { return log->calls.size() == 4; }));
    EXPECT_GE(clock.elapsed(), 30);
    EXPECT_EQ(log->calls.last(), u8("StartQrCode(Ft_Http,0)"));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ComponentTest, FormQrCodeStartWhileConnectedShowsTheWindowWithoutANewConsole) {
    makeComponent();
    readyConsole();
    notify(H::Th_Connected);
    log->calls.clear();
    component->FormQrCodeStart(false);
    ASSERT_TRUE(waitFor([this] { return !log->calls.isEmpty(); }));
    EXPECT_EQ(log->calls, QStringList{u8("StartQrCode(Ft_Http,1)")});
    EXPECT_EQ(log->created, 1);
}

TEST_F(ComponentTest, FormQrCodeStartAgainReloadsThePage) {
    makeComponent();
    readyConsole();
    notify(H::Th_Abort); // the page was stopped: Server_Disconnected with the console still there
    log->calls.clear();
    component->FormQrCodeStart(true);
    ASSERT_TRUE(waitFor([this] { return log->calls.size() == 2; }));
    EXPECT_EQ(log->calls, (QStringList{u8("ReloaderWeb"), u8("StartQrCode(Ft_Http,1)")}));
}

// A login must not start on a console that is still ending its previous session.
TEST_F(ComponentTest, FormQrCodeStartWhileTheLastSessionEndsIsRefused) {
    makeComponent();
    readyConsole();
    notify(H::Th_Disconnecting);
    log->calls.clear();
    component->FormQrCodeStart(true);
    // The code request normally comes after a pause. Without letting the event loop run, the empty
    // log would also pass if the request were merely waiting.
    letRun(60);
    EXPECT_TRUE(log->calls.isEmpty());
    ASSERT_EQ(dialogs.size(), 1U);
    EXPECT_EQ(dialogs[0].text,
              u8("A sessão anterior ainda está sendo finalizada, tente novamente mais tarde"));
}

TEST_F(ComponentTest, EventOnlyQrModeNeedsItsHandler) {
    makeComponent();
    component->setFormQrCodeType(TFormQrCodeType::Ft_None);
    try {
        component->FormQrCodeStart(true);
        FAIL() << "no failure";
    } catch (const EZEzuvedError& error) {
        EXPECT_EQ(error.Message(), u8("OnGetQrCode não foi definido"));
    }
    QMetaObject::Connection handler =
        QObject::connect(component.get(), &ZEzuved::OnGetQrCode, component.get(), [](QObject*, auto) {});
    log->calls.clear();
    component->FormQrCodeStart(true);
    ASSERT_TRUE(waitFor([this] { return log->calls.contains(u8("StartQrCode(Ft_None,1)")); }))
        << log->calls.join(u8(", ")).toStdString();
    // The need follows the connections: without its listener the mode fails again.
    QObject::disconnect(handler);
    EXPECT_FALSE(static_cast<IConsoleOwner&>(*component).HasGetQrCodeHandler());
    EXPECT_THROW(component->FormQrCodeStart(true), EZEzuvedError);
}

TEST_F(ComponentTest, LoadedStartsTheLoginOnlyWithAutoStart) {
    makeComponent();
    component->Loaded();
    letRun(60);
    EXPECT_EQ(log->created, 0);
    component->Config().setAutoStart(true);
    component->Loaded();
    ASSERT_TRUE(waitFor([this] { return log->calls.contains(u8("StartQrCode(Ft_Http,0)")); }));
}

TEST_F(ComponentTest, DisconnectFollowsTheConsoleAndDropsItLater) {
    makeComponent();
    login();
    recordEvents();
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    component->Disconnect([&] { done = true; });
    EXPECT_TRUE(component->Disconnecting());
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(component->Status(), S::Inject_Destroy);
    bool again = false;
    component->Disconnect([&] { again = true; }); // a second call returns at once
    EXPECT_TRUE(again);
    EXPECT_EQ(log->calls.count(u8("RequestClose")), 1);
    EXPECT_FALSE(log->calls.contains(u8("ForceBrowserDown")));
    EXPECT_EQ(FrmConsole(), console);
    // The destroy timer drops the console four seconds later.
    ASSERT_TRUE(waitFor([this] { return log->deleted == 1; }));
    EXPECT_GE(clock.elapsed(), 3800); // a coarse timer may fire up to 5 % early
    EXPECT_EQ(FrmConsole(), nullptr);
    EXPECT_EQ(log->calls.last(), u8("setOwner(null)"));
}

// Th_Destroying puts the component in Inject_Destroying, where the console is already closing. A
// Disconnect then raises an error instead of sending a second RequestClose.
TEST_F(ComponentTest, DisconnectWhileTheConsoleIsClosingFails) {
    makeComponent();
    readyConsole();
    notify(H::Th_Destroying);
    try {
        component->Disconnect();
        FAIL() << "no failure";
    } catch (const EZEzuvedError& error) {
        EXPECT_EQ(error.Message(), u8("Aguarde... Finalizando aplicação"));
    }
    EXPECT_FALSE(log->calls.contains(u8("RequestClose")));
}

TEST_F(ComponentTest, DisconnectFromAHungPageForcesTheBrowserDownOnceAndEndsAtTenSeconds) {
    closeBehaviour = FakeConsole::CloseBehaviour::NeverAnswers;
    makeComponent();
    login();
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    component->Disconnect([&] { done = true; });
    ASSERT_TRUE(waitFor([this] { return log->calls.contains(u8("ForceBrowserDown")); }));
    EXPECT_GE(clock.elapsed(), 5900);
    EXPECT_FALSE(done);
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_GE(clock.elapsed(), 9900);
    // Ten seconds from the call, not a second period after the forced end (16 s); the room is a loaded
    // machine's.
    EXPECT_LT(clock.elapsed(), 14000);
    EXPECT_EQ(log->calls.count(u8("ForceBrowserDown")), 1);
    EXPECT_EQ(component->Status(), S::Inject_Destroy);
    EXPECT_EQ(FrmConsole(), nullptr);
    ASSERT_TRUE(waitFor([this] { return log->deleted == 1; }));
    // A new login is possible at once and gets a new console.
    component->FormQrCodeStart(true);
    EXPECT_EQ(log->created, 2);
}

namespace {

// What happened to the wait window. It is kept outside the window because the component destroys
// the window before the test reads the counts.
struct WaitWindowLog {
    int shown = 0;
    int released = 0;
    // The question the component gives the window: whether it may close yet.
    std::function<bool()> canClose;
};

// A wait window that shows nothing and only counts. Its destructor marks the release, as the
// component owns the window and lets it go by destroying it.
class RecordingWaitWindow : public IWaitWindow {
public:
    explicit RecordingWaitWindow(std::shared_ptr<WaitWindowLog> log) : FLog(std::move(log)) {}
    ~RecordingWaitWindow() override { ++FLog->released; }
    void Show() override { ++FLog->shown; }

private:
    // Shared with the test, so the log outlives the window and the destructor can still write to
    // it.
    std::shared_ptr<WaitWindowLog> FLog;
};

} // namespace

TEST_F(ComponentTest, ShutDownAsksFirstAndADeclineCancelsSilently) {
    makeComponent();
    readyConsole();
    questionAnswer = false;
    std::optional<bool> finished;
    component->ShutDown(true, [&](bool value) { finished = value; });
    ASSERT_EQ(dialogs.size(), 1U);
    EXPECT_EQ(dialogs[0].kind, TDialogs::Kind::Question);
    EXPECT_EQ(dialogs[0].text, u8("Deseja Finalizar a aplicação?"));
    ASSERT_TRUE(waitFor([&] { return finished.has_value(); }));
    EXPECT_FALSE(*finished);
    EXPECT_FALSE(component->Closing());
    EXPECT_FALSE(log->calls.contains(u8("RequestClose")));
}

TEST_F(ComponentTest, ShutDownWithAHungPageEndsWithinItsBoundAndReleasesTheWaitWindow) {
    closeBehaviour = FakeConsole::CloseBehaviour::NeverAnswers;
    makeComponent();
    login();
    auto wait = std::make_shared<WaitWindowLog>();
    component->setWaitWindowFactory([wait](std::function<bool()> canClose) -> std::unique_ptr<IWaitWindow> {
        wait->canClose = std::move(canClose);
        return std::make_unique<RecordingWaitWindow>(wait);
    });
    std::optional<bool> finished;
    QElapsedTimer clock;
    clock.start();
    component->ShutDown(true, [&](bool value) { finished = value; });
    EXPECT_LT(clock.elapsed(), 3000); // returns at once, long before the forced end (6 s)
    EXPECT_EQ(wait->shown, 1);
    EXPECT_FALSE(wait->canClose());
    ASSERT_TRUE(waitFor([&] { return finished.has_value(); }));
    EXPECT_TRUE(*finished);
    EXPECT_LE(clock.elapsed(), 14000); // the 10 s bound, with a loaded machine's room
    EXPECT_EQ(wait->released, 1);
    EXPECT_TRUE(component->Closing());
    component->FormQrCodeStart(true); // nothing starts once closing
    EXPECT_EQ(log->created, 1);
}

TEST_F(ComponentTest, ShutDownWithoutAConsoleFinishesAtOnce) {
    makeComponent();
    std::optional<bool> finished;
    component->ShutDown(false, [&](bool value) { finished = value; });
    EXPECT_FALSE(finished.has_value()); // never inside the call
    ASSERT_TRUE(waitFor([&] { return finished.has_value(); }));
    EXPECT_TRUE(*finished);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ComponentTest, ThePhoneEndingTheSessionDisconnectsAndANewLoginGetsANewConsole) {
    makeComponent();
    login();
    notify(H::Th_ConnectedDown);
    ASSERT_TRUE(
        waitFor([this] { return component->Status() == S::Inject_Destroy && !component->Disconnecting(); }));
    component->FormQrCodeStart(true); // before the destroy timer: the closed console is not used again
    EXPECT_EQ(log->created, 2);
    EXPECT_EQ(FrmConsole(), console);
    ASSERT_TRUE(waitFor([this] { return log->deleted == 1; }));
    letRun(4500); // the old destroy timer must not take the new console
    EXPECT_EQ(log->deleted, 1);
    EXPECT_EQ(FrmConsole(), console);
}

// Destroying the component while it is logged in takes its console along, without events, since a
// handler would then be dealing with a half-destroyed sender.
TEST_F(ComponentTest, DestroyingTheComponentReleasesItsConsoleQuietly) {
    makeComponent();
    login();
    recordEvents();
    component.reset();
    // Checked without waiting: the console must be gone when the destructor returns, not at some
    // later turn of the event loop.
    EXPECT_EQ(log->deleted, 1);
    EXPECT_TRUE(log->calls.contains(u8("StopQrCode(Ft_Http)")));
    EXPECT_TRUE(events.isEmpty());
    // The global pointer must be cleared as well, or it would point to a deleted console.
    EXPECT_EQ(FrmConsole(), nullptr);
}
