#pragma once

#include "bridge/records/TTypeNumber.h"

#include <QDateTime>
#include <QString>

// Turns what a user typed into a WhatsApp chat identifier (country code + digits + "@c.us") and digits back
// into a written phone number. Settings speak of DDI (country code) and DDD (area code).
class ZEzuvedAdjusteNumber {
public:
    // The chat identifier for PNum. Throws EZEzuvedError("Número inválido") when it yields nothing; the last
    // result then keeps its previous values.
    QString FormatIn(const QString& PNum);
    // "+DDI (DDD) 0.0000-0000" (more than 8 local digits) or "+DDI (DDD) 0000-0000".
    QString FormatOut(const QString& PNum) const;
    // Records a text as the last result.
    void SetPhone(const QString& PNum);

    bool AutoAdjust() const { return FAutoAdjust; }
    void setAutoAdjust(bool value) { FAutoAdjust = value; }
    int LengthDDI() const { return FLengthDDI; }
    void setLengthDDI(int value) { FLengthDDI = value; }
    int LengthDDD() const { return FLengthDDD; }
    void setLengthDDD(int value) { FLengthDDD = value; }
    int LengthPhone() const { return FLengthPhone; }
    void setLengthPhone(int value) { FLengthPhone = value; }
    bool AllowOneDigitMore() const { return FAllowOneDigitMore; }
    void setAllowOneDigitMore(bool value) { FAllowOneDigitMore = value; }
    int DDIDefault() const { return FDDIDefault; }
    void setDDIDefault(int value) { FDDIDefault = value; }

    const QString& LastAdjuste() const { return FLastAdjuste; }
    TTypeNumber LastType() const { return FLastType; }
    const QString& LastDDI() const { return FLastDDI; }
    const QString& LastDDD() const { return FLastDDD; }
    const QString& LastNumber() const { return FLastNumber; }
    const QString& LastNumberFormat() const { return FLastNumberFormat; }
    const QDateTime& LastAdjustDt() const { return FLastAdjustDt; }

private:
    bool FAutoAdjust = true;
    int FLengthDDI = 2;
    int FLengthDDD = 2;
    int FLengthPhone = 8;
    bool FAllowOneDigitMore = true;
    int FDDIDefault = 55;

    QString FLastAdjuste;
    TTypeNumber FLastType = TTypeNumber::TypUndefined;
    QString FLastDDI;
    QString FLastDDD;
    QString FLastNumber;
    QString FLastNumberFormat;
    QDateTime FLastAdjustDt;
};
