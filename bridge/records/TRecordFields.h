#pragma once

#include "bridge/records/TRecordRoot.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <string_view>
#include <vector>

// Conversions and field tables used by the record types. Each record type lists its own fields once; the
// table finds a field by its lower-cased key and assigns a JSON value to it by the field's kind.
namespace RecordFields {

QString ToText(const TJson& value);
bool ToBoolean(const TJson& value);
double ToNumber(const TJson& value);
int ToInteger(const TJson& value);
QStringList ToTextArray(const TJson& value);
[[noreturn]] void ConversionError(std::string_view key, const char* what);

template <class R> struct Field {
    std::string_view key; // lower case
    void (*assign)(R& record, const TJson& value, int depth);
};

template <auto Member, class R> void AssignText(R& r, const TJson& v, int) {
    if (v.is_null())
        r.*Member = QString();
    else if (v.is_array())
        ConversionError("text", "an array cannot be converted to text");
    else if (!v.is_object())
        r.*Member = ToText(v);
}

template <auto Member, class R> void AssignBoolean(R& r, const TJson& v, int) {
    if (v.is_null())
        r.*Member = false;
    else if (v.is_array())
        ConversionError("boolean", "an array cannot be converted to a boolean");
    else if (!v.is_object())
        r.*Member = ToBoolean(v);
}

template <auto Member, class R> void AssignNumber(R& r, const TJson& v, int) {
    if (v.is_null())
        r.*Member = 0;
    else if (v.is_array())
        ConversionError("number", "an array cannot be converted to a number");
    else if (!v.is_object())
        r.*Member = ToNumber(v);
}

template <auto Member, class R> void AssignInteger(R& r, const TJson& v, int) {
    if (v.is_null())
        r.*Member = 0;
    else if (v.is_array())
        ConversionError("integer", "an array cannot be converted to an integer");
    else if (!v.is_object())
        r.*Member = ToInteger(v);
}

template <auto Member, class R> void AssignTextArray(R& r, const TJson& v, int) {
    if (v.is_null())
        (r.*Member).clear();
    else if (v.is_array())
        r.*Member = ToTextArray(v);
    else if (!v.is_object())
        ConversionError("array", "a single value cannot be converted to an array");
}

// A nested record: an object builds a new record of the field's type by mapping and replaces the old one.
template <auto Member, class R> void AssignRecord(R& r, const TJson& v, int depth) {
    using Ptr = std::remove_reference_t<decltype(r.*Member)>;
    using T = typename Ptr::element_type;
    if (v.is_null()) {
        (r.*Member).reset();
    } else if (v.is_object()) {
        auto fresh = std::make_unique<T>();
        fresh->MapObject(v, depth + 1);
        r.*Member = std::move(fresh);
    } else if (v.is_array()) {
        ConversionError("record", "an array cannot be converted to a record");
    } else {
        ConversionError("record", "a single value cannot be converted to a record");
    }
}

// An array of records: one record per element, each built by mapping. Elements that are not objects stay
// bare.
template <class Ptr> std::vector<Ptr> BuildArray(const TJson& v, int depth) {
    using T = typename Ptr::element_type;
    std::vector<Ptr> items;
    items.reserve(v.size());
    for (const TJson& element : v) {
        auto item = std::make_unique<T>();
        if (element.is_object())
            item->MapObject(element, depth + 1);
        items.push_back(Ptr(std::move(item)));
    }
    return items;
}

template <auto Member, class R> void AssignRecordArray(R& r, const TJson& v, int depth) {
    using Vec = std::remove_reference_t<decltype(r.*Member)>;
    if (v.is_null())
        (r.*Member).clear();
    else if (v.is_array())
        r.*Member = BuildArray<typename Vec::value_type>(v, depth);
    else if (!v.is_object())
        ConversionError("array", "a single value cannot be converted to an array");
}

// Finds the field of a table by lower-cased key and assigns the value. False when the key is not in the
// table.
template <class R, std::size_t N>
bool AssignFrom(const std::array<Field<R>, N>& table, R& record, std::string_view lowerKey,
                const TJson& value, int depth) {
    for (const Field<R>& field : table) {
        if (field.key == lowerKey) {
            field.assign(record, value, depth);
            return true;
        }
    }
    return false;
}

} // namespace RecordFields
