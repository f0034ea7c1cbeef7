#pragma once

#include <QString>

#include <cstdint>

// The operating system's memory figures, in bytes (0 where the system gives none).
struct TSystemMemory {
    std::uint64_t ProcessUsed = 0; // resident memory of this process
    std::uint64_t Total = 0;
    std::uint64_t Available = 0;
    int LoadPercent = 0; // share of physical memory in use

    static TSystemMemory Current();
    // The four lines of the console's version hint, in MiB and percent.
    QString Hint() const;
};
