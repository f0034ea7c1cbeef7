// The spacing of repeated attempts, on a clock the test moves.
#include "bridge/common/TRetryBackoff.h"

#include <gtest/gtest.h>

namespace {

class RetryBackoffTest : public ::testing::Test {
protected:
    void SetUp() override {
        backoff.setPeriods(15000, 300000);
        // The lambda reads now at every call, so adding to the member moves the clock and no test
        // has to sleep.
        backoff.setClock([this] { return now; });
    }
    // Each attempt is made when its wait is over.
    void attemptAfterWait() {
        now += backoff.NextDelayMs();
        backoff.Attempted();
    }
    qint64 now = 1000000;
    TRetryBackoff backoff;
};

TEST_F(RetryBackoffTest, AttemptsInARowWaitTwiceAsLongEachTimeUpToTheLongestPeriod) {
    // The first attempt has no wait. After it the wait doubles from 15000 to 240000; the next
    // doubling would give 480000 and is held at 300000.
    const qint64 expected[] = {0, 15000, 30000, 60000, 120000, 240000, 300000, 300000, 300000};
    for (qint64 wait : expected) {
        EXPECT_EQ(backoff.NextDelayMs(), wait) << "attempt " << backoff.Streak() + 1;
        attemptAfterWait();
    }
}

TEST_F(RetryBackoffTest, TheWaitCountsFromThePreviousAttemptAndAQuietPeriodStartsAfresh) {
    backoff.Attempted();
    now += 10000;
    EXPECT_EQ(backoff.NextDelayMs(), 5000) << "5 s left of the first period";
    now += 5000;
    EXPECT_EQ(backoff.NextDelayMs(), 0);
    backoff.Attempted();
    now += 20000;
    EXPECT_EQ(backoff.NextDelayMs(), 10000) << "10 s left of the second (30 s)";
    now += 10000;
    // Made 30000 ms after the second attempt, exactly when its wait ends, so the streak goes on to
    // 3.
    backoff.Attempted();
    EXPECT_EQ(backoff.Streak(), 3);

    now += 300000;
    EXPECT_EQ(backoff.Streak(), 3) << "a streak lasts as long as its longest wait";
    // That makes 315000 ms since the third attempt: at 300000 the streak still stood, at 315000 it
    // is over.
    now += 15000; // the longest and the first period without an attempt
    EXPECT_EQ(backoff.Streak(), 0);
    EXPECT_EQ(backoff.NextDelayMs(), 0);
    backoff.Attempted();
    EXPECT_EQ(backoff.Streak(), 1);
    EXPECT_EQ(backoff.NextDelayMs(), 15000) << "a new streak starts from the first period";
}

// A streak ended by success: the next failure, however soon, is tried at once and starts a new streak.
TEST_F(RetryBackoffTest, ASuccessEndsTheStreakAtOnce) {
    for (int i = 0; i < 3; ++i)
        attemptAfterWait();
    ASSERT_EQ(backoff.NextDelayMs(), 60000);
    now += 20000;
    backoff.Succeeded();
    EXPECT_EQ(backoff.Streak(), 0);
    EXPECT_EQ(backoff.NextDelayMs(), 0);
    backoff.Attempted();
    EXPECT_EQ(backoff.NextDelayMs(), 15000);
}

} // namespace
