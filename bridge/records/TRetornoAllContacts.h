/*
 * Names the list type for TContactClass entries; building them is left to TClassPadraoList.
 */
#pragma once

#include "bridge/records/TClassPadraoList.h"
#include "bridge/records/TContactClass.h"

// The account's contacts.
class TRetornoAllContacts : public TClassPadraoList<TContactClass> {
public:
    QString ClassName() const override { return QStringLiteral("TRetornoAllContacts"); }
};
