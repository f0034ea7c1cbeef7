/*
 * Builds a batch of unread chats as JSON text and has BuildFromText parse it, so tests get a
 * TChatList that came through the parser instead of one filled in by hand. Both functions end in
 * the same JSON: one chat holding one message.
 */
#include "Lote.h"

#include "bridge/records/TChatList.h"

#include <nlohmann/json.hpp>

std::shared_ptr<TChatList> Lote(const QString& telefone, const QString& nome, const QString& texto,
                                qint64 t) {
    // In a chat with one person, the chat's id and the sender's id are the same.
    return LoteDoChat(ChatDe(telefone), ChatDe(telefone), nome, texto, t);
}

std::shared_ptr<TChatList> LoteDoChat(const QString& idChat, const QString& idRemetente, const QString& nome,
                                      const QString& texto, qint64 t) {
    using Json = nlohmann::ordered_json;
    const std::string chat = idChat.toStdString();
    const Json remetente{{"id", idRemetente.toStdString()},
                         {"pushname", nome.toStdString()},
                         {"formattedName", "+" + idRemetente.section(u'@', 0, 0).toStdString()},
                         {"isMe", false},
                         {"isUser", true}};
    // The message id is made of chat and `t`, so two messages of one chat need different `t`
    // values to be told apart.
    const Json mensagem{{"id", "false_" + chat + "_" + std::to_string(t)},
                        {"body", texto.toStdString()},
                        {"type", "chat"},
                        {"t", t},
                        {"chatId", chat},
                        {"from", idRemetente.toStdString()},
                        {"isNewMsg", true},
                        {"sender", remetente}};
    const Json chats{{"result", Json::array({Json{{"id", chat},
                                                  {"isGroup", false},
                                                  {"t", t},
                                                  {"unreadCount", 1},
                                                  {"messages", Json::array({mensagem})}}})}};
    return BuildFromText<TChatList>(QString::fromStdString(chats.dump()));
}
