#pragma once

#include <functional>

// Lets the event loop run until the condition holds or the time is up; the condition's last value. Each turn
// handles events for at most sliceMs before the condition is checked again.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 30000, int sliceMs = 20);
// Lets the event loop run for the time given.
void letRun(int ms, int sliceMs = 20);
