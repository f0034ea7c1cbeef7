#pragma once

#include "tools/wa_simulator/TSimTypes.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct TSimParticipant {
    QString id;
    bool admin = false;
    bool superAdmin = false;
};

// One chat of the simulated account. The customer side sees every message; the account sees those from
// `visibleFrom` on (a cleared or deleted chat starts again empty for the account).
struct TSimChat {
    QString id;
    QString name;
    bool group = false;
    bool hidden = false; // deleted by the account, until a new message arrives
    bool readOnly = false;
    bool lidAddressing = false; // a group whose members are addressed by LID
    int unread = 0;
    qint64 t = 0;
    QList<TSimMessage> messages;
    qsizetype visibleFrom = 0;
    QList<TSimParticipant> participants;
    QString inviteCode;
};

// The chats, messages and contacts the simulated WhatsApp server keeps for the account.
class TSimChats {
public:
    static constexpr qsizetype KeptPerChat = 500;

    TSimChat& ensure(const QString& id, const QString& name, bool group);
    TSimChat* find(const QString& id);
    const TSimChat* find(const QString& id) const;
    TSimChat* findByInvite(const QString& code);
    void add(const TSimMessage& message);
    QStringList ids() const { return FChats.keys(); }
    const QMap<QString, TSimChat>& all() const { return FChats; }

    QString contactName(const QString& id) const { return FContacts.value(id); }
    void setContactName(const QString& id, const QString& name);
    const QMap<QString, QString>& contacts() const { return FContacts; }

    // What the web client page loads: the account's view of a chat (pictures left out).
    static QJsonObject pageJson(const TSimChat& chat);
    // What the customer page shows: every message, pictures included.
    static QJsonObject customerJson(const TSimChat& chat);
    static QJsonObject messageJson(const TSimMessage& message, bool withData);
    static QJsonObject headerJson(const TSimChat& chat);

private:
    QMap<QString, TSimChat> FChats;
    QMap<QString, QString> FContacts;
};
