/*
 * Turns JSON text into a filled record on behalf of BuildFromText. MapText checks the nesting,
 * parses the text and lets the record map itself; after a success AfterMapping calls Complete,
 * which keeps the text, logs it if wanted and derives the type from the name.
 */
#include "bridge/records/TClassPadrao.h"

#include "bridge/common/LogAdd.h"
#include "bridge/common/PrettyJSON.h"

#include <QByteArray>

namespace {

// Nesting deeper than this is refused before parsing: nothing the script sends comes close, and some JSON
// operations (printing) recurse once per level.
constexpr int kMaxTextDepth = 256;

// Counts open braces and brackets in one pass without recursion: 256 levels pass, the 257th
// returns true. Brackets inside strings do not count, and an escaped quote does not end a string.
// Scanning bytes is enough because UTF-8 never uses these ASCII values inside a multi-byte
// character.
bool nestsTooDeep(const QByteArray& utf8) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : utf8) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxTextDepth)
                return true;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return false;
}

} // namespace

bool TClassPadrao::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    if (lowerKey == "name") {
        RecordFields::AssignText<&TClassPadrao::Name>(*this, value, depth);
        return true;
    }
    return TRecordRoot::AssignField(lowerKey, value, depth);
}

void TClassPadrao::AfterMapping(const QString& text) {
    RecordBuilder::Complete(*this, text, LogsOnBuild());
}

namespace RecordBuilder {

bool MapText(TRecordRoot& record, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    if (nestsTooDeep(utf8)) {
        LogAdd(QStringLiteral("the JSON text nests too deeply"),
               QStringLiteral("ERROR ") + record.ClassName());
        return false;
    }
    const TJson parsed = TJson::parse(utf8.begin(), utf8.end(), nullptr, false);
    if (parsed.is_discarded())
        return false; // not JSON: the record stays empty and nothing is logged
    try {
        record.MapObject(parsed, 0);
        return true;
    } catch (const std::exception& error) {
        // Fields assigned before the exception keep their values, but returning false makes
        // BuildFromText skip AfterMapping, so JsonString and TypeHeader are not set.
        LogAdd(QString::fromUtf8(error.what()), QStringLiteral("ERROR ") + record.ClassName());
        return false;
    }
}

void LogPretty(const QString& text, const QString& complement) {
    if (!CurrentLogSettings().active)
        return; // pretty-printing costs a second parse; skip it when nobody reads the log
    try {
        LogAdd(PrettyJSON(text), complement);
    } catch (const std::exception& error) {
        LogAdd(QString::fromUtf8(error.what()), QStringLiteral("ERROR ") + complement);
    }
}

void Complete(TClassPadrao& record, const QString& text, bool logIt) {
    record.JsonString = text;
    if (logIt)
        LogPretty(text, record.ClassName());
    // Depends on Name, which the mapping fills, so Complete must not run before it.
    record.TypeHeader = StrToTypeHeader(record.Name);
}

} // namespace RecordBuilder
