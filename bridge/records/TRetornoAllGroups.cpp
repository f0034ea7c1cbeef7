#include "bridge/records/TRetornoAllGroups.h"

namespace {

// Each step works on the list as one text and stores the result back as lines, as the list did.
QStringList apply(const QStringList& lines, const QString& from, const QString& to) {
    QString text = lines.join(u'\n');
    text.replace(from, to);
    return text.split(u'\n');
}

} // namespace

QStringList TRetornoAllGroups::ExtractNumbers(const QString& text, bool adminList) {
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    lines = apply(lines, QStringLiteral("\","), QStringLiteral("\n"));
    lines = apply(lines, QStringLiteral("\""), QString());
    lines = apply(lines, QStringLiteral("{result:["), QString());
    lines = apply(lines, QStringLiteral("]}"), QString());
    if (adminList) {
        lines = apply(lines, QStringLiteral("["), QString());
        lines = apply(lines, QStringLiteral("]"), QString());
        lines = apply(lines, QStringLiteral("}"), QString());
    }
    // A list read back from text has no entry for a final empty line.
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

void TRetornoAllGroups::Finish() {
    Numbers = ExtractNumbers(JsonString, false);
}
