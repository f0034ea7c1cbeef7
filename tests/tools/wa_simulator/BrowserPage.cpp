/*
 * Drives a web page synchronously from a test: a call starts an asynchronous engine operation,
 * then turns the event loop with waitFor until the matching signal or callback has come. The
 * signal handlers count finished loads and collect titles, and console messages pile up until they
 * are cleared.
 */
#include "BrowserPage.h"

#include <QJsonDocument>
#include <QWebEngineScript>

BrowserPage::BrowserPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
    // A page without a view counts as hidden, and Chromium slows the timers of hidden pages; the setting
    // holds only once the page has its renderer.
    connect(this, &QWebEnginePage::loadStarted, this, [this] { setVisible(true); });
    connect(this, &QWebEnginePage::titleChanged, this,
            [this](const QString& title) { FTitles.append(title); });
    connect(this, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        setVisible(true);
        FLastLoadOk = ok;
        ++FLoads;
    });
}

bool BrowserPage::open(const QUrl& url, int timeoutMs) {
    FTitles.clear();
    // The wait ends once the count passes this value, so a load finished earlier cannot end it. A
    // failed load counts too, and then FLastLoadOk makes the result false.
    const int before = FLoads;
    load(url);
    return waitFor([&] { return FLoads > before; }, timeoutMs) && FLastLoadOk;
}

bool BrowserPage::reloadPage(int timeoutMs) {
    FTitles.clear();
    const int before = FLoads;
    triggerAction(QWebEnginePage::Reload);
    return waitFor([&] { return FLoads > before; }, timeoutMs) && FLastLoadOk;
}

QVariant BrowserPage::run(const QString& script, int timeoutMs) {
    QVariant result;
    bool done = false;
    runJavaScript(script, QWebEngineScript::MainWorld, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    waitFor([&] { return done; }, timeoutMs);
    return result;
}

QString BrowserPage::await(const QString& expression, int timeoutMs) {
    static int counter = 0;
    // A global of its own for each call, __testAwait1, then __testAwait2, so a promise that
    // settles late cannot fill the slot of a later await.
    const QString slot = QStringLiteral("__testAwait%1").arg(++counter);
    // A promise resolved with undefined is stored as the text null, which keeps it apart from a
    // slot still undefined because nothing has settled.
    run(QStringLiteral(
            "window.%1 = undefined; Promise.resolve().then(function () { return (%2); })"
            ".then(function (v) { window.%1 = JSON.stringify(v === undefined ? null : v); },"
            " function (e) { window.%1 = ''; console.log('[test] rejected: ' + (e && e.message || e)); });"
            " true")
            .arg(slot, expression));
    QString out;
    waitFor(
        [&] {
            const QVariant value = run(QStringLiteral("window.%1").arg(slot));
            if (!value.isValid() || value.isNull())
                return false;
            out = value.toString();
            return true;
        },
        timeoutMs);
    return out;
}

QList<QJsonObject> BrowserPage::envelopes(const QString& name) const {
    QList<QJsonObject> out;
    for (const QString& message : FConsole) {
        if (!message.startsWith(QStringLiteral("{\"")))
            continue;
        const QJsonObject object = QJsonDocument::fromJson(message.toUtf8()).object();
        if (object.value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive) == 0)
            out.append(object);
    }
    return out;
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                           const QString&) {
    FConsole.append(message);
    emit consoleLine(message);
}
