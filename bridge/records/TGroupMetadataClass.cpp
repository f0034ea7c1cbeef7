/*
 * Fills the group record from JSON, trying its own table first, then the list base for "result",
 * then TClassPadrao for "name". It has no PreBuild of its own, as its nested records sit in
 * vectors that can start empty.
 */
#include "bridge/records/TGroupMetadataClass.h"

using namespace RecordFields;

bool TGroupMetadataClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    static const std::array<Field<TGroupMetadataClass>, 10> table{{
        {"creation", &AssignNumber<&TGroupMetadataClass::creation, TGroupMetadataClass>},
        {"desc", &AssignText<&TGroupMetadataClass::desc, TGroupMetadataClass>},
        {"descid", &AssignText<&TGroupMetadataClass::descId, TGroupMetadataClass>},
        {"desctime", &AssignNumber<&TGroupMetadataClass::descTime, TGroupMetadataClass>},
        {"descowner", &AssignText<&TGroupMetadataClass::descOwner, TGroupMetadataClass>},
        {"id", &AssignText<&TGroupMetadataClass::id, TGroupMetadataClass>},
        {"owner", &AssignText<&TGroupMetadataClass::owner, TGroupMetadataClass>},
        {"participants", &AssignRecordArray<&TGroupMetadataClass::participants, TGroupMetadataClass>},
        {"pendingparticipants",
         &AssignRecordArray<&TGroupMetadataClass::pendingParticipants, TGroupMetadataClass>},
        {"restrict", &AssignBoolean<&TGroupMetadataClass::restrict, TGroupMetadataClass>},
    }};
    // The base named here must be the list and not TClassPadrao, or "result" would no longer be
    // taken. "participants" is found in the table and does not get this far.
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadraoList<TParticipantsClass>::AssignField(lowerKey, value, depth);
}
