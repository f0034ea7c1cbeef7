#pragma once

#include "bridge/records/TTypeNumber.h"

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <atomic>

// Turns what a user typed into a WhatsApp chat identifier (country code + digits + "@c.us") and digits back
// into a written phone number. Settings speak of DDI (country code) and DDD (area code).
// The operations normalise on whatever thread calls them, so the last result is kept under a lock and read as
// copies; the settings are atomic.
class ZEzuvedAdjusteNumber {
public:
    // Every last-result value of one FormatIn, taken together.
    struct TLastResult {
        QString LastAdjuste;
        TTypeNumber LastType = TTypeNumber::TypUndefined;
        QString LastDDI;
        QString LastDDD;
        QString LastNumber;
        QString LastNumberFormat;
        QDateTime LastAdjustDt;
    };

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

    QString LastAdjuste() const;
    TTypeNumber LastType() const;
    QString LastDDI() const;
    QString LastDDD() const;
    QString LastNumber() const;
    QString LastNumberFormat() const;
    QDateTime LastAdjustDt() const;
    TLastResult LastResult() const;

private:
    std::atomic<bool> FAutoAdjust{true};
    std::atomic<int> FLengthDDI{2};
    std::atomic<int> FLengthDDD{2};
    std::atomic<int> FLengthPhone{8};
    std::atomic<bool> FAllowOneDigitMore{true};
    std::atomic<int> FDDIDefault{55};

    mutable QMutex FLastMutex;
    TLastResult FLast;
};
