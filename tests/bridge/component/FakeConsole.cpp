#include "FakeConsole.h"

#include "bridge/common/ZEzuvedError.h"
#include "bridge/component/IConsoleOwner.h"
#include "bridge/texts/TTranslatorInject.h"

#include <QTimer>

QString ModeName(TFormQrCodeType mode) {
    switch (mode) {
    case TFormQrCodeType::Ft_Desktop:
        return QStringLiteral("Ft_Desktop");
    case TFormQrCodeType::Ft_Http:
        return QStringLiteral("Ft_Http");
    case TFormQrCodeType::Ft_None:
        return QStringLiteral("Ft_None");
    }
    // Reached only by a value outside the cases above.
    return QString();
}

FakeConsole::FakeConsole(std::shared_ptr<FakeConsoleLog> log, CloseBehaviour close)
    : FLog(std::move(log)), FClose(close) {
    ++FLog->created;
}

FakeConsole::~FakeConsole() {
    ++FLog->deleted;
}

// Without an owner the notification is dropped, so nothing reaches a component that has called
// setOwner with null.
void FakeConsole::notify(TTypeHeader header) {
    if (FOwner)
        FOwner->Int_OnNotificationCenter(header, QString(), nullptr);
}

void FakeConsole::setOwner(IConsoleOwner* owner) {
    FOwner = owner;
    FLog->calls << (owner ? QStringLiteral("setOwner") : QStringLiteral("setOwner(null)"));
}

void FakeConsole::setMonitorLowBattry(bool value) {
    FLog->calls << QStringLiteral("setMonitorLowBattry(%1)").arg(value);
}

void FakeConsole::Connect() {
    FLog->calls << QStringLiteral("Connect");
    if (FConnectFails)
        throw EZEzuvedError(InjectText(TTextKey::Text_UnknownError));
    notify(TTypeHeader::Th_Connecting);
}

void FakeConsole::RequestClose() {
    FLog->calls << QStringLiteral("RequestClose");
    // A hung page leaves only the log entry: no notification follows and the console stays
    // connected.
    if (FClose == CloseBehaviour::NeverAnswers)
        return;
    notify(TTypeHeader::Th_Disconnecting);
    // The real console takes a few hundred milliseconds to tear the browser down.
    QTimer::singleShot(100, this, [this] {
        // The connection is dropped before the notifications, so an owner that asks Conectado
        // during one of them gets false. With this as the timer's context, the step is cancelled
        // if the console is deleted within the 100 ms.
        FConnected = false;
        notify(TTypeHeader::Th_Disconnected);
        notify(TTypeHeader::Th_Destroying);
        notify(TTypeHeader::Th_Destroy);
    });
}

void FakeConsole::ForceBrowserDown() {
    FLog->calls << QStringLiteral("ForceBrowserDown");
}

void FakeConsole::DisConnect() {
    FLog->calls << QStringLiteral("DisConnect");
}

void FakeConsole::StopWebBrowser() {
    FLog->calls << QStringLiteral("StopWebBrowser");
    notify(TTypeHeader::Th_Abort);
}

void FakeConsole::ReloaderWeb() {
    FLog->calls << QStringLiteral("ReloaderWeb");
}

void FakeConsole::SetZoom(int level) {
    FLog->calls << QStringLiteral("SetZoom(%1)").arg(level);
}

void FakeConsole::StartQrCode(TFormQrCodeType mode, bool showConsole) {
    FLog->calls << QStringLiteral("StartQrCode(%1,%2)").arg(ModeName(mode)).arg(showConsole);
}

void FakeConsole::StopQrCode(TFormQrCodeType mode) {
    FLog->calls << QStringLiteral("StopQrCode(%1)").arg(ModeName(mode));
}

void FakeConsole::StopQrCodePolling() {
    FLog->calls << QStringLiteral("StopQrCodePolling");
}

void FakeConsole::ShowQrWindow(TFormQrCodeType mode) {
    FLog->calls << QStringLiteral("ShowQrWindow(%1)").arg(ModeName(mode));
}

void FakeConsole::ShowWindow() {
    FLog->calls << QStringLiteral("ShowWindow");
}

void FakeConsole::ExecuteJS(const QString& PScript, TRunMode PMode, const QString&, int) {
    // A refused request throws before it is logged, so scripts holds only accepted ones and times
    // has the moment of each at the same index. Unchecked requests pass even when disconnected.
    if (PMode != TRunMode::Unchecked && !FConnected)
        throw EZEzuvedError(InjectText(TTextKey::Text_NotConnected));
    FLog->scripts << PScript;
    FLog->times.push_back(std::chrono::steady_clock::now());
}

void FakeConsole::ReleaseConnection() {
    FLog->calls << QStringLiteral("ReleaseConnection");
    // Cleared before the notification, so an owner that reacts to Th_Initialized finds the flag
    // already down.
    FRequests.setGettingContact(false);
    notify(TTypeHeader::Th_Initialized);
}
