#include "bridge/common/TypeHeader.h"

#include <array>

namespace {

constexpr std::array<const char*, TTypeHeaderCount> kNames = {
    "Th_None",
    "Th_GetAllContacts",
    "Th_GetAllChats",
    "Th_GetUnreadMessages",
    "Th_GetAllGroupContacts",
    "Th_GetBatteryLevel",
    "Th_GetQrCodeForm",
    "Th_GetQrCodeWEB",
    "Th_GetMyNumber",
    "Th_OnChangeConnect",
    "Th_getIsDelivered",
    "Th_GetReserv2",
    "Th_GetReserv3",
    "Th_GetReserv4",
    "Th_GetReserv5",
    "Th_GetReserv6",
    "Th_GetReserv7",
    "Th_GetCheckIsValidNumber",
    "Th_GetCheckIsConnected",
    "Th_GetProfilePicThumb",
    "Th_getAllGroups",
    "Th_getAllGroupAdmins",
    "Th_Disconnected",
    "Th_Disconnecting",
    "Th_Connected",
    "Th_ConnectedDown",
    "Th_Connecting",
    "Th_ConnectingFt_Desktop",
    "Th_ConnectingFt_HTTP",
    "Th_ConnectingNoPhone",
    "Th_Destroy",
    "Th_Destroying",
    "Th_NewSyncContact",
    "Th_Initializing",
    "Th_Initialized",
    "Th_Abort",
    "Th_ForceDisconnect",
    "Th_AlterConfig",
    "Th_GetStatusMessage",
    "Th_GetGroupInviteLink",
    "Th_GetMe",
    "Th_NewCheckIsValidNumber",
    "Th_GetIncomingCall",
    "Th_SendOutcome",
};

} // namespace

QString TypeHeaderName(TTypeHeader value) {
    const auto index = static_cast<std::size_t>(value);
    return index < kNames.size() ? QString::fromLatin1(kNames[index]) : QString();
}

TTypeHeader StrToTypeHeader(const QString& name) {
    const QString wanted = name.trimmed().toLower();
    if (wanted.isEmpty())
        return TTypeHeader::Th_None;
    for (int i = 0; i < TTypeHeaderCount; ++i) {
        if (QString::fromLatin1(kNames[static_cast<std::size_t>(i)]).toLower().mid(3) == wanted)
            return static_cast<TTypeHeader>(i);
    }
    for (int i = 0; i < TTypeHeaderCount; ++i) {
        if (QString::fromLatin1(kNames[static_cast<std::size_t>(i)]).toLower().contains(wanted))
            return static_cast<TTypeHeader>(i);
    }
    return TTypeHeader::Th_None;
}
