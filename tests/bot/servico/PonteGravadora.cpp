/*
 * Each bridge operation packs its arguments into an Envio for guardar, which adds the calling
 * thread and appends it under FMutex. Textos and Recebeu search the copy that Envios takes under
 * the same lock, so they never hold it while comparing.
 */
#include "PonteGravadora.h"

#include <QMutexLocker>
#include <QThread>

void PonteGravadora::guardar(Envio envio) {
    // Must run in the caller's own thread; the operations leave this field null.
    envio.thread = QThread::currentThread();
    const QMutexLocker trava(&FMutex);
    FEnvios.append(std::move(envio));
}

void PonteGravadora::ReadMessages(const QString& vID) {
    guardar({Envio::Leitura, vID, {}, nullptr});
}

void PonteGravadora::Send(const QString& PNumberPhone, const QString& PMessage, const QString&) {
    guardar({Envio::Texto, PNumberPhone, PMessage, nullptr});
}

void PonteGravadora::SendBase64(const QString&, const QString& vNum, const QString&, const QString& vMess) {
    guardar({Envio::Imagem, vNum, vMess, nullptr});
}

QList<PonteGravadora::Envio> PonteGravadora::Envios() const {
    const QMutexLocker trava(&FMutex);
    return FEnvios;
}

QStringList PonteGravadora::Textos(const QString& chat) const {
    QStringList textos;
    // Image captions count as texts; only read marks are left out.
    for (const Envio& envio : Envios())
        if (envio.tipo != Envio::Leitura && envio.numero == chat)
            textos.append(envio.mensagem);
    return textos;
}

bool PonteGravadora::Recebeu(const QString& chat, const QString& trecho) const {
    for (const QString& texto : Textos(chat))
        if (texto.contains(trecho))
            return true;
    return false;
}
