/*
 * Declares a record with one text of its own, filled by AssignField, on top of what TClassPadrao
 * keeps.
 */
#pragma once

#include "bridge/records/TClassPadrao.h"

#include <memory>
#include <vector>

// One chat state of a presence.
class TChatStatesClass : public TClassPadrao {
public:
    QString teste;

    QString ClassName() const override { return QStringLiteral("TChatStatesClass"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
