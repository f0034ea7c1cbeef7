#pragma once

#include "bridge/common/TFormQrCodeType.h"
#include "bridge/common/TStatusType.h"
#include "bridge/component/IConsole.h"
#include "bridge/component/IConsoleOwner.h"
#include "bridge/component/IWaitWindow.h"
#include "bridge/component/ZEzuvedOperations.h"
#include "bridge/texts/TTranslatorInject.h"

#include <QMetaMethod>
#include <QMutex>
#include <QString>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCEFConfig;
class TClassAllGroupContacts;
class TGetMeClass;
class TResponseStatusMessage;
class TRetornoAllGroupAdmins;
class TRetornoAllGroups;
class TReturnCheckNumber;
class TReturnIncomingCall;
class ZEzuvedAdjusteNumber;
class ZEzuvedConfig;
class ZEzuvedJS;

// The console of the process (the component's, while it has one); null without one.
IConsole* FrmConsole();

// The bridge component: the one non-visual object through which the application uses WhatsApp Web. It owns
// its settings, number normaliser, script manager and interface texts, creates the browser console on demand
// (through the factory the GUI layer registers), keeps the connection status, turns the console's
// notifications into events (Qt signals) and stops the console on request. It lives on the GUI thread; its
// events are raised there. The operations on chats and groups (ZEzuvedOperations) may be called from any
// thread. Every wait is a timer: Disconnect and ShutDown finish later and are bounded to 10 s whatever the
// browser does.
class ZEzuved : public ZEzuvedOperations, public IConsoleOwner {
    Q_OBJECT
public:
    using TShutDownDone = std::function<void(bool PFinished)>;

    // Where the component stands in its life; moved only by enter(), which refuses a move that cannot
    // happen (nothing comes back once the shutdown has begun, nothing at all once the destructor runs).
    enum class Phase : std::uint8_t {
        NoConsole,     // no console yet, or the one being made failed to start
        ConsoleUp,     // a console runs and takes operations
        Disconnecting, // the console was asked to close; ends at its report or at the 10 s bound
        Disconnected,  // the disconnection has ended; a new login makes a new console
        Closing,       // ShutDown: a disconnection for good; operations are refused from here on
        Closed,        // the shutdown has ended; no console is made again
        Destroying,    // the destructor runs; entered without PhaseChanged (the listeners may be half gone)
    };
    Q_ENUM(Phase)
    // Whether the component may move from one phase to the other.
    static constexpr bool PhaseMayFollow(Phase from, Phase to);

    static constexpr const char* ComponentVersion = "3.8.1.0";
    // Disconnect's bounds: the browser is forced down once after this long, and the wait ends at the limit.
    static constexpr int ForceBrowserDownAfterMs = 6000;
    static constexpr int DisconnectLimitMs = 10000;
    static constexpr int DestroyConsoleDelayMs = 4000;

    // runtime: the process's browser runtime settings. Throws EZEzuvedError when the runtime has been started
    // without its settings file.
    explicit ZEzuved(TCEFConfig& runtime, QObject* owner = nullptr);
    ~ZEzuved() override;

    // Seams the GUI layer fills: how the console and the shutdown wait window are made.
    void setConsoleFactory(TConsoleFactory factory) { FConsoleFactory = std::move(factory); }
    void setWaitWindowFactory(TWaitWindowFactory factory) { FWaitWindowFactory = std::move(factory); }

    // After the owner's stored settings are applied: starts the login when Config.AutoStart is set.
    void Loaded();
    // Makes sure a console exists; false when none can be made (script not ready, runtime error).
    bool ConsolePronto();
    void FormQrCodeStart(bool PViewForm);
    void FormQrCodeStop();
    void FormQrCodeReloader();
    // Authenticated; with PRaise an EZEzuvedError when not.
    bool Auth(bool PRaise) const;
    // The text of Status in the current language.
    QString StatusToStr() const;
    static QString StatusToStr(TStatusType status);
    // Closes the console: the close request, the browser forced down once after 6 s, the wait ended at 10 s.
    // Returns at once; PDone (if given) runs when the disconnection has ended. Throws EZEzuvedError while a
    // disconnection is already under way in the console ("Aguarde... Finalizando aplicação").
    void Disconnect(std::function<void()> PDone = {});
    // With PWarning asks "Deseja Finalizar a aplicação?" first; a declined question calls PDone(false)
    // silently. Otherwise shows the wait window, disconnects and calls PDone(true) when done (at most 10 s).
    // Operations do nothing from here on.
    void ShutDown(bool PWarning, TShutDownDone PDone = {});
    void SetAuth(bool Value);
    void LimparQrCodeInterno();

    ZEzuvedConfig& Config() const { return *FConfig; }
    ZEzuvedJS& InjectJS() const { return *FInjectJS; }
    ZEzuvedAdjusteNumber& AjustNumber() const { return *FAjustNumber; }
    TFormQrCodeType FormQrCodeType() const { return FFormQrCodeType; }
    void setFormQrCodeType(TFormQrCodeType value);
    TLanguageInject LanguageInject() const { return FLanguageInject; }
    void setLanguageInject(TLanguageInject value);
    QString Version() const { return QString::fromLatin1(ComponentVersion); }
    TStatusType Status() const override { return FStatus; }
    bool Authenticated() const { return FStatus == TStatusType::Inject_Initialized; }
    // What the console's page does (TPageState::None without a console); a change raises OnGetStatus.
    TPageState PageState() const { return FConsole ? FPageState : TPageState::None; }
    // The service says whether it has no conversation open (any thread); false until it says so.
    void setServiceIdle(bool idle) { FServiceIdle = idle; }
    int BatteryLevel() const { return FBatteryLevel; }
    QString MyNumber() const;
    QString IsDelivered() const;
    bool FormQrCodeShowing() const;
    void setFormQrCodeShowing(bool value);
    Phase CurrentPhase() const { return FPhase; }
    // A disconnection is under way (between Disconnect and its end).
    bool Disconnecting() const { return disconnecting(FPhase); }
    // ShutDown has begun (and stays so once it has ended).
    bool Closing() const { return closing(FPhase); }
    // Whether the last disconnection had to force the browser down (its page did not close in time): a fact
    // about that disconnection, kept after its end.
    bool BrowserForcedDown() const { return FForcedDown; }

    // Notification entry of the console and the settings (the dispatch table).
    void Int_OnNotificationCenter(TTypeHeader PTypeHeader, const QString& PValue,
                                  std::shared_ptr<TClassPadrao> PReturnClass) override;
    void Int_OnErroInterno(const QString& PError, const QString& PInfoAdc) override;
    void Int_OnUpdateJS();

signals:
    // Each move of CurrentPhase, on the GUI thread (not the move into Destroying).
    void PhaseChanged(ZEzuved::Phase phase);

    // Raised on the GUI thread. Records come as shared pointers: a listener may keep them, and a queued
    // connection hands them to another thread as they are.
    // Unread chats reported by the script's monitor or by GetUnReadMessages.
    void OnGetUnReadMessages(std::shared_ptr<TChatList> Chats);
    // After the status changed (Status, Auth and PageState tell the new one).
    void OnGetStatus(QObject* Sender);
    // The WhatsApp connection became active.
    void OnConnected(QObject* Sender);
    // A failure or warning for the operator (a refused argument, a console error).
    void OnErroAndWarning(QObject* Sender, const QString& PError, const QString& PInfoAdc);

    // The answers of the page's queries.
    void OnGetChatList(std::shared_ptr<TChatList> Chats);
    void OnGetAllContactList(std::shared_ptr<TRetornoAllContacts> AllContacts);
    void OnGetAllGroupList(std::shared_ptr<TRetornoAllGroups> AllGroups);
    void OnGetAllGroupAdmins(std::shared_ptr<TRetornoAllGroupAdmins> AllGroups);
    void OnGetAllGroupContacts(std::shared_ptr<TClassAllGroupContacts> Contacts);
    void OnIsConnected(QObject* Sender, bool Connected);
    void OnGetCheckIsValidNumber(QObject* Sender, const QString& Number, bool IsValid);
    void OnNewGetNumber(std::shared_ptr<TReturnCheckNumber> vCheckNumber);
    void OnGetProfilePicThumb(QObject* Sender, const QString& Base64);
    // MyNumber and IsDelivered hold the new values.
    void OnGetMyNumber(QObject* Sender);
    void OnGetIsDelivered(QObject* Sender);
    void OnGetStatusMessage(std::shared_ptr<TResponseStatusMessage> Result);
    void OnGetInviteGroup(const QString& Invite);
    void OnGetMe(std::shared_ptr<TGetMeClass> vMe);
    void OnGetIncomingCall(std::shared_ptr<TReturnIncomingCall> incomingCall);

    // Login and connection. Sender of OnGetQrCode: the console that read the code; an empty code clears it.
    // With Ft_None the login needs a listener here.
    void OnGetQrCode(QObject* Sender, std::shared_ptr<TResultQRCodeClass> QrCode);
    void OnDisconnected(QObject* Sender);
    // The page lost its connection: the component disconnects.
    void OnDisconnectedBrute(QObject* Sender);
    void OnAfterInjectJS(QObject* Sender);
    void OnAfterInitialize(QObject* Sender);
    // A newer command script is in memory.
    void OnUpdateJS(QObject* Sender);

    // The battery: the console queries its level only while OnLowBattery has a listener (BatteryLevel holds
    // the last level); a level at or below Config.LowBatteryIs raises OnLowBattery, a higher one
    // OnGetBatteryLevel.
    void OnLowBattery(QObject* Sender);
    void OnGetBatteryLevel(QObject* Sender);

protected:
    // IConsoleOwner
    bool TestConnect() const override { return Authenticated(); }
    QStringList InjectScript() const override;
    bool ScriptReady() const override;
    int SecondsMonitor() const override;
    int Zoom() const override;
    void AfterInjectJS() override;
    void GetAllContactList(std::shared_ptr<TRetornoAllContacts> PContacts) override;
    void GetAllGroupContacts(std::shared_ptr<TClassAllGroupContacts> PContacts) override;
    void GetInviteGroup(const QString& PInvite) override;
    bool HasGetQrCodeHandler() const override { return listened(&ZEzuved::OnGetQrCode); }
    void GetQrCode(QObject* PSender, std::shared_ptr<TResultQRCodeClass> PQrCode) override;
    void PageStateChanged(TPageState state) override;
    bool ServiceIdle() const override;

    // A listener of OnLowBattery switches the console's battery queries on, the last one leaving them off.
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

    // ZEzuvedOperations
    IConsole* OperationConsole() const override {
        return FPhase == Phase::ConsoleUp ? FConsole.get() : nullptr;
    }
    bool OperationsAllowed() const override { return FPhase == Phase::ConsoleUp; }
    bool OperationsRefused() const override { return Closing(); }
    bool OperationPageReady() const override { return FPhase == Phase::ConsoleUp && Authenticated(); }
    ZEzuvedAdjusteNumber& Numbers() override { return *FAjustNumber; }
    int OperationAutoDelay() const override;
    bool OperationAutoDelete() const override;
    std::shared_ptr<const TChatList> KeptChatList() const override;
    void RaiseErroAndWarning(const QString& PError, const QString& PInfoAdc) override;

private:
    static constexpr bool disconnecting(Phase phase) {
        return phase == Phase::Disconnecting || phase == Phase::Closing;
    }
    static constexpr bool closing(Phase phase) {
        return phase == Phase::Closing || phase == Phase::Closed || phase == Phase::Destroying;
    }
    // The one place the phase changes.
    void enter(Phase next);
    bool terminating() const;
    void setStatus(TStatusType value);
    void statusEvent();
    // The signal has a listener (for the behaviour that depends on one, as Ft_None's need of OnGetQrCode).
    template <class Signal> bool listened(Signal signal) const {
        return isSignalConnected(QMetaMethod::fromSignal(signal));
    }
    void followLowBatteryListeners();
    void batteryRule(const QString& PValue);
    void initializing();
    // What the component does with each notification code: one row per code (the table in the source).
    struct TNotification;
    using THandleNotification = void (*)(ZEzuved& self, const TNotification& note);
    static THandleNotification NotificationRow(TTypeHeader PTypeHeader);
    void applyStatus(TTypeHeader PTypeHeader);
    // Disconnect's refusal while the console closes by itself ("Aguarde... Finalizando aplicação").
    void refuseWhileConsoleCloses() const;
    // A disconnection asked in the phase given: the first one closes the console, a later one ends with it.
    void disconnectFrom(Phase before, std::function<void()> PDone);
    void startDisconnection();
    // The console calls of a disconnection's steps.
    void forceBrowserDown();
    void giveUpDisconnect();
    void finishDisconnect();
    void onDestroyConsole();
    // Takes the console away: it stops reporting to this component and is deleted on the next turn of the
    // event loop (never inside one of its own calls).
    void dropConsole();

    TCEFConfig& FRuntime;
    TTranslatorInject FTranslator;
    TLanguageInject FLanguageInject = TLanguageInject::TL_Portugues_BR;
    std::unique_ptr<ZEzuvedConfig> FConfig;
    std::unique_ptr<ZEzuvedAdjusteNumber> FAjustNumber;
    std::unique_ptr<ZEzuvedJS> FInjectJS;
    TConsoleFactory FConsoleFactory;
    TWaitWindowFactory FWaitWindowFactory;

    std::unique_ptr<IConsole> FConsole;
    std::vector<std::unique_ptr<IConsole>> FDroppedConsoles;
    // Counts consoles, so a timer continuation never reaches a console made after it was started.
    quint64 FConsoleGeneration = 0;
    // Read by the operations on any thread.
    std::atomic<Phase> FPhase{Phase::NoConsole};
    std::atomic<bool> FServiceIdle{false};

    TFormQrCodeType FFormQrCodeType = TFormQrCodeType::Ft_Http;
    std::atomic<TStatusType> FStatus{TStatusType::Server_Disconnected};
    TPageState FPageState = TPageState::None;
    std::atomic<int> FBatteryLevel{-1};
    // What the console was last told about its battery queries (OnLowBattery's listeners).
    bool FLowBatteryQueries = false;
    mutable QMutex FValuesMutex;
    QString FMyNumber;
    QString FIsDelivered;
    std::shared_ptr<const TChatList> FKeptChatList;

    bool FForcedDown = false;
    QTimer FDestroyTimer;
    QTimer FForceDownTimer;
    QTimer FGiveUpTimer;
    std::vector<std::function<void()>> FDisconnectDone;

    std::unique_ptr<IWaitWindow> FWaitWindow;
};

constexpr bool ZEzuved::PhaseMayFollow(Phase from, Phase to) {
    using P = Phase;
    switch (from) {
    case P::NoConsole:
        return to == P::ConsoleUp || to == P::Disconnected || to == P::Closing || to == P::Destroying;
    case P::ConsoleUp:
        return to == P::NoConsole || to == P::Disconnecting || to == P::Closing || to == P::Destroying;
    case P::Disconnecting:
        return to == P::Disconnected || to == P::Closing || to == P::Destroying;
    case P::Disconnected:
        return to == P::ConsoleUp || to == P::Closing || to == P::Destroying;
    case P::Closing:
        return to == P::Closed || to == P::Destroying;
    case P::Closed:
        return to == P::Destroying;
    case P::Destroying:
        return false;
    }
    return false;
}
