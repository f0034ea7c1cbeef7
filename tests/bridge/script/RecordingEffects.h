/*
 * Turns the dispatcher's effects into lines of text, so that a test can compare a whole sequence
 * in order. The lines tell what was called, while records and chatList hold objects that were
 * handed over, for closer checks. Requests() gives a TScriptRequests whose scripts end in the
 * capturing runner instead of a page.
 */
#pragma once

#include "bridge/records/TChatList.h"
#include "bridge/records/TClassAllGroupContacts.h"
#include "bridge/records/TQrCodeClass.h"
#include "bridge/records/TRetornoAllContacts.h"
#include "bridge/script/IConsoleEffects.h"
#include "bridge/script/TScriptRequests.h"

#include "CapturingRunner.h"

#include <QStringList>

// Records what the dispatcher does, one readable line per effect, and keeps the records it hands over.
class RecordingEffects : public IConsoleEffects {
public:
    void Notify(TTypeHeader type, std::shared_ptr<TClassPadrao> record) override {
        lines << QStringLiteral("notify %1 %2").arg(TypeHeaderName(type), nameOf(record.get()));
        // The shared pointer keeps the record alive after the dispatcher lets go of it. A null
        // record is stored too, so records matches the notify and callback lines one for one.
        records.push_back(record);
    }
    bool HasNotificationCenter() const override { return callbackAssigned; }
    void NotificationCenter(TTypeHeader type, const QString& value,
                            std::shared_ptr<TClassPadrao> record) override {
        lines
            << QStringLiteral("callback %1 \"%2\" %3").arg(TypeHeaderName(type), value, nameOf(record.get()));
        records.push_back(record);
    }
    void ErrorInternal(const QString& error, const QString& info) override {
        lines << QStringLiteral("error \"%1\" \"%2\"").arg(error, info);
    }
    void HideQrWindow() override { lines << QStringLiteral("hideQr"); }
    void ProcessQrCode(std::shared_ptr<TQrCodeClass> qr) override {
        // Both the object and its result may be null; either case gives "-".
        lines << QStringLiteral("qr %1").arg(qr && qr->result ? qr->result->AQrCode : QStringLiteral("-"));
    }
    void ConnectionLost() override { lines << QStringLiteral("lost"); }
    void GetAllContactList(std::shared_ptr<TRetornoAllContacts> contacts) override {
        lines << QStringLiteral("contacts %1").arg(contacts->result.size());
    }
    void GetAllGroupContacts(std::shared_ptr<TClassAllGroupContacts> contacts) override {
        lines << QStringLiteral("groupContacts \"%1\"").arg(contacts->result);
    }
    void GetInviteGroup(const QString& invite) override {
        lines << QStringLiteral("invite \"%1\"").arg(invite);
    }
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
};
