#pragma once

#include "bridge/records/TClassPadrao.h"

// An incoming call: the caller, taken from the answer's top-level "result".
class TReturnIncomingCall : public TClassPadrao {
public:
    QString contact;

    QString ClassName() const override { return QStringLiteral("TReturnIncomingCall"); }
    bool TakeRawText(const QString& text) override;
};
