#include "bridge/component/ZEzuved.h"

#include "bridge/common/ZEzuvedError.h"
#include "bridge/component/ZEzuvedAdjusteNumber.h"
#include "bridge/component/ZEzuvedConfig.h"
#include "bridge/records/TChatList.h"
#include "bridge/records/TClassAllGroupContacts.h"
#include "bridge/records/TGetMeClass.h"
#include "bridge/records/TResponseCheckIsConnected.h"
#include "bridge/records/TResponseCheckIsValidNumber.h"
#include "bridge/records/TResponseGetProfilePicThumb.h"
#include "bridge/records/TResponseStatusMessage.h"
#include "bridge/records/TResultQRCodeClass.h"
#include "bridge/records/TRetornoAllContacts.h"
#include "bridge/records/TRetornoAllGroupAdmins.h"
#include "bridge/records/TRetornoAllGroups.h"
#include "bridge/records/TReturnCheckNumber.h"
#include "bridge/records/TReturnIncomingCall.h"
#include "bridge/records/TSendOutcomeClass.h"
#include "bridge/runtime/TCEFConfig.h"
#include "bridge/script/TAnswerTypes.h"
#include "bridge/script/TScriptRequests.h"
#include "bridge/script/ZEzuvedJS.h"
#include "common/TDialogs.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <array>
#include <optional>

#include <utility>

namespace {

std::atomic<IConsole*> processConsole{nullptr};

QString applicationTitle() {
    return QCoreApplication::applicationName();
}

template <class Record> std::shared_ptr<Record> as(const std::shared_ptr<TClassPadrao>& record) {
    return std::dynamic_pointer_cast<Record>(record);
}

} // namespace

IConsole* FrmConsole() {
    return processConsole;
}

ZEzuved::ZEzuved(TCEFConfig& runtime, QObject* owner) : ZEzuvedOperations(owner), FRuntime(runtime) {
    FDestroyTimer.setSingleShot(true);
    FDestroyTimer.setInterval(DestroyConsoleDelayMs);
    connect(&FDestroyTimer, &QTimer::timeout, this, &ZEzuved::onDestroyConsole);
    // The bounds are promises to the operator: precise timers, not the coarse default (5 % early).
    FForceDownTimer.setTimerType(Qt::PreciseTimer);
    FGiveUpTimer.setTimerType(Qt::PreciseTimer);
    FForceDownTimer.setSingleShot(true);
    FForceDownTimer.setInterval(ForceBrowserDownAfterMs);
    connect(&FForceDownTimer, &QTimer::timeout, this, &ZEzuved::forceBrowserDown);
    FGiveUpTimer.setSingleShot(true);
    FGiveUpTimer.setInterval(DisconnectLimitMs);
    connect(&FGiveUpTimer, &QTimer::timeout, this, &ZEzuved::giveUpDisconnect);
    // The texts first: everything below may show one.
    setLanguageInject(TLanguageInject::TL_Portugues_BR);

    if (!FRuntime.InDesigner() && !FRuntime.IniFIle())
        throw EZEzuvedError(QStringLiteral("\n") + InjectText(TTextKey::Text_RuntimeNotStarted));

    FConfig = std::make_unique<ZEzuvedConfig>(this, &FRuntime);
    FConfig->OnNotificationCenter = [this](TTypeHeader header, const QString& value,
                                           std::shared_ptr<TClassPadrao> record) {
        Int_OnNotificationCenter(header, value, std::move(record));
    };
    FConfig->setAutoDelay(1000);
    FConfig->setSecondsMonitor(3);
    FConfig->setControlSend(true);
    FConfig->setLowBatteryIs(30);
    FConfig->setControlSendTimeSec(8);

    FAjustNumber = std::make_unique<ZEzuvedAdjusteNumber>();

    FInjectJS = std::make_unique<ZEzuvedJS>(FRuntime);
    FInjectJS->OnUpdateJS = [this] { Int_OnUpdateJS(); };
    FInjectJS->OnErrorInternal = [this](const QString& error, const QString& info) {
        Int_OnErroInterno(error, info);
    };
}

ZEzuved::~ZEzuved() {
    // No event reaches the application from here on: its window may be half gone already.
    enter(Phase::Destroying);
    try {
        FormQrCodeStop();
    } catch (const std::exception&) {
    }
    DropPendingOperations();
    FDestroyTimer.stop();
    FForceDownTimer.stop();
    FGiveUpTimer.stop();
    FDisconnectDone.clear();
    if (FConsole) {
        if (processConsole == FConsole.get())
            processConsole = nullptr;
        try {
            FConsole->setOwner(nullptr);
        } catch (const std::exception&) {
        }
        FConsole.reset();
    }
    FDroppedConsoles.clear();
    FWaitWindow.reset();
}

void ZEzuved::enter(Phase next) {
    const Phase previous = FPhase;
    if (next == previous || !PhaseMayFollow(previous, next))
        return;
    FPhase = next;
    if (next != Phase::Destroying)
        emit PhaseChanged(next);
}

bool ZEzuved::terminating() const {
    return Closing() || QCoreApplication::closingDown();
}

void ZEzuved::Loaded() {
    if (!FRuntime.InDesigner() && FConfig->AutoStart())
        FormQrCodeStart(false);
}

void ZEzuved::setLanguageInject(TLanguageInject value) {
    FLanguageInject = value;
    FTranslator.SetTranslator(value);
}

QString ZEzuved::MyNumber() const {
    QMutexLocker lock(&FValuesMutex);
    return FMyNumber;
}

QString ZEzuved::IsDelivered() const {
    QMutexLocker lock(&FValuesMutex);
    return FIsDelivered;
}

std::shared_ptr<const TChatList> ZEzuved::KeptChatList() const {
    QMutexLocker lock(&FValuesMutex);
    return FKeptChatList;
}

int ZEzuved::OperationAutoDelay() const {
    return FConfig->AutoDelay();
}

bool ZEzuved::OperationAutoDelete() const {
    return FConfig->AutoDelete();
}

QStringList ZEzuved::InjectScript() const {
    return FInjectJS->JSScript();
}

bool ZEzuved::ScriptReady() const {
    return FInjectJS->Ready();
}

int ZEzuved::SecondsMonitor() const {
    return FConfig->SecondsMonitor();
}

int ZEzuved::Zoom() const {
    return FConfig->Zoom();
}

// ---- console and login

bool ZEzuved::ConsolePronto() {
    if (FRuntime.ErrorInt())
        return FConsole != nullptr;
    if (FPhase == Phase::ConsoleUp)
        return true;
    // Once the shutdown has begun no console is made again.
    if (Closing())
        return false;
    // A console that is being or has been closed is never used again: a new login gets a new one.
    if (FConsole) {
        dropConsole();
        if (Disconnecting())
            finishDisconnect();
    }
    FDestroyTimer.stop();
    try {
        FInjectJS->UpdateNow();
        if (FInjectJS->Ready() && FConsoleFactory) {
            std::unique_ptr<IConsole> console = FConsoleFactory();
            if (console) {
                ++FConsoleGeneration;
                FConsole = std::move(console);
                processConsole = FConsole.get();
                enter(Phase::ConsoleUp);
                FConsole->setOwner(this);
                FLowBatteryQueries = listened(&ZEzuved::OnLowBattery);
                FConsole->setMonitorLowBattry(FLowBatteryQueries);
                FConsole->Connect();
            }
        }
    } catch (const std::exception&) {
        // A console that failed to start is not kept: the next login starts from a fresh one.
        if (FPhase == Phase::ConsoleUp)
            enter(Phase::NoConsole);
        dropConsole();
        return false;
    }
    return FConsole != nullptr;
}

void ZEzuved::FormQrCodeStart(bool PViewForm) {
    if (terminating())
        return;
    const bool hadConsole = FPhase == Phase::ConsoleUp;
    const TStatusType status = FStatus;
    if (status == TStatusType::Inject_Destroying || status == TStatusType::Server_Disconnecting) {
        TDialogs::error(applicationTitle(), InjectText(TTextKey::Text_PreviousSessionClosing));
        return;
    }
    bool view = true;
    if (status == TStatusType::Inject_Destroy || status == TStatusType::Server_Disconnected) {
        if (!ConsolePronto()) {
            TDialogs::error(applicationTitle(), InjectText(TTextKey::Text_ScriptNotReady));
            return;
        }
        view = PViewForm;
        if (hadConsole)
            FormQrCodeReloader();
    }
    // The console's own check, made here so that the caller still hears of it.
    if (FFormQrCodeType == TFormQrCodeType::Ft_None && !HasGetQrCodeHandler())
        throw EZEzuvedError(InjectText(TTextKey::Text_NoQrCodeHandler));
    const quint64 generation = FConsoleGeneration;
    QTimer::singleShot(30, this, [this, view, generation] {
        if (terminating() || !FConsole || generation != FConsoleGeneration)
            return;
        try {
            FConsole->StartQrCode(FFormQrCodeType, view);
        } catch (const EZEzuvedError& error) {
            Int_OnErroInterno(error.Message(), QString());
        }
    });
}

void ZEzuved::FormQrCodeStop() {
    if (FConsole)
        FConsole->StopQrCode(FFormQrCodeType);
}

void ZEzuved::FormQrCodeReloader() {
    if (FConsole)
        FConsole->ReloaderWeb();
}

void ZEzuved::setFormQrCodeType(TFormQrCodeType value) {
    if (value == FFormQrCodeType)
        return;
    if (FStatus == TStatusType::Inject_Initialized)
        throw EZEzuvedError(InjectText(TTextKey::Text_AfterInitComponent));
    const auto store = [this, value] {
        FFormQrCodeType = value;
        FStatus = TStatusType::Server_Disconnected;
    };
    try {
        LimparQrCodeInterno();
        if (FConsole)
            FConsole->StopWebBrowser();
    } catch (...) {
        store();
        throw;
    }
    store();
}

bool ZEzuved::FormQrCodeShowing() const {
    if (!FConsole)
        return false;
    switch (FFormQrCodeType) {
    case TFormQrCodeType::Ft_Desktop:
        return FConsole->QrWindowVisible();
    case TFormQrCodeType::Ft_Http:
        return FConsole->WindowVisible();
    case TFormQrCodeType::Ft_None:
        break;
    }
    return false;
}

void ZEzuved::setFormQrCodeShowing(bool) {
    if (FConsole) {
        if (FFormQrCodeType == TFormQrCodeType::Ft_Desktop) {
            FConsole->ShowQrWindow(FFormQrCodeType);
            return;
        }
        if (FFormQrCodeType == TFormQrCodeType::Ft_Http || Authenticated()) {
            FConsole->ShowWindow();
            return;
        }
    }
    if (FFormQrCodeType != TFormQrCodeType::Ft_None)
        throw EZEzuvedError(InjectText(TTextKey::Text_UnknownError));
}

bool ZEzuved::Auth(bool PRaise) const {
    const bool result = Authenticated();
    if (!result && PRaise)
        throw EZEzuvedError(InjectText(TTextKey::Text_Status_Server_Disconnected));
    return result;
}

QString ZEzuved::StatusToStr() const {
    return StatusToStr(FStatus);
}

QString ZEzuved::StatusToStr(TStatusType status) {
    switch (status) {
    case TStatusType::Inject_Initialized:
        return InjectText(TTextKey::Text_Status_Inject_Initialized);
    case TStatusType::Inject_Initializing:
        return InjectText(TTextKey::Text_Status_Inject_Initializing);
    case TStatusType::Inject_Destroying:
        return InjectText(TTextKey::Text_Status_Inject_Destroying);
    case TStatusType::Inject_Destroy:
        return InjectText(TTextKey::Text_Status_Inject_Destroy);
    case TStatusType::Server_Disconnected:
        return InjectText(TTextKey::Text_Status_Server_Disconnected);
    case TStatusType::Server_Disconnecting:
        return InjectText(TTextKey::Text_Status_Server_Disconnecting);
    case TStatusType::Server_Connected:
        return InjectText(TTextKey::Text_Status_Server_Connected);
    case TStatusType::Server_ConnectedDown:
        return InjectText(TTextKey::Text_Status_Server_ConnectedDown);
    case TStatusType::Server_Connecting:
        return InjectText(TTextKey::Text_Status_Server_Connecting);
    case TStatusType::Server_ConnectingNoPhone:
        return InjectText(TTextKey::Text_Status_Server_ConnectingNoPhone);
    case TStatusType::Server_ConnectingReaderCode:
        return InjectText(TTextKey::Text_Status_Server_ConnectingReaderCode);
    case TStatusType::Server_TimeOut:
        return InjectText(TTextKey::Text_Status_Server_TimeOut);
    }
    return QString();
}

// ---- dispatch

void ZEzuved::setStatus(TStatusType value) {
    const bool wasReady = Authenticated();
    FStatus = value;
    // The page's sends are its own business until it leaves the ready state; then the queue takes over.
    if (wasReady && !Authenticated())
        PageLeft();
}

void ZEzuved::statusEvent() {
    emit OnGetStatus(this);
}

void ZEzuved::Int_OnErroInterno(const QString& PError, const QString& PInfoAdc) {
    if (FPhase != Phase::Destroying)
        emit OnErroAndWarning(this, PError, PInfoAdc);
}

void ZEzuved::RaiseErroAndWarning(const QString& PError, const QString& PInfoAdc) {
    Int_OnErroInterno(PError, PInfoAdc);
}

void ZEzuved::Int_OnUpdateJS() {
    if (FPhase != Phase::Destroying)
        emit OnUpdateJS(this);
}

void ZEzuved::AfterInjectJS() {
    emit OnAfterInjectJS(this);
}

void ZEzuved::GetAllContactList(std::shared_ptr<TRetornoAllContacts> PContacts) {
    emit OnGetAllContactList(std::move(PContacts));
}

void ZEzuved::GetAllGroupContacts(std::shared_ptr<TClassAllGroupContacts> PContacts) {
    emit OnGetAllGroupContacts(std::move(PContacts));
}

void ZEzuved::GetInviteGroup(const QString& PInvite) {
    emit OnGetInviteGroup(PInvite);
}

void ZEzuved::GetQrCode(QObject* PSender, std::shared_ptr<TResultQRCodeClass> PQrCode) {
    emit OnGetQrCode(PSender, std::move(PQrCode));
}

bool ZEzuved::ServiceIdle() const {
    return FServiceIdle && QueuedSends() == 0;
}

void ZEzuved::PageStateChanged(TPageState state) {
    if (FPhase == Phase::Destroying || state == FPageState)
        return;
    FPageState = state;
    statusEvent();
}

struct ZEzuved::TNotification {
    TTypeHeader type;
    const QString& value;
    const std::shared_ptr<TClassPadrao>& record;
    IConsole* console; // the console at the time of the call, if any

    template <class Record> std::shared_ptr<Record> as() const { return ::as<Record>(record); }
    // The chat answers must carry their list.
    std::shared_ptr<TChatList> chatList() const {
        std::shared_ptr<TChatList> chats = as<TChatList>();
        if (!chats)
            throw EZEzuvedError(InjectText(TTextKey::Text_UnknownError) +
                                QStringLiteral(" in Int_OnNotificationCenter"));
        return chats;
    }
};

void ZEzuved::Int_OnNotificationCenter(TTypeHeader PTypeHeader, const QString& PValue,
                                       std::shared_ptr<TClassPadrao> PReturnClass) {
    if (FPhase == Phase::Destroying)
        return;
    if (const THandleNotification handle = NotificationRow(PTypeHeader))
        handle(*this, TNotification{PTypeHeader, PValue, PReturnClass, FConsole.get()});
}

// The status the code stands for (TAnswerTypes), then the status event.
void ZEzuved::applyStatus(TTypeHeader PTypeHeader) {
    if (const std::optional<TStatusType> status = StatusAfter(PTypeHeader))
        setStatus(*status);
    statusEvent();
}

ZEzuved::THandleNotification ZEzuved::NotificationRow(TTypeHeader PTypeHeader) {
    using T = TTypeHeader;
    using N = TNotification;
    struct Row {
        T type;
        THandleNotification handle;
    };
    // Codes that only change the status.
    constexpr THandleNotification status = [](ZEzuved& self, const N& note) { self.applyStatus(note.type); };
    constexpr auto nothing = [](T type) { return Row{type, nullptr}; };
    static constexpr std::array<Row, TTypeHeaderCount> rows{{
        nothing(T::Th_None),
        nothing(T::Th_GetAllContacts), // comes through GetAllContactList
        {T::Th_GetAllChats,
         [](ZEzuved& self, const N& note) {
             std::shared_ptr<TChatList> chats = note.chatList();
             {
                 QMutexLocker lock(&self.FValuesMutex);
                 self.FKeptChatList = chats;
             }
             emit self.OnGetChatList(std::move(chats));
         }},
        {T::Th_GetUnreadMessages,
         [](ZEzuved& self, const N& note) {
             std::shared_ptr<TChatList> chats = note.chatList();
             emit self.OnGetUnReadMessages(std::move(chats));
         }},
        nothing(T::Th_GetAllGroupContacts), // comes through GetAllGroupContacts
        {T::Th_GetBatteryLevel, [](ZEzuved& self, const N& note) { self.batteryRule(note.value); }},
        {T::Th_GetQrCodeForm, status},
        nothing(T::Th_GetQrCodeWEB),
        {T::Th_GetMyNumber,
         [](ZEzuved& self, const N& note) {
             const QString number = self.FAjustNumber->FormatOut(note.value);
             {
                 QMutexLocker lock(&self.FValuesMutex);
                 self.FMyNumber = number;
             }
             emit self.OnGetMyNumber(&self);
         }},
        nothing(T::Th_OnChangeConnect), // the console turns a lost connection into Th_ForceDisconnect
        {T::Th_getIsDelivered,
         [](ZEzuved& self, const N& note) {
             const QString delivered = self.FAjustNumber->FormatOut(note.value);
             {
                 QMutexLocker lock(&self.FValuesMutex);
                 self.FIsDelivered = delivered;
             }
             emit self.OnGetIsDelivered(&self);
         }},
        nothing(T::Th_GetReserv2),
        nothing(T::Th_GetReserv3),
        nothing(T::Th_GetReserv4),
        nothing(T::Th_GetReserv5),
        nothing(T::Th_GetReserv6),
        nothing(T::Th_GetReserv7),
        {T::Th_GetCheckIsValidNumber,
         [](ZEzuved& self, const N& note) {
             if (const auto record = note.as<TResponseCheckIsValidNumber>(); note.console && record)
                 emit self.OnGetCheckIsValidNumber(&self, record->Number, record->Result);
         }},
        {T::Th_GetCheckIsConnected,
         [](ZEzuved& self, const N& note) {
             if (const auto record = note.as<TResponseCheckIsConnected>(); note.console && record)
                 emit self.OnIsConnected(&self, record->result);
         }},
        {T::Th_GetProfilePicThumb,
         [](ZEzuved& self, const N& note) {
             if (const auto record = note.as<TResponseGetProfilePicThumb>(); note.console && record)
                 emit self.OnGetProfilePicThumb(&self, record->Base64);
         }},
        {T::Th_getAllGroups,
         [](ZEzuved& self, const N& note) { emit self.OnGetAllGroupList(note.as<TRetornoAllGroups>()); }},
        {T::Th_getAllGroupAdmins,
         [](ZEzuved& self, const N& note) {
             emit self.OnGetAllGroupAdmins(note.as<TRetornoAllGroupAdmins>());
         }},
        {T::Th_Disconnected,
         [](ZEzuved& self, const N&) {
             self.SetAuth(false);
             self.LimparQrCodeInterno();
         }},
        {T::Th_Disconnecting, status},
        {T::Th_Connected,
         [](ZEzuved& self, const N&) {
             self.SetAuth(true);
             self.LimparQrCodeInterno();
         }},
        {T::Th_ConnectedDown,
         [](ZEzuved& self, const N& note) {
             self.applyStatus(note.type);
             self.Disconnect();
         }},
        {T::Th_Connecting, status},
        nothing(T::Th_ConnectingFt_Desktop),
        nothing(T::Th_ConnectingFt_HTTP),
        {T::Th_ConnectingNoPhone, status},
        {T::Th_Destroy,
         [](ZEzuved& self, const N& note) {
             self.applyStatus(note.type);
             // The console is in the middle of its own call: the disconnection ends on the next turn.
             if (self.Disconnecting())
                 QTimer::singleShot(0, &self, [&self] {
                     if (self.Disconnecting())
                         self.finishDisconnect();
                 });
         }},
        {T::Th_Destroying, status},
        nothing(T::Th_NewSyncContact),
        {T::Th_Initializing,
         [](ZEzuved& self, const N& note) {
             if (note.console)
                 self.initializing();
         }},
        {T::Th_Initialized,
         [](ZEzuved& self, const N& note) {
             if (const std::optional<TStatusType> initialized = StatusAfter(note.type))
                 self.setStatus(*initialized);
             emit self.OnAfterInitialize(&self);
             self.statusEvent();
             // Outside the console's call: the sends that waited for the page go out now.
             QTimer::singleShot(0, &self, [&self] { self.ReleaseWaitingSends(); });
         }},
        {T::Th_Abort, status},
        {T::Th_ForceDisconnect,
         [](ZEzuved& self, const N&) {
             emit self.OnDisconnectedBrute(&self);
             try {
                 self.Disconnect();
             } catch (const EZEzuvedError&) {
                 // A disconnection is already under way: nothing more to do.
             }
         }},
        {T::Th_AlterConfig,
         [](ZEzuved& self, const N& note) {
             if (note.console)
                 note.console->SetZoom(self.FConfig->Zoom());
         }},
        {T::Th_GetStatusMessage,
         [](ZEzuved& self, const N& note) {
             emit self.OnGetStatusMessage(note.as<TResponseStatusMessage>());
         }},
        nothing(T::Th_GetGroupInviteLink), // comes through GetInviteGroup
        {T::Th_GetMe, [](ZEzuved& self, const N& note) { emit self.OnGetMe(note.as<TGetMeClass>()); }},
        {T::Th_NewCheckIsValidNumber,
         [](ZEzuved& self, const N& note) { emit self.OnNewGetNumber(note.as<TReturnCheckNumber>()); }},
        {T::Th_GetIncomingCall,
         [](ZEzuved& self, const N& note) { emit self.OnGetIncomingCall(note.as<TReturnIncomingCall>()); }},
        {T::Th_SendOutcome,
         [](ZEzuved& self, const N& note) {
             if (const auto record = note.as<TSendOutcomeClass>())
                 self.SendOutcomeArrived(*record);
         }},
    }};
    constexpr auto inOrder = [] {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (static_cast<std::size_t>(rows[i].type) != i)
                return false;
        return true;
    };
    static_assert(inOrder(), "one row per notification code, in the enumeration's order");
    const auto index = static_cast<std::size_t>(PTypeHeader);
    return index < rows.size() ? rows[index].handle : nullptr;
}

void ZEzuved::connectNotify(const QMetaMethod& signal) {
    if (signal != QMetaMethod::fromSignal(&ZEzuved::OnLowBattery))
        return;
    // A listener may connect from another thread; the console is told on its own.
    if (QThread::currentThread() == thread())
        followLowBatteryListeners();
    else
        QMetaObject::invokeMethod(this, &ZEzuved::followLowBatteryListeners, Qt::QueuedConnection);
}

void ZEzuved::disconnectNotify(const QMetaMethod& signal) {
    // An invalid signal: every signal was disconnected at once. Looked at on the next turn of the event loop:
    // when a listener's context object dies, Qt calls this before the connection is gone and with its
    // connection lock held.
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&ZEzuved::OnLowBattery))
        QMetaObject::invokeMethod(this, &ZEzuved::followLowBatteryListeners, Qt::QueuedConnection);
}

void ZEzuved::followLowBatteryListeners() {
    const bool wanted = listened(&ZEzuved::OnLowBattery);
    if (wanted == FLowBatteryQueries)
        return;
    FLowBatteryQueries = wanted;
    if (FConsole)
        FConsole->setMonitorLowBattry(wanted);
}

void ZEzuved::batteryRule(const QString& PValue) {
    bool ok = false;
    const int level = PValue.toInt(&ok, 10);
    FBatteryLevel = ok ? level : -1;
    if (!listened(&ZEzuved::OnLowBattery))
        return;
    if (FBatteryLevel <= FConfig->LowBatteryIs())
        emit OnLowBattery(this);
    else
        emit OnGetBatteryLevel(this);
}

void ZEzuved::initializing() {
    try {
        FConsole->Requests().GetMyNumber();
    } catch (const EZEzuvedError& error) {
        Int_OnErroInterno(error.Message(), QString());
    }
    // The page takes the number request first; then the connection is released (Th_Initialized) and the
    // status event follows.
    const quint64 generation = FConsoleGeneration;
    QTimer::singleShot(40, this, [this, generation] {
        if (terminating() || !FConsole || generation != FConsoleGeneration)
            return;
        try {
            FConsole->Requests().GetAllContacts(true);
        } catch (const EZEzuvedError& error) {
            Int_OnErroInterno(error.Message(), QString());
        }
        statusEvent();
    });
}

void ZEzuved::SetAuth(bool Value) {
    if (Value && FStatus == TStatusType::Server_Connected)
        return;
    if (Value) {
        setStatus(TStatusType::Server_Connected);
        if (FConsole)
            FConsole->StopQrCodePolling();
        emit OnConnected(this);
    } else if (FStatus == TStatusType::Server_Connected) {
        setStatus(TStatusType::Server_Disconnected);
        if (FConsole)
            FConsole->DisConnect();
        emit OnDisconnected(this);
    }
    statusEvent();
}

void ZEzuved::LimparQrCodeInterno() {
    if (!HasGetQrCodeHandler())
        return;
    std::shared_ptr<TResultQRCodeClass> empty =
        BuildFromText<TResultQRCodeClass>(QStringLiteral("{\"result\":[]}"));
    emit OnGetQrCode(this, std::move(empty));
}

// ---- disconnection and shutdown

void ZEzuved::refuseWhileConsoleCloses() const {
    const TStatusType status = FStatus;
    if (status == TStatusType::Inject_Destroying || status == TStatusType::Server_Disconnecting)
        throw EZEzuvedError(InjectText(TTextKey::Text_ClosingApplication));
}

void ZEzuved::Disconnect(std::function<void()> PDone) {
    refuseWhileConsoleCloses();
    disconnectFrom(FPhase, std::move(PDone));
}

void ZEzuved::disconnectFrom(Phase before, std::function<void()> PDone) {
    if (PDone)
        FDisconnectDone.push_back(std::move(PDone));
    switch (before) {
    case Phase::NoConsole:
    case Phase::ConsoleUp:
        startDisconnection();
        return;
    case Phase::Disconnecting:
    case Phase::Closing:
        return; // a later call ends with the disconnection under way
    case Phase::Disconnected:
    case Phase::Closed:
        finishDisconnect(); // it ends at once: the last one has ended
        return;
    case Phase::Destroying:
        return;
    }
}

void ZEzuved::startDisconnection() {
    // A closing console takes no more operations; those still waiting are dropped.
    if (FConsole)
        enter(Phase::Disconnecting); // within a shutdown the phase stays Closing
    DropPendingOperations();
    if (!FConsole) {
        finishDisconnect();
        return;
    }
    FForcedDown = false;
    FForceDownTimer.start();
    FGiveUpTimer.start();
    try {
        FConsole->RequestClose();
    } catch (const std::exception&) {
        // The bounds below end the wait whatever the console does.
    }
    if (FStatus == TStatusType::Inject_Destroy)
        QTimer::singleShot(0, this, [this] {
            if (Disconnecting())
                finishDisconnect();
        });
}

void ZEzuved::forceBrowserDown() {
    if (!Disconnecting() || FForcedDown || FStatus == TStatusType::Inject_Destroy || !FConsole)
        return;
    FForcedDown = true;
    try {
        FConsole->ForceBrowserDown();
    } catch (const std::exception&) {
    }
}

void ZEzuved::giveUpDisconnect() {
    if (!Disconnecting())
        return;
    // The console never reported its end: it is dropped, and the component is as after a normal end.
    dropConsole();
    if (FStatus != TStatusType::Inject_Destroy) {
        setStatus(TStatusType::Inject_Destroy);
        statusEvent();
    }
    finishDisconnect();
}

void ZEzuved::finishDisconnect() {
    enter(Closing() ? Phase::Closed : Phase::Disconnected);
    FForceDownTimer.stop();
    FGiveUpTimer.stop();
    if (FConsole)
        FDestroyTimer.start();
    std::vector<std::function<void()>> done = std::move(FDisconnectDone);
    FDisconnectDone.clear();
    for (const std::function<void()>& callback : done)
        callback();
}

void ZEzuved::onDestroyConsole() {
    FDestroyTimer.stop();
    try {
        dropConsole();
    } catch (const std::exception&) {
    }
}

void ZEzuved::dropConsole() {
    if (!FConsole)
        return;
    std::unique_ptr<IConsole> dying = std::move(FConsole);
    DropPendingOperations();
    if (processConsole == dying.get())
        processConsole = nullptr;
    {
        QMutexLocker lock(&FValuesMutex);
        FKeptChatList.reset();
    }
    try {
        dying->setOwner(nullptr);
    } catch (const std::exception&) {
    }
    FDroppedConsoles.push_back(std::move(dying));
    QTimer::singleShot(0, this, [this] { FDroppedConsoles.clear(); });
}

void ZEzuved::ShutDown(bool PWarning, TShutDownDone PDone) {
    const auto report = [this](TShutDownDone done, bool finished) {
        if (done)
            QTimer::singleShot(0, this, [done = std::move(done), finished] { done(finished); });
    };
    if (PWarning && !TDialogs::question(applicationTitle(), InjectText(TTextKey::Text_ShutdownAsk))) {
        report(std::move(PDone), false);
        return;
    }
    // Refused before anything changes: the component stays as it was.
    refuseWhileConsoleCloses();
    const Phase before = FPhase;
    enter(Phase::Closing);
    DropPendingOperations();
    if (FWaitWindowFactory && !FWaitWindow) {
        FWaitWindow = FWaitWindowFactory([this] { return FStatus == TStatusType::Inject_Destroy; });
        if (FWaitWindow)
            FWaitWindow->Show();
    }
    disconnectFrom(before, [this, report, done = std::move(PDone)]() mutable {
        FWaitWindow.reset();
        report(std::move(done), true);
    });
}
