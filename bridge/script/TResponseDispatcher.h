#pragma once

#include "bridge/common/TypeHeader.h"

#include <QObject>
#include <QString>

#include <memory>

class IConsoleEffects;
class INotificationCenter;
class QThread;
class TClassAllGroupContacts;
class TClassPadrao;
class TConsoleAnswer;
class TRetornoAllContacts;

// The answer side of the command script: the page's console texts go in, notifications and events come out.
// A text is built into its answer (TConsoleAnswer) on a worker thread of its own, in the order the texts
// came, so parsing a large answer never holds the window up; the answer is handed on back on the thread
// that owns the dispatcher (the GUI thread), as its row in TAnswerTypes says: to the console's own effects,
// or straight to the notification center (the bridge component). Dropped texts give no answer.
class TResponseDispatcher : public QObject {
    Q_OBJECT
public:
    explicit TResponseDispatcher(IConsoleEffects& effects, QObject* parent = nullptr);
    // Answers still in the worker are discarded; the worker is not waited for beyond a short moment.
    ~TResponseDispatcher() override;

    // Where notifications go; none: they reach no one (the console without an owner).
    void setNotificationCenter(INotificationCenter* center) { FCenter = center; }
    INotificationCenter* NotificationCenter() const { return FCenter; }

    // A console text of the page, built on the worker and handed on when its answer is back.
    void Post(const QString& consoleText);
    // Closed, the dispatcher drops the texts posted and hands on no answer still in the worker (the console
    // closes it while its events are detached). Open when made.
    void setOpen(bool open) { FOpen = open; }
    bool Open() const { return FOpen; }
    // Texts posted whose answer has not come back yet.
    int Pending() const { return FPending; }

    // Hands one answer on at once.
    void ExecuteCommandConsole(const TConsoleAnswer& PAnswer);

    // The notification entry of the console and of the answers: the code becomes the current header and
    // goes to the notification center, with an empty text.
    void SendNotificationCenterDirect(TTypeHeader PTypeHeader,
                                      std::shared_ptr<TClassPadrao> PRecord = nullptr);
    // The last code sent through SendNotificationCenterDirect.
    TTypeHeader HeaderAtual() const { return FHeaderAtual; }
    void setHeaderAtual(TTypeHeader PTypeHeader) { FHeaderAtual = PTypeHeader; }
    IConsoleEffects& Effects() const { return FEffects; }

private:
    struct Shared;
    void deliver(const std::shared_ptr<const TConsoleAnswer>& answer);
    bool reportUnknown(const TConsoleAnswer& PAnswer);

    IConsoleEffects& FEffects;
    INotificationCenter* FCenter = nullptr;
    TTypeHeader FHeaderAtual = TTypeHeader::Th_None;

    std::shared_ptr<Shared> FShared;
    QThread* FThread = nullptr; // deletes itself once finished
    QObject* FWorker = nullptr; // lives in FThread, deleted with it
    int FPending = 0;
    bool FOpen = true;
};
