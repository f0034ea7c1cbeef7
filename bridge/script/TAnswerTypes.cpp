#include "bridge/script/TAnswerTypes.h"

#include "bridge/records/TChatList.h"
#include "bridge/records/TClassAllGroupContacts.h"
#include "bridge/records/TGetMeClass.h"
#include "bridge/records/TOnChangeConnect.h"
#include "bridge/records/TQrCodeClass.h"
#include "bridge/records/TResponseBattery.h"
#include "bridge/records/TResponseCheckIsConnected.h"
#include "bridge/records/TResponseCheckIsValidNumber.h"
#include "bridge/records/TResponseConsoleMessage.h"
#include "bridge/records/TResponseGetProfilePicThumb.h"
#include "bridge/records/TResponseIsDelivered.h"
#include "bridge/records/TResponseMyNumber.h"
#include "bridge/records/TResponseStatusMessage.h"
#include "bridge/records/TRetornoAllContacts.h"
#include "bridge/records/TRetornoAllGroupAdmins.h"
#include "bridge/records/TRetornoAllGroups.h"
#include "bridge/records/TReturnCheckNumber.h"
#include "bridge/records/TReturnIncomingCall.h"
#include "bridge/records/TSendOutcomeClass.h"
#include "bridge/script/IConsoleEffects.h"
#include "bridge/script/INotificationCenter.h"
#include "bridge/script/TConsoleAnswer.h"
#include "bridge/script/TResponseDispatcher.h"
#include "bridge/script/TScriptRequests.h"

#include <array>

namespace {

using T = TTypeHeader;
using S = TStatusType;
using Src = TAnswerType::TSource;

// Gives every record type the same function signature, so that a plain pointer to it fits in
// TAnswerType::build.
template <class R> std::shared_ptr<TRecordRoot> build(const QString& text) {
    return BuildFromText<R>(text);
}

// The cast is not checked at run time: R must be the type built by the same row, or a base of it.
// A missing record stays a null pointer.
template <class R> std::shared_ptr<R> recordAs(const TConsoleAnswer& answer) {
    return std::static_pointer_cast<R>(answer.Record);
}

// ---- How the dispatcher hands an answer on ---------------------------------------------------------------

// SendNotificationCenterDirect with the record.
void notify(TResponseDispatcher& dispatcher, const TConsoleAnswer& answer) {
    dispatcher.SendNotificationCenterDirect(answer.Type(), recordAs<TClassPadrao>(answer));
}

// The notification center called directly (the current header stays as it is) with the record's result text.
void callbackWithText(TResponseDispatcher& dispatcher, const TConsoleAnswer& answer) {
    if (INotificationCenter* center = dispatcher.NotificationCenter()) {
        const auto record = recordAs<TClassPadraoString>(answer);
        center->Int_OnNotificationCenter(answer.Type(), record ? record->result : QString(), nullptr);
    }
}

// ... with an empty text and the record.
void callbackWithRecord(TResponseDispatcher& dispatcher, const TConsoleAnswer& answer) {
    if (INotificationCenter* center = dispatcher.NotificationCenter())
        center->Int_OnNotificationCenter(answer.Type(), QString(), recordAs<TClassPadrao>(answer));
}

void allContacts(TResponseDispatcher& dispatcher, const TConsoleAnswer& answer) {
    if (INotificationCenter* center = dispatcher.NotificationCenter())
        center->GetAllContactList(recordAs<TRetornoAllContacts>(answer));
}

// The chat answers end the chat request in progress.
void chatAnswer(TResponseDispatcher& dispatcher, const TConsoleAnswer& answer) {
    notify(dispatcher, answer);
    dispatcher.Effects().Requests().setGettingChats(false);
}

// A numbered report of unread messages handed on to the notification center is taken: the page hears it, so
// that it stops reporting its messages. Without a center nobody took it, and the page reports it again.
void unreadMessages(TResponseDispatcher& dispatcher, const TConsoleAnswer& answer) {
    chatAnswer(dispatcher, answer);
    const int report = recordAs<TChatList>(answer)->report;
    if (report > 0 && dispatcher.NotificationCenter())
        dispatcher.Effects().Requests().ReportTaken(report);
}

void allChats(TResponseDispatcher& dispatcher, const TConsoleAnswer& answer) {
    dispatcher.Effects().SetChatList(recordAs<TChatList>(answer));
    chatAnswer(dispatcher, answer);
}

void groupContacts(TResponseDispatcher& dispatcher, const TConsoleAnswer& answer) {
    dispatcher.setHeaderAtual(T::Th_GetAllGroupContacts);
    if (INotificationCenter* center = dispatcher.NotificationCenter())
        center->GetAllGroupContacts(recordAs<TClassAllGroupContacts>(answer));
}

// Both QR answers reach the owner as the web one, without a record.
void qrCode(TResponseDispatcher& dispatcher, const TConsoleAnswer& answer) {
    dispatcher.Effects().ProcessQrCode(recordAs<TQrCodeClass>(answer));
    dispatcher.SendNotificationCenterDirect(T::Th_GetQrCodeWEB, nullptr);
}

void changeConnect(TResponseDispatcher& dispatcher, const TConsoleAnswer& answer) {
    const auto change = recordAs<TOnChangeConnect>(answer);
    if (change->result)
        return;
    if (change->deaf)
        dispatcher.Effects().PageDeaf();
    else
        dispatcher.Effects().ConnectionLost();
}

void inviteLink(TResponseDispatcher& dispatcher, const TConsoleAnswer& answer) {
    if (INotificationCenter* center = dispatcher.NotificationCenter())
        center->GetInviteGroup(answer.ResultText());
}

// ---- The table --------------------------------------------------------------------------------------------

// An answer of the page: its record, how it is handed on.
constexpr TAnswerType answer(T type, Src source, TAnswerType::TBuild build, TAnswerType::THandOn handOn) {
    // Page answers leave the component's status alone and do not keep the QR code window up.
    return {type, source, build, handOn, false, std::nullopt};
}

// A QR code answer: the QR code window stays up.
constexpr TAnswerType qrAnswer(T type, std::optional<S> status) {
    // The record is built from the whole envelope text instead of the result alone. The status is
    // a parameter because the two QR types differ in it: the form one sets
    // Server_ConnectingReaderCode, the web one sets nothing.
    return {type, Src::Whole, build<TQrCodeClass>, qrCode, true, status};
}

// A code the console reports about itself: no record, no hand-on, a status.
constexpr TAnswerType statusCode(T type, S status) {
    // The source is only a filler here, since nothing is built when build is null.
    return {type, Src::Result, nullptr, nullptr, false, status};
}

// Keeps the table complete for values that need no handling: such an answer gets no record, is not
// handed on and changes no status.
constexpr TAnswerType none(T type) {
    return {type, Src::Result, nullptr, nullptr, false, std::nullopt};
}

// The position of a row is the numeric value of its type, so a new row must go exactly where its
// value stands in TTypeHeader. Different codes may share a status: Th_Abort and Th_Disconnected
// both give Server_Disconnected.
constexpr std::array<TAnswerType, TTypeHeaderCount> kRows{{
    none(T::Th_None),
    answer(T::Th_GetAllContacts, Src::Result, build<TRetornoAllContacts>, allContacts),
    answer(T::Th_GetAllChats, Src::Result, build<TChatList>, allChats),
    answer(T::Th_GetUnreadMessages, Src::Result, build<TChatList>, unreadMessages),
    answer(T::Th_GetAllGroupContacts, Src::Result, build<TClassAllGroupContacts>, groupContacts),
    answer(T::Th_GetBatteryLevel, Src::Result, build<TResponseBattery>, callbackWithText),
    qrAnswer(T::Th_GetQrCodeForm, S::Server_ConnectingReaderCode),
    qrAnswer(T::Th_GetQrCodeWEB, std::nullopt),
    answer(T::Th_GetMyNumber, Src::Result, build<TResponseMyNumber>, callbackWithText),
    answer(T::Th_OnChangeConnect, Src::Result, build<TOnChangeConnect>, changeConnect),
    answer(T::Th_getIsDelivered, Src::Result, build<TResponseIsDelivered>, callbackWithText),
    none(T::Th_GetReserv2),
    none(T::Th_GetReserv3),
    none(T::Th_GetReserv4),
    none(T::Th_GetReserv5),
    none(T::Th_GetReserv6),
    none(T::Th_GetReserv7),
    answer(T::Th_GetCheckIsValidNumber, Src::Result, build<TResponseCheckIsValidNumber>, callbackWithRecord),
    answer(T::Th_GetCheckIsConnected, Src::Result, build<TResponseCheckIsConnected>, callbackWithRecord),
    answer(T::Th_GetProfilePicThumb, Src::Result, build<TResponseGetProfilePicThumb>, callbackWithRecord),
    answer(T::Th_getAllGroups, Src::Result, build<TRetornoAllGroups>, notify),
    answer(T::Th_getAllGroupAdmins, Src::Result, build<TRetornoAllGroupAdmins>, notify),
    statusCode(T::Th_Disconnected, S::Server_Disconnected),
    statusCode(T::Th_Disconnecting, S::Server_Disconnecting),
    statusCode(T::Th_Connected, S::Server_Connected),
    statusCode(T::Th_ConnectedDown, S::Server_ConnectedDown),
    statusCode(T::Th_Connecting, S::Server_Connecting),
    none(T::Th_ConnectingFt_Desktop),
    none(T::Th_ConnectingFt_HTTP),
    statusCode(T::Th_ConnectingNoPhone, S::Server_ConnectingNoPhone),
    statusCode(T::Th_Destroy, S::Inject_Destroy),
    statusCode(T::Th_Destroying, S::Inject_Destroying),
    none(T::Th_NewSyncContact),
    none(T::Th_Initializing),
    statusCode(T::Th_Initialized, S::Inject_Initialized),
    statusCode(T::Th_Abort, S::Server_Disconnected),
    none(T::Th_ForceDisconnect),
    none(T::Th_AlterConfig),
    answer(T::Th_GetStatusMessage, Src::Unwrapped, build<TResponseStatusMessage>, notify),
    answer(T::Th_GetGroupInviteLink, Src::Result, nullptr, inviteLink), // no record
    answer(T::Th_GetMe, Src::Unwrapped, build<TGetMeClass>, notify),
    answer(T::Th_NewCheckIsValidNumber, Src::Unwrapped, build<TReturnCheckNumber>, notify),
    answer(T::Th_GetIncomingCall, Src::Result, build<TReturnIncomingCall>, notify),
    answer(T::Th_SendOutcome, Src::Result, build<TSendOutcomeClass>, notify),
}};

// Catches swapped and missing rows while compiling. If a row is left out at the end, the array
// fills the gap with a row of type 0, which does not equal its index; one row too many already
// fails to compile as an excess initializer.
constexpr bool inOrder() {
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (static_cast<std::size_t>(kRows[i].type) != i)
            return false;
    return true;
}
static_assert(inOrder(), "one row per answer type, in the enumeration's order");

} // namespace

const TAnswerType& AnswerType(TTypeHeader type) {
    // A negative value turns into a very large unsigned index, so the single upper bound below
    // covers both ends and yields the first row.
    const auto index = static_cast<std::size_t>(type);
    return index < kRows.size() ? kRows[index] : kRows[0];
}

// Values outside the enumeration get the first row, which has no status, and so leave the
// component's status as it is.
std::optional<TStatusType> StatusAfter(TTypeHeader type) {
    return AnswerType(type).status;
}
