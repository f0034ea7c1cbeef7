#pragma once

#include <QtGlobal>

// Nanoseconds the calling thread has spent ready to run but waiting for a CPU (the kernel's schedstat run
// delay); -1 where the kernel does not say. Taken off a measured stall, what is left is the thread's own
// work or blocking, whatever the load of the machine.
qint64 threadCpuWaitNs();
