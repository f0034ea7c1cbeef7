#pragma once

#include "bridge/common/BridgeOperations.h"
#include "bridge/common/TOutgoingMessage.h"
#include "bridge/component/TChatScheduler.h"
#include "bridge/component/TSendQueue.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

class IConsole;
class TChatClass;
class TChatList;
class TContactClass;
class TSendOutcomeClass;
class TScriptRequests;
class ZEzuvedAdjusteNumber;

// The bridge component's operations on chats, messages and groups. Any thread may call them; the caller
// returns at once. Arguments are copied and checked on the caller's thread (a number the normaliser rejects
// throws EZEzuvedError there, other bad arguments are reported through the component's OnErroAndWarning), and
// the console calls run later on the component's (GUI) thread. Every message to a chat goes through the one
// send queue (TSendQueue): it is a value with a state (TOutgoingMessage), each change raised once by
// OutgoingChanged; a chat's messages keep their call order. Config.AutoDelay above zero adds a random pause
// of 0 .. AutoDelay-1 ms; the human pacing (setSendPacing) is off unless the club switches it on. With no
// console, or once the component is closing, operations do nothing; except texts and files sent to a chat
// (Send, SendConfirmed, SendTracked, SendBase64): while the page is not ready (loading, reloading,
// injecting, disconnected) they are held, in call order per chat, and planned again once the script is back.
// Only the shutdown refuses them, and a full queue: then the caller's own thread hears of it at once
// (EZEzuvedError from the call, or a failed progress for a tracked send) and the operator is told, so a
// sender never goes on as if a refused message were on its way. The other messages to a chat (SendFile among
// them, which reads its file when called) need a console when they are called; with one, they wait in the
// same queue.
class ZEzuvedOperations : public QObject, public IBridgeOperations {
    Q_OBJECT
public:
    explicit ZEzuvedOperations(QObject* owner = nullptr);

    // Deferred operations.
    void Send(const QString& PNumberPhone, const QString& PMessage,
              const QString& PEtapa = QString()) override;
    void SendConfirmed(const QString& PNumberPhone, const QString& PMessage, QObject* PContext,
                       TSendDone PDone) override;
    void SendTracked(const QString& PNumberPhone, const QString& PMessage, const QString& PKnownId,
                     QObject* PContext, TSendProgress PProgress) override;
    void SendFile(const QString& PNumberPhone, const QString& PFileName, const QString& PMessage);
    void SendBase64(const QString& vBase64, const QString& vNum, const QString& vFileName,
                    const QString& vMess) override;
    void SendLinkPreview(const QString& PNumberPhone, const QString& PVideoLink, const QString& PMessage);
    void SendLocation(const QString& PNumberPhone, const QString& PLat, const QString& PLng,
                      const QString& PMessage);
    void SendContact(const QString& PNumberPhone, const QString& PNumber,
                     const QString& PNameContact = QString());
    void SendButtons(const QString& phoneNumber, const QString& titleText, const QString& buttons,
                     const QString& footerText, const QString& etapa = QString());
    void SendButtonList(const QString& phoneNumber, const QString& titleText1, const QString& titleText2,
                        const QString& titleButton, const QString& options, const QString& etapa = QString());
    void sendPool(const QString& PGroupID, const QString& PTitle, const QString& PSurvey);
    void createGroup(const QString& PGroupName, const QString& PParticipantNumber);
    void CheckDelivered();
    void GetUnReadMessages();
    void CheckIsValidNumber(const QString& PNumberPhone);
    void NewCheckIsValidNumber(const QString& PNumberPhone);
    void GroupAddParticipant(const QString& PIDGroup, const QString& PNumber);
    void GroupRemoveParticipant(const QString& PIDGroup, const QString& PNumber);
    void GroupPromoteParticipant(const QString& PIDGroup, const QString& PNumber);
    void GroupDemoteParticipant(const QString& PIDGroup, const QString& PNumber);
    void GroupDelete(const QString& PIDGroup);
    void GroupJoinViaLink(const QString& PLinkGroup);
    void GroupLeave(const QString& PIDGroup);
    void GroupRemoveInviteLink(const QString& PIDGroup);
    void listGroupContacts(const QString& PIDGroup);
    void Logtout();

    // Immediate operations: at once when called on the component's thread (a console failure then reaches
    // the caller), otherwise handed to that thread (where a console failure ends them silently).
    void ReadMessages(const QString& vID) override;
    void deleteConversation(const QString& PNumberPhone);
    void GetStatusContact(const QString& PNumber);
    void CleanALLChat(const QString& PNumber);
    void GetGroupInviteLink(const QString& PIDGroup);
    void SetProfileName(const QString& vName);
    void SetStatus(const QString& vStatus);
    void GetMe();
    void GetAllContacts();
    void GetAllGroups();
    void GetAllChats();
    void GetBatteryStatus();
    void CheckIsConnected();
    void getProfilePicThumb(const QString& AProfilePicThumbURL);
    // The chat at Pindex of the list kept from the last full chat list; none outside it or without one.
    std::shared_ptr<TChatClass> GetChat(int Pindex) const;
    std::shared_ptr<TContactClass> GetContact(int Pindex) const;

    // Operations waiting for their delay.
    int PendingOperations() const { return FScheduler.Pending(); }
    // Sends held until the page is ready again (any thread).
    int WaitingSends() const { return FWaitingSends; }
    // How long the page has to report a send's outcome before it counts as unclear.
    static constexpr int DefaultSendOutcomeLimitMs = TSendQueue::DefaultOutcomeLimitMs;
    void setSendOutcomeLimitMs(int value) { FQueue.setOutcomeLimitMs(value); }
    // Messages beyond this many taken and not yet ended are refused on the caller's thread, and the operator
    // is told.
    void setSendLimit(int value);
    // Messages in the queue (held, planned, in the page, unclear), on the component's thread.
    int QueuedSends() const { return FQueue.Size(); }

    // Messages to chats go out like a person's (TSendPacing): "typing..." first, then the message, spaced.
    // Off by default. On the component's thread.
    void setSendPacing(const TSendPacing& pacing) { FQueue.setPacing(pacing); }
    const TSendPacing& SendPacing() const { return FQueue.Pacing(); }

    // Where deferred operations draw their random delay: a whole number of ms in 0 .. bound-1, asked only
    // when Config.AutoDelay is above zero. Set it before any operation is called; it is called on callers'
    // threads.
    using DelaySource = std::function<int(int bound)>;
    void setDelaySource(DelaySource source) { FDelaySource = std::move(source); }

signals:
    // The count of sends held for the page changed (on the component's thread).
    void WaitingSendsChanged(int count);
    // A message to a chat changed its state (on the component's thread).
    void OutgoingChanged(const TOutgoingMessage& message);

protected:
    using ConsoleCalls = std::function<void(IConsole&)>;

    // What the operations need of the component. Marked "any thread" are called from callers' threads.
    virtual IConsole* OperationConsole() const = 0; // component's thread
    virtual bool OperationsAllowed() const = 0;     // any thread: a console exists and nothing is closing
    virtual ZEzuvedAdjusteNumber& Numbers() = 0;    // any thread
    virtual int OperationAutoDelay() const = 0;     // any thread
    virtual bool OperationAutoDelete() const = 0;   // any thread
    virtual std::shared_ptr<const TChatList> KeptChatList() const = 0; // any thread
    // Raises OnErroAndWarning; called on the component's thread only.
    virtual void RaiseErroAndWarning(const QString& PError, const QString& PInfoAdc) = 0;

    virtual bool OperationsRefused() const = 0;  // any thread: the component is shutting down
    virtual bool OperationPageReady() const = 0; // component's thread: the script is in and initialised

    // Drops the operations still waiting for their delay. Messages in the send queue are held for the next
    // page (those in the page become unclear), or end when the component is shutting down.
    void DropPendingOperations();
    // The page is ready again: held messages are planned, in call order.
    void ReleaseWaitingSends();
    // The page left its ready state (a reload, a lost connection).
    void PageLeft();
    // The script's answer about a reported send or a message lookup (Th_SendOutcome).
    void SendOutcomeArrived(const TSendOutcomeClass& PAnswer);

private:
    enum class Delay { Random, None };

    bool onOwnThread() const;
    // Reports a failed check on the component's thread (queued from other threads).
    void report(const QString& PError, const QString& PInfoAdc);
    // Normalises a number; false (reported) when the result is no chat identifier.
    bool normalise(const QString& PNumber, QString& number, const QString& errorPrefix = QString());
    bool present(const QString& value, const QString& infoAdc);
    void deferred(const QString& chat, Delay delay, ConsoleCalls calls);
    void immediate(ConsoleCalls calls);
    void runSilently(const ConsoleCalls& calls);
    bool encodeFile(const QString& PFileName, const QString& number, QString& content);
    // The random delay of a deferred operation under the current Config.AutoDelay.
    std::chrono::milliseconds drawDelay() const;

    // Who hears of a tracked message's changes.
    struct Listener {
        QPointer<QObject> context;
        bool hasContext = false;
        TSendProgress progress;
    };
    static TOutgoingMessage outgoing(const QString& chat, TOutgoingKind kind, const QString& text);
    // A message to a chat joins the send queue on the component's thread.
    void enqueue(TOutgoingMessage message, bool markRead, TSendQueue::Calls calls);
    void enqueue(TOutgoingMessage message, bool markRead, TSendQueue::Calls calls, Listener listener);
    // A message refused before the queue: its listener hears it failed.
    static void refuse(const Listener& listener, TOutgoingMessage message, const QString& reason);
    // Takes one message more into the count of those not yet ended; false when the queue is full. Any
    // thread.
    bool take();

    DelaySource FDelaySource;
    TChatScheduler FScheduler;
    TSendQueue FQueue;
    std::atomic<int> FWaitingSends{0};
    // Messages taken from callers and not yet ended (on their way to the queue or in it), and the bound.
    std::atomic<int> FTaken{0};
    std::atomic<int> FLimit{TSendQueue::DefaultLimit};
};
