#pragma once

#include "bridge/script/IScriptRunner.h"

#include <QString>

// Builds the script requests of the bridge operations from their templates and hands each finished text to
// the script runner. Every argument is trimmed and encoded for its place (JsStringLiteral.h); message texts
// keep the bot's line-break convention. Arguments that cannot be encoded (a JSON argument that is no JSON)
// make the operation throw EZEzuvedError before anything is sent.
class TScriptRequests {
public:
    explicit TScriptRequests(IScriptRunner& runner) : FRunner(runner) {}

    void Send(const QString& PNumber, const QString& PText);
    // Send, with the script answering the client's outcome under PToken (Th_SendOutcome).
    void SendReported(const QString& PNumber, const QString& PText, const QString& PToken);
    // Runs `request` (one send of this class) so that the script answers its outcome under PToken: the id
    // the client gave the message once it has one, then sent, failed or unclear (Th_SendOutcome).
    template <typename Request> void Reported(const QString& PToken, Request&& request) {
        FReportToken = PToken;
        try {
            request(*this);
        } catch (...) {
            FReportToken.clear();
            throw;
        }
        FReportToken.clear();
    }
    // Asks the page whether the chat holds the message with this id; answered under PToken (Th_SendOutcome:
    // stage found, absent, or unknown when the page cannot tell).
    void FindMessage(const QString& PNumber, const QString& PMessageId, const QString& PToken);
    void SendBase64(const QString& PBase64, const QString& PNumber, const QString& PFileName,
                    const QString& PText);
    void SendButtons(const QString& PNumber, const QString& PTitle, const QString& PButtons,
                     const QString& PFooter, const QString& PEtapa = QString());
    void SendButtonList(const QString& PNumber, const QString& PTitle1, const QString& PTitle2,
                        const QString& PTitleButton, const QString& POptions,
                        const QString& PEtapa = QString());
    void SendContact(const QString& PNumberDest, const QString& PNumber,
                     const QString& PNameContact = QString());
    void SendLinkPreview(const QString& PNumber, const QString& PLink, const QString& PText);
    void SendLocation(const QString& PNumber, const QString& PLat, const QString& PLng, const QString& PText);
    void SendPool(const QString& PGroupID, const QString& PTitle, const QString& PSurvey);
    void ReadMessages(const QString& vID);
    // The chat's typing state before a reply, and its end.
    void SendTyping(const QString& PNumber);
    void SendPaused(const QString& PNumber);
    void DeleteMessages(const QString& vID);
    void ReadMessagesAndDelete(const QString& vID);
    void GetUnreadMessages();
    // Tells the page that the report of unread messages with this number is taken; never throws, also on a
    // page that is not connected (it runs there as it is, or not at all without a page).
    void ReportTaken(int PReport);
    void GetAllChats();
    void GetAllContacts(bool PIgnorarLeitura1 = false);
    void GetAllGroups(bool PIgnorarLeitura1 = false);
    void listGroupContacts(const QString& PIDGroup);
    void listGroupAdmins(const QString& PIDGroup);
    void CreateGroup(const QString& PGroupName, const QString& PParticipantNumber);
    void GroupAddParticipant(const QString& PIDGroup, const QString& PNumber);
    void GroupRemoveParticipant(const QString& PIDGroup, const QString& PNumber);
    void GroupPromoteParticipant(const QString& PIDGroup, const QString& PNumber);
    void GroupDemoteParticipant(const QString& PIDGroup, const QString& PNumber);
    void GroupLeave(const QString& PIDGroup);
    void GroupDelete(const QString& PIDGroup);
    void GroupJoinViaLink(const QString& PLinkGroup);
    void getGroupInviteLink(const QString& PIDGroup);
    void revokeGroupInviteLink(const QString& PIDGroup);
    void setNewName(const QString& PName);
    void setNewStatus(const QString& PStatus);
    void getStatus(const QString& PNumber);
    void CleanChat(const QString& PNumber);
    void fGetMe();
    void GetMyNumber();
    void GetBatteryLevel();
    void CheckDelivered();
    void CheckIsConnected();
    void ISLoggedin();
    void CheckIsValidNumber(const QString& PNumber);
    void NewCheckIsValidNumber(const QString& PNumber);
    void GetProfilePicThumbURL(const QString& PProfilePicThumbURL);
    void Logout();
    void StartMonitor(int PSeconds);
    void StopMonitor();
    void QRCodeForm_Start();
    void QRCodeWeb_Start();

    // Request-in-progress flags; the console's answer handling clears them.
    bool gettingChats() const { return FgettingChats; }
    void setGettingChats(bool value) { FgettingChats = value; }
    bool gettingContact() const { return FgettingContact; }
    void setGettingContact(bool value) { FgettingContact = value; }
    bool gettingGroups() const { return FgettingGroups; }

private:
    void run(const QString& script, TRunMode mode);

    IScriptRunner& FRunner;
    bool FgettingChats = false;
    bool FgettingContact = false;
    bool FgettingGroups = false;
    QString FReportToken; // the send being run is reported under it
};
