/*
 * Classifies a QR answer by its raw text, then lets the mapping build the nested code record and
 * decodes its picture afterwards.
 */
#include "bridge/records/TQrCodeClass.h"

using namespace RecordFields;

bool TQrCodeClass::TakeRawText(const QString& text) {
    // Index 41 is zero-based; a text of 41 characters or fewer gives an empty slice and sets no
    // tag.
    const QString start = text.mid(41, 4).toUpper();
    if (start == QLatin1String("HTTP"))
        Tags |= TQrCodeTag::TQR_Http;
    else if (start == QLatin1String("/IMG"))
        Tags |= TQrCodeTag::TQR_Img;
    else if (start == QLatin1String("DATA"))
        Tags |= TQrCodeTag::TQR_Data;
    return false; // the mapping follows
}

void TQrCodeClass::AfterMapping(const QString& text) {
    TClassPadrao::AfterMapping(text);
    // The pointer is null when the answer had no "result" object.
    if (result)
        result->DecodeImage();
}

bool TQrCodeClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    static const std::array<Field<TQrCodeClass>, 1> table{{
        {"result", &AssignRecord<&TQrCodeClass::result, TQrCodeClass>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
