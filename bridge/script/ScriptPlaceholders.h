#pragma once

#include <QString>

// Replaces every occurrence of the placeholder (ignoring case) by the value, stores the result back into the
// script text and returns it. "#NAME#" and "<#NAME#>" name the same placeholder; an empty name changes
// nothing. The value goes in as given: callers encode it first (JsStringLiteral.h).
QString FrmConsole_JS_AlterVar(QString& PScript, const QString& PNomeVar, const QString& PValor);

// The data-address prefix for a file sent as Base64: "data:image/png;base64," for foto.PNG,
// "data:audio/mp3;base64," for musica.mp3, "data:application/pdf;base64," for nota.pdf.
QString StrExtFile_Base64Type(const QString& PFileName);
