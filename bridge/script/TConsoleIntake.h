#pragma once

#include <QString>

// The texts of an empty unread-chat report, dropped without a log entry.
inline constexpr char16_t FrmConsole_JS_Ignorar[] =
    u"{\"name\":\"getUnreadMessages\",\"result\":\"{\\\"result\\\":[]}\"}";
inline constexpr char16_t FrmConsole_JS_RetornoVazio[] = u"{\"result\":[]}";

// The first look at a console message of the page: only texts that begin as a JSON object with a member are
// answers of the command script; the rest is logged as ignored. A text larger than the limit is dropped
// unread, logged once with its beginning only, so nothing the page writes can hold the program up.
class TConsoleIntake {
public:
    enum class TVerdict { Envelope, Ignored, Empty, TooLarge };

    // Characters (UTF-16 units). The largest real answers (every contact, every chat) stay far below it.
    static constexpr qsizetype MaxTextLength = 4 * 1024 * 1024;
    // How much of a dropped text is logged.
    static constexpr qsizetype LoggedPrefix = 2000;

    // Decides and logs: "CONSOLE IGNORADO" for a dropped text, "CONSOLE" for an envelope.
    static TVerdict Check(const QString& text);
};
