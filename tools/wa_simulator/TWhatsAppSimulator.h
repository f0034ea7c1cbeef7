#pragma once

#include "tools/wa_simulator/TSimChats.h"
#include "tools/wa_simulator/TSimHttpServer.h"
#include "tools/wa_simulator/TSimTypes.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class TSimEventQueue;
class TSimSessions;

// A local stand-in for WhatsApp Web, as seen from inside the page: the web client page (login QR code on a
// canvas, title changes, the client's own module system with its collections and actions), the server
// behind it (chats, messages, linked sessions), and a customer page where a person or a test writes as a
// customer and sees the bot's replies. It lives on the thread that created it and serves plain HTTP on a
// loopback port.
//
// Page-title contract (what the console's login detection counts: QWebEnginePage::titleChanged signals from
// the start of a navigation, Qt's own first title included):
//   - while the QR code shows, the page changes its title at most 3 times in total ("WhatsApp" and whatever
//     Qt reports before the document's title); rotating the code changes nothing;
//   - after a login (a simulated scan, or a session restored from the page's IndexedDB on load) it
//     changes it at least 4 times since the navigation started, even when Qt reports no first title (a
//     reload keeps "WhatsApp"): "Conectando… | WhatsApp", "Sincronizando… | WhatsApp", "Carregando
//     conversas… | WhatsApp", then "WhatsApp" or "(n) WhatsApp" with n chats unread, and again whenever n
//     changes.
//
// Module surface of the page (window.require(name), window.__d(name, deps, factory) with lazily run
// factories, require('__debug').modulesMap): WAWebCollections (Chat, Msg, Contact,
// WAWebGroupMetadataCollection, WAWebCallCollection), WAWebSocketModel, WAWebConnModel, WAWebCmd,
// WAWebStreamModel, WAWebMsgKey, WAWebWidFactory, WAWebUserPrefsMeUser, WAWebContactGetters,
// WAWebFrontendContactGetters, WAWebFindChatAction, WAWebUpdateUnreadChatAction, WAWebDeleteChatAction,
// WAWebChatClearBridge, WAWebChatStateBridge, WAWebQueryExistsJob, WAWebApiContact, WAWebWidToJid,
// WAWebChatLoadMessages, and 3000 lazily registered WAWebLazyFeatureNNNN factories that fail loudly when run;
// WAWebContactStatusBridge, WAWebContactProfilePicThumbBridge, WAWebE2EProtoUtils, WAWebBackendJobsCommon;
// registered only `lateModuleDelayMs` after login: WAWebSendMsgChatAction, WAWebMediaOpaqueData,
// WAWebPrepRawMedia, WAWebGroupCreateJob, WASmaxGroupsAddParticipantsRPC, WAWebModifyParticipantsGroupAction,
// WAWebExitGroupAction, WAWebMexFetchGroupInviteCodeJob, WAWebGroupQueryJob, WAWebSetPushnameConnAction.
//
// Recorded actions (TSimAction::type, then its values):
//   send               chatId, id, type (chat, image, document, location, vcard, poll_creation), body,
//                      caption, fileName, mimetype, dataUrlLength, lat, lng, loc, vcardFormattedName,
//                      pollName, pollOptions, matchedText, stanzaType, mediaType, from (the sender the
//                      script gave), available (the account's presence then), result ("ok", "rejected",
//                      "held": no network result ever comes back, "late": sent, its network result comes late,
//                      "unknownSender": a phone sender in an @lid chat or a group addressed by LID)
//   seen               chatId, available (the client was marked available around the mark)
//   chatState          chatId, state (composing, recording, paused): what the customer's phone shows,
//                      available (the account was available: only then does the phone show it typing)
//   delete, clear      chatId (clear: keepStarred)
//   createGroup        groupId, title, participants
//   addParticipant, removeParticipant, promoteParticipant, demoteParticipant
//                      groupId, participant, code (200, 404 not a member, 409 already one)
//   leaveGroup         groupId
//   inviteCode, revokeInvite
//                      groupId, code
//   joinGroup          code, groupId
//   setPushname        name
//   setStatus          status
//   getStatus          id
//   queryExists        id, exists
//   profilePic         id
//   logout             (Socket.logout(): this device is unlinked)
//   moduleRun          name (a lazily registered module the client never loaded was run: a script fault)
//   refreshQr
//
// HTTP (JSON bodies of at most a few MB, loopback only):
//   GET  /                      the web client page        GET /cliente   the customer page (Portuguese)
//   GET  /qr.png                the current QR code        GET /api/foto?id=   a profile picture
//   GET  /api/eventos?desde=N   long poll of the server's events
//   GET  /api/pagina/estado?sessao=T, POST /api/pagina/acao   the web client page's own calls
//   GET  /api/chats, GET /api/acoes?desde=N, GET /api/controle/estado
//   POST /api/cliente/mensagem {telefone | chatId, nome, texto, grupo}   -> {id}
//   POST /api/controle/escanear -> {sessao}, /girarqr, /derrubar {estado}, /restaurar,
//        /chamada {de, video} -> {id}, /sair (logs every session out), /ensurdecer (deafenPages)
class TWhatsAppSimulator : public QObject {
    Q_OBJECT

public:
    using Action = TSimAction;
    using Message = TSimMessage;

    struct Options {
        QString ownNumber = QStringLiteral("5511900000000");
        QString ownName = QStringLiteral("Clube Brivo");
        // the account's own LID (the sender in @lid chats and in groups addressed by LID)
        QString ownLid = QStringLiteral("210987654321098");
        int battery = 87;
        int lateModuleDelayMs = 3000;
        int qrRotationMs = 20000;
        // > 0: customer messages arrive encrypted and are decrypted this much later
        int ciphertextDelayMs = 0;
        // after a restart (a session restored on load) a chat holds only its last messages; the earlier
        // ones come with WAWebChatLoadMessages.loadEarlierMsgs
        int loadedPerChatAfterRestart = 2;
        // keeps the issued sessions across restarts
        QString stateFile;
    };

    explicit TWhatsAppSimulator(QObject* parent = nullptr);
    explicit TWhatsAppSimulator(Options options, QObject* parent = nullptr);
    ~TWhatsAppSimulator() override;

    // Listens on the loopback address (port 0: any free port). False when it cannot.
    bool start(quint16 port = 0);
    void stop();
    quint16 port() const;
    QUrl webClientUrl() const;
    QUrl customerUrl() const;
    QString ownId() const;
    QString ownLidId() const;

    // The phone scans the QR code: every page showing the current code logs in. Returns the new session.
    QString scan();
    void rotateQr();
    QString qrPayload() const { return FQrPayload; }

    // A customer writes. `phoneOrChatId`: digits (the person's number) or an id ending in @c.us; with a group
    // id (…@g.us) the message goes to that group, written by the customer. Returns the message's id as the
    // web client serialises it.
    QString customerMessage(const QString& phoneOrChatId, const QString& name, const QString& text,
                            const QString& groupId = QString());

    // The customer with this phone writes from an @lid chat from now on. With `phoneShared` false the client
    // cannot tell the phone (the contact API answers nothing). Returns the customer's LID id.
    QString lidCustomer(const QString& phone, bool phoneShared = true);
    // The group is addressed by LID: the account sends in it as its own LID.
    void setLidAddressing(const QString& groupId);
    // A post that is nobody writing to the account: a contact's status post (`chatId` "status@broadcast"), a
    // broadcast list's message ("<digits>@broadcast") or a channel's post ("<digits>@newsletter"), by
    // `author` (a phone). The client shows it in that chat, unread. Returns the message's id.
    QString broadcastPost(const QString& chatId, const QString& author, const QString& text);
    // The customer deletes a message of theirs for everyone: it becomes type "revoked" without its text, and
    // the chat's unread count still counts it. False when there is no such customer message.
    bool revokeMessage(const QString& messageId);
    // A notification (the customer's security code changed) in a chat; it does not count as unread.
    QString notice(const QString& chatId);
    // The next `count` sends reach the server but their network result never comes back.
    void holdSends(int count) { FHeldSends = count; }
    // The next `count` sends go out (the customer gets them) but their network result reaches the page only
    // `ms` later: a page that stops waiting earlier cannot tell whether they went.
    void delaySendResults(int count, int ms) {
        FLateSends = count;
        FLateMs = ms;
    }
    // Adding this person to a group is refused with 403 (their privacy allows invites only).
    void refuseGroupAdds(const QString& number);

    QList<Action> actions() const { return FActions; }
    // The account's presence changes (Stream.markAvailable / markUnavailable), oldest first: `values`
    // holds available, and `seq` is the seq of the last action recorded before the change.
    QList<Action> presenceChanges() const { return FPresence; }
    QList<Action> actions(const QString& type) const;
    void clearActions() { FActions.clear(); }
    // The messages the account sent to a chat, oldest first.
    QList<Message> botMessages(const QString& chatId) const;
    QList<Message> messages(const QString& chatId) const;
    QStringList chatIds() const { return FChats.ids(); }
    int unreadCount(const QString& chatId) const;

    // Every page loaded so far goes quietly deaf, as users of peers report sessions do after minutes or
    // overnight: no more events reach it, its socket still says CONNECTED, and its server round trips (number
    // checks, sends, seen marks ...) are never answered. A page loaded afterwards (a reload) is healthy
    // again.
    void deafenPages();
    // How many times a web client page asked for its state: once per load, once more per login.
    int pageLoads() const { return FPageLoads; }
    // The phone loses its connection: the socket moves to `state` (CONFLICT, TIMEOUT, ...) until restored.
    void dropConnection(const QString& state = QStringLiteral("CONFLICT"));
    void restoreConnection();
    QString socketState() const { return FSocketState; }
    // Someone calls the account. Returns the call's id.
    QString incomingCall(const QString& from, bool video = false);
    // The phone unlinks every device: sessions end and logged-in pages go back to the QR code.
    void logoutAll();
    int sessionCount() const;

    void setLateModuleDelay(int ms) { FOptions.lateModuleDelayMs = ms; }
    void setCiphertextDelay(int ms) { FOptions.ciphertextDelayMs = ms; }
    // Number checks answer that this number is not on WhatsApp.
    void markNumberAbsent(const QString& number);

signals:
    void actionRecorded(const TWhatsAppSimulator::Action& action);
    void botMessageSent(const TWhatsAppSimulator::Message& message);
    void customerMessageAdded(const TWhatsAppSimulator::Message& message);

private:
    using Request = TSimHttpServer::Request;
    using Response = TSimHttpServer::Response;

    void handle(const Request& request, const TSimHttpServer::Reply& reply);
    Response serveStatic(const QString& path) const;
    Response pageState(const Request& request);
    bool deafPage(int instance) const { return instance > 0 && instance <= FDeafUpTo; }
    void deafPoll(qint64 since, const TSimHttpServer::Reply& reply);
    Response pageAction(const QJsonObject& body);
    Response control(const QString& what, const QJsonObject& body);
    Response customerMessageRequest(const QJsonObject& body);
    Response chatsJson() const;
    Response actionsJson(qint64 since) const;
    Response stateJson() const;

    Response recordSend(QJsonObject values);
    Response groupAction(const QString& type, QJsonObject values);
    Response createGroup(QJsonObject values);
    Response joinGroup(QJsonObject values);
    void record(const QString& type, QJsonObject values);
    bool numberExists(const QString& id) const;
    QString phoneOfLid(const QString& lid) const;
    QJsonArray lidsJson() const;
    QString newInviteCode() const;

    Options FOptions;
    std::unique_ptr<TSimSessions> FSessions;
    TSimChats FChats;
    QList<Action> FActions;
    QList<Action> FPresence;
    qint64 FActionSeq = 0;
    QSet<QString> FAbsentNumbers;
    QSet<QString> FRefusingAdds;
    QMap<QString, QString> FLidByPhone;
    QSet<QString> FHiddenPhones; // LIDs whose phone the client cannot tell
    int FHeldSends = 0;
    int FPageLoads = 0;
    int FDeafUpTo = 0;                        // pages loaded up to this number are deaf
    QList<TSimHttpServer::Reply> FUnanswered; // a deaf page's round trips, never answered
    int FLateSends = 0;
    int FLateMs = 0;
    QString FQrPayload;
    QString FSocketState = QStringLiteral("CONNECTED");
    QString FStatusText = QStringLiteral("Disponível");
    TSimEventQueue* FEvents = nullptr;
    TSimHttpServer* FServer = nullptr;
    QTimer FQrTimer;
};
