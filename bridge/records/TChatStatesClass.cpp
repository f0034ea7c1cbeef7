/*
 * Stores the key "teste" of a chat state as text and offers other keys to TClassPadrao, which
 * takes "name".
 */
#include "bridge/records/TChatStatesClass.h"

using namespace RecordFields;

bool TChatStatesClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    static const std::array<Field<TChatStatesClass>, 1> table{{
        {"teste", &AssignText<&TChatStatesClass::teste, TChatStatesClass>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
