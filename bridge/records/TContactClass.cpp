/*
 * Fills a contact from JSON: AssignField looks the lower-case key up in a static table and turns
 * to TClassPadrao when the table has no match.
 */
#include "bridge/records/TContactClass.h"

using namespace RecordFields;

// BuildFromText calls this before the mapping; the constructor alone leaves profilePicThumbObj
// null.
void TContactClass::PreBuild() {
    profilePicThumbObj = std::make_unique<TProfilePicThumbObjClass>();
}

bool TContactClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    // The table is asked before the base, so "name" lands in the contact's own name and not in the
    // inherited Name. Complete derives TypeHeader from the inherited one, so a contact's name has
    // no influence on its type.
    static const std::array<Field<TContactClass>, 16> table{{
        {"id", &AssignText<&TContactClass::id, TContactClass>},
        {"name", &AssignText<&TContactClass::name, TContactClass>},
        {"pushname", &AssignText<&TContactClass::pushname, TContactClass>},
        {"type", &AssignText<&TContactClass::type, TContactClass>},
        {"verifiedname", &AssignText<&TContactClass::verifiedName, TContactClass>},
        {"msgs", &AssignText<&TContactClass::Msgs, TContactClass>},
        {"sectionheader", &AssignText<&TContactClass::sectionHeader, TContactClass>},
        {"formattedname", &AssignText<&TContactClass::formattedName, TContactClass>},
        {"profilepicthumb", &AssignText<&TContactClass::profilePicThumb, TContactClass>},
        {"statusmute", &AssignBoolean<&TContactClass::statusMute, TContactClass>},
        {"isme", &AssignBoolean<&TContactClass::isMe, TContactClass>},
        {"ismycontact", &AssignBoolean<&TContactClass::isMyContact, TContactClass>},
        {"ispsa", &AssignBoolean<&TContactClass::isPSA, TContactClass>},
        {"isuser", &AssignBoolean<&TContactClass::isUser, TContactClass>},
        {"iswacontact", &AssignBoolean<&TContactClass::isWAContact, TContactClass>},
        {"labels", &AssignTextArray<&TContactClass::labels, TContactClass>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
