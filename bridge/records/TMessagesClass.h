/*
 * Holds one chat message as flat value fields plus nested records it owns, filled pair by pair
 * through AssignField while MapObject walks the JSON. Scalars start at zero or false, so an absent
 * key cannot be told from one that carried that value.
 */
#pragma once

#include "bridge/records/TButtonsClass.h"
#include "bridge/records/TClassPadrao.h"
#include "bridge/records/TMediaDataClass.h"
#include "bridge/records/TSenderClass.h"

#include <memory>
#include <vector>

class TChatClass;

// One message of a chat.
class TMessagesClass : public TClassPadrao {
public:
    // Constructor and destructor are declared without a body because unique_ptr must see the
    // complete TChatClass to delete it, and here that type is only forward declared.
    TMessagesClass();
    ~TMessagesClass() override;

    QString id;
    QString body;
    QString type;
    double t = 0;
    QString notifyName;
    QString from;
    QString to;
    QString self;
    double ack = 0;
    bool invis = false;
    bool isNewMsg = false;
    bool star = false;
    bool recvFresh = false;
    double lat = 0;
    double lng = 0;
    QString subType;
    QString Caption;
    QString deprecatedMms3Url;
    QString directPath;
    QString mimetype;
    QString filehash;
    QString uploadhash;
    double Size = 0;
    QString filename;
    QString mediaKey;
    double mediaKeyTimestamp = 0;
    double pageCount = 0;
    bool broadcast = false;
    QStringList mentionedJidList;
    // Each button belongs to this message alone and is destroyed with it.
    std::vector<std::unique_ptr<TButtonsClass>> buttons;
    bool isForwarded = false;
    QStringList labels;
    std::unique_ptr<TSenderClass> sender;
    double timestamp = 0;
    QString content;
    bool isGroupMsg = false;
    bool isMMS = false;
    bool isMedia = false;
    bool isNotification = false;
    bool isPSA = false;
    std::unique_ptr<TChatClass> chat;
    QString chatId;
    QString quotedMsgObj;
    std::unique_ptr<TMediaDataClass> mediaData;
    QString profilePicThumb;

    QString ClassName() const override { return QStringLiteral("TMessagesClass"); }
    void PreBuild() override;

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
