#pragma once

#include "bridge/common/BridgeOperations.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class QThread;

// Stands in for the WhatsApp Web component in every suite: keeps each operation the bot asks for, in order,
// with the thread that asked. Like the component, any thread may call it; any thread may read it. Like the
// component, it answers a confirmed send on the caller's context, later; and it can play WhatsApp's faults:
// sends that fail in the page, sends dropped with no answer (failed once their time is up) and sends held
// while WhatsApp is away (they go out, in order, when released).
class RecordingBridge : public IBridgeOperations {
public:
    enum class Entrega {
        Enviar,    // sent, outcome "sent"
        Falhar,    // the client refuses it: not sent, outcome "failed"
        Descartar, // lost in the page: not sent, outcome "failed" (no answer in time)
        Reter,     // WhatsApp is away: held until LiberarRetidos
        // The program dies while the message is in the page: the customer gets it, the page had named it
        // (a tracked send hears of the id), and no outcome ever comes.
        Interromper,
        // The send queue is full: like the component, a plain send throws EZEzuvedError on the caller's
        // thread and a confirmed one hears at once that it failed; nothing is sent.
        Recusar
    };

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
    void SendConfirmed(const QString& PNumberPhone, const QString& PMessage, QObject* PContext,
                       TSendDone PDone) override;
    void SendBase64(const QString& vBase64, const QString& vNum, const QString& vFileName,
                    const QString& vMess) override;
    // Like the component: with a known id the chat is asked first, and a message it holds is confirmed
    // without a second copy.
    void SendTracked(const QString& PNumberPhone, const QString& PMessage, const QString& PKnownId,
                     QObject* PContext, TSendProgress PProgress) override;

    // What happens to the sends from now on (texts and pictures; reads are always kept).
    void setEntrega(Entrega entrega);
    // The held sends go out in call order (or fail, with enviar false); later sends follow setEntrega.
    void LiberarRetidos(bool enviar = true);
    // Only the first `quantos` held sends go out (or fail); the others stay held.
    void LiberarRetidos(bool enviar, int quantos);
    int Retidos() const;
    // Confirmed sends whose outcome was "failed".
    int Falhas() const;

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
    struct Retido {
        Envio envio;
        QPointer<QObject> contexto;
        bool temContexto = false;
        TSendDone concluido;
    };

    void guardar(Envio envio);
    // Sends, fails or holds one send by the current mode.
    void entregar(Envio envio, QObject* contexto, TSendDone concluido);
    static void responder(const Retido& retido, const TSendOutcome& resultado);
    static void progresso(QObject* contexto, const TSendProgress& progress, const TOutgoingMessage& mensagem);

    mutable QMutex FMutex;
    QList<Envio> FEnvios;
    Entrega FEntrega = Entrega::Enviar;
    QList<Retido> FRetidos;
    int FFalhas = 0;
    int FProximoId = 1;
    QSet<QString> FNasConversas; // ids of the messages the chats hold
};
