#pragma once

#include "bridge/common/TFormQrCodeType.h"

#include <functional>
#include <memory>

class IConsoleOwner;
class TChatList;
class TScriptRequests;

// The browser console as the bridge component sees it: the window that hosts WhatsApp Web. The GUI layer
// implements it (bridge/console) and registers a factory, so the component itself needs no widget or browser.
// Every call is made on the GUI thread. Failures are EZEzuvedError with an interface text.
class IConsole {
public:
    virtual ~IConsole() = default;

    // Wiring made by the component right after creation. setOwner runs the owner check.
    virtual void setOwner(IConsoleOwner* owner) = 0;
    virtual void setMonitorLowBattry(bool value) = 0;

    // Creates the browser and loads WhatsApp Web; returns without waiting for the page.
    virtual void Connect() = 0;
    virtual bool Conectado() const = 0;
    // The orderly shutdown (the close request): Th_Disconnecting ... Th_Destroying, Th_Destroy. Asynchronous.
    virtual void RequestClose() = 0;
    // The forced path of a shutdown that takes too long: the browser is torn down at once.
    virtual void ForceBrowserDown() = 0;
    virtual void DisConnect() = 0;
    virtual void StopWebBrowser() = 0;
    virtual void ReloaderWeb() = 0;
    virtual void SetZoom(int level) = 0;

    // QR code login presentation.
    virtual void StartQrCode(TFormQrCodeType mode, bool showConsole) = 0;
    virtual void StopQrCode(TFormQrCodeType mode) = 0;
    virtual void StopQrCodePolling() = 0;
    virtual bool QrWindowVisible() const = 0;
    virtual void ShowQrWindow(TFormQrCodeType mode) = 0;
    virtual bool WindowVisible() const = 0;
    virtual void ShowWindow() = 0;

    // The command operations (request templates run in the page).
    virtual TScriptRequests& Requests() = 0;
    // The last full chat list received (Th_GetAllChats), none before.
    virtual std::shared_ptr<const TChatList> ChatList() const = 0;
};

// Makes the console; registered by the GUI layer before the component is asked to log in.
using TConsoleFactory = std::function<std::unique_ptr<IConsole>()>;
