#pragma once

#include "common/EChatbot.h"

// A failure of the dialogue itself (no catalogue to send, no PIX charge wired in). Database errors keep their
// own kind; neither is caught by the dialogue, the caller of the batch sees them.
class EAtendimento : public EChatbot {
public:
    using EChatbot::EChatbot;
};
