#pragma once

#include "bridge/common/TPageState.h"
#include "bridge/common/TStatusType.h"
#include "bridge/common/TypeHeader.h"

#include <QString>
#include <QStringList>

#include <memory>

class QObject;
class TClassAllGroupContacts;
class TClassPadrao;
class TResultQRCodeClass;
class TRetornoAllContacts;

// What the browser console asks of the bridge component that owns it. Called on the GUI thread.
class IConsoleOwner {
public:
    virtual ~IConsoleOwner() = default;

    virtual TStatusType Status() const = 0;
    // The component is initialised (Inject_Initialized): the monitoring tick may query the page.
    virtual bool TestConnect() const = 0;
    // The command script to inject, as lines, and whether it is ready.
    virtual QStringList InjectScript() const = 0;
    virtual bool ScriptReady() const = 0;
    virtual int SecondsMonitor() const = 0;
    virtual int Zoom() const = 0;

    // Raises OnAfterInjectJS.
    virtual void AfterInjectJS() = 0;
    // The notification entry: a code, a text and an optional record that the receiver may keep.
    virtual void Int_OnNotificationCenter(TTypeHeader PTypeHeader, const QString& PValue,
                                          std::shared_ptr<TClassPadrao> PReturnClass) = 0;
    virtual void Int_OnErroInterno(const QString& PError, const QString& PInfoAdc) = 0;
    // Answers the console hands straight to the application's events.
    virtual void GetAllContactList(std::shared_ptr<TRetornoAllContacts> PContacts) = 0;
    // Group members (Th_GetAllGroupContacts): their record is no TClassPadrao, so it comes this way.
    virtual void GetAllGroupContacts(std::shared_ptr<TClassAllGroupContacts> PContacts) = 0;
    virtual void GetInviteGroup(const QString& PInvite) = 0;
    virtual bool HasGetQrCodeHandler() const = 0;
    // PSender: the console that read the code.
    virtual void GetQrCode(QObject* PSender, std::shared_ptr<TResultQRCodeClass> PQrCode) = 0;
    // The page's state changed (for the operator; the login itself comes as notifications).
    virtual void PageStateChanged(TPageState) {}
};
