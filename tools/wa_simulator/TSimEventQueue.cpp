#include "tools/wa_simulator/TSimEventQueue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <algorithm>

TSimEventQueue::TSimEventQueue(QObject* parent) : QObject(parent) {}

TSimEventQueue::~TSimEventQueue() {
    releaseAll();
}

qint64 TSimEventQueue::push(QJsonObject event) {
    event.insert(QStringLiteral("seq"), ++FSeq);
    FEvents.push_back(event);
    while (FEvents.size() > static_cast<size_t>(Kept))
        FEvents.pop_front();
    // The list is emptied before any reply runs, so a reply that polls again joins the new list,
    // not the one being walked.
    const QList<Waiter> waiters = std::exchange(FWaiters, {});
    for (const Waiter& waiter : waiters) {
        delete waiter.timer;
        waiter.reply(TSimHttpServer::json(200, answer(waiter.since)));
    }
    return FSeq;
}

void TSimEventQueue::poll(qint64 since, int waitMs, const TSimHttpServer::Reply& reply) {
    if (since != FSeq || waitMs <= 0) { // something new, or a number from before a restart: answer now
        reply(TSimHttpServer::json(200, answer(since)));
        return;
    }
    Waiter waiter;
    waiter.since = since;
    waiter.reply = reply;
    waiter.timer = new QTimer(this);
    waiter.timer->setSingleShot(true);
    // The timer pointer identifies the waiter, since its index can shift as others leave the list.
    QTimer* timer = waiter.timer;
    connect(timer, &QTimer::timeout, this, [this, timer] {
        for (qsizetype i = 0; i < FWaiters.size(); ++i) {
            if (FWaiters[i].timer != timer)
                continue;
            const Waiter waiter = FWaiters.takeAt(i);
            // deleteLater is needed because this runs inside the timer's own signal; the other
            // paths can delete directly.
            waiter.timer->deleteLater();
            waiter.reply(TSimHttpServer::json(200, answer(waiter.since)));
            return;
        }
    });
    FWaiters.append(waiter);
    timer->start(waitMs);
}

void TSimEventQueue::releaseAll() {
    const QList<Waiter> waiters = std::exchange(FWaiters, {});
    for (const Waiter& waiter : waiters) {
        delete waiter.timer;
        waiter.reply(TSimHttpServer::json(200, answer(waiter.since)));
    }
}

QByteArray TSimEventQueue::answer(qint64 since) const {
    QJsonObject out{{QStringLiteral("seq"), FSeq}};
    // A page that lost events (too far behind, or the server restarted) reloads its whole state.
    const qint64 oldest =
        FEvents.empty() ? FSeq + 1 : FEvents.front().value(QStringLiteral("seq")).toInteger();
    if (since > FSeq || (since < oldest - 1 && since < FSeq)) {
        out.insert(QStringLiteral("recarregar"), true);
        out.insert(QStringLiteral("eventos"), QJsonArray());
        return QJsonDocument(out).toJson(QJsonDocument::Compact);
    }
    // The events are kept in the order of their numbers, one apart: the first one after `since` is found
    // by its number, so an answer costs what it carries, not what is kept.
    QJsonArray events;
    const qint64 skip = std::max<qint64>(0, since - oldest + 1);
    for (auto it = FEvents.cbegin() + std::min<qint64>(skip, static_cast<qint64>(FEvents.size()));
         it != FEvents.cend(); ++it)
        events.append(*it);
    out.insert(QStringLiteral("eventos"), events);
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}
