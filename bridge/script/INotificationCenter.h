#pragma once

#include "bridge/common/TypeHeader.h"

#include <QString>

#include <memory>

class TClassAllGroupContacts;
class TClassPadrao;
class TRetornoAllContacts;

// Where the command script's answers and the console's own reports go: the bridge component that owns the
// console implements it. Called on the GUI thread.
class INotificationCenter {
public:
    virtual ~INotificationCenter() = default;

    // The notification entry: a code, a text and an optional record that the receiver may keep.
    virtual void Int_OnNotificationCenter(TTypeHeader PTypeHeader, const QString& PValue,
                                          std::shared_ptr<TClassPadrao> PReturnClass) = 0;
    virtual void Int_OnErroInterno(const QString& PError, const QString& PInfoAdc) = 0;
    // Answers that go straight to the application's events.
    virtual void GetAllContactList(std::shared_ptr<TRetornoAllContacts> PContacts) = 0;
    // Group members (Th_GetAllGroupContacts): their record is no TClassPadrao, so it comes this way.
    virtual void GetAllGroupContacts(std::shared_ptr<TClassAllGroupContacts> PContacts) = 0;
    virtual void GetInviteGroup(const QString& PInvite) = 0;
};
