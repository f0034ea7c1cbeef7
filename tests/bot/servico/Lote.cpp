/*
 * Writes one incoming message as JSON text and has BuildFromText turn it into a TChatList, so a
 * test's batch is parsed from text and not filled in field by field.
 */
#include "Lote.h"

#include "bridge/records/TChatList.h"

#include <nlohmann/json.hpp>

std::shared_ptr<TChatList> Lote(const QString& telefone, const QString& nome, const QString& texto,
                                qint64 t) {
    using Json = nlohmann::ordered_json;
    const std::string chat = ChatDe(telefone).toStdString();
    const Json remetente{{"id", chat},
                         {"pushname", nome.toStdString()},
                         {"formattedName", "+" + telefone.toStdString()},
                         {"isMe", false},
                         {"isUser", true}};
    const Json mensagem{{"id", "false_" + chat + "_" + std::to_string(t)},
                        {"body", texto.toStdString()},
                        {"type", "chat"},
                        {"t", t},
                        {"from", chat},
                        {"isNewMsg", true},
                        {"sender", remetente}};
    // Json::array is spelled out because bare braces around a single element need not become a
    // one-element list.
    const Json chats{{"result", Json::array({Json{{"id", chat},
                                                  {"isGroup", false},
                                                  {"t", t},
                                                  {"unreadCount", 1},
                                                  {"messages", Json::array({mensagem})}}})}};
    return BuildFromText<TChatList>(QString::fromStdString(chats.dump()));
}
