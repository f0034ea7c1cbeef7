/*
 * Holds the answer to a connection check as one flag, which reads false when the answer carried no
 * usable result.
 */
#pragma once

#include "bridge/records/TClassPadrao.h"

#include <memory>
#include <vector>

// Whether the page is connected.
class TResponseCheckIsConnected : public TClassPadrao {
public:
    bool result = false;

    QString ClassName() const override { return QStringLiteral("TResponseCheckIsConnected"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
