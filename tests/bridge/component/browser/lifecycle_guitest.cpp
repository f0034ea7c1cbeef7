// The component's life in a real Chromium against the simulator: the login survives a restart of the
// program, and the shutdown, with its wait window, ends within its bound whatever the page does.
#include "BrowserFixture.h"

#include "bridge/component/ZEzuvedConfig.h"
#include "bridge/console/TFrmAguarde.h"
#include "bridge/console/TFrmConsole.h"
#include "bridge/records/TResultQRCodeClass.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMetaEnum>

#include <ostream>
#include <vector>

void PrintTo(ZEzuved::Phase phase, std::ostream* os) {
    *os << QMetaEnum::fromType<ZEzuved::Phase>().valueToKey(static_cast<int>(phase));
}

namespace {

using P = ZEzuved::Phase;

class LifecycleTest : public BrowserFixture {
public:
    // Every phase the component announces from here on.
    void recordPhases() {
        QObject::connect(component.get(), &ZEzuved::PhaseChanged, component.get(),
                         [this](P phase) { phases.push_back(phase); });
    }
    std::vector<P> phases;
};

// The wait windows on the screen.
QList<TFrmAguarde*> waitWindows() {
    QList<TFrmAguarde*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TFrmAguarde*>(widget); window && window->isVisible())
            found << window;
    return found;
}

} // namespace

TEST_F(LifecycleTest, TheLoginSurvivesARestartWithoutANewQrCode) {
    makeComponent();
    startLogin(TFormQrCodeType::Ft_Http);
    scanAndWaitInitialised();
    ASSERT_GE(shutDown(), 0);
    component.reset();
    letRun(500);

    // The program starts again on the same folder: the browser profile keeps the session.
    makeComponent();
    // Event-only mode polls the page for a code every 2 s: any code shown would be handed over.
    component->setFormQrCodeType(TFormQrCodeType::Ft_None);
    component->FormQrCodeStart(true);
    ASSERT_TRUE(waitFor([&] { return component->Authenticated(); }, 60000))
        << events.join(u8(", ")).toStdString();
    EXPECT_TRUE(codes.empty());
    EXPECT_TRUE(events.contains(u8("OnConnected")));
    EXPECT_EQ(sim->sessionCount(), 1);
}

TEST_F(LifecycleTest, AnOrderlyShutDownEndsSoonAndStopsEverything) {
    makeComponent();
    recordPhases();
    startLogin(TFormQrCodeType::Ft_Http);
    scanAndWaitInitialised();
    sim->clearActions();
    component->Config().setAutoDelay(1000);
    for (int i = 0; i < 20; ++i)
        component->Send(u8("5511987654321@c.us"), QStringLiteral("antes %1").arg(i));
    const qint64 took = shutDown();
    ASSERT_GE(took, 0);
    EXPECT_FALSE(component->BrowserForcedDown()) << "took " << took << " ms"; // the page closed by itself
    EXPECT_EQ(component->Status(), TStatusType::Inject_Destroy);
    component->Send(u8("5511987654321@c.us"), u8("depois"));
    component->FormQrCodeStart(true);
    letRun(1500);
    EXPECT_TRUE(sim->actions(u8("send")).isEmpty());
    EXPECT_TRUE(sim->actions(u8("seen")).isEmpty());
    ASSERT_TRUE(waitFor([] { return FrmConsole() == nullptr; }, 6000));
    EXPECT_EQ(phases, (std::vector<P>{P::ConsoleUp, P::Closing, P::Closed}));
}

TEST_F(LifecycleTest, ShutDownEndsWithinItsBoundWhenThePageHangsAndShowsTheWaitWindowMeanwhile) {
    makeComponent();
    recordPhases();
    startLogin(TFormQrCodeType::Ft_Http);
    scanAndWaitInitialised();
    console()->ExecuteJS(u8("setTimeout(function() { for (;;) {} }, 0)"), TRunMode::Direct);
    letRun(500);
    ASSERT_FALSE(runInPage(u8("1 + 1"), 2000).isValid()) << "the page still answers";

    bool finished = false;
    QElapsedTimer clock;
    clock.start();
    component->ShutDown(false, [&finished](bool) { finished = true; });
    EXPECT_LT(clock.elapsed(), 3000); // the caller is never held for the shutdown (6 s and more)
    const QList<TFrmAguarde*> shown = waitWindows();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0]->windowTitle(), u8("Aguarde.. Finalizando o serviço.."));
    EXPECT_EQ(shown[0]->Label()->text(), u8("Finalizando todas as threads com segurança"));
    shown[0]->close(); // refused while the component is not destroyed
    EXPECT_TRUE(shown[0]->isVisible());

    ASSERT_TRUE(waitFor([&] { return finished; }, 30000));
    EXPECT_LE(clock.elapsed(), 14000); // the 10 s bound, with a loaded machine's room
    EXPECT_TRUE(waitWindows().isEmpty());
    EXPECT_EQ(component->Status(), TStatusType::Inject_Destroy);
    EXPECT_EQ(phases, (std::vector<P>{P::ConsoleUp, P::Closing, P::Closed}));
}

TEST_F(LifecycleTest, ThePhoneUnlinkingTheDeviceEndsTheLoginUntilTheNextScan) {
    makeComponent();
    recordPhases();
    startLogin(TFormQrCodeType::Ft_Http);
    scanAndWaitInitialised();
    sim->logoutAll();
    ASSERT_TRUE(waitFor([&] { return !component->Authenticated(); }, 60000));
    ASSERT_TRUE(waitFor([&] { return pageQrCode() == sim->qrPayload(); }, 60000));
    EXPECT_FALSE(component->Auth(false));
    scanAndWaitInitialised();
    EXPECT_EQ(sim->sessionCount(), 1);
    EXPECT_EQ(phases, std::vector<P>{P::ConsoleUp}) << "the same console logs in again";
}
