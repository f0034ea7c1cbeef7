#pragma once

#include "bridge/common/TypeHeader.h"

#include <QString>

#include <memory>

class TRecordRoot;
class TResponseConsoleMessage;

// One console message made ready for the dispatcher: its envelope and the record its type calls for, built
// from the result text (the whole text for a QR code). Building is the costly part (parsing) and touches
// nothing but the log and the last-QR-code memory, so it may run on a worker thread.
class TConsoleAnswer {
public:
    // Filters the text (TConsoleIntake) and builds; none when the intake drops it.
    static std::shared_ptr<const TConsoleAnswer> FromConsoleText(const QString& text);

    // The result text of an answer that comes wrapped once more: without its first 10 characters
    // ({"result":) and its last one.
    static QString Unwrapped(const QString& resultText);

    std::shared_ptr<TResponseConsoleMessage> Envelope;
    // The record of the envelope's type (its row in TAnswerTypes), none for types without one.
    std::shared_ptr<TRecordRoot> Record;

    TTypeHeader Type() const;
    const QString& ResultText() const;
};
