#pragma once

#include <QString>

// Resident memory of this process's descendants, from the kernel's own figures (/proc): the program's process
// (this one, or a child that runs the program), the browser's processes (Qt WebEngine's helper executable)
// and, apart, the other children (the simulator, the payment double and the database server, which stand in
// for the world outside the program).
struct MemoriaProcessos {
    qint64 programaKb = 0;
    qint64 navegadorKb = 0;
    qint64 auxiliaresKb = 0;

    static MemoriaProcessos Agora(qint64 programa = 0); // 0: this process is the program
    // "program X kB, browser processes Y kB (simulator, double and database Z kB)".
    QString Texto() const;
};
