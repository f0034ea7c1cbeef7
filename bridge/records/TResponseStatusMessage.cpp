/*
 * Maps the contact's identifier and status text, with TClassPadrao taking the keys the table
 * lacks.
 */
#include "bridge/records/TResponseStatusMessage.h"

using namespace RecordFields;

bool TResponseStatusMessage::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    // An empty status string never gets here, because MapObject skips it.
    static const std::array<Field<TResponseStatusMessage>, 2> table{{
        {"id", &AssignText<&TResponseStatusMessage::id, TResponseStatusMessage>},
        {"status", &AssignText<&TResponseStatusMessage::status, TResponseStatusMessage>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
