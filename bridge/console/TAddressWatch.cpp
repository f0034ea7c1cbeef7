#include "bridge/console/TAddressWatch.h"

#include <QNetworkRequest>

TAddressWatch::TAddressWatch(QObject* parent) : QObject(parent) {
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TAddressWatch::check);
}

void TAddressWatch::start(const QUrl& address, int intervalMs) {
    stop();
    FAddress = address;
    FSeenDown = false;
    FTimer.setInterval(intervalMs);
    FTimer.start();
}

void TAddressWatch::stop() {
    FTimer.stop();
    if (FPending) {
        QNetworkReply* pending = FPending;
        FPending = nullptr;
        pending->disconnect(this);
        pending->abort();
        pending->deleteLater();
    }
}

void TAddressWatch::check() {
    QNetworkRequest request(FAddress);
    request.setTransferTimeout(FTimer.interval());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = FNetwork.head(request);
    FPending = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void TAddressWatch::finished(QNetworkReply* reply) {
    reply->deleteLater();
    if (reply != FPending)
        return;
    FPending = nullptr;
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!answered) {
        FSeenDown = true;
        FTimer.start();
        return;
    }
    if (!FSeenDown)
        return; // it answers and the page failed anyway: nothing to hurry
    emit answeredAgain();
}
