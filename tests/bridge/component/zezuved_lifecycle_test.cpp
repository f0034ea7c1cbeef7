// The bridge component's life as one phase: every move a listener of PhaseChanged sees, from the first
// console through the disconnections (answered, or forced after the bound), the new login and the shutdown,
// the moves that cannot happen, and the destructor in each phase; against the fake console.
#include "ComponentFixture.h"

#include "bridge/common/ZEzuvedError.h"

#include <QMetaEnum>

#include <ostream>
#include <vector>

using H = TTypeHeader;
using P = ZEzuved::Phase;

void PrintTo(ZEzuved::Phase phase, std::ostream* os) {
    *os << QMetaEnum::fromType<ZEzuved::Phase>().valueToKey(static_cast<int>(phase));
}

namespace {

class LifecycleTest : public ComponentFixture {
public:
    // The component, with every phase it announces kept in phases.
    void start() {
        makeComponent();
        QObject::connect(component.get(), &ZEzuved::PhaseChanged, component.get(),
                         [this](P phase) { phases.push_back(phase); });
    }
    void disconnect() {
        component->Disconnect([this] { disconnected = true; });
    }
    void shutDown() {
        component->ShutDown(false, [this](bool) { shutDown_ = true; });
    }

    std::vector<P> phases;
    bool disconnected = false;
    bool shutDown_ = false;
};

using Drive = void (*)(LifecycleTest&);

void loginAndDisconnect(LifecycleTest& t) {
    t.login();
    t.disconnect();
    ASSERT_TRUE(waitFor([&] { return t.disconnected; }));
}

void loginAndShutDown(LifecycleTest& t) {
    t.login();
    t.shutDown();
    ASSERT_TRUE(waitFor([&] { return t.shutDown_; }));
}

struct LifecycleCase {
    const char* name;
    FakeConsole::CloseBehaviour close;
    Drive drive;
    std::vector<P> seen;
    bool forcedDown;
};

void PrintTo(const LifecycleCase& c, std::ostream* os) {
    *os << c.name;
}

class LifecycleEdgeTest : public LifecycleTest, public ::testing::WithParamInterface<LifecycleCase> {};

constexpr auto answers = FakeConsole::CloseBehaviour::Answers;
constexpr auto hangs = FakeConsole::CloseBehaviour::NeverAnswers;

const LifecycleCase lifecycleCases[] = {
    {"AConsoleStarts", answers, [](LifecycleTest& t) { t.readyConsole(); }, {P::ConsoleUp}, false},
    {"AConsoleThatFailsToStartIsNotKept",
     answers,
     [](LifecycleTest& t) {
         t.connectFails = true;
         EXPECT_FALSE(t.component->ConsolePronto());
         ASSERT_TRUE(waitFor([&] { return t.log->deleted == 1; }));
     },
     {P::ConsoleUp, P::NoConsole},
     false},
    {"ADisconnectionWithoutAConsoleEndsAtOnce",
     answers,
     [](LifecycleTest& t) {
         t.disconnect();
         EXPECT_TRUE(t.disconnected);
     },
     {P::Disconnected},
     false},
    {"TheConsoleAnswersTheDisconnection",
     answers,
     loginAndDisconnect,
     {P::ConsoleUp, P::Disconnecting, P::Disconnected},
     false},
    {"AHungPageIsForcedDownAndTheDisconnectionEndsAtTheBound",
     hangs,
     loginAndDisconnect,
     {P::ConsoleUp, P::Disconnecting, P::Disconnected},
     true},
    {"ThePhoneEndingTheSessionDisconnects",
     answers,
     [](LifecycleTest& t) {
         t.login();
         t.notify(H::Th_ConnectedDown);
         ASSERT_TRUE(waitFor([&] { return t.component->CurrentPhase() == P::Disconnected; }));
     },
     {P::ConsoleUp, P::Disconnecting, P::Disconnected},
     false},
    {"ANewLoginAfterADisconnectionGetsANewConsole",
     answers,
     [](LifecycleTest& t) {
         loginAndDisconnect(t);
         t.readyConsole();
         EXPECT_EQ(t.log->created, 2);
     },
     {P::ConsoleUp, P::Disconnecting, P::Disconnected, P::ConsoleUp},
     false},
    {"ALoginRightAfterTheConsoleReportsItsEndEndsTheDisconnectionFirst",
     hangs,
     [](LifecycleTest& t) {
         t.login();
         t.disconnect();
         t.notify(H::Th_Destroy); // the disconnection would end on the next turn
         t.component->FormQrCodeStart(true);
         EXPECT_TRUE(t.disconnected);
         EXPECT_EQ(t.log->created, 2);
     },
     {P::ConsoleUp, P::Disconnecting, P::Disconnected, P::ConsoleUp},
     false},
    {"TheShutDownOfAnAnsweringConsole",
     answers,
     loginAndShutDown,
     {P::ConsoleUp, P::Closing, P::Closed},
     false},
    {"TheShutDownOfAHungPageEndsAtTheBound",
     hangs,
     loginAndShutDown,
     {P::ConsoleUp, P::Closing, P::Closed},
     true},
    {"TheShutDownWithoutAConsole",
     answers,
     [](LifecycleTest& t) {
         t.shutDown();
         ASSERT_TRUE(waitFor([&] { return t.shutDown_; }));
     },
     {P::Closing, P::Closed},
     false},
    {"AShutDownDuringADisconnectionEndsWithIt",
     hangs,
     [](LifecycleTest& t) {
         t.login();
         t.disconnect();
         t.shutDown();
         t.notify(H::Th_Destroy);
         ASSERT_TRUE(waitFor([&] { return t.shutDown_; }));
         EXPECT_TRUE(t.disconnected);
         EXPECT_EQ(t.log->calls.count(QStringLiteral("RequestClose")), 1);
     },
     {P::ConsoleUp, P::Disconnecting, P::Closing, P::Closed},
     false},
    {"AShutDownAfterADisconnectionEndsAtOnce",
     answers,
     [](LifecycleTest& t) {
         loginAndDisconnect(t);
         t.shutDown();
         ASSERT_TRUE(waitFor([&] { return t.shutDown_; }));
     },
     {P::ConsoleUp, P::Disconnecting, P::Disconnected, P::Closing, P::Closed},
     false},
    {"NothingComesBackOnceShutDown",
     answers,
     [](LifecycleTest& t) {
         t.shutDown();
         ASSERT_TRUE(waitFor([&] { return t.shutDown_; }));
         EXPECT_FALSE(t.component->ConsolePronto());
         t.component->FormQrCodeStart(true);
         t.disconnect();
         EXPECT_TRUE(t.disconnected); // ends at once, as after any ended disconnection
         t.shutDown_ = false;
         t.shutDown();
         ASSERT_TRUE(waitFor([&] { return t.shutDown_; }));
         EXPECT_EQ(t.log->created, 0);
     },
     {P::Closing, P::Closed},
     false},
    {"AShutDownRefusedWhileTheConsoleClosesChangesNothing",
     answers,
     [](LifecycleTest& t) {
         t.readyConsole();
         t.notify(H::Th_Disconnecting);
         EXPECT_THROW(t.shutDown(), EZEzuvedError);
         EXPECT_FALSE(t.component->Closing());
     },
     {P::ConsoleUp},
     false},
};

TEST_P(LifecycleEdgeTest, AListenerSeesEachMoveOnce) {
    closeBehaviour = GetParam().close;
    start();
    GetParam().drive(*this);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(phases, GetParam().seen);
    EXPECT_EQ(component->CurrentPhase(), GetParam().seen.back());
    EXPECT_EQ(component->BrowserForcedDown(), GetParam().forcedDown);
}

INSTANTIATE_TEST_SUITE_P(Edges, LifecycleEdgeTest, ::testing::ValuesIn(lifecycleCases),
                         [](const ::testing::TestParamInfo<LifecycleCase>& info) {
                             return std::string(info.param.name);
                         });

struct DestructionCase {
    P phase;
    FakeConsole::CloseBehaviour close;
    Drive drive;
};

void PrintTo(const DestructionCase& c, std::ostream* os) {
    PrintTo(c.phase, os);
}

class DestructionTest : public LifecycleTest, public ::testing::WithParamInterface<DestructionCase> {};

const DestructionCase destructionCases[] = {
    {P::NoConsole, answers, [](LifecycleTest&) {}},
    {P::ConsoleUp, answers, [](LifecycleTest& t) { t.login(); }},
    {P::Disconnecting, hangs,
     [](LifecycleTest& t) {
         t.login();
         t.disconnect();
     }},
    {P::Disconnected, answers, loginAndDisconnect},
    {P::Closing, hangs,
     [](LifecycleTest& t) {
         t.login();
         t.shutDown();
     }},
    {P::Closed, answers, loginAndShutDown},
};

TEST_P(DestructionTest, TheDestructorReleasesTheConsoleAndAnnouncesNothing) {
    closeBehaviour = GetParam().close;
    start();
    GetParam().drive(*this);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(component->CurrentPhase(), GetParam().phase);
    const std::vector<P> before = phases;
    const bool disconnectedBefore = disconnected;
    const bool shutDownBefore = shutDown_;
    recordEvents();
    component.reset();
    EXPECT_EQ(log->deleted, log->created);
    EXPECT_EQ(FrmConsole(), nullptr);
    letRun(50); // nothing left behind runs
    EXPECT_EQ(phases, before);
    EXPECT_TRUE(events.isEmpty()) << events.join(QStringLiteral(", ")).toStdString();
    // A disconnection under way never reports its end: its callers are gone with the component.
    EXPECT_EQ(disconnected, disconnectedBefore);
    EXPECT_EQ(shutDown_, shutDownBefore);
}

INSTANTIATE_TEST_SUITE_P(InEachPhase, DestructionTest, ::testing::ValuesIn(destructionCases),
                         [](const ::testing::TestParamInfo<DestructionCase>& info) {
                             return std::string(QMetaEnum::fromType<ZEzuved::Phase>().valueToKey(
                                 static_cast<int>(info.param.phase)));
                         });

} // namespace
