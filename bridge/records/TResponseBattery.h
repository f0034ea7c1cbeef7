#pragma once

#include "bridge/records/TClassPadraoString.h"

// The battery level, as decimal text.
class TResponseBattery : public TClassPadraoString {
public:
    QString ClassName() const override { return QStringLiteral("TResponseBattery"); }
};
