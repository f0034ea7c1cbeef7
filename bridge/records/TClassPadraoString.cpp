/*
 * Stores the key "result" as text and offers other keys to TClassPadrao, which takes "name".
 */
#include "bridge/records/TClassPadraoString.h"

bool TClassPadraoString::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    if (lowerKey == "result") {
        RecordFields::AssignText<&TClassPadraoString::result>(*this, value, depth);
        return true;
    }
    return TClassPadrao::AssignField(lowerKey, value, depth);
}
