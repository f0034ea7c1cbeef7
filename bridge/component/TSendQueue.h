#pragma once

#include "bridge/common/TOutgoingMessage.h"
#include "bridge/common/TSendPacing.h"
#include "bridge/component/TChatScheduler.h"
#include "bridge/component/TSendPacer.h"

#include <QHashFunctions>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>

class IConsole;
class TScriptRequests;

// Every message the component sends to a chat, from the call to its outcome (TOutgoingMessage). A chat's
// messages reach the page in call order, each reported by the script under its own token; chats do not wait
// for each other. Without pacing a message is handed over on the next turn of the event loop; with pacing
// (TSendPacer) its chat shows "typing..." first. While the page is not ready messages are held, and when it
// is back they are planned again, each chat behind its earlier ones. An unclear outcome is never taken for a
// failure: a late "sent" confirms the message, and a message that must reach the customer is sent again only
// after the page, asked by the id the script gave it, answers that its chat does not hold it. Each change of
// a message's state raises MessageChanged once. Lives on the component's thread; every call is made there.
class TSendQueue : public QObject {
    Q_OBJECT
public:
    using Calls = std::function<void(TScriptRequests&)>;
    // The console, or none; and whether its script is in and initialised.
    using ConsoleOf = std::function<IConsole*()>;
    using Ready = std::function<bool()>;

    // The page's own limit for one send is 60 s from when it starts it; ours runs from the hand-over, with
    // room for the page's answer to arrive.
    static constexpr int DefaultOutcomeLimitMs = 65000;
    static constexpr int DefaultLimit = 50000;

    struct Request {
        TOutgoingMessage message; // Chat, Kind, Text, MustReach; a MessageId given is asked for first
        bool markRead = true;     // the chat is marked read before the message
        Calls calls;              // the send's requests; only the first one is the reported send
        std::chrono::milliseconds notBefore{0};
        QPointer<QObject> context; // progress runs on its thread, never after it is gone
        bool hasContext = false;   // without one, progress runs on the queue's thread
        TSendProgress progress;
    };

    TSendQueue(ConsoleOf console, Ready ready, QObject* parent = nullptr);

    // Takes a message; its number. A message the queue cannot take ends Failed at once (Reason says why).
    std::uint64_t Add(Request request);
    // The page is ready again: held messages are planned, unclear ones that must reach are resolved.
    void PageReady();
    // The page is gone (reloading, closed): messages in it become unclear, planned ones are held.
    void PageLost();
    // The component closes: what never reached the page fails, what did ends unclear.
    void Close(const QString& reason);
    // The script's answer under a token (Th_SendOutcome).
    void Answer(const QString& token, const QString& stage, bool sent, const QString& id,
                const QString& reason);

    void setPacing(const TSendPacing& pacing) { FPacer.setPacing(pacing); }
    const TSendPacing& Pacing() const { return FPacer.Pacing(); }
    void setOutcomeLimitMs(int value) { FOutcomeLimitMs = value; }
    void setLimit(int value) { FLimit = value; }

    bool Full() const { return Size() >= FLimit; }
    int Held() const { return FHeld; }
    int Size() const { return static_cast<int>(FEntries.size()); }
    std::optional<TOutgoingMessage> Message(std::uint64_t number) const;

signals:
    void MessageChanged(const TOutgoingMessage& message);
    void HeldChanged(int held);

private:
    struct Entry {
        Request request;
        bool marked = false;   // the chat was marked read with the typing state
        bool typed = false;    // the typing state shows
        bool pageDone = false; // the page no longer works on it (it said so, or it was reloaded)
        bool asking = false;   // a lookup is out
        QString token;         // the current hand-over's
        int round = 0;         // the limit of an earlier hand-over is ignored
        TOutgoingMessage& message() { return request.message; }
    };

    Entry* find(std::uint64_t number);
    // The numbers of every message, in call order: a walk that may end messages goes over this copy.
    std::vector<std::uint64_t> numbers() const;
    bool chatHolds(const QString& chat) const;
    void change(Entry& entry, TOutgoingState state, const QString& reason = QString(), bool ended = false);
    void settle(Entry& entry, TOutgoingState state, const QString& reason = QString());
    void plan(Entry& entry);
    void hold(Entry& entry);
    void typing(std::uint64_t number);
    void handOver(std::uint64_t number);
    // The page owes an answer about a message (its send, or whether its chat holds it) within the outcome
    // limit: one timer for every message, at the earliest limit, since thousands of messages may be out.
    void expectAnswer(std::uint64_t number, int round, bool lookup);
    void limitsDue();
    void limitPassed(std::uint64_t number, int round);
    void unclear(Entry& entry, const QString& reason, bool pageDone);
    void resolve(Entry& entry);
    void lookupAnswer(Entry& entry, const QString& stage, const QString& id);
    void sendAnswer(Entry& entry, bool current, const QString& stage, bool sent, const QString& id,
                    const QString& reason);
    void heldChanged();

    ConsoleOf FConsole;
    Ready FReady;
    TChatScheduler FScheduler;
    TSendPacer FPacer;
    std::map<std::uint64_t, Entry> FEntries; // in call order
    struct Limit {
        std::uint64_t number;
        int round; // an answer or a later hand-over since makes it void
        bool lookup;
    };
    std::multimap<std::chrono::steady_clock::time_point, Limit> FLimits;
    QTimer FLimitTimer;
    std::unordered_map<QString, std::uint64_t> FTokens;
    std::unordered_map<QString, int> FHeldPerChat;
    std::uint64_t FNext = 1;
    int FHeld = 0;
    int FReportedHeld = 0;
    int FOutcomeLimitMs = DefaultOutcomeLimitMs;
    int FLimit = DefaultLimit;
};
