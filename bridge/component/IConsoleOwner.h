#pragma once

#include "bridge/common/TPageState.h"
#include "bridge/common/TStatusType.h"
#include "bridge/common/TypeHeader.h"
#include "bridge/script/INotificationCenter.h"

#include <QString>
#include <QStringList>

#include <memory>

class QObject;
class TResultQRCodeClass;

// What the browser console asks of the bridge component that owns it; the answers of the page reach the
// same component as its notification center. Called on the GUI thread.
class IConsoleOwner : public INotificationCenter {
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
    // A listener waits for the codes (the component's OnGetQrCode is connected): Ft_None needs one.
    virtual bool HasGetQrCodeHandler() const = 0;
    // PSender: the console that read the code.
    virtual void GetQrCode(QObject* PSender, std::shared_ptr<TResultQRCodeClass> PQrCode) = 0;
    // The page's state changed (for the operator; the login itself comes as notifications).
    virtual void PageStateChanged(TPageState) {}
    // Nothing is under way that a reload of the page would cut: the service has no conversation open, and no
    // message waits to be sent or is in the page.
    virtual bool ServiceIdle() const { return false; }
};
