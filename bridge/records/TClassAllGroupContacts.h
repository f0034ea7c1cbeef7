#pragma once

#include "bridge/records/TRecordRoot.h"

// The participants of a group, as the script's text. Not an answer record: it keeps no text, name or type.
class TClassAllGroupContacts : public TRecordRoot {
public:
    QString result;

    QString ClassName() const override { return QStringLiteral("TClassAllGroupContacts"); }
    void AfterMapping(const QString& text) override;

    // A record from an object text; none for an empty text or null; throws std::invalid_argument otherwise.
    static std::unique_ptr<TClassAllGroupContacts> FromJsonString(const QString& text);

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
