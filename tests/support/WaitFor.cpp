/*
 * Turns the calling thread's Qt event loop by hand until a condition holds or the time runs out.
 * waitFor polls, waitSleeping blocks between events, and waitNudging repeats an action around
 * waitSleeping. letRun and letRunSleeping are the same two waits with a condition that stays
 * false.
 */
#include "WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

bool waitFor(const std::function<bool()>& condition, int timeoutMs, int sliceMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, sliceMs);
    }
}

bool waitSleeping(const std::function<bool()>& condition, qint64 timeoutMs) {
    QTimer wakeUp;
    // WaitForMoreEvents blocks until some event arrives, so without this timer an idle program
    // could sleep past the time limit.
    wakeUp.start(10);
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return condition();
}

bool waitNudging(const std::function<bool()>& condition, const std::function<void()>& nudge, qint64 everyMs,
                 qint64 timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired()) {
        nudge();
        waitSleeping(condition, std::min(everyMs, deadline.remainingTime()));
    }
    return condition();
}

void runPendingEvents() {
    QCoreApplication::processEvents();
}

void letRun(int ms, int sliceMs) {
    waitFor([] { return false; }, ms, sliceMs);
}

void letRunSleeping(qint64 ms) {
    waitSleeping([] { return false; }, ms);
}
