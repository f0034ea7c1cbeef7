#include "tests/support/MariaDbServer.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WaitFor.h"

#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

TEST(TestHarness, FreshDatabasesAreSeparateAndUsable) {
    TestDatabase first(QStringLiteral("harness"));
    TestDatabase second(QStringLiteral("harness"));
    ASSERT_TRUE(first.isValid()) << first.error().toStdString();
    ASSERT_TRUE(second.isValid()) << second.error().toStdString();
    EXPECT_NE(first.name(), second.name());

    ASSERT_TRUE(first.exec(QStringLiteral("CREATE TABLE t (v INT)")));
    ASSERT_TRUE(first.exec(QStringLiteral("INSERT INTO t VALUES (7)")));
    // The query must fail because the table was made only in the first database, though both used
    // the same prefix.
    QSqlQuery q(second.db());
    EXPECT_FALSE(q.exec(QStringLiteral("SELECT v FROM t"))) << "a table of one database leaked into another";
}

TEST(TestHarness, ServerSurvivesRestartOnTheSameSocket) {
    TestDatabase db(QStringLiteral("restart"));
    ASSERT_TRUE(db.isValid()) << db.error().toStdString();
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE kept (v INT)")));
    QString error;
    ASSERT_TRUE(MariaDbServer::shared().restart(&error)) << error.toStdString();
    QSqlDatabase again = db.connect(QStringLiteral("after_restart"));
    ASSERT_TRUE(again.isOpen());
    QSqlQuery q(again);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT v FROM kept")));
}

// A test that stops the server and brings it back later, asking the shared server in between (as the
// program's reconnection and the test's own helpers do): the same socket, the same databases and rows.
class ServerStoppedForAWhile : public ::testing::TestWithParam<int> {};

TEST_P(ServerStoppedForAWhile, ComesBackWithItsDataOnTheSameSocket) {
    TestDatabase db(QStringLiteral("stopped"));
    ASSERT_TRUE(db.isValid()) << db.error().toStdString();
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE kept (v INT)")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO kept VALUES (42)")));
    const QString socket = MariaDbServer::shared().socketPath();

    MariaDbServer::shared().stop();
    EXPECT_FALSE(MariaDbServer::shared().isRunning()) << "a stopped server stays stopped until asked";
    // The parameter is the pause in milliseconds: 0 tries to connect straight after the stop, 3000
    // after three seconds.
    QThread::msleep(GetParam());
    // Asking for a connection must not start the server again; the restart below brings it back.
    EXPECT_FALSE(db.connect(QStringLiteral("while_stopped")).isOpen());
    QString error;
    ASSERT_TRUE(MariaDbServer::shared().restart(&error)) << error.toStdString();

    // The path saved before the stop must still hold, as a client configured with it would not
    // learn of a new one.
    EXPECT_EQ(MariaDbServer::shared().socketPath(), socket);
    QSqlDatabase again = db.connect(QStringLiteral("after_stop"));
    ASSERT_TRUE(again.isOpen());
    QSqlQuery q(again);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT v FROM kept")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 42);
}

INSTANTIATE_TEST_SUITE_P(Pauses, ServerStoppedForAWhile, ::testing::Values(0, 3000));

// The waits every suite shares: a nudged wait nudges until its condition holds and no longer, and gives up at
// its bound; the next turn runs what a queued call left.
TEST(TestHarness, ANudgedWaitNudgesUntilItsConditionHolds) {
    int nudges = 0;
    EXPECT_TRUE(waitNudging([&] { return nudges == 3; }, [&] { ++nudges; }, 10, 30000));
    EXPECT_EQ(nudges, 3);
    nudges = 0;
    EXPECT_FALSE(waitNudging([] { return false; }, [&] { ++nudges; }, 50, 120));
    EXPECT_GE(nudges, 1);
}

TEST(TestHarness, TheNextTurnRunsAQueuedCall) {
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    EXPECT_FALSE(ran);
    runPendingEvents();
    EXPECT_TRUE(ran);
}
