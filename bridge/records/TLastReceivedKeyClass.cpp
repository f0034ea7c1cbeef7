/*
 * Fills a message key from JSON through a static table, leaving unmatched keys to TClassPadrao.
 */
#include "bridge/records/TLastReceivedKeyClass.h"

using namespace RecordFields;

bool TLastReceivedKeyClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    // Built once, on the first call, and shared by all records of this type; it holds member
    // functions' targets as template arguments, not values of a record.
    static const std::array<Field<TLastReceivedKeyClass>, 4> table{{
        {"_serialized", &AssignText<&TLastReceivedKeyClass::_serialized, TLastReceivedKeyClass>},
        {"fromme", &AssignBoolean<&TLastReceivedKeyClass::fromMe, TLastReceivedKeyClass>},
        {"id", &AssignText<&TLastReceivedKeyClass::id, TLastReceivedKeyClass>},
        {"remote", &AssignText<&TLastReceivedKeyClass::remote, TLastReceivedKeyClass>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
