#include "bridge/console/TFrmConsole.h"

#include "bridge/common/LogAdd.h"
#include "bridge/common/ZEzuvedError.h"
#include "bridge/component/IConsoleOwner.h"
#include "bridge/console/ConsolePictures.h"
#include "bridge/console/TConsolePage.h"
#include "bridge/console/TExternalUrl.h"
#include "bridge/console/TFrmQRCode.h"
#include "bridge/console/TSystemMemory.h"
#include "bridge/records/TChatList.h"
#include "bridge/records/TClassAllGroupContacts.h"
#include "bridge/records/TQrCodeClass.h"
#include "bridge/records/TRetornoAllContacts.h"
#include "bridge/runtime/TCEFConfig.h"
#include "bridge/runtime/webengine/TCEFProfile.h"
#include "bridge/texts/TTranslatorInject.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cmath>

namespace {

using T = TTypeHeader;

// Shared by the consoles of the process, so the version check runs once, not once per window.
// Connect sets it before the check, so a check that throws is not repeated either.
bool chromiumChecked = false;

} // namespace

TFrmConsole::TFrmConsole(TCEFConfig& config, QWidget* parent)
    : QWidget(parent), FConfig(config), FRequests(*this), FDispatcher(*this) {
    FDirTemp = QDir::toNativeSeparators(QDir::tempPath());
    if (!FDirTemp.endsWith(QDir::separator()))
        FDirTemp += QDir::separator();
    buildWindow();
    FrmQRCode = new TFrmQRCode(this);
    FrmQRCode->CLoseForm = [this] { Int_FrmQRCodeClose(); };
    FrmQRCode->OnTimerGetQrCode = [this] { OnTimerGetQrCode(); };
    FrmQRCode->hide();
    FTimerMonitoring.setInterval(FTimings.MonitoringMs);
    FTimerConnect.setInterval(FTimings.ConnectMs);
    connect(&FTimerMonitoring, &QTimer::timeout, this, &TFrmConsole::OnTimerMonitoring);
    connect(&FTimerConnect, &QTimer::timeout, this, &TFrmConsole::OnTimerConnect);
    FCountBatteryMax = (60 / (10000 / 1000)) * 3;
    FShutdownWatchdog.setSingleShot(true);
    connect(&FShutdownWatchdog, &QTimer::timeout, this, &TFrmConsole::ForceBrowserDown);
    FLoadBound.setSingleShot(true);
    connect(&FLoadBound, &QTimer::timeout, this, &TFrmConsole::onLoadBoundPassed);
    FReloadTimer.setSingleShot(true);
    connect(&FReloadTimer, &QTimer::timeout, this, &TFrmConsole::reloadDue);
    FSettledTimer.setSingleShot(true);
    connect(&FSettledTimer, &QTimer::timeout, this, [this] {
        if (FState == TConsoleState::Ready)
            FBackoff.Succeeded();
    });
    connect(&FAddressWatch, &TAddressWatch::answeredAgain, this, &TFrmConsole::addressAnswersAgain);
    FBackoff.setPeriods(FTimings.RecoveryIntervalMs, FTimings.RecoveryMaxIntervalMs);
    // The console only opens and closes the dispatcher with its events.
    FDispatcher.setOpen(FEventsAttached);
}

TFrmConsole::~TFrmConsole() {
    FTimerConnect.stop();
    FTimerMonitoring.stop();
    FShutdownWatchdog.stop();
    FLoadBound.stop();
    FReloadTimer.stop();
    FSettledTimer.stop();
    ResetEvents();
    FrmQRCode->setPodeFechar(true);
    FrmQRCode->TimerGetQrCode().stop();
    FrmQRCode->OnTimerGetQrCode = nullptr;
    if (FConfig.Chromium() && FConfig.Chromium() == FView.data())
        FConfig.setChromium(nullptr);
    // The pages go before their profile, also one whose deletion is still pending.
    qDeleteAll(Pnl_Geral->findChildren<QWebEngineView*>(Qt::FindDirectChildrenOnly));
    delete FProfile;
}

// The other periods (BrowserStartMs, InjectPauseMs, ShutdownBoundMs) are read when their step
// starts, so they need no push here. Single shots already under way keep the delay they were
// started with.
void TFrmConsole::setTimings(const TTimings& timings) {
    FTimings = timings;
    FTimerMonitoring.setInterval(FTimings.MonitoringMs);
    FTimerConnect.setInterval(FTimings.ConnectMs);
    FLoadBound.setInterval(FTimings.LoadBoundMs);
    FBackoff.setPeriods(FTimings.RecoveryIntervalMs, FTimings.RecoveryMaxIntervalMs);
}

void TFrmConsole::buildWindow() {
    setWindowTitle(QStringLiteral("CHAT BOOT WHATSAP"));
    // The console is held by a unique_ptr (CreateFrmConsole), so closing the window must not
    // delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(885, 519);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Pnl_Geral = new QFrame(this);
    auto* browserHost = new QVBoxLayout(Pnl_Geral);
    browserHost->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Pnl_Geral, 1);

    Pnl_Top = new QFrame(this);
    Pnl_Top->setFixedHeight(22);
    Pnl_Top->setFrameShape(QFrame::Box);
    Pnl_Top->setStyleSheet(QStringLiteral("QFrame { background: white; }"));
    auto* bar = new QHBoxLayout(Pnl_Top);
    bar->setContentsMargins(2, 0, 2, 0);
    Img_Brasil = new QLabel(Pnl_Top);
    Img_Brasil->setPixmap(ConsolePictures::BrazilFlag(14));
    Img_LogoInject = new QLabel(Pnl_Top);
    Img_LogoInject->setPixmap(ConsolePictures::ComponentLogo(16));
    Lbl_Caption = new QLabel(Pnl_Top);
    Lbl_Caption->setAlignment(Qt::AlignCenter);
    Lbl_Caption->setStyleSheet(QStringLiteral("color: silver;"));
    lbl_Versao = new QLabel(Pnl_Top);
    lbl_Versao->setFixedWidth(82);
    lbl_Versao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont small = lbl_Versao->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    lbl_Versao->setFont(small);
    bar->addWidget(Img_Brasil);
    bar->addWidget(Img_LogoInject);
    bar->addWidget(Lbl_Caption, 1);
    bar->addWidget(lbl_Versao);
    layout->addWidget(Pnl_Top);
    for (QLabel* label : {lbl_Versao, Img_LogoInject, Img_Brasil})
        label->installEventFilter(this);
    Lbl_Caption->setText(InjectText(TTextKey::Text_ComponentTitle));
    lbl_Versao->setText(QStringLiteral("V. ") + QString::fromLatin1(TCEFConfig::ZEzuvedVersion));
}

void TFrmConsole::showEvent(QShowEvent* event) {
    Lbl_Caption->setText(InjectText(TTextKey::Text_ComponentTitle));
    lbl_Versao->setText(QStringLiteral("V. ") + QString::fromLatin1(TCEFConfig::ZEzuvedVersion));
    QWidget::showEvent(event);
}

QString TFrmConsole::VersionHint() const {
    return TSystemMemory::Current().Hint();
}

// The hint is worked out as the mouse enters, before the tool tip appears, so it shows current
// values. The event itself is passed on.
bool TFrmConsole::eventFilter(QObject* watched, QEvent* event) {
    // Qt breaks a tool tip's lines at line feeds only.
    if (event->type() == QEvent::Enter)
        lbl_Versao->setToolTip(VersionHint().replace(QLatin1Char('\r'), QLatin1Char('\n')));
    return QWidget::eventFilter(watched, event);
}

void TFrmConsole::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Minimising hides the window instead: it has no place in the task bar of its own.
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        // This raises another state change, but isMinimized() is false by then, so the handler
        // does not loop.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        // Hidden in the next turn of the event loop, once Qt has finished with the state change.
        QTimer::singleShot(0, this, &QWidget::hide);
    }
}

void TFrmConsole::closeEvent(QCloseEvent* event) {
    if (FState == TConsoleState::Closed) {
        event->accept();
        return;
    }
    event->ignore();
    hide(); // closing by the user only hides the window
}

void TFrmConsole::setOwner(IConsoleOwner* owner) {
    if (owner == FOwner)
        return;
    if (owner && (!FConfig.Initialized() || !owner->ScriptReady()))
        throw EZEzuvedError(InjectText(TTextKey::Text_NoRuntimeObject));
    FOwner = owner;
    FDispatcher.setNotificationCenter(owner);
}

QWebEnginePage* TFrmConsole::Page() const {
    return FPage.data();
}

void TFrmConsole::Form_Start() {
    LPaginaId = 0;
    setFixedSize(1000, 605);
    Pnl_Geral->setEnabled(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmConsole::Form_Normal() {
    SetZoom(FOwner ? FOwner->Zoom() : 0);
    Pnl_Geral->setEnabled(true);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(1000, 605);
    LPaginaId = LoginSeen;
}

// ---- Browser --------------------------------------------------------------------------------------------

void TFrmConsole::Connect() {
    if (FConfig.ErrorInt())
        return;
    if (!FConectado) {
        if (!chromiumChecked) {
            chromiumChecked = true;
            CheckChromiumVersion();
        }
        Form_Start();
        SendNotificationCenterDirect(T::Th_Connecting);
        enter(TConsoleState::Starting);
        createBrowser();
        FConectado = FPage != nullptr;
    }
    if (FConectado)
        FTimerMonitoring.start();
    else
        FTimerMonitoring.stop();
    if (!FConectado) {
        SendNotificationCenterDirect(T::Th_Disconnected);
        throw EZEzuvedError(InjectText(TTextKey::Text_BrowserCreateError));
    }
    attachEvents();
}

void TFrmConsole::setEventsAttached(bool attached) {
    FEventsAttached = attached;
    FDispatcher.setOpen(attached);
}

void TFrmConsole::createBrowser() {
    if (FPage)
        return;
    if (!FProfile) {
        FProfile = CreateRuntimeProfile(FConfig, this);
        connect(FProfile, &QWebEngineProfile::downloadRequested, this, &TFrmConsole::onDownload);
    }
    const QUrl home(FConfig.WhatsAppWebAddress());
    FView = new QWebEngineView(Pnl_Geral);
    FView->setContextMenuPolicy(Qt::NoContextMenu);
    FPage = new TConsolePage(FProfile, home, FView);
    FView->setPage(FPage);
    Pnl_Geral->layout()->addWidget(FView);
    connect(FPage, &QWebEnginePage::titleChanged, this, &TFrmConsole::onTitleChanged);
    connect(FPage, &QWebEnginePage::loadStarted, this, &TFrmConsole::onLoadStarted);
    connect(FPage, &QWebEnginePage::loadingChanged, this, &TFrmConsole::onLoadingChanged);
    connect(FPage, &TConsolePage::consoleMessage, &FDispatcher, &TResponseDispatcher::Post);
    connect(FPage, &QWebEnginePage::newWindowRequested, this, &TFrmConsole::onNewWindow);
    connect(FPage, &QWebEnginePage::renderProcessTerminated, this, &TFrmConsole::onRenderProcessTerminated);
    FRenderStarted = false;
    connect(FPage, &QWebEnginePage::renderProcessPidChanged, this, [this](qint64 pid) {
        if (pid > 0)
            FRenderStarted = true;
    });
    try {
        FConfig.setChromium(FView);
    } catch (const EZEzuvedError& error) {
        LogAdd(error.Message(), QStringLiteral("ERROR TFrmConsole"));
    }
    FPage->load(home);
    // The browser is created: the connect timer runs until the login is seen and the script injected.
    FTimerConnect.start();
    QTimer::singleShot(FTimings.BrowserStartMs, this,
                       [this, generation = FPageGeneration] { checkBrowserStarted(generation); });
}

void TFrmConsole::checkBrowserStarted(quint64 generation) {
    // Only this page's start is judged: a process that came up and then crashed is the crash recovery's,
    // and a page made again since has its own check.
    if (generation != FPageGeneration || !FConectado || !FPage || closing() || FRenderStarted ||
        FPage->renderProcessPid() > 0)
        return;
    // The browser never came up (a slow machine after a reboot): it is made again, later and later.
    LogAdd(InjectText(TTextKey::Text_BrowserCreateError), QStringLiteral("ERROR TFrmConsole"));
    ErrorInternal(InjectText(TTextKey::Text_BrowserCreateError), FConfig.WhatsAppWebAddress());
    restartBrowser();
}

void TFrmConsole::restartBrowser() {
    destroyBrowser();
    enter(TConsoleState::Failed);
    const quint64 generation = FPageGeneration;
    QTimer::singleShot(static_cast<int>(FBackoff.NextDelayMs()), this, [this, generation] {
        if (closing() || !FConectado || FPage || generation != FPageGeneration)
            return;
        FBackoff.Attempted();
        enter(TConsoleState::Starting);
        createBrowser();
    });
}

void TFrmConsole::destroyBrowser() {
    if (FConfig.Chromium() && FConfig.Chromium() == FView.data())
        FConfig.setChromium(nullptr);
    if (FPage) {
        disconnect(FPage, nullptr, this, nullptr);
        FPage->triggerAction(QWebEnginePage::Stop);
    }
    if (FView) {
        FView->hide();
        // Deleted once the current event is over: a page signal may be on the stack.
        FView->deleteLater();
    }
    FView = nullptr;
    FPage = nullptr;
    FLoadBound.stop();
    FAddressWatch.stop();
    ++FPageGeneration;
}

void TFrmConsole::onTitleChanged() {
    if (!FEventsAttached)
        return;
    ++LPaginaId;
    if (LPaginaId > QrPageTitles && LPaginaId < LoginTitlesEnd)
        enter(TConsoleState::LoggedIn);
    if (LPaginaId <= QrPageTitles && FFormType == TFormQrCodeType::Ft_Http)
        SetZoom(-2);
}

void TFrmConsole::onLoadStarted() {
    // Every start of the page counts its titles again: a reload of the QR code page is no login.
    ++FPageGeneration;
    FPageUp.start();
    LPaginaId = 0;
    if (loggedIn() && FEventsAttached)
        enter(TConsoleState::Reloading);
}

void TFrmConsole::onLoadingChanged(const QWebEngineLoadingInfo& info) {
    if (!FEventsAttached || closing())
        return;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        FLoadBound.start(FTimings.LoadBoundMs);
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        FLoadBound.stop();
        // Without four title changes by now the page asks for the QR code (a restored login follows soon).
        // Chromium's error page after a failed load is no QR code.
        if (FState == TConsoleState::Starting || FState == TConsoleState::Reloading)
            enter(TConsoleState::QrCode);
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        FLoadBound.stop();
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        break;
    }
    FLoadBound.stop();
    // A load cut short by the next one (ERR_ABORTED) is no failure: the next one reports.
    if (info.errorCode() == -3)
        return;
    // No network, no server, a refused address: Chromium shows its error page, which no one would reload.
    const QString reason = QStringLiteral("%1 (%2)").arg(info.errorString()).arg(info.errorCode());
    LogAdd(QStringLiteral("the page did not load: ") + reason, QStringLiteral("ERROR TFrmConsole"));
    ErrorInternal(InjectText(TTextKey::Text_PageLoadError), reason);
    enter(TConsoleState::Failed);
    requestReload();
}

void TFrmConsole::onLoadBoundPassed() {
    if (!FEventsAttached || closing() || !FPage)
        return;
    LogAdd(QStringLiteral("the page's load did not end in %1 ms; loading it again").arg(FTimings.LoadBoundMs),
           QStringLiteral("ERROR TFrmConsole"));
    ErrorInternal(InjectText(TTextKey::Text_PageLoadError), InjectText(TTextKey::Text_PageLoadTimeOut));
    enter(TConsoleState::Failed);
    // Stopped first: a reload issued while the load still hangs would be taken for the same load.
    FPage->triggerAction(QWebEnginePage::Stop);
    requestReload();
}

// ---- State machine --------------------------------------------------------------------------------------

void TFrmConsole::enter(TConsoleState next) {
    const TConsoleState previous = FState;
    if (next == previous)
        return;
    FState = next;
    if (next == TConsoleState::Ready)
        FSettledTimer.start(FTimings.RecoveryIntervalMs);
    else
        FSettledTimer.stop();
    // These states count the page's titles from the start again (the login sets the count to LoginSeen).
    if (next == TConsoleState::Off || next == TConsoleState::Starting || next == TConsoleState::Reloading ||
        next == TConsoleState::Failed || next == TConsoleState::Closing)
        LPaginaId = 0;
    // A page that starts again, or fails, after the login has lost it: the owner hears it once, and the
    // login, the injection and the monitor follow as after a first start.
    if (LoggedInState(previous) && (next == TConsoleState::Reloading || next == TConsoleState::Failed))
        loginLost();
    if (next == TConsoleState::LoggedIn)
        Form_Normal();
    if (const std::optional<TPageState> page = PageStateOf(next))
        setPageState(*page);
    if (next == TConsoleState::LoggedIn && FOwner)
        SendNotificationCenterDirect(T::Th_Connected);
}

void TFrmConsole::loginLost() {
    LogAdd(QStringLiteral("the page started again after login; waiting for the login"),
           QStringLiteral("TFrmConsole"));
    SendNotificationCenterDirect(T::Th_Connecting);
    if (FConectado)
        FTimerConnect.start();
}

// The owner is told of real changes only. The new state is stored first, so a call back into the
// console from the owner already sees it.
void TFrmConsole::setPageState(TPageState state) {
    if (state == FPageState)
        return;
    FPageState = state;
    if (FOwner)
        FOwner->PageStateChanged(state);
}

void TFrmConsole::onNewWindow(QWebEngineNewWindowRequest& request) {
    // Not handled here, so the popup is not created; a web address goes to the system's browser.
    if (FEventsAttached)
        TExternalUrl::Open(request.requestedUrl());
}

void TFrmConsole::onDownload(QWebEngineDownloadRequest* download) {
    LogAdd(QStringLiteral("download refused: ") + download->url().toString(), QStringLiteral("CONSOLE"));
    download->cancel();
}

void TFrmConsole::onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status,
                                            int exitCode) {
    LogAdd(QStringLiteral("the page's process ended (status %1, code %2)").arg(status).arg(exitCode),
           QStringLiteral("ERROR TFrmConsole"));
    if (!FEventsAttached || closing())
        return;
    enter(TConsoleState::Reloading);
    requestReload();
}

// ---- Script ---------------------------------------------------------------------------------------------

void TFrmConsole::ExecuteJS(const QString& PScript, TRunMode PMode, const QString& PSource, int PStartLine) {
    if (FConfig.ErrorInt())
        return;
    // Unchecked skips the connection test and drops the script when there is no page. The other
    // modes throw while the console is not connected.
    if (PMode == TRunMode::Unchecked) {
        ExecuteJSDir(PScript, PSource, PStartLine);
        return;
    }
    if (!FConectado)
        throw EZEzuvedError(InjectText(TTextKey::Text_NotConnected));
    // While restartBrowser waits for its retry, the console counts as connected without having a
    // page. The script is then dropped without an error.
    if (!FPage)
        return;
    if (PMode == TRunMode::Direct) {
        ExecuteJSDir(PScript, PSource, PStartLine);
        return;
    }
    // Deferred: runs after the caller returns, only while this console and its page still exist.
    QTimer::singleShot(0, this,
                       [this, PScript, PSource, PStartLine] { ExecuteJSDir(PScript, PSource, PStartLine); });
}

// Runs in the main world, so the script shares its globals with the page's own code. No result is
// collected here; answers arrive as console messages.
void TFrmConsole::ExecuteJSDir(const QString& PScript, const QString&, int) {
    if (FPage)
        FPage->runJavaScript(PScript, QWebEngineScript::MainWorld);
}

void TFrmConsole::StartMonitor(int PSeconds) {
    FRequests.StartMonitor(PSeconds);
}

// Failures are swallowed, because StopWebBrowser and DisConnect have further steps to take after
// this one.
void TFrmConsole::StopMonitor() {
    try {
        FRequests.StopMonitor();
    } catch (const std::exception&) {
    }
}

void TFrmConsole::ISLoggedin() {
    FRequests.ISLoggedin();
}

void TFrmConsole::ReleaseConnection() {
    // Cleared before the notice, so handlers of Th_Initialized already find it off.
    FRequests.setGettingContact(false);
    SendNotificationCenterDirect(T::Th_Initialized);
}

void TFrmConsole::SendNotificationCenterDirect(TTypeHeader PTypeHeader,
                                               std::shared_ptr<TClassPadrao> PRecord) {
    FDispatcher.SendNotificationCenterDirect(PTypeHeader, std::move(PRecord));
}

// Level -2 gives 1.2^-2, about 0.69; level 3 gives 1.0, the same as 0.
void TFrmConsole::SetZoom(int level) {
    if (level == Fzoom)
        return;
    Fzoom = level;
    // A zoom level L of the old runtime is a factor of 1.2^L; positive levels only reset.
    if (FPage)
        FPage->setZoomFactor(level < 0 ? std::pow(1.2, level) : 1.0);
}

void TFrmConsole::StopWebBrowser() {
    LPaginaId = 0;
    StopMonitor();
    FTimerConnect.stop();
    FTimerMonitoring.stop();
    if (FPage)
        FPage->triggerAction(QWebEnginePage::Stop);
    SendNotificationCenterDirect(T::Th_Abort);
}

// A reload asked for from outside: it goes out at once, past the growing pauses and the
// FReloadPending test of requestReload.
void TFrmConsole::ReloaderWeb() {
    if (!FConectado || !FPage)
        return;
    FPage->triggerAction(QWebEnginePage::Stop);
    // Chromium ignores a reload issued in the same turn as the stop of a load still going on.
    QTimer::singleShot(0, this, [this] {
        if (FPage)
            FPage->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    });
}

// ---- Timers ---------------------------------------------------------------------------------------------

void TFrmConsole::OnTimerConnect() {
    // Polls for the login by starting itself again. Once the script goes in, the timer stays off
    // until a new browser or pageRestarted starts it.
    FTimerConnect.stop();
    if (!FOwner || FOwner->Status() != TStatusType::Server_Connected || !FPage) {
        FTimerConnect.start();
        return;
    }
    injectScript();
}

void TFrmConsole::injectScript() {
    const quint64 generation = FPageGeneration;
    const auto samePage = [this, generation] {
        return generation == FPageGeneration && FConectado && FOwner;
    };
    ExecuteJSDir(FOwner->InjectScript().join(QLatin1Char('\n')));
    ExecuteJSDir(QStringLiteral("if (window.WAPI) { WAPI.quietPageMs = %1; WAPI.probeLimitMs = %2; "
                                "WAPI.reportAckMs = %3; }")
                     .arg(FTimings.QuietPageMs)
                     .arg(FTimings.ProbeLimitMs)
                     .arg(FTimings.ReportAckMs));
    enter(TConsoleState::Injecting);
    QTimer::singleShot(FTimings.InjectPauseMs, this, [this, samePage] {
        if (!samePage())
            return;
        FOwner->AfterInjectJS();
        if (!samePage())
            return;
        StartMonitor(FOwner->SecondsMonitor());
        QTimer::singleShot(FTimings.InjectPauseMs, this, [this, samePage] {
            if (!samePage())
                return;
            enter(TConsoleState::Ready);
            SendNotificationCenterDirect(T::Th_Initializing);
        });
    });
}

void TFrmConsole::OnTimerMonitoring() {
    if (QCoreApplication::closingDown())
        return;
    FTimerMonitoring.stop();
    if (FOwner && FOwner->TestConnect()) {
        try {
            if (FMonitorLowBattry && GetAutoBatteryLeveL())
                FRequests.GetBatteryLevel();
            ISLoggedin();
        } catch (const std::exception& error) {
            LogAdd(QString::fromUtf8(error.what()), QStringLiteral("ERROR TFrmConsole"));
        }
    }
    reloadIfQuiet();
    if (FConectado)
        FTimerMonitoring.start();
}

// A page up for many hours holds every message it has seen: it is reloaded once the service has nothing
// under way (no conversation open, no message waiting or in the page), never in the middle of a sale. The
// login, the injection and the monitor follow as after any reload.
void TFrmConsole::reloadIfQuiet() {
    if (FState != TConsoleState::Ready || !FPage || !FPageUp.isValid() ||
        FPageUp.elapsed() < FTimings.QuietReloadAfterMs || !FOwner || !FOwner->ServiceIdle())
        return;
    const QString line =
        QStringLiteral("Página do WhatsApp Web no ar há %1 h, sem atendimento em curso: recarregando-a para "
                       "liberar memória")
            .arg(FPageUp.elapsed() / 3600000.0, 0, 'f', 1);
    LogAdd(line, QStringLiteral("TFrmConsole"));
    qInfo("%s", qUtf8Printable(line));
    FPageUp.start(); // once: the reload starts the count again in any case
    ReloaderWeb();
}

// Says yes on every 19th counted call: with a maximum of 18, calls 1 to 18 answer false, and the
// 19th answers true and sets the count back to 0.
bool TFrmConsole::GetAutoBatteryLeveL() {
    if (!FConectado)
        return false;
    if (++FCountBattery <= FCountBatteryMax)
        return false;
    FCountBattery = 0;
    return true;
}

// ---- QR code --------------------------------------------------------------------------------------------

void TFrmConsole::StartQrCode(TFormQrCodeType mode, bool showConsole) {
    // Kept first, because the polling timer, the title count and the closing of the QR window all
    // act by this mode later.
    FFormType = mode;
    if (mode == TFormQrCodeType::Ft_Http) {
        FrmQRCode->hide();
        SendNotificationCenterDirect(T::Th_ConnectingFt_HTTP);
        FRequests.QRCodeWeb_Start();
        if (showConsole)
            ShowWindow();
        return;
    }
    // Without a handler nobody would receive the code in this mode, so the request is an error.
    if (mode == TFormQrCodeType::Ft_None && !(FOwner && FOwner->HasGetQrCodeHandler()))
        throw EZEzuvedError(InjectText(TTextKey::Text_NoQrCodeHandler));
    SendNotificationCenterDirect(T::Th_ConnectingFt_Desktop);
    // A window that is already up is left as it is; only the notice is repeated.
    if (!FrmQRCode->isVisible())
        FrmQRCode->ShowForm(mode);
}

void TFrmConsole::StopQrCode(TFormQrCodeType mode) {
    FrmQRCode->hide();
    // In this mode the code is part of the page, so stopping it takes the browser down. The other
    // modes keep the browser.
    if (mode == TFormQrCodeType::Ft_Http)
        DisConnect();
}

void TFrmConsole::StopQrCodePolling() {
    FrmQRCode->TimerGetQrCode().stop();
}

bool TFrmConsole::QrWindowVisible() const {
    return FrmQRCode->isVisible();
}

void TFrmConsole::ShowQrWindow(TFormQrCodeType mode) {
    FrmQRCode->ShowForm(mode);
}

void TFrmConsole::ShowWindow() {
    show();
    raise();
    activateWindow();
}

void TFrmConsole::OnTimerGetQrCode() {
    // Stopped during the request and started afresh below, so the interval counts from the end of
    // this request.
    FrmQRCode->TimerGetQrCode().stop();
    try {
        if (FFormType == TFormQrCodeType::Ft_Http)
            FRequests.QRCodeWeb_Start();
        else
            FRequests.QRCodeForm_Start();
    } catch (const std::exception&) {
        // no page yet: the next tick asks again
    }
    FrmQRCode->TimerGetQrCode().start();
}

void TFrmConsole::ProcessQrCode(std::shared_ptr<TQrCodeClass> PQrCode) {
    if (!PQrCode)
        return;
    if (PQrCode->Tags & (TQrCodeTag::TQR_Http | TQrCodeTag::TQR_Img)) {
        FrmQRCode->hide(); // the page offered an address instead of a picture
        return;
    }
    // Without a picture marked by AImageDif, neither the window nor the owner's handler is called.
    if (!PQrCode->result || !PQrCode->result->AImageDif)
        return;
    FrmQRCode->ShowQrCode(PQrCode->result->AQrCodeImage);
    if (FOwner && FOwner->HasGetQrCodeHandler())
        FOwner->GetQrCode(this, PQrCode->result);
}

// In desktop mode, closing the QR window gives up the login and the owner hears Th_Abort. In the
// other modes the browser runs on.
void TFrmConsole::Int_FrmQRCodeClose() {
    if (FFormType == TFormQrCodeType::Ft_Desktop)
        StopWebBrowser();
}

// ---- Recovery -------------------------------------------------------------------------------------------

void TFrmConsole::ConnectionLost() {
    if (closing() || !FConectado)
        return;
    LogAdd(QStringLiteral("the page reports a lost connection; reloading"), QStringLiteral("TFrmConsole"));
    if (loggedIn())
        enter(TConsoleState::Reloading);
    requestReload();
}

void TFrmConsole::PageDeaf() {
    if (closing() || !FConectado)
        return;
    LogAdd(
        QStringLiteral("the page hears nothing from WhatsApp although its socket says connected; reloading"),
        QStringLiteral("ERROR TFrmConsole"));
    // Once per streak of recoveries: a page deaf again right after its reload is the same trouble.
    if (FBackoff.Streak() == 0)
        FDeafNoticed = false;
    if (!FDeafNoticed) {
        FDeafNoticed = true;
        ErrorInternal(InjectText(TTextKey::Text_PageDeaf), QString());
    }
    if (loggedIn())
        enter(TConsoleState::Reloading);
    requestReload();
}

void TFrmConsole::requestReload() {
    if (FReloadTimer.isActive() || !FConectado)
        return;
    // A page that keeps failing is reloaded less and less often.
    FReloadTimer.start(static_cast<int>(FBackoff.NextDelayMs()));
    // A page that did not load may be waiting for its server: it goes as soon as the address answers again.
    if (FState == TConsoleState::Failed && FReloadTimer.remainingTime() > FTimings.AddressCheckMs)
        FAddressWatch.start(QUrl(FConfig.WhatsAppWebAddress()), FTimings.AddressCheckMs);
}

void TFrmConsole::addressAnswersAgain() {
    if (FState != TConsoleState::Failed || !FReloadTimer.isActive())
        return;
    LogAdd(QStringLiteral("the page's address answers again; loading it now"), QStringLiteral("TFrmConsole"));
    FReloadTimer.stop();
    reloadDue();
}

void TFrmConsole::reloadDue() {
    FAddressWatch.stop();
    if (!FPage || closing())
        return;
    FBackoff.Attempted();
    // A page that failed shows Chromium's error page (or nothing): its own address is loaded again.
    const bool failed = FState == TConsoleState::Failed;
    enter(TConsoleState::Reloading);
    // The old page stays until the new one arrives, and so do its requests: a deaf page's are never answered
    // and may hold every connection to the server, so that a plain reload waits behind them until its load
    // bound. ReloaderWeb stops them first.
    if (FPage->url().isEmpty() || failed)
        FPage->load(QUrl(FConfig.WhatsAppWebAddress()));
    else
        ReloaderWeb();
}

// ---- Shutdown -------------------------------------------------------------------------------------------

void TFrmConsole::DisConnect() {
    if (!FConectado)
        return;
    try {
        FrmQRCode->TimerGetQrCode().stop();
        FTimerConnect.stop();
        FTimerMonitoring.stop();
        StopMonitor();
        ClearLastQrcodeCtr();
        destroyBrowser();
    } catch (const std::exception& error) {
        LogAdd(QString::fromUtf8(error.what()), QStringLiteral("ERROR TFrmConsole"));
    }
    FConectado = false;
    if (!closing())
        enter(TConsoleState::Off);
    const quint64 chain = FCloseChain;
    QTimer::singleShot(10, this, [this, chain] {
        if (chain == FCloseChain)
            browserClosed();
    });
}

void TFrmConsole::browserClosed() {
    FEndHeard = TEndHeard::Disconnected;
    SendNotificationCenterDirect(T::Th_Disconnected);
    const quint64 chain = FCloseChain;
    QTimer::singleShot(150, this, [this, chain] {
        if (chain != FCloseChain)
            return;
        FEndHeard = TEndHeard::Destroying;
        SendNotificationCenterDirect(T::Th_Destroying);
        if (closing())
            closeAfterDestroying();
    });
}

void TFrmConsole::RequestClose() {
    if (closing())
        return;
    enter(TConsoleState::Closing);
    FShutdownWatchdog.start(FTimings.ShutdownBoundMs);
    SendNotificationCenterDirect(T::Th_Disconnecting);
    ResetEvents();
    hide();
    if (FConectado) {
        DisConnect();
    } else {
        const quint64 chain = FCloseChain;
        QTimer::singleShot(10, this, [this, chain] {
            if (chain == FCloseChain)
                browserClosed();
        });
    }
}

void TFrmConsole::closeAfterDestroying() {
    const quint64 chain = FCloseChain;
    QTimer::singleShot(200, this, [this, chain] {
        if (chain == FCloseChain)
            finishClose();
    });
}

void TFrmConsole::ForceBrowserDown() {
    if (FState == TConsoleState::Closed)
        return;
    ++FCloseChain; // the orderly steps still pending stop here
    enter(TConsoleState::Closing);
    ResetEvents();
    FTimerConnect.stop();
    FTimerMonitoring.stop();
    FrmQRCode->TimerGetQrCode().stop();
    destroyBrowser();
    FConectado = false;
    LPaginaId = 0;
    if (FEndHeard == TEndHeard::Nothing) {
        FEndHeard = TEndHeard::Disconnected;
        SendNotificationCenterDirect(T::Th_Disconnected);
    }
    if (FEndHeard == TEndHeard::Disconnected) {
        FEndHeard = TEndHeard::Destroying;
        SendNotificationCenterDirect(T::Th_Destroying);
    }
    finishClose();
}

void TFrmConsole::finishClose() {
    if (FState == TConsoleState::Closed)
        return;
    FShutdownWatchdog.stop();
    FTimerConnect.stop();
    FTimerMonitoring.stop();
    FReloadTimer.stop();
    enter(TConsoleState::Closed);
    FrmQRCode->setPodeFechar(true);
    FrmQRCode->close();
    close();
    // The last step: the owner may drop the console when it hears it.
    SendNotificationCenterDirect(T::Th_Destroy);
}

// ---- Effects of the answers -----------------------------------------------------------------------------

void TFrmConsole::ErrorInternal(const QString& PError, const QString& PInfoAdc) {
    if (FOwner)
        FOwner->Int_OnErroInterno(PError, PInfoAdc);
}

void TFrmConsole::HideQrWindow() {
    FrmQRCode->hide();
}
