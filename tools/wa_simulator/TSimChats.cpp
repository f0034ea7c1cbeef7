/*
 * Stores chats in a map by id and renders them as JSON for two readers. A message enters through
 * add, which obtains its chat from ensure, appends to the history and trims it. pageJson starts at
 * `visibleFrom` while customerJson walks the whole history, and both extend headerJson with the
 * output of messageJson. The references and pointers handed out lead into the map, so a change
 * made through them changes the stored chat. Nothing here locks.
 */
#include "tools/wa_simulator/TSimChats.h"

#include <QJsonArray>

namespace {

QJsonArray participantsJson(const TSimChat& chat) {
    QJsonArray out;
    for (const TSimParticipant& p : chat.participants)
        out.append(QJsonObject{{QStringLiteral("id"), p.id},
                               {QStringLiteral("admin"), p.admin},
                               {QStringLiteral("superAdmin"), p.superAdmin}});
    return out;
}

} // namespace

TSimChat& TSimChats::ensure(const QString& id, const QString& name, bool group) {
    // operator[] inserts a default chat for an unknown id, and the empty `id` field then marks it
    // as new. `group` is stored only at that moment, so a later call cannot turn a direct chat
    // into a group.
    TSimChat& chat = FChats[id];
    if (chat.id.isEmpty()) {
        chat.id = id;
        chat.group = group;
    }
    // A direct chat takes every non-empty name, a group only its first: "Ana" then "Bia" ends as
    // "Bia" for a direct chat but stays "Ana" for a group. The argument decides this, not the
    // stored flag.
    if (!name.isEmpty() && (chat.name.isEmpty() || !group))
        chat.name = name;
    return chat;
}

TSimChat* TSimChats::find(const QString& id) {
    const auto it = FChats.find(id);
    return it == FChats.end() ? nullptr : &it.value();
}

const TSimChat* TSimChats::find(const QString& id) const {
    const auto it = FChats.constFind(id);
    return it == FChats.constEnd() ? nullptr : &it.value();
}

TSimChat* TSimChats::findByInvite(const QString& code) {
    // Chats without an invite hold an empty code, so an empty search must match nothing instead of
    // the first of them.
    for (TSimChat& chat : FChats)
        if (!code.isEmpty() && chat.inviteCode == code)
            return &chat;
    return nullptr;
}

void TSimChats::add(const TSimMessage& message) {
    // The empty name leaves a known chat's name alone, and the suffix test matters only if the
    // chat is created here.
    TSimChat& chat = ensure(message.chatId, QString(), message.chatId.endsWith(QLatin1String("@g.us")));
    chat.messages.append(message);
    chat.t = message.t;
    chat.hidden = false;
    // `visibleFrom` is an index, so it moves back by the number of messages dropped from the
    // front. At 501 messages one goes: 200 becomes 199 and still points at the same message, while
    // 0 stays 0.
    if (chat.messages.size() > KeptPerChat) {
        const qsizetype drop = chat.messages.size() - KeptPerChat;
        chat.messages.remove(0, drop);
        chat.visibleFrom = std::max<qsizetype>(0, chat.visibleFrom - drop);
    }
}

void TSimChats::setContactName(const QString& id, const QString& name) {
    // An empty name only registers an unknown contact; it does not erase a name already known.
    if (!name.isEmpty())
        FContacts[id] = name;
    else if (!FContacts.contains(id))
        FContacts[id] = QString();
}

QJsonObject TSimChats::messageJson(const TSimMessage& m, bool withData) {
    QJsonObject out{{QStringLiteral("id"), m.id},
                    {QStringLiteral("chave"), m.key},
                    {QStringLiteral("chatId"), m.chatId},
                    {QStringLiteral("autor"), m.author},
                    {QStringLiteral("nomeAutor"), m.authorName},
                    {QStringLiteral("doBot"), m.fromBot},
                    {QStringLiteral("tipo"), m.type},
                    {QStringLiteral("texto"), m.text},
                    {QStringLiteral("t"), m.t}};
    if (!m.fileName.isEmpty())
        out.insert(QStringLiteral("nomeArquivo"), m.fileName);
    if (!m.mimetype.isEmpty())
        out.insert(QStringLiteral("mimetype"), m.mimetype);
    if (m.type == QLatin1String("location")) {
        out.insert(QStringLiteral("lat"), m.lat);
        out.insert(QStringLiteral("lng"), m.lng);
    }
    if (withData && !m.dataUrl.isEmpty())
        out.insert(QStringLiteral("dataUrl"), m.dataUrl);
    return out;
}

QJsonObject TSimChats::headerJson(const TSimChat& chat) {
    return QJsonObject{{QStringLiteral("id"), chat.id},
                       {QStringLiteral("nome"), chat.name},
                       {QStringLiteral("grupo"), chat.group},
                       {QStringLiteral("naoLidas"), chat.unread},
                       {QStringLiteral("t"), chat.t},
                       {QStringLiteral("somenteLeitura"), chat.readOnly},
                       {QStringLiteral("enderecoLid"), chat.lidAddressing},
                       {QStringLiteral("participantes"), participantsJson(chat)}};
}

QJsonObject TSimChats::pageJson(const TSimChat& chat) {
    QJsonObject out = headerJson(chat);
    QJsonArray messages;
    // When `visibleFrom` equals the message count, as in a cleared chat, the array is present but
    // empty.
    for (qsizetype i = chat.visibleFrom; i < chat.messages.size(); ++i)
        messages.append(messageJson(chat.messages[i], false));
    out.insert(QStringLiteral("mensagens"), messages);
    return out;
}

QJsonObject TSimChats::customerJson(const TSimChat& chat) {
    QJsonObject out = headerJson(chat);
    QJsonArray messages;
    for (const TSimMessage& message : chat.messages)
        messages.append(messageJson(message, true));
    out.insert(QStringLiteral("mensagens"), messages);
    return out;
}
