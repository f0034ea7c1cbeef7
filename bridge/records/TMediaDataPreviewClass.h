/*
 * Declares the preview record, a flat set of values without sub-records, so it needs no PreBuild
 * of its own.
 */
#pragma once

#include "bridge/records/TClassPadrao.h"

#include <memory>
#include <vector>

// The preview of a media message.
class TMediaDataPreviewClass : public TClassPadrao {
public:
    int _retainCount = 0;
    bool _inAutoreleasePool = false;
    bool released = false;
    QString body;
    QString _b64;

    QString ClassName() const override { return QStringLiteral("TMediaDataPreviewClass"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
