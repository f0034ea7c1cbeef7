#pragma once

#include "bridge/records/TClassPadrao.h"

#include <memory>
#include <vector>

// The key of the last message a chat received.
class TLastReceivedKeyClass : public TClassPadrao {
public:
    QString _serialized;
    bool fromMe = false;
    QString id;
    QString remote;

    QString ClassName() const override { return QStringLiteral("TLastReceivedKeyClass"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
