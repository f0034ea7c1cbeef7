#include "bridge/common/WebText.h"

#include "bridge/texts/TTranslatorInject.h"
#include "common/TDialogs.h"

#include <QCoreApplication>

QString TrazApenasNumeros(const QString& text) {
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    return digits;
}

QString TrimClassic(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString CaractersWeb(const QString& text) {
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    result.remove(QLatin1Char('\r'));
    result.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    result.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return result;
}

void WarningDesenv(const QString& text) {
    TDialogs::warning(QCoreApplication::applicationName(),
                      InjectText(TTextKey::Text_DeveloperNotice) + QLatin1Char('\r') + text);
}
