/*
 * Reads the connection flag from the "result" key; the strings "true" and "TRUE" or a non-zero
 * number also set it.
 */
#include "bridge/records/TResponseCheckIsConnected.h"

using namespace RecordFields;

bool TResponseCheckIsConnected::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    static const std::array<Field<TResponseCheckIsConnected>, 1> table{{
        {"result", &AssignBoolean<&TResponseCheckIsConnected::result, TResponseCheckIsConnected>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
