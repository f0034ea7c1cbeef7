#pragma once

#include "bridge/records/TClassPadrao.h"
#include "bridge/records/TProfilePicThumbObjClass.h"

#include <memory>
#include <vector>

// A contact of the account.
class TContactClass : public TClassPadrao {
public:
    QString id;
    QString name;
    QString pushname;
    QString type;
    QString verifiedName;
    QString Msgs;
    QString sectionHeader;
    QString formattedName;
    QString profilePicThumb;
    bool statusMute = false;
    bool isMe = false;
    bool isMyContact = false;
    bool isPSA = false;
    bool isUser = false;
    bool isWAContact = false;
    QStringList labels;
    // Created with the record; the script's JSON never fills it (no key reaches it).
    std::unique_ptr<TProfilePicThumbObjClass> profilePicThumbObj;

    QString ClassName() const override { return QStringLiteral("TContactClass"); }
    void PreBuild() override;

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
