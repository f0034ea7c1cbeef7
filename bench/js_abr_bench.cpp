// The command script in the WhatsApp Web simulator, in a real Chromium (Qt WebEngine, offscreen): how long
// the injection takes, how soon a customer's message reaches the program as a report, how soon a reply
// reaches the simulated server, and what a report of many unread chats costs the page.
#include "tests/support/ChromiumEnvironment.h"
#include "tests/support/WaitFor.h"
#include "tools/wa_simulator/TWhatsAppSimulator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Short turns of the event loop, so a latency is seen as soon as it ends.
constexpr int kSliceMs = 5;

// Turns the asynchronous calls of a web page into plain ones for main: run() waits for a script's
// value while the event loop keeps turning, so title changes and console lines are still gathered
// during the wait. The reports are read from console, and titles tells how far the login has come.
class Page : public QWebEnginePage {
public:
    explicit Page(QWebEngineProfile* profile) : QWebEnginePage(profile) {
        connect(this, &QWebEnginePage::titleChanged, this, [this] { ++titles; });
        // No view shows this page, so it is marked visible by hand after a load. Chromium slows
        // the timers of hidden pages, which would distort the latencies measured with the monitor.
        connect(this, &QWebEnginePage::loadFinished, this, [this] { setVisible(true); });
    }
    // Returns an invalid QVariant when the script yields undefined. The conditions that poll with
    // it then read false, 0 or an empty string and simply try again.
    QVariant run(const QString& script) {
        QVariant out;
        bool done = false;
        // MainWorld is where the page's own scripts live. In an isolated world, require and
        // window.WAPI would not be there to call.
        runJavaScript(script, QWebEngineScript::MainWorld, [&](const QVariant& v) {
            out = v;
            done = true;
        });
        waitFor([&] { return done; }, 60000, kSliceMs);
        return out;
    }
    QStringList console;
    int titles = 0;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override {
        // Lines are only appended, so an index into the list stays a valid mark of a moment.
        console.append(message);
    }
};

// Sorts its own copy. With an even count it takes the upper of the two middle values: for 10
// samples, index 5, the sixth smallest.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The index is p times the count, cut to a whole number: 12 samples at 0.9 give 10.8, so index 10,
// the eleventh smallest. The min keeps p = 1 inside the vector.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication, which picks its platform plugin while it is constructed.
    useOffscreenChromium();
    QApplication app(argc, argv);

    QFile file(QString::fromUtf8(CHATBOT_JS_ABR));
    if (!file.open(QIODevice::ReadOnly)) {
        std::printf("cannot read %s\n", CHATBOT_JS_ABR);
        return 1;
    }
    const QString script = QString::fromUtf8(file.readAll());

    TWhatsAppSimulator::Options options;
    options.lateModuleDelayMs = 0;
    TWhatsAppSimulator simulator(options);
    if (!simulator.start())
        return 1;
    // Built without a storage name, the profile is off the record and keeps no login from an
    // earlier run. It is declared before the page because it must outlive it.
    QWebEngineProfile profile;
    Page page(&profile);
    page.load(simulator.webClientUrl());
    waitFor([&] { return page.run(u8("!!document.getElementsByTagName('canvas')[0]")).toBool(); }, 30000,
            kSliceMs);
    simulator.scan();
    waitFor([&] { return page.titles >= 4; }, 30000, kSliceMs);
    waitFor(
        [&] {
            return page.run(u8("require('WAWebSocketModel').Socket.state")).toString() == u8("CONNECTED");
        },
        30000, kSliceMs);

    // The page is not reloaded between rounds, so from the second one on the script runs over its
    // own earlier copy. Each time covers handing over the text, running it and getting the answer
    // back.
    std::vector<double> injections;
    for (int i = 0; i < 10; ++i) {
        QElapsedTimer clock;
        clock.start();
        page.run(script);
        injections.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("injection of js.abr (%lld lines), runJavaScript round trip: median %.1f ms\n",
                static_cast<long long>(script.count(QLatin1Char('\n'))), median(injections));

    // A customer's message until the program sees it in a report, for two monitor intervals.
    for (const int seconds : {1, 3}) {
        // The trailing true gives run() a simple value to bring back, whatever startMonitor
        // returns.
        page.run(QStringLiteral("startMonitor(%1); true").arg(seconds));
        letRun(1500, kSliceMs);
        std::vector<double> latencies;
        for (int i = 0; i < 12; ++i) {
            // customers write at any moment of the monitor's interval
            letRun(QRandomGenerator::global()->bounded(seconds * 1000), kSliceMs);
            // Taken before the message is written, so the search covers only the lines printed
            // from here on.
            const qsizetype mark = page.console.size();
            QElapsedTimer clock;
            clock.start();
            // Each message comes from a number of its own: the endings are 70000001, 70000008 and
            // so on for 1 s, and 70000003, 70000010 and so on for 3 s, which never meet.
            const QString id = simulator.customerMessage(
                QStringLiteral("55119%1").arg(70000000 + i * 7 + seconds), u8("Cliente"), u8("oi"));
            // Waits three intervals plus 5 s, so 8 s or 14 s. A message not seen by then adds no
            // sample and shows only in the "of 12 seen" count.
            const bool seen = waitFor(
                [&] {
                    for (qsizetype j = mark; j < page.console.size(); ++j)
                        if (page.console[j].contains(id))
                            return true;
                    return false;
                },
                seconds * 3000 + 5000, kSliceMs);
            if (seen)
                latencies.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::printf("customer message -> getUnreadMessages report, monitor every %d s: median %.0f ms, "
                    "p90 %.0f ms (%zu of 12 seen)\n",
                    seconds, median(latencies), percentile(latencies, 0.9), latencies.size());
    }
    // Periodic reports would otherwise compete with the replies and with the single report timed
    // below.
    page.run(u8("stopMonitor(); true"));

    // A reply from the program until the simulated server records it.
    std::vector<double> sends;
    for (int i = 0; i < 30; ++i) {
        const qsizetype before = simulator.actions(u8("send")).size();
        QElapsedTimer clock;
        clock.start();
        // This chat already exists: it is the second customer of the 1 s round, 70000000 + 1 * 7 +
        // 1.
        page.run(u8("window.WAPI.sendMessageToID(\"5511970000008@c.us\",\"*Menu*\\n1 Comprar\")"));
        if (waitFor([&] { return simulator.actions(u8("send")).size() > before; }, 10000, kSliceMs))
            sends.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("sendMessageToID -> send recorded by the server: median %.1f ms, p90 %.1f ms\n",
                median(sends), percentile(sends, 0.9));

    // Many unread chats at once: the cost of one report inside the page.
    for (int i = 0; i < 300; ++i)
        simulator.customerMessage(QStringLiteral("55118%1").arg(80000000 + i), u8("Cliente em massa"),
                                  u8("mensagem com acentuação e emoji 😀"));
    waitFor(
        [&] {
            return page.run(u8("require('WAWebCollections').Chat.getModelsArray().length")).toInt() >= 300;
        },
        60000, kSliceMs);
    // The page's own clock does the timing, which leaves out the trip between processes. run()
    // returns before the promise is settled, so __cost stays null until the report is done and is
    // polled for.
    page.run(u8("window.__cost = null; var t0 = performance.now(); window.WAPI.getUnreadMessages()"
                ".then(function () { window.__cost = performance.now() - t0; }); true"));
    QVariant cost;
    waitFor(
        [&] {
            cost = page.run(u8("window.__cost"));
            return cost.isValid() && !cost.isNull();
        },
        60000, kSliceMs);
    // The longest console line of the whole run is taken as the envelope. Its size counts UTF-16
    // units, so an emoji such as 😀 counts as two.
    qsizetype biggest = 0;
    for (const QString& line : page.console)
        biggest = std::max(biggest, line.size());
    std::printf("report of 300 unread chats: %.1f ms in the page, envelope of %lld characters\n",
                cost.toDouble(), static_cast<long long>(biggest));
    return 0;
}
