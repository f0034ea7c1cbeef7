/*
 * Declares the group record, which holds participants in two vectors of its own besides the
 * inherited result.
 */
#pragma once

#include "bridge/records/TClassPadraoList.h"
#include "bridge/records/TParticipantsClass.h"

#include <memory>
#include <vector>

// The metadata of a group chat.
class TGroupMetadataClass : public TClassPadraoList<TParticipantsClass> {
public:
    double creation = 0;
    QString desc;
    QString descId;
    double descTime = 0;
    QString descOwner;
    QString id;
    QString owner;
    // The group owns these elements alone, unlike those of result, which are held by shared_ptr
    // and may outlive the group.
    std::vector<std::unique_ptr<TParticipantsClass>> participants;
    std::vector<std::unique_ptr<TParticipantsClass>> pendingParticipants;
    bool restrict = false;

    QString ClassName() const override { return QStringLiteral("TGroupMetadataClass"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
