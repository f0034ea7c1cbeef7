#pragma once

#include "bridge/records/TClassPadrao.h"

#include <QStringList>

// The administrators of a group: their identifiers, one per entry, cut out of the answer's text.
class TRetornoAllGroupAdmins : public TClassPadrao {
public:
    QStringList Numbers;

    QString ClassName() const override { return QStringLiteral("TRetornoAllGroupAdmins"); }
    void Finish() override;
};
