#pragma once

#include <QString>

#include <memory>

class TChatList;

// A batch of unread chats as the command script reports it: one chat with one message of a person.
std::shared_ptr<TChatList> Lote(const QString& telefone, const QString& nome, const QString& texto, qint64 t);
// The same from any chat: `remetente` is the sender's id as the web client gives it (the phone's @c.us id, or
// the chat's @lid id when it cannot tell the phone).
std::shared_ptr<TChatList> LoteDoChat(const QString& chat, const QString& remetente, const QString& nome,
                                      const QString& texto, qint64 t);
inline QString ChatDe(const QString& telefone) {
    return telefone + QStringLiteral("@c.us");
}
