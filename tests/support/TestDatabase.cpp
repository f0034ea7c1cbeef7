#include "tests/support/TestDatabase.h"

#include "tests/support/MariaDbServer.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace {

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
        m_error = server.lastError();
        return;
    }
    static QAtomicInt counter;
    const QString unique = QUuid::createUuid().toString(QUuid::Id128).left(8);
    m_name = QStringLiteral("t_%1_%2_%3").arg(prefix).arg(counter.fetchAndAddRelaxed(1)).arg(unique);
    m_connection = QStringLiteral("testdb_") + m_name;
    {
        const QString admin = m_connection + QStringLiteral("_admin");
        {
            QSqlDatabase db = openRoot(admin, {});
            if (!db.isOpen()) {
                m_error = db.lastError().text();
            } else {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_name)))
                    m_error = q.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(admin);
    }
    if (!m_error.isEmpty())
        return;
    QSqlDatabase db = openRoot(m_connection, m_name);
    m_valid = db.isOpen();
    if (!m_valid)
        m_error = db.lastError().text();
}

TestDatabase::~TestDatabase() {
    if (m_name.isEmpty())
        return;
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            if (db.isOpen() || db.open()) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_name));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QString TestDatabase::socketPath() const {
    return MariaDbServer::shared().socketPath();
}

QSqlDatabase TestDatabase::connect(const QString& connectionName) const {
    return openRoot(connectionName, m_name);
}

QSqlDatabase TestDatabase::db() const {
    return QSqlDatabase::database(m_connection);
}

bool TestDatabase::exec(const QString& sql) {
    QSqlDatabase database = db();
    if (!database.isOpen() && !database.open()) {
        m_error = database.lastError().text();
        return false;
    }
    QSqlQuery q(database);
    if (!q.exec(sql)) {
        m_error = q.lastError().text() + QStringLiteral(" in: ") + sql.left(200);
        return false;
    }
    return true;
}

bool TestDatabase::runSqlFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read ") + path;
        return false;
    }
    const QStringList statements = splitStatements(QString::fromUtf8(file.readAll()));
    for (const QString& statement : statements) {
        if (!exec(statement))
            return false;
    }
    return true;
}

QString TestDatabase::sourcePath(const QString& relative) {
    QString root = qEnvironmentVariable("CHATBOT_SOURCE_DIR");
    if (root.isEmpty())
        root = QStringLiteral(CHATBOT_TEST_SOURCE_DIR);
    return root + u'/' + relative;
}
