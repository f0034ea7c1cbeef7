/*
 * Describes the phone in plain strings; a field whose key is missing or carries an empty string
 * stays as it was.
 */
#pragma once

#include "bridge/records/TClassPadrao.h"

#include <memory>
#include <vector>

// The phone of the logged-in account.
class TPhoneClass : public TClassPadrao {
public:
    QString device_manufacturer;
    QString device_model;
    QString mcc;
    QString mnc;
    QString os_build_number;
    QString os_version;
    QString wa_version;

    QString ClassName() const override { return QStringLiteral("TPhoneClass"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
