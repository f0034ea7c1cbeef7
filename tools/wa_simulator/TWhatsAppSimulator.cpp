/*
 * Plays the WhatsApp server for a simulated web client: it serves the client page and the customer
 * page over HTTP on the loopback address and keeps the sessions, chats and groups behind them.
 * Requests enter through handle(), which answers reads directly and passes JSON posts to
 * pageAction(), customerMessageRequest() or control(). Changes the pages must hear of are pushed
 * as numbered events to FEvents, which they long-poll, while record() logs what the client did as
 * numbered actions. A page loads pageState() first and polls from the seq found there. No state is
 * locked, so calls belong on the thread this object lives on.
 */
#include "tools/wa_simulator/TWhatsAppSimulator.h"

#include "tools/wa_simulator/TSimEventQueue.h"
#include "tools/wa_simulator/TSimQrCode.h"
#include "tools/wa_simulator/TSimSessions.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The longest a poll with nothing new is held. deafPoll() waits just as long, so a deaf page sees
// the timing of a quiet connection.
constexpr int pollWaitMs = 25000;
// Bounds FActions and FPresence separately; past it the oldest entry is dropped.
constexpr qsizetype keptActions = 100000;
// Counted in QString characters (UTF-16 units), not in bytes.
constexpr qsizetype maxText = 64 * 1024;

QString str(const char* text) {
    return QString::fromUtf8(text);
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// "ok" is inserted last, so it replaces an entry of that name in extra.
TSimHttpServer::Response ok(QJsonObject extra = {}) {
    extra.insert(QStringLiteral("ok"), true);
    return TSimHttpServer::json(200, compact(extra));
}

// The size is in bytes and each gives two digits: 8 bytes make the 16 digits after the prefix of a
// message key, 16 bytes the 32 digits of a call id.
QString randomHex(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return QString::fromLatin1(raw.toHex().toUpper());
}

qint64 nowSeconds() {
    return QDateTime::currentSecsSinceEpoch();
}

// A message someone else wrote in a chat, as the client stamps it: a fresh key, and an id that names the
// author too where the chat has several (groups, broadcast lists, status).
TSimMessage incoming(const QString& chatId, const QString& author, bool authorInId, const QString& type,
                     const QString& text = QString()) {
    TSimMessage message;
    message.key = QStringLiteral("3EB0") + randomHex(8);
    // The leading false says the account did not send it. The parts are joined by underscores and
    // the chat ids accepted here contain none, which lets revokeMessage() cut the chat id back out
    // of the message id.
    message.id = QStringLiteral("false_") + chatId + QLatin1Char('_') + message.key +
                 (authorInId ? QLatin1Char('_') + author : QString());
    message.chatId = chatId;
    message.author = author;
    message.type = type;
    message.text = text.left(maxText);
    message.t = nowSeconds();
    return message;
}

// A person's id from what a tester types: digits (blanks, +, -, parentheses allowed) or digits@c.us.
QString personId(const QString& input) {
    // Returns an empty string for anything that names no person, and callers rely on that as their
    // only error sign. The @s.whatsapp.net form is rewritten to @c.us first, so both spellings
    // lead to the same chat.
    QString text = input.trimmed();
    if (text.endsWith(QLatin1String("@s.whatsapp.net")))
        text = text.section(QLatin1Char('@'), 0, 0) + QStringLiteral("@c.us");
    static const QRegularExpression full(QStringLiteral("^[0-9]{8,15}@c\\.us$|^[0-9]{8,25}@lid$"));
    if (full.match(text).hasMatch())
        return text;
    // An @ that did not match above belongs to a group, a broadcast or a malformed id, so its
    // digits must not be picked out as a phone.
    if (text.contains(QLatin1Char('@')))
        return {};
    QString digits;
    for (QChar c : text) {
        if (c.isDigit())
            digits += c;
        else if (!QStringLiteral(" +-().").contains(c))
            return {};
    }
    return digits.size() >= 8 && digits.size() <= 15 ? digits + QStringLiteral("@c.us") : QString();
}

// Accepts the id with or without its suffix, in the plain or the digits-digits form. Empty input
// turns into "@g.us", fails the pattern and gives an empty result like other bad input.
QString groupId(const QString& input) {
    QString text = input.trimmed();
    if (!text.contains(QLatin1Char('@')))
        text += QStringLiteral("@g.us");
    static const QRegularExpression group(QStringLiteral("^[0-9]{6,25}(-[0-9]{6,12})?@g\\.us$"));
    return group.match(text).hasMatch() ? text : QString();
}

QString anyChatId(const QString& input) {
    // The person is tried first, so bare digits within the phone range are never read as a group.
    // The 15-digit ids createGroup() makes therefore need their @g.us here, though groupId() alone
    // would take them without it.
    const QString person = personId(input);
    return person.isEmpty() ? groupId(input) : person;
}

bool parseBody(const TSimHttpServer::Request& request, QJsonObject& out) {
    // An empty body counts as an empty object, so controls without parameters can be posted with
    // no body at all. An array or broken JSON is refused.
    if (request.body.trimmed().isEmpty()) {
        out = {};
        return true;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    out = document.object();
    return true;
}

// A missing key and a value that is not a string both give empty text, so callers have one case to
// test. Longer values are cut at the limit, not refused.
QString text(const QJsonObject& object, const char* key, qsizetype limit = maxText) {
    return object.value(QLatin1String(key)).toString().left(limit);
}

// The complete list of served files. handle() looks the request path up here and serveStatic()
// opens the resource named in the entry, so a path from a request is not itself opened. A new page
// file needs an entry here.
const QMap<QString, std::pair<QString, QByteArray>>& staticFiles() {
    static const QMap<QString, std::pair<QString, QByteArray>> files{
        {str("/"), {str(":/wa_simulator/whatsapp.html"), "text/html; charset=utf-8"}},
        {str("/whatsapp.js"), {str(":/wa_simulator/whatsapp.js"), "text/javascript; charset=utf-8"}},
        {str("/cliente"), {str(":/wa_simulator/cliente.html"), "text/html; charset=utf-8"}},
        {str("/cliente.js"), {str(":/wa_simulator/cliente.js"), "text/javascript; charset=utf-8"}},
        {str("/estilo.css"), {str(":/wa_simulator/estilo.css"), "text/css; charset=utf-8"}},
    };
    return files;
}

} // namespace

TWhatsAppSimulator::TWhatsAppSimulator(QObject* parent) : TWhatsAppSimulator(Options{}, parent) {}

// Members are initialised in the order the class declares them, and FSessions reads
// FOptions.stateFile, so FOptions has to stay declared ahead of FSessions. Nothing listens and no
// code rotates until start().
TWhatsAppSimulator::TWhatsAppSimulator(Options options, QObject* parent)
    : QObject(parent), FOptions(std::move(options)),
      FSessions(std::make_unique<TSimSessions>(FOptions.stateFile)), FQrPayload(TSimQrCode::newPayload()),
      FEvents(new TSimEventQueue(this)) {
    FServer = new TSimHttpServer(
        [this](const Request& request, const TSimHttpServer::Reply& reply) { handle(request, reply); }, this);
    FQrTimer.setInterval(FOptions.qrRotationMs);
    connect(&FQrTimer, &QTimer::timeout, this, [this] { rotateQr(); });
}

// The event queue and the server are children of this object and outlive its own members, since
// the QObject destructor deletes them last. Stopping here answers the held polls while the whole
// object is still intact.
TWhatsAppSimulator::~TWhatsAppSimulator() {
    stop();
}

// Binds to the loopback address only. The QR timer starts after the port is taken, so a failed
// start leaves nothing running.
bool TWhatsAppSimulator::start(quint16 port) {
    if (!FServer->listen(QHostAddress::LocalHost, port))
        return false;
    FQrTimer.start();
    return true;
}

void TWhatsAppSimulator::stop() {
    FQrTimer.stop();
    // Drops the kept replies of deaf pages without calling them: those requests get no answer, not
    // even at the end.
    FUnanswered.clear();
    // Held polls are answered before the server closes, while their connections can still carry
    // the answer.
    FEvents->releaseAll();
    FServer->close();
}

quint16 TWhatsAppSimulator::port() const {
    return FServer->port();
}

QUrl TWhatsAppSimulator::webClientUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port()));
}

QUrl TWhatsAppSimulator::customerUrl() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/cliente").arg(port()));
}

QString TWhatsAppSimulator::ownId() const {
    return FOptions.ownNumber + QStringLiteral("@c.us");
}

QString TWhatsAppSimulator::ownLidId() const {
    return FOptions.ownLid + QStringLiteral("@lid");
}

// Gives a customer an @lid identity. A second call for the same phone returns the same LID and
// only changes whether the phone is disclosed to the page. Once the mapping exists,
// customerMessage() files this phone's messages under the LID.
QString TWhatsAppSimulator::lidCustomer(const QString& phone, bool phoneShared) {
    const QString person = personId(phone);
    // personId() also lets @lid ids through, and those are no phone to map from, hence the check
    // of the suffix.
    if (person.isEmpty() || !person.endsWith(QLatin1String("@c.us")))
        return {};
    QString lid = FLidByPhone.value(person);
    if (lid.isEmpty()) {
        // 9 random digits and then 6 make 15, which fits the 8 to 25 digits personId() accepts for
        // an @lid.
        lid = QString::number(QRandomGenerator::global()->bounded(100000000, 999999999)) +
              QString::number(QRandomGenerator::global()->bounded(100000, 999999)) + QStringLiteral("@lid");
        FLidByPhone.insert(person, lid);
    }
    if (phoneShared)
        FHiddenPhones.remove(lid);
    else
        FHiddenPhones.insert(lid);
    return lid;
}

// The group must already be known; for an unknown one the call has no effect and is not
// remembered.
void TWhatsAppSimulator::setLidAddressing(const QString& group) {
    if (TSimChat* chat = FChats.find(groupId(group)))
        chat->lidAddressing = true;
}

// Puts an encryption notice into an existing chat, with the chat itself as author. Unlike
// customerMessage() it creates no chat, leaves the unread count alone and emits no signal. The
// result is empty when the chat is unknown.
QString TWhatsAppSimulator::notice(const QString& chatId) {
    TSimChat* chat = FChats.find(anyChatId(chatId));
    if (!chat)
        return {};
    const Message message = incoming(chat->id, chat->id, false, QStringLiteral("e2e_notification"));
    FChats.add(message);
    FEvents->push({{QStringLiteral("tipo"), str("mensagem")},
                   {QStringLiteral("mensagem"), TSimChats::messageJson(message, true)},
                   {QStringLiteral("chat"), TSimChats::headerJson(*chat)}});
    return message.id;
}

// Adds a status, broadcast list or newsletter post. The chat id is matched exactly as given,
// without the normalising other calls do, and the chat is created on its first post. The author
// goes into the message id, since many people share such a chat.
QString TWhatsAppSimulator::broadcastPost(const QString& chatId, const QString& author, const QString& text) {
    static const QRegularExpression post(
        QStringLiteral("^status@broadcast$|^[0-9]{5,25}@(broadcast|newsletter)$"));
    const QString person = personId(author);
    if (!post.match(chatId).hasMatch() || person.isEmpty())
        return {};
    TSimChat& chat = FChats.ensure(chatId, QString(), false);
    const Message message = incoming(chatId, person, true, QStringLiteral("chat"), text);
    ++chat.unread;
    FChats.add(message);
    FEvents->push({{QStringLiteral("tipo"), str("mensagem")},
                   {QStringLiteral("mensagem"), TSimChats::messageJson(message, true)},
                   {QStringLiteral("chat"), TSimChats::headerJson(chat)}});
    return message.id;
}

bool TWhatsAppSimulator::revokeMessage(const QString& messageId) {
    TSimChat* chat = FChats.find(messageId.section(QLatin1Char('_'), 1, 1));
    if (!chat)
        return false;
    for (Message& message : chat->messages) {
        // Messages of the account are passed over; this plays a customer taking a message back.
        // The entry stays in the list, so positions such as visibleFrom keep their meaning.
        if (message.id != messageId || message.fromBot)
            continue;
        // real client: a revoke is the same model changing its type; the unread count is not documented to
        // drop, so it keeps counting the message (W:src/Client.js change:type, notes P15)
        message.type = QStringLiteral("revoked");
        message.text.clear();
        FEvents->push({{QStringLiteral("tipo"), str("revogada")},
                       {QStringLiteral("chatId"), chat->id},
                       {QStringLiteral("chave"), message.key}});
        return true;
    }
    return false;
}

// From now on addParticipant answers 403 for this number, as for a person whose settings forbid
// being added. Input that is no person is ignored.
void TWhatsAppSimulator::refuseGroupAdds(const QString& number) {
    const QString id = personId(number);
    if (!id.isEmpty())
        FRefusingAdds.insert(id);
}

// The reverse of FLidByPhone, found by walking the map. It returns the phone even when it is
// marked hidden, so whoever passes the result on to a page has to check FHiddenPhones first.
QString TWhatsAppSimulator::phoneOfLid(const QString& lid) const {
    for (auto it = FLidByPhone.cbegin(); it != FLidByPhone.cend(); ++it)
        if (it.value() == lid)
            return it.key();
    return {};
}

// A hidden phone goes out as an empty string, so the page knows the LID but not the number behind
// it.
QJsonArray TWhatsAppSimulator::lidsJson() const {
    QJsonArray out;
    for (auto it = FLidByPhone.cbegin(); it != FLidByPhone.cend(); ++it)
        out.append(QJsonObject{
            {QStringLiteral("lid"), it.value()},
            {QStringLiteral("telefone"), FHiddenPhones.contains(it.value()) ? QString() : it.key()}});
    return out;
}

QString TWhatsAppSimulator::scan() {
    const QString token = FSessions->issue();
    // The event names the code that was scanned, so it has to be pushed before rotateQr() replaces
    // the payload.
    FEvents->push({{QStringLiteral("tipo"), str("login")},
                   {QStringLiteral("sessao"), token},
                   {QStringLiteral("ref"), TSimQrCode::reference(FQrPayload)}});
    rotateQr(); // a code is good for one scan
    return token;
}

void TWhatsAppSimulator::rotateQr() {
    FQrPayload = TSimQrCode::newPayload();
    FEvents->push(
        {{QStringLiteral("tipo"), str("qr")}, {QStringLiteral("ref"), TSimQrCode::reference(FQrPayload)}});
    // Restarting gives the new code its full interval, even when a scan or a page asked for it
    // halfway through the old one. The check keeps the timer off before start() and after stop().
    if (FQrTimer.isActive())
        FQrTimer.start();
}

// Files a message as if a customer had typed it: in private the chat is the author's own id, in a
// group it is the group's. Chat, membership and contact name are created as needed. Returns the
// message id, or an empty string, with nothing changed, when the sender or the group is not valid.
QString TWhatsAppSimulator::customerMessage(const QString& phoneOrChatId, const QString& name,
                                            const QString& text, const QString& group) {
    QString author = personId(phoneOrChatId);
    // A customer who writes from an @lid chat is that chat, in private and in groups.
    if (FLidByPhone.contains(author))
        author = FLidByPhone.value(author);
    const QString chatId = group.isEmpty() ? author : groupId(group);
    if (author.isEmpty() || chatId.isEmpty())
        return {};
    const bool isGroup = !group.isEmpty();
    TSimChat& chat = FChats.ensure(chatId, isGroup ? QString() : name, isGroup);
    if (isGroup) {
        // A group first seen through a message gets a name from its id: 120363... becomes "Grupo
        // 120363".
        if (chat.name.isEmpty())
            chat.name = QStringLiteral("Grupo ") + chatId.left(6);
        // The account has to be a member too, or it could not receive the message. It joins as
        // admin and super admin, the author as a plain member; anyone already present keeps the
        // rights they have.
        for (const QString& member : {ownId(), author}) {
            const bool present = std::any_of(chat.participants.cbegin(), chat.participants.cend(),
                                             [&](const TSimParticipant& p) { return p.id == member; });
            if (!present)
                chat.participants.append({member, member == ownId(), member == ownId()});
        }
    }
    FChats.setContactName(author, name);

    Message message = incoming(chatId, author, isGroup, QStringLiteral("chat"), text);
    message.authorName = name;
    ++chat.unread;
    FChats.add(message);

    QJsonObject event{{QStringLiteral("tipo"), str("mensagem")},
                      {QStringLiteral("mensagem"), TSimChats::messageJson(message, true)},
                      {QStringLiteral("chat"), TSimChats::headerJson(*FChats.find(chatId))}};
    // Tells the page to show the message as still encrypted at first; the field is left out when
    // no delay is set.
    if (FOptions.ciphertextDelayMs > 0)
        event.insert(QStringLiteral("cifradaMs"), FOptions.ciphertextDelayMs);
    // Carries the mapping along with the message, because the LID may have been given out after
    // the page loaded its list from pageState().
    if (author.endsWith(QLatin1String("@lid")))
        event.insert(QStringLiteral("lid"),
                     QJsonObject{{QStringLiteral("lid"), author},
                                 {QStringLiteral("telefone"),
                                  FHiddenPhones.contains(author) ? QString() : phoneOfLid(author)}});
    FEvents->push(event);
    // Emitted last, so a slot finds the message stored and its event already numbered.
    emit customerMessageAdded(message);
    return message.id;
}

// Presence changes are not found here: pageAction() keeps them apart in FPresence.
QList<TWhatsAppSimulator::Action> TWhatsAppSimulator::actions(const QString& type) const {
    QList<Action> out;
    for (const Action& action : FActions)
        if (action.type == type)
            out.append(action);
    return out;
}

QList<TWhatsAppSimulator::Message> TWhatsAppSimulator::botMessages(const QString& chatId) const {
    QList<Message> out;
    for (const Message& message : messages(chatId))
        if (message.fromBot)
            out.append(message);
    return out;
}

QList<TWhatsAppSimulator::Message> TWhatsAppSimulator::messages(const QString& chatId) const {
    const TSimChat* chat = FChats.find(chatId);
    return chat ? chat->messages : QList<Message>();
}

int TWhatsAppSimulator::unreadCount(const QString& chatId) const {
    const TSimChat* chat = FChats.find(chatId);
    return chat ? chat->unread : 0;
}

void TWhatsAppSimulator::dropConnection(const QString& state) {
    static const QRegularExpression name(QStringLiteral("^[A-Z_]{3,32}$"));
    // Only 3 to 32 capitals or underscores pass as a state name; "conflict" or an empty text
    // becomes CONFLICT. The state is stored as well as pushed, so a page that reloads still finds
    // the connection down until restoreConnection().
    FSocketState = name.match(state).hasMatch() ? state : QStringLiteral("CONFLICT");
    FEvents->push({{QStringLiteral("tipo"), str("socket")}, {QStringLiteral("estado"), FSocketState}});
}

void TWhatsAppSimulator::restoreConnection() {
    FSocketState = QStringLiteral("CONNECTED");
    FEvents->push({{QStringLiteral("tipo"), str("socket")}, {QStringLiteral("estado"), FSocketState}});
}

// A call exists only as this event: no chat, message or action is stored. The result is the call's
// id, or empty when the caller is not a valid person.
QString TWhatsAppSimulator::incomingCall(const QString& from, bool video) {
    const QString caller = personId(from);
    if (caller.isEmpty())
        return {};
    const QString id = randomHex(16);
    FEvents->push({{QStringLiteral("tipo"), str("chamada")},
                   {QStringLiteral("chamada"), QJsonObject{{QStringLiteral("id"), id},
                                                           {QStringLiteral("de"), caller},
                                                           {QStringLiteral("video"), video},
                                                           {QStringLiteral("t"), nowSeconds()}}}});
    return id;
}

void TWhatsAppSimulator::logoutAll() {
    // The sessions are revoked before the event goes out, so a page that reacts by reloading
    // already finds itself logged out.
    FSessions->revokeAll();
    FEvents->push({{QStringLiteral("tipo"), str("logout")}});
}

int TWhatsAppSimulator::sessionCount() const {
    return FSessions->count();
}

// Makes numberExists() deny this number, which shows in number checks, status queries and group
// adds. It does not stop the number from writing as a customer.
void TWhatsAppSimulator::markNumberAbsent(const QString& number) {
    const QString id = personId(number);
    if (!id.isEmpty())
        FAbsentNumbers.insert(id);
}

// ---- HTTP ----

void TWhatsAppSimulator::handle(const Request& request, const TSimHttpServer::Reply& reply) {
    // Routes one request. Reads come first and need no body; a post must match one of the known
    // API paths, then carry valid JSON. Each branch replies once, except for deaf pages and held
    // polls, whose reply is kept for later.
    const QString& path = request.path;
    // HEAD takes the same routes as GET.
    const bool get = request.method == "GET" || request.method == "HEAD";
    const bool post = request.method == "POST";
    if (path == QLatin1String("/api/eventos") && get) {
        bool valid = false;
        // Without a readable number the poll is given the latest one and no waiting time, so it is
        // answered at once with the current seq and no events: a starting point for the next poll.
        const qint64 since = request.query.queryItemValue(QStringLiteral("desde")).toLongLong(&valid);
        if (deafPage(request.query.queryItemValue(QStringLiteral("pagina")).toInt())) {
            deafPoll(valid ? since : FEvents->last(), reply);
            return;
        }
        FEvents->poll(valid ? since : FEvents->last(), valid ? pollWaitMs : 0, reply);
        return;
    }
    if (get && staticFiles().contains(path)) {
        reply(serveStatic(path));
        return;
    }
    if (get && path == QLatin1String("/qr.png")) {
        Response response;
        response.contentType = "image/png";
        response.body = TSimQrCode::png(FQrPayload);
        reply(response);
        return;
    }
    if (get && path == QLatin1String("/api/foto")) {
        // profilePic sends the id percent-encoded, with @ as %40, so it has to be fully decoded to
        // pass anyChatId(). A picture is drawn for any well-formed id, known or not.
        const QString id = anyChatId(request.query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded));
        if (id.isEmpty()) {
            reply(TSimHttpServer::error(404, str("Sem foto")));
            return;
        }
        Response response;
        response.contentType = "image/png";
        response.body = TSimQrCode::avatarPng(id);
        // real client: the picture host allows any origin but no credentials, so a fetch with
        // credentials:'include' fails (W commit d933a088, notes P5)
        response.headers.append(std::pair<QByteArray, QByteArray>("Access-Control-Allow-Origin", "*"));
        reply(response);
        return;
    }
    if (get && path == QLatin1String("/api/pagina/estado")) {
        reply(pageState(request));
        return;
    }
    if (get && path == QLatin1String("/api/chats")) {
        reply(chatsJson());
        return;
    }
    // A missing or unreadable number reads as 0 and gives every action still kept.
    if (get && path == QLatin1String("/api/acoes")) {
        reply(actionsJson(request.query.queryItemValue(QStringLiteral("desde")).toLongLong()));
        return;
    }
    if (get && path == QLatin1String("/api/controle/estado")) {
        reply(stateJson());
        return;
    }
    const bool api = path == QLatin1String("/api/pagina/acao") ||
                     path == QLatin1String("/api/cliente/mensagem") ||
                     path.startsWith(QLatin1String("/api/controle/"));
    // Unknown paths are turned away before the method is looked at: a GET on an unknown path gives
    // 404, a GET on /api/pagina/acao gives 405.
    if (!api) {
        reply(TSimHttpServer::error(404, str("Não encontrado")));
        return;
    }
    if (!post) {
        reply(TSimHttpServer::error(405, str("Use POST")));
        return;
    }
    QJsonObject body;
    if (!parseBody(request, body)) {
        reply(TSimHttpServer::error(400, str("JSON inválido")));
        return;
    }
    // A deaf page's action is neither carried out nor recorded. Its reply is kept uncalled, so the
    // request stays open on the page's side.
    if (path == QLatin1String("/api/pagina/acao") && deafPage(body.value(QStringLiteral("pagina")).toInt()))
        FUnanswered.append(
            reply); // real client: a deaf session's server round trips go unanswered (notes P16)
    else if (path == QLatin1String("/api/pagina/acao"))
        reply(pageAction(body));
    else if (path == QLatin1String("/api/cliente/mensagem"))
        reply(customerMessageRequest(body));
    else
        reply(control(path.mid(int(sizeof("/api/controle/")) - 1), body));
}

TSimHttpServer::Response TWhatsAppSimulator::serveStatic(const QString& path) const {
    // value() returns a copy; binding it to a const reference keeps it alive until the method
    // ends.
    const auto& [resource, type] = staticFiles().value(path);
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return TSimHttpServer::error(404, str("Não encontrado"));
    Response response;
    response.contentType = type;
    response.body = file.readAll();
    return response;
}

void TWhatsAppSimulator::deafenPages() {
    // pageState() raises the count before handing it out, so pages loaded later lie above this
    // mark: after 3 loads the mark is 3 and the next page is number 4. Reloading is thus the cure
    // for a deaf page.
    FDeafUpTo = FPageLoads;
}

// real client: a deaf session's socket still says connected and nothing arrives (W issues "The session stops
// receiving messages after a few minutes", notes P16): its poll is answered when its time runs out, with no
// event, so the page sees a live connection.
void TWhatsAppSimulator::deafPoll(qint64 since, const TSimHttpServer::Reply& reply) {
    // The simulator is the timer's context object, so a pending answer is cancelled if it is
    // destroyed. The page gets its own number back and polls on from the same place, unaware of
    // events it missed.
    QTimer::singleShot(pollWaitMs, this, [reply, since] {
        reply(TSimHttpServer::json(
            200, compact({{QStringLiteral("eventos"), QJsonArray()}, {QStringLiteral("seq"), since}})));
    });
}

// Builds all a page needs to start. Each call counts as a page load and hands out a new instance
// number, logged in or not. The seq belongs to the same moment as the chats, as no event can be
// pushed in between, so polling from it neither skips nor repeats a message.
TSimHttpServer::Response TWhatsAppSimulator::pageState(const Request& request) {
    const bool logged = FSessions->valid(request.query.queryItemValue(QStringLiteral("sessao")));
    QJsonObject out{
        {QStringLiteral("instancia"), ++FPageLoads},
        {QStringLiteral("logado"), logged},
        {QStringLiteral("seq"), FEvents->last()},
        {QStringLiteral("qr"), QJsonObject{{QStringLiteral("ref"), TSimQrCode::reference(FQrPayload)}}},
        {QStringLiteral("socket"), FSocketState},
        {QStringLiteral("atrasoModulosMs"), FOptions.lateModuleDelayMs},
        {QStringLiteral("carregadasAposReinicio"), FOptions.loadedPerChatAfterRestart},
        {QStringLiteral("lids"), lidsJson()},
        {QStringLiteral("eu"), QJsonObject{{QStringLiteral("id"), ownId()},
                                           {QStringLiteral("lid"), ownLidId()},
                                           {QStringLiteral("pushname"), FOptions.ownName},
                                           {QStringLiteral("plataforma"), str("android")},
                                           {QStringLiteral("bateria"), FOptions.battery},
                                           {QStringLiteral("carregando"), false},
                                           {QStringLiteral("recado"), FStatusText}}}};
    // Without a valid session the page gets what the login screen needs, but no chats or contacts.
    // Chats the account deleted are left out until they reappear.
    if (logged) {
        QJsonArray chats;
        for (const TSimChat& chat : FChats.all())
            if (!chat.hidden)
                chats.append(TSimChats::pageJson(chat));
        QJsonArray contacts;
        for (auto it = FChats.contacts().cbegin(); it != FChats.contacts().cend(); ++it)
            contacts.append(
                QJsonObject{{QStringLiteral("id"), it.key()}, {QStringLiteral("pushname"), it.value()}});
        out.insert(QStringLiteral("chats"), chats);
        out.insert(QStringLiteral("contatos"), contacts);
    }
    return TSimHttpServer::json(200, compact(out));
}

// Carries out one thing the web client did. The order matters: the QR refresh comes before the
// session check, then the actions with methods of their own, then the simple ones. An unknown type
// is refused without being recorded.
TSimHttpServer::Response TWhatsAppSimulator::pageAction(const QJsonObject& body) {
    const QString type = text(body, "tipo", 40);
    // A page showing the login code has no session yet, so this cannot wait for the check below.
    if (type == QLatin1String("refreshQr")) {
        record(type, {});
        rotateQr();
        return ok();
    }
    if (!FSessions->valid(text(body, "sessao", 64)))
        return TSimHttpServer::error(401, str("Sessão inválida"));
    // The type is recorded in its own field, and the session token is taken out so that it does
    // not end up in the action log or its events.
    QJsonObject values = body;
    values.remove(QStringLiteral("tipo"));
    values.remove(QStringLiteral("sessao"));
    if (type == QLatin1String("logout")) {
        // real client: Socket.logout() unlinks this device at the server (W:src/Client.js logout, notes P9)
        FSessions->revoke(text(body, "sessao", 64));
        record(type, {});
        return ok();
    }
    if (type == QLatin1String("send"))
        return recordSend(values);
    if (type == QLatin1String("createGroup"))
        return createGroup(values);
    if (type == QLatin1String("joinGroup"))
        return joinGroup(values);
    static const QStringList groupActions{
        str("addParticipant"), str("removeParticipant"), str("promoteParticipant"), str("demoteParticipant"),
        str("leaveGroup"),     str("inviteCode"),        str("revokeInvite"),       str("queryInvite")};
    if (groupActions.contains(type))
        return groupAction(type, values);

    const QString chatId = text(values, "chatId", 80);
    // May be null. Only the seen, delete and clear branch uses it and checks it first; chatState
    // works for a chat that does not exist yet.
    TSimChat* chat = FChats.find(chatId);
    if (type == QLatin1String("seen") || type == QLatin1String("delete") || type == QLatin1String("clear")) {
        if (!chat)
            return TSimHttpServer::error(404, str("Conversa desconhecida"));
        // Seen and delete reset the unread count, clear leaves it as it is.
        if (type != QLatin1String("clear"))
            chat->unread = 0;
        // Delete and clear hide what is there by moving the account's view to the end: with 12
        // messages visibleFrom becomes 12 and only the next one will show. The customer side keeps
        // them all.
        if (type != QLatin1String("seen"))
            chat->visibleFrom = chat->messages.size();
        // Set both ways, so seen or clear on a deleted chat brings it back into the list.
        chat->hidden = type == QLatin1String("delete");
        record(type, values);
        FEvents->push({{QStringLiteral("tipo"), str("lido")}, {QStringLiteral("chatId"), chatId}});
        return ok();
    }
    if (type == QLatin1String("presence")) {
        // Takes the number of the latest recorded action without counting up, which places the
        // change between two actions. It bypasses record(), so there is no event, no signal and no
        // entry in FActions.
        Action change{FActionSeq, type, values, QDateTime::currentDateTimeUtc()};
        FPresence.append(change);
        if (FPresence.size() > keptActions)
            FPresence.removeFirst();
        return ok();
    }
    if (type == QLatin1String("moduleRun")) {
        record(type, values);
        return ok();
    }
    if (type == QLatin1String("chatState")) {
        static const QStringList states{str("composing"), str("recording"), str("paused")};
        if (anyChatId(chatId).isEmpty() || !states.contains(text(values, "state", 20)))
            return TSimHttpServer::error(400, str("Estado de conversa inválido"));
        record(type, values);
        return ok();
    }
    // The new name is cut to 25 characters and used for later messages and page loads, while the
    // action keeps the value as the page sent it. setStatus below does the same with 139.
    if (type == QLatin1String("setPushname")) {
        FOptions.ownName = text(values, "name", 25);
        record(type, values);
        return ok();
    }
    if (type == QLatin1String("setStatus")) {
        FStatusText = text(values, "status", 139);
        record(type, values);
        return ok();
    }
    if (type == QLatin1String("getStatus")) {
        // Recorded before the number is checked, so a query for an unknown number shows in the log
        // too.
        record(type, values);
        const QString id = text(values, "id", 80);
        if (!numberExists(id))
            return TSimHttpServer::error(404, str("Número desconhecido"));
        return ok({{QStringLiteral("status"),
                    id == ownId() ? FStatusText : str("Olá! Eu estou usando o WhatsApp.")}});
    }
    if (type == QLatin1String("queryExists")) {
        const QString id = text(values, "id", 80);
        const bool exists = numberExists(id);
        // The result is added before recording, so the log shows what the client was told.
        values.insert(QStringLiteral("exists"), exists);
        record(type, values);
        // real client: the query also fills in the phone-to-LID mapping (notes section 12)
        return ok(
            {{QStringLiteral("exists"), exists}, {QStringLiteral("lid"), FLidByPhone.value(personId(id))}});
    }
    if (type == QLatin1String("profilePic")) {
        record(type, values);
        const QString id = anyChatId(text(values, "id", 80));
        if (id.isEmpty())
            return TSimHttpServer::error(404, str("Sem foto"));
        // Served from another origin, as the real pictures are.
        return ok({{QStringLiteral("eurl"), QStringLiteral("http://localhost:%1/api/foto?id=").arg(port()) +
                                                QString::fromLatin1(QUrl::toPercentEncoding(id))}});
    }
    return TSimHttpServer::error(400, str("Ação desconhecida"));
}

// Takes a message the client sends and decides its fate: refused, held without a result, or stored
// and announced, possibly with a late result. Every outcome past the chat id check is recorded.
TSimHttpServer::Response TWhatsAppSimulator::recordSend(QJsonObject values) {
    const QString chatId = anyChatId(text(values, "chatId", 80));
    if (chatId.isEmpty())
        return TSimHttpServer::error(400, str("Conversa inválida"));
    // The picture is taken out of the values, and only its length is logged, so the action log and
    // its events do not carry whole images.
    const QString dataUrl = values.take(QStringLiteral("dataUrl")).toString();
    if (!dataUrl.isEmpty())
        values.insert(QStringLiteral("dataUrlLength"), dataUrl.size());
    Message message;
    message.type = text(values, "type", 40);
    // Without its compatibility patch the client would send a location as a media stanza, which the server
    // refuses.
    const bool badLocation = message.type == QLatin1String("location") &&
                             (text(values, "stanzaType") != QLatin1String("text") ||
                              !values.value(QStringLiteral("mediaType")).toString().isEmpty());
    // A sender the chat does not know (a phone in an @lid chat or in a group addressed by LID) reaches the
    // other side as "unknown user" (W:Utils.js:~425-441, J generateMessageID, notes P2/P3).
    const bool unknownSender = values.value(QStringLiteral("remetenteDesconhecido")).toBool();
    values.remove(QStringLiteral("remetenteDesconhecido"));
    // Each send uses up at most one of the two counters, and a refused location uses neither. With
    // one held and one late send armed, the first good send is held and the second is late.
    const bool held = !badLocation && FHeldSends > 0;
    if (held)
        --FHeldSends;
    const bool late = !badLocation && !held && FLateSends > 0;
    if (late)
        --FLateSends;
    // The first condition that applies names the result. A late send from an unknown sender is
    // logged as unknownSender, yet the page is still told the delay.
    values.insert(QStringLiteral("result"), badLocation     ? str("rejected")
                                            : held          ? str("held")
                                            : unknownSender ? str("unknownSender")
                                            : late          ? str("late")
                                                            : str("ok"));
    // Recorded before the two early returns below, so refused and held sends appear in the log
    // although no message is stored for them.
    record(QStringLiteral("send"), values);
    if (badLocation)
        return TSimHttpServer::error(400, str("Stanza de localização inválida"));
    // real client: a send waits for its network result, which may never come (notes P6)
    if (held)
        return ok({{QStringLiteral("semResultado"), true}});

    // The page makes the id itself. Its parts are true, chat and key, so section 2 is the key
    // alone.
    message.id = text(values, "id", 200);
    message.key = message.id.section(QLatin1Char('_'), 2, 2);
    message.chatId = chatId;
    message.author = ownId();
    message.authorName = FOptions.ownName;
    message.fromBot = true;
    // Which field holds the visible text depends on the type: body for chat and vcard, loc for a
    // location, caption for the rest; for a poll its name then replaces the caption.
    message.text = message.type == QLatin1String("chat") || message.type == QLatin1String("vcard")
                       ? text(values, "body")
                       : text(values, message.type == QLatin1String("location") ? "loc" : "caption");
    if (message.type == QLatin1String("poll_creation"))
        message.text = text(values, "pollName");
    message.fileName = text(values, "fileName", 255);
    message.mimetype = text(values, "mimetype", 100);
    // Only images are kept for display; another kind of file leaves its name, type and logged
    // length.
    if (dataUrl.startsWith(QLatin1String("data:image/")))
        message.dataUrl = dataUrl;
    message.lat = values.value(QStringLiteral("lat")).toDouble();
    message.lng = values.value(QStringLiteral("lng")).toDouble();
    message.t = nowSeconds();
    // Sending to a chat that is not known creates it, as a group when the id ends in @g.us, and a
    // nameless chat then takes the contact's name if there is one.
    TSimChat& chat = FChats.ensure(chatId, QString(), chatId.endsWith(QLatin1String("@g.us")));
    if (chat.name.isEmpty())
        chat.name = FChats.contactName(chatId);
    FChats.add(message);
    FEvents->push({{QStringLiteral("tipo"), str("mensagem")},
                   {QStringLiteral("mensagem"), TSimChats::messageJson(message, true)},
                   {QStringLiteral("chat"), TSimChats::headerJson(chat)}});
    emit botMessageSent(message);
    // The message is already stored and pushed; only the client's own result is delayed, by the
    // time given here.
    if (late)
        return ok({{QStringLiteral("atrasoMs"), FLateMs}});
    return ok();
}

TSimHttpServer::Response TWhatsAppSimulator::groupAction(const QString& type, QJsonObject values) {
    // Handled before the group lookup because it names a code, not a group. It is the one group
    // action that is not recorded.
    if (type == QLatin1String("queryInvite")) {
        const TSimChat* chat = FChats.findByInvite(text(values, "code", 64));
        if (!chat)
            return TSimHttpServer::error(404, str("Convite desconhecido"));
        return ok({{QStringLiteral("id"), chat->id},
                   {QStringLiteral("subject"), chat->name},
                   {QStringLiteral("size"), chat->participants.size()}});
    }
    TSimChat* chat = FChats.find(groupId(text(values, "groupId", 80)));
    // The attempt is recorded even when the group is unknown, but then without a code.
    if (!chat || !chat->group) {
        record(type, values);
        return TSimHttpServer::error(404, str("Grupo desconhecido"));
    }
    QJsonObject answer;
    if (type == QLatin1String("inviteCode") || type == QLatin1String("revokeInvite")) {
        // Asking for the code makes one the first time and returns the same one afterwards.
        // Revoking always makes a new one, and since a group holds a single code, the old one no
        // longer finds it.
        if (chat->inviteCode.isEmpty() || type == QLatin1String("revokeInvite"))
            chat->inviteCode = newInviteCode();
        values.insert(QStringLiteral("code"), chat->inviteCode);
        answer.insert(QStringLiteral("code"), chat->inviteCode);
        record(type, values);
        return ok(answer);
    }
    // Leaving is removing the account itself, so it shares the membership check below and gives
    // 404 when the account is not in the group.
    const QString who =
        type == QLatin1String("leaveGroup") ? ownId() : personId(text(values, "participant", 80));
    const auto member = std::find_if(chat->participants.begin(), chat->participants.end(),
                                     [&](const TSimParticipant& p) { return p.id == who; });
    // The outcome for the participant, sent inside an HTTP 200 answer: 400 for an invalid id, 409
    // already a member, 403 refuses to be added, 404 no such number or not a member. A refusing
    // number gives 403 even if it is also marked absent.
    int code = 200;
    if (who.isEmpty()) {
        code = 400;
    } else if (type == QLatin1String("addParticipant")) {
        if (member != chat->participants.end())
            code = 409;
        else if (FRefusingAdds.contains(who))
            code = 403;
        else if (!numberExists(who))
            code = 404;
        else
            chat->participants.append({who, false, false});
    } else if (member == chat->participants.end()) {
        code = 404;
    } else if (type == QLatin1String("removeParticipant") || type == QLatin1String("leaveGroup")) {
        chat->participants.erase(member);
        // Once the account has left, the group stays read-only until joinGroup() clears the flag.
        chat->readOnly = chat->readOnly || type == QLatin1String("leaveGroup");
    } else {
        // Only promote and demote get this far, so anything but promote takes the admin right
        // away.
        member->admin = type == QLatin1String("promoteParticipant");
    }
    values.insert(QStringLiteral("code"), code);
    record(type, values);
    answer.insert(QStringLiteral("code"), code);
    return ok(answer);
}

TSimHttpServer::Response TWhatsAppSimulator::createGroup(QJsonObject values) {
    const QString title = text(values, "title", 100).trimmed();
    if (title.isEmpty())
        return TSimHttpServer::error(400, str("Grupo sem nome"));
    // The prefix and 9 random digits make a 15-digit id, within the 6 to 25 digits groupId()
    // accepts.
    const QString id = QStringLiteral("120363") +
                       QString::number(QRandomGenerator::global()->bounded(100000000, 999999999)) +
                       QStringLiteral("@g.us");
    TSimChat& chat = FChats.ensure(id, title, true);
    chat.t = nowSeconds();
    chat.participants.append({ownId(), true, true});
    QJsonArray results;
    // A participant that fails does not stop the group: it is reported with 404 and left out. The
    // result repeats the id as the page wrote it, cut to 80 characters, so that the page can match
    // it to its request.
    for (const QJsonValue& value : values.value(QStringLiteral("participants")).toArray()) {
        const QString person = personId(value.toString());
        const int code = person.isEmpty() || !numberExists(person) ? 404 : 200;
        if (code == 200)
            chat.participants.append({person, false, false});
        results.append(
            QJsonObject{{QStringLiteral("id"), value.toString().left(80)}, {QStringLiteral("code"), code}});
    }
    values.insert(QStringLiteral("groupId"), id);
    record(QStringLiteral("createGroup"), values);
    return ok({{QStringLiteral("gid"), id}, {QStringLiteral("participantes"), results}});
}

TSimHttpServer::Response TWhatsAppSimulator::joinGroup(QJsonObject values) {
    const QString code = text(values, "code", 64);
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9]{6,32}$"));
    if (!valid.match(code).hasMatch()) {
        // A malformed code is recorded as well, so the log shows the attempt.
        record(QStringLiteral("joinGroup"), values);
        return TSimHttpServer::error(400, str("Convite inválido"));
    }
    TSimChat* chat = FChats.findByInvite(code);
    // A well-formed code nobody issued is no error: a group is made up for it and keeps the code,
    // so joining again finds the same group. queryInvite gives 404 for such a code until then.
    if (!chat) {
        const QString id = QStringLiteral("120363") +
                           QString::number(QRandomGenerator::global()->bounded(100000000, 999999999)) +
                           QStringLiteral("@g.us");
        chat = &FChats.ensure(id, QStringLiteral("Grupo ") + code.left(6), true);
        chat->inviteCode = code;
        chat->t = nowSeconds();
    }
    // Joining twice adds the account once. It enters as a plain member, unlike in a group it
    // created.
    if (std::none_of(chat->participants.cbegin(), chat->participants.cend(),
                     [&](const TSimParticipant& p) { return p.id == ownId(); }))
        chat->participants.append({ownId(), false, false});
    chat->readOnly = false;
    values.insert(QStringLiteral("groupId"), chat->id);
    record(QStringLiteral("joinGroup"), values);
    // The whole chat goes back with the answer, since no chat event is pushed for a joined group.
    return ok({{QStringLiteral("gid"), chat->id}, {QStringLiteral("chat"), TSimChats::pageJson(*chat)}});
}

// Handles the test controls; what is the part of the path after /api/controle/. Some of them tell
// the pages by pushing events, but none is recorded as an action, because the client did not do
// it.
TSimHttpServer::Response TWhatsAppSimulator::control(const QString& what, const QJsonObject& body) {
    if (what == QLatin1String("escanear"))
        return ok({{QStringLiteral("sessao"), scan()}});
    if (what == QLatin1String("girarqr")) {
        rotateQr();
        return ok();
    }
    if (what == QLatin1String("derrubar")) {
        dropConnection(body.value(QStringLiteral("estado")).toString(QStringLiteral("CONFLICT")));
        return ok();
    }
    if (what == QLatin1String("restaurar")) {
        restoreConnection();
        return ok();
    }
    if (what == QLatin1String("chamada")) {
        const QString id = incomingCall(text(body, "de", 40), body.value(QStringLiteral("video")).toBool());
        return id.isEmpty() ? TSimHttpServer::error(400, str("Número inválido"))
                            : ok({{QStringLiteral("id"), id}});
    }
    if (what == QLatin1String("sair")) {
        logoutAll();
        return ok();
    }
    // Pushes no event, so the pages get no hint that they have gone deaf.
    if (what == QLatin1String("ensurdecer")) {
        deafenPages();
        return ok();
    }
    return TSimHttpServer::error(404, str("Controle desconhecido"));
}

TSimHttpServer::Response TWhatsAppSimulator::customerMessageRequest(const QJsonObject& body) {
    // The phone wins when both are given; chatId lets the customer page write as an @lid customer,
    // who has no phone to name.
    QString who = text(body, "telefone", 40);
    if (who.isEmpty())
        who = text(body, "chatId", 80);
    const QString message = text(body, "texto");
    // Checked here because customerMessage() itself would store an empty text.
    if (message.isEmpty())
        return TSimHttpServer::error(400, str("Mensagem vazia"));
    const QString id = customerMessage(who, text(body, "nome", 80), message, text(body, "grupo", 80));
    return id.isEmpty() ? TSimHttpServer::error(400, str("Telefone ou grupo inválido"))
                        : ok({{QStringLiteral("id"), id}});
}

// The customer side's view: chats the account deleted are included here, unlike in pageState().
// The seq tells the customer page where to start polling.
TSimHttpServer::Response TWhatsAppSimulator::chatsJson() const {
    QJsonArray chats;
    for (const TSimChat& chat : FChats.all())
        chats.append(TSimChats::customerJson(chat));
    return ok({{QStringLiteral("chats"), chats}, {QStringLiteral("seq"), FEvents->last()}});
}

TSimHttpServer::Response TWhatsAppSimulator::actionsJson(qint64 since) const {
    QJsonArray list;
    // The actions are kept in their order: the reader's new ones are found without walking the old ones.
    const auto first = std::upper_bound(FActions.cbegin(), FActions.cend(), since,
                                        [](qint64 seq, const Action& action) { return seq < action.seq; });
    for (auto action = first; action != FActions.cend(); ++action)
        list.append(QJsonObject{{QStringLiteral("seq"), action->seq},
                                {QStringLiteral("tipo"), action->type},
                                {QStringLiteral("valores"), action->values},
                                {QStringLiteral("quando"), action->when.toString(Qt::ISODateWithMs)}});
    return ok({{QStringLiteral("acoes"), list}});
}

// "acoes" is the number of the latest action, not how many are kept; it goes on counting after old
// ones are dropped.
TSimHttpServer::Response TWhatsAppSimulator::stateJson() const {
    return ok({{QStringLiteral("sessoes"), sessionCount()},
               {QStringLiteral("socket"), FSocketState},
               {QStringLiteral("qrRef"), TSimQrCode::reference(FQrPayload)},
               {QStringLiteral("eu"), ownId()},
               {QStringLiteral("nome"), FOptions.ownName},
               {QStringLiteral("acoes"), FActionSeq},
               {QStringLiteral("seq"), FEvents->last()}});
}

// Logs an action under the next number, then announces it. The event is pushed before the caller
// returns its response, so a waiting poll can learn of the action before the page that did it has
// its answer. Numbers only grow, which the search in actionsJson() depends on.
void TWhatsAppSimulator::record(const QString& type, QJsonObject values) {
    Action action{++FActionSeq, type, std::move(values), QDateTime::currentDateTime()};
    FActions.append(action);
    if (FActions.size() > keptActions)
        FActions.removeFirst();
    FEvents->push({{QStringLiteral("tipo"), str("acao")},
                   {QStringLiteral("acao"), QJsonObject{{QStringLiteral("seq"), action.seq},
                                                        {QStringLiteral("tipo"), action.type},
                                                        {QStringLiteral("valores"), action.values}}}});
    emit actionRecorded(action);
}

// Decides which ids the simulated server knows: the account itself, LIDs given out by
// lidCustomer(), groups that have a chat, and numbers of at least 10 digits not marked absent.
// personId() is looser: 12345678 can write as a customer, but does not exist here.
bool TWhatsAppSimulator::numberExists(const QString& id) const {
    if (id == ownId() || id == ownLidId())
        return true;
    if (id.endsWith(QLatin1String("@lid")))
        return !phoneOfLid(id).isEmpty();
    if (id.endsWith(QLatin1String("@g.us")))
        return FChats.find(id) != nullptr;
    const QString person = personId(id);
    return !person.isEmpty() && person.section(QLatin1Char('@'), 0, 0).size() >= 10 &&
           !FAbsentNumbers.contains(person);
}

QString TWhatsAppSimulator::newInviteCode() const {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString code;
    // The array's size of 63 includes the closing zero, so the bound is 62 and the index runs from
    // 0 to 61. The 22 characters fit the 6 to 32 that joinGroup() accepts.
    for (int i = 0; i < 22; ++i)
        code += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet)) - 1)]);
    return code;
}
