// The send pacer's plans on a clock and a random source of the test's own: the typing time follows the text
// within its bounds and its variation, one chat's messages keep a gap and never overlap their typing, all
// chats together keep the cap per second, switched off it plans nothing, and it forgets chats that no
// longer hold anything back.
#include "bridge/component/TSendPacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = TSendPacer::Clock;
using std::chrono::milliseconds;

long long ms(Clock::duration d) {
    return std::chrono::duration_cast<milliseconds>(d).count();
}

// A clock that moves only when told, and a random source that answers what the test queued (0.5 when empty).
struct Seams {
    Clock::time_point now = Clock::time_point{} + 100h;
    std::deque<double> randoms;

    TSendPacer pacer(const TSendPacing& pacing) {
        return TSendPacer(
            pacing, [this] { return now; },
            [this] {
                if (randoms.empty())
                    return 0.5;
                const double value = randoms.front();
                randoms.pop_front();
                return value;
            });
    }
};

// The pacing the cases below are worked out for (the defaults are checked where the club's keys are read).
TSendPacing clubDefaults() {
    TSendPacing pacing; // 25 ms a character, 1..4 s, 20 %, gaps 1..2.5 s, 10 a second
    pacing.typingPerCharMs = 25;
    pacing.typingMinMs = 1000;
    pacing.typingMaxMs = 4000;
    pacing.variationPercent = 20;
    pacing.chatGapMinMs = 1000;
    pacing.chatGapMaxMs = 2500;
    pacing.sendsPerSecond = 10;
    return pacing;
}

struct TypingCase {
    const char* name;
    qsizetype length;
    double random;
    long long expectedMs;
};

void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << c.name;
}

class TypingTimeTest : public ::testing::TestWithParam<TypingCase> {};

} // namespace

TEST_P(TypingTimeTest, FollowsTheTextWithinItsBoundsAndVariation) {
    Seams seams;
    seams.randoms = {GetParam().random};
    TSendPacer pacer = seams.pacer(clubDefaults());
    const TSendPacer::Plan plan = pacer.Next(QStringLiteral("5511987654321@c.us"), GetParam().length);
    ASSERT_TRUE(plan.typing);
    EXPECT_EQ(ms(plan.sendAt - plan.typingFrom), GetParam().expectedMs);
    EXPECT_EQ(plan.typingFrom, seams.now); // the first message of a quiet account starts typing at once
}

INSTANTIATE_TEST_SUITE_P(Pacing, TypingTimeTest,
                         ::testing::Values(TypingCase{"EmptyTextTypesTheShortestTime", 0, 0.5, 1000},
                                           TypingCase{"ShortTextTypesTheShortestTime", 30, 0.5, 1000},
                                           TypingCase{"LongerTextTypesLonger", 100, 0.5, 2500},
                                           TypingCase{"LongestTextStopsAtTheLongestTime", 5000, 0.5, 4000},
                                           TypingCase{"VariationDownByItsShare", 100, 0.0, 2000},
                                           TypingCase{"VariationUpByItsShare", 100, 1.0, 3000},
                                           TypingCase{"VariationNeverBelowTheShortestTime", 40, 0.0, 1000},
                                           TypingCase{"VariationNeverAboveTheLongestTime", 150, 1.0, 4000}),
                         [](const ::testing::TestParamInfo<TypingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SendPacerTest, OneChatsMessagesKeepARandomGapAndTypeOnlyAfterThePreviousOneIsOut) {
    Seams seams;
    TSendPacing pacing = clubDefaults();
    pacing.sendsPerSecond = 50; // the cap is not what this test looks at
    TSendPacer pacer = seams.pacer(pacing);
    const QString chat = QStringLiteral("5511987654321@c.us");
    // The charge's two messages, asked for at once: a short text, then a picture without caption.
    seams.randoms = {0.5};
    const TSendPacer::Plan first = pacer.Next(chat, 40);
    seams.randoms = {0.5, 0.0}; // typing varied by nothing; the gap at its shortest (1 s)
    const TSendPacer::Plan second = pacer.Next(chat, 0);
    EXPECT_EQ(ms(first.sendAt - seams.now), 1000);
    EXPECT_GE(second.typingFrom, first.sendAt);
    EXPECT_EQ(ms(second.sendAt - first.sendAt), 1000);

    seams.randoms = {0.5, 1.0}; // the gap at its longest (2.5 s), longer than the typing
    const TSendPacer::Plan third = pacer.Next(chat, 0);
    EXPECT_EQ(ms(third.sendAt - second.sendAt), 2500);
    EXPECT_EQ(ms(third.sendAt - third.typingFrom), 1000); // typing shows right before the message

    // Long after, the chat's next reply waits for nothing but its typing.
    seams.now += 10s;
    const TSendPacer::Plan later = pacer.Next(chat, 0);
    EXPECT_EQ(later.typingFrom, seams.now);
}

TEST(SendPacerTest, AllChatsTogetherKeepTheCapPerSecond) {
    Seams seams;
    TSendPacing pacing = clubDefaults();
    pacing.sendsPerSecond = 3;
    TSendPacer pacer = seams.pacer(pacing);
    // Forty customers answered at the same moment, then more while the first ones are still waiting.
    std::vector<Clock::time_point> sends;
    for (int i = 0; i < 40; ++i) {
        if (i == 20)
            seams.now += 2s;
        const TSendPacer::Plan plan = pacer.Next(QStringLiteral("55119%1@c.us").arg(10000000 + i), 10 * i);
        EXPECT_GE(plan.typingFrom, seams.now);
        sends.push_back(plan.sendAt);
    }
    std::sort(sends.begin(), sends.end());
    for (std::size_t i = 3; i < sends.size(); ++i)
        EXPECT_GE(ms(sends[i] - sends[i - 3]), 1000) << "four messages within one second at " << i;
    // ... and no slower than the cap needs: the last goes about 40 / 3 s after the first.
    EXPECT_LT(ms(sends.back() - sends.front()), 40 * 334 + 4000);
}

// Chats are paced side by side: a short reply due soon is not queued behind a long one planned before it in
// another chat; the cap only keeps the two apart.
TEST(SendPacerTest, AChatIsNotQueuedBehindAnotherChatsLaterMessage) {
    Seams seams;
    TSendPacing pacing = clubDefaults();
    pacing.variationPercent = 0;
    TSendPacer pacer = seams.pacer(pacing);
    const TSendPacer::Plan longa = pacer.Next(QStringLiteral("5511911111111@c.us"), 400); // types 4 s
    const TSendPacer::Plan curta = pacer.Next(QStringLiteral("5511922222222@c.us"), 0);   // types 1 s
    EXPECT_EQ(ms(longa.sendAt - seams.now), 4000);
    EXPECT_EQ(ms(curta.sendAt - seams.now), 1000);
    // A third, due at the same moment as the short one, keeps the cap's spacing from it.
    const TSendPacer::Plan junto = pacer.Next(QStringLiteral("5511933333333@c.us"), 0);
    EXPECT_EQ(ms(junto.sendAt - curta.sendAt), 1000 / pacing.sendsPerSecond);
}

TEST(SendPacerTest, SwitchedOffItPlansEveryMessageAtOnceWithoutTyping) {
    Seams seams;
    TSendPacer pacer = seams.pacer(TSendPacing::Off());
    for (int i = 0; i < 5; ++i) {
        const TSendPacer::Plan plan = pacer.Next(QStringLiteral("5511987654321@c.us"), 300, 40ms);
        EXPECT_FALSE(plan.typing);
        EXPECT_EQ(ms(plan.sendAt - seams.now), 40);
    }
    EXPECT_EQ(pacer.TrackedChats(), 0u);
}

TEST(SendPacerTest, TheDelayAskedForComesBeforeTheTyping) {
    Seams seams;
    TSendPacer pacer = seams.pacer(clubDefaults());
    const TSendPacer::Plan plan = pacer.Next(QStringLiteral("5511987654321@c.us"), 0, 700ms);
    EXPECT_EQ(ms(plan.typingFrom - seams.now), 700);
    EXPECT_EQ(ms(plan.sendAt - seams.now), 1700);
}

TEST(SendPacerTest, ForgetsChatsThatHoldNothingBackAndEverythingOnReset) {
    Seams seams;
    TSendPacing pacing = clubDefaults();
    pacing.sendsPerSecond = 50;
    TSendPacer pacer = seams.pacer(pacing);
    for (int i = 0; i < 1000; ++i)
        pacer.Next(QStringLiteral("55119%1@c.us").arg(10000000 + i), 0);
    EXPECT_EQ(pacer.TrackedChats(), 1000u);
    // Once the last planned message is further back than the longest gap, a new plan drops them all.
    seams.now += 30s;
    pacer.Next(QStringLiteral("5511987654321@c.us"), 0);
    EXPECT_EQ(pacer.TrackedChats(), 1u);

    // After a reset (the planned messages were dropped), nothing waits for them.
    pacer.Next(QStringLiteral("5511987654321@c.us"), 0);
    pacer.Reset();
    EXPECT_EQ(pacer.TrackedChats(), 0u);
    EXPECT_EQ(pacer.Next(QStringLiteral("5511987654321@c.us"), 0).typingFrom, seams.now);
}

TEST(SendPacerTest, SettingsOutsideTheirRangesAreBroughtBack) {
    TSendPacing odd;
    odd.typingPerCharMs = -5;
    odd.typingMinMs = 3000;
    odd.typingMaxMs = 100;
    odd.variationPercent = 400;
    odd.chatGapMinMs = -1;
    odd.chatGapMaxMs = -10;
    odd.sendsPerSecond = 0;
    const TSendPacing sane = odd.Sane();
    EXPECT_EQ(sane.typingPerCharMs, 0);
    EXPECT_EQ(sane.typingMinMs, 3000);
    EXPECT_EQ(sane.typingMaxMs, 3000);
    EXPECT_EQ(sane.variationPercent, 90);
    EXPECT_EQ(sane.chatGapMinMs, 0);
    EXPECT_EQ(sane.chatGapMaxMs, 0);
    EXPECT_EQ(sane.sendsPerSecond, 1);
    EXPECT_EQ(TSendPacing{}.Sane(), TSendPacing{}); // the defaults need no mending
}
