// The console in a real Chromium against the WhatsApp Web simulator: login by title changes, the script's
// injection and the initialisation, requests, popups, navigation, downloads and the window.
#include "ConsoleFixture.h"

#include "bridge/common/LogAdd.h"
#include "bridge/common/ZEzuvedError.h"
#include "bridge/console/TExternalUrl.h"
#include "bridge/console/TFrmQRCode.h"
#include "bridge/records/TChatList.h"
#include "tests/support/CpuWait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <iostream>

namespace {

using T = TTypeHeader;

} // namespace

// Follows one login from start to end: the QR code page alone must not count as a login, the scan
// must give exactly one, and later title changes must not give another.
TEST_F(ConsoleFixture, TheFourthTitleChangeIsTheLoginThenTheScriptIsInjectedAndTheOwnerInitialised) {
    openConsole(TFormQrCodeType::Ft_Http);
    EXPECT_TRUE(console->Conectado());
    ASSERT_TRUE(waitFor([&] { return run(q("!!document.querySelector('canvas')")).toBool(); }));
    // Leaves time for further title changes, since a login reported too early could only show up
    // after a wait.
    letRun(500);
    // the QR code page: at most three title changes, no login, the page shown smaller
    EXPECT_LE(console->PaginaId(), 3);
    EXPECT_FALSE(owner.has(T::Th_Connected));
    EXPECT_EQ(console->Zoom(), -2);
    // Each zoom level is a factor of 1.2, so level -2 is 1 / 1.44, about 0.694.
    EXPECT_NEAR(console->Page()->zoomFactor(), std::pow(1.2, -2), 1e-6);
    EXPECT_EQ(owner.afterInject, 0) << "no injection before the login";

    sim->scan();
    ASSERT_TRUE(waitFor([&] { return owner.status == TStatusType::Inject_Initialized; }));
    EXPECT_EQ(owner.count(T::Th_Connected), 1);
    EXPECT_GE(console->PaginaId(), 20);
    // After the login the console takes the owner's zoom, which is 0 here, and the page is back at
    // factor 1.0.
    EXPECT_EQ(console->Zoom(), owner.zoom);
    EXPECT_NEAR(console->Page()->zoomFactor(), 1.0, 1e-6);
    EXPECT_EQ(owner.afterInject, 1);
    const QStringList order = owner.sequence();
    EXPECT_EQ(order.first(), q("Th_Connecting"));
    // indexOf gives -1 for a missing name, which would pass as the smaller side; the count of
    // Th_Connected and the status waited for above cover that.
    EXPECT_LT(order.indexOf(q("Th_Connected")), order.indexOf(q("Th_Initializing")));
    EXPECT_LT(order.indexOf(q("Th_Initializing")), order.indexOf(q("Th_Initialized")));
    EXPECT_EQ(run(q("typeof window.WAPI")).toString(), q("object"));

    // later title changes (the unread count) give no second login
    sim->customerMessage(q("5511987654321"), q("Maria"), q("oi"));
    // A fixed wait, because the test is for something that must not happen: there is no event to
    // wait for.
    letRun(1500);
    EXPECT_EQ(owner.count(T::Th_Connected), 1);
    EXPECT_EQ(owner.afterInject, 1);
}

// A reload changes the title as well. Three reloads in a row must not add up to the number of
// changes that means a login, so PaginaId has to stay at 3 or less.
TEST_F(ConsoleFixture, ReloadingTheQrCodePageIsNoLogin) {
    openConsole();
    ASSERT_TRUE(waitFor([&] { return run(q("!!document.querySelector('canvas')")).toBool(); }));
    int loaded = 0;
    QObject::connect(console->Page(), &QWebEnginePage::loadingChanged, console.get(),
                     [&](const QWebEngineLoadingInfo& info) {
                         // The comparison adds 1 for a successful load and 0 for the other states,
                         // so started or failed loads don't count.
                         loaded += info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
                     });
    for (int i = 1; i <= 3; ++i) {
        console->ReloaderWeb();
        // Waits for exactly i successes: the next reload starts only when the one before has
        // finished, and the canvas check then shows that the code is drawn again.
        ASSERT_TRUE(waitFor([&] { return loaded == i; }, 10000)) << "reload " << i;
        ASSERT_TRUE(waitFor([&] { return run(q("!!document.querySelector('canvas')")).toBool(); }));
    }
    letRun(500);
    EXPECT_FALSE(owner.has(T::Th_Connected));
    EXPECT_LE(console->PaginaId(), 3);
}

TEST_F(ConsoleFixture, RequestsNeedAConnectedConsole) {
    // Built by hand and never connected, since openConsole would call Connect and the requests
    // would then be allowed.
    console = std::make_unique<TFrmConsole>(*config);
    console->setOwner(&owner);
    try {
        console->Requests().GetUnreadMessages();
        FAIL() << "sent while not connected";
    } catch (const EZEzuvedError& error) {
        EXPECT_EQ(error.Message(), q("Você não está conectado ao Servidor de serviço"));
    }
    EXPECT_THROW(console->Requests().Send(q("5511@c.us"), q("oi")), EZEzuvedError);
    console->StartMonitor(3); // unchecked: no page, nothing happens
    // Dropped here so that TearDown finds no console and skips closeConsole, which would wait up
    // to 15 s for a Th_Destroy.
    console.reset();
}

// Deferred scripts wait for the event loop while direct ones go out at once. The deferred push is
// asked for first but must land second, giving 'direct,deferred'.
TEST_F(ConsoleFixture, ADeferredRequestRunsAfterTheCallerAndNotWhenTheConsoleIsGone) {
    logInAndInitialize();
    run(q("window.__order = []"));
    console->ExecuteJS(q("window.__order.push('deferred')"), TRunMode::Deferred);
    console->ExecuteJS(q("window.__order.push('direct')"), TRunMode::Direct);
    ASSERT_TRUE(waitFor([&] { return run(q("window.__order.length")).toInt() == 2; }));
    EXPECT_EQ(run(q("window.__order.join(',')")).toString(), q("direct,deferred"));

    console->ExecuteJS(q("window.__order.push('late')"), TRunMode::Deferred);
    closeConsole(); // the page goes before the deferred script could run
    // Runs the event loop once more, so that a deferred call left behind by the closed console
    // would get its turn here, with the page already gone.
    letRun(200);
}

TEST_F(ConsoleFixture, TheRuntimeErrorFlagStopsEverything) {
    logInAndInitialize();
    config->SetError();
    console->ExecuteJS(q("window.__ran = true"), TRunMode::Direct);
    letRun(300);
    // run() talks to the page directly and not through ExecuteJS, so it can still look after the
    // error flag is set. The double negation turns an undefined variable into false.
    EXPECT_FALSE(run(q("!!window.__ran")).toBool());
}

TEST_F(ConsoleFixture, PopupsOpenOnlyWebAddressesOutsideAndNothingInside) {
    QList<QUrl> opened;
    // The handler writes to the local list by reference, so it has to be reset before the test
    // returns. It also keeps a real browser from opening.
    TExternalUrl::setHandler([&](const QUrl& url) { opened << url; });
    logIn();
    // Five addresses in one go would hide which one got through, so the list is compared as a
    // whole: only the https and the http address may arrive, in this order.
    run(q("window.open('https://www.example.com/cardapio?a=1', '_blank');"
          "window.open('file:///etc/passwd');"
          "window.open('javascript:alert(1)');"
          "var a = document.createElement('a'); a.href = 'http://example.org/'; a.target = '_blank';"
          "document.body.appendChild(a); a.click();"));
    letRun(1000);
    TExternalUrl::resetHandler();
    EXPECT_EQ(opened,
              (QList<QUrl>{QUrl(q("https://www.example.com/cardapio?a=1")), QUrl(q("http://example.org/"))}));
    EXPECT_EQ(console->Page()->url().host(), q("127.0.0.1"));
    EXPECT_FALSE(TExternalUrl::Allowed(QUrl(q("whatsapp://send?phone=1"))));
}

TEST_F(ConsoleFixture, TheMainFrameStaysOnTheWhatsAppOrigin) {
    logIn();
    const QUrl home = console->Page()->url();
    // The .invalid ending is reserved and never resolves, so the test needs no network. The host
    // and port must still be the simulator's after the attempt.
    run(q("location.href = 'https://example.invalid/'"));
    letRun(1000);
    EXPECT_EQ(console->Page()->url().host(), home.host());
    EXPECT_EQ(console->Page()->url().port(), home.port());
    EXPECT_EQ(console->findChild<QWebEngineView*>()->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(ConsoleFixture, DownloadsAreRefused) {
    logIn();
    QList<QWebEngineDownloadRequest::DownloadState> states;
    // Slots run in the order they were connected, so this one sees the state left by those
    // connected earlier. It reads the state at once, since the request may not outlive the signal.
    QObject::connect(console->Profile(), &QWebEngineProfile::downloadRequested, console.get(),
                     [&](QWebEngineDownloadRequest* download) { states << download->state(); });
    // A blob link with a download name starts a download without any server file.
    run(q("var a = document.createElement('a'); a.href = URL.createObjectURL(new Blob(['dados']));"
          "a.download = 'arquivo.txt'; document.body.appendChild(a); a.click();"));
    ASSERT_TRUE(waitFor([&] { return !states.isEmpty(); }, 10000));
    EXPECT_EQ(states.first(), QWebEngineDownloadRequest::DownloadCancelled);
}

TEST_F(ConsoleFixture, TheWindowHidesInsteadOfClosingAndShowsItsMemoryHint) {
    openConsole();
    console->ShowWindow();
    EXPECT_TRUE(console->WindowVisible());
    EXPECT_EQ(console->windowTitle(), q("CHAT BOOT WHATSAP"));
    // close() returns false when the window refuses the close event. The window is then only
    // hidden, and the next ShowWindow brings the same one back.
    EXPECT_FALSE(console->close()) << "closed by the user";
    EXPECT_FALSE(console->isVisible());
    console->ShowWindow();
    // Minimising has to end in a hidden window too. The short wait lets the window state change be
    // handled.
    console->showMinimized();
    letRun(200);
    EXPECT_FALSE(console->isVisible());

    const QStringList hint = console->VersionHint().split(QLatin1Char('\r'));
    ASSERT_EQ(hint.size(), 4);
    EXPECT_TRUE(hint[0].startsWith(q("Memória usada pela Aplicação: ")));
    EXPECT_TRUE(hint[0].endsWith(q(" Mb")));
    // Takes the second word from the end: a text ending in '120 Mb' gives 120. toInt returns 0 for
    // anything that isn't a whole number, so this also checks the format.
    EXPECT_GT(hint[0].section(u' ', -2, -2).toInt(), 0);
    EXPECT_TRUE(hint[3].startsWith(q("Mémoria Carregada: ")));
    EXPECT_TRUE(hint[3].endsWith(q(" %")));
}

TEST_F(ConsoleFixture, SetZoomStepsDownAndOnlyResetsForPositiveLevels) {
    openConsole(TFormQrCodeType::Ft_Desktop);
    console->SetZoom(-3);
    EXPECT_NEAR(console->Page()->zoomFactor(), std::pow(1.2, -3), 1e-6);
    // Changes the page behind the console's back. If the factor is still 0.5 after the repeated
    // SetZoom(-3), the console did not touch the page; otherwise it would read about 0.579.
    console->Page()->setZoomFactor(0.5);
    console->SetZoom(-3); // the same level: nothing
    EXPECT_NEAR(console->Page()->zoomFactor(), 0.5, 1e-6);
    // Level 3 would be 1.728 if positive levels enlarged the page; the expected factor is 1.0.
    console->SetZoom(3);
    EXPECT_NEAR(console->Page()->zoomFactor(), 1.0, 1e-6);
}

// The console hands a report of unread messages to its owner and then tells the page it was taken: the page
// keeps no report waiting, and the message is not reported again.
TEST_F(ConsoleFixture, AReportTheOwnerTookIsAcknowledgedToThePage) {
    timings.ReportAckMs = 1000;
    logInAndInitialize();
    const QString id = sim->customerMessage(q("5511987654321"), q("Maria"), q("oi"));
    ASSERT_TRUE(waitFor([&] { return owner.has(TTypeHeader::Th_GetUnreadMessages); }));
    EXPECT_TRUE(waitFor([&] { return run(q("WAPI.__state.reports.open.size")).toInt() == 0; }, 10000))
        << "the page still waits for the program to take its report";
    letRun(3 * timings.ReportAckMs);
    int mentions = 0;
    for (const auto& record : owner.records(TTypeHeader::Th_GetUnreadMessages))
        if (const auto chats = std::dynamic_pointer_cast<TChatList>(record))
            for (const auto& chat : chats->result)
                for (const auto& message : chat->messages)
                    mentions += message->id == id ? 1 : 0;
    EXPECT_EQ(mentions, 1);
}

// Floods the console with huge, broken and unknown texts while a 10 ms timer measures how long the
// GUI thread goes without a turn. A customer message sent afterwards must still reach the owner.
TEST_F(ConsoleFixture, HostileConsoleTextsAreDroppedWithoutHoldingTheWindowUp) {
    const QString logFolder = folder.path() + q("/log/");
    QDir().mkpath(logFolder);
    logInAndInitialize();
    SetLogSettings({true, logFolder});
    // The window's own pauses: the time the GUI thread waited for a CPU on a busy machine is taken off.
    qint64 longestGap = 0;
    qint64 longestRawGap = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 cpuWait = threadCpuWaitNs();
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, &heartbeat, [&] {
        const qint64 gap = sinceTick.restart();
        const qint64 wait = threadCpuWaitNs();
        // A negative reading means the waiting time is not known, and nothing is taken off. For
        // example, a gap of 250 ms in which the wait grew by 200,000,000 ns counts as 50 ms.
        const qint64 waitedMs = wait >= 0 && cpuWait >= 0 ? (wait - cpuWait) / 1000000 : 0;
        // Renewed on every tick, so each gap loses only the waiting that fell within it.
        cpuWait = wait;
        longestRawGap = qMax(longestRawGap, gap);
        longestGap = qMax(longestGap, gap - waitedMs);
    });
    heartbeat.start();
    const int unknownBefore = static_cast<int>(owner.errors.size());
    // In order: plain text, a huge valid answer, 200,000 nested arrays, cut-off JSON, an object
    // instead of a string, an unknown answer name and 500 broken lines. The final true keeps the
    // script's own result small.
    run(q("var big = 'x'.repeat(10 * 1024 * 1024);"
          "console.log(big);"
          "console.log('{\"name\":\"getUnreadMessages\",\"result\":\"' + big + '\"}');"
          "console.log('{\"name\":\"getAllChats\",\"result\":' + '['.repeat(200000) + ']'.repeat(200000) + "
          "'}');"
          "console.log('{\"name\":\"getAllChats\",\"result\":');"
          "console.log({name: 'getAllChats'});"
          "console.log('{\"name\":\"naoExiste\",\"result\":\"dados\"}');"
          "for (var i = 0; i < 500; ++i) console.log('{\"' + i);"
          "true"));
    sim->customerMessage(q("5511987654321"), q("Maria"), q("ainda aqui 😀"));
    ASSERT_TRUE(waitFor([&] {
        for (const auto& record : owner.records(T::Th_GetUnreadMessages))
            if (const auto chats = std::dynamic_pointer_cast<TChatList>(record);
                chats && !chats->result.empty())
                return chats->result.front()->messages.back()->body == q("ainda aqui 😀");
        return false;
    }));
    heartbeat.stop();
    // Turns the test's logging off before the file sizes are added up, so the sum isn't taken
    // while lines are still being written.
    SetLogSettings({});
    // Of all the texts sent, only the well-formed one with the unknown name may be reported as an
    // error; mid() leaves out errors from before the flood.
    EXPECT_EQ(owner.errors.mid(unknownBefore), QStringList{q("Retorno JS.ABR não conhecido|dados")});
    // the 10 MB texts are logged once each, cut short
    qint64 logged = 0;
    for (const QFileInfo& file : QDir(logFolder).entryInfoList(QDir::Files))
        logged += file.size();
    EXPECT_LT(logged, 2 * 1024 * 1024);
    EXPECT_LT(longestGap, 2000) << "the window was held up";
    std::cout << "longest pause of the window: " << longestGap << " ms (" << longestRawGap
              << " ms with its waits for a CPU)\n";
}

TEST_F(ConsoleFixture, AHiddenConsoleKeepsItsPageRunningAtFullPace) {
    logInAndInitialize();
    console->hide();
    run(q("window.__ticks = 0; window.__pace = setInterval(function() { window.__ticks++; }, 10); true"));
    // At full pace 3 s hold about 300 ticks, and a throttled page gets about 3. The limit of 30
    // tells them apart even on a slow machine.
    letRun(3000);
    EXPECT_EQ(run(q("document.visibilityState")).toString(), q("hidden"));
    // a throttled hidden page gets one tick a second
    EXPECT_GT(run(q("clearInterval(window.__pace); window.__ticks")).toInt(), 30);
}

TEST_F(ConsoleFixture, TheMonitoringAsksForTheBatteryOnEveryNineteenthTick) {
    logInAndInitialize();
    // Wraps two functions of the page's API with counters and still calls the originals, so the
    // monitoring gets its usual answers. The isLoggedIn count stands for the ticks.
    run(q(
        "window.__logins = 0; window.__batteries = 0;"
        "var isLoggedIn = WAPI.isLoggedIn, battery = WAPI.getBatteryLevel;"
        "WAPI.isLoggedIn = function() { window.__logins++; return isLoggedIn.apply(this, arguments); };"
        "WAPI.getBatteryLevel = function() { window.__batteries++; return battery.apply(this, arguments); };"
        "true"));
    // A copy of the current timings with only the monitoring interval changed: from 500 ms to 20
    // ms, which brings 40 ticks from 20 s down to under one.
    TFrmConsole::TTimings fast = console->Timings();
    fast.MonitoringMs = 20;
    console->setTimings(fast);
    // 40 ticks hold at least two nineteenth ones, so a battery count of 0 shows that the switch is
    // off and not that its turn hasn't come.
    ASSERT_TRUE(waitFor([&] { return run(q("window.__logins")).toInt() >= 40; }));
    EXPECT_EQ(run(q("window.__batteries")).toInt(), 0) << "battery monitoring is off";

    console->setMonitorLowBattry(true);
    const int start = run(q("window.__logins")).toInt();
    ASSERT_TRUE(waitFor([&] { return run(q("window.__logins")).toInt() >= start + 60; }));
    // Both counters are read in one script, so no tick can fall between the two readings.
    const QVariantList counts = run(q("[window.__logins, window.__batteries]")).toList();
    const int ticks = counts.value(0).toInt() - start;
    const int batteries = counts.value(1).toInt();
    // every 19th tick asks; the counter started before the switch, so one more may fall in
    EXPECT_GE(batteries, ticks / 19);
    EXPECT_LE(batteries, ticks / 19 + 1);
    EXPECT_TRUE(owner.has(T::Th_GetBatteryLevel));
}

// A page process that came up and crashed before the start check is a crash, reloaded in the same browser:
// the check must not take the dead process for a browser that never started and make the browser again.
TEST_F(ConsoleFixture, APageProcessThatCrashesBeforeTheStartCheckIsReloadedNotMadeAgain) {
    // Long enough for both crashes to happen before the start check is due.
    timings.BrowserStartMs = 20000;
    timings.RecoveryIntervalMs = 60000; // after the first crash's reload, the process stays dead a minute
    openConsole(TFormQrCodeType::Ft_Http);
    QElapsedTimer sinceCreated;
    sinceCreated.start();
    // Turns null when the page is deleted, so the last comparison fails if the console has made a
    // new page in the meantime.
    const QPointer<QWebEnginePage> page = console->Page();
    ASSERT_TRUE(page);
    // A process killed before its page has loaded is simply replaced by the load: kill it once loaded.
    const auto crashLoadedPage = [&] {
        qint64 pid = 0;
        const bool loaded = waitFor(
            [&] {
                return !page->isLoading() && !page->title().isEmpty() && (pid = page->renderProcessPid()) > 0;
            },
            8000);
        if (loaded)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        return loaded && waitFor([&] { return page->renderProcessPid() != pid; }, 8000);
    };
    ASSERT_TRUE(crashLoadedPage()); // reloaded at once
    ASSERT_TRUE(crashLoadedPage()); // reloaded only after the back-off
    // No process is running now, which is the very state the start check could mistake for a
    // browser that never came up.
    ASSERT_EQ(page->renderProcessPid(), 0);
    // Sleeps for what is left of the start time plus one second: 3 s after creation that is 17 + 1
    // s. The lower bound of 0 covers crashes that took longer than the whole time.
    letRun(static_cast<int>(std::max<qint64>(0, timings.BrowserStartMs - sinceCreated.elapsed())) + 1000);
    // TestOwner joins an error and its detail with a bar, so this is the full entry that a failed
    // start would leave.
    const QString failure = q("Erro ao criar browser no CEF|") + config->WhatsAppWebAddress();
    EXPECT_EQ(owner.errors.count(failure), 0);
    EXPECT_EQ(console->Page(), page.data());
}

TEST_F(ConsoleFixture, ABrowserThatDoesNotComeUpInTimeIsReportedAndMadeAgain) {
    timings.BrowserStartMs = 0; // no page process starts that fast
    timings.RecoveryIntervalMs = 500;
    // Made without openConsole, which would also call StartQrCode; here that comes only once the
    // start time is long enough.
    console = std::make_unique<TFrmConsole>(*config);
    console->setTimings(timings);
    owner.console = console.get();
    console->setOwner(&owner);
    console->Connect();
    const QString failure = q("Erro ao criar browser no CEF|") + config->WhatsAppWebAddress();
    // Two reports are needed: one shows that the failure was noticed, the second that the console
    // tried again by itself.
    ASSERT_TRUE(waitFor([&] { return owner.errors.count(failure) >= 2; }, 20000)) << "made again and again";
    // Still trying: no disconnection, and the component stays connecting.
    EXPECT_TRUE(console->Conectado());
    EXPECT_FALSE(owner.has(T::Th_Disconnected));
    EXPECT_EQ(owner.status, TStatusType::Server_Connecting);

    // The machine has caught up: the next start comes up and the login goes on without a click.
    timings.BrowserStartMs = 15000;
    console->setTimings(timings);
    console->StartQrCode(TFormQrCodeType::Ft_Http, false);
    // logIn finds the console already there and doesn't open another, so the login runs on the one
    // that failed to start before.
    logInAndInitialize();
    EXPECT_EQ(console->PageState(), TPageState::LoggedIn);
    EXPECT_FALSE(owner.has(T::Th_Disconnected));
}
