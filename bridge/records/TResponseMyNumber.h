#pragma once

#include "bridge/records/TClassPadraoString.h"

// The account's own number: the digits before the "@" of its id.
class TResponseMyNumber : public TClassPadraoString {
public:
    QString ClassName() const override { return QStringLiteral("TResponseMyNumber"); }
    void Finish() override;
};
