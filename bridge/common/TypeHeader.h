#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

namespace TypeHeaders {
Q_NAMESPACE

// The kind of a script answer, also used as the notification code between the console and the component.
// Declaration order matters: name matching walks the values in this order. The names come from the
// enumeration itself (Qt's meta-object), so a value added here needs no name written elsewhere; what the
// answer side and the component do with it are one row each (TAnswerTypes, ZEzuved::NotificationRow).
enum class TTypeHeader : std::uint8_t {
    Th_None,
    Th_GetAllContacts,
    Th_GetAllChats,
    Th_GetUnreadMessages,
    Th_GetAllGroupContacts,
    Th_GetBatteryLevel,
    Th_GetQrCodeForm,
    Th_GetQrCodeWEB,
    Th_GetMyNumber,
    Th_OnChangeConnect,
    Th_getIsDelivered,
    Th_GetReserv2,
    Th_GetReserv3,
    Th_GetReserv4,
    Th_GetReserv5,
    Th_GetReserv6,
    Th_GetReserv7,
    Th_GetCheckIsValidNumber,
    Th_GetCheckIsConnected,
    Th_GetProfilePicThumb,
    Th_getAllGroups,
    Th_getAllGroupAdmins,
    Th_Disconnected,
    Th_Disconnecting,
    Th_Connected,
    Th_ConnectedDown,
    Th_Connecting,
    Th_ConnectingFt_Desktop,
    Th_ConnectingFt_HTTP,
    Th_ConnectingNoPhone,
    Th_Destroy,
    Th_Destroying,
    Th_NewSyncContact,
    Th_Initializing,
    Th_Initialized,
    Th_Abort,
    Th_ForceDisconnect,
    Th_AlterConfig,
    Th_GetStatusMessage,
    Th_GetGroupInviteLink,
    Th_GetMe,
    Th_NewCheckIsValidNumber,
    Th_GetIncomingCall,
    Th_SendOutcome, // keep last, or move TTypeHeaderCount with it
};
Q_ENUM_NS(TTypeHeader)

} // namespace TypeHeaders

using TTypeHeader = TypeHeaders::TTypeHeader;

inline constexpr int TTypeHeaderCount = static_cast<int>(TTypeHeader::Th_SendOutcome) + 1;

// The enumeration name of a value, with its "Th_" prefix ("Th_GetAllChats").
QString TypeHeaderName(TTypeHeader value);

// Matches a response name to its type: exact name without "Th_" first, then the first name containing it.
TTypeHeader StrToTypeHeader(const QString& name);
