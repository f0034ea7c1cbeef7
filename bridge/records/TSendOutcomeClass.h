#pragma once

#include "bridge/records/TClassPadrao.h"

// The script's answer to one send it was asked to report: the token the request carried, whether the client
// sent the message, its id, or the reason it did not.
class TSendOutcomeClass : public TClassPadrao {
public:
    QString token;
    bool sent = false;
    QString id;
    QString reason;

    QString ClassName() const override { return QStringLiteral("TSendOutcomeClass"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
