#include "bridge/records/TOnChangeConnect.h"

using namespace RecordFields;

bool TOnChangeConnect::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    static const std::array<Field<TOnChangeConnect>, 2> table{{
        {"result", &AssignBoolean<&TOnChangeConnect::result, TOnChangeConnect>},
        {"deaf", &AssignBoolean<&TOnChangeConnect::deaf, TOnChangeConnect>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
