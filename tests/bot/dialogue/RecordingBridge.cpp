/*
 * Appends every operation to one list with its kind, so the order between reads, texts and
 * pictures can be checked; fields an operation does not have stay empty.
 */
#include "RecordingBridge.h"

void RecordingBridge::ReadMessages(const QString& vID) {
    envios.append({Envio::Leitura, vID, {}, {}, {}, {}});
}

void RecordingBridge::Send(const QString& PNumberPhone, const QString& PMessage, const QString& PEtapa) {
    envios.append({Envio::Texto, PNumberPhone, PMessage, PEtapa, {}, {}});
}

void RecordingBridge::SendBase64(const QString& vBase64, const QString& vNum, const QString& vFileName,
                                 const QString& vMess) {
    envios.append({Envio::Imagem, vNum, vMess, {}, vBase64, vFileName});
}
