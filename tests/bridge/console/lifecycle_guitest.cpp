// The console's shutdown and its recovery, in a real Chromium against the simulator: the orderly close and
// its bound with a page that hangs, the forced close, and the page brought back after a crash, a reload or
// a lost connection, without anybody clicking.
#include "ConsoleFixture.h"

#include "bridge/records/TChatList.h"

#include <QElapsedTimer>
#include <QWebEngineLoadingInfo>

#include <csignal>

namespace {

using T = TTypeHeader;

class LifecycleTest : public ConsoleFixture {
protected:
    // The console went through whole new starts of the page, at least `injections` in all: each login seen
    // once, the script injected, the owner initialised.
    void expectRecovered(int injections) {
        ASSERT_TRUE(waitFor([&] { return owner.afterInject >= injections; }, 60000)) << owner.afterInject;
        // A later reload may have logged in and not injected yet: every login must end with its one
        // injection, a missed injection leaves a login over, a double one an injection over.
        EXPECT_TRUE(waitFor(
            [&] {
                return owner.status == TStatusType::Inject_Initialized &&
                       owner.count(T::Th_Connected) == owner.afterInject;
            },
            30000))
            << owner.count(T::Th_Connected) << " logins, " << owner.afterInject << " injections";
        EXPECT_EQ(owner.count(T::Th_Initializing), owner.afterInject);
        EXPECT_EQ(console->State(), TConsoleState::Ready);
        EXPECT_EQ(console->PageState(), TPageState::LoggedIn);
        EXPECT_EQ(run(q("typeof window.WAPI")).toString(), q("object"));
        EXPECT_FALSE(owner.has(T::Th_ForceDisconnect));
        EXPECT_FALSE(owner.has(T::Th_Disconnected));
    }
};

} // namespace

TEST_F(LifecycleTest, AnOrderlyCloseReportsEveryStepInOrder) {
    logInAndInitialize();
    owner.notes.clear();
    console->RequestClose();
    ASSERT_TRUE(waitFor([&] { return owner.has(T::Th_Destroy); }, 15000));
    EXPECT_EQ(owner.sequence(), (QStringList{q("Th_Disconnecting"), q("Th_Disconnected"), q("Th_Destroying"),
                                             q("Th_Destroy")}));
    EXPECT_FALSE(console->Conectado());
    EXPECT_EQ(console->Page(), nullptr);
    EXPECT_FALSE(console->isVisible());
    EXPECT_EQ(console->State(), TConsoleState::Closed);
    console->RequestClose(); // a second request changes nothing
    console->ForceBrowserDown();
    letRun(300);
    EXPECT_EQ(owner.count(T::Th_Destroy), 1);
    console.reset();
}

TEST_F(LifecycleTest, ClosingEndsWithinItsBoundWhenThePageHangs) {
    logInAndInitialize();
    const qint64 pid = console->Page()->renderProcessPid();
    console->ExecuteJS(q("setTimeout(function() { for (;;) {} }, 0)"), TRunMode::Direct);
    letRun(500);
    QElapsedTimer clock;
    clock.start();
    console->RequestClose();
    ASSERT_TRUE(waitFor([&] { return owner.has(T::Th_Destroy); }, 20000));
    EXPECT_LE(clock.elapsed(), 14000); // the shutdown bound (8 s), with a loaded machine's room
    EXPECT_EQ(owner.count(T::Th_Destroy), 1);
    console.reset();
    // the spinning page does not outlive its console
    EXPECT_TRUE(waitFor([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0; }, 10000));
}

TEST_F(LifecycleTest, ForcingTheBrowserDownEndsTheCloseAtOnce) {
    logInAndInitialize();
    owner.notes.clear();
    console->RequestClose();
    console->ForceBrowserDown();
    EXPECT_TRUE(owner.has(T::Th_Destroy));
    letRun(500); // the orderly steps still pending do not run any more
    EXPECT_EQ(owner.sequence(), (QStringList{q("Th_Disconnecting"), q("Th_Disconnected"), q("Th_Destroying"),
                                             q("Th_Destroy")}));
    console.reset();
}

TEST_F(LifecycleTest, ACrashedPageIsReloadedAndTheScriptInjectedAgain) {
    logInAndInitialize();
    const qint64 pid = console->Page()->renderProcessPid();
    ASSERT_GT(pid, 0);
    const qsizetype mark = owner.sequence().size();
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    ASSERT_TRUE(waitFor([&] { return owner.status == TStatusType::Server_Connecting; }, 10000));
    EXPECT_FALSE(LoggedInState(console->State())) << "the login went with the page";
    expectRecovered(2);
    // (a late answer of the first start may come before it)
    const QStringList after = owner.sequence().mid(mark);
    EXPECT_EQ(after.count(q("Th_Connecting")), 1);
    EXPECT_LT(after.indexOf(q("Th_Connecting")), after.indexOf(q("Th_Connected")));
    EXPECT_LT(after.indexOf(q("Th_Connected")), after.indexOf(q("Th_Initializing")));
    EXPECT_NE(console->Page()->renderProcessPid(), pid);

    // the page works again: a customer's message reaches the owner
    sim->customerMessage(q("5511987654321"), q("Maria"), q("voltei"));
    ASSERT_TRUE(waitFor([&] { return owner.has(T::Th_GetUnreadMessages); }, 30000));
}

TEST_F(LifecycleTest, APageThatReloadsItselfAfterLoginIsTakenUpAgain) {
    logInAndInitialize();
    run(q("setTimeout(function() { location.reload(); }, 0)"));
    ASSERT_TRUE(waitFor([&] { return owner.status == TStatusType::Server_Connecting; }, 10000));
    expectRecovered(2);
}

TEST_F(LifecycleTest, ALostConnectionReportedByThePageReloadsIt) {
    logInAndInitialize();
    int loads = 0;
    QObject::connect(console->Page(), &QWebEnginePage::loadStarted, console.get(), [&] { ++loads; });
    sim->dropConnection();
    ASSERT_TRUE(waitFor([&] { return loads >= 1; }, 30000)) << "the page was not reloaded";
    sim->restoreConnection();
    expectRecovered(2);
}

// A logged-in page whose reload fails (WhatsApp out of reach) has lost its login as much as one that
// reloads: the operator hears it, and the page comes back by itself once WhatsApp answers again.
TEST_F(LifecycleTest, ALoggedInPageThatFailsTellsTheOperatorTheLoginIsLost) {
    logInAndInitialize();
    const quint16 port = sim->port();
    const qsizetype mark = owner.sequence().size();
    sim->stop();
    console->ReloaderWeb();
    ASSERT_TRUE(waitFor([&] { return console->PageState() == TPageState::Failed; }, 30000));
    EXPECT_EQ(owner.status, TStatusType::Server_Connecting);
    EXPECT_FALSE(LoggedInState(console->State()));
    EXPECT_EQ(owner.sequence().mid(mark).count(q("Th_Connecting")), 1);

    ASSERT_TRUE(sim->start(port));
    expectRecovered(2);
}

// A page whose socket says connected while WhatsApp no longer answers it (nothing arrives): the script's
// check of the quiet page finds it deaf, and the console brings it back as after a crash; the operator's
// notices say so once.
TEST_F(LifecycleTest, ADeafPageIsReloadedAndTheScriptInjectedAgain) {
    timings.QuietPageMs = 1500;
    timings.ProbeLimitMs = 1500;
    logInAndInitialize();
    const qsizetype mark = owner.sequence().size();
    sim->deafenPages();
    ASSERT_TRUE(waitFor([&] { return owner.status == TStatusType::Server_Connecting; }, 30000))
        << "the deaf page was not noticed";
    expectRecovered(2);
    EXPECT_EQ(owner.sequence().mid(mark).count(q("Th_Connecting")), 1);
    const QString notice = q("O WhatsApp Web parou de receber mensagens sem aviso; a página foi recarregada");
    EXPECT_EQ(owner.errors.filter(notice).size(), 1) << owner.errors.join(u'\n').toStdString();

    // the page hears again: a customer's message reaches the owner
    sim->customerMessage(q("5511987654321"), q("Maria"), q("voltei"));
    EXPECT_TRUE(waitFor([&] { return owner.has(T::Th_GetUnreadMessages); }, 30000));
}

// A deaf page's requests are never answered; in a busy hour they hold every connection the browser opens to
// the server (six), and the page's own poll waits behind them. The reload must not wait behind them until its
// load bound.
TEST_F(LifecycleTest, ADeafPageWhoseRequestsHoldEveryConnectionComesBackBeforeTheLoadBound) {
    // found quiet only after the poll under way has had its answer (25 s), so that only the page's unanswered
    // requests hold the connections
    timings.QuietPageMs = 30000;
    timings.ProbeLimitMs = 1500;
    timings.LoadBoundMs = 10 * 60 * 1000;
    logInAndInitialize();
    sim->deafenPages();
    // the replies of a busy hour, sent into the deaf page (the first load is deaf until it loads again)
    run(q("for (var i = 0; i < 12; ++i) fetch('/api/pagina/acao', {method: 'POST', headers: {'Content-Type': "
          "'application/json'}, body: JSON.stringify({tipo: 'enviarTexto', pagina: 1})}); 0"));
    ASSERT_TRUE(waitFor([&] { return owner.status == TStatusType::Server_Connecting; }, 90000))
        << "the deaf page was not noticed";
    expectRecovered(2);
}

// A page up for long holds every message it has seen: it is reloaded, and the script injected again, at the
// first quiet moment (nothing under way in the service), never while a conversation is open.
TEST_F(LifecycleTest, APageUpForLongIsReloadedAtAQuietMomentOnly) {
    timings.QuietReloadAfterMs = 2000;
    logInAndInitialize();
    int loads = 0;
    QObject::connect(console->Page(), &QWebEnginePage::loadStarted, console.get(), [&] { ++loads; });
    owner.idle = false;
    letRun(3 * timings.QuietReloadAfterMs);
    EXPECT_EQ(loads, 0) << "reloaded while a conversation was open";
    EXPECT_EQ(console->State(), TConsoleState::Ready);

    owner.idle = true;
    ASSERT_TRUE(waitFor([&] { return loads >= 1; }, 30000)) << "not reloaded at a quiet moment";
    owner.idle = false; // a customer writes as the page comes back
    expectRecovered(2);
    EXPECT_TRUE(owner.errors.isEmpty()) << owner.errors.join(u'\n').toStdString();
}

TEST_F(LifecycleTest, APageThatKeepsCrashingIsReloadedLessAndLessOften) {
    logInAndInitialize();
    QList<qint64> reloads;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(console->Page(), &QWebEnginePage::loadStarted, console.get(),
                     [&] { reloads << clock.elapsed(); });
    for (int crash = 0; crash < 3; ++crash) {
        ASSERT_TRUE(waitFor([&] { return console->Page()->renderProcessPid() > 0; }, 10000));
        const qint64 pid = console->Page()->renderProcessPid();
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        ASSERT_TRUE(waitFor([&] { return reloads.size() == crash + 1; }, 30000));
        ASSERT_TRUE(waitFor([&] { return console->Page()->renderProcessPid() != pid; }, 10000));
    }
    // timers may fire a little early (coarse timers: 5 %)
    const double interval = console->Timings().RecoveryIntervalMs * 0.9;
    EXPECT_GE(reloads[1] - reloads[0], interval);
    EXPECT_GE(reloads[2] - reloads[1], 2 * interval);
    expectRecovered(2);
}

TEST_F(LifecycleTest, TheLoginSurvivesARestartOfTheConsole) {
    logInAndInitialize();
    closeConsole();
    owner = TestOwner();
    owner.script = commandScript();
    openConsole();
    // no scan: the session is in the profile's storage on disk
    ASSERT_TRUE(waitFor([&] { return owner.status == TStatusType::Inject_Initialized; }, 60000));
    EXPECT_EQ(sim->sessionCount(), 1);
}
