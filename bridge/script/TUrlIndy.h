#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// One HTTP download at a time, with a time-out. Only HTTPS with the system's certificate checks, or plain
// HTTP to a loopback address (tests); redirects are followed but never from HTTPS to HTTP. Asynchronous: runs
// on the event loop of the thread that owns it and reports through Finished, never from inside GetUrl and
// never with a message box; the caller decides how to show a failure.
class TUrlIndy : public QObject {
    Q_OBJECT
public:
    explicit TUrlIndy(QObject* parent = nullptr);
    ~TUrlIndy() override;

    int FTimeOut = 10;          // seconds
    qint64 FMaxSize = 32 << 20; // bytes; a bigger answer is dropped
    QList<QPair<QByteArray, QByteArray>> FHeaders{{"Accept", "text/html, */*"},
                                                  {"Accept-Encoding", "identity"}};

    // Starts a download; one still running is dropped without a report.
    void GetUrl(const QString& address);
    bool Busy() const { return !FReply.isNull() || FPending; }
    // The answer of the last download that succeeded; empty otherwise.
    const QByteArray& ReturnUrl() const { return FReturnUrl; }
    const QString& LastError() const { return FLastError; }

    static bool AddressAllowed(const QUrl& url);

signals:
    // Once per GetUrl: ok when the answer holds data.
    void Finished(bool ok);

private:
    void dropReply();
    void replyFinished();
    void fail(const QString& error);

    QNetworkAccessManager* FManager; // child
    QTimer* FTimer;                  // child
    QPointer<QNetworkReply> FReply;
    bool FPending = false; // a refusal waiting to be reported
    bool FTimedOut = false;
    bool FTooBig = false;
    QByteArray FReturnUrl;
    QString FLastError;
};
