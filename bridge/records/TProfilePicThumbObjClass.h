/*
 * Keeps its picture fields as text only; nothing here downloads an image or checks that an address
 * is well formed.
 */
#pragma once

#include "bridge/records/TClassPadrao.h"

#include <memory>
#include <vector>

// The profile picture addresses of a contact.
class TProfilePicThumbObjClass : public TClassPadrao {
public:
    QString eurl;
    QString id;
    QString img;
    QString imgFull;
    QString tag;

    QString ClassName() const override { return QStringLiteral("TProfilePicThumbObjClass"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
