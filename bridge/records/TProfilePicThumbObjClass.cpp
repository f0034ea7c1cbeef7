/*
 * Fills the picture record from JSON by matching lower-cased keys against a table of text fields
 * before asking TClassPadrao.
 */
#include "bridge/records/TProfilePicThumbObjClass.h"

using namespace RecordFields;

bool TProfilePicThumbObjClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    // A JSON null clears the field and an array raises TMappingError, while an object is accepted
    // but leaves the field unchanged.
    static const std::array<Field<TProfilePicThumbObjClass>, 5> table{{
        {"eurl", &AssignText<&TProfilePicThumbObjClass::eurl, TProfilePicThumbObjClass>},
        {"id", &AssignText<&TProfilePicThumbObjClass::id, TProfilePicThumbObjClass>},
        {"img", &AssignText<&TProfilePicThumbObjClass::img, TProfilePicThumbObjClass>},
        {"imgfull", &AssignText<&TProfilePicThumbObjClass::imgFull, TProfilePicThumbObjClass>},
        {"tag", &AssignText<&TProfilePicThumbObjClass::tag, TProfilePicThumbObjClass>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
