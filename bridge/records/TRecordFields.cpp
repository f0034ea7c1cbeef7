/*
 * Turns JSON values into the types that record fields store. The Assign templates deal with null,
 * arrays and objects before they call the scalar conversions here. Unusable text or numbers fall
 * back to false or zero instead of raising an error, while ConversionError is kept for values of
 * the wrong shape.
 */
#include "bridge/records/TRecordFields.h"

#include <limits>
#include <string>

namespace RecordFields {

QString ToText(const TJson& value) {
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string&>());
    // Numbers, booleans and nested values become compact JSON, so 5 gives "5"; the replace handler
    // keeps invalid UTF-8 from throwing.
    return QString::fromStdString(value.dump(-1, ' ', false, TJson::error_handler_t::replace));
}

bool ToBoolean(const TJson& value) {
    if (value.is_boolean())
        return value.get<bool>();
    // Only the word "true", in any case, counts, so the string "1" is false although the number 1
    // is true.
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string&>())
                   .compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    if (value.is_number())
        return value.get<double>() != 0.0;
    return false;
}

double ToNumber(const TJson& value) {
    if (value.is_number())
        return value.get<double>();
    if (value.is_boolean())
        return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_string()) {
        bool ok = false;
        const double number =
            QString::fromStdString(value.get_ref<const std::string&>()).trimmed().toDouble(&ok);
        return ok ? number : 0.0;
    }
    return 0.0;
}

int ToInteger(const TJson& value) {
    if (value.is_number_integer()) {
        // The unsigned case comes first because a value above the int64 range would wrap if read
        // as signed; 2147483648 exceeds int and gives 0.
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            return number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                       ? static_cast<int>(number)
                       : 0;
        }
        const auto number = value.get<std::int64_t>();
        return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()
                   ? static_cast<int>(number)
                   : 0;
    }
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_string()) {
        bool ok = false;
        const int number = QString::fromStdString(value.get_ref<const std::string&>()).trimmed().toInt(&ok);
        return ok ? number : 0;
    }
    return 0;
}

QStringList ToTextArray(const TJson& value) {
    QStringList items;
    items.reserve(static_cast<qsizetype>(value.size()));
    // A null element still adds an empty entry, so positions match the JSON array.
    for (const TJson& element : value)
        items << (element.is_null() ? QString() : ToText(element));
    return items;
}

void ConversionError(std::string_view kind, const char* what) {
    throw TMappingError(std::string("conversion error (") + std::string(kind) + "): " + what);
}

} // namespace RecordFields
