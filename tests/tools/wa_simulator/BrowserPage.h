#pragma once

#include "tests/support/WaitFor.h"

#include <QJsonObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>

#include <functional>

class QWebEngineProfile;

// A real Chromium page (Qt WebEngine, offscreen) that keeps what a console test looks at: every console
// message, and the title changes Qt reports since the last navigation this helper started.
class BrowserPage : public QWebEnginePage {
    Q_OBJECT

public:
    explicit BrowserPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    // Navigates (or reloads) and waits for the load to finish. Counts titles from here.
    bool open(const QUrl& url, int timeoutMs = 30000);
    bool reloadPage(int timeoutMs = 30000);
    // Runs a script in the main world and waits for its value.
    QVariant run(const QString& script, int timeoutMs = 30000);
    // Awaits a promise the script evaluates to; its value comes back as JSON text (empty on rejection).
    QString await(const QString& expression, int timeoutMs = 30000);

    int titleChanges() const { return FTitles.size(); }
    const QStringList& titles() const { return FTitles; }
    const QStringList& console() const { return FConsole; }
    void clearConsole() { FConsole.clear(); }
    void clearTitles() { FTitles.clear(); }
    // The console messages that are envelopes with this response name (compared ignoring case).
    QList<QJsonObject> envelopes(const QString& name) const;

signals:
    void consoleLine(const QString& message);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

private:
    bool waitForLoad(int timeoutMs);

    QStringList FTitles;
    QStringList FConsole;
    int FLoads = 0;
    bool FLastLoadOk = false;
};
