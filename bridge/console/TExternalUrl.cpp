/*
 * Checks an address by scheme and host, then gives it to the installed handler or, without one, to
 * the desktop's.
 */
#include "bridge/console/TExternalUrl.h"

#include "bridge/common/LogAdd.h"

#include <QDesktopServices>

namespace {

TExternalUrl::Handler& handler() {
    // One handler for the whole process, created on first use and empty until one is set.
    static TExternalUrl::Handler current;
    return current;
}

} // namespace

bool TExternalUrl::Allowed(const QUrl& url) {
    // An address without a host is refused even when its scheme fits.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool TExternalUrl::Open(const QUrl& url) {
    if (!Allowed(url)) {
        LogAdd(QStringLiteral("address not opened: ") + url.toString(), QStringLiteral("CONSOLE"));
        return false;
    }
    if (handler())
        handler()(url);
    else
        QDesktopServices::openUrl(url);
    return true;
}

void TExternalUrl::setHandler(Handler value) {
    handler() = std::move(value);
}

void TExternalUrl::resetHandler() {
    handler() = nullptr;
}
