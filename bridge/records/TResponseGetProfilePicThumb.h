#pragma once

#include "bridge/records/TClassPadrao.h"

// A profile picture: the Base64 text cut out of the answer (its first 33 and last 2 characters dropped).
class TResponseGetProfilePicThumb : public TClassPadrao {
public:
    QString Base64;

    QString ClassName() const override { return QStringLiteral("TResponseGetProfilePicThumb"); }
    bool TakeRawText(const QString& text) override;
};
