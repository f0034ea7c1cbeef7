// The browser console in a real Chromium (Qt WebEngine, offscreen) against the WhatsApp Web simulator, with
// the real command script:
//  1. latency from a customer's message written in the simulator to the bot's send running in the page
//     (recorded by the simulator), with a handler that answers at once: median and 99th percentile over 500
//     messages written at a steady pace, split at the unread chat reaching the bot; then again with the
//     messages paced like a person's (typing state, gaps, cap per second: the club's defaults), at a pace
//     the cap can follow;
//  2. resident memory with the page loaded: the console beside a bare QWebEngineView showing the same page,
//     after the latency runs and again after thousands of messages in all;
//  3. the console's intake: building the answer of a console text, by size (this runs on the worker thread;
//     the window only hands the text over).
#include "bridge/component/IConsoleOwner.h"
#include "bridge/component/TChatScheduler.h"
#include "bridge/component/TSendPacer.h"
#include "bridge/console/TConsolePage.h"
#include "bridge/console/TFrmConsole.h"
#include "bridge/records/TChatList.h"
#include "bridge/runtime/TCEFConfig.h"
#include "bridge/script/TAnswerTypes.h"
#include "bridge/script/TConsoleAnswer.h"
#include "bridge/texts/TTranslatorInject.h"
#include "tests/support/ChromiumEnvironment.h"
#include "tests/support/SimulatorProgram.h"
#include "tests/support/WaitFor.h"
#include "tools/wa_simulator/TWhatsAppSimulator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Short turns of the event loop, so a latency is seen as soon as it ends.
constexpr int kSliceMs = 5;

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// Resident and proportional memory of a process, in MiB (the proportional share splits shared pages).
struct Memory {
    double rss = 0;
    double pss = 0;
};

Memory memoryOf(qint64 pid) {
    Memory memory;
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == "Rss:")
            memory.rss = parts[1].toDouble() / 1024;
        if (parts.size() >= 2 && parts[0] == "Pss:")
            memory.pss = parts[1].toDouble() / 1024;
    }
    return memory;
}

// The bot as the latency benchmark needs it: every unread message is answered at once (mark read, send).
class AnsweringOwner : public IConsoleOwner {
public:
    TStatusType Status() const override { return status; }
    bool TestConnect() const override { return status == TStatusType::Inject_Initialized; }
    QStringList InjectScript() const override { return script; }
    bool ScriptReady() const override { return true; }
    int SecondsMonitor() const override { return seconds; }
    int Zoom() const override { return 0; }
    void AfterInjectJS() override {}
    void Int_OnNotificationCenter(TTypeHeader type, const QString&,
                                  std::shared_ptr<TClassPadrao> record) override {
        if (const std::optional<TStatusType> after = StatusAfter(type))
            status = *after;
        if (type == TTypeHeader::Th_Initializing) {
            console->Requests().GetMyNumber();
            console->Requests().GetAllContacts(true);
        }
        if (type == TTypeHeader::Th_GetUnreadMessages)
            answer(std::dynamic_pointer_cast<TChatList>(record));
    }
    void Int_OnErroInterno(const QString&, const QString&) override {}
    void GetAllContactList(std::shared_ptr<TRetornoAllContacts>) override {}
    void GetAllGroupContacts(std::shared_ptr<TClassAllGroupContacts>) override {}
    void GetInviteGroup(const QString&) override {}
    bool HasGetQrCodeHandler() const override { return false; }
    void GetQrCode(QObject*, std::shared_ptr<TResultQRCodeClass>) override {}

    void answer(const std::shared_ptr<TChatList>& chats) {
        if (!chats)
            return;
        for (const auto& chat : chats->result) {
            if (chat->messages.empty())
                continue;
            if (onUnread)
                onUnread(chat->id);
            const QString id = chat->id;
            const QString text = QStringLiteral("Recebido: ") + chat->messages.back()->body;
            if (!pacer.Pacing().enabled) {
                console->Requests().ReadMessages(id);
                console->Requests().Send(id, text);
                continue;
            }
            // As the component paces a message: read mark and typing state, then the message.
            const TSendPacer::Plan plan = pacer.Next(id, text.size());
            scheduler.Schedule(id, plan.typingFrom, [this, id] {
                console->Requests().ReadMessages(id);
                console->Requests().SendTyping(id);
            });
            scheduler.Schedule(id, plan.sendAt, [this, id, text] {
                console->Requests().SendPaused(id);
                console->Requests().Send(id, text);
            });
        }
    }

    TFrmConsole* console = nullptr;
    TStatusType status = TStatusType::Server_Disconnected;
    QStringList script;
    int seconds = 3;
    std::function<void(const QString&)> onUnread;
    TSendPacer pacer;
    TChatScheduler scheduler;
};

struct Rig {
    QTemporaryDir folder;
    TWhatsAppSimulator sim;
    std::unique_ptr<TCEFConfig> config;
};

bool loggedInPage(QWebEnginePage& page, int limitMs = 30000) {
    const auto hasCanvas = [&] {
        bool done = false;
        bool canvas = false;
        page.runJavaScript(q("!!document.querySelector('canvas')"), QWebEngineScript::MainWorld,
                           [&](const QVariant& value) {
                               canvas = value.toBool();
                               done = true;
                           });
        waitFor([&] { return done; }, 5000, kSliceMs);
        return canvas;
    };
    return waitFor(hasCanvas, limitMs, kSliceMs);
}

// Settled: the page process's memory holds still for two seconds (after thousands of chats, loading and
// drawing the chat list takes longer than a fixed pause).
void settle(QWebEnginePage& page) {
    letRun(8000, kSliceMs);
    double before = memoryOf(page.renderProcessPid()).rss;
    for (int round = 0; round < 30; ++round) {
        letRun(2000, kSliceMs);
        const double now = memoryOf(page.renderProcessPid()).rss;
        if (std::abs(now - before) <= before * 0.01)
            return;
        before = now;
    }
}

// Customers write at a steady pace, each a chat of their own; every message's latency runs from its writing
// to the bot's answer recorded by the simulator, split where the console hands the unread chat to the bot.
void measureLatency(Rig& rig, AnsweringOwner& owner, TFrmConsole& console, int messages, int paceMs,
                    int firstPhone) {
    QHash<QString, qint64> written;
    QHash<QString, qint64> notified;
    std::vector<double> total;
    std::vector<double> toBot;
    std::vector<double> toPage;
    std::vector<double> intake;
    QElapsedTimer clock;
    clock.start();
    // When the page wrote its last unread report (the console's intake runs from there to the bot).
    qint64 reported = -1;
    const auto reports =
        QObject::connect(static_cast<TConsolePage*>(console.Page()), &TConsolePage::consoleMessage, &console,
                         [&](const QString& text) {
                             if (text.startsWith(q("{\"name\":\"getUnreadMessages\"")) && text.size() > 60)
                                 reported = clock.elapsed();
                         });
    owner.onUnread = [&](const QString& chatId) {
        if (reported >= 0) {
            intake.push_back(static_cast<double>(clock.elapsed() - reported));
            reported = -1;
        }
        if (written.contains(chatId) && !notified.contains(chatId))
            notified.insert(chatId, clock.elapsed());
    };
    const auto sends = QObject::connect(
        &rig.sim, &TWhatsAppSimulator::botMessageSent, &console,
        [&](const TWhatsAppSimulator::Message& message) {
            const auto it = written.find(message.chatId);
            if (it == written.end())
                return;
            const qint64 now = clock.elapsed();
            total.push_back(static_cast<double>(now - it.value()));
            if (notified.contains(message.chatId)) {
                toBot.push_back(static_cast<double>(notified.value(message.chatId) - it.value()));
                toPage.push_back(static_cast<double>(now - notified.take(message.chatId)));
            }
            written.erase(it);
        });
    // Warm-up: the first message after login.
    const QString warmUp = QStringLiteral("55119%1").arg(firstPhone - 1);
    const auto warmUpReplies = rig.sim.botMessages(warmUp + q("@c.us")).size();
    rig.sim.customerMessage(warmUp, q("Aquecimento"), q("oi"));
    waitFor([&] { return rig.sim.botMessages(warmUp + q("@c.us")).size() > warmUpReplies; }, 30000, kSliceMs);

    for (int i = 0; i < messages; ++i) {
        const QString phone = QStringLiteral("55119%1").arg(firstPhone + i);
        written.insert(phone + q("@c.us"), clock.elapsed());
        rig.sim.customerMessage(phone, QStringLiteral("Cliente %1").arg(i),
                                QStringLiteral("mensagem %1 😀").arg(i));
        letRun(paceMs, kSliceMs);
    }
    waitFor([&] { return written.isEmpty(); }, 60000 + messages * 2000, kSliceMs);
    const TSendPacing& pacing = owner.pacer.Pacing();
    std::printf("latency over %d messages, one every %d ms (%zu answered), script monitor every %d s, %s:\n",
                messages, paceMs, total.size(), owner.SecondsMonitor(),
                pacing.enabled
                    ? QStringLiteral("paced (typing %1 ms/char in %2..%3 ms ±%4%, gap %5..%6 ms, %7/s)")
                          .arg(pacing.typingPerCharMs)
                          .arg(pacing.typingMinMs)
                          .arg(pacing.typingMaxMs)
                          .arg(pacing.variationPercent)
                          .arg(pacing.chatGapMinMs)
                          .arg(pacing.chatGapMaxMs)
                          .arg(pacing.sendsPerSecond)
                          .toUtf8()
                          .constData()
                    : "pacing off");
    std::printf("  written -> bot's send in the page: median %.1f ms, p99 %.1f ms, max %.1f ms\n",
                percentile(total, 0.5), percentile(total, 0.99), percentile(total, 1.0));
    std::printf("    written -> unread chat at the bot (script's monitor): median %.1f ms, p99 %.1f ms\n",
                percentile(toBot, 0.5), percentile(toBot, 0.99));
    std::printf(
        "    unread chat at the bot -> send recorded (console, script, page, simulator): median %.1f ms, "
        "p99 %.1f ms\n",
        percentile(toPage, 0.5), percentile(toPage, 0.99));
    std::printf(
        "  the console's intake, unread report written by the page -> chat list at the bot (%zu reports): "
        "median %.2f ms, p99 %.2f ms\n",
        intake.size(), percentile(intake, 0.5), percentile(intake, 0.99));
    std::fflush(stdout);
    // The handlers above see this run's figures only.
    QObject::disconnect(reports);
    QObject::disconnect(sends);
    owner.onUnread = nullptr;
}

// A bare QWebEngineView logged in to the same account, its memory measured once it has settled; `keep`
// leaves it open (for a measurement side by side with the console).
struct BareView {
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<QWebEngineView> view;
};

BareView openBareView(Rig& rig, const QString& name) {
    BareView bare;
    bare.profile = std::make_unique<QWebEngineProfile>(name);
    bare.profile->setPersistentStoragePath(rig.folder.path() + QLatin1Char('/') + name);
    bare.view = std::make_unique<QWebEngineView>();
    auto* page = new QWebEnginePage(bare.profile.get(), bare.view.get());
    bare.view->setPage(page);
    bare.view->resize(1000, 605);
    bare.view->show();
    page->load(rig.sim.webClientUrl());
    // A page beside the console's, on a loaded machine, may take long to draw its QR code.
    if (!loggedInPage(*page, 120000))
        std::printf("bare view: no QR code\n");
    rig.sim.scan();
    settle(*page); // logged in, chats loaded
    return bare;
}

void closeBareView(BareView& bare) {
    bare.view.reset();
    bare.profile.reset();
    letRun(1000, kSliceMs);
}

Memory bareView(Rig& rig) {
    BareView bare = openBareView(rig, q("Bare"));
    const Memory renderer = memoryOf(bare.view->page()->renderProcessPid());
    const Memory self = memoryOf(QCoreApplication::applicationPid());
    std::printf(
        "bare QWebEngineView: program %.0f MiB RSS (%.0f PSS), page process %.0f MiB RSS (%.0f PSS)\n",
        self.rss, self.pss, renderer.rss, renderer.pss);
    closeBareView(bare);
    return {self.rss + renderer.rss, self.pss + renderer.pss};
}

// After the traffic: the console's page process beside a bare view's on the same account, at the same time.
void pagesSideBySide(Rig& rig, TFrmConsole& console, int messages) {
    // A profile of its own each time: one that logged in before would skip the QR code and its login.
    BareView bare = openBareView(rig, QStringLiteral("BareAfter%1").arg(messages));
    const Memory consolePage = memoryOf(console.Page()->renderProcessPid());
    const Memory barePage = memoryOf(bare.view->page()->renderProcessPid());
    std::printf(
        "page processes side by side after the traffic: console %.0f MiB RSS (%.0f PSS), bare view %.0f "
        "MiB RSS (%.0f PSS), ratio %.2f (RSS), %.2f (PSS)\n",
        consolePage.rss, consolePage.pss, barePage.rss, barePage.pss, consolePage.rss / barePage.rss,
        consolePage.pss / barePage.pss);
    closeBareView(bare);
}

Memory consoleMemory(TFrmConsole& console) {
    letRun(3000, kSliceMs);
    const Memory renderer = memoryOf(console.Page()->renderProcessPid());
    const Memory self = memoryOf(QCoreApplication::applicationPid());
    std::printf(
        "console:             program %.0f MiB RSS (%.0f PSS), page process %.0f MiB RSS (%.0f PSS)\n",
        self.rss, self.pss, renderer.rss, renderer.pss);
    return {self.rss + renderer.rss, self.pss + renderer.pss};
}

void measureIntake() {
    std::printf("intake: building the answer of a console text (worker thread), median of 9:\n");
    for (const int chats : {1, 100, 1000, 3500}) {
        QStringList items;
        for (int c = 0; c < chats; ++c)
            items
                << QStringLiteral(
                       R"({\"id\":\"55119%1@c.us\",\"unreadCount\":1,\"kind\":\"chat\",\"messages\":[{\"id\":)"
                       R"(\"false_55119%1@c.us_3EB0\",\"body\":\"Quero 2 passaportes para sábado 😀\",\"t\":1765700000,)"
                       R"(\"sender\":{\"id\":\"55119%1@c.us\",\"pushname\":\"Cliente\",\"isMe\":false}}]})")
                       .arg(c, 8, 10, QLatin1Char('0'));
        const QString text =
            q(R"({"name":"getUnreadMessages","result":"{\"result\":[)") + items.join(u',') + q(R"(]}"})");
        std::vector<double> times;
        for (int run = 0; run < 9; ++run) {
            QElapsedTimer clock;
            clock.start();
            const auto answer = TConsoleAnswer::FromConsoleText(text);
            times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            if (!answer)
                break;
        }
        std::printf("  %5d chats, %8.2f MB: %8.2f ms\n", chats, text.toUtf8().size() / 1e6,
                    percentile(times, 0.5));
    }
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // figures appear as they are measured
    useOffscreenChromium();
    QApplication app(argc, argv);
    TTranslatorInject().SetTranslator(TLanguageInject::TL_Portugues_BR);
    // console_bench [messages] [pace ms] [monitor seconds] [paced messages] [paced pace ms] [messages in all]
    const auto arg = [&](int at, int fallback) {
        return argc > at ? QString::fromLatin1(argv[at]).toInt() : fallback;
    };
    const int messages = arg(1, 500);
    const int paceMs = arg(2, 200);
    const int monitorSeconds = arg(3, 3);
    const int pacedMessages = arg(4, 500);
    const int pacedPaceMs = arg(5, 1100);
    const int messagesInAll = arg(6, 5000);

    measureIntake();

    Rig rig;
    if (!rig.sim.start()) {
        std::printf("the simulator does not start\n");
        return 1;
    }
    rig.config = programOnSimulator(rig.folder.path(), rig.sim.webClientUrl());
    rig.config->StartMainProcess();

    const Memory bare = bareView(rig);

    AnsweringOwner owner;
    owner.seconds = monitorSeconds;
    QFile script(QStringLiteral(CHATBOT_JS_ABR));
    if (!script.open(QIODevice::ReadOnly)) {
        std::printf("js.abr is missing\n");
        return 1;
    }
    owner.script = QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'));
    auto console = std::make_unique<TFrmConsole>(*rig.config);
    owner.console = console.get();
    console->setOwner(&owner);
    console->Connect();
    console->StartQrCode(TFormQrCodeType::Ft_Http, true);
    if (!loggedInPage(*console->Page()))
        std::printf("console: no QR code\n");
    rig.sim.scan();
    if (!waitFor([&] { return owner.status == TStatusType::Inject_Initialized; }, 60000, kSliceMs)) {
        std::printf("the console did not initialise\n");
        return 1;
    }
    const Memory loaded = consoleMemory(*console);
    std::printf("memory ratio console / bare view: %.2f (RSS), %.2f (PSS)\n", loaded.rss / bare.rss,
                loaded.pss / bare.pss);

    measureLatency(rig, owner, *console, messages, paceMs, 10000000);
    const Memory after = consoleMemory(*console);
    std::printf("(after %d messages the page holds their chats: %.2f of the fresh bare view's RSS)\n",
                messages, after.rss / bare.rss);
    pagesSideBySide(rig, *console, messages);

    if (pacedMessages > 0) {
        owner.pacer.setPacing(TSendPacing{});
        measureLatency(rig, owner, *console, pacedMessages, pacedPaceMs, 20000000);
        owner.pacer.setPacing(TSendPacing::Off());
    }

    // Thousands of customers later (pacing off, customers writing as fast as the bot answers).
    const int written = messages + pacedMessages;
    if (messagesInAll > written) {
        const int more = messagesInAll - written;
        int answered = 0;
        QElapsedTimer clock;
        clock.start();
        const auto counter = QObject::connect(&rig.sim, &TWhatsAppSimulator::botMessageSent, console.get(),
                                              [&](const TWhatsAppSimulator::Message&) { ++answered; });
        for (int i = 0; i < more; ++i) {
            rig.sim.customerMessage(QStringLiteral("55119%1").arg(30000000 + i),
                                    QStringLiteral("Cliente %1").arg(i),
                                    QStringLiteral("mensagem %1").arg(i));
            letRun(20, kSliceMs);
            waitFor([&] { return answered >= i - 50; }, 60000, kSliceMs); // at most 50 waiting at a time
        }
        waitFor([&] { return answered >= more; }, 120000, kSliceMs);
        QObject::disconnect(counter);
        std::printf("%d more messages answered in %.0f s (%.1f per second)\n", answered,
                    static_cast<double>(clock.elapsed()) / 1000.0,
                    answered / (static_cast<double>(clock.elapsed()) / 1000.0));
        consoleMemory(*console);
        std::printf("after %d messages in all:\n", messagesInAll);
        pagesSideBySide(rig, *console, messagesInAll);
    }

    console->RequestClose();
    waitFor([&] { return owner.status == TStatusType::Inject_Destroy; }, 15000, kSliceMs);
    console.reset();
    return 0;
}
