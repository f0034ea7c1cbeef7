#pragma once

#include "bridge/common/TypeHeader.h"

#include <QString>

#include <memory>

class TChatList;
class TClassAllGroupContacts;
class TClassPadrao;
class TQrCodeClass;
class TRetornoAllContacts;
class TScriptRequests;

// What the response dispatcher does to the console and its owner. The browser console implements it; tests
// record the calls. Called on the GUI thread.
class IConsoleEffects {
public:
    virtual ~IConsoleEffects() = default;

    // The notification through SendNotificationCenterDirect: the code becomes the console's current header.
    virtual void Notify(TTypeHeader PTypeHeader, std::shared_ptr<TClassPadrao> PRecord) = 0;
    // The owner's notification entry called directly (the current header stays as it is), when assigned.
    virtual bool HasNotificationCenter() const = 0;
    virtual void NotificationCenter(TTypeHeader PTypeHeader, const QString& PValue,
                                    std::shared_ptr<TClassPadrao> PRecord) = 0;
    virtual void ErrorInternal(const QString& PError, const QString& PInfoAdc) = 0;

    virtual void HideQrWindow() = 0;
    virtual void ProcessQrCode(std::shared_ptr<TQrCodeClass> PQrCode) = 0;
    // The page reports that WhatsApp lost its connection.
    virtual void ConnectionLost() = 0;

    // Answers the owner's application events receive straight away.
    virtual void GetAllContactList(std::shared_ptr<TRetornoAllContacts> PContacts) = 0;
    virtual void GetAllGroupContacts(std::shared_ptr<TClassAllGroupContacts> PContacts) = 0;
    virtual void GetInviteGroup(const QString& PInvite) = 0;
    // The last full chat list, kept by the console.
    virtual void SetChatList(std::shared_ptr<TChatList> PChats) = 0;
    // The request-in-progress flags.
    virtual TScriptRequests& Requests() = 0;
};
