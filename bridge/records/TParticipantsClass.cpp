/*
 * Fills a participant from a JSON object, trying its own keys through the table first and the rest
 * through TClassPadrao.
 */
#include "bridge/records/TParticipantsClass.h"

using namespace RecordFields;

bool TParticipantsClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    // Keys arrive lower-cased from MapObject, so "isAdmin" in the JSON must be listed as
    // "isadmin".
    static const std::array<Field<TParticipantsClass>, 3> table{{
        {"id", &AssignText<&TParticipantsClass::id, TParticipantsClass>},
        {"isadmin", &AssignBoolean<&TParticipantsClass::isAdmin, TParticipantsClass>},
        {"issuperadmin", &AssignBoolean<&TParticipantsClass::isSuperAdmin, TParticipantsClass>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
