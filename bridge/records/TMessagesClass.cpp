/*
 * Fills a message from JSON. PreBuild first creates the sender, chat and media records, then
 * AssignField sends each lower-case key through the table to a plain field, a list or a nested
 * record, with TClassPadrao as the fallback. Messages and chats contain each other, which shapes
 * both the includes and the way the nested chat is created.
 */
#include "bridge/records/TMessagesClass.h"

#include "bridge/records/TChatClass.h"

using namespace RecordFields;

TMessagesClass::TMessagesClass() = default;

// TChatClass.h includes TMessagesClass.h, so the two headers cannot both have the other's full
// type. Defining the constructor and destructor here, after both includes, lets the compiler see a
// complete TChatClass when the chat member is created and destroyed.
TMessagesClass::~TMessagesClass() = default;

// The chat is only constructed here and its own PreBuild is not called, so at this point its
// contact, groupMetadata and lastReceivedKey are null and its KindTypeNumber is TypUndefined.
// TChatClass::PreBuild makes no message in turn; if it did and were also called from here, the two
// would create each other without end.
void TMessagesClass::PreBuild() {
    sender = std::make_unique<TSenderClass>();
    chat = std::make_unique<TChatClass>();
    mediaData = std::make_unique<TMediaDataClass>();
}

bool TMessagesClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    // The count is part of the type, so a new key also needs a higher number: with 46 entries the
    // 45 would not compile, while a count that is too high would compile and leave
    // value-initialised entries at the end. Keys have to be lower case to match lowerKey, whatever
    // the case of the member.
    static const std::array<Field<TMessagesClass>, 45> table{{
        {"id", &AssignText<&TMessagesClass::id, TMessagesClass>},
        {"body", &AssignText<&TMessagesClass::body, TMessagesClass>},
        {"type", &AssignText<&TMessagesClass::type, TMessagesClass>},
        {"t", &AssignNumber<&TMessagesClass::t, TMessagesClass>},
        {"notifyname", &AssignText<&TMessagesClass::notifyName, TMessagesClass>},
        {"from", &AssignText<&TMessagesClass::from, TMessagesClass>},
        {"to", &AssignText<&TMessagesClass::to, TMessagesClass>},
        {"self", &AssignText<&TMessagesClass::self, TMessagesClass>},
        {"ack", &AssignNumber<&TMessagesClass::ack, TMessagesClass>},
        {"invis", &AssignBoolean<&TMessagesClass::invis, TMessagesClass>},
        {"isnewmsg", &AssignBoolean<&TMessagesClass::isNewMsg, TMessagesClass>},
        {"star", &AssignBoolean<&TMessagesClass::star, TMessagesClass>},
        {"recvfresh", &AssignBoolean<&TMessagesClass::recvFresh, TMessagesClass>},
        {"lat", &AssignNumber<&TMessagesClass::lat, TMessagesClass>},
        {"lng", &AssignNumber<&TMessagesClass::lng, TMessagesClass>},
        {"subtype", &AssignText<&TMessagesClass::subType, TMessagesClass>},
        {"caption", &AssignText<&TMessagesClass::Caption, TMessagesClass>},
        {"deprecatedmms3url", &AssignText<&TMessagesClass::deprecatedMms3Url, TMessagesClass>},
        {"directpath", &AssignText<&TMessagesClass::directPath, TMessagesClass>},
        {"mimetype", &AssignText<&TMessagesClass::mimetype, TMessagesClass>},
        {"filehash", &AssignText<&TMessagesClass::filehash, TMessagesClass>},
        {"uploadhash", &AssignText<&TMessagesClass::uploadhash, TMessagesClass>},
        {"size", &AssignNumber<&TMessagesClass::Size, TMessagesClass>},
        {"filename", &AssignText<&TMessagesClass::filename, TMessagesClass>},
        {"mediakey", &AssignText<&TMessagesClass::mediaKey, TMessagesClass>},
        {"mediakeytimestamp", &AssignNumber<&TMessagesClass::mediaKeyTimestamp, TMessagesClass>},
        {"pagecount", &AssignNumber<&TMessagesClass::pageCount, TMessagesClass>},
        {"broadcast", &AssignBoolean<&TMessagesClass::broadcast, TMessagesClass>},
        {"mentionedjidlist", &AssignTextArray<&TMessagesClass::mentionedJidList, TMessagesClass>},
        {"buttons", &AssignRecordArray<&TMessagesClass::buttons, TMessagesClass>},
        {"isforwarded", &AssignBoolean<&TMessagesClass::isForwarded, TMessagesClass>},
        {"labels", &AssignTextArray<&TMessagesClass::labels, TMessagesClass>},
        {"sender", &AssignRecord<&TMessagesClass::sender, TMessagesClass>},
        {"timestamp", &AssignNumber<&TMessagesClass::timestamp, TMessagesClass>},
        {"content", &AssignText<&TMessagesClass::content, TMessagesClass>},
        {"isgroupmsg", &AssignBoolean<&TMessagesClass::isGroupMsg, TMessagesClass>},
        {"ismms", &AssignBoolean<&TMessagesClass::isMMS, TMessagesClass>},
        {"ismedia", &AssignBoolean<&TMessagesClass::isMedia, TMessagesClass>},
        {"isnotification", &AssignBoolean<&TMessagesClass::isNotification, TMessagesClass>},
        {"ispsa", &AssignBoolean<&TMessagesClass::isPSA, TMessagesClass>},
        {"chat", &AssignRecord<&TMessagesClass::chat, TMessagesClass>},
        {"chatid", &AssignText<&TMessagesClass::chatId, TMessagesClass>},
        {"quotedmsgobj", &AssignText<&TMessagesClass::quotedMsgObj, TMessagesClass>},
        {"mediadata", &AssignRecord<&TMessagesClass::mediaData, TMessagesClass>},
        {"profilepicthumb", &AssignText<&TMessagesClass::profilePicThumb, TMessagesClass>},
    }};
    // The base is asked only when the table did not take the key, so an entry added above for
    // "name" would keep the inherited Name, and with it TypeHeader, from being filled.
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}
