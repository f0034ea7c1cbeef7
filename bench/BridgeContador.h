#pragma once

#include "bridge/common/BridgeOperations.h"

// The bridge as a benchmark of the bot alone needs it: nothing leaves, every send is counted and a confirmed
// send is delivered at once, as by a WhatsApp that works.
class BridgeContador : public IBridgeOperations {
public:
    void ReadMessages(const QString&) override {}
    void Send(const QString&, const QString&, const QString& = QString()) override;
    void SendConfirmed(const QString&, const QString&, QObject* contexto, TSendDone feito) override;
    void SendBase64(const QString&, const QString&, const QString&, const QString&) override;

    // Tells of a delivery at once (on the context's thread, later), as a WhatsApp that works.
    static void ConfirmarEntrega(QObject* contexto, const TSendDone& feito);

    int envios = 0;  // texts, confirmed or not
    int imagens = 0; // files (the charge's QR code)
};
