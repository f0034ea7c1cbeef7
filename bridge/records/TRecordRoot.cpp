/*
 * Walks a JSON object and hands each non-empty pair to the virtual AssignField, which searches the
 * record's own fields and then its bases until the root answers false.
 */
#include "bridge/records/TRecordRoot.h"

#include <string>

namespace {

std::string lowerAscii(std::string_view key) {
    std::string lower(key);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

bool isEmptyValue(const TJson& value) {
    return (value.is_string() && value.get_ref<const std::string&>().empty()) ||
           (value.is_array() && value.empty());
}

} // namespace

void TRecordRoot::MapObject(const TJson& object, int depth) {
    if (depth > MaxDepth)
        throw TMappingError("the JSON nests records deeper than the mapping follows");
    if (!object.is_object())
        throw TMappingError("the JSON text is not an object");
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Skipping leaves the field's earlier value in place, whereas a null is passed on and
        // resets a table field.
        if (isEmptyValue(it.value()))
            continue;
        // The lower-cased key is a temporary that lives only for this call, so AssignField must
        // not keep the view. An unmatched key is dropped silently.
        AssignField(lowerAscii(it.key()), it.value(), depth);
    }
}

void TRecordRoot::AfterMapping(const QString&) {}

bool TRecordRoot::AssignField(std::string_view, const TJson&, int) {
    return false;
}
