#pragma once

#include "bridge/common/TypeHeader.h"
#include "bridge/component/IConsole.h"
#include "bridge/script/IScriptRunner.h"
#include "bridge/script/TScriptRequests.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// What outlives a fake console: its calls, the scripts it ran and whether it was deleted.
struct FakeConsoleLog {
    QStringList calls;
    QStringList scripts;
    // When each script ran.
    std::vector<std::chrono::steady_clock::time_point> times;
    int created = 0;
    int deleted = 0;
};

// The browser console without a browser. It records every call and every request script, refuses requests
// while not connected like the real one, and plays the close sequence of the real console (or never answers,
// for a hung page).
class FakeConsole : public QObject, public IConsole, public IScriptRunner {
public:
    enum class CloseBehaviour { Answers, NeverAnswers };

    FakeConsole(std::shared_ptr<FakeConsoleLog> log, CloseBehaviour close);
    ~FakeConsole() override;

    void setOwner(IConsoleOwner* owner) override;
    void setMonitorLowBattry(bool value) override;
    void Connect() override;
    bool Conectado() const override { return FConnected; }
    void RequestClose() override;
    void ForceBrowserDown() override;
    void DisConnect() override;
    void StopWebBrowser() override;
    void ReloaderWeb() override;
    void SetZoom(int level) override;
    void StartQrCode(TFormQrCodeType mode, bool showConsole) override;
    void StopQrCode(TFormQrCodeType mode) override;
    void StopQrCodePolling() override;
    bool QrWindowVisible() const override { return FQrWindowVisible; }
    void ShowQrWindow(TFormQrCodeType mode) override;
    bool WindowVisible() const override { return FWindowVisible; }
    void ShowWindow() override;
    TScriptRequests& Requests() override { return FRequests; }
    std::shared_ptr<const TChatList> ChatList() const override { return nullptr; }

    void ExecuteJS(const QString& PScript, TRunMode PMode, const QString& PSource, int PStartLine) override;
    void ReleaseConnection() override;

    void setConnected(bool value) { FConnected = value; }
    // Connect fails as a browser that cannot start does.
    void setConnectFails(bool value) { FConnectFails = value; }
    void setQrWindowVisible(bool value) { FQrWindowVisible = value; }
    void setWindowVisible(bool value) { FWindowVisible = value; }
    IConsoleOwner* owner() const { return FOwner; }

private:
    void notify(TTypeHeader header);

    std::shared_ptr<FakeConsoleLog> FLog;
    CloseBehaviour FClose;
    IConsoleOwner* FOwner = nullptr;
    TScriptRequests FRequests{*this};
    bool FConnected = true;
    bool FConnectFails = false;
    bool FQrWindowVisible = false;
    bool FWindowVisible = false;
};

QString ModeName(TFormQrCodeType mode);
