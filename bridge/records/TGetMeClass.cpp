/*
 * Fills the profile record from JSON. PreBuild creates both sub-records first, then AssignField
 * sends each key to a field through the table or, failing that, to TClassPadrao.
 */
#include "bridge/records/TGetMeClass.h"

using namespace RecordFields;

// With both objects made before the mapping, a text that lacks "phone" or "status", or is not JSON
// at all, still yields a record whose two pointers are set.
void TGetMeClass::PreBuild() {
    phone = std::make_unique<TPhoneClass>();
    status = std::make_unique<TResponseStatusMessage>();
}

bool TGetMeClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    static const std::array<Field<TGetMeClass>, 10> table{{
        {"battery", &AssignInteger<&TGetMeClass::battery, TGetMeClass>},
        {"locate", &AssignText<&TGetMeClass::locate, TGetMeClass>},
        {"lc", &AssignText<&TGetMeClass::lc, TGetMeClass>},
        {"servertoken", &AssignText<&TGetMeClass::serverToken, TGetMeClass>},
        {"pushname", &AssignText<&TGetMeClass::pushname, TGetMeClass>},
        {"lg", &AssignText<&TGetMeClass::lg, TGetMeClass>},
        {"me", &AssignText<&TGetMeClass::me, TGetMeClass>},
        {"plugged", &AssignBoolean<&TGetMeClass::plugged, TGetMeClass>},
        {"phone", &AssignRecord<&TGetMeClass::phone, TGetMeClass>},
        {"status", &AssignRecord<&TGetMeClass::status, TGetMeClass>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
