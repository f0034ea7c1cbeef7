#pragma once

#include "bridge/records/TClassPadrao.h"

// The script's answer to one send it was asked to report: the token the request carried, whether the client
// sent the message, its id, or the reason it did not. `stage` tells answers apart: "started" (the client
// has the message, under `id`), "sent", "failed", "unclear" (the page gave up waiting while the client's send
// may go on), and for a lookup (FindMessage) "found", "absent" or "unknown". Without a stage, `sent` decides.
class TSendOutcomeClass : public TClassPadrao {
public:
    QString token;
    bool sent = false;
    QString id;
    QString reason;
    QString stage;

    QString ClassName() const override { return QStringLiteral("TSendOutcomeClass"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
