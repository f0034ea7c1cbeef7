#pragma once

#include "common/EChatbot.h"

// A failure of the bridge with a text for people (one of the interface texts, filled in).
class EZEzuvedError : public EChatbot {
public:
    using EChatbot::EChatbot;

    const QString& Message() const { return Mensagem(); }
};
