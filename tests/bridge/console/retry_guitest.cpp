// Loads that fail are tried again by the console itself, later and later, whatever the page shows: a server
// that cannot be reached (the network is not up yet after a reboot) and a server that never answers. When
// the server is back, the page loads, the login goes on and nobody clicks anything.
#include "ConsoleFixture.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>

namespace {

using T = TTypeHeader;

class RetryTest : public ConsoleFixture {
protected:
    // The console's page loads counted from now.
    void countLoads() {
        QObject::connect(console->Page(), &QWebEnginePage::loadStarted, console.get(), [this] { ++loads; });
    }
    bool reported(const QString& what) const {
        return std::any_of(owner.errors.begin(), owner.errors.end(),
                           [&](const QString& e) { return e.contains(what); });
    }
    int loads = 0;
};

} // namespace

TEST_F(RetryTest, APageThatCannotReachItsServerIsLoadedAgainUntilTheServerIsBack) {
    const quint16 port = sim->port();
    sim->stop();
    timings.RecoveryIntervalMs = 500;
    openConsole();
    countLoads();
    ASSERT_TRUE(waitFor([&] { return loads >= 2; }, 30000)) << "loaded again without a click";
    EXPECT_TRUE(reported(q("O WhatsApp Web não carregou"))) << owner.errors.join(u'\n').toStdString();
    EXPECT_NE(console->PageState(), TPageState::QrCode) << "an error page is no QR code";
    EXPECT_EQ(owner.status, TStatusType::Server_Connecting);

    ASSERT_TRUE(sim->start(port));
    logInAndInitialize();
    EXPECT_FALSE(owner.has(T::Th_Disconnected));
}

// Each failed load waits longer than the one before: a page that cannot reach its server is no retry storm.
// Counted, not timed: in the first 8 s a growing back-off makes about six loads (at once, then 0.5, 1, 2 and
// 4 s apart) where a storm at the first period would make sixteen; a loaded machine only makes fewer.
TEST_F(RetryTest, ALoadThatKeepsFailingIsTriedLessAndLessOften) {
    sim->stop();
    timings.RecoveryIntervalMs = 500;
    openConsole();
    countLoads();
    letRun(8000);
    EXPECT_GE(loads, 2) << "tried again";
    EXPECT_LE(loads, 9) << "the back-off did not grow";
}

// While the page waits long for its next attempt, its address is asked now and then whether it answers:
// once the server is back the page loads at once, not when the back-off would have let it.
TEST_F(RetryTest, APageWaitingForItsNextAttemptLoadsAsSoonAsItsAddressAnswersAgain) {
    const quint16 port = sim->port();
    sim->stop();
    timings.RecoveryIntervalMs = 120000;
    timings.AddressCheckMs = 300;
    openConsole();
    countLoads();
    ASSERT_TRUE(waitFor([&] { return console->PageState() == TPageState::Failed && loads >= 1; }, 30000));
    letRun(1000); // the address is seen not answering
    const int before = loads;
    ASSERT_TRUE(sim->start(port));
    ASSERT_TRUE(waitFor([&] { return console->PageState() == TPageState::QrCode; }, 60000))
        << "the page waited for its back-off";
    EXPECT_EQ(loads, before + 1);
}

// A page that came back and stayed ready has recovered: when it crashes minutes after an outage, it is
// reloaded at once, not after the back-off the outage had built up.
TEST_F(RetryTest, APageThatRecoveredIsReloadedAtOnceWhenItCrashesLater) {
    const quint16 port = sim->port();
    sim->stop();
    timings.RecoveryIntervalMs = 3000;
    openConsole();
    countLoads();
    ASSERT_TRUE(waitFor([&] { return loads >= 5; }, 60000)) << "attempts in a row: the back-off grew";
    ASSERT_TRUE(sim->start(port));
    logInAndInitialize();
    letRun(timings.RecoveryIntervalMs + 1000); // ready for longer than the first period
    const QPointer<QWebEnginePage> page = console->Page();
    ASSERT_TRUE(page && page->renderProcessPid() > 0);
    const int before = loads;
    ::kill(static_cast<pid_t>(page->renderProcessPid()), SIGKILL);
    // The back-off left from the outage (24 s after the last failed attempt) would hold the reload for about
    // twenty seconds; a reload at once takes a few milliseconds, so the bound is far above a loaded machine.
    EXPECT_TRUE(waitFor([&] { return loads > before; }, 10000)) << "the reload waited for the old back-off";
}

TEST_F(RetryTest, ALoadThatNeverEndsIsStoppedAndTriedAgain) {
    const quint16 port = sim->port();
    sim->stop();
    // Takes the connections and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, port));
    std::vector<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection())
            held.push_back(socket);
    });
    timings.LoadBoundMs = 3000;
    timings.RecoveryIntervalMs = 500;
    openConsole();
    countLoads();
    ASSERT_TRUE(waitFor([&] { return reported(q("a página não terminou de carregar")); }, 30000))
        << owner.errors.join(u'\n').toStdString();
    ASSERT_TRUE(waitFor([&] { return loads >= 1; }, 30000)) << "loaded again";

    silent.close();
    for (QTcpSocket* socket : held)
        socket->abort();
    ASSERT_TRUE(sim->start(port));
    logInAndInitialize();
    EXPECT_FALSE(owner.has(T::Th_Disconnected));
}
