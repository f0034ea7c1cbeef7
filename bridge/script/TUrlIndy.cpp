#include "bridge/script/TUrlIndy.h"

#include "bridge/common/TDialogs.h"
#include "bridge/texts/TTranslatorInject.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTimer>

bool TUrlIndy::AddressAllowed(const QUrl& url) {
    if (url.scheme() == QStringLiteral("https"))
        return !url.host().isEmpty();
    if (url.scheme() != QStringLiteral("http"))
        return false;
    const QString host = url.host();
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

void TUrlIndy::fail(const QString& error) {
    FLastError = error;
    FReturnUrl.clear();
    if (!FShowException)
        return;
    const QString title = QCoreApplication::applicationName();
    if (error.toUpper().contains(QStringLiteral("COLD NOT LOAD SSL")) ||
        error.toUpper().contains(QStringLiteral("TLS INITIALIZATION FAILED")))
        TDialogs::error(title, InjectText(TTextKey::Text_MissingTlsLibraries));
    else
        TDialogs::warning(title, QStringLiteral("Erro HTTP GET (js.abr) ") + error);
}

bool TUrlIndy::GetUrl(const QString& address) {
    FReturnUrl.clear();
    FLastError.clear();
    const QUrl url(address);
    if (!url.isValid() || !AddressAllowed(url)) {
        fail(QStringLiteral("only HTTPS addresses are allowed: ") + address);
        return false;
    }
    if (url.scheme() == QStringLiteral("https") && !QSslSocket::supportsSsl()) {
        fail(QStringLiteral("TLS initialization failed"));
        return false;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/5.0 (compatible; Test)"));
    for (const auto& header : FHeaders)
        request.setRawHeader(header.first, header.second);

    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QTimer timeOut;
    timeOut.setSingleShot(true);
    timeOut.setInterval(FTimeOut * 1000);
    bool timedOut = false;
    bool tooBig = false;
    QObject::connect(&timeOut, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > FMaxSize && !tooBig) {
            tooBig = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timeOut.start();
    if (!reply->isFinished())
        loop.exec();
    timeOut.stop();

    const QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    if (timedOut) {
        fail(QStringLiteral("Read timed out"));
        return false;
    }
    if (tooBig) {
        fail(QStringLiteral("answer larger than %1 bytes").arg(FMaxSize));
        return false;
    }
    if (error != QNetworkReply::NoError || status < 200 || status > 299) {
        fail(errorText.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : errorText);
        return false;
    }
    FReturnUrl = body;
    return !FReturnUrl.isEmpty();
}
