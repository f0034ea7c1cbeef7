#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

// Watches, while the console waits to load its page again, whether the page's address answers: one small
// request (HEAD) now and then, each with its own time limit. Any HTTP answer counts, whatever its status.
// Once the address has failed to answer and then answers, answeredAgain() is emitted and the watch stops.
// An address that answers from the start emits nothing: the page failed for another reason, and the
// console's back-off stays as it is.
class TAddressWatch : public QObject {
    Q_OBJECT

public:
    explicit TAddressWatch(QObject* parent = nullptr);

    void start(const QUrl& address, int intervalMs);
    void stop();
    bool active() const { return FTimer.isActive() || FPending; }

signals:
    void answeredAgain();

private:
    void check();
    void finished(QNetworkReply* reply);

    QNetworkAccessManager FNetwork;
    QTimer FTimer;
    QUrl FAddress;
    QPointer<QNetworkReply> FPending;
    bool FSeenDown = false;
};
