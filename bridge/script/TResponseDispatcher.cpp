#include "bridge/script/TResponseDispatcher.h"

#include "bridge/common/LogAdd.h"
#include "bridge/records/TChatList.h"
#include "bridge/records/TClassAllGroupContacts.h"
#include "bridge/records/TOnChangeConnect.h"
#include "bridge/records/TQrCodeClass.h"
#include "bridge/records/TResponseConsoleMessage.h"
#include "bridge/records/TRetornoAllContacts.h"
#include "bridge/script/IConsoleEffects.h"
#include "bridge/script/TConsoleAnswer.h"
#include "bridge/script/TConsoleIntake.h"
#include "bridge/script/TScriptRequests.h"
#include "bridge/texts/TTranslatorInject.h"

namespace {

using T = TTypeHeader;

bool isQrCode(TTypeHeader type) {
    return type == T::Th_GetQrCodeForm || type == T::Th_GetQrCodeWEB;
}

template <class R> std::shared_ptr<R> recordAs(const TConsoleAnswer& answer) {
    return std::static_pointer_cast<R>(answer.Record);
}

QString resultOf(const TConsoleAnswer& answer) {
    const auto record = recordAs<TClassPadraoString>(answer);
    return record ? record->result : QString();
}

} // namespace

void TResponseDispatcher::ExecuteCommandConsole(const TConsoleAnswer& PAnswer) {
    if (!PAnswer.Envelope)
        return;
    const QString& whole = PAnswer.Envelope->JsonString;
    if (whole.isEmpty() || whole == QStringView(FrmConsole_JS_RetornoVazio))
        return;
    if (reportUnknown(PAnswer))
        return;
    if (PAnswer.ResultText() == QStringView(FrmConsole_JS_RetornoVazio)) {
        LogAdd(whole, QStringLiteral("CONSOLE"));
        return;
    }
    if (!isQrCode(PAnswer.Type()))
        FEffects.HideQrWindow();
    dispatch(PAnswer);
}

bool TResponseDispatcher::reportUnknown(const TConsoleAnswer& PAnswer) {
    if (PAnswer.Type() != T::Th_None)
        return false;
    const QString& result = PAnswer.ResultText();
    if (!result.isEmpty()) {
        LogAdd(result, InjectText(TTextKey::Text_UnknownClass));
        FEffects.ErrorInternal(InjectText(TTextKey::Text_UnknownAnswer), result);
    }
    return true;
}

void TResponseDispatcher::callbackWithText(const TConsoleAnswer& PAnswer, const QString& text) {
    if (FEffects.HasNotificationCenter())
        FEffects.NotificationCenter(PAnswer.Type(), text, nullptr);
}

void TResponseDispatcher::callbackWithRecord(const TConsoleAnswer& PAnswer) {
    if (FEffects.HasNotificationCenter())
        FEffects.NotificationCenter(PAnswer.Type(), QString(), recordAs<TClassPadrao>(PAnswer));
}

void TResponseDispatcher::dispatch(const TConsoleAnswer& PAnswer) {
    const T type = PAnswer.Type();
    switch (type) {
    case T::Th_GetAllContacts:
        FEffects.GetAllContactList(recordAs<TRetornoAllContacts>(PAnswer));
        break;
    case T::Th_GetAllChats:
        FEffects.SetChatList(recordAs<TChatList>(PAnswer));
        FEffects.Notify(type, recordAs<TClassPadrao>(PAnswer));
        FEffects.Requests().setGettingChats(false);
        break;
    case T::Th_GetUnreadMessages:
        FEffects.Notify(type, recordAs<TClassPadrao>(PAnswer));
        FEffects.Requests().setGettingChats(false);
        break;
    case T::Th_GetAllGroupContacts:
        FEffects.GetAllGroupContacts(recordAs<TClassAllGroupContacts>(PAnswer));
        break;
    case T::Th_GetBatteryLevel:
    case T::Th_GetMyNumber:
    case T::Th_getIsDelivered:
        callbackWithText(PAnswer, resultOf(PAnswer));
        break;
    case T::Th_GetQrCodeForm:
    case T::Th_GetQrCodeWEB:
        FEffects.ProcessQrCode(recordAs<TQrCodeClass>(PAnswer));
        FEffects.Notify(T::Th_GetQrCodeWEB, nullptr);
        break;
    case T::Th_OnChangeConnect:
        if (!recordAs<TOnChangeConnect>(PAnswer)->result)
            FEffects.ConnectionLost();
        break;
    case T::Th_GetCheckIsValidNumber:
    case T::Th_GetCheckIsConnected:
    case T::Th_GetProfilePicThumb:
        callbackWithRecord(PAnswer);
        break;
    case T::Th_getAllGroups:
    case T::Th_getAllGroupAdmins:
    case T::Th_GetStatusMessage:
    case T::Th_GetMe:
    case T::Th_NewCheckIsValidNumber:
    case T::Th_GetIncomingCall:
    case T::Th_SendOutcome:
        FEffects.Notify(type, recordAs<TClassPadrao>(PAnswer));
        break;
    case T::Th_GetGroupInviteLink:
        FEffects.GetInviteGroup(PAnswer.ResultText());
        break;
    default:
        break;
    }
}
