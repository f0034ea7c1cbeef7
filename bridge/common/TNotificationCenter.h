#pragma once

#include "bridge/common/TypeHeader.h"

#include <QString>

#include <functional>
#include <memory>

class TClassPadrao;

// A notification to the bridge component: a code, a text and an optional answer record. The record travels
// with its ownership, so a receiver may keep it or pass it to another thread.
using TNotificationCenter = std::function<void(TTypeHeader PTypeHeader, const QString& PValue,
                                               std::shared_ptr<TClassPadrao> PReturnClass)>;
