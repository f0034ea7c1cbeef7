/*
 * Sorts a console text by size first, then by prefix, then by exact match, so an oversized text is
 * never compared or logged whole.
 */
#include "bridge/script/TConsoleIntake.h"

#include "bridge/common/LogAdd.h"

namespace {

const QString labelIgnored = QStringLiteral("CONSOLE IGNORADO");

QString logged(const QString& text) {
    if (text.size() <= TConsoleIntake::LoggedPrefix)
        return text;
    return text.left(TConsoleIntake::LoggedPrefix) + QStringLiteral(" ... (%1 caracteres)").arg(text.size());
}

} // namespace

TConsoleIntake::TVerdict TConsoleIntake::Check(const QString& text) {
    if (text.size() > MaxTextLength) {
        LogAdd(logged(text), labelIgnored);
        return TVerdict::TooLarge;
    }
    if (!text.startsWith(QLatin1String("{\""))) {
        LogAdd(logged(text), labelIgnored);
        return TVerdict::Ignored;
    }
    // Both constants begin with {" and so get past the prefix test; matched whole, they return
    // before the log entry below.
    if (text == QStringView(FrmConsole_JS_Ignorar) || text == QStringView(FrmConsole_JS_RetornoVazio))
        return TVerdict::Empty;
    LogAdd(text, QStringLiteral("CONSOLE"));
    return TVerdict::Envelope;
}
