#pragma once

#include <QString>

// The characters "0" to "9" of the text, in order; everything else (signs, blanks, letters, "@") is dropped.
QString TrazApenasNumeros(const QString& text);

// Trims like the classic Trim: every character up to the blank goes at both ends, control characters
// included.
QString TrimClassic(const QString& text);

// The text prepared for a double-quoted string of a script command, the classic way: CR LF becomes the two
// characters backslash n, a lone CR goes, a double quote gains a backslash, a lone LF becomes "<br>".
// Not enough on its own for untrusted text (a backslash is left alone): script templates use JsStringContent.
QString CaractersWeb(const QString& text);

// Shows the developer warning ("Aviso ao Desenvolvedor VIA IDE", a CR and the text) with one OK button.
void WarningDesenv(const QString& text);
