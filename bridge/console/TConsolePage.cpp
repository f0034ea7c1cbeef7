/*
 * Passes the page's console texts on as a signal and confines its main frame to the origin that
 * SameOrigin compares against.
 */
#include "bridge/console/TConsolePage.h"

#include "bridge/common/LogAdd.h"

TConsolePage::TConsolePage(QWebEngineProfile* profile, const QUrl& home, QObject* parent)
    : QWebEnginePage(profile, parent), FHome(home) {}

// A missing port counts as the scheme's default, so an https address without a port equals the
// same one with 443.
bool TConsolePage::SameOrigin(const QUrl& url) const {
    return url.scheme().compare(FHome.scheme(), Qt::CaseInsensitive) == 0 &&
           url.host().compare(FHome.host(), Qt::CaseInsensitive) == 0 &&
           url.port(FHome.scheme() == QLatin1String("https") ? 443 : 80) ==
               FHome.port(FHome.scheme() == QLatin1String("https") ? 443 : 80);
}

void TConsolePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                            const QString&) {
    emit consoleMessage(message);
}

bool TConsolePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    // Subframes may load from anywhere, and a reload passes even when the current address is
    // outside the home origin.
    if (!isMainFrame || type == NavigationTypeReload || SameOrigin(url))
        return true;
    LogAdd(QStringLiteral("navigation refused: ") + url.toString(), QStringLiteral("CONSOLE"));
    return false;
}

QWebEnginePage* TConsolePage::createWindow(WebWindowType) {
    return nullptr; // popups never open inside the program
}
