#pragma once

#include "bridge/common/BridgeOperations.h"

#include <QList>
#include <QMutex>
#include <QString>

class QThread;

// Stands in for the WhatsApp Web component when the bot runs on a thread of its own: keeps every operation in
// order, with the thread that asked for it. Any thread may call it and read it.
class PonteGravadora : public IBridgeOperations {
public:
    struct Envio {
        enum Tipo { Texto, Imagem, Leitura } tipo = Texto;
        QString numero;
        QString mensagem;
        QThread* thread = nullptr;
    };

    void ReadMessages(const QString& vID) override;
    void Send(const QString& PNumberPhone, const QString& PMessage, const QString& PEtapa) override;
    void SendBase64(const QString& vBase64, const QString& vNum, const QString& vFileName,
                    const QString& vMess) override;

    QList<Envio> Envios() const;
    // The texts sent to one chat, in order.
    QStringList Textos(const QString& chat) const;
    bool Recebeu(const QString& chat, const QString& trecho) const;

private:
    void guardar(Envio envio);

    mutable QMutex FMutex;
    QList<Envio> FEnvios;
};
