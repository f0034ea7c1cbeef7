#include "bridge/common/TSendPacing.h"

#include <algorithm>

namespace {

// WhatsApp ends a typing state by itself after about 25 seconds; a longer typing time would show a pause.
constexpr int kLongestTypingMs = 20000;
constexpr int kLongestGapMs = 60000;
constexpr int kMostSendsPerSecond = 50;

} // namespace

TSendPacing TSendPacing::Sane() const {
    TSendPacing out = *this;
    out.typingPerCharMs = std::clamp(typingPerCharMs, 0, 1000);
    out.typingMinMs = std::clamp(typingMinMs, 0, kLongestTypingMs);
    out.typingMaxMs = std::clamp(typingMaxMs, out.typingMinMs, kLongestTypingMs);
    out.variationPercent = std::clamp(variationPercent, 0, 90);
    out.chatGapMinMs = std::clamp(chatGapMinMs, 0, kLongestGapMs);
    out.chatGapMaxMs = std::clamp(chatGapMaxMs, out.chatGapMinMs, kLongestGapMs);
    out.sendsPerSecond = std::clamp(sendsPerSecond, 1, kMostSendsPerSecond);
    return out;
}
