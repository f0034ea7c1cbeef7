/*
 * Runs the Qt event loop on the calling thread while waiting for a condition.
 */
#include "WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

bool waitFor(const std::function<bool()>& condition, int timeoutMs, int sliceMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Checked before the deadline, so even a zero timeout tests the condition once.
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, sliceMs);
    }
}

bool waitSleeping(const std::function<bool()>& condition, qint64 timeoutMs) {
    QTimer wakeUp;
    // Without this timer, WaitForMoreEvents could sleep past the timeout when no event arrives.
    wakeUp.start(10);
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return condition();
}

void letRun(int ms, int sliceMs) {
    waitFor([] { return false; }, ms, sliceMs);
}
