/*
 * Builds a CRLF script of 1400 lines.
 */
#include "ReadyScript.h"

QByteArray readyScript() {
    QByteArray text = "//Version_JS;Version_ZEzuvedMin;Version_CEF4Min\r\n//1.1;3.8.1.0;78.3.0\r\n";
    text +=
        "if (!window.Store) { window.Store = {}; }\r\nwindow.WAPI = {};\r\nwindow.Store.Chat.find = 1;\r\n";
    // Starts at 5 because five lines are already written.
    for (int i = 5; i < 1400; ++i)
        text += "// line\r\n";
    return text;
}
