#pragma once

#include <memory>

class TChatList;
class TQrCodeClass;
class TScriptRequests;

// What the command script's answers do to the console itself (the rest goes to the notification center).
// The browser console implements it; tests record the calls. Called on the GUI thread.
class IConsoleEffects {
public:
    virtual ~IConsoleEffects() = default;

    virtual void HideQrWindow() = 0;
    virtual void ProcessQrCode(std::shared_ptr<TQrCodeClass> PQrCode) = 0;
    // The page reports that WhatsApp lost its connection.
    virtual void ConnectionLost() = 0;
    // The page reports itself deaf: its socket says connected, yet its server no longer answers it.
    virtual void PageDeaf() = 0;
    // The last full chat list, kept by the console.
    virtual void SetChatList(std::shared_ptr<TChatList> PChats) = 0;
    // The request-in-progress flags.
    virtual TScriptRequests& Requests() = 0;
};
