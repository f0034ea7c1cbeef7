/*
 * Builds a record holding one text, either through BuildFromText or through FromJsonString, which
 * answers unusable input with null or an exception. FromJsonString does not call AfterMapping, so
 * a record built that way is not logged.
 */
#include "bridge/records/TClassAllGroupContacts.h"

#include "bridge/records/TClassPadrao.h"
#include "bridge/records/TRecordFields.h"

void TClassAllGroupContacts::AfterMapping(const QString& text) {
    RecordBuilder::LogPretty(text, ClassName());
}

std::unique_ptr<TClassAllGroupContacts> TClassAllGroupContacts::FromJsonString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    const TJson parsed = TJson::parse(utf8.begin(), utf8.end(), nullptr, false);
    // Has to come before the throw below, because an empty text is also discarded by the parser.
    // Blank text and "null" give no record, "[]" throws, and "{}" gives a record.
    if (text.trimmed().isEmpty() || (!parsed.is_discarded() && parsed.is_null()))
        return nullptr;
    if (parsed.is_discarded() || !parsed.is_object())
        throw std::invalid_argument("The input value is not a valid Object");
    auto record = std::make_unique<TClassAllGroupContacts>();
    try {
        record->MapObject(parsed, 0);
    } catch (const TMappingError&) {
        // what was assigned before the error stays, as with every mapping
    }
    return record;
}

bool TClassAllGroupContacts::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    if (lowerKey == "result") {
        RecordFields::AssignText<&TClassAllGroupContacts::result>(*this, value, depth);
        return true;
    }
    return TRecordRoot::AssignField(lowerKey, value, depth);
}
