#pragma once

#include <QLockFile>
#include <QString>

// One program per folder: two programs on one folder would follow the same charges (codes sent twice) and
// fight over one WhatsApp profile. The lock is a file in the folder naming the process that holds it; a lock
// left by a program that is no longer running (a crash, a power cut) is taken over.
class TTravaPasta {
public:
    static constexpr const char* NomeArquivo = "chatbotbrivo.lock";

    explicit TTravaPasta(const QString& pasta);
    TTravaPasta(const TTravaPasta&) = delete;
    TTravaPasta& operator=(const TTravaPasta&) = delete;

    // True when this program now holds the folder (or already did). False when another running program
    // holds it, or the lock cannot be written; Motivo() then says which, in the operator's words.
    bool Obter();
    QString Motivo() const { return FMotivo; }

private:
    QString FPasta;
    QLockFile FLock;
    QString FMotivo;
};
