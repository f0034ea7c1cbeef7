/*
 * Creates a uniquely named database on the shared MariaDB server and drops it on destruction. A
 * short-lived admin connection, tied to no database, issues CREATE DATABASE; a second named
 * connection then stays registered for exec, runSqlFile and the destructor. connect adds further
 * connections under names the caller picks. Failures are left in FError instead of being thrown.
 */
#include "tests/support/TestDatabase.h"

#include "tests/support/MariaDbServer.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

// The caller must check isOpen: a failed open still returns a registered connection, whose
// lastError tells why.
QSqlDatabase openRoot(const QString& connectionName, const QString& database) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
    db.setHostName(QStringLiteral("localhost"));
    db.setUserName(QStringLiteral("root"));
    db.setDatabaseName(database);
    db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + MariaDbServer::shared().socketPath() +
                         QStringLiteral(";MYSQL_OPT_CONNECT_TIMEOUT=10"));
    db.open();
    return db;
}

// A statement ends at a line whose trimmed text ends in a semicolon, so "CREATE TABLE t (", "v
// INT" and ");" on three lines join into one. Comment lines are dropped only between statements; a
// last statement without a semicolon is still returned.
QStringList splitStatements(const QString& text) {
    QStringList statements;
    QString current;
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("--")) && current.trimmed().isEmpty())
            continue;
        current += line + u'\n';
        if (trimmed.endsWith(u';')) {
            statements << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

} // namespace

TestDatabase::TestDatabase(const QString& prefix) {
    MariaDbServer& server = MariaDbServer::shared();
    if (!server.isRunning()) {
        FError = server.lastError();
        return;
    }
    static QAtomicInt counter;
    const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(8);
    // Prefix harness gives a name such as t_harness_0_ plus eight hex digits: the counter
    // separates objects in one process, the UUID part separates one run from another.
    FName = QStringLiteral("t_%1_%2_%3").arg(prefix).arg(counter.fetchAndAddRelaxed(1)).arg(unique);
    FConnection = QStringLiteral("testdb_") + FName;
    {
        const QString admin = FConnection + QStringLiteral("_admin");
        {
            // Qt wants every QSqlDatabase and QSqlQuery on a connection gone before
            // removeDatabase, hence the inner block.
            QSqlDatabase db = openRoot(admin, {});
            if (!db.isOpen()) {
                FError = db.lastError().text();
            } else {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(FName)))
                    FError = q.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(admin);
    }
    if (!FError.isEmpty())
        return;
    QSqlDatabase db = openRoot(FConnection, FName);
    FValid = db.isOpen();
    if (!FValid)
        FError = db.lastError().text();
}

TestDatabase::~TestDatabase() {
    // The name is empty only when the server was not running, so nothing was created.
    if (FName.isEmpty())
        return;
    if (QSqlDatabase::contains(FConnection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(FConnection, false);
            if (db.isOpen() || db.open()) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(FName));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(FConnection);
    }
}

QString TestDatabase::socketPath() const {
    return MariaDbServer::shared().socketPath();
}

QSqlDatabase TestDatabase::connect(const QString& connectionName) const {
    return openRoot(connectionName, FName);
}

QSqlDatabase TestDatabase::db() const {
    return QSqlDatabase::database(FConnection);
}

bool TestDatabase::exec(const QString& sql) {
    QSqlDatabase database = db();
    if (!database.isOpen() && !database.open()) {
        FError = database.lastError().text();
        return false;
    }
    QSqlQuery q(database);
    if (!q.exec(sql)) {
        FError = q.lastError().text() + QStringLiteral(" in: ") + sql.left(200);
        return false;
    }
    return true;
}

bool TestDatabase::runSqlFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        FError = QStringLiteral("cannot read ") + path;
        return false;
    }
    const QStringList statements = splitStatements(QString::fromUtf8(file.readAll()));
    // Statements before a failing one stay applied.
    for (const QString& statement : statements) {
        if (!exec(statement))
            return false;
    }
    return true;
}

QString TestDatabase::sourcePath(const QString& relative) {
    QString root = qEnvironmentVariable("CHATBOT_SOURCE_DIR");
    // An unset or empty environment variable falls back to the path compiled in.
    if (root.isEmpty())
        root = QStringLiteral(CHATBOT_TEST_SOURCE_DIR);
    return root + u'/' + relative;
}
