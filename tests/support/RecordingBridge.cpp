/*
 * Turns each bridge call into an Envio record and settles its outcome from the mode set by
 * setEntrega. Plain, confirmed and picture sends meet in entregar; a tracked send first looks up
 * its known id and otherwise goes on as a confirmed one, while reads ignore the mode. FMutex
 * guards all shared state, and callbacks are started only after it is released, because they may
 * call the bridge again and the mutex is not recursive.
 */
#include "tests/support/RecordingBridge.h"

#include "bridge/common/ZEzuvedError.h"

#include <QMutexLocker>
#include <QThread>

void RecordingBridge::guardar(Envio envio) {
    envio.thread = QThread::currentThread();
    const QMutexLocker trava(&FMutex);
    FEnvios.append(std::move(envio));
}

void RecordingBridge::ReadMessages(const QString& vID) {
    guardar({Envio::Leitura, vID, {}, {}, {}, {}});
}

void RecordingBridge::Send(const QString& PNumberPhone, const QString& PMessage, const QString& PEtapa) {
    // The empty callback marks this as a plain send, which entregar refuses by throwing instead of
    // answering.
    entregar({Envio::Texto, PNumberPhone, PMessage, PEtapa, {}, {}}, nullptr, {});
}

void RecordingBridge::SendConfirmed(const QString& PNumberPhone, const QString& PMessage, QObject* PContext,
                                    TSendDone PDone) {
    entregar({Envio::Texto, PNumberPhone, PMessage, {}, {}, {}}, PContext, std::move(PDone));
}

void RecordingBridge::SendBase64(const QString& vBase64, const QString& vNum, const QString& vFileName,
                                 const QString& vMess) {
    // The caption is stored as the message text, so Textos and Recebeu find pictures by it too.
    entregar({Envio::Imagem, vNum, vMess, {}, vBase64, vFileName}, nullptr, {});
}

void RecordingBridge::progresso(QObject* contexto, const TSendProgress& progress,
                                const TOutgoingMessage& mensagem) {
    if (!progress)
        return;
    if (!contexto) {
        progress(mensagem);
        return;
    }
    // The lambda holds copies because it runs later, from the context's event loop, when the
    // caller's arguments may be gone.
    QMetaObject::invokeMethod(
        contexto, [progress, mensagem] { progress(mensagem); }, Qt::QueuedConnection);
}

void RecordingBridge::SendTracked(const QString& PNumberPhone, const QString& PMessage,
                                  const QString& PKnownId, QObject* PContext, TSendProgress PProgress) {
    TOutgoingMessage mensagem;
    mensagem.Chat = PNumberPhone;
    mensagem.Text = PMessage;
    mensagem.MustReach = true;
    bool interrompido = false;
    {
        // This lock must end before SendConfirmed below, which takes the same mutex again in
        // entregar.
        const QMutexLocker trava(&FMutex);
        if (!PKnownId.isEmpty() && FNasConversas.contains(PKnownId)) {
            mensagem.State = TOutgoingState::Os_Confirmed;
            mensagem.MessageId = PKnownId;
            mensagem.Ended = true;
        } else if (FEntrega == Entrega::Interromper) {
            Envio envio{Envio::Texto, PNumberPhone, PMessage, {}, {}, {}};
            envio.thread = QThread::currentThread();
            FEnvios.append(envio);
            mensagem.State = TOutgoingState::Os_InPage;
            mensagem.MessageId = QStringLiteral("true_%1_%2").arg(PNumberPhone).arg(FProximoId++);
            FNasConversas.insert(mensagem.MessageId);
            interrompido = true;
        }
    }
    if (mensagem.Ended || interrompido) {
        progresso(PContext, PProgress, mensagem);
        return;
    }
    // Otherwise as a confirmed send, told as its last change.
    SendConfirmed(PNumberPhone, PMessage, PContext,
                  [mensagem, progress = std::move(PProgress)](const TSendOutcome& resultado) mutable {
                      // The lambda is mutable because it completes its own copy of the message
                      // before passing it on.
                      mensagem.State =
                          resultado.Sent ? TOutgoingState::Os_Confirmed : TOutgoingState::Os_Failed;
                      mensagem.MessageId = resultado.MessageId;
                      mensagem.Reason = resultado.Reason;
                      mensagem.Ended = true;
                      if (progress)
                          progress(mensagem);
                  });
}

void RecordingBridge::responder(const Retido& retido, const TSendOutcome& resultado) {
    if (!retido.concluido)
        return;
    // A null QPointer alone is ambiguous: either no context was given, and the callback runs
    // directly, or the context has been destroyed, and the callback must be dropped. temContexto
    // tells the two apart.
    if (!retido.temContexto) {
        retido.concluido(resultado);
        return;
    }
    // Like the component: later, on the caller's thread, never after the caller is gone.
    if (QObject* alvo = retido.contexto.data())
        QMetaObject::invokeMethod(
            alvo, [concluido = retido.concluido, resultado] { concluido(resultado); }, Qt::QueuedConnection);
}

void RecordingBridge::entregar(Envio envio, QObject* contexto, TSendDone concluido) {
    envio.thread = QThread::currentThread();
    Retido retido{std::move(envio), contexto, contexto != nullptr, std::move(concluido)};
    TSendOutcome resultado;
    {
        const QMutexLocker trava(&FMutex);
        // Only sends without a callback throw; the locker frees the mutex as the exception leaves.
        // Confirmed ones go on to the switch and hear of the failure through their callback.
        if (FEntrega == Entrega::Recusar && !retido.concluido)
            throw EZEzuvedError(QStringLiteral("fila de envios cheia: ") + retido.envio.numero);
        // Must return before the switch, since the record has been moved into the queue and is no
        // longer usable here.
        if (FEntrega == Entrega::Reter) {
            FRetidos.append(std::move(retido));
            return;
        }
        switch (FEntrega) {
        case Entrega::Enviar:
            FEnvios.append(retido.envio);
            resultado = {true, QStringLiteral("true_%1_%2").arg(retido.envio.numero).arg(FProximoId++), {}};
            FNasConversas.insert(resultado.MessageId);
            break;
        case Entrega::Falhar:
            ++FFalhas;
            resultado = {false, {}, QStringLiteral("the web client did not send the message")};
            break;
        case Entrega::Descartar:
            ++FFalhas;
            resultado = {false, {}, QStringLiteral(u"a página não informou o envio")};
            break;
        case Entrega::Interromper:
            FEnvios.append(retido.envio); // the customer got it; no outcome ever comes
            return;
        case Entrega::Recusar:
            ++FFalhas;
            resultado = {false, {}, QStringLiteral("fila de envios cheia")};
            break;
        case Entrega::Reter:
            break;
        }
    }
    // Runs outside the lock: without a context the callback is called right here and may send
    // again.
    responder(retido, resultado);
}

void RecordingBridge::setEntrega(Entrega entrega) {
    const QMutexLocker trava(&FMutex);
    FEntrega = entrega;
}

void RecordingBridge::LiberarRetidos(bool enviar) {
    LiberarRetidos(enviar, -1);
}

// Works in two steps: under the lock it takes the sends off the queue and fixes their outcomes,
// then it answers them unlocked. The outcome follows `enviar`, not the current mode, so held sends
// can go out while new ones are still being held.
void RecordingBridge::LiberarRetidos(bool enviar, int quantos) {
    QList<Retido> retidos;
    QList<TSendOutcome> resultados;
    {
        const QMutexLocker trava(&FMutex);
        // A negative or too large count takes everything. With three held, 2 releases the first
        // two and keeps the third, while 3 or 5 releases all.
        if (quantos < 0 || quantos >= FRetidos.size()) {
            retidos = std::move(FRetidos);
            FRetidos.clear();
        } else {
            retidos = FRetidos.mid(0, quantos);
            FRetidos.remove(0, quantos);
        }
        for (const Retido& retido : retidos) {
            if (enviar) {
                FEnvios.append(retido.envio);
                resultados.append(
                    {true, QStringLiteral("true_%1_%2").arg(retido.envio.numero).arg(FProximoId++), {}});
                FNasConversas.insert(resultados.last().MessageId);
            } else {
                if (retido.concluido)
                    ++FFalhas;
                resultados.append({false, {}, QStringLiteral("the web client did not send the message")});
            }
        }
    }
    // Both lists were filled in the same order, one outcome per send, so the index pairs them.
    for (qsizetype i = 0; i < retidos.size(); ++i)
        responder(retidos.at(i), resultados.at(i));
}

int RecordingBridge::Retidos() const {
    const QMutexLocker trava(&FMutex);
    return static_cast<int>(FRetidos.size());
}

int RecordingBridge::Falhas() const {
    const QMutexLocker trava(&FMutex);
    return FFalhas;
}

// Returns a copy, so callers can go through it unlocked while other threads keep sending.
QList<RecordingBridge::Envio> RecordingBridge::Envios() const {
    const QMutexLocker trava(&FMutex);
    return FEnvios;
}

// Takes no lock itself: Envios does, and locking here as well would deadlock.
QList<RecordingBridge::Envio> RecordingBridge::Mensagens() const {
    QList<Envio> mensagens;
    for (const Envio& envio : Envios())
        if (envio.tipo != Envio::Leitura)
            mensagens.append(envio);
    return mensagens;
}

QStringList RecordingBridge::Lidos() const {
    QStringList lidos;
    for (const Envio& envio : Envios())
        if (envio.tipo == Envio::Leitura)
            lidos.append(envio.numero);
    return lidos;
}

QStringList RecordingBridge::Textos(const QString& chat) const {
    QStringList textos;
    for (const Envio& envio : Mensagens())
        if (envio.numero == chat)
            textos.append(envio.mensagem);
    return textos;
}

// Case-sensitive; an empty `trecho` matches as soon as the chat has one text.
bool RecordingBridge::Recebeu(const QString& chat, const QString& trecho) const {
    for (const QString& texto : Textos(chat))
        if (texto.contains(trecho))
            return true;
    return false;
}

QString RecordingBridge::UltimoTexto() const {
    const QList<Envio> mensagens = Mensagens();
    return mensagens.isEmpty() ? QString() : mensagens.last().mensagem;
}

// Clears the record only. Held sends, the failure count, the known ids and the id counter stay, so
// new ids do not repeat old ones and tracked sends still find earlier messages.
void RecordingBridge::Limpar() {
    const QMutexLocker trava(&FMutex);
    FEnvios.clear();
}
