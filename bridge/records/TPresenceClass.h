#pragma once

#include "bridge/records/TChatStatesClass.h"
#include "bridge/records/TClassPadraoList.h"

#include <memory>
#include <vector>

// The presence of a chat; built from text, its result designates the same chat states.
class TPresenceClass : public TClassPadraoList<TChatStatesClass> {
public:
    std::vector<std::shared_ptr<TChatStatesClass>> chatstates;
    QString id;

    QString ClassName() const override { return QStringLiteral("TPresenceClass"); }
    void Finish() override;

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
