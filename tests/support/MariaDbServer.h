#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A private MariaDB server for one test process: its own data folder, reachable only through a Unix socket,
// so parallel test runs never collide. The server is killed when the process ends, even after a crash.
class MariaDbServer {
public:
    // The process-wide server, started on first use. Fails the calling test when it cannot start.
    static MariaDbServer& shared();

    MariaDbServer();
    ~MariaDbServer();
    MariaDbServer(const MariaDbServer&) = delete;
    MariaDbServer& operator=(const MariaDbServer&) = delete;

    bool start(QString* error);
    void stop();
    // Stops and starts the server on the same data folder and socket; open connections are cut.
    bool restart(QString* error);
    bool isRunning() const;

    QString socketPath() const { return FSocket; }
    QString dataDir() const;
    QString lastError() const { return FError; }

private:
    bool install(QString* error);
    bool launch(QString* error);
    bool waitUntilReady(int timeoutMs, QString* error);

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<QProcess> FProcess;
    QString FSocket;
    QString FError;
};
