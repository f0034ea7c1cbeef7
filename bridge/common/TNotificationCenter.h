#pragma once

#include "bridge/common/TypeHeader.h"

#include <QString>

#include <functional>

class TClassPadrao;

// A notification to the bridge component: a code, a text and an optional answer record (owned by the sender).
using TNotificationCenter =
    std::function<void(TTypeHeader PTypeHeader, const QString& PValue, const TClassPadrao* PReturnClass)>;
