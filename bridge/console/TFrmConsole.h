#pragma once

#include "bridge/common/TFormQrCodeType.h"
#include "bridge/common/TPageState.h"
#include "bridge/common/TRetryBackoff.h"
#include "bridge/common/TypeHeader.h"
#include "bridge/component/IConsole.h"
#include "bridge/console/TAddressWatch.h"
#include "bridge/console/TConsoleState.h"
#include "bridge/script/IConsoleEffects.h"
#include "bridge/script/IScriptRunner.h"
#include "bridge/script/TResponseDispatcher.h"
#include "bridge/script/TScriptRequests.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWidget>

#include <memory>

class IConsoleOwner;
class QFrame;
class QLabel;
class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;
class QWebEngineView;
class TCEFConfig;
class TConsolePage;
class TFrmQRCode;

// The browser console: the window that hosts WhatsApp Web in Qt WebEngine. It creates the browser with the
// runtime's profile, notices the login from the page's title changes, injects the command script, starts
// its monitor, runs the requests in the page and hands the page's console messages to the answer side of
// the protocol. Every wait is a timer continuation with an upper bound. It lives on the GUI thread; it never
// deletes itself (the component drops it after Th_Destroy).
//
// Its connection, login, injection, recovery and closing are one state machine (TConsoleState): every move
// goes through enter(), which does what entering a state means.
//
// When the page crashes, reloads, reports a lost connection or reports itself deaf (its socket says
// connected, yet WhatsApp no longer answers it) after login, the console brings it back by
// itself: the page is reloaded (at most once per recovery interval), the owner hears Th_Connecting, and the
// login, the injection, the monitor and Th_Initializing follow as after a first start. A browser that does
// not start in time, a load that fails (no network, no server) and a load that never ends are tried again
// in the same way, also before the first login; the owner hears each failure and the page's state.
class TFrmConsole : public QWidget, public IConsole, public IScriptRunner, private IConsoleEffects {
    Q_OBJECT

public:
    // Intervals and bounds; tests shorten them.
    struct TTimings {
        int ConnectMs = 1000;
        int MonitoringMs = 10000;
        int InjectPauseMs = 40;
        int BrowserStartMs = 15000; // the render process must have started by then
        // Recovery reloads and browser starts in a row wait this long after the one before, twice as long
        // each time, at most the longest interval; after a longer quiet spell the next goes at once again.
        int RecoveryIntervalMs = 15000;
        int RecoveryMaxIntervalMs = 300000;
        int LoadBoundMs = 90000; // a load still going on after this long is stopped and tried again
        // A page without any event from WhatsApp for QuietPageMs is proved alive by the command script with a
        // server round trip, which must answer within ProbeLimitMs; a page that does not is deaf.
        int QuietPageMs = 300000;
        int ProbeLimitMs = 20000;
        // A report of unread messages the program has not taken this long after the page wrote it is reported
        // again.
        int ReportAckMs = 30000;
        // While a page that did not load waits for its next attempt, its address is asked this often whether
        // it answers again; once it does, the page is loaded at once.
        int AddressCheckMs = 3000;
        int ShutdownBoundMs = 8000; // the orderly shutdown is forced down after this
        // The page keeps every message it has seen: once it has been up this long, it is reloaded (and the
        // script injected again) at the first quiet moment, when the service has nothing under way.
        int QuietReloadAfterMs = 12 * 60 * 60 * 1000;
    };

    // The login is read off the page's title changes, counted in LPaginaId since the page's last start: the
    // first ones are the QR code page's; the first change after them means logged in, and the count jumps
    // past the window in which a login is recognised, so it is recognised once per start.
    static constexpr int QrPageTitles = 3;
    static constexpr int LoginTitlesEnd = 10; // a count from here on gives no login signal
    static constexpr int LoginSeen = 20;      // the count once the login is seen

    explicit TFrmConsole(TCEFConfig& config, QWidget* parent = nullptr);
    ~TFrmConsole() override;

    void setTimings(const TTimings& timings);
    const TTimings& Timings() const { return FTimings; }

    // IConsole
    void setOwner(IConsoleOwner* owner) override;
    void setMonitorLowBattry(bool value) override { FMonitorLowBattry = value; }
    void Connect() override;
    bool Conectado() const override { return FConectado; }
    void RequestClose() override;
    void ForceBrowserDown() override;
    void DisConnect() override;
    void StopWebBrowser() override;
    void ReloaderWeb() override;
    void SetZoom(int level) override;
    void StartQrCode(TFormQrCodeType mode, bool showConsole) override;
    void StopQrCode(TFormQrCodeType mode) override;
    void StopQrCodePolling() override;
    bool QrWindowVisible() const override;
    void ShowQrWindow(TFormQrCodeType mode) override;
    bool WindowVisible() const override { return isVisible(); }
    void ShowWindow() override;
    TScriptRequests& Requests() override { return FRequests; }
    std::shared_ptr<const TChatList> ChatList() const override { return FChatList; }

    // IScriptRunner: throws EZEzuvedError (Text_NotConnected) while not connected; does nothing while the
    // runtime carries its error flag or without a page.
    void ExecuteJS(const QString& PScript, TRunMode PMode,
                   const QString& PSource = QStringLiteral("about:blank"), int PStartLine = 0) override;
    void ReleaseConnection() override;

    // Runs the script in the page's main frame at once, with no checks.
    void ExecuteJSDir(const QString& PScript, const QString& PSource = QStringLiteral("about:blank"),
                      int PStartLine = 0);
    void StartMonitor(int PSeconds);
    void StopMonitor();
    void ISLoggedin();
    void SendNotificationCenterDirect(TTypeHeader PTypeHeader,
                                      std::shared_ptr<TClassPadrao> PRecord = nullptr);
    void ProcessQrCode(std::shared_ptr<TQrCodeClass> PQrCode) override;

    // State, for the component's status and for tests.
    int PaginaId() const { return LPaginaId; }
    int Zoom() const { return Fzoom; }
    TTypeHeader HeaderAtual() const { return FDispatcher.HeaderAtual(); }
    TFormQrCodeType FormType() const { return FFormType; }
    bool MonitorLowBattry() const { return FMonitorLowBattry; }
    TFrmQRCode* FormQrCode() const { return FrmQRCode; }
    QWebEnginePage* Page() const;
    QWebEngineProfile* Profile() const { return FProfile; }
    const QString& DirTemp() const { return FDirTemp; }
    TPageState PageState() const { return FPageState; }
    TConsoleState State() const { return FState; }
    // The lines of the memory hint shown over the version label.
    QString VersionHint() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void Form_Start();
    void Form_Normal();
    void createBrowser();
    void destroyBrowser();
    void checkBrowserStarted(quint64 generation);
    void attachEvents() { setEventsAttached(true); }
    void ResetEvents() { setEventsAttached(false); }
    void setEventsAttached(bool attached);

    // Browser events.
    void onTitleChanged();
    void onLoadStarted();
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onLoadBoundPassed();
    void onNewWindow(QWebEngineNewWindowRequest& request);
    void onDownload(QWebEngineDownloadRequest* download);
    void onRenderProcessTerminated(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode);

    // Timers.
    void OnTimerConnect();
    void injectScript();
    void OnTimerMonitoring();
    void reloadIfQuiet();
    bool GetAutoBatteryLeveL();
    void OnTimerGetQrCode();
    void Int_FrmQRCodeClose();

    // The state machine: every move of the state goes through enter().
    void enter(TConsoleState next);
    bool loggedIn() const { return LoggedInState(FState); }
    bool closing() const { return ClosingState(FState); }
    void loginLost();
    void setPageState(TPageState state);

    // Recovery.
    void requestReload();
    void addressAnswersAgain();
    void reloadDue();
    void restartBrowser();

    // Shutdown.
    void browserClosed();
    void closeAfterDestroying();
    void finishClose();

    // The owner's error entry, when there is an owner.
    void ErrorInternal(const QString& PError, const QString& PInfoAdc);

    // IConsoleEffects
    void HideQrWindow() override;
    void ConnectionLost() override;
    void PageDeaf() override;
    void SetChatList(std::shared_ptr<TChatList> PChats) override { FChatList = std::move(PChats); }

    TCEFConfig& FConfig;
    TTimings FTimings;
    IConsoleOwner* FOwner = nullptr;

    // Window.
    QFrame* Pnl_Top = nullptr;
    QLabel* Img_Brasil = nullptr;
    QLabel* Img_LogoInject = nullptr;
    QLabel* Lbl_Caption = nullptr;
    QLabel* lbl_Versao = nullptr;
    QFrame* Pnl_Geral = nullptr;
    TFrmQRCode* FrmQRCode = nullptr;

    // Browser.
    QWebEngineProfile* FProfile = nullptr; // child of the console, deleted after the view
    QPointer<QWebEngineView> FView;
    QPointer<TConsolePage> FPage;

    TConsoleState FState = TConsoleState::Off;
    int LPaginaId = 0;
    int Fzoom = 1;
    QString FDirTemp;
    bool FConectado = false;
    QTimer FTimerConnect;
    QTimer FTimerMonitoring;
    int FCountBattery = 0;
    int FCountBatteryMax = 18;
    TFormQrCodeType FFormType = TFormQrCodeType::Ft_Http;
    std::shared_ptr<TChatList> FChatList;
    bool FMonitorLowBattry = false;
    bool FEventsAttached = false;

    TScriptRequests FRequests;
    // The page's console texts go straight to it, and its notifications straight to the owner.
    TResponseDispatcher FDispatcher;

    // A number per page start: continuations of an older page stop.
    quint64 FPageGeneration = 0;
    bool FRenderStarted = false; // this page's process has been up once
    TRetryBackoff FBackoff;
    bool FDeafNoticed = false; // the operator heard of a deaf page in this streak of recoveries
    QTimer FReloadTimer;       // a reload is due when it fires
    // A page ready for the first recovery period has recovered: its next failure is retried at once, not
    // after the back-off of the trouble before it (a crash minutes after a network outage).
    QTimer FSettledTimer;
    TAddressWatch FAddressWatch;
    QTimer FLoadBound;
    TPageState FPageState = TPageState::None;
    QElapsedTimer FPageUp; // since the page's last start

    // What the owner has heard of the browser's end (never twice, also when the close is forced).
    enum class TEndHeard : std::uint8_t { Nothing, Disconnected, Destroying };
    TEndHeard FEndHeard = TEndHeard::Nothing;
    quint64 FCloseChain = 0; // continuations of the orderly close stop when it is forced
    QTimer FShutdownWatchdog;
};
