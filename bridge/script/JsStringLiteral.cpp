/*
 * Turns arbitrary text into something that can be placed in a script template without changing the
 * script around it. The two string encoders walk the value by index and share one step,
 * appendEncoded, which consumes a single code unit or a whole surrogate pair; the message variant
 * tests for line breaks first and leaves the rest to that step. The JSON variant parses and
 * rewrites its input, since its result is placed as code and not between quotes.
 */
#include "bridge/script/JsStringLiteral.h"

#include <QJsonDocument>

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

void appendUnicodeEscape(QString& out, char16_t unit) {
    const char16_t chars[6] = {u'\\',
                               u'u',
                               static_cast<char16_t>(hexDigits[(unit >> 12) & 0xF]),
                               static_cast<char16_t>(hexDigits[(unit >> 8) & 0xF]),
                               static_cast<char16_t>(hexDigits[(unit >> 4) & 0xF]),
                               static_cast<char16_t>(hexDigits[unit & 0xF])};
    out.append(QStringView(chars, 6));
}

bool needsEscape(char16_t unit) {
    switch (unit) {
    case u'\\':
    case u'"':
    case u'\'':
    case u'`':
    case u'<':
    case u'>':
    case u'&':
    case 0x7F:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return unit < 0x20;
    }
}

// Appends the escaped form of value[i] (and its pair, for a surrogate pair); returns the next index.
qsizetype appendEncoded(QString& out, const QString& value, qsizetype i) {
    const QChar c = value[i];
    // The bounds test precedes the read of i + 1, so a high surrogate at the very end falls
    // through to the replacement below.
    if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
        out.append(c);
        out.append(value[i + 1]);
        return i + 2;
    }
    if (c.isSurrogate())
        out.append(QChar(QChar::ReplacementCharacter));
    else if (needsEscape(c.unicode()))
        appendUnicodeEscape(out, c.unicode());
    else
        out.append(c);
    return i + 1;
}

} // namespace

QString JsStringContent(const QString& value) {
    QString out;
    out.reserve(value.size() + value.size() / 8 + 8);
    for (qsizetype i = 0; i < value.size();)
        i = appendEncoded(out, value, i);
    return out;
}

QString JsMessageContent(const QString& value) {
    QString out;
    out.reserve(value.size() + value.size() / 8 + 8);
    const qsizetype size = value.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = value[i];
        const bool next = i + 1 < size;
        // CR LF must be tested before the lone CR, or the CR would be dropped and the LF left over
        // would become "<br>".
        if (c == u'\r' && next && value[i + 1] == u'\n') {
            out.append(QStringLiteral("\\n")); // CR LF: a line break
            i += 2;
        } else if (c == u'\r') {
            i += 1; // a lone CR goes
        } else if (c == u'\n') {
            // This append bypasses appendEncoded, so the angle brackets are written as escapes
            // here.
            out.append(QStringLiteral("\\u003Cbr\\u003E")); // a lone LF shows as "<br>"
            i += 1;
        } else if (c == u'\\' && next && value[i + 1] == u'n') {
            // Must precede the general step, which would escape the backslash and make the page
            // show both characters.
            out.append(QStringLiteral("\\n")); // the bot's two-character line break
            i += 2;
        } else {
            i = appendEncoded(out, value, i);
        }
    }
    return out;
}

QString JsJsonArgument(const QString& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || document.isNull())
        return QString();
    const QString compact = QString::fromUtf8(document.toJson(QJsonDocument::Compact));
    // Inside JSON these characters only occur within strings, where \u escapes keep their meaning.
    QString out;
    out.reserve(compact.size());
    for (const QChar c : compact) {
        const char16_t u = c.unicode();
        if (u == u'<' || u == u'>' || u == u'&' || u == 0x2028 || u == 0x2029)
            appendUnicodeEscape(out, u);
        else
            out.append(c);
    }
    return out;
}
