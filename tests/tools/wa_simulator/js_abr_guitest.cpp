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
#include "bridge/script/IScriptRunner.h"
#include "bridge/script/TScriptRequests.h"
#include "tools/wa_simulator/TWhatsAppSimulator.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

QString scriptText() {
    QFile file(QString::fromUtf8(CHATBOT_JS_ABR));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const QString kEmptyReport = u8(R"({"name":"getUnreadMessages","result":"{\"result\":[]}"})");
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
const QString kAbsent = u8("5511955550000@c.us");

// A tiny PNG (one red pixel), as the program sends the catalogue picture: Base64 behind its data prefix.
const QString kPng =
    u8("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");

// Runs the program's requests in the page at once, whatever their run mode.
class PageRunner : public IScriptRunner {
public:
    explicit PageRunner(BrowserPage& page) : FPage(page) {}
    void ExecuteJS(const QString& script, TRunMode, const QString&, int) override { FPage.run(script); }
    void ReleaseConnection() override {}

private:
    BrowserPage& FPage;
};

// The result text of the status, profile and number answers wraps its record in {"result": ... }.
QString unwrapped(const QString& result) {
    return result.mid(10, result.size() - 11);
}

// One logged-in page with the script injected, shared by a suite.
struct Session {
    explicit Session(TWhatsAppSimulator::Options options = quickOptions()) {
        simulator = std::make_unique<TWhatsAppSimulator>(options);
        profile = std::make_unique<QWebEngineProfile>();
        page = std::make_unique<BrowserPage>(profile.get());
        runner = std::make_unique<PageRunner>(*page);
        requests = std::make_unique<TScriptRequests>(*runner);
    }

    static TWhatsAppSimulator::Options quickOptions() {
        TWhatsAppSimulator::Options options;
        options.lateModuleDelayMs = 300;
        options.qrRotationMs = 600000;
        return options;
    }

    bool login() {
        if (!simulator->start() || !page->open(simulator->webClientUrl()))
            return false;
        if (!waitFor([&] { return page->run(u8("!!document.getElementsByTagName('canvas')[0]")).toBool(); },
                     10000))
            return false;
        simulator->scan();
        return waitFor([&] { return page->titleChanges() >= 4 && socketState() == u8("CONNECTED"); }, 10000);
    }

    QString socketState() {
        return page
            ->run(u8("(function(){ try { return require('WAWebSocketModel').Socket.state; }"
                     " catch (e) { return ''; } })()"))
            .toString();
    }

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
        std::optional<QString> found;
        waitFor(
            [&] {
                const QStringList& lines = page->console();
                for (qsizetype i = from; i < lines.size(); ++i) {
                    const auto envelope = BuildFromText<TResponseConsoleMessage>(lines[i]);
                    if (envelope->Name.compare(name, Qt::CaseInsensitive) == 0 &&
                        (!accept || accept(lines[i]))) {
                        found = lines[i];
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        return found;
    }

    std::optional<TSimAction> actionAfter(qsizetype before, const QString& type, int timeoutMs = 10000) {
        waitFor([&] { return simulator->actions(type).size() > before; }, timeoutMs);
        const QList<TSimAction> list = simulator->actions(type);
        return list.size() > before ? std::optional<TSimAction>(list.last()) : std::nullopt;
    }

    // Non-empty unread reports written since `from`.
    QStringList reportsAfter(qsizetype from) {
        QStringList out;
        const QStringList& lines = page->console();
        for (qsizetype i = from; i < lines.size(); ++i) {
            const auto envelope = BuildFromText<TResponseConsoleMessage>(lines[i]);
            if (envelope->TypeHeader == TTypeHeader::Th_GetUnreadMessages && lines[i] != kEmptyReport)
                out.append(lines[i]);
        }
        return out;
    }

    std::unique_ptr<TWhatsAppSimulator> simulator;
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<BrowserPage> page;
    std::unique_ptr<PageRunner> runner;
    std::unique_ptr<TScriptRequests> requests;
};

class JsAbr : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
        ASSERT_FALSE(scriptText().isEmpty()) << CHATBOT_JS_ABR;
        session = std::make_unique<Session>();
        ASSERT_TRUE(session->login());
        TWhatsAppSimulator& sim = *session->simulator;
        sim.customerMessage(kCustomer, u8("Maria Souza"), u8("primeira"));
        for (const QString& member : {kMember, kMemberToPromote, kMemberToDemote, kMemberToRemove})
            sim.customerMessage(member, u8("Membro"), u8("oi grupo"), kGroup);
        sim.customerMessage(kMember, u8("Membro"), u8("outro grupo"), kOtherGroup);
        for (const QString& chat : {kChatToRead, kChatToDelete, kChatToClear})
            sim.customerMessage(chat, u8("Cliente"), u8("olá"));
        sim.markNumberAbsent(kAbsent);
        ASSERT_TRUE(waitFor(
            [&] {
                return session->page->run(u8("require('WAWebCollections').Chat.getModelsArray().length"))
                           .toInt() >= 6;
            },
            10000));
        ASSERT_TRUE(session->inject());
    }
    static void TearDownTestSuite() { session.reset(); }

    void SetUp() override {
        if (!session)
            GTEST_SKIP() << "no logged-in page";
    }
    void TearDown() override {
        if (session)
            session->requests->StopMonitor();
    }

    static std::unique_ptr<Session> session;
};

std::unique_ptr<Session> JsAbr::session;

} // namespace

TEST_F(JsAbr, TheMonitorReportsACustomerMessageThatTheChatRecordMaps) {
    const qsizetype mark = session->page->console().size();
    session->requests->StartMonitor(1);
    const QString text = u8("Olá! Quero 2 passaportes 😀👨‍👩‍👧 ação");
    const QString id = session->simulator->customerMessage(u8("5511976543210"), u8("João Araújo"), text);
    const auto raw = session->envelopeAfter(mark, u8("getUnreadMessages"), 10000,
                                            [&](const QString& line) { return line.contains(id); });
    ASSERT_TRUE(raw.has_value());

    // What the console does with a console message, then what the bot reads of it.
    const auto envelope = BuildFromText<TResponseConsoleMessage>(*raw);
    EXPECT_EQ(envelope->TypeHeader, TTypeHeader::Th_GetUnreadMessages);
    const auto list = BuildFromText<TChatList>(envelope->result);
    const TChatClass* chat = nullptr;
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
    ASSERT_TRUE(session
                    ->envelopeAfter(mark, u8("getUnreadMessages"), 15000,
                                    [&](const QString& line) { return line.contains(first); })
                    .has_value());

    const qsizetype burst = session->page->console().size();
    QStringList ids;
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
    letRun(500);
    const QStringList reports = session->reportsAfter(burst);
    const QString all = reports.join(u8("\n"));
    for (const QString& id : ids)
        EXPECT_EQ(all.count(id), 1) << id.toStdString();
    EXPECT_EQ(all.count(first), 0);
    EXPECT_LE(reports.size(), 5) << "one report per message instead of per burst";
}

TEST_F(JsAbr, WithNothingNewTheMonitorWritesTheExactEmptyReport) {
    session->requests->StartMonitor(1);
    const qsizetype mark = session->page->console().size();
    letRun(2500); // earlier messages have been reported by now
    const qsizetype quiet = session->page->console().size();
    const auto raw = session->envelopeAfter(quiet, u8("getUnreadMessages"), 5000);
    ASSERT_TRUE(raw.has_value());
    EXPECT_EQ(*raw, kEmptyReport);
    EXPECT_GE(mark, 0);
}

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
        const TMessagesClass& last = *chat->messages.back();
        EXPECT_EQ(last.id, id);
        EXPECT_EQ(last.from, kGroup);
        ASSERT_NE(last.sender, nullptr);
        EXPECT_EQ(last.sender->id, kMember);
        ASSERT_NE(chat->groupMetadata, nullptr);
        EXPECT_GE(chat->groupMetadata->participants.size(), 2u);
    }
    EXPECT_TRUE(found);
}

TEST_F(JsAbr, SendMessageToIdReachesTheCustomerWithItsLineBreaksAndInOrder) {
    const qsizetype before = session->simulator->actions(u8("send")).size();
    const QString menu = u8("*Menu principal*\\n1\xEF\xB8\x8F\xE2\x83\xA3 Comprar "
                            "passaporte\\n2\xEF\xB8\x8F\xE2\x83\xA3 Endereço");
    session->requests->Send(kCustomer, menu);
    session->requests->SendBase64(u8("data:image/png;base64,") + kPng, kCustomer,
                                  u8("C:\\fotos\\catalogo.png"), u8("Nosso catálogo"));
    session->requests->Send(kCustomer, u8("Digite o número da opção"));
    ASSERT_TRUE(waitFor([&] { return session->simulator->actions(u8("send")).size() >= before + 3; }, 15000));
    const QList<TSimAction> sends = session->simulator->actions(u8("send")).mid(before);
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
    EXPECT_EQ(replies[replies.size() - 3].text, sends[0].values.value(u8("body")).toString());
    EXPECT_TRUE(replies[replies.size() - 2].dataUrl.startsWith(u8("data:image/png;base64,")));
}

struct WapiCase {
    const char* name;
    std::function<void(TScriptRequests&)> request;
    const char* action; // the recorded action expected, or null
    const char* answer; // the answer expected, or null
    int answerTimeoutMs;
    std::function<void(const std::optional<TSimAction>&, const QString& result)> check;
};

void PrintTo(const WapiCase& c, std::ostream* os) {
    *os << c.name;
}

QString value(const std::optional<TSimAction>& action, const char* key) {
    return action ? action->values.value(QLatin1String(key)).toVariant().toString() : QString();
}

std::vector<WapiCase> wapiCases() {
    using Action = std::optional<TSimAction>;
    return {
        {"SendBase64",
         [](TScriptRequests& r) {
             r.SendBase64(u8("data:image/jpg;base64,") + kPng, kCustomer, u8("foto.jpg"),
                          u8("Legenda *negrito*"));
         },
         "send", nullptr, 0,
         [](const Action& a, const QString&) {
             EXPECT_EQ(value(a, "type"), u8("image"));
             EXPECT_EQ(value(a, "fileName"), u8("foto.jpg"));
             EXPECT_EQ(value(a, "caption"), u8("Legenda *negrito*"));
             EXPECT_EQ(value(a, "mimetype"), u8("image/jpeg"));
             EXPECT_EQ(value(a, "dataUrlLength").toInt(), 23 + kPng.size());
         }},
        {"SendContact", [](TScriptRequests& r) { r.SendContact(kCustomer, kMember); }, "send", nullptr, 0,
         [](const Action& a, const QString&) {
             EXPECT_EQ(value(a, "type"), u8("vcard"));
             EXPECT_TRUE(value(a, "body").contains(u8("waid=5511922220001:+55 11 92222-0001")));
             EXPECT_EQ(value(a, "vcardFormattedName"), u8("Membro"));
         }},
        {"SendTyping", [](TScriptRequests& r) { r.SendTyping(kCustomer); }, "chatState", nullptr, 0,
         [](const Action& a, const QString&) {
             EXPECT_EQ(value(a, "chatId"), kCustomer);
             EXPECT_EQ(value(a, "state"), u8("composing"));
         }},
        {"SendPaused", [](TScriptRequests& r) { r.SendPaused(kCustomer); }, "chatState", nullptr, 0,
         [](const Action& a, const QString&) {
             EXPECT_EQ(value(a, "chatId"), kCustomer);
             EXPECT_EQ(value(a, "state"), u8("paused"));
         }},
        {"SendLinkPreview",
         [](TScriptRequests& r) {
             r.SendLinkPreview(kCustomer, u8("https://clube.example/passaportes"), u8("Veja"));
         },
         "send", nullptr, 0,
         [](const Action& a, const QString&) {
             EXPECT_EQ(value(a, "body"), u8("Veja\nhttps://clube.example/passaportes"));
             EXPECT_EQ(value(a, "matchedText"), u8("https://clube.example/passaportes"));
         }},
        {"SendLocation",
         [](TScriptRequests& r) {
             r.SendLocation(kCustomer, u8("-23,5505"), u8("-46.6333"), u8("Clube Brivo\\nRua A, 1"));
         },
         "send", nullptr, 0,
         [](const Action& a, const QString&) {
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
         [](TScriptRequests& r) { r.SendPool(kGroup, u8("Qual dia?"), u8(R"(["Sábado","Domingo"])")); },
         "send", nullptr, 0,
         [](const Action& a, const QString&) {
             EXPECT_EQ(value(a, "chatId"), kGroup);
             EXPECT_EQ(value(a, "type"), u8("poll_creation"));
             EXPECT_EQ(value(a, "pollName"), u8("Qual dia?"));
             EXPECT_EQ(a->values.value(u8("pollOptions")).toArray(),
                       (QJsonArray{u8("Sábado"), u8("Domingo")}));
         }},
        {"SendButtons",
         [](TScriptRequests& r) {
             r.SendButtons(
                 kCustomer, u8("Escolha"),
                 u8(R"([{"buttonText":{"displayText":"Sim"}},{"buttonText":{"displayText":"Não"}}])"),
                 u8("rodapé"));
         },
         "send", nullptr, 0,
         [](const Action& a, const QString&) {
             EXPECT_EQ(value(a, "body"), u8("Escolha\n\nSim\nNão\n\nrodapé"));
         }},
        {"SendButtonList",
         [](TScriptRequests& r) {
             r.SendButtonList(
                 kCustomer, u8("Produtos"), u8("Escolha um"), u8("Ver"),
                 u8(R"([{"title":"Passaportes","rows":[{"title":"Adulto","description":"R$ 50,00"}]}])"));
         },
         "send", nullptr, 0,
         [](const Action& a, const QString&) {
             EXPECT_EQ(value(a, "body"), u8("Produtos\nEscolha um\n\n*Passaportes*\nAdulto - R$ 50,00"));
         }},
        {"ReadMessages", [](TScriptRequests& r) { r.ReadMessages(kChatToRead); }, "seen", nullptr, 0,
         [](const Action& a, const QString&) {
             EXPECT_EQ(value(a, "chatId"), kChatToRead);
             EXPECT_TRUE(a->values.value(u8("available")).toBool())
                 << "marked available around the seen mark";
         }},
        {"DeleteMessages", [](TScriptRequests& r) { r.DeleteMessages(kChatToDelete); }, "delete", nullptr, 0,
         [](const Action& a, const QString&) { EXPECT_EQ(value(a, "chatId"), kChatToDelete); }},
        {"CleanChat", [](TScriptRequests& r) { r.CleanChat(kChatToClear); }, "clear", nullptr, 0,
         [](const Action& a, const QString&) {
             EXPECT_EQ(value(a, "chatId"), kChatToClear);
             EXPECT_FALSE(a->values.value(u8("keepStarred")).toBool());
         }},
        {"CreateGroup",
         [](TScriptRequests& r) { r.CreateGroup(u8("Excursão de sábado"), u8("5511933330001")); },
         "createGroup", "getAllGroups", 10000,
         [](const Action& a, const QString& result) {
             EXPECT_EQ(value(a, "title"), u8("Excursão de sábado"));
             EXPECT_EQ(a->values.value(u8("participants")).toArray(), QJsonArray{u8("5511933330001@c.us")});
             EXPECT_TRUE(BuildFromText<TRetornoAllGroups>(result)->Numbers.contains(value(a, "groupId")));
         }},
        {"GroupAddParticipant", [](TScriptRequests& r) { r.GroupAddParticipant(kGroup, kNewMember); },
         "addParticipant", "GetAllGroupContacts", 10000,
         [](const Action& a, const QString& result) {
             EXPECT_EQ(value(a, "groupId"), kGroup);
             EXPECT_EQ(value(a, "participant"), kNewMember);
             EXPECT_EQ(value(a, "code"), u8("200"));
             EXPECT_TRUE(
                 BuildFromText<TClassAllGroupContacts>(result)->result.split(u',').contains(kNewMember));
         }},
        {"GroupRemoveParticipant",
         [](TScriptRequests& r) { r.GroupRemoveParticipant(kGroup, kMemberToRemove); }, "removeParticipant",
         "GetAllGroupContacts", 10000,
         [](const Action& a, const QString& result) {
             EXPECT_EQ(value(a, "participant"), kMemberToRemove);
             EXPECT_EQ(value(a, "code"), u8("200"));
             EXPECT_FALSE(BuildFromText<TClassAllGroupContacts>(result)->result.contains(kMemberToRemove));
         }},
        {"GroupPromoteParticipant",
         [](TScriptRequests& r) { r.GroupPromoteParticipant(kGroup, kMemberToPromote); },
         "promoteParticipant", "getAllGroupAdmins", 10000,
         [](const Action& a, const QString& result) {
             EXPECT_EQ(value(a, "participant"), kMemberToPromote);
             const QStringList admins = BuildFromText<TRetornoAllGroupAdmins>(result)->Numbers;
             EXPECT_TRUE(admins.contains(kMemberToPromote)) << admins.join(u8(",")).toStdString();
             EXPECT_TRUE(admins.contains(u8("5511900000000@c.us")));
         }},
        {"GroupDemoteParticipant",
         [](TScriptRequests& r) { r.GroupDemoteParticipant(kGroup, kMemberToDemote); }, "demoteParticipant",
         "getAllGroupAdmins", 10000,
         [](const Action& a, const QString& result) {
             EXPECT_EQ(value(a, "participant"), kMemberToDemote);
             EXPECT_FALSE(BuildFromText<TRetornoAllGroupAdmins>(result)->Numbers.contains(kMemberToDemote));
         }},
        {"GroupLeave", [](TScriptRequests& r) { r.GroupLeave(kOtherGroup); }, "leaveGroup", nullptr, 0,
         [](const Action& a, const QString&) {
             EXPECT_EQ(value(a, "groupId"), kOtherGroup);
             EXPECT_EQ(value(a, "code"), u8("200"));
         }},
        {"GroupJoinViaLink",
         [](TScriptRequests& r) { r.GroupJoinViaLink(u8("https://chat.whatsapp.com/AbCdEf123456")); },
         "joinGroup", "getAllGroups", 10000,
         [](const Action& a, const QString& result) {
             EXPECT_EQ(value(a, "code"), u8("AbCdEf123456"));
             EXPECT_TRUE(BuildFromText<TRetornoAllGroups>(result)->Numbers.contains(value(a, "groupId")));
         }},
        {"getGroupInviteLink", [](TScriptRequests& r) { r.getGroupInviteLink(kGroup); }, "inviteCode",
         "GetGroupInviteLink", 10000,
         [](const Action& a, const QString& result) {
             ASSERT_FALSE(value(a, "code").isEmpty());
             EXPECT_EQ(result, u8("https://chat.whatsapp.com/") + value(a, "code"));
         }},
        {"revokeGroupInviteLink", [](TScriptRequests& r) { r.revokeGroupInviteLink(kGroup); }, "revokeInvite",
         nullptr, 0, [](const Action& a, const QString&) { EXPECT_EQ(value(a, "groupId"), kGroup); }},
        {"setNewName", [](TScriptRequests& r) { r.setNewName(u8("Clube Brivo Lazer")); }, "setPushname",
         nullptr, 0,
         [](const Action& a, const QString&) { EXPECT_EQ(value(a, "name"), u8("Clube Brivo Lazer")); }},
        {"setNewStatus", [](TScriptRequests& r) { r.setNewStatus(u8("Aberto das 8h às 18h ☀️")); },
         "setStatus", nullptr, 0,
         [](const Action& a, const QString&) {
             EXPECT_EQ(value(a, "status"), u8("Aberto das 8h às 18h ☀️"));
         }},
        {"getStatus", [](TScriptRequests& r) { r.getStatus(kCustomer); }, "getStatus", "GetStatusMessage",
         10000,
         [](const Action& a, const QString& result) {
             EXPECT_EQ(value(a, "id"), kCustomer);
             const auto status = BuildFromText<TResponseStatusMessage>(unwrapped(result));
             EXPECT_EQ(status->id, kCustomer);
             EXPECT_EQ(status->status, u8("Olá! Eu estou usando o WhatsApp."));
         }},
        {"fGetMe", [](TScriptRequests& r) { r.fGetMe(); }, nullptr, "GetMe", 10000,
         [](const Action&, const QString& result) {
             const auto me = BuildFromText<TGetMeClass>(unwrapped(result));
             EXPECT_EQ(me->me, u8("5511900000000@c.us"));
             EXPECT_EQ(me->battery, 87);
             EXPECT_FALSE(me->pushname.isEmpty());
             ASSERT_NE(me->status, nullptr);
             EXPECT_EQ(me->status->id, u8("5511900000000@c.us"));
         }},
        {"GetMyNumber", [](TScriptRequests& r) { r.GetMyNumber(); }, nullptr, "GetMyNumber", 10000,
         [](const Action&, const QString& result) {
             EXPECT_EQ(BuildFromText<TResponseMyNumber>(result)->result, u8("5511900000000"));
         }},
        {"GetBatteryLevel", [](TScriptRequests& r) { r.GetBatteryLevel(); }, nullptr, "GetBatteryLevel",
         10000,
         [](const Action&, const QString& result) {
             EXPECT_EQ(BuildFromText<TResponseBattery>(result)->result, u8("87"));
         }},
        {"CheckDelivered", [](TScriptRequests& r) { r.CheckDelivered(); }, nullptr, "getIsDelivered", 10000,
         [](const Action&, const QString& result) {
             // the last message the account sent and saw delivered went to a number of this suite
             EXPECT_TRUE(BuildFromText<TResponseIsDelivered>(result)->result.startsWith(u8("55119")))
                 << result.toStdString();
         }},
        {"CheckIsConnected", [](TScriptRequests& r) { r.CheckIsConnected(); }, nullptr, "GetCheckIsConnected",
         10000,
         [](const Action&, const QString& result) {
             EXPECT_TRUE(BuildFromText<TResponseCheckIsConnected>(result)->result);
         }},
        {"CheckIsValidNumber", [](TScriptRequests& r) { r.CheckIsValidNumber(kCustomer); }, "queryExists",
         "GetCheckIsValidNumber", 10000,
         [](const Action&, const QString& result) {
             const auto check = BuildFromText<TResponseCheckIsValidNumber>(result);
             EXPECT_TRUE(check->Result);
             EXPECT_EQ(check->Number, kCustomer);
         }},
        {"CheckIsValidNumberAbsent", [](TScriptRequests& r) { r.CheckIsValidNumber(kAbsent); }, "queryExists",
         "GetCheckIsValidNumber", 10000,
         [](const Action& a, const QString& result) {
             EXPECT_FALSE(a->values.value(u8("exists")).toBool());
             EXPECT_FALSE(BuildFromText<TResponseCheckIsValidNumber>(result)->Result);
         }},
        {"NewCheckIsValidNumber", [](TScriptRequests& r) { r.NewCheckIsValidNumber(u8("5511987654321")); },
         "queryExists", "NewCheckIsValidNumber", 10000,
         [](const Action&, const QString& result) {
             const auto check = BuildFromText<TReturnCheckNumber>(unwrapped(result));
             EXPECT_EQ(check->id, kCustomer);
             EXPECT_TRUE(check->valid);
         }},
        {"NewCheckIsValidNumberAbsent", [](TScriptRequests& r) { r.NewCheckIsValidNumber(kAbsent); },
         "queryExists", "NewCheckIsValidNumber", 10000,
         [](const Action&, const QString& result) {
             EXPECT_FALSE(BuildFromText<TReturnCheckNumber>(unwrapped(result))->valid);
         }},
        {"GetProfilePicThumbURL", [](TScriptRequests& r) { r.GetProfilePicThumbURL(kCustomer); },
         "profilePic", "GetProfilePicThumb", 10000,
         [](const Action&, const QString& result) {
             const QByteArray png = QByteArray::fromBase64(
                 BuildFromText<TResponseGetProfilePicThumb>(result)->Base64.toLatin1());
             EXPECT_TRUE(png.startsWith("\x89PNG\r\n")) << result.left(60).toStdString();
         }},
        {"GetAllContacts", [](TScriptRequests& r) { r.GetAllContacts(); }, nullptr, "GetAllContacts", 10000,
         [](const Action&, const QString& result) {
             bool found = false;
             const auto contacts = BuildFromText<TRetornoAllContacts>(result);
             for (const auto& contact : contacts->result)
                 found = found || (contact->id == kCustomer && contact->pushname == u8("Maria Souza"));
             EXPECT_TRUE(found) << result.left(300).toStdString();
         }},
        {"GetAllChats", [](TScriptRequests& r) { r.GetAllChats(); }, nullptr, "getAllChats", 10000,
         [](const Action&, const QString& result) {
             bool customer = false;
             bool group = false;
             const auto chats = BuildFromText<TChatList>(result);
             for (const auto& chat : chats->result) {
                 customer = customer || (chat->id == kCustomer && !chat->isGroup);
                 group = group || (chat->id == kGroup && chat->isGroup);
             }
             EXPECT_TRUE(customer && group) << result.left(300).toStdString();
         }},
        {"listGroupContacts", [](TScriptRequests& r) { r.listGroupContacts(kGroup); }, nullptr,
         "GetAllGroupContacts", 10000,
         [](const Action&, const QString& result) {
             EXPECT_TRUE(BuildFromText<TClassAllGroupContacts>(result)->result.split(u',').contains(kMember));
         }},
        {"GetAllGroups", [](TScriptRequests& r) { r.GetAllGroups(); }, nullptr, "getAllGroups", 10000,
         [](const Action&, const QString& result) {
             EXPECT_TRUE(BuildFromText<TRetornoAllGroups>(result)->Numbers.contains(kGroup));
         }},
    };
}

class WapiRequest : public JsAbr, public ::testing::WithParamInterface<WapiCase> {};

TEST_P(WapiRequest, ReachesTheSimulatorOrAnswersUnderItsName) {
    const WapiCase& c = GetParam();
    const qsizetype mark = session->page->console().size();
    const qsizetype before = c.action ? session->simulator->actions(QString::fromLatin1(c.action)).size() : 0;
    c.request(*session->requests);
    std::optional<TSimAction> action;
    if (c.action) {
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
        EXPECT_EQ(TypeHeaderName(envelope->TypeHeader)
                      .mid(3)
                      .compare(QString::fromLatin1(c.answer), Qt::CaseInsensitive),
                  0);
        result = envelope->result;
    }
    c.check(action, result);
}

INSTANTIATE_TEST_SUITE_P(Templates, WapiRequest, ::testing::ValuesIn(wapiCases()),
                         [](const ::testing::TestParamInfo<WapiCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(JsAbr, IsLoggedInAndTheQueriesWithoutAnAnswerRunInThePage) {
    EXPECT_TRUE(session->page->run(u8("WAPI.isLoggedIn();")).toBool());
    EXPECT_EQ(session->page->run(u8("typeof window.WAPI.getUnreadMessages")).toString(), u8("function"));
}

TEST_F(JsAbr, ASecondInjectionNeitherReportsTwiceNorRunsTwoMonitors) {
    session->requests->StartMonitor(1);
    ASSERT_TRUE(session->inject());
    session->requests->StartMonitor(1);
    ASSERT_TRUE(session->inject());
    session->requests->StartMonitor(1);
    letRun(1500);
    const qsizetype mark = session->page->console().size();
    const QString id = session->simulator->customerMessage(u8("5511966660001"), u8("Ana"), u8("oi de novo"));
    letRun(4200);
    int reports = 0;
    int mentions = 0;
    const QStringList& lines = session->page->console();
    for (qsizetype i = mark; i < lines.size(); ++i) {
        if (BuildFromText<TResponseConsoleMessage>(lines[i])->TypeHeader == TTypeHeader::Th_GetUnreadMessages)
            ++reports;
        mentions += lines[i].count(id);
    }
    EXPECT_EQ(mentions, 1);
    // one monitor of one second: about four reports in 4.2 s, not eight or twelve
    EXPECT_LE(reports, 6);
    EXPECT_GE(reports, 3) << lines.mid(mark).join(u8("\n")).toStdString();
    EXPECT_EQ(session->page->run(u8("require('WAWebCollections').Msg._events['add'].length")).toInt(), 1)
        << "listeners of old copies are detached";
}

// A hidden page (the console window minimised) gets one timer wake-up a minute after five minutes; here the
// page's timers stop altogether, and the reports must keep coming.
TEST_F(JsAbr, TheMonitorKeepsItsPaceWhenThePageTimersAreHeldBack) {
    const qsizetype mark = session->page->console().size();
    session->page->run(u8("window.__realSetTimeout = window.setTimeout; startMonitor(1);"
                          " window.setTimeout = function () { return 0; }; true"));
    letRun(3600);
    session->page->run(u8("window.setTimeout = window.__realSetTimeout; true"));
    int reports = 0;
    const QStringList& lines = session->page->console();
    for (qsizetype i = mark; i < lines.size(); ++i)
        if (BuildFromText<TResponseConsoleMessage>(lines[i])->TypeHeader == TTypeHeader::Th_GetUnreadMessages)
            ++reports;
    EXPECT_GE(reports, 3) << lines.mid(mark).join(u8("\n")).toStdString();
    EXPECT_LE(reports, 5);
}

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
    EXPECT_EQ(session->page->envelopes(u8("OnChangeConnect")).size(), 1) << "reported once";

    const qsizetype back = session->page->console().size();
    session->simulator->restoreConnection();
    const auto restored = session->envelopeAfter(back, u8("OnChangeConnect"), 5000);
    ASSERT_TRUE(restored.has_value());
    EXPECT_TRUE(
        BuildFromText<TOnChangeConnect>(BuildFromText<TResponseConsoleMessage>(*restored)->result)->result);
}

TEST_F(JsAbr, AShortTimeoutIsNotALostConnection) {
    session->requests->StartMonitor(1);
    letRun(300);
    const qsizetype before = session->page->envelopes(u8("OnChangeConnect")).size();
    session->simulator->dropConnection(u8("TIMEOUT"));
    letRun(2500);
    session->simulator->restoreConnection();
    letRun(1500);
    EXPECT_EQ(session->page->envelopes(u8("OnChangeConnect")).size(), before);
}

TEST_F(JsAbr, ATimeoutThatLastsIsALostConnection) {
    session->requests->StartMonitor(1);
    letRun(300);
    const qsizetype mark = session->page->console().size();
    session->simulator->dropConnection(u8("TIMEOUT"));
    const auto lost = session->envelopeAfter(mark, u8("OnChangeConnect"), 15000);
    session->simulator->restoreConnection();
    ASSERT_TRUE(lost.has_value());
    EXPECT_FALSE(
        BuildFromText<TOnChangeConnect>(BuildFromText<TResponseConsoleMessage>(*lost)->result)->result);
    EXPECT_TRUE(session
                    ->envelopeAfter(mark, u8("OnChangeConnect"), 5000,
                                    [](const QString& line) { return line.contains(u8("true")); })
                    .has_value());
}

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
    EXPECT_EQ(session->page->envelopes(u8("GetIncomingCall")).size(), 1);
}

TEST_F(JsAbr, AnEncryptedMessageIsReportedOnceWithItsTextAfterDecryption) {
    session->requests->StartMonitor(1);
    session->simulator->setCiphertextDelay(2200);
    const qsizetype mark = session->page->console().size();
    const QString id =
        session->simulator->customerMessage(u8("5511988880001"), u8("Bia"), u8("mensagem cifrada"));
    session->simulator->setCiphertextDelay(0);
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
    int mentions = 0;
    for (const QString& report : session->reportsAfter(mark))
        mentions += report.count(id);
    EXPECT_EQ(mentions, 1);
}

TEST_F(JsAbr, StopMonitorEndsTheReports) {
    session->requests->StartMonitor(1);
    letRun(1200);
    session->requests->StopMonitor();
    letRun(200);
    const qsizetype mark = session->page->console().size();
    session->simulator->customerMessage(u8("5511988880002"), u8("Caio"), u8("alguém?"));
    session->simulator->dropConnection(u8("CONFLICT"));
    letRun(2500);
    session->simulator->restoreConnection();
    EXPECT_FALSE(session->envelopeAfter(mark, u8("getUnreadMessages"), 10).has_value());
    EXPECT_FALSE(session->envelopeAfter(mark, u8("OnChangeConnect"), 10).has_value());
}

TEST_F(JsAbr, EveryConsoleLineIsAnEnvelopeOrMarkedAndAReplacedConsoleLogSwallowsNothing) {
    session->page->run(
        u8("console.log = function () {}; JSON.stringify = function () { return 'x'; }; true"));
    const qsizetype mark = session->page->console().size();
    session->requests->GetMyNumber();
    EXPECT_TRUE(session->envelopeAfter(mark, u8("GetMyNumber"), 5000).has_value());
    session->page->run(u8("delete console.log; delete JSON.stringify; true"));
    for (const QString& line : session->page->console()) {
        if (line.startsWith(u8("[js.abr] ")) || line.startsWith(u8("[test] ")))
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
        ASSERT_TRUE(document.isObject()) << line.toStdString();
        EXPECT_TRUE(line.startsWith(u8("{\"name\":")));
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
    ASSERT_TRUE(session.login());
    ASSERT_TRUE(session.inject());
    EXPECT_FALSE(session.page->run(u8("!!window.Store.SendMsg")).toBool());
    EXPECT_TRUE(
        session.page->run(u8("!!window.Store.Chat && typeof window.Store.Chat.getModelsArray === 'function'"))
            .toBool());
    session.simulator->customerMessage(kCustomer, u8("Maria"), u8("oi"));
    ASSERT_TRUE(waitFor(
        [&] {
            return session.page->run(u8("!!require('WAWebCollections').Chat.get('5511987654321@c.us')"))
                .toBool();
        },
        5000));
    session.requests->Send(kCustomer, u8("Bem-vinda!"));
    session.requests->CreateGroup(u8("Grupo tardio"), u8("5511933330002"));
    letRun(1500);
    EXPECT_TRUE(session.simulator->actions(u8("send")).isEmpty()) << "the send module is not there yet";
    ASSERT_TRUE(waitFor([&] { return !session.simulator->actions(u8("send")).isEmpty(); }, 10000));
    EXPECT_EQ(session.simulator->actions(u8("send")).first().values.value(u8("body")).toString(),
              u8("Bem-vinda!"));
    EXPECT_TRUE(waitFor([&] { return !session.simulator->actions(u8("createGroup")).isEmpty(); }, 10000));
    EXPECT_TRUE(session.page->run(u8("!!window.Store.SendMsg")).toBool());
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
    ASSERT_TRUE(session.actionAfter(0, u8("seen")).has_value());
    EXPECT_EQ(session.simulator->actions(u8("seen")).first().values.value(u8("chatId")).toString(),
              kCustomer);
    EXPECT_EQ(session.page->run(u8("window.__decoy")).toInt(), 0);
}
