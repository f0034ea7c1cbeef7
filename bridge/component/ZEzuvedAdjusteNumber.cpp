#include "bridge/component/ZEzuvedAdjusteNumber.h"

#include "bridge/common/WebText.h"
#include "bridge/common/ZEzuvedError.h"
#include "bridge/texts/TTranslatorInject.h"

namespace {

const QString contactSuffix = QStringLiteral("@c.us");

// Fills the '0' positions of a mask with the characters of text from the left; other mask characters are
// inserted as they are. Unfilled positions stay blank, surplus characters are dropped.
QString applyMask(const QString& mask, const QString& text) {
    QString out;
    qsizetype next = 0;
    for (const QChar m : mask) {
        if (m == QLatin1Char('0'))
            out.append(next < text.size() ? text[next++] : QLatin1Char(' '));
        else
            out.append(m);
    }
    return out;
}

} // namespace

QString ZEzuvedAdjusteNumber::FormatIn(const QString& PNum) {
    QString result = PNum;
    if (FAutoAdjust) {
        QString digits = TrazApenasNumeros(PNum);
        const qsizetype n = digits.size();
        const qsizetype minimum = FLengthDDD + FLengthPhone;
        const qsizetype extra = FAllowOneDigitMore ? 1 : 0;
        if (n < minimum) {
            result.clear();
        } else if (n <= minimum + extra) {
            const QString ddi = QString::number(FDDIDefault);
            if (digits.left(FLengthDDI) != ddi)
                digits.prepend(ddi);
            result = digits + contactSuffix;
        }
    }
    if (result.isEmpty())
        throw EZEzuvedError(InjectText(TTextKey::Text_InvalidNumber));
    SetPhone(result);
    return result;
}

QString ZEzuvedAdjusteNumber::FormatOut(const QString& PNum) const {
    const QString ddi = PNum.left(FLengthDDI);
    const QString ddd = PNum.mid(FLengthDDI, FLengthDDD);
    const QString local = PNum.mid(FLengthDDI + FLengthDDD);
    const QString grouped =
        applyMask(local.size() > 8 ? QStringLiteral("0.0000-0000") : QStringLiteral("0000-0000"), local);
    return QLatin1Char('+') + ddi + QStringLiteral(" (") + ddd + QStringLiteral(") ") + grouped;
}

void ZEzuvedAdjusteNumber::SetPhone(const QString& PNum) {
    FLastType = TTypeNumber::TypUndefined;
    FLastDDI.clear();
    FLastDDD.clear();
    FLastNumber.clear();
    FLastAdjustDt = QDateTime::currentDateTime();
    FLastAdjuste = PNum;
    FLastNumberFormat = PNum;
    if (PNum.contains(QStringLiteral("@g.us"))) {
        FLastType = TTypeNumber::TypGroup;
    } else if (PNum.size() == FLengthDDI + FLengthDDD + FLengthPhone + contactSuffix.size()) {
        FLastType = TTypeNumber::TypContact;
        FLastDDI = PNum.left(FLengthDDI);
        FLastDDD = PNum.mid(FLengthDDI, FLengthDDD);
        FLastNumber = PNum.mid(FLengthDDI + FLengthDDD, FLengthPhone);
        // The whole number, not the local part alone: the written form needs country and area code.
        FLastNumberFormat = FormatOut(FLastDDI + FLastDDD + FLastNumber);
    }
}
