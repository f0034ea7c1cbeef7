#include "bridge/common/PrettyJSON.h"

#include <nlohmann/json.hpp>

QString PrettyJSON(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    auto parsed = nlohmann::ordered_json::parse(utf8.begin(), utf8.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        throw std::invalid_argument("PrettyJSON: the text is not a JSON object");
    return QString::fromStdString(
        parsed.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}
