/*
 * Links an identifier to a validity flag that stays false unless the mapping sets it, even when
 * nothing was received.
 */
#pragma once

#include "bridge/records/TClassPadrao.h"

#include <memory>
#include <vector>

// The status of a number.
class TReturnCheckNumber : public TClassPadrao {
public:
    QString id;
    bool valid = false;

    QString ClassName() const override { return QStringLiteral("TReturnCheckNumber"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
