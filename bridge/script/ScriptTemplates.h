#pragma once

// The request templates of the command script. Placeholders are names between "<#" and "#>"; the request
// builder (TScriptRequests) fills them with encoded values.

inline constexpr char16_t FrmConsole_JS_VAR_SendMsg[] =
    u"window.WAPI.sendMessageToID(\"<#MSG_PHONE#>\",\"<#MSG_CORPO#>\")";
// Wraps a send request so that the script answers its outcome (SendOutcome) under the request's token.
inline constexpr char16_t FrmConsole_JS_VAR_ReportSend[] =
    u"window.WAPI.reportSend(\"<#SEND_TOKEN#>\", function () { return <#SEND_REQUEST#>; })";
// Whether a chat holds the message with this id (SendOutcome under the token: stage found, absent, unknown).
inline constexpr char16_t FrmConsole_JS_VAR_FindMessage[] =
    u"window.WAPI.findMessage(\"<#SEND_TOKEN#>\", \"<#MSG_PHONE#>\", \"<#MSG_ID#>\")";
inline constexpr char16_t FrmConsole_JS_VAR_SendBase64[] =
    u"window.WAPI.sendImage(\"<#MSG_BASE64#>\",\"<#MSG_PHONE#>\", \"<#MSG_NOMEARQUIVO#>\", "
    u"\"<#MSG_CORPO#>\")";
inline constexpr char16_t FrmConsole_JS_VAR_SendButtons[] =
    u"window.WAPI.sendButtons(\"<#MSG_PHONE#>\",\"<#MSG_TITLE#>\",<#MSG_BUTTONS#>,\"<#MSG_FOOTER#>\")";
inline constexpr char16_t FrmConsole_JS_VAR_SendButtonList[] =
    u"window.WAPI.sendOptions(\"<#MSG_PHONE#>\",\"<#MSG_TITLE1#>\",\"\",\"<#MSG_TITLE2#>\",\"<#MSG_"
    u"TITLEBUTTON#>\","
    u"<#MSG_OPTIONS#>)";
inline constexpr char16_t FrmConsole_JS_VAR_SendContact[] =
    u"window.WAPI.sendVCard(\"<#MSG_PHONE_DEST#>\", \"<#MSG_PHONE#>\")";
inline constexpr char16_t FrmConsole_JS_VAR_SendLinkPreview[] =
    u"window.WAPI.sendLinkWithAutoPreview(\"<#MSG_PHONE#>\", \"<#MSG_LINK#>\", \"<#MSG_CORPO#>\")";
inline constexpr char16_t FrmConsole_JS_VAR_SendLocation[] =
    u"window.WAPI.sendLocation(\"<#MSG_PHONE#>\", \"<#MSG_LAT#>\", \"<#MSG_LNG#>\", \"<#MSG_CORPO#>\")";
inline constexpr char16_t FrmConsole_JS_VAR_SendSurvey[] =
    u"window.WAPI.sendPool(\"<#MSG_GROUPID#>\",\"<#MSG_TITLE#>\", <#MSG_SURVEY#>)";
inline constexpr char16_t FrmConsole_JS_VAR_ReadMessages[] = u"window.WAPI.sendSeen(\"<#MSG_PHONE#>\")";
// The chat shows "typing..." until the paused state or the message.
inline constexpr char16_t FrmConsole_JS_VAR_SendTyping[] = u"window.WAPI.setTyping(\"<#MSG_PHONE#>\",true)";
inline constexpr char16_t FrmConsole_JS_VAR_SendPaused[] = u"window.WAPI.setTyping(\"<#MSG_PHONE#>\",false)";
inline constexpr char16_t FrmConsole_JS_VAR_DeleteMessages[] =
    u"window.WAPI.deleteConversation(\"<#MSG_PHONE#>\")";
inline constexpr char16_t FrmConsole_JS_GetUnreadMessages[] =
    u"window.WAPI.getUnreadMessages(includeMe=\"True\", includeNotifications=\"True\", "
    u"use_unread_count=\"True\");";
// The program took the report of unread messages with this number; a page without the script ignores it.
inline constexpr char16_t FrmConsole_JS_VAR_ReportTaken[] =
    u"window.WAPI && window.WAPI.reportTaken && window.WAPI.reportTaken(<#REPORT#>);";
inline constexpr char16_t FrmConsole_JS_GetAllChats[] = u"window.WAPI.getAllChats();";
inline constexpr char16_t FrmConsole_JS_GetAllContacts[] = u"window.WAPI.getAllContacts();";
inline constexpr char16_t FrmConsole_JS_GetAllGroups[] = u"window.WAPI.getAllGroups();";
inline constexpr char16_t FrmConsole_JS_VAR_listGroupContacts[] =
    u"window.WAPI.getGroupParticipantIDs(\"<#GROUP_ID#>\");";
inline constexpr char16_t FrmConsole_JS_GetGroupAdmins[] = u"window.WAPI.getGroupAdmins(\"<#GROUP_ID#>\");";
inline constexpr char16_t FrmConsole_JS_VAR_CreateGroup[] =
    u"window.WAPI.createGroup(\"<#GROUP_NAME#>\", \"<#PARTICIPANT_NUMBER#>\");setTimeout(function(){ "
    u"window.WAPI.getAllGroups(); }, 3000);";
inline constexpr char16_t FrmConsole_JS_VAR_groupAddParticipant[] =
    u"window.WAPI.addParticipant(\"<#GROUP_ID#>\", \"<#PARTICIPANT_NUMBER#>\");setTimeout(function(){ "
    u"window.WAPI.getGroupParticipantIDs(\"<#GROUP_ID#>\"); }, 3000);";
inline constexpr char16_t FrmConsole_JS_VAR_groupRemoveParticipant[] =
    u"window.WAPI.removeParticipant(\"<#GROUP_ID#>\", \"<#PARTICIPANT_NUMBER#>\");setTimeout(function(){ "
    u"window.WAPI.getGroupParticipantIDs(\"<#GROUP_ID#>\"); }, 3000);";
inline constexpr char16_t FrmConsole_JS_VAR_groupPromoteParticipant[] =
    u"window.WAPI.promoteParticipant(\"<#GROUP_ID#>\", \"<#PARTICIPANT_NUMBER#>\");setTimeout(function(){ "
    u"window.WAPI.getGroupAdmins(\"<#GROUP_ID#>\"); }, 3000);";
inline constexpr char16_t FrmConsole_JS_VAR_groupDemoteParticipant[] =
    u"window.WAPI.demoteParticipant(\"<#GROUP_ID#>\", \"<#PARTICIPANT_NUMBER#>\");setTimeout(function(){ "
    u"window.WAPI.getGroupAdmins(\"<#GROUP_ID#>\"); }, 3000);";
inline constexpr char16_t FrmConsole_JS_VAR_groupLeave[] = u"window.WAPI.leaveGroup(\"<#GROUP_ID#>\");";
inline constexpr char16_t FrmConsole_JS_VAR_groupDelete[] =
    u"window.WAPI.deleteConversation(\"<#GROUP_ID#>\");setTimeout(function(){ window.WAPI.getAllGroups(); }, "
    u"3000);";
inline constexpr char16_t FrmConsole_JS_VAR_groupJoinViaLink[] =
    u"window.WAPI.joinGroupViaLink(\"<#GROUP_LINK#>\");setTimeout(function(){ window.WAPI.getAllGroups(); }, "
    u"3000);";
inline constexpr char16_t FrmConsole_JS_VAR_getGroupInviteLink[] =
    u"window.WAPI.getGroupInviteLink(\"<#GROUP_ID#>\");";
inline constexpr char16_t FrmConsole_JS_VAR_removeGroupInviteLink[] =
    u"window.WAPI.revokeGroupInviteLink(\"<#GROUP_ID#>\");";
inline constexpr char16_t FrmConsole_JS_VAR_setProfileName[] = u"window.WAPI.setMyName(\"<#NEW_NAME#>\");";
inline constexpr char16_t FrmConsole_JS_VAR_setMyStatus[] = u"window.WAPI.setMyStatus(\"<#NEW_STATUS#>\");";
inline constexpr char16_t FrmConsole_JS_VAR_getStatus[] = u"window.WAPI.getStatus(\"<#PHONE#>\");";
inline constexpr char16_t FrmConsole_JS_VAR_ClearChat[] = u"window.WAPI.clearChat(\"<#PHONE#>\");";
inline constexpr char16_t FrmConsole_JS_VAR_getMe[] = u"window.WAPI.getMe();";
inline constexpr char16_t FrmConsole_JS_GetMyNumber[] = u"getMyNumber();";
inline constexpr char16_t FrmConsole_JS_GetBatteryLevel[] = u"window.WAPI.getBatteryLevel();";
inline constexpr char16_t FrmConsole_JS_checkDelivered[] = u"window.WAPI.getDelivered();";
inline constexpr char16_t FrmConsole_JS_VAR_IsConnected[] = u"window.WAPI.isConnected();";
inline constexpr char16_t FrmConsole_JS_IsLoggedIn[] = u"WAPI.isLoggedIn();";
inline constexpr char16_t FrmConsole_JS_VAR_CheckIsValidNumber[] =
    u"window.WAPI.isValidNumber(\"<#MSG_PHONE#>\").then(result => "
    u"SetConsoleMessage(\"GetCheckIsValidNumber\", "
    u"JSON.stringify(result))).catch(error => SetConsoleMessage(\"GetCheckIsValidNumber\", "
    u"JSON.stringify(error)));";
inline constexpr char16_t FrmConsole_JS_VAR_checkNumberStatus[] =
    u"window.WAPI.checkNumberStatus(\"<#PHONE#>\");";
inline constexpr char16_t FrmConsole_JS_VAR_getProfilePicThumb[] =
    u"window.WAPI.teste(\"<#PROFILE_PICTHUMB_URL#>\");";
// Unlinks the device through the client's socket: the session is not kept in localStorage, so clearing it
// would log nothing out.
inline constexpr char16_t FrmConsole_JS_VAR_Logout[] = u"window.WAPI.logout();";
inline constexpr char16_t FrmConsole_JS_VAR_StartMonitor[] = u"startMonitor(intervalSeconds=<#TEMPO#>)";
inline constexpr char16_t FrmConsole_JS_StopMonitor[] = u"stopMonitor();";
inline constexpr char16_t FrmConsole_JS_monitorQRCode[] =
    u"var AQrCode = document.getElementsByTagName(\"canvas\")[0].toDataURL(\"image/png\");console.log(JSON."
    u"stringify({\"name\":\"getQrCode\",\"result\":{AQrCode}}));";
inline constexpr char16_t FrmConsole_JS_WEBmonitorQRCode[] =
    u"var AQrCode = document.getElementsByTagName(\"canvas\")[0].toDataURL(\"image/png\");console.log(JSON."
    u"stringify({\"name\":\"getQrCodeWEB\",\"result\":{AQrCode}}));";
