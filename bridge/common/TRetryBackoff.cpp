#include "bridge/common/TRetryBackoff.h"

#include <QDeadlineTimer>

#include <algorithm>

TRetryBackoff::TRetryBackoff(int firstMs, int longestMs)
    : FFirstMs(firstMs), FLongestMs(longestMs),
      FClock([] { return QDeadlineTimer::current(Qt::PreciseTimer).deadline(); }) {}

void TRetryBackoff::setPeriods(int firstMs, int longestMs) {
    FFirstMs = std::max(0, firstMs);
    FLongestMs = std::max(FFirstMs, longestMs);
}

// Attempts in a row are at most the longest period apart (and a little late, as timers are): a gap longer
// than that and the first period ends the streak.
bool TRetryBackoff::quiet() const {
    return FLastAttempt < 0 || FClock() - FLastAttempt >= qint64(FLongestMs) + FFirstMs;
}

qint64 TRetryBackoff::NextDelayMs() const {
    if (quiet() || FStreak == 0)
        return 0;
    const qint64 gap = std::min<qint64>(qint64(FFirstMs) << std::min(FStreak - 1, 16), FLongestMs);
    return std::max<qint64>(0, gap - (FClock() - FLastAttempt));
}

void TRetryBackoff::Attempted() {
    if (quiet())
        FStreak = 0;
    ++FStreak;
    FLastAttempt = FClock();
}

void TRetryBackoff::Succeeded() {
    FStreak = 0;
    FLastAttempt = -1;
}

int TRetryBackoff::Streak() const {
    return quiet() ? 0 : FStreak;
}
