#pragma once

#include <QString>

#include <functional>

// What became of one message the bot handed to WhatsApp: sent (with the client's message id, when it gave
// one) or failed (with the reason). Unclear (never together with Sent): the program closed while the message
// was in the page, so it may have gone out; MessageId then names it when the page had named it.
struct TSendOutcome {
    bool Sent = false;
    QString MessageId;
    QString Reason;
    bool Unclear = false;
};

using TSendDone = std::function<void(const TSendOutcome&)>;
