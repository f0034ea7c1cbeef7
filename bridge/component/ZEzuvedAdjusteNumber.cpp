/*
 * Normalises phone input into chat identifiers and formats digits for display. FormatIn builds or
 * passes through the identifier, throws when the result is empty, and otherwise hands it to
 * SetPhone. SetPhone classifies the text, splits contact identifiers into their parts and stores a
 * complete snapshot under the mutex. The Last getters read copies of that snapshot, so separate
 * calls may see results from different FormatIn calls; LastResult returns one consistent set.
 */
#include "bridge/component/ZEzuvedAdjusteNumber.h"

#include "bridge/common/WebText.h"
#include "bridge/common/ZEzuvedError.h"
#include "bridge/texts/TTranslatorInject.h"

#include <QMutexLocker>

#include <utility>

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

// Splits by position alone, so PNum must start with the country code and carry no suffix. With
// default lengths, 551187654321 gives +55 (11) 8765-4321, and a local part of 987654321 is written
// 9.8765-4321.
QString ZEzuvedAdjusteNumber::FormatOut(const QString& PNum) const {
    const QString ddi = PNum.left(FLengthDDI);
    const QString ddd = PNum.mid(FLengthDDI, FLengthDDD);
    const QString local = PNum.mid(FLengthDDI + FLengthDDD);
    const QString grouped =
        applyMask(local.size() > 8 ? QStringLiteral("0.0000-0000") : QStringLiteral("0000-0000"), local);
    return QLatin1Char('+') + ddi + QStringLiteral(" (") + ddd + QStringLiteral(") ") + grouped;
}

void ZEzuvedAdjusteNumber::SetPhone(const QString& PNum) {
    TLastResult last;
    last.LastAdjustDt = QDateTime::currentDateTime();
    last.LastAdjuste = PNum;
    last.LastNumberFormat = PNum;
    if (PNum.contains(QStringLiteral("@g.us"))) {
        // Groups have no phone parts, so those fields stay empty and the written form remains the
        // identifier itself.
        last.LastType = TTypeNumber::TypGroup;
    } else if (PNum.size() == FLengthDDI + FLengthDDD + FLengthPhone + contactSuffix.size()) {
        last.LastType = TTypeNumber::TypContact;
        last.LastDDI = PNum.left(FLengthDDI);
        last.LastDDD = PNum.mid(FLengthDDI, FLengthDDD);
        last.LastNumber = PNum.mid(FLengthDDI + FLengthDDD, FLengthPhone);
        // The whole number, not the local part alone: the written form needs country and area code.
        last.LastNumberFormat = FormatOut(last.LastDDI + last.LastDDD + last.LastNumber);
    }
    // The record is complete before the lock is taken, so readers never see a half-filled result.
    QMutexLocker lock(&FLastMutex);
    FLast = std::move(last);
}

ZEzuvedAdjusteNumber::TLastResult ZEzuvedAdjusteNumber::LastResult() const {
    QMutexLocker lock(&FLastMutex);
    return FLast;
}

QString ZEzuvedAdjusteNumber::LastAdjuste() const {
    return LastResult().LastAdjuste;
}

TTypeNumber ZEzuvedAdjusteNumber::LastType() const {
    return LastResult().LastType;
}

QString ZEzuvedAdjusteNumber::LastDDI() const {
    return LastResult().LastDDI;
}

QString ZEzuvedAdjusteNumber::LastDDD() const {
    return LastResult().LastDDD;
}

QString ZEzuvedAdjusteNumber::LastNumber() const {
    return LastResult().LastNumber;
}

QString ZEzuvedAdjusteNumber::LastNumberFormat() const {
    return LastResult().LastNumberFormat;
}

QDateTime ZEzuvedAdjusteNumber::LastAdjustDt() const {
    return LastResult().LastAdjustDt;
}
