#include "WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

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

void letRun(int ms, int sliceMs) {
    waitFor([] { return false; }, ms, sliceMs);
}
