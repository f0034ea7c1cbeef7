#pragma once

#include "bridge/common/TypeHeader.h"
#include "bridge/records/TRecordFields.h"

#include <QString>

#include <memory>

// Base of the script's answer records: the text it was built from, the response name and its type.
class TClassPadrao : public TRecordRoot {
public:
    QString JsonString;
    QString Name;
    TTypeHeader TypeHeader = TTypeHeader::Th_None;

    QString ClassName() const override { return QStringLiteral("TClassPadrao"); }
    void AfterMapping(const QString& text) override;
    // The envelope is not logged here: the console logs every console message itself.
    virtual bool LogsOnBuild() const { return true; }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};

namespace RecordBuilder {

// Parses the text and maps it onto the record; logs and swallows every failure. True when the mapping
// succeeded.
bool MapText(TRecordRoot& record, const QString& text);
// The steps after a successful mapping of a text: the text kept, logged pretty-printed, the type derived.
void Complete(TClassPadrao& record, const QString& text, bool logIt);
void LogPretty(const QString& text, const QString& complement);

} // namespace RecordBuilder

// Build from text: the construction every record type offers. Never fails; a bad text gives an empty or
// partly filled record.
template <class R> std::unique_ptr<R> BuildFromText(const QString& text) {
    auto record = std::make_unique<R>();
    record->PreBuild();
    if (!record->TakeRawText(text) && RecordBuilder::MapText(*record, text))
        record->AfterMapping(text);
    record->Finish();
    return record;
}
