#pragma once

#include <QtGlobal>

#include <functional>

// Spaces the attempts of something that keeps failing (a page that will not load, a browser that will not
// start): the first attempt goes at once, the ones after it wait the first period after the attempt before,
// twice as long each time, at most the longest period. After the longest and the first period without an
// attempt the next goes at once again. The clock is a seam for tests.
class TRetryBackoff {
public:
    using TClock = std::function<qint64()>; // milliseconds, monotonic

    TRetryBackoff(int firstMs = 15000, int longestMs = 300000);

    void setPeriods(int firstMs, int longestMs);
    void setClock(TClock clock) { FClock = std::move(clock); }
    int FirstMs() const { return FFirstMs; }
    int LongestMs() const { return FLongestMs; }

    // How long to wait from now before the next attempt.
    qint64 NextDelayMs() const;
    // An attempt is made now.
    void Attempted();
    // What was attempted works again (a page that loaded and stayed up): the streak ends, and the next
    // failure is tried at once.
    void Succeeded();
    // Attempts in a row so far (0 after a quiet period).
    int Streak() const;

private:
    bool quiet() const;

    int FFirstMs;
    int FLongestMs;
    int FStreak = 0;
    qint64 FLastAttempt = -1;
    TClock FClock;
};
