#pragma once

#include "bridge/common/BridgeOperations.h"

#include <QString>

#include <functional>

// Stands in for the WhatsApp window: prints every message the bot sends, with the two characters backslash
// and n shown as a line break, and a note for a picture sent as Base64.
class TBridgeTerminal : public IBridgeOperations {
public:
    using TEscrever = std::function<void(const QString&)>;

    explicit TBridgeTerminal(TEscrever escrever) : FEscrever(std::move(escrever)) {}

    void ReadMessages(const QString& vID) override;
    void Send(const QString& PNumberPhone, const QString& PMessage,
              const QString& PEtapa = QString()) override;
    // Printing is sending here: the outcome is "sent", delivered later on the caller's context.
    void SendConfirmed(const QString& PNumberPhone, const QString& PMessage, QObject* PContext,
                       TSendDone PDone) override;
    void SendBase64(const QString& vBase64, const QString& vNum, const QString& vFileName,
                    const QString& vMess) override;

    // The text as WhatsApp shows it.
    static QString ComoExibido(const QString& mensagem);

private:
    TEscrever FEscrever;
};
