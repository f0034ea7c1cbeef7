#pragma once

#include <QUrl>
#include <QWebEnginePage>

// The page of the console. Hands every console message on as a signal (only its text matters), keeps the
// main frame on the WhatsApp Web origin (reloads aside) and opens no window of its own.
class TConsolePage : public QWebEnginePage {
    Q_OBJECT

public:
    TConsolePage(QWebEngineProfile* profile, const QUrl& home, QObject* parent = nullptr);

    // The same scheme, host and port as the home address.
    bool SameOrigin(const QUrl& url) const;

signals:
    void consoleMessage(const QString& text);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceID) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    QUrl FHome;
};
