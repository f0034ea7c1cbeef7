#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string_view>

using TJson = nlohmann::ordered_json;

// Raised inside a mapping when a value cannot be converted to its field's kind; the builder catches it, stops
// the mapping and logs it. Never leaves the record code.
class TMappingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Root of every record that is filled from the command script's JSON. It holds the one mapping rule: pairs in
// document order, keys matched ignoring ASCII case against the record's own fields before those of its bases,
// empty strings and empty arrays ignored, nested records and arrays built by mapping.
class TRecordRoot {
public:
    virtual ~TRecordRoot() = default;
    TRecordRoot() = default;
    TRecordRoot(const TRecordRoot&) = delete;
    TRecordRoot& operator=(const TRecordRoot&) = delete;

    // The record's type name, used as the complement of its log entries.
    virtual QString ClassName() const = 0;

    // Maps every pair of a JSON object onto this record. Throws TMappingError on a conversion error (fields
    // already assigned keep their values).
    void MapObject(const TJson& object, int depth);

    // Construction steps of a build from text (see BuildFromText): nested records created up front, what
    // follows a successful mapping, and the type's own finishing step.
    virtual void PreBuild() {}
    virtual void AfterMapping(const QString& text);
    virtual void Finish() {}
    // Record types that take their values straight from the text, without the mapping, do it here and return
    // true.
    virtual bool TakeRawText(const QString&) { return false; }

    // Deepest nesting of records the mapping follows; deeper input is refused as a conversion error.
    static constexpr int MaxDepth = 64;

protected:
    // Assigns one pair whose key matches a field of this record type or of its bases (lower-cased key).
    // Returns false when no field has that key.
    virtual bool AssignField(std::string_view lowerKey, const TJson& value, int depth);
};
