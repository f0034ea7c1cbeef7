/*
 * Declares the chat record, which owns its sub-records and its messages through unique_ptr. The
 * fields are filled by AssignField, with PreBuild needed before the mapping and Finish after it.
 */
#pragma once

#include "bridge/records/TClassPadraoList.h"
#include "bridge/records/TContactClass.h"
#include "bridge/records/TGroupMetadataClass.h"
#include "bridge/records/TLastReceivedKeyClass.h"
#include "bridge/records/TMessagesClass.h"
#include "bridge/records/TPresenceClass.h"
#include "bridge/records/TTypeNumber.h"

#include <memory>
#include <vector>

// One chat; its "messages" are the unread messages, the first of which the bot takes.
class TChatClass : public TClassPadraoList<TMessagesClass> {
public:
    TChatClass();
    ~TChatClass() override;

    QString id;
    bool pendingMsgs = false;
    // Created by PreBuild and not by the constructor, so it is null in a chat that has merely been
    // constructed; contact and groupMetadata behave the same way.
    std::unique_ptr<TLastReceivedKeyClass> lastReceivedKey;
    double t = 0;
    double unreadCount = 0;
    bool archive = false;
    bool isReadOnly = false;
    double modifyTag = 0;
    double muteExpiration = 0;
    bool notSpam = false;
    double pin = 0;
    QString msgs;
    QString kind;
    bool isGroup = false;
    std::unique_ptr<TContactClass> contact;
    std::unique_ptr<TGroupMetadataClass> groupMetadata;
    std::unique_ptr<TPresenceClass> presence;
    // Separate from the inherited result: the key "messages" fills this vector, whose elements
    // belong to the chat alone, while "result" fills the base's vector of shared_ptr.
    std::vector<std::unique_ptr<TMessagesClass>> messages;
    bool isAnnounceGrpRestrict = false;
    // Derived from "kind" when the chat is built from text.
    TTypeNumber KindTypeNumber = TTypeNumber::TypUndefined;

    QString ClassName() const override { return QStringLiteral("TChatClass"); }
    void PreBuild() override;
    void Finish() override;

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
