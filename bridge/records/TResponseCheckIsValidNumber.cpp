/*
 * Maps a validity verdict and the number it refers to, passing keys other than these two to
 * TClassPadrao.
 */
#include "bridge/records/TResponseCheckIsValidNumber.h"

using namespace RecordFields;

bool TResponseCheckIsValidNumber::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    // The keys are lower case although the fields are Result and Number.
    static const std::array<Field<TResponseCheckIsValidNumber>, 2> table{{
        {"result", &AssignBoolean<&TResponseCheckIsValidNumber::Result, TResponseCheckIsValidNumber>},
        {"number", &AssignText<&TResponseCheckIsValidNumber::Number, TResponseCheckIsValidNumber>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
