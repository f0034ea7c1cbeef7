/*
 * Fetches one address at a time and reports the outcome through Finished. GetUrl drops whatever is
 * still running, checks the address and starts the request with a timer; replyFinished then leaves
 * either the body in FReturnUrl or a reason in FLastError. Timeout and size limit both work by
 * setting a flag and aborting, which leads back into replyFinished.
 */
#include "bridge/script/TUrlIndy.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTimer>

TUrlIndy::TUrlIndy(QObject* parent)
    : QObject(parent), FManager(new QNetworkAccessManager(this)), FTimer(new QTimer(this)) {
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, [this] {
        // Set before abort(), since the abort brings on finished and replyFinished reads the flag.
        FTimedOut = true;
        if (FReply)
            FReply->abort();
    });
}

TUrlIndy::~TUrlIndy() {
    dropReply();
}

bool TUrlIndy::AddressAllowed(const QUrl& url) {
    if (url.scheme() == QStringLiteral("https"))
        return !url.host().isEmpty();
    if (url.scheme() != QStringLiteral("http"))
        return false;
    const QString host = url.host();
    // A host that is no IP literal gives a null QHostAddress, which is not loopback; no name is
    // looked up.
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

void TUrlIndy::dropReply() {
    FTimer->stop();
    if (!FReply)
        return;
    QNetworkReply* reply = FReply;
    FReply.clear();
    // Disconnected before the abort, or the dropped request would still run replyFinished and emit
    // Finished.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void TUrlIndy::fail(const QString& error) {
    FLastError = error;
    FReturnUrl.clear();
    // Reported from the event loop, like a network answer, so callers never see a re-entrant report.
    FPending = true;
    QTimer::singleShot(0, this, [this] {
        if (!FPending)
            return; // dropped by a newer GetUrl
        FPending = false;
        emit Finished(false);
    });
}

void TUrlIndy::GetUrl(const QString& address) {
    dropReply();
    FPending = false;
    FReturnUrl.clear();
    FLastError.clear();
    FTimedOut = false;
    FTooBig = false;
    const QUrl url(address);
    if (!url.isValid() || !AddressAllowed(url)) {
        fail(QStringLiteral("only HTTPS addresses are allowed: ") + address);
        return;
    }
    if (url.scheme() == QStringLiteral("https") && !QSslSocket::supportsSsl()) {
        fail(QStringLiteral("TLS initialization failed"));
        return;
    }
    QNetworkRequest request(url);
    // Redirects are followed, at most five, but never from HTTPS down to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/5.0 (compatible; Test)"));
    for (const auto& header : FHeaders)
        request.setRawHeader(header.first, header.second);

    FReply = FManager->get(request);
    connect(FReply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        // Counts the bytes that really arrive, so the limit holds without a declared length.
        if (received > FMaxSize && !FTooBig && FReply) {
            FTooBig = true;
            FReply->abort();
        }
    });
    connect(FReply, &QNetworkReply::finished, this, &TUrlIndy::replyFinished);
    // Seconds to milliseconds, for the whole request: 20 gives 20000, and arriving data does not
    // restart it.
    FTimer->start(FTimeOut * 1000);
}

void TUrlIndy::replyFinished() {
    FTimer->stop();
    QNetworkReply* reply = FReply;
    FReply.clear();
    if (reply == nullptr)
        return;
    reply->deleteLater();
    const QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    // The own flags come first because an abort also sets a network error, whose text would hide
    // the real reason.
    if (FTimedOut) {
        FLastError = QStringLiteral("Read timed out");
    } else if (FTooBig) {
        FLastError = QStringLiteral("answer larger than %1 bytes").arg(FMaxSize);
    } else if (error != QNetworkReply::NoError || status < 200 || status > 299) {
        FLastError = errorText.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : errorText;
    } else if (body.isEmpty()) {
        FLastError = QStringLiteral("empty answer");
    } else {
        FReturnUrl = body;
    }
    emit Finished(!FReturnUrl.isEmpty());
}
