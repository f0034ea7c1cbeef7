#pragma once

#include "bridge/records/TChatClass.h"
#include "bridge/records/TClassPadraoList.h"

// A list of chats: the unread chats the script's monitor reports, or every chat.
class TChatList : public TClassPadraoList<TChatClass> {
public:
    QString ClassName() const override { return QStringLiteral("TChatList"); }
};
