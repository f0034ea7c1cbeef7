/*
 * Fills a sender record one JSON key at a time. PreBuild supplies the nested picture record, while
 * AssignField looks the key up in a table of setters bound to members at compile time and falls
 * back to the base class.
 */
#include "bridge/records/TSenderClass.h"

using namespace RecordFields;

void TSenderClass::PreBuild() {
    profilePicThumbObj = std::make_unique<TProfilePicThumbObjClass>();
}

bool TSenderClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    // Built on the first call and shared by all senders. The array size must equal the number of
    // rows: a larger one leaves blank entries at the end, a smaller one does not compile.
    static const std::array<Field<TSenderClass>, 17> table{{
        {"formattedname", &AssignText<&TSenderClass::formattedName, TSenderClass>},
        {"id", &AssignText<&TSenderClass::id, TSenderClass>},
        {"isbusiness", &AssignBoolean<&TSenderClass::isBusiness, TSenderClass>},
        {"isenterprise", &AssignBoolean<&TSenderClass::isEnterprise, TSenderClass>},
        {"isme", &AssignBoolean<&TSenderClass::isMe, TSenderClass>},
        {"ismycontact", &AssignBoolean<&TSenderClass::isMyContact, TSenderClass>},
        {"ispsa", &AssignBoolean<&TSenderClass::isPSA, TSenderClass>},
        {"isuser", &AssignBoolean<&TSenderClass::isUser, TSenderClass>},
        {"iswacontact", &AssignBoolean<&TSenderClass::isWAContact, TSenderClass>},
        {"labels", &AssignTextArray<&TSenderClass::labels, TSenderClass>},
        {"profilepicthumbobj", &AssignRecord<&TSenderClass::profilePicThumbObj, TSenderClass>},
        {"profilepicthumb", &AssignText<&TSenderClass::profilePicThumb, TSenderClass>},
        {"pushname", &AssignText<&TSenderClass::pushname, TSenderClass>},
        {"statusmute", &AssignBoolean<&TSenderClass::statusMute, TSenderClass>},
        {"type", &AssignText<&TSenderClass::type, TSenderClass>},
        {"name", &AssignText<&TSenderClass::name, TSenderClass>},
        {"verifiedname", &AssignText<&TSenderClass::verifiedName, TSenderClass>},
    }};
    // The base class is asked only when the table reports the key as not taken.
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
