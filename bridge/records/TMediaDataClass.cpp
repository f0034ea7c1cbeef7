/*
 * Fills the media record from JSON. PreBuild creates the preview, then AssignField stores each key
 * through the table, the nested "preview" object included, or offers it to TClassPadrao.
 */
#include "bridge/records/TMediaDataClass.h"

using namespace RecordFields;

// Lets callers of BuildFromText find a preview object even when the text has no "preview" key; it
// then holds its defaults.
void TMediaDataClass::PreBuild() {
    preview = std::make_unique<TMediaDataPreviewClass>();
}

bool TMediaDataClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    // Each entry ties a key to a converter chosen to suit the field's type: AssignInteger for the
    // int fields, AssignNumber for the double ones. Changing a field's type in the header means
    // changing its converter here.
    static const std::array<Field<TMediaDataClass>, 14> table{{
        {"type", &AssignText<&TMediaDataClass::type, TMediaDataClass>},
        {"mediastage", &AssignText<&TMediaDataClass::mediaStage, TMediaDataClass>},
        {"size", &AssignNumber<&TMediaDataClass::size, TMediaDataClass>},
        {"filehash", &AssignText<&TMediaDataClass::filehash, TMediaDataClass>},
        {"mimetype", &AssignText<&TMediaDataClass::mimetype, TMediaDataClass>},
        {"mediablob", &AssignText<&TMediaDataClass::mediaBlob, TMediaDataClass>},
        {"fullheight", &AssignInteger<&TMediaDataClass::fullHeight, TMediaDataClass>},
        {"fullwidth", &AssignInteger<&TMediaDataClass::fullWidth, TMediaDataClass>},
        {"aspectratio", &AssignNumber<&TMediaDataClass::aspectRatio, TMediaDataClass>},
        {"animationduration", &AssignNumber<&TMediaDataClass::animationDuration, TMediaDataClass>},
        {"animatedasnewmsg", &AssignBoolean<&TMediaDataClass::animatedAsNewMsg, TMediaDataClass>},
        {"_swstreamingsupported", &AssignBoolean<&TMediaDataClass::_swStreamingSupported, TMediaDataClass>},
        {"_listeningtoswsupport", &AssignBoolean<&TMediaDataClass::_listeningToSwSupport, TMediaDataClass>},
        {"preview", &AssignRecord<&TMediaDataClass::preview, TMediaDataClass>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
