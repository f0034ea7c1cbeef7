/*
 * Pairs a number with its verdict; false also stands for a verdict that was never received, since
 * that is the default.
 */
#pragma once

#include "bridge/records/TClassPadrao.h"

#include <memory>
#include <vector>

// Whether a number is valid.
class TResponseCheckIsValidNumber : public TClassPadrao {
public:
    bool Result = false;
    QString Number;

    QString ClassName() const override { return QStringLiteral("TResponseCheckIsValidNumber"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
