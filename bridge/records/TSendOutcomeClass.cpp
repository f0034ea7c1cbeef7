#include "bridge/records/TSendOutcomeClass.h"

using namespace RecordFields;

bool TSendOutcomeClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    static const std::array<Field<TSendOutcomeClass>, 5> table{{
        {"token", &AssignText<&TSendOutcomeClass::token, TSendOutcomeClass>},
        {"sent", &AssignBoolean<&TSendOutcomeClass::sent, TSendOutcomeClass>},
        {"id", &AssignText<&TSendOutcomeClass::id, TSendOutcomeClass>},
        {"reason", &AssignText<&TSendOutcomeClass::reason, TSendOutcomeClass>},
        {"stage", &AssignText<&TSendOutcomeClass::stage, TSendOutcomeClass>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
