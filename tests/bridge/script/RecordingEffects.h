#pragma once

#include "bridge/records/TChatList.h"
#include "bridge/records/TClassAllGroupContacts.h"
#include "bridge/records/TQrCodeClass.h"
#include "bridge/records/TRetornoAllContacts.h"
#include "bridge/script/IConsoleEffects.h"
#include "bridge/script/INotificationCenter.h"
#include "bridge/script/TResponseDispatcher.h"
#include "bridge/script/TScriptRequests.h"

#include "CapturingRunner.h"

#include <QStringList>

// Records what the dispatcher does, to the console and to the notification center, one readable line per
// effect, and keeps the records it hands over. A notification that became the dispatcher's current header
// (SendNotificationCenterDirect) reads "notify", one the center got directly reads "callback".
class RecordingEffects : public IConsoleEffects, public INotificationCenter {
public:
    // Dispatchers made by the tests: the center is this recorder unless callbackAssigned is cleared.
    void attach(TResponseDispatcher& dispatcher) {
        FDispatcher = &dispatcher;
        dispatcher.setNotificationCenter(callbackAssigned ? this : nullptr);
    }

    // INotificationCenter
    void Int_OnNotificationCenter(TTypeHeader type, const QString& value,
                                  std::shared_ptr<TClassPadrao> record) override {
        if (value.isEmpty() && FDispatcher && FDispatcher->HeaderAtual() == type)
            lines << QStringLiteral("notify %1 %2").arg(TypeHeaderName(type), nameOf(record.get()));
        else
            lines << QStringLiteral("callback %1 \"%2\" %3")
                         .arg(TypeHeaderName(type), value, nameOf(record.get()));
        records.push_back(record);
    }
    void Int_OnErroInterno(const QString& error, const QString& info) override {
        lines << QStringLiteral("error \"%1\" \"%2\"").arg(error, info);
    }
    void GetAllContactList(std::shared_ptr<TRetornoAllContacts> contacts) override {
        lines << QStringLiteral("contacts %1").arg(contacts->result.size());
    }
    void GetAllGroupContacts(std::shared_ptr<TClassAllGroupContacts> contacts) override {
        lines << QStringLiteral("groupContacts \"%1\"").arg(contacts->result);
    }
    void GetInviteGroup(const QString& invite) override {
        lines << QStringLiteral("invite \"%1\"").arg(invite);
    }

    // IConsoleEffects
    void HideQrWindow() override { lines << QStringLiteral("hideQr"); }
    void ProcessQrCode(std::shared_ptr<TQrCodeClass> qr) override {
        lines << QStringLiteral("qr %1").arg(qr && qr->result ? qr->result->AQrCode : QStringLiteral("-"));
    }
    void ConnectionLost() override { lines << QStringLiteral("lost"); }
    void PageDeaf() override { lines << QStringLiteral("deaf"); }
    void SetChatList(std::shared_ptr<TChatList> chats) override {
        lines << QStringLiteral("chatList %1").arg(chats->result.size());
        chatList = chats;
    }
    TScriptRequests& Requests() override { return requests; }

    static QString nameOf(const TClassPadrao* record) {
        return record ? record->ClassName() : QStringLiteral("-");
    }

    bool callbackAssigned = true;
    QStringList lines;
    std::vector<std::shared_ptr<TClassPadrao>> records;
    std::shared_ptr<TChatList> chatList;
    CapturingRunner runner;
    // Takes a reference to runner, so runner must be declared first: members are built in
    // declaration order and destroyed in reverse.
    TScriptRequests requests{runner};

private:
    const TResponseDispatcher* FDispatcher = nullptr;
};
