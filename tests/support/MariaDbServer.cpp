/*
 * Installs a temporary MariaDB data folder, runs mariadbd on it as a child process and waits until
 * it can be used. start() either relaunches on a folder already installed or makes a new one,
 * while stop() ends the process but keeps the folder, which is how restart() brings the data back.
 * Failures are written as text straight through the error pointer, so it must not be null.
 */
#include "tests/support/MariaDbServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The PATH is searched first, then the sbin folders that an ordinary user's PATH often leaves out.
QString findProgram(const QString& name) {
    const QStringList extra{QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"),
                            QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")};
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, extra);
    return path;
}

// mariadbd refuses to run as root unless --user=root says so, and install() and launch() both add
// it on this answer.
bool runningAsRoot() {
    return ::geteuid() == 0;
}

// Gives the last 2000 bytes, where the reason for a failed start stands, or an empty text when the
// file cannot be opened.
QString readTail(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return QString::fromLocal8Bit(all.right(2000));
}

} // namespace

MariaDbServer& MariaDbServer::shared() {
    static MariaDbServer server;
    // Started once; a server a test stopped stays stopped until the test starts it again on its own folder.
    if (!server.FDir && server.FError.isEmpty()) {
        // A failure is kept for lastError(), and later calls do not try the start again.
        QString error;
        if (!server.start(&error))
            server.FError = error;
    }
    return server;
}

MariaDbServer::MariaDbServer() = default;

MariaDbServer::~MariaDbServer() {
    // Runs before the members are destroyed, so the server has ended when FDir deletes its folder.
    stop();
}

QString MariaDbServer::dataDir() const {
    return FDir ? FDir->filePath(QStringLiteral("data")) : QString();
}

bool MariaDbServer::isRunning() const {
    return FProcess && FProcess->state() == QProcess::Running;
}

// The mysql folder of system tables marks a finished install. In that case the result of launch()
// is final: falling through to a new install would throw the data away.
bool MariaDbServer::start(QString* error) {
    if (isRunning())
        return true;
    // Stopped after an install: the same folder and socket come back with their data.
    if (FDir && QFileInfo::exists(dataDir() + QStringLiteral("/mysql")))
        return launch(error);
    // mariadb-install-db now and then fails when several servers are being installed at once; a fresh folder
    // and a second try get past it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A failed attempt may leave its server running; it has to end before the next line
        // replaces FDir and deletes the folder under it.
        stop();
        FDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/chatbot-mariadb-XXXXXX"));
        if (!FDir->isValid()) {
            *error = QStringLiteral("cannot create a temporary folder for MariaDB");
            return false;
        }
        // The path changes with each new folder, so socketPath() is settled only once start() has
        // returned.
        FSocket = FDir->filePath(QStringLiteral("mysqld.sock"));
        if (!install(error))
            continue;
        if (launch(error))
            return true;
    }
    return false;
}

bool MariaDbServer::install(QString* error) {
    const QString installDb = findProgram(QStringLiteral("mariadb-install-db"));
    if (installDb.isEmpty() || findProgram(QStringLiteral("mariadbd")).isEmpty()) {
        *error = QStringLiteral("MariaDB server not found (mariadbd, mariadb-install-db): "
                                "run scripts/install-deps to install mariadb-server");
        return false;
    }
    // --no-defaults keeps the machine's own configuration out and must be the first argument. The
    // "normal" method gives root a login without password, whichever system user runs the tests.
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dataDir(),
                     QStringLiteral("--auth-root-authentication-method=normal"),
                     QStringLiteral("--skip-test-db"), QStringLiteral("--skip-name-resolve"),
                     // A private temporary folder: bootstraps of other processes sharing /tmp clash there.
                     QStringLiteral("--tmpdir=") + FDir->path()};
    if (runningAsRoot())
        args << QStringLiteral("--user=root");
    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(installDb, args);
    // Also false when the program could not be started. After a timeout, the destructor of proc
    // kills what is still running.
    if (!proc.waitForFinished(120000) || proc.exitCode() != 0) {
        *error = QStringLiteral("mariadb-install-db failed: ") + QString::fromLocal8Bit(proc.readAll());
        return false;
    }
    return true;
}

bool MariaDbServer::launch(QString* error) {
    const QString mariadbd = findProgram(QStringLiteral("mariadbd"));
    // The pid file and error log named here are the ones waitUntilReady() looks for and quotes.
    // With flush setting 2 a commit does not wait for the disk, which is quicker and still keeps
    // the data across a server restart.
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dataDir(),
                     QStringLiteral("--socket=") + FSocket,
                     QStringLiteral("--pid-file=") + FDir->filePath(QStringLiteral("mysqld.pid")),
                     QStringLiteral("--log-error=") + FDir->filePath(QStringLiteral("error.log")),
                     QStringLiteral("--tmpdir=") + FDir->path(), QStringLiteral("--skip-networking"),
                     QStringLiteral("--skip-name-resolve"), QStringLiteral("--innodb-buffer-pool-size=32M"),
                     QStringLiteral("--innodb-log-file-size=16M"),
                     QStringLiteral("--innodb-flush-log-at-trx-commit=2"),
                     QStringLiteral("--character-set-server=utf8mb4"),
                     QStringLiteral("--collation-server=utf8mb4_general_ci"),
                     // MySQL 5.7's default mode, the club's server: what it refuses fails here too.
                     QStringLiteral("--sql-mode=ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,"
                                    "NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,"
                                    "NO_ENGINE_SUBSTITUTION")};
    if (runningAsRoot())
        args << QStringLiteral("--user=root");
    FProcess = std::make_unique<QProcess>();
    FProcess->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The server must not outlive the test process, whatever way it ends.
    FProcess->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // The modifier runs in the child between fork and exec, so it must be set before this call.
    // Linux ties the death signal to the thread that started the child: the server also dies if
    // that thread ends first.
    FProcess->start(mariadbd, args);
    // This only confirms that the program was executed; whether the server accepts connections is
    // checked next.
    if (!FProcess->waitForStarted(10000)) {
        *error = QStringLiteral("cannot start mariadbd: ") + FProcess->errorString();
        return false;
    }
    return waitUntilReady(60000, error);
}

// Looks every 50 ms for both the socket and the pid file. On a timeout the process is left as it
// is, for stop() to end.
bool MariaDbServer::waitUntilReady(int timeoutMs, QString* error) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (FProcess->state() != QProcess::Running) {
            *error = QStringLiteral("mariadbd stopped during start-up: ") +
                     readTail(FDir->filePath(QStringLiteral("error.log")));
            return false;
        }
        // The server creates its socket only once it accepts connections.
        if (QFile::exists(FSocket) && QFile::exists(FDir->filePath(QStringLiteral("mysqld.pid"))))
            return true;
        QThread::msleep(50);
    }
    *error = QStringLiteral("mariadbd did not become ready in time: ") +
             readTail(FDir->filePath(QStringLiteral("error.log")));
    return false;
}

void MariaDbServer::stop() {
    if (!FProcess)
        return;
    if (FProcess->state() == QProcess::Running) {
        // SIGTERM lets mariadbd shut down in order and write out its data; it is killed only after
        // 20 seconds without ending.
        FProcess->terminate();
        if (!FProcess->waitForFinished(20000)) {
            FProcess->kill();
            FProcess->waitForFinished(5000);
        }
    }
    FProcess.reset();
    // A killed server leaves its socket file behind, and the next launch would take it for a sign
    // of readiness.
    QFile::remove(FSocket);
}

// FDir survives stop(), so start() takes the relaunch path; without an earlier install it makes a
// new one.
bool MariaDbServer::restart(QString* error) {
    stop();
    return start(error);
}
