#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// One HTTP download with a time-out. Only HTTPS with the system's certificate checks, or plain HTTP to a
// loopback address (tests); redirects are followed but never from HTTPS to HTTP. Waits in a local event loop.
class TUrlIndy {
public:
    int FTimeOut = 10;          // seconds
    bool FShowException = true; // failures shown in a message box
    qint64 FMaxSize = 32 << 20; // bytes; a bigger answer is dropped
    QList<QPair<QByteArray, QByteArray>> FHeaders{{"Accept", "text/html, */*"},
                                                  {"Accept-Encoding", "identity"}};

    // True when the answer holds data.
    bool GetUrl(const QString& address);
    const QByteArray& ReturnUrl() const { return FReturnUrl; }
    const QString& LastError() const { return FLastError; }

    static bool AddressAllowed(const QUrl& url);

private:
    void fail(const QString& error);

    QByteArray FReturnUrl;
    QString FLastError;
};
