#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>
#include <functional>

// Where one outgoing message stands. Held: the page is not ready (loading, reloading, injecting), it waits
// in its chat's order. Planned: due at a time (at once without pacing). Typing: its chat shows "typing...".
// InPage: handed to the script (MessageId once the script has named it). Confirmed: WhatsApp's client sent
// it (MessageId). Failed: it did not go out (Reason). Unclear: it may or may not have gone out (the page gave
// no answer in time, gave up while the client's send went on, or was reloaded or closed meanwhile); a later
// "sent" still confirms it.
enum class TOutgoingState { Os_Held, Os_Planned, Os_Typing, Os_InPage, Os_Confirmed, Os_Failed, Os_Unclear };

// What a message carries.
enum class TOutgoingKind { Ok_Text, Ok_File, Ok_Link, Ok_Location, Ok_Contact, Ok_Buttons, Ok_List, Ok_Poll };

// The state's name without its prefix ("Confirmed"), for logs and tests.
inline const char* OutgoingStateName(TOutgoingState state) {
    switch (state) {
    case TOutgoingState::Os_Held:
        return "Held";
    case TOutgoingState::Os_Planned:
        return "Planned";
    case TOutgoingState::Os_Typing:
        return "Typing";
    case TOutgoingState::Os_InPage:
        return "InPage";
    case TOutgoingState::Os_Confirmed:
        return "Confirmed";
    case TOutgoingState::Os_Failed:
        return "Failed";
    case TOutgoingState::Os_Unclear:
        return "Unclear";
    }
    return "?";
}

// One message to a chat, as the send queue of the bridge component knows it. A value: listeners get copies.
struct TOutgoingMessage {
    std::uint64_t Number = 0; // the queue's own number, unique for the component's life
    QString Chat;             // the chat id it goes to
    TOutgoingKind Kind = TOutgoingKind::Ok_Text;
    QString Text; // the text, or the caption of a file
    // The customer must get it (a charge, an entrance code): an unclear outcome is resolved by asking the
    // page whether the chat holds it, and it is sent again only when it does not.
    bool MustReach = false;
    TOutgoingState State = TOutgoingState::Os_Held;
    QString MessageId;  // the id the web client gave it
    QString Reason;     // why it failed, or why its outcome is unclear
    int Attempts = 0;   // hand-overs to the page so far
    bool Ended = false; // the queue has let it go: no change follows (confirmed, failed, or unclear for good)
};

Q_DECLARE_METATYPE(TOutgoingMessage)

// Runs on every change of a message's state, on the thread its context lives on.
using TSendProgress = std::function<void(const TOutgoingMessage&)>;
