#include "bridge/script/TScriptRequests.h"

#include "bridge/common/WebText.h"
#include "bridge/common/ZEzuvedError.h"
#include "bridge/script/JsStringLiteral.h"
#include "bridge/script/ScriptPlaceholders.h"
#include "bridge/script/ScriptTemplates.h"
#include "bridge/texts/TTranslatorInject.h"

#include <QRegularExpression>

#include <initializer_list>
#include <utility>

namespace {

using Fill = std::pair<const char*, QString>;

// For plain values such as numbers, ids and names. Trimming comes before encoding, so blanks
// around a pasted number do not reach the script.
QString literal(const QString& value) {
    return JsStringContent(TrimClassic(value));
}

// For texts a person will read; differs from literal only in the encoder, which applies the
// line-break convention.
QString message(const QString& value) {
    return JsMessageContent(TrimClassic(value));
}

// For arguments the script takes as JSON. An empty encoding is the sign of failure, and the
// exception leaves while the fill list is still being made, so neither build nor run is entered.
QString json(const QString& value) {
    QString encoded = JsJsonArgument(TrimClassic(value));
    if (encoded.isEmpty())
        throw EZEzuvedError(InjectText(TTextKey::Text_UnknownError));
    return encoded;
}

// Copies the template and fills its placeholders in the given order.
QString build(const char16_t* tmpl, std::initializer_list<Fill> fills) {
    QString script = QString::fromUtf16(tmpl);
    // Each fill works on the script as the earlier ones left it, so the order of the list matters.
    // Callers give bare names and the # signs are added here: MSG_PHONE looks for #MSG_PHONE#. A
    // name must match its template exactly.
    for (const Fill& fill : fills)
        FrmConsole_JS_AlterVar(script, QLatin1Char('#') + QString::fromLatin1(fill.first) + QLatin1Char('#'),
                               fill.second);
    return script;
}

} // namespace

void TScriptRequests::run(const QString& script, TRunMode mode) {
    if (FReportToken.isEmpty()) {
        FRunner.ExecuteJS(script, mode, QStringLiteral("about:blank"), 0);
        return;
    }
    // Only the send itself is reported, not what follows it (a read mark, a deletion).
    const QString token = std::exchange(FReportToken, QString());
    FRunner.ExecuteJS(
        build(FrmConsole_JS_VAR_ReportSend, {{"SEND_TOKEN", literal(token)}, {"SEND_REQUEST", script}}), mode,
        QStringLiteral("about:blank"), 0);
}

void TScriptRequests::FindMessage(const QString& PNumber, const QString& PMessageId, const QString& PToken) {
    run(build(FrmConsole_JS_VAR_FindMessage, {{"SEND_TOKEN", literal(PToken)},
                                              {"MSG_PHONE", literal(PNumber)},
                                              {"MSG_ID", literal(PMessageId)}}),
        TRunMode::Direct);
}

// The number goes through literal and the body through message, so only the body follows the
// line-break convention.
void TScriptRequests::Send(const QString& PNumber, const QString& PText) {
    run(build(FrmConsole_JS_VAR_SendMsg, {{"MSG_PHONE", literal(PNumber)}, {"MSG_CORPO", message(PText)}}),
        TRunMode::Direct);
}

void TScriptRequests::SendReported(const QString& PNumber, const QString& PText, const QString& PToken) {
    // The token goes in first: the finished request is inserted last, so nothing in it is taken for a
    // placeholder.
    const QString request =
        build(FrmConsole_JS_VAR_SendMsg, {{"MSG_PHONE", literal(PNumber)}, {"MSG_CORPO", message(PText)}});
    // The request goes in without an encoder because it is script code whose own arguments are
    // already encoded; a second encoding would turn the code into the content of a string.
    run(build(FrmConsole_JS_VAR_ReportSend, {{"SEND_TOKEN", literal(PToken)}, {"SEND_REQUEST", request}}),
        TRunMode::Direct);
}

void TScriptRequests::SendBase64(const QString& PBase64, const QString& PNumber, const QString& PFileName,
                                 const QString& PText) {
    // Base64 text often comes wrapped into lines, and the breaks carry no data: "QUJD\r\nREVG"
    // becomes "QUJDREVG". The expression is static so that it is compiled only once.
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]"));
    QString base64 = PBase64;
    base64.remove(lineBreaks);
    QString fileName = TrimClassic(PFileName);
    // Keeps what follows the last separator of either kind. In "C:\docs/a.pdf" the backslash is at
    // 2 and the slash at 7, so mid(8) gives "a.pdf". With no separator both searches give -1 and
    // mid(0) keeps the whole name.
    fileName = fileName.mid(
        qMax(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\'))) + 1);
    run(build(FrmConsole_JS_VAR_SendBase64, {{"MSG_PHONE", literal(PNumber)},
                                             {"MSG_NOMEARQUIVO", literal(fileName)},
                                             {"MSG_CORPO", message(PText)},
                                             {"MSG_BASE64", literal(base64)}}),
        TRunMode::Direct);
}

// PButtons has to be JSON; otherwise json throws and no message goes out, not even one without its
// buttons.
void TScriptRequests::SendButtons(const QString& PNumber, const QString& PTitle, const QString& PButtons,
                                  const QString& PFooter, const QString&) {
    run(build(FrmConsole_JS_VAR_SendButtons, {{"MSG_PHONE", literal(PNumber)},
                                              {"MSG_TITLE", message(PTitle)},
                                              {"MSG_BUTTONS", json(PButtons)},
                                              {"MSG_FOOTER", literal(PFooter)}}),
        TRunMode::Direct);
}

// The three titles are message texts and may carry line breaks in the bot's convention, while
// POptions must be JSON or the call throws.
void TScriptRequests::SendButtonList(const QString& PNumber, const QString& PTitle1, const QString& PTitle2,
                                     const QString& PTitleButton, const QString& POptions, const QString&) {
    run(build(FrmConsole_JS_VAR_SendButtonList, {{"MSG_PHONE", literal(PNumber)},
                                                 {"MSG_TITLE1", message(PTitle1)},
                                                 {"MSG_TITLE2", message(PTitle2)},
                                                 {"MSG_TITLEBUTTON", message(PTitleButton)},
                                                 {"MSG_OPTIONS", json(POptions)}}),
        TRunMode::Direct);
}

// PNumberDest and PNumber fill separate placeholders. The closing # keeps them apart: #MSG_PHONE#
// does not occur inside #MSG_PHONE_DEST#.
void TScriptRequests::SendContact(const QString& PNumberDest, const QString& PNumber, const QString&) {
    run(build(FrmConsole_JS_VAR_SendContact,
              {{"MSG_PHONE_DEST", literal(PNumberDest)}, {"MSG_PHONE", literal(PNumber)}}),
        TRunMode::Direct);
}

void TScriptRequests::SendLinkPreview(const QString& PNumber, const QString& PLink, const QString& PText) {
    run(build(FrmConsole_JS_VAR_SendLinkPreview,
              {{"MSG_PHONE", literal(PNumber)}, {"MSG_LINK", literal(PLink)}, {"MSG_CORPO", message(PText)}}),
        TRunMode::Direct);
}

// The coordinates stay text from caller to script and are never converted to numbers here, so the
// caller decides their decimal sign and precision.
void TScriptRequests::SendLocation(const QString& PNumber, const QString& PLat, const QString& PLng,
                                   const QString& PText) {
    run(build(FrmConsole_JS_VAR_SendLocation, {{"MSG_PHONE", literal(PNumber)},
                                               {"MSG_LAT", literal(PLat)},
                                               {"MSG_LNG", literal(PLng)},
                                               {"MSG_CORPO", message(PText)}}),
        TRunMode::Direct);
}

// Addressed by a group id instead of a phone number. PSurvey must be JSON, with the same exception
// as the button lists.
void TScriptRequests::SendPool(const QString& PGroupID, const QString& PTitle, const QString& PSurvey) {
    run(build(FrmConsole_JS_VAR_SendSurvey, {{"MSG_GROUPID", literal(PGroupID)},
                                             {"MSG_TITLE", message(PTitle)},
                                             {"MSG_SURVEY", json(PSurvey)}}),
        TRunMode::Direct);
}

// The chat id fills the MSG_PHONE placeholder. The mode has to stay the same as in SendTyping and
// DeleteMessages, which count on running after this mark.
void TScriptRequests::ReadMessages(const QString& vID) {
    run(build(FrmConsole_JS_VAR_ReadMessages, {{"MSG_PHONE", literal(vID)}}), TRunMode::Deferred);
}

// Deferred like the read mark it follows, so the page sees the mark first.
void TScriptRequests::SendTyping(const QString& PNumber) {
    run(build(FrmConsole_JS_VAR_SendTyping, {{"MSG_PHONE", literal(PNumber)}}), TRunMode::Deferred);
}

// Direct like the send it precedes.
void TScriptRequests::SendPaused(const QString& PNumber) {
    run(build(FrmConsole_JS_VAR_SendPaused, {{"MSG_PHONE", literal(PNumber)}}), TRunMode::Direct);
}

void TScriptRequests::DeleteMessages(const QString& vID) {
    run(build(FrmConsole_JS_VAR_DeleteMessages, {{"MSG_PHONE", literal(vID)}}), TRunMode::Deferred);
}

// Marks first and deletes second, as a deleted chat would leave nothing to mark. Both requests are
// Deferred, so neither takes a different path to the page.
void TScriptRequests::ReadMessagesAndDelete(const QString& vID) {
    const QString id = TrimClassic(vID);
    ReadMessages(id);
    DeleteMessages(id);
}

// The template has no arguments. No flag guards this request, so it can be repeated while an
// earlier one is still unanswered.
void TScriptRequests::GetUnreadMessages() {
    run(QString::fromUtf16(FrmConsole_JS_GetUnreadMessages), TRunMode::Deferred);
}

void TScriptRequests::ReportTaken(int PReport) {
    run(build(FrmConsole_JS_VAR_ReportTaken, {{"REPORT", QString::number(PReport)}}), TRunMode::Unchecked);
}

// Only one chat list is asked for at a time: the flag goes up before the request, and further
// calls return silently until setGettingChats(false).
void TScriptRequests::GetAllChats() {
    if (FgettingChats)
        return;
    FgettingChats = true;
    run(QString::fromUtf16(FrmConsole_JS_GetAllChats), TRunMode::Deferred);
}

// With PIgnorarLeitura1 set, no script is sent and the flag is left alone; the call just releases
// the runner's connection. Otherwise it is guarded like GetAllChats, by its own flag, so the two
// lists can be requested side by side.
void TScriptRequests::GetAllContacts(bool PIgnorarLeitura1) {
    if (PIgnorarLeitura1) {
        FRunner.ReleaseConnection();
        return;
    }
    if (FgettingContact)
        return;
    FgettingContact = true;
    run(QString::fromUtf16(FrmConsole_JS_GetAllContacts), TRunMode::Deferred);
}

// PIgnorarLeitura1 works as in GetAllContacts: it releases the connection and asks for nothing.
void TScriptRequests::GetAllGroups(bool PIgnorarLeitura1) {
    if (PIgnorarLeitura1) {
        FRunner.ReleaseConnection();
        return;
    }
    FgettingGroups = true;
    run(QString::fromUtf16(FrmConsole_JS_GetAllGroups), TRunMode::Deferred);
}

void TScriptRequests::listGroupContacts(const QString& PIDGroup) {
    run(build(FrmConsole_JS_VAR_listGroupContacts, {{"GROUP_ID", literal(PIDGroup)}}), TRunMode::Direct);
}

void TScriptRequests::listGroupAdmins(const QString& PIDGroup) {
    run(build(FrmConsole_JS_GetGroupAdmins, {{"GROUP_ID", literal(PIDGroup)}}), TRunMode::Direct);
}

// PParticipantNumber is inserted as one string value; it is not split or checked here.
void TScriptRequests::CreateGroup(const QString& PGroupName, const QString& PParticipantNumber) {
    run(build(FrmConsole_JS_VAR_CreateGroup,
              {{"GROUP_NAME", literal(PGroupName)}, {"PARTICIPANT_NUMBER", literal(PParticipantNumber)}}),
        TRunMode::Direct);
}

// The four participant operations share these two placeholders and differ only in the template.
// Both arguments are QString, so the compiler will not notice a group id and a number given in the
// wrong order.
void TScriptRequests::GroupAddParticipant(const QString& PIDGroup, const QString& PNumber) {
    run(build(FrmConsole_JS_VAR_groupAddParticipant,
              {{"GROUP_ID", literal(PIDGroup)}, {"PARTICIPANT_NUMBER", literal(PNumber)}}),
        TRunMode::Direct);
}

void TScriptRequests::GroupRemoveParticipant(const QString& PIDGroup, const QString& PNumber) {
    run(build(FrmConsole_JS_VAR_groupRemoveParticipant,
              {{"GROUP_ID", literal(PIDGroup)}, {"PARTICIPANT_NUMBER", literal(PNumber)}}),
        TRunMode::Direct);
}

void TScriptRequests::GroupPromoteParticipant(const QString& PIDGroup, const QString& PNumber) {
    run(build(FrmConsole_JS_VAR_groupPromoteParticipant,
              {{"GROUP_ID", literal(PIDGroup)}, {"PARTICIPANT_NUMBER", literal(PNumber)}}),
        TRunMode::Direct);
}

void TScriptRequests::GroupDemoteParticipant(const QString& PIDGroup, const QString& PNumber) {
    run(build(FrmConsole_JS_VAR_groupDemoteParticipant,
              {{"GROUP_ID", literal(PIDGroup)}, {"PARTICIPANT_NUMBER", literal(PNumber)}}),
        TRunMode::Direct);
}

void TScriptRequests::GroupLeave(const QString& PIDGroup) {
    run(build(FrmConsole_JS_VAR_groupLeave, {{"GROUP_ID", literal(PIDGroup)}}), TRunMode::Direct);
}

void TScriptRequests::GroupDelete(const QString& PIDGroup) {
    run(build(FrmConsole_JS_VAR_groupDelete, {{"GROUP_ID", literal(PIDGroup)}}), TRunMode::Direct);
}

// Takes the invitation link, not a group id, and so fills GROUP_LINK.
void TScriptRequests::GroupJoinViaLink(const QString& PLinkGroup) {
    run(build(FrmConsole_JS_VAR_groupJoinViaLink, {{"GROUP_LINK", literal(PLinkGroup)}}), TRunMode::Direct);
}

void TScriptRequests::getGroupInviteLink(const QString& PIDGroup) {
    run(build(FrmConsole_JS_VAR_getGroupInviteLink, {{"GROUP_ID", literal(PIDGroup)}}), TRunMode::Direct);
}

void TScriptRequests::revokeGroupInviteLink(const QString& PIDGroup) {
    run(build(FrmConsole_JS_VAR_removeGroupInviteLink, {{"GROUP_ID", literal(PIDGroup)}}), TRunMode::Direct);
}

// Encoded as a plain value, so the line-break convention of message texts does not apply to a
// name.
void TScriptRequests::setNewName(const QString& PName) {
    run(build(FrmConsole_JS_VAR_setProfileName, {{"NEW_NAME", literal(PName)}}), TRunMode::Direct);
}

void TScriptRequests::setNewStatus(const QString& PStatus) {
    run(build(FrmConsole_JS_VAR_setMyStatus, {{"NEW_STATUS", literal(PStatus)}}), TRunMode::Direct);
}

// This template calls the number PHONE, where the sending ones say MSG_PHONE; the fill name has to
// follow the template.
void TScriptRequests::getStatus(const QString& PNumber) {
    run(build(FrmConsole_JS_VAR_getStatus, {{"PHONE", literal(PNumber)}}), TRunMode::Direct);
}

void TScriptRequests::CleanChat(const QString& PNumber) {
    run(build(FrmConsole_JS_VAR_ClearChat, {{"PHONE", literal(PNumber)}}), TRunMode::Direct);
}

void TScriptRequests::fGetMe() {
    run(QString::fromUtf16(FrmConsole_JS_VAR_getMe), TRunMode::Direct);
}

void TScriptRequests::GetMyNumber() {
    run(QString::fromUtf16(FrmConsole_JS_GetMyNumber), TRunMode::Deferred);
}

void TScriptRequests::GetBatteryLevel() {
    run(QString::fromUtf16(FrmConsole_JS_GetBatteryLevel), TRunMode::Deferred);
}

void TScriptRequests::CheckDelivered() {
    run(QString::fromUtf16(FrmConsole_JS_checkDelivered), TRunMode::Deferred);
}

void TScriptRequests::CheckIsConnected() {
    run(QString::fromUtf16(FrmConsole_JS_VAR_IsConnected), TRunMode::Deferred);
}

void TScriptRequests::ISLoggedin() {
    run(QString::fromUtf16(FrmConsole_JS_IsLoggedIn), TRunMode::Deferred);
}

void TScriptRequests::CheckIsValidNumber(const QString& PNumber) {
    run(build(FrmConsole_JS_VAR_CheckIsValidNumber, {{"MSG_PHONE", literal(PNumber)}}), TRunMode::Deferred);
}

// Differs from CheckIsValidNumber in the template and in the placeholder, PHONE in place of
// MSG_PHONE; the mode is the same.
void TScriptRequests::NewCheckIsValidNumber(const QString& PNumber) {
    run(build(FrmConsole_JS_VAR_checkNumberStatus, {{"PHONE", literal(PNumber)}}), TRunMode::Deferred);
}

void TScriptRequests::GetProfilePicThumbURL(const QString& PProfilePicThumbURL) {
    run(build(FrmConsole_JS_VAR_getProfilePicThumb, {{"PROFILE_PICTHUMB_URL", literal(PProfilePicThumbURL)}}),
        TRunMode::Deferred);
}

void TScriptRequests::Logout() {
    run(QString::fromUtf16(FrmConsole_JS_VAR_Logout), TRunMode::Direct);
}

// QString::number yields only digits and perhaps a minus sign, so the value needs no encoding.
// This is the one request here that runs Unchecked.
void TScriptRequests::StartMonitor(int PSeconds) {
    run(build(FrmConsole_JS_VAR_StartMonitor, {{"TEMPO", QString::number(PSeconds)}}), TRunMode::Unchecked);
}

void TScriptRequests::StopMonitor() {
    run(QString::fromUtf16(FrmConsole_JS_StopMonitor), TRunMode::Direct);
}

// Differs from QRCodeWeb_Start only in the template it sends.
void TScriptRequests::QRCodeForm_Start() {
    run(QString::fromUtf16(FrmConsole_JS_monitorQRCode), TRunMode::Deferred);
}

void TScriptRequests::QRCodeWeb_Start() {
    run(QString::fromUtf16(FrmConsole_JS_WEBmonitorQRCode), TRunMode::Deferred);
}
