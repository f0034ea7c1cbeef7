/*
 * Fills a chat in the steps BuildFromText runs in order: PreBuild creates sub-records, AssignField
 * stores values by lower-case key during the mapping, and Finish turns kind into KindTypeNumber. A
 * key outside the table goes to the list base, which takes "result", and from there to
 * TClassPadrao, which takes "name".
 */
#include "bridge/records/TChatClass.h"

using namespace RecordFields;

TChatClass::TChatClass() = default;

TChatClass::~TChatClass() = default;

// presence is not created here, so it stays null unless the mapping sets it, and readers have to
// test it first.
void TChatClass::PreBuild() {
    lastReceivedKey = std::make_unique<TLastReceivedKeyClass>();
    contact = std::make_unique<TContactClass>();
    groupMetadata = std::make_unique<TGroupMetadataClass>();
}

// Has to run after the mapping because it reads kind, and BuildFromText calls it even when the
// mapping failed. The comparison ignores case: "Group" gives TypGroup, while a missing or unknown
// kind gives TypList, so TypUndefined does not survive BuildFromText.
void TChatClass::Finish() {
    if (kind.compare(QStringLiteral("chat"), Qt::CaseInsensitive) == 0)
        KindTypeNumber = TTypeNumber::TypContact;
    else if (kind.compare(QStringLiteral("group"), Qt::CaseInsensitive) == 0)
        KindTypeNumber = TTypeNumber::TypGroup;
    else
        KindTypeNumber = TTypeNumber::TypList;
}

bool TChatClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    static const std::array<Field<TChatClass>, 19> table{{
        {"id", &AssignText<&TChatClass::id, TChatClass>},
        {"pendingmsgs", &AssignBoolean<&TChatClass::pendingMsgs, TChatClass>},
        {"lastreceivedkey", &AssignRecord<&TChatClass::lastReceivedKey, TChatClass>},
        {"t", &AssignNumber<&TChatClass::t, TChatClass>},
        {"unreadcount", &AssignNumber<&TChatClass::unreadCount, TChatClass>},
        {"archive", &AssignBoolean<&TChatClass::archive, TChatClass>},
        {"isreadonly", &AssignBoolean<&TChatClass::isReadOnly, TChatClass>},
        {"modifytag", &AssignNumber<&TChatClass::modifyTag, TChatClass>},
        {"muteexpiration", &AssignNumber<&TChatClass::muteExpiration, TChatClass>},
        {"notspam", &AssignBoolean<&TChatClass::notSpam, TChatClass>},
        {"pin", &AssignNumber<&TChatClass::pin, TChatClass>},
        {"msgs", &AssignText<&TChatClass::msgs, TChatClass>},
        {"kind", &AssignText<&TChatClass::kind, TChatClass>},
        {"isgroup", &AssignBoolean<&TChatClass::isGroup, TChatClass>},
        {"contact", &AssignRecord<&TChatClass::contact, TChatClass>},
        {"groupmetadata", &AssignRecord<&TChatClass::groupMetadata, TChatClass>},
        {"presence", &AssignRecord<&TChatClass::presence, TChatClass>},
        {"messages", &AssignRecordArray<&TChatClass::messages, TChatClass>},
        {"isannouncegrprestrict", &AssignBoolean<&TChatClass::isAnnounceGrpRestrict, TChatClass>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadraoList<TMessagesClass>::AssignField(lowerKey, value, depth);
}
