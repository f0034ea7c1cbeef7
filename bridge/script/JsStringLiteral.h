#pragma once

#include <QString>

// Encoding of values placed inside a double-quoted string literal of a script template. Whatever the input,
// the result cannot end the literal or start code: backslash, all quotes, control characters, U+2028/U+2029
// and < > & become \uXXXX escapes. A lone surrogate (half an emoji, no character on its own) becomes U+FFFD.

// The value taken literally: the page receives exactly these characters.
QString JsStringContent(const QString& value);

// A message text (body, title, caption), following the bot's conventions: the two characters backslash and n
// are a line break, CR LF is a line break, a lone CR goes, a lone LF shows as "<br>". Every other character
// reaches the page as it is, quotes and backslashes included.
QString JsMessageContent(const QString& value);

// A JSON argument (buttons, options, survey) placed as code: it must parse as a JSON array or object, and is
// written back compact, so nothing but that value reaches the script. Empty when the text is no such JSON.
QString JsJsonArgument(const QString& json);
