/*
 * Reserves a program folder through a QLockFile inside it, held as long as the object lives. Obter
 * can be called again, and each refusal leaves its reason in FMotivo.
 */
#include "app/TTravaPasta.h"

#include <QDir>

TTravaPasta::TTravaPasta(const QString& pasta)
    : FPasta(QDir::toNativeSeparators(pasta)), FLock(QDir(pasta).filePath(QString::fromLatin1(NomeArquivo))) {
    // A running holder is never stale, however long it runs; a holder that is gone always is.
    FLock.setStaleLockTime(0);
}

bool TTravaPasta::Obter() {
    // isLocked comes first because QLockFile must not be locked twice by its holder; tryLock(0)
    // answers without waiting.
    if (FLock.isLocked() || FLock.tryLock(0)) {
        FMotivo.clear();
        return true;
    }
    if (FLock.error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString maquina;
        QString programa;
        // pid stays 0 when the lock's details cannot be read.
        FLock.getLockInfo(&pid, &maquina, &programa);
        FMotivo = QStringLiteral("O ChatBotBrivo já está aberto nesta pasta (%1, processo %2). Use a janela "
                                 "que já está aberta: dois programas na mesma pasta mandariam cada código "
                                 "duas vezes.")
                      .arg(FPasta)
                      .arg(pid);
    } else {
        FMotivo = QStringLiteral("Não foi possível reservar a pasta %1 para este programa (sem permissão de "
                                 "escrita?).")
                      .arg(FPasta);
    }
    return false;
}
