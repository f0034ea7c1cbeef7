#pragma once

#include <QString>

// Resident memory of this process and its descendants, from the kernel's own figures (/proc): the program's
// process, the browser's processes (Qt WebEngine's helper executable) and, apart, the other children (the
// simulator, the payment double and the database server, which stand in for the world outside the program).
struct MemoriaProcessos {
    qint64 programaKb = 0;
    qint64 navegadorKb = 0;
    qint64 auxiliaresKb = 0;

    static MemoriaProcessos Agora();
    // "program X kB, browser processes Y kB (simulator, double and database Z kB)".
    QString Texto() const;
};
