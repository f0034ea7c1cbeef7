#pragma once

#include "bridge/records/TClassPadraoString.h"

// The envelope of one console message: the response name and its result, itself a JSON text.
class TResponseConsoleMessage : public TClassPadraoString {
public:
    QString ClassName() const override { return QStringLiteral("TResponseConsoleMessage"); }
    bool LogsOnBuild() const override { return false; }
};
