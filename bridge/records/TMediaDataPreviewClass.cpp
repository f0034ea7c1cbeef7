/*
 * Fills the preview record from JSON through a static table, with TClassPadrao as the fallback for
 * other keys.
 */
#include "bridge/records/TMediaDataPreviewClass.h"

using namespace RecordFields;

bool TMediaDataPreviewClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    // A leading underscore is part of the key: "_retaincount" has an entry, "retaincount" has none
    // and would go on to the base.
    static const std::array<Field<TMediaDataPreviewClass>, 5> table{{
        {"_retaincount", &AssignInteger<&TMediaDataPreviewClass::_retainCount, TMediaDataPreviewClass>},
        {"_inautoreleasepool",
         &AssignBoolean<&TMediaDataPreviewClass::_inAutoreleasePool, TMediaDataPreviewClass>},
        {"released", &AssignBoolean<&TMediaDataPreviewClass::released, TMediaDataPreviewClass>},
        {"body", &AssignText<&TMediaDataPreviewClass::body, TMediaDataPreviewClass>},
        {"_b64", &AssignText<&TMediaDataPreviewClass::_b64, TMediaDataPreviewClass>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
