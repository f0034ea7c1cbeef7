#pragma once

#include "bridge/common/TNotificationCenter.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>

class TCEFConfig;

// The bridge component's settings. Scalars are read from worker threads and the browser's thread, so they
// are atomic; the attachment path is guarded.
class ZEzuvedConfig {
public:
    // owner: the bridge component; runtime: the process's browser runtime settings, where the attachment
    // settings are written (nothing is written without one).
    ZEzuvedConfig(QObject* owner, TCEFConfig* runtime);

    QObject* Owner() const { return FOwner; }
    // Bound by the component; told of a zoom change (Th_AlterConfig).
    TNotificationCenter OnNotificationCenter;

    int AutoDelay() const { return FAutoDelay; }
    void setAutoDelay(int value) { FAutoDelay = value; }
    bool AutoStart() const { return FAutoStart; }
    void setAutoStart(bool value) { FAutoStart = value; }
    bool AutoDelete() const { return FAutoDelete; }
    void setAutoDelete(bool value) { FAutoDelete = value; }
    int SecondsMonitor() const { return FSecondsMonitor; }
    void setSecondsMonitor(int value); // below 1 becomes 3
    int LowBatteryIs() const { return FLowBatteryIs; }
    void setLowBatteryIs(int value); // outside 5..90 throws EZEzuvedError, value kept
    int Zoom() const { return FZoom; }
    void setZoom(int value); // stored between -5 and 0; a change is notified
    bool ReceiveAttachmentAuto() const { return FReceiveAttachmentAuto; }
    void setReceiveAttachmentAuto(bool value);
    QString ReceiveAttachmentPath() const;
    void setReceiveAttachmentPath(const QString& value); // creates the folder or throws EZEzuvedError
    bool ControlSend() const { return FControlSend; }
    void setControlSend(bool value) { FControlSend = value; }
    int ControlSendTimeSec() const { return FControlSendTimeSec; }
    void setControlSendTimeSec(int value) { FControlSendTimeSec = value < 3 ? 3 : value; }
    bool SyncContacts() const { return FSyncContacts; }
    void setSyncContacts(bool value) { FSyncContacts = value; }
    bool ShowRandom() const { return FShowRandom; }
    void setShowRandom(bool value) { FShowRandom = value; }

private:
    QString programFolder() const;

    QPointer<QObject> FOwner;
    TCEFConfig* FRuntime;
    std::atomic<int> FAutoDelay{2500};
    std::atomic<bool> FAutoStart{false};
    std::atomic<bool> FAutoDelete{false};
    std::atomic<int> FSecondsMonitor{3};
    std::atomic<int> FLowBatteryIs{30};
    std::atomic<int> FZoom{-1};
    std::atomic<bool> FReceiveAttachmentAuto{false};
    std::atomic<bool> FControlSend{true};
    std::atomic<int> FControlSendTimeSec{8};
    std::atomic<bool> FSyncContacts{true};
    std::atomic<bool> FShowRandom{true};
    mutable QMutex FPathMutex;
    QString FReceiveAttachmentPath;
};
