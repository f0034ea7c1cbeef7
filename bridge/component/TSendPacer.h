#pragma once

#include "bridge/common/TSendPacing.h"

#include <QHashFunctions>
#include <QString>

#include <chrono>
#include <functional>
#include <set>
#include <unordered_map>

// Plans when each message goes out so that the account sends like a person (TSendPacing): when the chat
// starts showing "typing..." and when the message is sent. Each chat is paced on its own, side by side with
// the others: a chat's next message comes after its previous one plus a random gap, and all messages of the
// account keep the cap per second between them without queueing one chat behind another. The clock and the
// random source are given, so the plans can be checked without waiting. Not thread-safe: one thread plans.
class TSendPacer {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    // Uniform in [0, 1).
    using Random = std::function<double()>;

    struct Plan {
        bool typing = false; // false: no typing state, the message goes at sendAt
        Clock::time_point typingFrom;
        Clock::time_point sendAt;
    };

    explicit TSendPacer(TSendPacing pacing = TSendPacing::Off(), Now now = &Clock::now, Random random = {});

    void setPacing(const TSendPacing& pacing);
    const TSendPacing& Pacing() const { return FPacing; }

    // The plan of the next message to `chat`, of `textLength` characters, not before now + `notBefore`.
    Plan Next(const QString& chat, qsizetype textLength,
              std::chrono::milliseconds notBefore = std::chrono::milliseconds(0));
    // Forgets every plan (the messages planned were dropped).
    void Reset();
    // Chats whose last planned message still holds back their next one.
    std::size_t TrackedChats() const { return FLastSend.size(); }

    // The typing time of a text before variation, within the bounds.
    std::chrono::milliseconds BaseTypingTime(qsizetype textLength) const;

private:
    std::chrono::milliseconds varied(std::chrono::milliseconds base);
    std::chrono::milliseconds between(int lowMs, int highMs);
    void forgetIdle(Clock::time_point now);
    Clock::time_point freeSlot(Clock::time_point wanted, Clock::time_point now);

    TSendPacing FPacing;
    Now FNow;
    Random FRandom;
    std::unordered_map<QString, Clock::time_point> FLastSend;
    std::set<Clock::time_point> FPlanned; // the account's planned messages, from a moment ago on
};
