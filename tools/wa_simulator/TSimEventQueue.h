#pragma once

#include "tools/wa_simulator/TSimHttpServer.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

#include <deque>

class QTimer;

// What the simulated server pushes to its pages (customer messages, QR changes, login, connection state,
// calls ...), numbered. Pages long-poll: a poll with nothing new is held until something happens or its time
// runs out, then answered with the events after the number it gave.
class TSimEventQueue : public QObject {
    Q_OBJECT

public:
    static constexpr int Kept = 5000;

    explicit TSimEventQueue(QObject* parent = nullptr);
    ~TSimEventQueue() override;

    // Adds the event (its "seq" is set here) and answers every waiting poll.
    qint64 push(QJsonObject event);
    qint64 last() const { return FSeq; }
    // Answers at once when events after `since` exist, else holds the reply for up to waitMs.
    void poll(qint64 since, int waitMs, const TSimHttpServer::Reply& reply);
    // Answers every held poll now (with nothing new), e.g. when the server stops.
    void releaseAll();

private:
    struct Waiter {
        qint64 since = 0;
        TSimHttpServer::Reply reply;
        QTimer* timer = nullptr;
    };

    QByteArray answer(qint64 since) const;

    qint64 FSeq = 0;
    std::deque<QJsonObject> FEvents;
    QList<Waiter> FWaiters;
};
