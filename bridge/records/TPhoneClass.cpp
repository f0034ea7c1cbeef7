/*
 * Fills the phone record from JSON, storing its seven keys as text and leaving other keys to
 * TClassPadrao.
 */
#include "bridge/records/TPhoneClass.h"

using namespace RecordFields;

bool TPhoneClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    // Text keeps a string such as "05" with its leading zero, while the JSON number 5 is stored as
    // "5".
    static const std::array<Field<TPhoneClass>, 7> table{{
        {"device_manufacturer", &AssignText<&TPhoneClass::device_manufacturer, TPhoneClass>},
        {"device_model", &AssignText<&TPhoneClass::device_model, TPhoneClass>},
        {"mcc", &AssignText<&TPhoneClass::mcc, TPhoneClass>},
        {"mnc", &AssignText<&TPhoneClass::mnc, TPhoneClass>},
        {"os_build_number", &AssignText<&TPhoneClass::os_build_number, TPhoneClass>},
        {"os_version", &AssignText<&TPhoneClass::os_version, TPhoneClass>},
        {"wa_version", &AssignText<&TPhoneClass::wa_version, TPhoneClass>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
