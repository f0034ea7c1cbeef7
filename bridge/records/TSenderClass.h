/*
 * Declares the sender as plain values plus one owned nested record, with hooks that create that
 * record and assign values by key.
 */
#pragma once

#include "bridge/records/TClassPadrao.h"
#include "bridge/records/TProfilePicThumbObjClass.h"

#include <memory>
#include <vector>

// The sender of a message.
class TSenderClass : public TClassPadrao {
public:
    QString formattedName;
    QString id;
    bool isBusiness = false;
    bool isEnterprise = false;
    bool isMe = false;
    bool isMyContact = false;
    bool isPSA = false;
    bool isUser = false;
    bool isWAContact = false;
    QStringList labels;
    // Starts null and is owned here; PreBuild creates it. Being a unique_ptr, it also keeps a
    // sender from being copied.
    std::unique_ptr<TProfilePicThumbObjClass> profilePicThumbObj;
    QString profilePicThumb;
    QString pushname;
    bool statusMute = false;
    QString type;
    QString name;
    QString verifiedName;

    QString ClassName() const override { return QStringLiteral("TSenderClass"); }
    void PreBuild() override;

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
