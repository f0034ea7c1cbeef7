/*
 * Maps a presence answer's chat states and then publishes them as the list's result, so Finish
 * must run after the mapping.
 */
#include "bridge/records/TPresenceClass.h"

using namespace RecordFields;

void TPresenceClass::Finish() {
    // The entries are shared pointers, so both lists refer to the same objects.
    result = chatstates;
}

bool TPresenceClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    static const std::array<Field<TPresenceClass>, 2> table{{
        {"chatstates", &AssignRecordArray<&TPresenceClass::chatstates, TPresenceClass>},
        {"id", &AssignText<&TPresenceClass::id, TPresenceClass>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadraoList<TChatStatesClass>::AssignField(lowerKey, value, depth);
}
