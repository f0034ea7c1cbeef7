/*
 * Declares the profile record, with plain values that start at zero, false or empty and two owned
 * sub-records.
 */
#pragma once

#include "bridge/records/TClassPadrao.h"
#include "bridge/records/TPhoneClass.h"
#include "bridge/records/TResponseStatusMessage.h"

#include <memory>
#include <vector>

// The account's own profile.
class TGetMeClass : public TClassPadrao {
public:
    int battery = 0;
    QString locate;
    QString lc;
    QString serverToken;
    QString pushname;
    QString lg;
    QString me;
    bool plugged = false;
    // Null after construction alone, as is status; PreBuild has to run before either is used.
    std::unique_ptr<TPhoneClass> phone;
    std::unique_ptr<TResponseStatusMessage> status;

    QString ClassName() const override { return QStringLiteral("TGetMeClass"); }
    void PreBuild() override;

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
