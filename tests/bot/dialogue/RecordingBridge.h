#pragma once

#include "bridge/common/BridgeOperations.h"

#include <QList>
#include <QString>

// Stands in for the WhatsApp Web component: keeps every operation the dialogue asks for, in order.
class RecordingBridge : public IBridgeOperations {
public:
    struct Envio {
        enum Tipo { Texto, Imagem, Leitura } tipo = Texto;
        QString numero;
        QString mensagem; // the text, or the caption of a picture
        QString etapa;
        QString base64;
        QString arquivo;
    };

    void ReadMessages(const QString& vID) override;
    void Send(const QString& PNumberPhone, const QString& PMessage, const QString& PEtapa) override;
    void SendBase64(const QString& vBase64, const QString& vNum, const QString& vFileName,
                    const QString& vMess) override;

    QList<Envio> envios;
};
