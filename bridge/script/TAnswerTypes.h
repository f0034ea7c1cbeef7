#pragma once

#include "bridge/common/TStatusType.h"
#include "bridge/common/TypeHeader.h"

#include <QString>

#include <memory>
#include <optional>

class TConsoleAnswer;
class TResponseDispatcher;
class TRecordRoot;

// One row per answer type: which text its record is built from, how the record is built, how the dispatcher
// hands the answer on (to the console's effects or the notification center), and the component status the
// code stands for. Adding an answer type is a value in TTypeHeader, a row here and a row in the component's
// notification table; the compiler checks that both tables have a row for every value, in order.
struct TAnswerType {
    // The text a record is built from.
    enum class TSource : std::uint8_t {
        Result,    // the envelope's result text
        Whole,     // the whole envelope text (the QR codes)
        Unwrapped, // the result text once more unwrapped (TConsoleAnswer::Unwrapped)
    };
    using TBuild = std::shared_ptr<TRecordRoot> (*)(const QString& text);
    using THandOn = void (*)(TResponseDispatcher& dispatcher, const TConsoleAnswer& answer);

    TTypeHeader type;
    TSource source = TSource::Result;
    TBuild build = nullptr;     // none: the answer carries no record
    THandOn handOn = nullptr;   // none: the answer is dropped
    bool keepsQrWindow = false; // the QR code window stays up while this answer arrives
    // The component's status after this code, where the code stands for one (the console's own reports).
    std::optional<TStatusType> status;
};

// The row of a type; Th_None's row for a value outside the enumeration.
const TAnswerType& AnswerType(TTypeHeader type);

// The component's status after a notification with this code, none when the code leaves the status alone.
std::optional<TStatusType> StatusAfter(TTypeHeader type);
