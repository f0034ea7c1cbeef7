/*
 * Holds one contact's status as text; an empty string means the status was empty, null or absent.
 */
#pragma once

#include "bridge/records/TClassPadrao.h"

#include <memory>
#include <vector>

// A contact's status text.
class TResponseStatusMessage : public TClassPadrao {
public:
    QString id;
    QString status;

    QString ClassName() const override { return QStringLiteral("TResponseStatusMessage"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
