#pragma once

#include "bridge/common/TSendOutcome.h"

#include <QString>

class QObject;

// The bridge operations the bot relies on. The WhatsApp Web component implements them; any thread may call
// them, the component hands the browser work to the thread that owns the browser and returns at once.
class IBridgeOperations {
public:
    virtual ~IBridgeOperations() = default;

    // Marks every message of the chat as read.
    virtual void ReadMessages(const QString& vID) = 0;
    // Sends a text; in texts the two characters backslash and n stand for a line break.
    virtual void Send(const QString& PNumberPhone, const QString& PMessage,
                      const QString& PEtapa = QString()) = 0;
    // Sends a text and reports what became of it: PDone runs once, on PContext's thread (never after
    // PContext is gone), with the client's outcome; failed when the page gave none within the send's time
    // limit or the component is shutting down.
    virtual void SendConfirmed(const QString& PNumberPhone, const QString& PMessage, QObject* PContext,
                               TSendDone PDone) = 0;
    // Sends a file given as Base64 (a picture, for the catalogue) with a caption.
    virtual void SendBase64(const QString& vBase64, const QString& vNum, const QString& vFileName,
                            const QString& vMess) = 0;
};
