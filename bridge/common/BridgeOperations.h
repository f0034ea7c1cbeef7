#pragma once

#include "bridge/common/TOutgoingMessage.h"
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
    // Sends a text that must reach the customer and reports what became of it: PDone runs once, on
    // PContext's thread (never after PContext is gone), with the client's outcome: sent, failed, or unclear
    // when the component closed while the message was in the page.
    virtual void SendConfirmed(const QString& PNumberPhone, const QString& PMessage, QObject* PContext,
                               TSendDone PDone) = 0;
    // Sends a text that must reach the customer and tells PProgress of every change of its state (on
    // PContext's thread, never after PContext is gone), until one with Ended. An unclear outcome is resolved
    // by asking the page whether the chat holds the message; with PKnownId (the id an earlier run was given)
    // the page is asked first and the text is sent only when the chat does not hold that message.
    virtual void SendTracked(const QString& PNumberPhone, const QString& PMessage, const QString& PKnownId,
                             QObject* PContext, TSendProgress PProgress) {
        (void)PKnownId;
        SendConfirmed(PNumberPhone, PMessage, PContext,
                      [PNumberPhone, PMessage, progress = std::move(PProgress)](const TSendOutcome& outcome) {
                          TOutgoingMessage message;
                          message.Chat = PNumberPhone;
                          message.Text = PMessage;
                          message.MustReach = true;
                          message.State = outcome.Sent      ? TOutgoingState::Os_Confirmed
                                          : outcome.Unclear ? TOutgoingState::Os_Unclear
                                                            : TOutgoingState::Os_Failed;
                          message.MessageId = outcome.MessageId;
                          message.Reason = outcome.Reason;
                          message.Ended = true;
                          if (progress)
                              progress(message);
                      });
    }
    // Sends a file given as Base64 (a picture, for the catalogue) with a caption.
    virtual void SendBase64(const QString& vBase64, const QString& vNum, const QString& vFileName,
                            const QString& vMess) = 0;
};
