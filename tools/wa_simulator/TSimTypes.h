#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// One thing the simulated web client did through its module surface, as its page reported it: a send, a
// seen mark, a group operation, a number check ... `type` names it and `values` carries what the page
// passed (see TWhatsAppSimulator.h for the list).
struct TSimAction {
    qint64 seq = 0;
    QString type;
    QJsonObject values;
    QDateTime when;
};

// One message of a chat, written by a customer or sent by the account (the bot) through the web client.
struct TSimMessage {
    QString id;  // as the web client serialises it: fromMe_chat_key[_participant]
    QString key; // the message key alone
    QString chatId;
    QString author; // who wrote it: a customer's id, or the account's own id
    QString authorName;
    bool fromBot = false;
    QString type; // chat, image, document, location, vcard, poll_creation ...
    QString text; // the body, or the caption of a picture
    QString fileName;
    QString mimetype;
    QString dataUrl; // a picture the bot sent
    double lat = 0;
    double lng = 0;
    qint64 t = 0; // seconds since the epoch
};
