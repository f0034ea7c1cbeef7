/*
 * Fills a button from JSON: a key found in the static table goes to its text field, and a key the
 * table lacks is offered to TClassPadrao, which takes "name".
 */
#include "bridge/records/TButtonsClass.h"

using namespace RecordFields;

bool TButtonsClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    static const std::array<Field<TButtonsClass>, 4> table{{
        {"id", &AssignText<&TButtonsClass::ID, TButtonsClass>},
        {"displaytext", &AssignText<&TButtonsClass::DisplayText, TButtonsClass>},
        {"subtype", &AssignText<&TButtonsClass::Subtype, TButtonsClass>},
        {"selectionid", &AssignText<&TButtonsClass::SelectionId, TButtonsClass>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
