#pragma once

#include "bridge/records/TClassPadrao.h"

#include <memory>
#include <vector>

// A change of the page's connection state.
class TOnChangeConnect : public TClassPadrao {
public:
    bool result = false;
    // Lost as a deaf page: connected by its socket's word, yet its server no longer answers it.
    bool deaf = false;

    QString ClassName() const override { return QStringLiteral("TOnChangeConnect"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
