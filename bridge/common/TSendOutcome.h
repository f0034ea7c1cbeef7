#pragma once

#include <QString>

#include <functional>

// What became of one message the bot handed to WhatsApp: sent (with the client's message id, when it gave
// one) or failed (with the reason). A send the page never answers counts as failed once its time is up.
struct TSendOutcome {
    bool Sent = false;
    QString MessageId;
    QString Reason;
};

using TSendDone = std::function<void(const TSendOutcome&)>;
