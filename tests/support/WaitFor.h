#pragma once

#include <QtGlobal>

#include <functional>

// Lets the event loop run until the condition holds or the time is up; the condition's last value. Each turn
// handles events for at most sliceMs before the condition is checked again.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 30000, int sliceMs = 20);
// As waitFor, but sleeps between events instead of spinning (a 10 ms wake-up checks the condition), so the
// program's other threads and processes get the CPU: for waits beside a whole program or a measurement.
bool waitSleeping(const std::function<bool()>& condition, qint64 timeoutMs);
// As waitSleeping, doing nudge first and again every everyMs while the condition does not hold (the phone
// scanning the QR code again until the login is seen); the condition's last value.
bool waitNudging(const std::function<bool()>& condition, const std::function<void()>& nudge, qint64 everyMs,
                 qint64 timeoutMs);
// Lets the event loop run for the time given.
void letRun(int ms, int sliceMs = 20);
// As letRun, sleeping between events (as waitSleeping): time passing beside a whole program.
void letRunSleeping(qint64 ms);
// Handles the events already waiting, once: what a queued call or a posted layout request leaves for the next
// turn of the event loop.
void runPendingEvents();
