#pragma once

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

// The sends between their call and the page. Each is either scheduled (its delay running) or waiting for the
// page (it fell due while the page was not ready, or its schedule was dropped with a console). Waiting sends
// keep their call order; a scheduled send of a chat that already has waiting ones joins them instead of
// overtaking them. Bounded: beyond the limit a new send is refused. Lives on the component's thread.
class TSendWaitQueue {
public:
    using Id = std::uint64_t;
    struct Entry {
        Id id = 0;
        QString chat;
        std::function<void()> run;                   // hands the send to the page (may throw)
        std::function<void(const QString&)> refused; // the send will never go out (may be empty)
        bool waiting = false;
    };

    explicit TSendWaitQueue(int limit = 2000) : FLimit(limit) {}

    // A new scheduled send; nullopt when the queue is full (nothing is kept).
    std::optional<Id> Add(const QString& chat, std::function<void()> run,
                          std::function<void(const QString&)> refused);
    // The send whose delay ended: taken out when it may run now (the page is ready and no earlier send of its
    // chat waits), otherwise marked waiting and nullopt.
    std::optional<Entry> Due(Id id, bool pageReady);
    // Every scheduled send becomes waiting (their schedule is gone).
    void HoldScheduled();
    // Takes the waiting sends out, in call order.
    std::deque<Entry> TakeWaiting();
    // Puts sends taken out back as waiting, in their call order (the page refused them).
    void Requeue(std::deque<Entry> entries);
    // Takes every send out (shutdown).
    std::deque<Entry> TakeAll();

    int Waiting() const;
    int Size() const { return static_cast<int>(FEntries.size()); }
    int Limit() const { return FLimit; }

private:
    bool chatWaits(const QString& chat, Id before) const;

    int FLimit;
    Id FNext = 1;
    std::deque<Entry> FEntries; // in call order
};
