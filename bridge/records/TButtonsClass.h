/*
 * Declares a record of four texts that AssignField fills key by key; keeping, logging and typing
 * the source text is inherited from TClassPadrao.
 */
#pragma once

#include "bridge/records/TClassPadrao.h"

#include <memory>
#include <vector>

// One button of a message.
class TButtonsClass : public TClassPadrao {
public:
    QString ID;
    QString DisplayText;
    QString Subtype;
    QString SelectionId;

    QString ClassName() const override { return QStringLiteral("TButtonsClass"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
