#include "tests/support/RecordingBridge.h"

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
    guardar({Envio::Texto, PNumberPhone, PMessage, PEtapa, {}, {}});
}

void RecordingBridge::SendBase64(const QString& vBase64, const QString& vNum, const QString& vFileName,
                                 const QString& vMess) {
    guardar({Envio::Imagem, vNum, vMess, {}, vBase64, vFileName});
}

QList<RecordingBridge::Envio> RecordingBridge::Envios() const {
    const QMutexLocker trava(&FMutex);
    return FEnvios;
}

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

void RecordingBridge::Limpar() {
    const QMutexLocker trava(&FMutex);
    FEnvios.clear();
}
