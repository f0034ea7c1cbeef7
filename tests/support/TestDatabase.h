#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A fresh, empty database on the shared test server, dropped again when the object goes away.
// Typical use: one per test suite (a static in SetUpTestSuite) or one per test.
class TestDatabase {
public:
    explicit TestDatabase(const QString& prefix);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    bool isValid() const { return FValid; }
    QString error() const { return FError; }
    QString name() const { return FName; }
    QString socketPath() const;

    // A connection to this database as root, registered under connectionName (opened; check isOpen()).
    QSqlDatabase connect(const QString& connectionName) const;
    // The connection opened by the constructor.
    QSqlDatabase db() const;

    // Runs every statement of an SQL file (statements end with ";" at the end of a line). Returns false and
    // fills error() on the first failing statement.
    bool runSqlFile(const QString& path);
    bool exec(const QString& sql);
    // SQL files of the repository, by path relative to its root.
    static QString sourcePath(const QString& relative);

private:
    QString FName;
    QString FConnection;
    QString FError;
    bool FValid = false;
};
