// The command script (resources/js.abr) injected, as the program does, into the simulated web client in a
// real Chromium: its monitor's reports mapped by the program's own record builders, and every request the
// program's builder makes reaching the simulator with its values or answering under its name.
#include "BrowserPage.h"

#include "bridge/records/TChatList.h"
#include "bridge/records/TClassAllGroupContacts.h"
#include "bridge/records/TGetMeClass.h"
#include "bridge/records/TOnChangeConnect.h"
#include "bridge/records/TResponseBattery.h"
#include "bridge/records/TResponseCheckIsConnected.h"
#include "bridge/records/TResponseCheckIsValidNumber.h"
#include "bridge/records/TResponseConsoleMessage.h"
#include "bridge/records/TResponseGetProfilePicThumb.h"
#include "bridge/records/TResponseIsDelivered.h"
#include "bridge/records/TResponseMyNumber.h"
#include "bridge/records/TResponseStatusMessage.h"
#include "bridge/records/TRetornoAllContacts.h"
#include "bridge/records/TRetornoAllGroupAdmins.h"
#include "bridge/records/TRetornoAllGroups.h"
#include "bridge/records/TReturnCheckNumber.h"
#include "bridge/records/TReturnIncomingCall.h"
#include "bridge/records/TSendOutcomeClass.h"
#include "bridge/script/IScriptRunner.h"
#include "bridge/script/TConsoleIntake.h"
#include "bridge/script/TScriptRequests.h"
#include "tools/wa_simulator/TWhatsAppSimulator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

namespace {

// The literals here hold accents and emoji as UTF-8 bytes; decoding them explicitly keeps the
// comparisons with the page's text independent of the locale.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// An unreadable file gives an empty string instead of an error, so SetUpTestSuite asserts that the
// text is not empty before a page is opened.
QString scriptText() {
    QFile file(QString::fromUtf8(CHATBOT_JS_ABR));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The whole console line, compared character for character. The inner result is JSON carried as a
// string, hence its escaped quotes. Session::reportsAfter leaves out lines equal to this text, so
// a change in the script's spacing or key order would make quiet rounds count as reports with
// messages.
const QString kEmptyReport = u8(R"({"name":"getUnreadMessages","result":"{\"result\":[]}"})");
// The ids below are kept apart by purpose because the table's cases share one logged-in page and
// one simulator. A chat that one case deletes, or a member it removes, must not be the one another
// case still needs.
const QString kCustomer = u8("5511987654321@c.us");
const QString kGroup = u8("120363000000000001@g.us");
const QString kOtherGroup = u8("120363000000000002@g.us");
const QString kMember = u8("5511922220001@c.us");
const QString kMemberToPromote = u8("5511922220002@c.us");
const QString kMemberToDemote = u8("5511922220003@c.us");
const QString kMemberToRemove = u8("5511922220004@c.us");
const QString kNewMember = u8("5511933330000@c.us");
const QString kChatToRead = u8("5511944440001@c.us");
const QString kChatToDelete = u8("5511944440002@c.us");
const QString kChatToClear = u8("5511944440003@c.us");
// Marked in SetUpTestSuite as a number that is not on WhatsApp; the existence queries and the
// failed send rely on nobody else using it.
const QString kAbsent = u8("5511955550000@c.us");

// Who the table's requests are about: customers and groups of the account as it was, or customers who write
// from @lid chats (the program still names them by phone) and a group addressed by LID.
struct Who {
    const char* name;
    // True for the set whose customers write from @lid chats. The table test then also requires
    // that a request causes no existence query at the server, apart from the cases that are about
    // that query.
    bool lid;
    // Ids in their phone form, as the program passes them to its requests. The chat that a request
    // ends up in can have another id; chatOf gives that one.
    QString customer, chatToRead, chatToDelete, chatToClear;
    QString group, otherGroup, member, memberToPromote, memberToDemote, memberToRemove, newMember;
};

// The values follow the order of the fields in Who, since this is a positional initialisation:
// inserting a field in the middle of the struct shifts every id after it, and with fields all of
// type QString the compiler would not object.
const Who kByPhone{"phone",         false,           kCustomer,   kChatToRead, kChatToDelete,
                   kChatToClear,    kGroup,          kOtherGroup, kMember,     kMemberToPromote,
                   kMemberToDemote, kMemberToRemove, kNewMember};
// Shares no id with kByPhone. Both sets live in the same simulator at the same time, and each
// table case runs once with either, so a common chat or group would let the first run change what
// the second one finds.
const Who kByLid{"lid",
                 true,
                 u8("5511987650001@c.us"),
                 u8("5511944450001@c.us"),
                 u8("5511944450002@c.us"),
                 u8("5511944450003@c.us"),
                 u8("120363000000000003@g.us"),
                 u8("120363000000000004@g.us"),
                 u8("5511922230001@c.us"),
                 u8("5511922230002@c.us"),
                 u8("5511922230003@c.us"),
                 u8("5511922230004@c.us"),
                 u8("5511933340000@c.us")};

// The chat a phone's customer writes from: its @lid chat for LID customers.
QMap<QString, QString> lidChats;
QString chatOf(const QString& phoneId) {
    return lidChats.value(phoneId, phoneId);
}

// A tiny PNG (one red pixel), as the program sends the catalogue picture: Base64 behind its data prefix.
const QString kPng =
    u8("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");

// Runs the program's requests in the page at once, whatever their run mode.
class PageRunner : public IScriptRunner {
public:
    explicit PageRunner(BrowserPage& page) : FPage(page) {}
    // BrowserPage::run turns the event loop until the script has given its value, so requests made
    // one after the other start in the page in that order. It waits for the script's own value
    // only, not for a promise started inside it: a send can still be under way when this returns.
    // Console lines may arrive, and takeReport may run, during the call.
    void ExecuteJS(const QString& script, TRunMode, const QString&, int) override { FPage.run(script); }
    void ReleaseConnection() override {}

private:
    BrowserPage& FPage;
};

// Runs the program's requests in the page without waiting for them: for the page's own console line handler.
class QueuedPageRunner : public IScriptRunner {
public:
    explicit QueuedPageRunner(BrowserPage& page) : FPage(page) {}
    void ExecuteJS(const QString& script, TRunMode, const QString&, int) override {
        // Returns at once. Acknowledgements are made from within the page's console signal, where
        // PageRunner would start a nested event loop inside the handler and let further console
        // lines be handled in the middle of this one.
        FPage.runJavaScript(script);
    }
    void ReleaseConnection() override {}

private:
    BrowserPage& FPage;
};

// The result text of the status, profile and number answers wraps its record in {"result": ... }.
QString unwrapped(const QString& result) {
    // The prefix {"result": is 10 characters and the closing brace one more, hence 11 off the
    // length. For {"result":{"a":1}}, 18 characters long, mid(10, 7) gives {"a":1}. The text must
    // have no space after the colon; nothing here checks the wrapper, so a caller uses this only
    // for answers known to have it.
    return result.mid(10, result.size() - 11);
}

// One logged-in page with the script injected, shared by a suite.
struct Session {
    // Only builds the parts; no server runs and no page is loaded until login(), and the script is
    // absent until inject(). The order of construction follows the dependencies: the page needs
    // the profile, the runners need the page, and the request builders need the runners.
    explicit Session(TWhatsAppSimulator::Options options = quickOptions()) {
        simulator = std::make_unique<TWhatsAppSimulator>(options);
        profile = std::make_unique<QWebEngineProfile>();
        page = std::make_unique<BrowserPage>(profile.get());
        runner = std::make_unique<PageRunner>(*page);
        requests = std::make_unique<TScriptRequests>(*runner);
        queuedRunner = std::make_unique<QueuedPageRunner>(*page);
        acknowledgements = std::make_unique<TScriptRequests>(*queuedRunner);
        // The lambda keeps the address of this Session, so a Session must stay where it was built;
        // the tests hold it through a unique_ptr or as a local. The page is sender and context at
        // once, which ends the connection together with the page.
        QObject::connect(page.get(), &BrowserPage::consoleLine, page.get(),
                         [this](const QString& line) { takeReport(line); });
    }

    // As the program does once it has handed a report on: the page hears the report's number, unless the
    // test stops taking reports.
    void takeReport(const QString& line) {
        // A report is JSON within JSON: the envelope is read first, and its result text is then
        // read again as a chat list to find the report's number. Lines with another header, such
        // as answers to requests, need no acknowledgement and end here.
        const auto envelope = BuildFromText<TResponseConsoleMessage>(line);
        if (envelope->TypeHeader != TTypeHeader::Th_GetUnreadMessages)
            return;
        const int report = BuildFromText<TChatList>(envelope->result)->report;
        // Only a positive number can be acknowledged. The acknowledgement goes through the queued
        // runner because this code runs inside the page's console handler, where waiting for a
        // script is to be avoided.
        if (report > 0 && takesReports)
            acknowledgements->ReportTaken(report);
    }

    static TWhatsAppSimulator::Options quickOptions() {
        TWhatsAppSimulator::Options options;
        // Short, so that an ordinary test does not spend its time waiting for modules; the
        // late-module test raises it to 4000 to make the requests meet their absence.
        options.lateModuleDelayMs = 300;
        // Ten minutes, far beyond the 10-second waits in login(), so the code on the page does not
        // change between its appearance and the scan.
        options.qrRotationMs = 600000;
        return options;
    }

    // Takes a page from nothing to a connected account: start the simulator, load the client, wait
    // for the QR code, scan it, wait for the connection. Any step that fails or runs out of time
    // gives false, and the later steps are not tried. The script is not part of this, which lets a
    // test change the client's modules or note its globals before calling inject().
    bool login() {
        if (!simulator->start() || !page->open(simulator->webClientUrl()))
            return false;
        // The scan must wait for the canvas: until one is in the page there is no code drawn for
        // the phone to read.
        if (!waitFor([&] { return page->run(u8("!!document.getElementsByTagName('canvas')[0]")).toBool(); },
                     10000))
            return false;
        simulator->scan();
        // open() cleared the titles, so the count covers this load alone. It is tested first
        // because it costs nothing, while socketState() runs a script in the page each time. Both
        // are required, so a socket that says connected before the client has gone through its
        // title changes does not end the login early.
        return waitFor([&] { return page->titleChanges() >= 4 && socketState() == u8("CONNECTED"); }, 10000);
    }

    // Gives an empty string while the client's module loader or its socket module is not there
    // yet. The drills poll this straight after a reload, when require may still be undefined; the
    // try block turns that into one more round of waiting instead of a script error on the
    // console, which another test reads line by line.
    QString socketState() {
        return page
            ->run(u8("(function(){ try { return require('WAWebSocketModel').Socket.state; }"
                     " catch (e) { return ''; } })()"))
            .toString();
    }

    // Works again after a reload, which throws the script away, and on a page that already has it,
    // which is how the second-injection test uses it. The typeof checks can be made on names that
    // do not exist yet without raising an error, so the poll is harmless while the script is still
    // setting up.
    bool inject() {
        page->run(scriptText());
        return waitFor(
            [&] {
                return page
                    ->run(u8(
                        "typeof window.WAPI === 'object' && typeof startMonitor === 'function'"
                        " && typeof SetConsoleMessage === 'function' && typeof getMyNumber === 'function'"))
                    .toBool();
            },
            5000);
    }

    // The raw text of the next envelope with this name written after `from` console lines, if any comes.
    std::optional<QString> envelopeAfter(qsizetype from, const QString& name, int timeoutMs = 10000,
                                         const std::function<bool(const QString&)>& accept = {}) {
        // Each poll starts over at `from`, so the earliest match wins even when several lines came
        // in one turn. `from` is a console size noted before the action under test; it stays
        // meaningful because these tests only let the console grow. Clearing it in between would
        // leave the index pointing past new lines. The optional filter sees the raw line, which
        // makes a message id enough to pick one report out of many.
        std::optional<QString> found;
        waitFor(
            [&] {
                const QStringList& lines = page->console();
                for (qsizetype i = from; i < lines.size(); ++i) {
                    const auto envelope = BuildFromText<TResponseConsoleMessage>(lines[i]);
                    if (envelope->Name.compare(name, Qt::CaseInsensitive) == 0 &&
                        (!accept || accept(lines[i]))) {
                        // The unparsed line is returned so that a caller can compare the exact
                        // text, as the empty-report test does, or read it as whichever record it
                        // expects.
                        found = lines[i];
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }

    // `before` is the number of actions of this same type noted before the request; 0 will do on a
    // fresh session. If several came, the newest is returned: with `before` at 2 and four
    // recorded, the result is the fourth and the third is passed over. Nothing within the time
    // gives an empty optional, which the callers assert on.
    std::optional<TSimAction> actionAfter(qsizetype before, const QString& type, int timeoutMs = 10000) {
        waitFor([&] { return simulator->actions(type).size() > before; }, timeoutMs);
        const QList<TSimAction> list = simulator->actions(type);
        return list.size() > before ? std::optional<TSimAction>(list.last()) : std::nullopt;
    }

    // Non-empty unread reports written since `from`.
    QStringList reportsAfter(qsizetype from) {
        // Takes what the console holds now and does not wait, so callers first let the event loop
        // run or poll this inside waitFor.
        QStringList out;
        const QStringList& lines = page->console();
        for (qsizetype i = from; i < lines.size(); ++i) {
            const auto envelope = BuildFromText<TResponseConsoleMessage>(lines[i]);
            if (envelope->TypeHeader == TTypeHeader::Th_GetUnreadMessages && lines[i] != kEmptyReport)
                out.append(lines[i]);
        }
        return out;
    }

    // Members are destroyed in reverse order, and the order here is chosen by that rule: request
    // builders go before the runners they were given, runners before the page they refer to, and
    // the page before its profile, which Qt WebEngine requires to outlive its pages. Moving a
    // member up or down can turn the end of a test into a crash.
    std::unique_ptr<TWhatsAppSimulator> simulator;
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<BrowserPage> page;
    std::unique_ptr<PageRunner> runner;
    std::unique_ptr<TScriptRequests> requests;
    std::unique_ptr<QueuedPageRunner> queuedRunner;
    std::unique_ptr<TScriptRequests> acknowledgements;
    // Set to false by the drills that act out a program which has not taken a report: the script
    // then hears no acknowledgement. It affects only lines handled after the change, so a test
    // sets it before it causes the report in question.
    bool takesReports = true;
};

// Logging in and loading the client take seconds, so the suite does this once and its tests follow
// each other on the same page. Chats, console lines and recorded actions therefore pile up: a test
// notes the console size or the number of actions first and looks only at what comes after, and it
// undoes what would disturb the next one, such as a dropped connection or a replaced page
// function.
class JsAbr : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt WebEngine reads Chromium's command-line switches from this variable. Without it the
        // suite stops before a browser is created.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
        ASSERT_FALSE(scriptText().isEmpty()) << CHATBOT_JS_ABR;
        session = std::make_unique<Session>();
        ASSERT_TRUE(session->login());
        TWhatsAppSimulator& sim = *session->simulator;
        // Registers the LID customers before their first message and keeps the chat id given for
        // each phone. The loops below then write to them by phone number just as they do for the
        // others, and chatOf knows which chat was really meant.
        for (const QString& phone :
             {kByLid.customer, kByLid.chatToRead, kByLid.chatToDelete, kByLid.chatToClear})
            lidChats.insert(phone, sim.lidCustomer(phone));
        // Gives both sets the same starting state: a customer called Maria Souza, a group with
        // four members who have each written, a second group to leave, and one chat each for
        // reading, deleting and clearing. Several table cases depend on these exact names, such as
        // the contact list and the vCard.
        for (const Who& w : {kByPhone, kByLid}) {
            sim.customerMessage(w.customer, u8("Maria Souza"), u8("primeira"));
            for (const QString& member : {w.member, w.memberToPromote, w.memberToDemote, w.memberToRemove})
                sim.customerMessage(member, u8("Membro"), u8("oi grupo"), w.group);
            sim.customerMessage(w.member, u8("Membro"), u8("outro grupo"), w.otherGroup);
            for (const QString& chat : {w.chatToRead, w.chatToDelete, w.chatToClear})
                sim.customerMessage(chat, u8("Cliente"), u8("olá"));
        }
        sim.setLidAddressing(kByLid.group);
        sim.markNumberAbsent(kAbsent);
        ASSERT_TRUE(waitFor(
            [&] {
                // Each set makes six chats: the customer, two groups, and the three chats to read,
                // delete and clear. Two sets make 12. Injecting before they have all reached the
                // page would let the first table cases run against chats that are not there yet.
                return session->page->run(u8("require('WAWebCollections').Chat.getModelsArray().length"))
                           .toInt() >= 12;
            },
            10000));
        ASSERT_TRUE(session->inject());
    }
    static void TearDownTestSuite() { session.reset(); }

    // The session is missing when the flags or the script file were not there, and each test would
    // otherwise dereference a null pointer.
    void SetUp() override {
        if (!session)
            GTEST_SKIP() << "no logged-in page";
    }
    void TearDown() override {
        // Runs after a failed assertion as well, so no monitor goes on writing reports into the
        // next test, whose counts would then include them.
        if (session)
            session->requests->StopMonitor();
    }

    static std::unique_ptr<Session> session;
};

std::unique_ptr<Session> JsAbr::session;

} // namespace

// Follows one customer message all the way: from the simulator through the client and the script's
// monitor to a console line, then through the two parses the program makes, and compares the
// fields of the resulting record.
TEST_F(JsAbr, TheMonitorReportsACustomerMessageThatTheChatRecordMaps) {
    // Noted before the monitor starts, since its first round can report as soon as it runs.
    const qsizetype mark = session->page->console().size();
    session->requests->StartMonitor(1);
    const QString text = u8("Olá! Quero 2 passaportes 😀👨‍👩‍👧 ação");
    const QString id = session->simulator->customerMessage(u8("5511976543210"), u8("João Araújo"), text);
    // The filter on the id is needed because the first reports may carry the messages
    // SetUpTestSuite sent, which are still unread and come ahead of this one.
    const auto raw = session->envelopeAfter(mark, u8("getUnreadMessages"), 10000,
                                            [&](const QString& line) { return line.contains(id); });
    ASSERT_TRUE(raw.has_value());

    // What the console does with a console message, then what the bot reads of it.
    const auto envelope = BuildFromText<TResponseConsoleMessage>(*raw);
    EXPECT_EQ(envelope->TypeHeader, TTypeHeader::Th_GetUnreadMessages);
    const auto list = BuildFromText<TChatList>(envelope->result);
    const TChatClass* chat = nullptr;
    // The same report may hold other chats, so the customer's is looked up by id and not taken
    // from the front of the list.
    for (const auto& c : list->result)
        if (c->id == u8("5511976543210@c.us"))
            chat = c.get();
    ASSERT_NE(chat, nullptr) << envelope->result.toStdString();
    EXPECT_FALSE(chat->isGroup);
    EXPECT_EQ(chat->kind, u8("chat"));
    EXPECT_EQ(chat->unreadCount, 1.0);
    ASSERT_EQ(chat->messages.size(), 1u);
    const TMessagesClass& message = *chat->messages[0];
    EXPECT_EQ(message.id, id);
    EXPECT_EQ(message.body, text);
    EXPECT_EQ(message.type, u8("chat"));
    EXPECT_GT(message.t, 1.7e9);
    EXPECT_EQ(message.chatId, u8("5511976543210@c.us"));
    EXPECT_EQ(message.from, u8("5511976543210@c.us"));
    EXPECT_EQ(message.notifyName, u8("João Araújo"));
    ASSERT_NE(message.sender, nullptr);
    EXPECT_EQ(message.sender->id, u8("5511976543210@c.us"));
    EXPECT_EQ(message.sender->pushname, u8("João Araújo"));
    EXPECT_EQ(message.sender->formattedName, u8("+55 11 97654-3210"));
    EXPECT_FALSE(message.sender->isMe);
    EXPECT_TRUE(message.sender->isUser);
    EXPECT_TRUE(message.sender->isWAContact);

    // Reported once: later reports leave it out although the chat is still unread.
    const qsizetype after = session->page->console().size();
    // At one round a second this leaves time for about two more rounds, which is what it takes to
    // see whether the message would come again.
    letRun(2500);
    for (const QString& report : session->reportsAfter(after))
        EXPECT_FALSE(report.contains(id)) << report.toStdString();
    EXPECT_EQ(session->simulator->unreadCount(u8("5511976543210@c.us")), 1);
}

// With a monitor of a minute, only the report on arrival can bring the messages within the test's time: each
// is reported once, and messages arriving together share their reports instead of one report each.
TEST_F(JsAbr, NewMessagesAreReportedOnArrivalOncePerBurstNotAtTheNextRound) {
    session->requests->StartMonitor(60);
    letRun(500); // the monitor's first round is over
    const qsizetype mark = session->page->console().size();
    const QString first = session->simulator->customerMessage(u8("5511955551000"), u8("Rita"), u8("oi"));
    // Up to 15 seconds is generous for a busy machine and still far short of the monitor's 60, so
    // a report found here cannot be owed to the next round.
    ASSERT_TRUE(session
                    ->envelopeAfter(mark, u8("getUnreadMessages"), 15000,
                                    [&](const QString& line) { return line.contains(first); })
                    .has_value());

    // Noted once the first message has been reported, so that a second copy of it among the
    // burst's reports would be a repetition, which is checked below.
    const qsizetype burst = session->page->console().size();
    QStringList ids;
    // The suffix is padded to two digits, giving ten different customers from 5511955552000 to
    // 5511955552009. Ten chats make sure that messages are grouped across chats and not merely
    // within one.
    for (int i = 0; i < 10; ++i)
        ids << session->simulator->customerMessage(
            QStringLiteral("55119555520%1").arg(i, 2, 10, QLatin1Char('0')), u8("Cliente"),
            QStringLiteral("mensagem %1").arg(i));
    ASSERT_TRUE(waitFor(
        [&] {
            const QString all = session->reportsAfter(burst).join(u8("\n"));
            return std::all_of(ids.begin(), ids.end(), [&](const QString& id) { return all.contains(id); });
        },
        15000))
        << session->reportsAfter(burst).join(u8("\n")).toStdString();
    // The wait above ends as soon as all ten ids have been seen; this pause gives a repeated
    // report the chance to appear before the ids are counted.
    letRun(500);
    const QStringList reports = session->reportsAfter(burst);
    const QString all = reports.join(u8("\n"));
    for (const QString& id : ids)
        EXPECT_EQ(all.count(id), 1) << id.toStdString();
    EXPECT_EQ(all.count(first), 0);
    // Five is a loose bound for ten messages: a slow machine may spread the burst over a few
    // reports, while one report for each message would make ten.
    EXPECT_LE(reports.size(), 5) << "one report per message instead of per burst";
}

TEST_F(JsAbr, WithNothingNewTheMonitorWritesTheExactEmptyReport) {
    session->requests->StartMonitor(1);
    const qsizetype mark = session->page->console().size();
    letRun(2500); // earlier messages have been reported by now
    // Noted after the earlier messages had time to go out. The next report is taken without a
    // filter, so one that still carried a message would be found first and fail the comparison.
    const qsizetype quiet = session->page->console().size();
    const auto raw = session->envelopeAfter(quiet, u8("getUnreadMessages"), 5000);
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(*raw, kEmptyReport);
    EXPECT_GE(mark, 0);
}

// In a group the chat and the author are different ids: `from` names the group, and the person who
// wrote is found in `sender`. The program needs both, the one to answer in and the other to know
// whom it is talking to.
TEST_F(JsAbr, AGroupMessageIsReportedAsAGroupChatWithItsAuthor) {
    const qsizetype mark = session->page->console().size();
    session->requests->StartMonitor(1);
    const QString id =
        session->simulator->customerMessage(kMember, u8("Membro"), u8("mensagem no grupo"), kGroup);
    const auto raw = session->envelopeAfter(mark, u8("getUnreadMessages"), 10000,
                                            [&](const QString& line) { return line.contains(id); });
    ASSERT_TRUE(raw.has_value());
    const auto list = BuildFromText<TChatList>(BuildFromText<TResponseConsoleMessage>(*raw)->result);
    bool found = false;
    for (const auto& chat : list->result) {
        if (chat->id != kGroup)
            continue;
        found = true;
        EXPECT_TRUE(chat->isGroup);
        ASSERT_FALSE(chat->messages.empty());
        // The message just sent is the newest, so it is the last one; the group's earlier messages
        // may stand before it if no test has had them reported yet.
        const TMessagesClass& last = *chat->messages.back();
        EXPECT_EQ(last.id, id);
        EXPECT_EQ(last.from, kGroup);
        ASSERT_NE(last.sender, nullptr);
        EXPECT_EQ(last.sender->id, kMember);
        ASSERT_NE(chat->groupMetadata, nullptr);
        EXPECT_GE(chat->groupMetadata->participants.size(), 2u);
    }
    // Without this the test would pass when the group is missing from the report, since the checks
    // in the loop would simply not run.
    EXPECT_TRUE(found);
}

// A contact's status post, a broadcast list's message and a channel's post reach the client's message event
// and sit unread in its chats, yet nobody wrote to the club: only the customer's message is reported.
TEST_F(JsAbr, StatusBroadcastAndChannelPostsAreNotReported) {
    session->requests->StartMonitor(1);
    const qsizetype mark = session->page->console().size();
    TWhatsAppSimulator& sim = *session->simulator;
    const QStringList posts{
        sim.broadcastPost(u8("status@broadcast"), u8("5511966660001"), u8("minha foto")),
        sim.broadcastPost(u8("1765700001@broadcast"), u8("5511966660002"), u8("promoção")),
        sim.broadcastPost(u8("120363999999999999@newsletter"), u8("5511966660003"),
                          u8("novidades do canal"))};
    // Written after the three posts, this message marks the point where the page has had them too.
    // Waiting for its report shows that the monitor was at work, so the posts' absence means that
    // they were left out and not that nothing was reported at all.
    const QString id = sim.customerMessage(u8("5511966660004"), u8("Lia"), u8("oi"));
    ASSERT_TRUE(session
                    ->envelopeAfter(mark, u8("getUnreadMessages"), 10000,
                                    [&](const QString& line) { return line.contains(id); })
                    .has_value());
    letRun(2500);
    const QString all = session->reportsAfter(mark).join(u8("\n"));
    for (const QString& post : posts) {
        // The next check looks for the third part of the id between underscores: from a_b_c_d it
        // would take c. An id that the simulator failed to give is stopped here, with a clearer
        // message than the search would produce.
        ASSERT_FALSE(post.isEmpty());
        EXPECT_FALSE(all.contains(post.section(u'_', 2, 2))) << post.toStdString();
    }
    // Looks for the chats as well as the messages, because a report naming such a chat with an
    // empty message list would pass the check above.
    for (const char* chat : {"status@broadcast", "@newsletter", "1765700001@broadcast"})
        EXPECT_FALSE(all.contains(u8(chat))) << chat;
}

// Two texts with a picture between them go to one customer. A picture takes another path through
// the client than a text, so it is the one most likely to be overtaken; the customer must still
// see menu, picture and question in this order.
TEST_F(JsAbr, SendMessageToIdReachesTheCustomerWithItsLineBreaksAndInOrder) {
    const qsizetype before = session->simulator->actions(u8("send")).size();
    // The backslash and the n are two characters here, as the program writes a line break into its
    // script text. The body that the simulator records below has real line breaks in their place.
    const QString menu = u8("*Menu principal*\\n1\xEF\xB8\x8F\xE2\x83\xA3 Comprar "
                            "passaporte\\n2\xEF\xB8\x8F\xE2\x83\xA3 Endereço");
    session->requests->Send(kCustomer, menu);
    session->requests->SendBase64(u8("data:image/png;base64,") + kPng, kCustomer,
                                  u8("C:\\fotos\\catalogo.png"), u8("Nosso catálogo"));
    session->requests->Send(kCustomer, u8("Digite o número da opção"));
    ASSERT_TRUE(waitFor([&] { return session->simulator->actions(u8("send")).size() >= before + 3; }, 15000));
    const QList<TSimAction> sends = session->simulator->actions(u8("send")).mid(before);
    // The wait accepts three or more, so this exact count is what catches a message sent twice.
    ASSERT_EQ(sends.size(), 3);
    EXPECT_EQ(sends[0].values.value(u8("chatId")).toString(), kCustomer);
    EXPECT_EQ(sends[0].values.value(u8("type")).toString(), u8("chat"));
    EXPECT_EQ(sends[0].values.value(u8("body")).toString(),
              u8("*Menu principal*\n1\xEF\xB8\x8F\xE2\x83\xA3 Comprar passaporte\n2\xEF\xB8\x8F\xE2\x83\xA3 "
                 "Endereço"));
    EXPECT_EQ(sends[1].values.value(u8("type")).toString(), u8("image"));
    EXPECT_EQ(sends[2].values.value(u8("body")).toString(), u8("Digite o número da opção"));
    const QList<TSimMessage> replies = session->simulator->botMessages(kCustomer);
    ASSERT_GE(replies.size(), 3);
    // Earlier tests may have written to the same customer, so the three replies are found from the
    // end of the list: size minus 3 is the menu, minus 2 the picture, minus 1 the question.
    EXPECT_EQ(replies[replies.size() - 3].text, sends[0].values.value(u8("body")).toString());
    EXPECT_TRUE(replies[replies.size() - 2].dataUrl.startsWith(u8("data:image/png;base64,")));
}

// Each reported send answers under its own token: sent with the client's message id, or failed with the
// reason (a number not on WhatsApp), so the program knows which code reached its customer.
TEST_F(JsAbr, AReportedSendAnswersItsOutcomeUnderItsToken) {
    const qsizetype from = session->page->console().size();
    const qsizetype sendsBefore = session->simulator->actions(u8("send")).size();
    session->requests->SendReported(kCustomer, u8("Seu código: 123"), u8("s-ok"));
    session->requests->SendReported(kAbsent, u8("Seu código: 456"), u8("s-falha"));
    // Both tables are keyed by token. The poll reads the same lines again on each turn, and
    // inserting under a token already present replaces the entry, so repeated scans do not inflate
    // the count of two that ends the wait.
    QHash<QString, std::shared_ptr<TSendOutcomeClass>> outcomes;
    QHash<QString, QString> started;
    ASSERT_TRUE(waitFor(
        [&] {
            const QStringList& lines = session->page->console();
            for (qsizetype i = from; i < lines.size(); ++i) {
                const auto envelope = BuildFromText<TResponseConsoleMessage>(lines[i]);
                if (envelope->TypeHeader == TTypeHeader::Th_SendOutcome) {
                    std::shared_ptr<TSendOutcomeClass> record =
                        BuildFromText<TSendOutcomeClass>(envelope->result);
                    // A send can answer twice: first that it has started, with the message id, and
                    // later with its outcome. Only the second kind may count towards the two
                    // outcomes, or the wait would end while a send is still under way.
                    if (record->stage == u8("started"))
                        started.insert(record->token, record->id);
                    else
                        outcomes.insert(record->token, record);
                }
            }
            return outcomes.size() == 2;
        },
        15000));
    // The client's id is told as soon as it has the message, and the outcome names the same one.
    EXPECT_EQ(started.value(u8("s-ok")), outcomes.value(u8("s-ok"))->id);
    // The number that is not on WhatsApp is turned down before the client has a message, so no
    // start is told for it. The single recorded send below shows the same from the simulator's
    // side.
    EXPECT_FALSE(started.contains(u8("s-falha")));
    const auto ok = outcomes.value(u8("s-ok"));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->sent);
    EXPECT_TRUE(ok->id.contains(kCustomer)) << ok->id.toStdString();
    const auto falha = outcomes.value(u8("s-falha"));
    ASSERT_TRUE(falha);
    EXPECT_FALSE(falha->sent);
    EXPECT_FALSE(falha->reason.isEmpty());
    const QList<TSimAction> sends = session->simulator->actions(u8("send")).mid(sendsBefore);
    ASSERT_EQ(sends.size(), 1);
    EXPECT_EQ(sends[0].values.value(u8("body")).toString(), u8("Seu código: 123"));
}

// The answers under one token from the console lines after `from`.
QList<std::shared_ptr<TSendOutcomeClass>> answersUnder(const QStringList& lines, qsizetype from,
                                                       const QString& token) {
    // Keeps the answers in console order, the started stage included. A caller that wants the
    // final one either filters that stage out or takes the last entry. It does not wait, so it is
    // called inside a poll.
    QList<std::shared_ptr<TSendOutcomeClass>> answers;
    for (qsizetype i = from; i < lines.size(); ++i) {
        const auto envelope = BuildFromText<TResponseConsoleMessage>(lines[i]);
        if (envelope->TypeHeader != TTypeHeader::Th_SendOutcome)
            continue;
        std::shared_ptr<TSendOutcomeClass> record = BuildFromText<TSendOutcomeClass>(envelope->result);
        if (record->token == token)
            answers << record;
    }
    return answers;
}

// The page stops waiting for a send whose network result comes late: the outcome is unclear, not failed,
// and names the message, which the chat holds when asked by that id; an id it never had is absent.
TEST_F(JsAbr, ASendThePageGaveUpOnIsUnclearAndTheChatCanBeAskedForIt) {
    TWhatsAppSimulator& sim = *session->simulator;
    const qsizetype from = session->page->console().size();
    // The page's limit of 800 ms lies well below the 2500 ms by which the result is delayed, so
    // the page gives up about 1.7 seconds before the answer could come.
    session->page->run(u8("window.WAPI.sendTimeLimitMs = 800; true"));
    sim.delaySendResults(1, 2500);
    session->requests->SendReported(kCustomer, u8("Seu código: 789"), u8("s-tarde"));
    std::shared_ptr<TSendOutcomeClass> outcome;
    ASSERT_TRUE(waitFor(
        [&] {
            // The started answer is passed over; what remains is the verdict, and the pointer
            // stays null until it has come.
            for (const auto& record : answersUnder(session->page->console(), from, u8("s-tarde")))
                if (record->stage != u8("started"))
                    outcome = record;
            return outcome != nullptr;
        },
        15000));
    EXPECT_EQ(outcome->stage, u8("unclear"));
    EXPECT_FALSE(outcome->sent);
    ASSERT_FALSE(outcome->id.isEmpty());
    EXPECT_EQ(sim.botMessages(kCustomer).last().text, u8("Seu código: 789")); // the customer got it
    session->requests->FindMessage(kCustomer, outcome->id, u8("f-tem"));
    // Replacing the last two characters keeps the length and the beginning of a real id, including
    // the chat's part, so the answer has to come from looking for the message and not from
    // noticing a malformed id.
    session->requests->FindMessage(kCustomer, outcome->id.left(outcome->id.size() - 2) + u8("ZZ"),
                                   u8("f-nao"));
    session->requests->FindMessage(kMember, outcome->id, u8("f-outro"));
    // An empty string stands for no answer yet, which lets the wait below treat all three tokens
    // alike. The token is what ties an answer to its question, as the three may come back in any
    // order.
    const auto stageOf = [&](const char* token) {
        const auto answers = answersUnder(session->page->console(), from, u8(token));
        return answers.isEmpty() ? QString() : answers.last()->stage;
    };
    ASSERT_TRUE(waitFor(
        [&] {
            return !stageOf("f-tem").isEmpty() && !stageOf("f-nao").isEmpty() &&
                   !stageOf("f-outro").isEmpty();
        },
        10000));
    EXPECT_EQ(stageOf("f-tem"), u8("found"));
    EXPECT_EQ(stageOf("f-nao"), u8("absent"));
    EXPECT_EQ(stageOf("f-outro"), u8("absent")); // another chat does not hold it
}

// One row of the table: a request, what the simulator should record, what the page should answer,
// and a check of the values. At least one of action and answer is set in each row, since a row
// with neither would prove nothing.
struct WapiCase {
    const char* name;
    std::function<void(TScriptRequests&, const Who&)> request;
    const char* action; // the recorded action expected, or null
    const char* answer; // the answer expected, or null
    // Read only when an answer is expected; the rows without one leave it at 0.
    int answerTimeoutMs;
    // Called after the expected action and answer have come. A row without an action gets an empty
    // optional, and one without an answer gets an empty text, so a check must not read the part
    // that its row does not expect.
    std::function<void(const std::optional<TSimAction>&, const QString& result, const Who&)> check;
};

// Found by GoogleTest through the argument's type. A failure then names the case, where the
// default for a struct like this would print its bytes.
void PrintTo(const WapiCase& c, std::ostream* os) {
    *os << c.name;
}

// Turns whatever the simulator recorded into text, so a code kept as a number and one kept as a
// string both compare equal to 200 written as text. A missing action or key gives an empty string
// and makes the comparison fail without a crash.
QString value(const std::optional<TSimAction>& action, const char* key) {
    return action ? action->values.value(QLatin1String(key)).toVariant().toString() : QString();
}

// The rows run against one shared page, so they are arranged to stay out of each other's way: a
// row that deletes, clears, leaves or removes has a chat, group or member to itself. A new row of
// that kind needs its own id in Who and its chat in SetUpTestSuite, where the number of chats
// waited for then changes too.
std::vector<WapiCase> wapiCases() {
    using Action = std::optional<TSimAction>;
    return {
        {"SendBase64",
         [](TScriptRequests& r, const Who& w) {
             r.SendBase64(u8("data:image/jpg;base64,") + kPng, w.customer, u8("foto.jpg"),
                          u8("Legenda *negrito*"));
         },
         "send", nullptr, 0,
         [](const Action& a, const QString&, const Who&) {
             EXPECT_EQ(value(a, "type"), u8("image"));
             EXPECT_EQ(value(a, "fileName"), u8("foto.jpg"));
             EXPECT_EQ(value(a, "caption"), u8("Legenda *negrito*"));
             // The request says image/jpg, which is not a registered type; what reaches the client
             // must say image/jpeg.
             EXPECT_EQ(value(a, "mimetype"), u8("image/jpeg"));
             // The prefix data:image/jpeg;base64, is 5 + 10 + 8 = 23 characters. With jpg left in
             // place it would be 22, so the length shows that the prefix was corrected and that
             // the picture arrived whole.
             EXPECT_EQ(value(a, "dataUrlLength").toInt(), 23 + kPng.size());
         }},
        {"SendContact", [](TScriptRequests& r, const Who& w) { r.SendContact(w.customer, w.member); }, "send",
         nullptr, 0,
         [](const Action& a, const QString&, const Who& w) {
             EXPECT_EQ(value(a, "type"), u8("vcard"));
             const QString d = w.member.section(u'@', 0, 0);
             // For 5511922220001 the pieces are 11, 92222 and 0001, which gives
             // waid=5511922220001:+55 11 92222-0001. The number stands twice in a vCard: bare, for
             // the client to link to, and formatted, for people to read.
             EXPECT_TRUE(value(a, "body").contains(
                 u8("waid=%1:+55 %2 %3-%4").arg(d, d.mid(2, 2), d.mid(4, 5), d.mid(9))))
                 << value(a, "body").toStdString();
             EXPECT_EQ(value(a, "vcardFormattedName"), u8("Membro"));
         }},
        {"SendTyping", [](TScriptRequests& r, const Who& w) { r.SendTyping(w.customer); }, "chatState",
         nullptr, 0,
         [](const Action& a, const QString&, const Who& w) {
             // The request names the phone, while the typing state has to arrive in the chat the
             // customer writes from, which is the @lid chat for LID customers.
             EXPECT_EQ(value(a, "chatId"), chatOf(w.customer));
             EXPECT_EQ(value(a, "state"), u8("composing"));
         }},
        {"SendPaused", [](TScriptRequests& r, const Who& w) { r.SendPaused(w.customer); }, "chatState",
         nullptr, 0,
         [](const Action& a, const QString&, const Who& w) {
             EXPECT_EQ(value(a, "chatId"), chatOf(w.customer));
             EXPECT_EQ(value(a, "state"), u8("paused"));
         }},
        {"SendLinkPreview",
         [](TScriptRequests& r, const Who& w) {
             r.SendLinkPreview(w.customer, u8("https://clube.example/passaportes"), u8("Veja"));
         },
         "send", nullptr, 0,
         [](const Action& a, const QString&, const Who&) {
             // The link comes first among the arguments but last in the message, on a line of its
             // own under the text.
             EXPECT_EQ(value(a, "body"), u8("Veja\nhttps://clube.example/passaportes"));
             EXPECT_EQ(value(a, "matchedText"), u8("https://clube.example/passaportes"));
         }},
        {"SendLocation",
         [](TScriptRequests& r, const Who& w) {
             // One coordinate is given with a decimal comma and the other with a point; both must
             // arrive as numbers. The place's name carries a line break in the program's
             // two-character form.
             r.SendLocation(w.customer, u8("-23,5505"), u8("-46.6333"), u8("Clube Brivo\\nRua A, 1"));
         },
         "send", nullptr, 0,
         [](const Action& a, const QString&, const Who&) {
             EXPECT_EQ(value(a, "type"), u8("location"));
             EXPECT_DOUBLE_EQ(a->values.value(u8("lat")).toDouble(), -23.5505);
             EXPECT_DOUBLE_EQ(a->values.value(u8("lng")).toDouble(), -46.6333);
             EXPECT_EQ(value(a, "loc"), u8("Clube Brivo\nRua A, 1"));
             // the client types the stanza as text only with the script's patch; the server refuses it
             // otherwise
             EXPECT_EQ(value(a, "stanzaType"), u8("text"));
             EXPECT_EQ(value(a, "result"), u8("ok"));
         }},
        {"SendPool",
         [](TScriptRequests& r, const Who& w) {
             // The options travel as the text of a JSON array, and the check compares them as an
             // array, so both their order and their accents count. The poll goes to a group, which
             // is why the common check on the chat of a send leaves groups out.
             r.SendPool(w.group, u8("Qual dia?"), u8(R"(["Sábado","Domingo"])"));
         },
         "send", nullptr, 0,
         [](const Action& a, const QString&, const Who& w) {
             EXPECT_EQ(value(a, "chatId"), w.group);
             EXPECT_EQ(value(a, "type"), u8("poll_creation"));
             EXPECT_EQ(value(a, "pollName"), u8("Qual dia?"));
             EXPECT_EQ(a->values.value(u8("pollOptions")).toArray(),
                       (QJsonArray{u8("Sábado"), u8("Domingo")}));
         }},
        {"SendButtons",
         [](TScriptRequests& r, const Who& w) {
             r.SendButtons(
                 w.customer, u8("Escolha"),
                 u8(R"([{"buttonText":{"displayText":"Sim"}},{"buttonText":{"displayText":"Não"}}])"),
                 u8("rodapé"));
         },
         "send", nullptr, 0,
         [](const Action& a, const QString&, const Who&) {
             // Buttons go out as plain text: the question, an empty line, one label to a line, an
             // empty line, and the footer.
             EXPECT_EQ(value(a, "body"), u8("Escolha\n\nSim\nNão\n\nrodapé"));
         }},
        {"SendButtonList",
         [](TScriptRequests& r, const Who& w) {
             r.SendButtonList(
                 w.customer, u8("Produtos"), u8("Escolha um"), u8("Ver"),
                 u8(R"([{"title":"Passaportes","rows":[{"title":"Adulto","description":"R$ 50,00"}]}])"));
         },
         "send", nullptr, 0,
         [](const Action& a, const QString&, const Who&) {
             // A list becomes text as well: title and description, an empty line, then each
             // section in bold with its rows as name, dash and description. The label Ver, meant
             // for the button that would open the list, has no place in it.
             EXPECT_EQ(value(a, "body"), u8("Produtos\nEscolha um\n\n*Passaportes*\nAdulto - R$ 50,00"));
         }},
        {"ReadMessages", [](TScriptRequests& r, const Who& w) { r.ReadMessages(w.chatToRead); }, "seen",
         nullptr, 0,
         [](const Action& a, const QString&, const Who& w) {
             EXPECT_EQ(value(a, "chatId"), chatOf(w.chatToRead));
             EXPECT_TRUE(a->values.value(u8("available")).toBool())
                 << "marked available around the seen mark";
         }},
        {"DeleteMessages", [](TScriptRequests& r, const Who& w) { r.DeleteMessages(w.chatToDelete); },
         "delete", nullptr, 0,
         [](const Action& a, const QString&, const Who& w) {
             EXPECT_EQ(value(a, "chatId"), chatOf(w.chatToDelete));
         }},
        {"CleanChat", [](TScriptRequests& r, const Who& w) { r.CleanChat(w.chatToClear); }, "clear", nullptr,
         0,
         [](const Action& a, const QString&, const Who& w) {
             EXPECT_EQ(value(a, "chatId"), chatOf(w.chatToClear));
             EXPECT_FALSE(a->values.value(u8("keepStarred")).toBool());
         }},
        {"CreateGroup",
         [](TScriptRequests& r, const Who&) { r.CreateGroup(u8("Excursão de sábado"), u8("5511933330001")); },
         "createGroup", "getAllGroups", 10000,
         [](const Action& a, const QString& result, const Who&) {
             EXPECT_EQ(value(a, "title"), u8("Excursão de sábado"));
             // The request gives a bare number and the group must be created with the full id, so
             // the suffix is added on the way.
             EXPECT_EQ(a->values.value(u8("participants")).toArray(), QJsonArray{u8("5511933330001@c.us")});
             // The id that the simulator gave the new group must be in the answer, which shows
             // that the list was read after the group existed and not before.
             EXPECT_TRUE(BuildFromText<TRetornoAllGroups>(result)->Numbers.contains(value(a, "groupId")));
         }},
        {"GroupAddParticipant",
         [](TScriptRequests& r, const Who& w) { r.GroupAddParticipant(w.group, w.newMember); },
         "addParticipant", "GetAllGroupContacts", 10000,
         [](const Action& a, const QString& result, const Who& w) {
             EXPECT_EQ(value(a, "groupId"), w.group);
             EXPECT_EQ(value(a, "participant"), w.newMember);
             EXPECT_EQ(value(a, "code"), u8("200"));
             // The answer is one text with commas between the ids. Splitting it compares whole
             // ids, where a plain search could be satisfied by part of a longer one.
             EXPECT_TRUE(
                 BuildFromText<TClassAllGroupContacts>(result)->result.split(u',').contains(w.newMember));
         }},
        {"GroupRemoveParticipant",
         [](TScriptRequests& r, const Who& w) { r.GroupRemoveParticipant(w.group, w.memberToRemove); },
         "removeParticipant", "GetAllGroupContacts", 10000,
         [](const Action& a, const QString& result, const Who& w) {
             EXPECT_EQ(value(a, "participant"), w.memberToRemove);
             EXPECT_EQ(value(a, "code"), u8("200"));
             // Here the plain search is the stricter choice: the id must not occur anywhere in the
             // list.
             EXPECT_FALSE(BuildFromText<TClassAllGroupContacts>(result)->result.contains(w.memberToRemove));
         }},
        {"GroupPromoteParticipant",
         [](TScriptRequests& r, const Who& w) { r.GroupPromoteParticipant(w.group, w.memberToPromote); },
         "promoteParticipant", "getAllGroupAdmins", 10000,
         [](const Action& a, const QString& result, const Who& w) {
             EXPECT_EQ(value(a, "participant"), w.memberToPromote);
             const QStringList admins = BuildFromText<TRetornoAllGroupAdmins>(result)->Numbers;
             EXPECT_TRUE(admins.contains(w.memberToPromote)) << admins.join(u8(",")).toStdString();
             // The account's own id, the same one that fGetMe answers with. Promoting a member
             // must add to the administrators and not replace them.
             EXPECT_TRUE(admins.contains(u8("5511900000000@c.us")));
         }},
        {"GroupDemoteParticipant",
         [](TScriptRequests& r, const Who& w) { r.GroupDemoteParticipant(w.group, w.memberToDemote); },
         "demoteParticipant", "getAllGroupAdmins", 10000,
         [](const Action& a, const QString& result, const Who& w) {
             EXPECT_EQ(value(a, "participant"), w.memberToDemote);
             EXPECT_FALSE(BuildFromText<TRetornoAllGroupAdmins>(result)->Numbers.contains(w.memberToDemote));
         }},
        {"GroupLeave", [](TScriptRequests& r, const Who& w) { r.GroupLeave(w.otherGroup); }, "leaveGroup",
         nullptr, 0,
         [](const Action& a, const QString&, const Who& w) {
             EXPECT_EQ(value(a, "groupId"), w.otherGroup);
             EXPECT_EQ(value(a, "code"), u8("200"));
         }},
        {"GroupJoinViaLink",
         [](TScriptRequests& r, const Who&) {
             r.GroupJoinViaLink(u8("https://chat.whatsapp.com/AbCdEf123456"));
         },
         "joinGroup", "getAllGroups", 10000,
         [](const Action& a, const QString& result, const Who&) {
             // The code is the last part of the link; the answer must then list the group that the
             // simulator joined for it.
             EXPECT_EQ(value(a, "code"), u8("AbCdEf123456"));
             EXPECT_TRUE(BuildFromText<TRetornoAllGroups>(result)->Numbers.contains(value(a, "groupId")));
         }},
        {"getGroupInviteLink", [](TScriptRequests& r, const Who& w) { r.getGroupInviteLink(w.group); },
         "inviteCode", "GetGroupInviteLink", 10000,
         [](const Action& a, const QString& result, const Who&) {
             ASSERT_FALSE(value(a, "code").isEmpty());
             // The answer carries the whole link as plain text, not as a record, so it is compared
             // directly with the code that the simulator handed out.
             EXPECT_EQ(result, u8("https://chat.whatsapp.com/") + value(a, "code"));
         }},
        {"revokeGroupInviteLink", [](TScriptRequests& r, const Who& w) { r.revokeGroupInviteLink(w.group); },
         "revokeInvite", nullptr, 0,
         [](const Action& a, const QString&, const Who& w) { EXPECT_EQ(value(a, "groupId"), w.group); }},
        {"setNewName", [](TScriptRequests& r, const Who&) { r.setNewName(u8("Clube Brivo Lazer")); },
         "setPushname", nullptr, 0,
         [](const Action& a, const QString&, const Who&) {
             EXPECT_EQ(value(a, "name"), u8("Clube Brivo Lazer"));
         }},
        {"setNewStatus",
         [](TScriptRequests& r, const Who&) { r.setNewStatus(u8("Aberto das 8h às 18h ☀️")); },
         "setStatus", nullptr, 0,
         [](const Action& a, const QString&, const Who&) {
             EXPECT_EQ(value(a, "status"), u8("Aberto das 8h às 18h ☀️"));
         }},
        {"getStatus", [](TScriptRequests& r, const Who& w) { r.getStatus(w.customer); }, "getStatus",
         "GetStatusMessage", 10000,
         [](const Action& a, const QString& result, const Who& w) {
             // Asked and answered by phone id for both sets; a LID must not show through in what
             // the program reads.
             EXPECT_EQ(value(a, "id"), w.customer);
             const auto status = BuildFromText<TResponseStatusMessage>(unwrapped(result));
             EXPECT_EQ(status->id, w.customer);
             EXPECT_EQ(status->status, u8("Olá! Eu estou usando o WhatsApp."));
         }},
        {"fGetMe", [](TScriptRequests& r, const Who&) { r.fGetMe(); }, nullptr, "GetMe", 10000,
         [](const Action&, const QString& result, const Who&) {
             const auto me = BuildFromText<TGetMeClass>(unwrapped(result));
             EXPECT_EQ(me->me, u8("5511900000000@c.us"));
             // The battery level is a number in this record, while GetBatteryLevel answers the
             // same 87 as text.
             EXPECT_EQ(me->battery, 87);
             EXPECT_FALSE(me->pushname.isEmpty());
             ASSERT_NE(me->status, nullptr);
             EXPECT_EQ(me->status->id, u8("5511900000000@c.us"));
         }},
        {"GetMyNumber", [](TScriptRequests& r, const Who&) { r.GetMyNumber(); }, nullptr, "GetMyNumber",
         10000,
         [](const Action&, const QString& result, const Who&) {
             EXPECT_EQ(BuildFromText<TResponseMyNumber>(result)->result, u8("5511900000000"));
         }},
        {"GetBatteryLevel", [](TScriptRequests& r, const Who&) { r.GetBatteryLevel(); }, nullptr,
         "GetBatteryLevel", 10000,
         [](const Action&, const QString& result, const Who&) {
             EXPECT_EQ(BuildFromText<TResponseBattery>(result)->result, u8("87"));
         }},
        {"CheckDelivered", [](TScriptRequests& r, const Who&) { r.CheckDelivered(); }, nullptr,
         "getIsDelivered", 10000,
         [](const Action&, const QString& result, const Who&) {
             // the last message the account sent and saw delivered went to a number of this suite
             EXPECT_TRUE(BuildFromText<TResponseIsDelivered>(result)->result.startsWith(u8("55119")))
                 << result.toStdString();
         }},
        {"CheckIsConnected", [](TScriptRequests& r, const Who&) { r.CheckIsConnected(); }, nullptr,
         "GetCheckIsConnected", 10000,
         [](const Action&, const QString& result, const Who&) {
             EXPECT_TRUE(BuildFromText<TResponseCheckIsConnected>(result)->result);
         }},
        {"CheckIsValidNumber", [](TScriptRequests& r, const Who& w) { r.CheckIsValidNumber(w.customer); },
         "queryExists", "GetCheckIsValidNumber", 10000,
         [](const Action&, const QString& result, const Who& w) {
             const auto check = BuildFromText<TResponseCheckIsValidNumber>(result);
             EXPECT_TRUE(check->Result);
             // The program looks its customer up by the number it asked about, so the phone id has
             // to come back even for a customer whose chat is an @lid one.
             EXPECT_EQ(check->Number, w.customer);
         }},
        {"CheckIsValidNumberAbsent", [](TScriptRequests& r, const Who&) { r.CheckIsValidNumber(kAbsent); },
         "queryExists", "GetCheckIsValidNumber", 10000,
         [](const Action& a, const QString& result, const Who&) {
             EXPECT_FALSE(a->values.value(u8("exists")).toBool());
             EXPECT_FALSE(BuildFromText<TResponseCheckIsValidNumber>(result)->Result);
         }},
        {"NewCheckIsValidNumber",
         [](TScriptRequests& r, const Who& w) { r.NewCheckIsValidNumber(w.customer.section(u'@', 0, 0)); },
         "queryExists", "NewCheckIsValidNumber", 10000,
         [](const Action&, const QString& result, const Who& w) {
             const auto check = BuildFromText<TReturnCheckNumber>(unwrapped(result));
             EXPECT_EQ(check->id, w.customer);
             EXPECT_TRUE(check->valid);
         }},
        {"NewCheckIsValidNumberAbsent",
         [](TScriptRequests& r, const Who&) { r.NewCheckIsValidNumber(kAbsent); }, "queryExists",
         "NewCheckIsValidNumber", 10000,
         [](const Action&, const QString& result, const Who&) {
             EXPECT_FALSE(BuildFromText<TReturnCheckNumber>(unwrapped(result))->valid);
         }},
        {"GetProfilePicThumbURL",
         [](TScriptRequests& r, const Who& w) { r.GetProfilePicThumbURL(w.customer); }, "profilePic",
         "GetProfilePicThumb", 10000,
         [](const Action&, const QString& result, const Who&) {
             // The answer holds Base64, which is decoded here and recognised by the signature that
             // a PNG file begins with, so an error text or an empty picture would fail.
             const QByteArray png = QByteArray::fromBase64(
                 BuildFromText<TResponseGetProfilePicThumb>(result)->Base64.toLatin1());
             EXPECT_TRUE(png.startsWith("\x89PNG\r\n")) << result.left(60).toStdString();
         }},
        {"GetAllContacts", [](TScriptRequests& r, const Who&) { r.GetAllContacts(); }, nullptr,
         "GetAllContacts", 10000,
         [](const Action&, const QString& result, const Who& w) {
             bool found = false;
             const auto contacts = BuildFromText<TRetornoAllContacts>(result);
             // Contacts are listed under their phone id in both sets, unlike the chats in the next
             // row, which carry the id of the chat itself.
             for (const auto& contact : contacts->result)
                 found = found || (contact->id == w.customer && contact->pushname == u8("Maria Souza"));
             EXPECT_TRUE(found) << result.left(300).toStdString();
         }},
        {"GetAllChats", [](TScriptRequests& r, const Who&) { r.GetAllChats(); }, nullptr, "getAllChats",
         10000,
         [](const Action&, const QString& result, const Who& w) {
             bool customer = false;
             bool group = false;
             const auto chats = BuildFromText<TChatList>(result);
             // Looks for a customer and a group in the same list and checks the group flag of
             // each, so a list with only one kind of chat, or with the flag wrong, fails.
             for (const auto& chat : chats->result) {
                 customer = customer || (chat->id == chatOf(w.customer) && !chat->isGroup);
                 group = group || (chat->id == w.group && chat->isGroup);
             }
             EXPECT_TRUE(customer && group) << result.left(300).toStdString();
         }},
        {"listGroupContacts", [](TScriptRequests& r, const Who& w) { r.listGroupContacts(w.group); }, nullptr,
         "GetAllGroupContacts", 10000,
         [](const Action&, const QString& result, const Who& w) {
             EXPECT_TRUE(
                 BuildFromText<TClassAllGroupContacts>(result)->result.split(u',').contains(w.member));
         }},
        {"GetAllGroups", [](TScriptRequests& r, const Who&) { r.GetAllGroups(); }, nullptr, "getAllGroups",
         10000,
         [](const Action&, const QString& result, const Who& w) {
             EXPECT_TRUE(BuildFromText<TRetornoAllGroups>(result)->Numbers.contains(w.group));
         }},
    };
}

// Takes the page from JsAbr and adds the parameter, a pair of table row and account set. Each row
// therefore runs twice, for phone customers and for LID customers, with the same expectations.
class WapiRequest : public JsAbr, public ::testing::WithParamInterface<std::tuple<WapiCase, Who>> {};

TEST_P(WapiRequest, ReachesTheSimulatorOrAnswersUnderItsName) {
    const WapiCase& c = std::get<0>(GetParam());
    const Who& w = std::get<1>(GetParam());
    const qsizetype mark = session->page->console().size();
    // Counts are noted before the request because earlier rows have left actions of the same type
    // in the shared simulator.
    const qsizetype before = c.action ? session->simulator->actions(QString::fromLatin1(c.action)).size() : 0;
    const qsizetype queriesBefore = session->simulator->actions(u8("queryExists")).size();
    // a fresh builder: it holds back a second read of chats or contacts until the first one is answered
    TScriptRequests requests(*session->runner);
    c.request(requests, w);
    std::optional<TSimAction> action;
    if (c.action) {
        // The action is awaited first and the answer second. Both marks were noted before the
        // request, so an answer that comes ahead of the action is still found.
        action = session->actionAfter(before, QString::fromLatin1(c.action));
        ASSERT_TRUE(action.has_value())
            << "no " << c.action
            << " action; console: " << session->page->console().mid(mark).join(u8("\n")).toStdString();
    }
    QString result;
    if (c.answer) {
        const auto raw = session->envelopeAfter(mark, QString::fromLatin1(c.answer), c.answerTimeoutMs);
        ASSERT_TRUE(raw.has_value()) << "no " << c.answer << " answer; console: "
                                     << session->page->console().mid(mark).join(u8("\n")).toStdString();
        const auto envelope = BuildFromText<TResponseConsoleMessage>(*raw);
        // mid(3) drops the three characters in front of the header's name, so Th_GetMyNumber is
        // compared as GetMyNumber. Case is ignored because the script and the program's headers do
        // not agree on it: the table has both getAllGroups and GetAllGroupContacts.
        EXPECT_EQ(TypeHeaderName(envelope->TypeHeader)
                      .mid(3)
                      .compare(QString::fromLatin1(c.answer), Qt::CaseInsensitive),
                  0);
        result = envelope->result;
    }
    c.check(action, result, w);
    if (action && action->type == u8("send")) {
        // the client took the message from the sender the chat knows, and the network sent it
        EXPECT_EQ(value(action, "result"), u8("ok")) << "from " << value(action, "from").toStdString();
        // Applies to all the rows that send, so their own checks need not repeat it: the message
        // must land in the customer's own chat, which for LID customers is not the phone id that
        // the request named.
        if (!value(action, "chatId").endsWith(u8("@g.us")))
            EXPECT_EQ(value(action, "chatId"), chatOf(w.customer));
    }
    // Rows with queryExists as their action are left out, since asking the server is their
    // purpose. For the other requests to a LID customer the count must not have moved.
    if (w.lid && (!c.action || QLatin1String(c.action) != QLatin1String("queryExists")))
        EXPECT_EQ(session->simulator->actions(u8("queryExists")).size(), queriesBefore)
            << "the phone's LID is known in the page: no server query";
    EXPECT_TRUE(session->simulator->actions(u8("moduleRun")).isEmpty()) << "a module nobody loaded was run";
}

INSTANTIATE_TEST_SUITE_P(Templates, WapiRequest,
                         ::testing::Combine(::testing::ValuesIn(wapiCases()),
                                            ::testing::Values(kByPhone, kByLid)),
                         [](const ::testing::TestParamInfo<std::tuple<WapiCase, Who>>& info) {
                             // Gives names such as SendBase64_phone and SendBase64_lid. GoogleTest
                             // requires them to be unique and made of letters, digits and
                             // underscores, so a new row must not reuse a name or put a space or a
                             // dash in it.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_F(JsAbr, IsLoggedInAndTheQueriesWithoutAnAnswerRunInThePage) {
    // The call is made without awaiting anything: isLoggedIn has to give its value directly, since
    // a promise would not come back as true.
    EXPECT_TRUE(session->page->run(u8("WAPI.isLoggedIn();")).toBool());
    EXPECT_EQ(session->page->run(u8("typeof window.WAPI.getUnreadMessages")).toString(), u8("function"));
}

// The program may inject the script again into a page that has it. Two more injections and three
// monitor starts must leave one copy at work: one message reported once, one report a second, and
// one listener on the client's messages.
TEST_F(JsAbr, ASecondInjectionNeitherReportsTwiceNorRunsTwoMonitors) {
    session->requests->StartMonitor(1);
    ASSERT_TRUE(session->inject());
    session->requests->StartMonitor(1);
    ASSERT_TRUE(session->inject());
    session->requests->StartMonitor(1);
    letRun(1500);
    const qsizetype mark = session->page->console().size();
    QElapsedTimer clock;
    clock.start();
    const QString id = session->simulator->customerMessage(u8("5511966660001"), u8("Ana"), u8("oi de novo"));
    int reports = 0;
    int mentions = 0;
    // A reference to the page's own list, so the counting below sees lines that arrive later
    // without fetching the list again.
    const QStringList& lines = session->page->console();
    const auto count = [&] {
        // Both counters start from zero on each call because the function is polled and reads all
        // the lines since the mark each time. Empty reports count as well, as it is the pace of
        // the rounds that is measured.
        reports = 0;
        mentions = 0;
        for (qsizetype i = mark; i < lines.size(); ++i) {
            if (BuildFromText<TResponseConsoleMessage>(lines[i])->TypeHeader ==
                TTypeHeader::Th_GetUnreadMessages)
                ++reports;
            mentions += lines[i].count(id);
        }
        return reports;
    };
    letRun(4200);
    // a loaded machine may hold the page's timers back: the pace is judged over the time it took
    EXPECT_TRUE(waitFor([&] { return count() >= 3; }, 30000)) << lines.mid(mark).join(u8("\n")).toStdString();
    count();
    // Read after the last count, so the time covers all the lines counted. After 4.2 seconds the
    // whole seconds are 4 and the bound is 6: four rounds and a report on arrival fit, while two
    // monitors would write about eight.
    const qint64 seconds = clock.elapsed() / 1000;
    EXPECT_EQ(mentions, 1);
    // one monitor of one second: about a report a second, not two or three
    EXPECT_LE(reports, seconds + 2);
    // Reads the client's own list of listeners for new messages. An old copy that stayed attached
    // would not always show in the reports, but it would here.
    EXPECT_EQ(session->page->run(u8("require('WAWebCollections').Msg._events['add'].length")).toInt(), 1)
        << "listeners of old copies are detached";
}

// A hidden page (the console window minimised) gets one timer wake-up a minute after five minutes; here the
// page's timers stop altogether, and the reports must keep coming.
TEST_F(JsAbr, TheMonitorKeepsItsPaceWhenThePageTimersAreHeldBack) {
    const qsizetype mark = session->page->console().size();
    QElapsedTimer clock;
    clock.start();
    // The order within this one script matters: the real function is kept, the monitor starts, and
    // only then is setTimeout replaced by one that accepts a callback and does not run it. From
    // there on a monitor that paces itself with the page's setTimeout would fall silent.
    session->page->run(u8("window.__realSetTimeout = window.setTimeout; startMonitor(1);"
                          " window.setTimeout = function () { return 0; }; true"));
    int reports = 0;
    const QStringList& lines = session->page->console();
    const auto count = [&] {
        reports = 0;
        for (qsizetype i = mark; i < lines.size(); ++i)
            if (BuildFromText<TResponseConsoleMessage>(lines[i])->TypeHeader ==
                TTypeHeader::Th_GetUnreadMessages)
                ++reports;
        return reports;
    };
    letRun(3600);
    // a loaded machine may hold the page back: the pace is judged over the time it took
    EXPECT_TRUE(waitFor([&] { return count() >= 3; }, 30000)) << lines.mid(mark).join(u8("\n")).toStdString();
    // The page is shared, so its timer function has to be put back. Only expectations stand before
    // this line, which do not leave the test when they fail.
    session->page->run(u8("window.setTimeout = window.__realSetTimeout; true"));
    count();
    // The elapsed time is cut to whole seconds: after 3.6 seconds the bound is 3 + 2 = 5 reports,
    // so keeping the pace must not turn into reporting faster.
    EXPECT_LE(reports, clock.elapsed() / 1000 + 2);
}

// A conflict, as when the account is opened elsewhere, counts as a loss without a waiting time.
// The program hears of it once and not at each round while it lasts, and hears once more when the
// connection is back.
TEST_F(JsAbr, ALostConnectionIsReportedOnceAndItsReturnAfterwards) {
    session->requests->StartMonitor(1);
    letRun(300);
    const qsizetype mark = session->page->console().size();
    session->simulator->dropConnection(u8("CONFLICT"));
    const auto lost = session->envelopeAfter(mark, u8("OnChangeConnect"), 5000);
    ASSERT_TRUE(lost.has_value());
    EXPECT_FALSE(
        BuildFromText<TOnChangeConnect>(BuildFromText<TResponseConsoleMessage>(*lost)->result)->result);
    EXPECT_EQ(BuildFromText<TResponseConsoleMessage>(*lost)->TypeHeader, TTypeHeader::Th_OnChangeConnect);
    letRun(2500);
    // envelopes() looks through the page's whole console and not from a mark, so this count also
    // covers the earlier tests of the suite: a test that drops the connection belongs after this
    // one.
    EXPECT_EQ(session->page->envelopes(u8("OnChangeConnect")).size(), 1) << "reported once";

    const qsizetype back = session->page->console().size();
    session->simulator->restoreConnection();
    const auto restored = session->envelopeAfter(back, u8("OnChangeConnect"), 5000);
    ASSERT_TRUE(restored.has_value());
    EXPECT_TRUE(
        BuildFromText<TOnChangeConnect>(BuildFromText<TResponseConsoleMessage>(*restored)->result)->result);
}

// The client goes through short timeouts by itself. This one lasts 2.5 seconds, and neither its
// start nor its end may be reported, since a return without a loss would confuse the program as
// well.
TEST_F(JsAbr, AShortTimeoutIsNotALostConnection) {
    session->requests->StartMonitor(1);
    letRun(300);
    const qsizetype before = session->page->envelopes(u8("OnChangeConnect")).size();
    session->simulator->dropConnection(u8("TIMEOUT"));
    letRun(2500);
    session->simulator->restoreConnection();
    // Time for a report that was already on its way to appear after the connection has come back.
    letRun(1500);
    EXPECT_EQ(session->page->envelopes(u8("OnChangeConnect")).size(), before);
}

// The counterpart of the test above: the same state, left in place until the script reports it,
// which may take up to 15 seconds.
TEST_F(JsAbr, ATimeoutThatLastsIsALostConnection) {
    session->requests->StartMonitor(1);
    letRun(300);
    const qsizetype mark = session->page->console().size();
    session->simulator->dropConnection(u8("TIMEOUT"));
    const auto lost = session->envelopeAfter(mark, u8("OnChangeConnect"), 15000);
    // Restored before the assertion, which leaves the test when it fails; otherwise the tests
    // after this one would begin without a connection.
    session->simulator->restoreConnection();
    ASSERT_TRUE(lost.has_value());
    EXPECT_FALSE(
        BuildFromText<TOnChangeConnect>(BuildFromText<TResponseConsoleMessage>(*lost)->result)->result);
    // Searches from the same mark as the loss, so the filter is needed to pass over that first
    // line, whose value is false, and find the one that says true.
    EXPECT_TRUE(session
                    ->envelopeAfter(mark, u8("OnChangeConnect"), 5000,
                                    [](const QString& line) { return line.contains(u8("true")); })
                    .has_value());
}

// The caller is given as a bare number and must be reported as a full id, which the program can
// use as the address of a chat.
TEST_F(JsAbr, AnIncomingCallIsReportedWithTheCaller) {
    session->requests->StartMonitor(1);
    letRun(300);
    const qsizetype mark = session->page->console().size();
    session->simulator->incomingCall(u8("5511977770000"));
    const auto raw = session->envelopeAfter(mark, u8("GetIncomingCall"), 5000);
    ASSERT_TRUE(raw.has_value());
    const auto envelope = BuildFromText<TResponseConsoleMessage>(*raw);
    EXPECT_EQ(envelope->TypeHeader, TTypeHeader::Th_GetIncomingCall);
    EXPECT_EQ(BuildFromText<TReturnIncomingCall>(envelope->result)->contact, u8("5511977770000@c.us"));
    letRun(2500);
    // Counted over the whole console, after more than two further rounds of the monitor: a call
    // that goes on ringing is still one report.
    EXPECT_EQ(session->page->envelopes(u8("GetIncomingCall")).size(), 1);
}

// A message can reach the client before its text can be read. Reporting it then would give the bot
// an empty text, and marking it as reported would lose the real one, so the report has to wait for
// the decryption.
TEST_F(JsAbr, AnEncryptedMessageIsReportedOnceWithItsTextAfterDecryption) {
    session->requests->StartMonitor(1);
    session->simulator->setCiphertextDelay(2200);
    const qsizetype mark = session->page->console().size();
    const QString id =
        session->simulator->customerMessage(u8("5511988880001"), u8("Bia"), u8("mensagem cifrada"));
    // Put back at once for the messages of later tests; the one already written keeps its delay,
    // as the next check relies on.
    session->simulator->setCiphertextDelay(0);
    // With 2200 ms until the text can be read, 1500 ms contain at least one round of a one-second
    // monitor in which the message is still encrypted.
    letRun(1500);
    for (const QString& report : session->reportsAfter(mark))
        EXPECT_FALSE(report.contains(id)) << "reported while still encrypted: " << report.toStdString();
    const auto raw = session->envelopeAfter(mark, u8("getUnreadMessages"), 6000,
                                            [&](const QString& line) { return line.contains(id); });
    ASSERT_TRUE(raw.has_value());
    const auto list = BuildFromText<TChatList>(BuildFromText<TResponseConsoleMessage>(*raw)->result);
    ASSERT_FALSE(list->result.empty());
    for (const auto& chat : list->result)
        if (chat->id == u8("5511988880001@c.us"))
            EXPECT_EQ(chat->messages.front()->body, u8("mensagem cifrada"));
    letRun(2000);
    // Counted from the first mark, across the time before and after decryption, so a report from
    // either side would add to the sum.
    int mentions = 0;
    for (const QString& report : session->reportsAfter(mark))
        mentions += report.count(id);
    EXPECT_EQ(mentions, 1);
}

TEST_F(JsAbr, StopMonitorEndsTheReports) {
    session->requests->StartMonitor(1);
    letRun(1200);
    session->requests->StopMonitor();
    // Lets a round that had already begun finish its line before the mark is noted.
    letRun(200);
    const qsizetype mark = session->page->console().size();
    // Gives the stopped monitor two things that it would normally report, a new message and a lost
    // connection, and time for more than two rounds.
    session->simulator->customerMessage(u8("5511988880002"), u8("Caio"), u8("alguém?"));
    session->simulator->dropConnection(u8("CONFLICT"));
    letRun(2500);
    session->simulator->restoreConnection();
    // Ten milliseconds are enough, since the waiting has been done above and this only reads the
    // lines that are there. Without a filter an empty report would be found as well, so silence
    // here means that no round ran at all.
    EXPECT_FALSE(session->envelopeAfter(mark, u8("getUnreadMessages"), 10).has_value());
    EXPECT_FALSE(session->envelopeAfter(mark, u8("OnChangeConnect"), 10).has_value());
}

TEST_F(JsAbr, EveryConsoleLineIsAnEnvelopeOrMarkedAndAReplacedConsoleLogSwallowsNothing) {
    // Acts as a client that replaces the page's own functions: log swallows its text and stringify
    // returns rubbish. The answer must still come, so the script cannot depend on whatever these
    // names point to at the time of a request.
    session->page->run(
        u8("console.log = function () {}; JSON.stringify = function () { return 'x'; }; true"));
    const qsizetype mark = session->page->console().size();
    session->requests->GetMyNumber();
    EXPECT_TRUE(session->envelopeAfter(mark, u8("GetMyNumber"), 5000).has_value());
    session->page->run(u8("delete console.log; delete JSON.stringify; true"));
    // Goes through all that the suite has written so far and not only this test's lines. Text that
    // is not an envelope is allowed if it carries one of the two prefixes, the script's own or
    // that of BrowserPage::await.
    for (const QString& line : session->page->console()) {
        if (line.startsWith(u8("[js.abr] ")) || line.startsWith(u8("[test] ")))
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
        ASSERT_TRUE(document.isObject()) << line.toStdString();
        // The name must come first as text, not merely be present: the parsed object would not
        // show a change in the order of the keys.
        EXPECT_TRUE(line.startsWith(u8("{\"name\":")));
        // The result has to be a string even when it holds a record, because the program parses it
        // in a second step.
        EXPECT_TRUE(document.object().value(u8("result")).isString()) << line.toStdString();
    }
}

// A fresh page whose send and group modules appear only seconds after login: the first requests wait for
// them.
TEST(JsAbrLateModules, RequestsMadeBeforeTheModulesAppearSucceedOnceTheyDo) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
    TWhatsAppSimulator::Options options = Session::quickOptions();
    options.lateModuleDelayMs = 4000;
    Session session(options);
    // login() does not depend on the delayed modules, and neither does inject(): both must succeed
    // while those are still missing.
    ASSERT_TRUE(session.login());
    ASSERT_TRUE(session.inject());
    session.simulator->customerMessage(kCustomer, u8("Maria"), u8("oi"));
    ASSERT_TRUE(waitFor(
        [&] {
            return session.page->run(u8("!!require('WAWebCollections').Chat.get('5511987654321@c.us')"))
                .toBool();
        },
        5000));
    session.requests->Send(kCustomer, u8("Bem-vinda!"));
    session.requests->CreateGroup(u8("Grupo tardio"), u8("5511933330002"));
    // Time enough for a request that did not wait, or that gave up at once, to show itself before
    // the modules come.
    letRun(1500);
    EXPECT_TRUE(session.simulator->actions(u8("send")).isEmpty()) << "the send module is not there yet";
    ASSERT_TRUE(waitFor([&] { return !session.simulator->actions(u8("send")).isEmpty(); }, 10000));
    EXPECT_EQ(session.simulator->actions(u8("send")).first().values.value(u8("body")).toString(),
              u8("Bem-vinda!"));
    // The group was asked for while its module was missing too. Waiting for it apart from the send
    // shows that one waiting request does not keep the other from completing.
    EXPECT_TRUE(waitFor([&] { return !session.simulator->actions(u8("createGroup")).isEmpty(); }, 10000));
    // while the modules were missing, the script's lookups ran none of the lazily registered ones
    EXPECT_TRUE(session.simulator->actions(u8("moduleRun")).isEmpty());
}

// A client whose seen action moved to another module name: the script finds it by its shape (sendSeen
// together with markUnread) and passes over a look-alike that only has sendSeen.
TEST(JsAbrShapes, AModuleUnderANewNameIsFoundByItsShapeAndALookAlikeIsNot) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
    Session session;
    ASSERT_TRUE(session.login());
    session.simulator->customerMessage(kCustomer, u8("Maria"), u8("oi"));
    ASSERT_TRUE(waitFor(
        [&] {
            return session.page->run(u8("!!require('WAWebCollections').Chat.get('5511987654321@c.us')"))
                .toBool();
        },
        5000));
    // Rearranges the client's module registry before the script sees it: the real factory is kept,
    // its old name deleted, a decoy with only sendSeen registered, and the real one added under a
    // new name. The decoy comes first, so a search in the order of registration that looked for
    // sendSeen alone would stop at it.
    session.page->run(
        u8("var map = require('__debug').modulesMap;"
           "var real = map['WAWebUpdateUnreadChatAction'].factory;"
           "delete map['WAWebUpdateUnreadChatAction'];"
           "window.__decoy = 0;"
           "__d('WAWebSeenStatusDecoy', [], function (g, r, m) {"
           "  m.exports = { sendSeen: function () { window.__decoy++; return Promise.resolve(); } }; });"
           "__d('WAWebChatUnreadActionsV2', [], real); true"));
    ASSERT_TRUE(session.inject());
    session.requests->ReadMessages(kCustomer);
    // A fresh session has no seen action yet, hence the 0. The real module must have done the
    // work, and the counter below shows that the decoy was not called on the way.
    ASSERT_TRUE(session.actionAfter(0, u8("seen")).has_value());
    EXPECT_EQ(session.simulator->actions(u8("seen")).first().values.value(u8("chatId")).toString(),
              kCustomer);
    EXPECT_EQ(session.page->run(u8("window.__decoy")).toInt(), 0);
}

// ---- Drills against the client's harder contracts, each on a fresh page.

namespace {

// Gives each drill a simulator, a profile and a page of its own, so it can set limits, deafen the
// page or log out without harm to others, and can read recorded actions by position from 0. A null
// pointer means that login or injection failed; the callers assert on it before touching the
// session.
std::unique_ptr<Session> loggedInWithScript(TWhatsAppSimulator::Options options = Session::quickOptions()) {
    auto session = std::make_unique<Session>(options);
    if (!session->login() || !session->inject())
        return nullptr;
    return session;
}

// A message that the simulator has written reaches the page a little later. Requests about a chat,
// and tests that compare unread counts, wait here first. The id is placed between quotes in a
// script, so it must not contain one.
bool chatLoaded(Session& session, const QString& chatId) {
    return waitFor(
        [&] {
            return session.page->run(u8("!!require('WAWebCollections').Chat.get('%1')").arg(chatId)).toBool();
        },
        5000);
}

} // namespace

// One send whose network result never comes is reported failed once its time limit runs out. Another
// customer's send goes out meanwhile; the same customer's next one waits for the limit, keeping the chat's
// order.
TEST(JsAbrDrills, AStuckSendNeitherHoldsTheNextOnesNorPassesForSent) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
    auto session = loggedInWithScript();
    ASSERT_NE(session, nullptr);
    TWhatsAppSimulator& sim = *session->simulator;
    sim.customerMessage(kCustomer, u8("Maria"), u8("oi"));
    sim.customerMessage(kMember, u8("Membro"), u8("oi"));
    ASSERT_TRUE(chatLoaded(*session, kCustomer) && chatLoaded(*session, kMember));
    // Shortens the page's limit so that the held send fails after 1.5 seconds, well within the 10
    // seconds that the test waits.
    session->page->run(u8("window.WAPI.sendTimeLimitMs = 1500; true"));
    sim.holdSends(1);
    const qsizetype mark = session->page->console().size();
    // Called directly and not through the request builder, because the test needs the value of the
    // promise. The script itself returns true at once; the outcome is left in a global that is
    // polled further down.
    session->page->run(
        u8("window.__stuck = 'pending';"
           " window.WAPI.sendMessageToID('%1', 'primeira').then(function (r) { window.__stuck = r; });"
           " true")
            .arg(kCustomer));
    // Asked for before the other customer's message and still expected after it: it shares the
    // chat of the held send and has to wait for that one's limit, while the other chat is free.
    session->requests->Send(kCustomer, u8("terceira"));
    session->requests->Send(kMember, u8("segunda"));
    ASSERT_TRUE(waitFor([&] { return sim.actions(u8("send")).size() >= 3; }, 10000))
        << session->page->console().mid(mark).join(u8("\n")).toStdString();
    EXPECT_EQ(sim.actions(u8("send"))[0].values.value(u8("result")).toString(), u8("held"));
    EXPECT_EQ(sim.actions(u8("send"))[1].values.value(u8("body")).toString(), u8("segunda"));
    EXPECT_EQ(sim.actions(u8("send"))[2].values.value(u8("body")).toString(), u8("terceira"));
    EXPECT_EQ(sim.actions(u8("send"))[2].values.value(u8("chatId")).toString(), kCustomer);
    // The variable keeps its first text until the promise settles, so pending here means no
    // outcome yet. The value must be false, as a send that ran out of time may not look like one
    // that arrived.
    ASSERT_TRUE(waitFor(
        [&] { return session->page->run(u8("String(window.__stuck)")).toString() != u8("pending"); }, 10000));
    EXPECT_EQ(session->page->run(u8("String(window.__stuck)")).toString(), u8("false"))
        << "reported as failed";
    EXPECT_TRUE(session->page->console().mid(mark).join(u8("\n")).contains(u8("sendMessageToID")));
}

// After a restart the chat holds only its last messages: the unread ones written while the program was down
// are all reported, oldest first, and the notification after them is not.
TEST(JsAbrDrills, ARestartReportsEveryUnreadMessageIncludingTheOnesNotLoadedYet) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
    auto session = loggedInWithScript();
    ASSERT_NE(session, nullptr);
    TWhatsAppSimulator& sim = *session->simulator;
    // Collected in the order of writing, which is also the order in which the report has to give
    // them.
    QStringList ids;
    for (const char* text : {"um", "dois", "três", "quatro"})
        ids.append(sim.customerMessage(kCustomer, u8("Maria"), u8(text)));
    sim.notice(kCustomer);
    ASSERT_TRUE(session->page->reloadPage());
    ASSERT_TRUE(waitFor([&] { return session->socketState() == u8("CONNECTED"); }, 10000));
    ASSERT_TRUE(chatLoaded(*session, kCustomer));
    // Makes sure that the drill tests something: if all four messages were loaded after the
    // restart, the script would not have to fetch any.
    EXPECT_LT(session->page->run(u8("require('WAWebCollections').Chat.get('%1').msgs.length").arg(kCustomer))
                  .toInt(),
              4)
        << "the restart left earlier messages unloaded";
    ASSERT_TRUE(session->inject());
    const qsizetype mark = session->page->console().size();
    session->requests->StartMonitor(1);
    // Waits for the report with the newest message and then expects the other three in that same
    // report. Newest first, or one at a time, would leave the bot answering a conversation in the
    // wrong order.
    const auto raw = session->envelopeAfter(mark, u8("getUnreadMessages"), 10000,
                                            [&](const QString& line) { return line.contains(ids.last()); });
    ASSERT_TRUE(raw.has_value());
    const auto list = BuildFromText<TChatList>(BuildFromText<TResponseConsoleMessage>(*raw)->result);
    QStringList reported;
    for (const auto& chat : list->result)
        for (const auto& message : chat->messages)
            reported.append(message->id);
    EXPECT_EQ(reported.join(u8(" ")).toStdString(), ids.join(u8(" ")).toStdString());
    session->requests->StopMonitor();
}

// A message deleted before it was read still counts in the chat's unread number. After a restart the unread
// tail must not reach back past it to the message the bot had already read: only the new one is reported.
TEST(JsAbrDrills, AMessageDeletedBeforeItWasReadDoesNotBringBackAnOlderReadOne) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
    auto session = loggedInWithScript();
    ASSERT_NE(session, nullptr);
    TWhatsAppSimulator& sim = *session->simulator;
    const QString old = sim.customerMessage(kCustomer, u8("Maria"), u8("quero um passaporte"));
    ASSERT_TRUE(chatLoaded(*session, kCustomer));
    session->requests->ReadMessages(kCustomer);
    ASSERT_TRUE(session->actionAfter(0, u8("seen")).has_value());
    const QString fresh = sim.customerMessage(kCustomer, u8("Maria"), u8("2"));
    const QString deleted = sim.customerMessage(kCustomer, u8("Maria"), u8("foi sem querer"));
    ASSERT_TRUE(sim.revokeMessage(deleted));
    // Two are unread: the new message and the deleted one. A script that took the last two
    // messages with a text would skip the deleted one and reach back to the first, which the bot
    // has already answered.
    ASSERT_EQ(sim.unreadCount(kCustomer), 2);
    ASSERT_TRUE(session->page->reloadPage());
    ASSERT_TRUE(waitFor([&] { return session->socketState() == u8("CONNECTED"); }, 10000));
    ASSERT_TRUE(chatLoaded(*session, kCustomer));
    ASSERT_TRUE(session->inject());
    const qsizetype mark = session->page->console().size();
    session->requests->StartMonitor(1);
    ASSERT_TRUE(session
                    ->envelopeAfter(mark, u8("getUnreadMessages"), 10000,
                                    [&](const QString& line) { return line.contains(fresh); })
                    .has_value());
    // The wanted message has been reported by now; a wrong one might follow in a later round, so
    // the check comes after about two more.
    letRun(2500);
    const QString all = session->reportsAfter(mark).join(u8("\n"));
    EXPECT_FALSE(all.contains(old)) << "a message already read reported again";
    EXPECT_FALSE(all.contains(deleted));
    EXPECT_EQ(all.count(fresh), 1);
    session->requests->StopMonitor();
}

// Unread messages that together make a report larger than the program takes (it drops a console text over
// its limit, unread) go in several reports, each under the limit, and every message is in exactly one.
TEST(JsAbrDrills, AReportTooLargeForTheProgramIsSplitAndNoMessageIsLost) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
    auto session = loggedInWithScript();
    ASSERT_NE(session, nullptr);
    TWhatsAppSimulator& sim = *session->simulator;
    // quotes are escaped twice in a report: 60000 of them take 240000 characters there
    const QString quotes(60000, u'"');
    // ten chats of two such messages, and one chat whose eighteen messages are too large for one report
    QStringList ids;
    // Ten chats of two and one of eighteen make 38 messages. At 240000 characters each, the quotes
    // alone come to about 9.1 million, and the last chat by itself to 4.32 million, so splitting
    // between chats is not enough: a single chat has to be split too.
    for (int chat = 0; chat < 11; ++chat)
        for (int i = 0; i < (chat < 10 ? 2 : 18); ++i)
            ids << sim.customerMessage(QStringLiteral("55119777700%1").arg(chat, 2, 10, QLatin1Char('0')),
                                       u8("Cliente"), quotes + QString::number(i));
    ASSERT_TRUE(waitFor(
        [&] {
            return session->page->run(u8("require('WAWebCollections').Msg.getModelsArray().length"))
                       .toInt() >= 20;
        },
        20000));
    const qsizetype mark = session->page->console().size();
    session->requests->StartMonitor(1);
    QStringList reported;
    // The result of the wait is not used. If messages are missing, the checks below name them one
    // by one, which says more than a timeout would.
    waitFor(
        [&] {
            // Built again on each turn from all the reports since the mark; without clearing it,
            // the same message would be added once for each poll and look repeated.
            reported.clear();
            for (const QString& report : session->reportsAfter(mark)) {
                const auto list =
                    BuildFromText<TChatList>(BuildFromText<TResponseConsoleMessage>(report)->result);
                for (const auto& chat : list->result)
                    for (const auto& message : chat->messages)
                        reported << message->id;
            }
            return reported.size() >= ids.size();
        },
        20000);
    letRun(1500);
    // Measured on the whole console line, envelope and escaping included, because that is the text
    // whose length the program limits.
    for (const QString& report : session->reportsAfter(mark))
        EXPECT_LE(report.size(), TConsoleIntake::MaxTextLength);
    // Exactly once: 0 would be a message lost in the splitting, 2 one that stands in two parts.
    for (const QString& id : ids)
        EXPECT_EQ(reported.count(id), 1) << id.toStdString();
    session->requests->StopMonitor();
}

// A person whose privacy allows invites only: the client's nested answer carries 403, and the request says
// it failed instead of reporting them added.
TEST(JsAbrDrills, ARefusedGroupAddIsReportedAsARefusal) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
    auto session = loggedInWithScript();
    ASSERT_NE(session, nullptr);
    TWhatsAppSimulator& sim = *session->simulator;
    sim.customerMessage(kMember, u8("Membro"), u8("oi grupo"), kGroup);
    ASSERT_TRUE(chatLoaded(*session, kGroup));
    sim.refuseGroupAdds(kNewMember);
    const qsizetype mark = session->page->console().size();
    // await gives the resolved value as JSON text, so a refusal reads false. A promise that was
    // rejected or did not settle in time gives an empty text and fails the comparison, which keeps
    // a refusal apart from a breakdown.
    const QString result =
        session->page->await(u8("window.WAPI.addParticipant('%1', '%2')").arg(kGroup, kNewMember), 15000);
    EXPECT_EQ(result, u8("false"));
    // One recorded attempt: the refusal is final and must not be met with another try.
    ASSERT_EQ(sim.actions(u8("addParticipant")).size(), 1);
    EXPECT_EQ(sim.actions(u8("addParticipant"))[0].values.value(u8("code")).toInt(), 403);
    // the person's jid and the error come from the outcome nested in the entry's mixin group
    EXPECT_TRUE(
        session->page->console().mid(mark).join(u8("\n")).contains(u8("5511933330000@s.whatsapp.net: 403")))
        << session->page->console().mid(mark).join(u8("\n")).toStdString();
}

// The reply as a person's phone sends it: read mark, typing, text. The typing state shows only while the
// account is available, so it is available from the read mark on, and unavailable only once the reply has
// left.
TEST(JsAbrDrills, TheAccountIsAvailableWhileTypingAndUnavailableOnlyAfterTheReply) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
    auto session = loggedInWithScript();
    ASSERT_NE(session, nullptr);
    TWhatsAppSimulator& sim = *session->simulator;
    sim.customerMessage(kCustomer, u8("Maria"), u8("oi"));
    ASSERT_TRUE(chatLoaded(*session, kCustomer));
    session->requests->ReadMessages(kCustomer);
    ASSERT_TRUE(session->actionAfter(0, u8("seen")).has_value());
    letRun(300); // the read mark has come back to the page
    session->requests->SendTyping(kCustomer);
    const auto typing = session->actionAfter(0, u8("chatState"));
    ASSERT_TRUE(typing.has_value());
    letRun(300);
    session->requests->Send(kCustomer, u8("Olá, Maria!"));
    const auto sent = session->actionAfter(0, u8("send"));
    ASSERT_TRUE(sent.has_value());
    // The account goes back to unavailable some time after the reply, so this waits until the last
    // recorded change says so. Only then is the list of changes complete enough to be judged
    // below.
    ASSERT_TRUE(waitFor(
        [&] {
            const QList<TSimAction> changes = sim.presenceChanges();
            return !changes.isEmpty() && !changes.last().values.value(u8("available")).toBool();
        },
        10000));

    // The simulator notes with each action whether the account was available at that moment, so
    // these two values belong to the time of typing and of sending, not to now.
    EXPECT_TRUE(typing->values.value(u8("available")).toBool()) << "typing while unavailable shows nothing";
    EXPECT_TRUE(sent->values.value(u8("available")).toBool());
    // seq puts actions of different types into one order, which makes a presence change comparable
    // with a send. One change to unavailable between read mark, typing and reply would be enough
    // to fail.
    for (const TSimAction& change : sim.presenceChanges())
        if (!change.values.value(u8("available")).toBool())
            EXPECT_GE(change.seq, sent->seq) << "unavailable before the reply had left";
}

// A quiet page is proved alive by a server round trip (the existence query of the own number); once the page
// has gone deaf (nothing arrives, the socket still says connected, round trips go unanswered) the check gets
// no answer within its limit and the page is reported lost, as deaf. The bot's own sends, which a deaf page
// still adds to its chats, are no sign of a live page.
namespace {

// The numbers of the reports written since `from` that hold the message, in their order.
QList<int> reportsOf(Session& session, qsizetype from, const QString& messageId) {
    // The message id is looked for in the raw line first, so only matching reports are parsed. The
    // size of the result says how often a message was reported, and the numbers say under which
    // reports.
    QList<int> numbers;
    for (const QString& report : session.reportsAfter(from))
        if (report.contains(messageId))
            numbers
                << BuildFromText<TChatList>(BuildFromText<TResponseConsoleMessage>(report)->result)->report;
    return numbers;
}

} // namespace

// A message counts as reported only once the program has taken its report: a report it does not take is
// reported again after the bound, under a number of its own; once it takes one of them (even an earlier one),
// nothing more of it comes, and a report it takes at once is never repeated.
TEST(JsAbrDrills, AReportIsReportedAgainUntilTheProgramTakesIt) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
    auto session = loggedInWithScript();
    ASSERT_NE(session, nullptr);
    TWhatsAppSimulator& sim = *session->simulator;
    constexpr int AckMs = 1500;
    // Brings the time after which an untaken report is repeated down to 1.5 seconds, so the test
    // can see a repetition and also the lack of one.
    session->page->run(u8("window.WAPI.reportAckMs = %1; true").arg(AckMs));
    // Switched off before the monitor starts, since takeReport would otherwise acknowledge the
    // very first report as soon as its line appears.
    session->takesReports = false;
    const qsizetype mark = session->page->console().size();
    session->requests->StartMonitor(1);
    const QString untaken = sim.customerMessage(kCustomer, u8("Maria"), u8("oi"));
    ASSERT_TRUE(waitFor([&] { return reportsOf(*session, mark, untaken).size() >= 2; }, 20000))
        << "a report the program did not take was not reported again";
    const QList<int> numbers = reportsOf(*session, mark, untaken);
    EXPECT_GT(numbers[0], 0) << "a report carries its number";
    EXPECT_NE(numbers[0], numbers[1]) << "each report has a number of its own";

    // Takes the first of the two reports although a newer one has gone out. What has been taken is
    // the message, so the later report of it must be settled as well.
    session->requests->ReportTaken(numbers[0]);
    const qsizetype taken = session->page->console().size();
    // From here on reports are acknowledged on arrival again. The second message therefore shows
    // the ordinary case beside the first one, and both are watched over the same span.
    session->takesReports = true;
    const QString takenAtOnce = sim.customerMessage(kMember, u8("Membro"), u8("oi"));
    ASSERT_TRUE(waitFor([&] { return !reportsOf(*session, taken, takenAtOnce).isEmpty(); }, 10000));
    // Three times the bound, 4.5 seconds: a report still counted as untaken would have been
    // repeated in that time.
    letRun(3 * AckMs);
    EXPECT_TRUE(reportsOf(*session, taken, untaken).isEmpty()) << "reported again after it was taken";
    EXPECT_EQ(reportsOf(*session, taken, takenAtOnce).size(), 1);
    session->requests->StopMonitor();
}

// The program took a customer's first message and marked the chat read just after the customer's next message
// was reported: the page reloads before the program takes that report. The chat counts nothing unread any
// more, yet the copy after the reload reports the message again, and only that one.
TEST(JsAbrDrills, AReloadBetweenAReportAndItsTakingLosesNothing) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
    auto session = loggedInWithScript();
    ASSERT_NE(session, nullptr);
    TWhatsAppSimulator& sim = *session->simulator;
    const qsizetype mark = session->page->console().size();
    session->requests->StartMonitor(1);
    const QString first = sim.customerMessage(kCustomer, u8("Maria"), u8("quero um passaporte"));
    ASSERT_TRUE(waitFor([&] { return !reportsOf(*session, mark, first).isEmpty(); }, 10000));
    // The first message has been reported and acknowledged by now, so only the next one is left
    // untaken when the page reloads.
    session->takesReports = false;
    const QString next = sim.customerMessage(kCustomer, u8("Maria"), u8("2"));
    ASSERT_TRUE(waitFor([&] { return !reportsOf(*session, mark, next).isEmpty(); }, 10000));
    session->requests->ReadMessages(kCustomer);
    ASSERT_TRUE(session->actionAfter(0, u8("seen")).has_value());
    // Establishes the hard part of the drill: with nothing unread, the client's own count can no
    // longer lead the new copy of the script to the message.
    ASSERT_EQ(sim.unreadCount(kCustomer), 0);

    ASSERT_TRUE(session->page->reloadPage());
    ASSERT_TRUE(waitFor([&] { return session->socketState() == u8("CONNECTED"); }, 10000));
    ASSERT_TRUE(chatLoaded(*session, kCustomer));
    // Switched on again before the injection, so the report after the reload is taken and comes
    // once instead of being repeated.
    session->takesReports = true;
    ASSERT_TRUE(session->inject());
    const qsizetype reloaded = session->page->console().size();
    session->requests->StartMonitor(1);
    EXPECT_TRUE(waitFor([&] { return !reportsOf(*session, reloaded, next).isEmpty(); }, 10000))
        << "the message reported before the reload and not taken is lost";
    letRun(2500);
    EXPECT_EQ(reportsOf(*session, reloaded, next).size(), 1);
    EXPECT_TRUE(reportsOf(*session, reloaded, first).isEmpty())
        << "a message taken before the reload came again";
    session->requests->StopMonitor();
}

// Walks through both sides in one page: first quiet but alive, where the check is made and
// answered and nothing is reported, then deaf, where the same check goes unanswered.
TEST(JsAbrDrills, AQuietPageIsCheckedAliveAndADeafOneIsReportedLost) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
    auto session = loggedInWithScript();
    ASSERT_NE(session, nullptr);
    TWhatsAppSimulator& sim = *session->simulator;
    // Twelve chats allow twelve sends, one in each. They are loaded before the limits are
    // shortened, so their arrival does not count as the page's life later on.
    QStringList chats;
    for (int i = 0; i < 12; ++i) {
        chats << QStringLiteral("55119888800%1@c.us").arg(i, 2, 10, QLatin1Char('0'));
        sim.customerMessage(chats.last(), u8("Cliente"), u8("oi"));
        ASSERT_TRUE(chatLoaded(*session, chats.last()));
    }
    // A page counts as quiet after 1.5 seconds and its check as failed after another 1.5, so a
    // loss is due about three seconds after the last sign of life.
    session->page->run(u8("window.WAPI.quietPageMs = 1500; window.WAPI.probeLimitMs = 1500; true"));
    const qsizetype mark = session->page->console().size();
    session->requests->StartMonitor(1);
    ASSERT_TRUE(waitFor(
        [&] {
            // The id asked about must be the account's own, which sets this query apart from one
            // made on behalf of a customer.
            const QList<TSimAction> checks = sim.actions(u8("queryExists"));
            return !checks.isEmpty() && checks.last().values.value(u8("id")).toString() == sim.ownId();
        },
        10000))
        << "a quiet page is checked with the existence query of the own number";
    // Longer than the check's limit of 1.5 seconds, so an answer that went unnoticed would have
    // led to a report by now.
    letRun(2000);
    EXPECT_FALSE(session->envelopeAfter(mark, u8("OnChangeConnect"), 10).has_value())
        << "a live page is no loss";

    sim.deafenPages();
    std::optional<QString> lost;
    // one send a second, each to a chat of its own (a chat's next send would wait behind the unanswered one)
    for (int i = 0; i < chats.size() && !lost; ++i) {
        session->requests->Send(chats[i], u8("Ainda está aí?"));
        lost = session->envelopeAfter(mark, u8("OnChangeConnect"), 1000);
    }
    ASSERT_TRUE(lost.has_value()) << "the bot's sends were taken for a live page";
    const QString result = BuildFromText<TResponseConsoleMessage>(*lost)->result;
    EXPECT_FALSE(BuildFromText<TOnChangeConnect>(result)->result);
    EXPECT_TRUE(result.contains(u8("\"deaf\":true"))) << result.toStdString();
    EXPECT_EQ(session->socketState(), u8("CONNECTED")) << "a deaf page's socket still says connected";
    // Four seconds are more than the two limits together, so a second check and a second report
    // would fit into them if the loss were not remembered.
    letRun(4000);
    EXPECT_EQ(session->page->envelopes(u8("OnChangeConnect")).size(), 1) << "reported once";
    session->requests->StopMonitor();
}

// The logout request unlinks the device at the server, and the page goes back to the QR code.
TEST(JsAbrDrills, LogoutUnlinksTheDevice) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
    auto session = loggedInWithScript();
    ASSERT_NE(session, nullptr);
    // One linked device to begin with, so that the 0 awaited below is the effect of the request
    // and not the state from before.
    ASSERT_EQ(session->simulator->sessionCount(), 1);
    session->requests->Logout();
    EXPECT_TRUE(waitFor([&] { return session->simulator->sessionCount() == 0; }, 10000));
    EXPECT_EQ(session->simulator->actions(u8("logout")).size(), 1);
    // The page learns of the logout after the server does, so its state is awaited separately.
    EXPECT_TRUE(waitFor([&] { return session->socketState() == u8("UNPAIRED"); }, 10000));
}

// The script leaves on window only what the program calls.
TEST(JsAbrDrills, OnlyTheProgramsGlobalsAreLeftOnWindow) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
    // Not through loggedInWithScript(), because the names on window have to be noted between the
    // login and the injection.
    Session session;
    ASSERT_TRUE(session.login());
    // The list is made before the assignment creates __before, so that name is not in its own list
    // and has to be left out by hand in the comparison below.
    session.page->run(u8("window.__before = Object.getOwnPropertyNames(window); true"));
    ASSERT_TRUE(session.inject());
    // called directly: the program's template assigns its argument to a global of its own
    session.page->run(u8("startMonitor(1); true"));
    // A second and a half lets the monitor run at least one round, so a global that is created
    // only while it works is caught as well.
    letRun(1500);
    const QStringList added =
        session.page
            ->run(u8("Object.getOwnPropertyNames(window).filter(function (n) {"
                     " return window.__before.indexOf(n) < 0 && n !== '__before'; }).sort().join(',')"))
            .toString()
            .split(u',', Qt::SkipEmptyParts);
    // The names are sorted by character code, which puts the capital letters first. A new global
    // that the program is meant to call has to be entered here at its sorted place.
    EXPECT_EQ(added.join(u8(",")).toStdString(),
              "SetConsoleMessage,WAPI,getMyNumber,startMonitor,stopMonitor");
    session.requests->StopMonitor();
}
