#pragma once

#include "bridge/records/TChatClass.h"
#include "bridge/records/TClassPadraoList.h"

// A list of chats: the unread chats the script's monitor reports, or every chat.
class TChatList : public TClassPadraoList<TChatClass> {
public:
    // The number the script gave a report of unread messages, which the program hands back once it has taken
    // the report; 0 for a list without one (every chat, or a script that does not number its reports).
    int report = 0;

    QString ClassName() const override { return QStringLiteral("TChatList"); }

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
