/*
 * Takes the call's contact straight from the "result" value of the raw text, bypassing the field
 * mapping.
 */
#include "bridge/records/TReturnIncomingCall.h"

#include "bridge/records/TRecordFields.h"

bool TReturnIncomingCall::TakeRawText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // With exceptions off, malformed text yields a discarded value and leaves contact unchanged.
    const TJson parsed = TJson::parse(utf8.begin(), utf8.end(), nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
        const auto it = parsed.find("result");
        if (it != parsed.end() && !it->is_null())
            contact = RecordFields::ToText(*it);
    }
    return true;
}
