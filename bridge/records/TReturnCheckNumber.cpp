/*
 * Maps an identifier and its validity flag from JSON; keys match without regard to ASCII case, and
 * the rest go to TClassPadrao.
 */
#include "bridge/records/TReturnCheckNumber.h"

using namespace RecordFields;

bool TReturnCheckNumber::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    static const std::array<Field<TReturnCheckNumber>, 2> table{{
        {"id", &AssignText<&TReturnCheckNumber::id, TReturnCheckNumber>},
        {"valid", &AssignBoolean<&TReturnCheckNumber::valid, TReturnCheckNumber>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
