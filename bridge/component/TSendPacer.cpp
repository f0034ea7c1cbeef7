#include "bridge/component/TSendPacer.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <utility>

using std::chrono::milliseconds;

TSendPacer::TSendPacer(TSendPacing pacing, Now now, Random random)
    : FPacing(pacing.Sane()), FNow(std::move(now)), FRandom(std::move(random)) {
    if (!FRandom)
        FRandom = [] { return QRandomGenerator::global()->generateDouble(); };
}

void TSendPacer::setPacing(const TSendPacing& pacing) {
    FPacing = pacing.Sane();
}

void TSendPacer::Reset() {
    FLastSend.clear();
    FPlanned.clear();
}

// The earliest time from `wanted` on that keeps every two messages of the account the cap's spacing apart.
// Messages of other chats planned later than this one do not push it back: a chat whose reply is due soon
// goes into a gap, so the cap only guards against bursts and never queues the chats behind each other.
TSendPacer::Clock::time_point TSendPacer::freeSlot(Clock::time_point wanted, Clock::time_point now) {
    // Rounded up, so that no second ever holds one message more than the cap.
    const milliseconds spacing((1000 + FPacing.sendsPerSecond - 1) / FPacing.sendsPerSecond);
    FPlanned.erase(FPlanned.begin(), FPlanned.lower_bound(now - spacing));
    Clock::time_point at = wanted;
    for (auto near = FPlanned.upper_bound(at - spacing); near != FPlanned.end() && *near < at + spacing;
         near = FPlanned.upper_bound(at - spacing))
        at = *near + spacing;
    FPlanned.insert(at);
    return at;
}

milliseconds TSendPacer::BaseTypingTime(qsizetype textLength) const {
    const double perChar = static_cast<double>(FPacing.typingPerCharMs) * static_cast<double>(textLength);
    const double bounded = std::clamp(perChar, static_cast<double>(FPacing.typingMinMs),
                                      static_cast<double>(FPacing.typingMaxMs));
    return milliseconds(std::llround(bounded));
}

// The base time moved by up to the variation either way, and kept within the typing bounds.
milliseconds TSendPacer::varied(milliseconds base) {
    const double share = static_cast<double>(FPacing.variationPercent) / 100.0;
    const double factor = 1.0 + share * (2.0 * FRandom() - 1.0);
    const double ms =
        std::clamp(static_cast<double>(base.count()) * factor, static_cast<double>(FPacing.typingMinMs),
                   static_cast<double>(FPacing.typingMaxMs));
    return milliseconds(std::llround(ms));
}

milliseconds TSendPacer::between(int lowMs, int highMs) {
    return milliseconds(lowMs + std::llround(FRandom() * static_cast<double>(highMs - lowMs)));
}

// A chat whose last message is older than the longest gap holds nothing back any more.
void TSendPacer::forgetIdle(Clock::time_point now) {
    const Clock::time_point horizon = now - milliseconds(FPacing.chatGapMaxMs);
    for (auto it = FLastSend.begin(); it != FLastSend.end();) {
        if (it->second < horizon)
            it = FLastSend.erase(it);
        else
            ++it;
    }
}

TSendPacer::Plan TSendPacer::Next(const QString& chat, qsizetype textLength, milliseconds notBefore) {
    const Clock::time_point now = FNow();
    const Clock::time_point earliest = now + std::max(notBefore, milliseconds(0));
    if (!FPacing.enabled)
        return {false, earliest, earliest};
    forgetIdle(now);

    const milliseconds typing = varied(BaseTypingTime(textLength));
    // Typing starts once the chat's previous message is out; the message follows the typing.
    Clock::time_point sendAt = earliest + typing;
    const auto last = FLastSend.find(chat);
    if (last != FLastSend.end())
        sendAt = std::max({sendAt, last->second + typing,
                           last->second + between(FPacing.chatGapMinMs, FPacing.chatGapMaxMs)});
    sendAt = freeSlot(sendAt, now);
    FLastSend[chat] = sendAt;
    // The typing state shows for its time right before the message, however long the message waited.
    return {true, sendAt - typing, sendAt};
}
