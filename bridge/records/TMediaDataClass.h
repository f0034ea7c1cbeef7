/*
 * Declares the media record, whose values keep their defaults when the JSON lacks the key.
 */
#pragma once

#include "bridge/records/TClassPadrao.h"
#include "bridge/records/TMediaDataPreviewClass.h"

#include <memory>
#include <vector>

// The media data of a message.
class TMediaDataClass : public TClassPadrao {
public:
    QString type;
    QString mediaStage;
    // A double holds whole numbers exactly up to 2 to the power 53, well past the range of a
    // 32-bit int.
    double size = 0;
    QString filehash;
    QString mimetype;
    QString mediaBlob;
    int fullHeight = 0;
    int fullWidth = 0;
    double aspectRatio = 0;
    double animationDuration = 0;
    bool animatedAsNewMsg = false;
    bool _swStreamingSupported = false;
    bool _listeningToSwSupport = false;
    // Owned by this record and null until PreBuild has run.
    std::unique_ptr<TMediaDataPreviewClass> preview;

    QString ClassName() const override { return QStringLiteral("TMediaDataClass"); }
    void PreBuild() override;

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
