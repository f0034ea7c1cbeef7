#include "tests/support/MariaDbServer.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

TEST(TestHarness, FreshDatabasesAreSeparateAndUsable) {
    TestDatabase first(QStringLiteral("harness"));
    TestDatabase second(QStringLiteral("harness"));
    ASSERT_TRUE(first.isValid()) << first.error().toStdString();
    ASSERT_TRUE(second.isValid()) << second.error().toStdString();
    EXPECT_NE(first.name(), second.name());

    ASSERT_TRUE(first.exec(QStringLiteral("CREATE TABLE t (v INT)")));
    ASSERT_TRUE(first.exec(QStringLiteral("INSERT INTO t VALUES (7)")));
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
