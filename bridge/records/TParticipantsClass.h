/*
 * Holds a participant's identifier and two independent role flags; neither flag is derived from
 * the other when the JSON sets one.
 */
#pragma once

#include "bridge/records/TClassPadrao.h"

#include <memory>
#include <vector>

// One participant of a group.
class TParticipantsClass : public TClassPadrao {
public:
    QString id;
    bool isAdmin = false;
    bool isSuperAdmin = false;

    QString ClassName() const override { return QStringLiteral("TParticipantsClass"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
