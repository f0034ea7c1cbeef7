// The bridge component's operations against a console that only counts: what a send costs its caller on
// another thread, how fast the send queue hands messages to the page, how long the GUI thread is ever held
// meanwhile, how many state changes the queue announced per message, and how long one chat's 200 sends take
// with the random delay while keeping their order. The page is marked ready first, as after a login.
#include "bridge/component/IConsole.h"
#include "bridge/component/ZEzuved.h"
#include "bridge/component/ZEzuvedConfig.h"
#include "bridge/runtime/TCEFConfig.h"
#include "bridge/script/IScriptRunner.h"
#include "bridge/script/TScriptRequests.h"
#include "common/TDialogs.h"
#include "tests/support/ReadyScript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// A console that runs nothing: it keeps the request texts.
class CountingConsole : public IConsole, public IScriptRunner {
public:
    explicit CountingConsole(QStringList& scripts) : FScripts(scripts) {}
    void setOwner(IConsoleOwner*) override {}
    void setMonitorLowBattry(bool) override {}
    void Connect() override {}
    bool Conectado() const override { return true; }
    void RequestClose() override {}
    void ForceBrowserDown() override {}
    void DisConnect() override {}
    void StopWebBrowser() override {}
    void ReloaderWeb() override {}
    void SetZoom(int) override {}
    void StartQrCode(TFormQrCodeType, bool) override {}
    void StopQrCode(TFormQrCodeType) override {}
    void StopQrCodePolling() override {}
    bool QrWindowVisible() const override { return false; }
    void ShowQrWindow(TFormQrCodeType) override {}
    bool WindowVisible() const override { return false; }
    void ShowWindow() override {}
    TScriptRequests& Requests() override { return FRequests; }
    std::shared_ptr<const TChatList> ChatList() const override { return nullptr; }
    void ExecuteJS(const QString& PScript, TRunMode, const QString&, int) override { FScripts << PScript; }
    // The page has taken the first requests after the injection: the script is initialised.
    void ReleaseConnection() override {
        if (FComponent)
            QTimer::singleShot(0, FComponent, [component = FComponent] {
                component->Int_OnNotificationCenter(TTypeHeader::Th_Initialized, QString(), nullptr);
            });
    }
    void setComponent(ZEzuved* component) { FComponent = component; }

private:
    ZEzuved* FComponent = nullptr;
    QStringList& FScripts;
    TScriptRequests FRequests{*this};
};

// Runs the event loop until the condition holds; the longest gap between two turns of a 1 ms heartbeat.
qint64 runUntil(const std::function<bool()>& condition) {
    QElapsedTimer beat;
    beat.start();
    qint64 longest = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat,
                     [&] { longest = std::max(longest, beat.restart()); });
    heartbeat.start(1);
    while (!condition())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return longest;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TDialogs::setHandler([](TDialogs::Kind, const QString&, const QString&) { return true; });
    QTemporaryDir dir;
    {
        QFile script(dir.path() + QStringLiteral("/js.abr"));
        script.open(QIODevice::WriteOnly);
        script.write(readyScript());
    }
    TCEFConfig runtime(dir.path() + QStringLiteral("/chatbotbrivo"));
    runtime.StartMainProcess({QStringLiteral("chatbotbrivo")});
    ZEzuved component(runtime);
    QStringList scripts;
    component.setConsoleFactory([&scripts, &component] {
        auto console = std::make_unique<CountingConsole>(scripts);
        console->setComponent(&component);
        return console;
    });
    if (!component.ConsolePronto()) {
        std::fprintf(stderr, "no console\n");
        return 1;
    }
    component.Int_OnNotificationCenter(TTypeHeader::Th_Connected, QString(), nullptr);
    component.Int_OnNotificationCenter(TTypeHeader::Th_Initializing, QString(), nullptr);
    QElapsedTimer login;
    login.start();
    runUntil([&] { return component.Authenticated() || login.elapsed() > 10000; });
    if (!component.Authenticated()) {
        std::fprintf(stderr, "the page never became ready\n");
        return 1;
    }
    scripts.clear();
    qint64 changes = 0;
    QObject counting; // gone before `changes`: the component's last signals at its end find no one
    QObject::connect(&component, &ZEzuvedOperations::OutgoingChanged, &counting,
                     [&changes](const TOutgoingMessage&) { ++changes; });

    // 1. A burst of sends from the bot's thread, no random delay.
    component.Config().setAutoDelay(0);
    constexpr int burst = 20000;
    std::atomic<qint64> callerNs{0};
    QElapsedTimer total;
    total.start();
    std::thread bot([&] {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < burst; ++i)
            component.Send(QStringLiteral("119%1").arg(10000000 + i % 500),
                           QStringLiteral("mensagem %1").arg(i));
        callerNs = clock.nsecsElapsed();
    });
    const qint64 longestBurst = runUntil([&] { return scripts.size() == 2 * burst; });
    const qint64 burstMs = total.elapsed();
    bot.join();
    std::printf("send, caller side (normalise, checks, hand-over): %.2f us per call\n",
                callerNs / 1000.0 / burst);
    std::printf("send, %d calls until the console had them all: %lld ms, %.0f sends/s\n", burst,
                static_cast<long long>(burstMs), burst * 1000.0 / std::max<qint64>(burstMs, 1));
    std::printf("longest hold of the GUI thread meanwhile: %lld ms\n", static_cast<long long>(longestBurst));
    std::printf("state changes announced: %.2f per message (planned, in the page); %d messages in the queue "
                "awaiting the page's answer\n",
                static_cast<double>(changes) / burst, component.QueuedSends());

    // 2. One chat's 200 sends with AutoDelay 1000 (the random delay), in order.
    component.Config().setAutoDelay(1000);
    scripts.clear();
    total.restart();
    for (int i = 0; i < 200; ++i)
        component.Send(QStringLiteral("5511987654321@c.us"), QStringLiteral("mensagem %1").arg(i));
    const qint64 longestChat = runUntil([&] { return scripts.size() == 400; });
    bool inOrder = true;
    for (int i = 0; i < 200; ++i)
        inOrder = inOrder && scripts[2 * i + 1].contains(QStringLiteral("\"mensagem %1\"").arg(i));
    std::printf("one chat, 200 sends with AutoDelay 1000: last after %lld ms, in call order: %s, longest GUI "
                "hold %lld ms\n",
                static_cast<long long>(total.elapsed()), inOrder ? "yes" : "NO",
                static_cast<long long>(longestChat));

    // 3. 200 chats, one send each, same delay.
    scripts.clear();
    total.restart();
    for (int i = 0; i < 200; ++i)
        component.Send(QStringLiteral("119%1").arg(20000000 + i), QStringLiteral("oi"));
    runUntil([&] { return scripts.size() == 400; });
    std::printf("200 chats, one send each with AutoDelay 1000: last after %lld ms\n",
                static_cast<long long>(total.elapsed()));
    return 0;
}
