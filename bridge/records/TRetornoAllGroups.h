#pragma once

#include "bridge/records/TClassPadrao.h"

#include <QStringList>

// The account's groups: their identifiers, one per entry, cut out of the answer's text.
class TRetornoAllGroups : public TClassPadrao {
public:
    QStringList Numbers;

    QString ClassName() const override { return QStringLiteral("TRetornoAllGroups"); }
    void Finish() override;

    // The identifiers left after removing the JSON punctuation of a group list text.
    static QStringList ExtractNumbers(const QString& text, bool adminList);
};
