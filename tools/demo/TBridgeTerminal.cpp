/*
 * Formats each outgoing bot message under a heading with its recipient and hands it to the
 * FEscrever callback; reading does nothing. SendConfirmed prints through Send before it reports
 * success.
 */
#include "tools/demo/TBridgeTerminal.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>

void TBridgeTerminal::ReadMessages(const QString&) {}

void TBridgeTerminal::Send(const QString& PNumberPhone, const QString& PMessage, const QString&) {
    FEscrever(QStringLiteral("\n[bot -> ") + PNumberPhone + QStringLiteral("]\n") + ComoExibido(PMessage));
}

void TBridgeTerminal::SendConfirmed(const QString& PNumberPhone, const QString& PMessage, QObject* PContext,
                                    TSendDone PDone) {
    Send(PNumberPhone, PMessage);
    if (!PDone)
        return;
    const TSendOutcome sent{true, QString(), QString()};
    // With a context the call is queued: PDone runs from that object's event loop, and is dropped
    // if the object dies first. Without one it runs before this method returns.
    if (PContext)
        QMetaObject::invokeMethod(
            PContext, [PDone, sent] { PDone(sent); }, Qt::QueuedConnection);
    else
        PDone(sent);
}

void TBridgeTerminal::SendBase64(const QString& vBase64, const QString& vNum, const QString& vFileName,
                                 const QString& vMess) {
    // Counts the decoded bytes, not the Base64 characters: "QUJD" gives 3.
    const qsizetype bytes = QByteArray::fromBase64(vBase64.toLatin1()).size();
    FEscrever(QStringLiteral("\n[bot -> ") + vNum +
              QStringLiteral("]\n[imagem \"%1\" enviada em Base64, %2 bytes]\n").arg(vFileName).arg(bytes) +
              ComoExibido(vMess));
}

QString TBridgeTerminal::ComoExibido(const QString& mensagem) {
    QString texto = mensagem;
    return texto.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}
