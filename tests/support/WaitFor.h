#pragma once

#include <QtGlobal>

#include <functional>

// Lets the event loop run until the condition holds or the time is up; the condition's last value. Each turn
// handles events for at most sliceMs before the condition is checked again.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 30000, int sliceMs = 20);
// As waitFor, but sleeps between events instead of spinning (a 10 ms wake-up checks the condition), so the
// program's other threads and processes get the CPU: for waits beside a whole program or a measurement.
bool waitSleeping(const std::function<bool()>& condition, qint64 timeoutMs);
// Lets the event loop run for the time given.
void letRun(int ms, int sliceMs = 20);
