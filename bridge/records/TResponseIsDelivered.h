/*
 * Adds only its own type name; TClassPadraoString supplies the text handling.
 */
#pragma once

#include "bridge/records/TClassPadraoString.h"

// The delivery state.
class TResponseIsDelivered : public TClassPadraoString {
public:
    QString ClassName() const override { return QStringLiteral("TResponseIsDelivered"); }
};
