#pragma once

#include "bridge/common/BridgeOperations.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

class QThread;

// Stands in for the WhatsApp Web component in every suite: keeps each operation the bot asks for, in order,
// with the thread that asked. Like the component, any thread may call it; any thread may read it.
class RecordingBridge : public IBridgeOperations {
public:
    struct Envio {
        enum Tipo { Texto, Imagem, Leitura } tipo = Texto;
        QString numero;   // the chat id
        QString mensagem; // the text, or the caption of a picture
        QString etapa;
        QString base64;
        QString arquivo;
        QThread* thread = nullptr;
    };

    void ReadMessages(const QString& vID) override;
    void Send(const QString& PNumberPhone, const QString& PMessage,
              const QString& PEtapa = QString()) override;
    void SendBase64(const QString& vBase64, const QString& vNum, const QString& vFileName,
                    const QString& vMess) override;

    // Every operation so far: sends, pictures and chats marked read.
    QList<Envio> Envios() const;
    // Only the texts and pictures sent, in order.
    QList<Envio> Mensagens() const;
    // The chats marked read, in order.
    QStringList Lidos() const;
    // The texts (and captions) sent to one chat, in order.
    QStringList Textos(const QString& chat) const;
    bool Recebeu(const QString& chat, const QString& trecho) const;
    // The last text or caption sent to anyone; empty when none.
    QString UltimoTexto() const;
    void Limpar();

private:
    void guardar(Envio envio);

    mutable QMutex FMutex;
    QList<Envio> FEnvios;
};
