#pragma once

#include "bridge/records/TClassPadrao.h"

// A record whose key "result" is a text.
class TClassPadraoString : public TClassPadrao {
public:
    QString result;

    QString ClassName() const override { return QStringLiteral("TClassPadraoString"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
