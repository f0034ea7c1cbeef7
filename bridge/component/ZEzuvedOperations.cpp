#include "bridge/component/ZEzuvedOperations.h"

#include "bridge/common/WebText.h"
#include "bridge/common/ZEzuvedError.h"
#include "bridge/component/IConsole.h"
#include "bridge/component/ZEzuvedAdjusteNumber.h"
#include "bridge/records/TChatList.h"
#include "bridge/records/TContactClass.h"
#include "bridge/records/TSendOutcomeClass.h"
#include "bridge/script/ScriptPlaceholders.h"
#include "bridge/script/TScriptRequests.h"
#include "bridge/texts/TTranslatorInject.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <utility>

namespace {

const QString sendFilePrefix = QStringLiteral("SendFile: ");
const QString closingReason = QStringLiteral(u"o WhatsApp est\u00E1 sendo encerrado");
const QString fullReason = QStringLiteral(u"fila de envios cheia");

// Blank the classic way: nothing but characters up to the space.
bool isBlank(const QString& value) {
    // An empty string passes the loop and counts as blank. Tabs and line breaks are blank too, but
    // a no-break space (0xA0) is above the limit and counts as text.
    for (const QChar c : value)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

QString withValue(TTextKey key, const QString& value) {
    QString text = InjectText(key);
    // Only the first %s is filled, and a text without one is returned unchanged. The value is not
    // scanned again, so a %s inside a file name stays as it is.
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        text.replace(at, 2, value);
    return text;
}

// Base64 in lines of 76 characters separated by CR LF; the console joins them again.
QString base64Lines(const QByteArray& bytes) {
    const QByteArray encoded = bytes.toBase64();
    QString out;
    // Room for two more characters per full line: 152 encoded characters reserve 156 and use 154,
    // as the last line gets no separator.
    out.reserve(encoded.size() + encoded.size() / 76 * 2);
    for (qsizetype at = 0; at < encoded.size(); at += 76) {
        // The separator goes before every line but the first, so the result never ends in a line
        // break.
        if (at > 0)
            out += QStringLiteral("\r\n");
        out += QString::fromLatin1(encoded.mid(at, 76));
    }
    return out;
}

} // namespace

ZEzuvedOperations::ZEzuvedOperations(QObject* owner)
    : QObject(owner), FDelaySource([](int bound) { return QRandomGenerator::global()->bounded(bound); }),
      FScheduler(this),
      FQueue([this] { return OperationsRefused() ? nullptr : OperationConsole(); },
             [this] { return !OperationsRefused() && OperationConsole() && OperationPageReady(); }, this) {
    connect(&FQueue, &TSendQueue::MessageChanged, this, [this](const TOutgoingMessage& message) {
        if (message.Ended)
            --FTaken;
        emit OutgoingChanged(message);
    });
    connect(&FQueue, &TSendQueue::HeldChanged, this, [this](int held) {
        FWaitingSends = held;
        emit WaitingSendsChanged(held);
    });
}

void ZEzuvedOperations::setSendLimit(int value) {
    FLimit = value;
    FQueue.setLimit(value);
}

bool ZEzuvedOperations::take() {
    if (FTaken.fetch_add(1) < FLimit.load())
        return true;
    --FTaken;
    return false;
}

// With an auto delay of 2500 the result lies between 0 and 2499 ms. A bound of zero or less skips
// the draw, since bounded() needs a positive limit, and means no delay.
std::chrono::milliseconds ZEzuvedOperations::drawDelay() const {
    const int bound = OperationAutoDelay();
    return std::chrono::milliseconds(bound > 0 ? FDelaySource(bound) : 0);
}

bool ZEzuvedOperations::onOwnThread() const {
    return QThread::currentThread() == thread();
}

void ZEzuvedOperations::report(const QString& PError, const QString& PInfoAdc) {
    // On the object's own thread the report is made before returning, so an exception from it
    // reaches the caller. From another thread it is queued with copies of both texts, and the
    // caller goes on at once.
    if (onOwnThread()) {
        RaiseErroAndWarning(PError, PInfoAdc);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, PError, PInfoAdc] { RaiseErroAndWarning(PError, PInfoAdc); }, Qt::QueuedConnection);
}

// Writes the formatted number even when it fails. An '@' in it is the sign of success, which
// SendConfirmed uses again to tell a bad number from an empty text.
bool ZEzuvedOperations::normalise(const QString& PNumber, QString& number, const QString& errorPrefix) {
    number = Numbers().FormatIn(PNumber);
    if (number.contains(QLatin1Char('@')))
        return true;
    report(errorPrefix + InjectText(TTextKey::Text_InvalidNumber), number);
    return false;
}

// Reports and returns false on blank input. Callers chain it after normalise with ||, so just the
// first failed check is reported and number is already filled for the report.
bool ZEzuvedOperations::present(const QString& value, const QString& infoAdc) {
    if (!isBlank(value))
        return true;
    report(InjectText(TTextKey::Text_NothingToSend), infoAdc);
    return false;
}

void ZEzuvedOperations::deferred(const QString& chat, Delay delay, ConsoleCalls calls) {
    // The due time is fixed on the calling thread, so time spent waiting in the event queue counts
    // towards the delay instead of adding to it.
    const auto due =
        TChatScheduler::Clock::now() + (delay == Delay::Random ? drawDelay() : std::chrono::milliseconds(0));
    QMetaObject::invokeMethod(
        this,
        [this, chat, due, calls = std::move(calls)]() mutable {
            // Asked again because the state may have changed between the call and this queued
            // step; the operation is then dropped without a report.
            if (!OperationsAllowed())
                return;
            FScheduler.Schedule(chat, due, [this, calls = std::move(calls)] { runSilently(calls); });
        },
        Qt::QueuedConnection);
}

// Runs the calls inline on the object's own thread, where an exception from the console reaches
// the caller. From another thread they are queued and go through runSilently, which swallows it.
// Without a console nothing happens in either case.
void ZEzuvedOperations::immediate(ConsoleCalls calls) {
    if (onOwnThread()) {
        if (IConsole* console = OperationConsole())
            calls(*console);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, calls = std::move(calls)] { runSilently(calls); }, Qt::QueuedConnection);
}

void ZEzuvedOperations::runSilently(const ConsoleCalls& calls) {
    // The console is fetched when the step runs, not when it was scheduled, because the browser
    // may have gone or been replaced in between.
    IConsole* console = OperationConsole();
    if (!console || !OperationsAllowed())
        return;
    try {
        calls(*console);
    } catch (const std::exception&) {
        // The console refused (not connected, browser gone): the operation ends without a report.
    }
}

// ---- deferred operations

void ZEzuvedOperations::Send(const QString& PNumberPhone, const QString& PMessage, const QString& PEtapa) {
    if (OperationsRefused())
        return;
    QString number;
    if (!normalise(PNumberPhone, number) || !present(PMessage, number))
        return;
    enqueue(outgoing(number, TOutgoingKind::Ok_Text, PMessage), true,
            [number, PMessage, PEtapa](TScriptRequests& requests) {
                requests.Send(number, PMessage);
                if (!PEtapa.isEmpty())
                    requests.ReadMessagesAndDelete(number);
            });
}

void ZEzuvedOperations::SendConfirmed(const QString& PNumberPhone, const QString& PMessage, QObject* PContext,
                                      TSendDone PDone) {
    SendTracked(PNumberPhone, PMessage, QString(), PContext,
                [done = std::move(PDone)](const TOutgoingMessage& m) {
                    if (m.Ended && done)
                        done({m.State == TOutgoingState::Os_Confirmed, m.MessageId, m.Reason,
                              m.State == TOutgoingState::Os_Unclear});
                });
}

void ZEzuvedOperations::SendTracked(const QString& PNumberPhone, const QString& PMessage,
                                    const QString& PKnownId, QObject* PContext, TSendProgress PProgress) {
    Listener listener{QPointer<QObject>(PContext), PContext != nullptr, std::move(PProgress)};
    TOutgoingMessage message = outgoing(PNumberPhone, TOutgoingKind::Ok_Text, PMessage);
    message.MustReach = true;
    message.MessageId = PKnownId;
    if (OperationsRefused()) {
        refuse(listener, std::move(message), closingReason);
        return;
    }
    QString number;
    try {
        if (!normalise(PNumberPhone, number) || !present(PMessage, number)) {
            refuse(listener, std::move(message),
                   number.contains(QLatin1Char('@')) ? InjectText(TTextKey::Text_NothingToSend)
                                                     : InjectText(TTextKey::Text_InvalidNumber));
            return;
        }
    } catch (const EZEzuvedError& error) {
        // The caller hears of it through the progress, like of every other failed send.
        refuse(listener, std::move(message), error.Message());
        return;
    }
    message.Chat = number;
    if (!take()) {
        report(fullReason, number); // the operator hears of it; the sender through its progress
        refuse(listener, std::move(message), fullReason);
        return;
    }
    enqueue(
        std::move(message), true,
        [number, PMessage](TScriptRequests& requests) { requests.Send(number, PMessage); },
        std::move(listener));
}

TOutgoingMessage ZEzuvedOperations::outgoing(const QString& chat, TOutgoingKind kind, const QString& text) {
    TOutgoingMessage message;
    message.Chat = chat;
    message.Kind = kind;
    message.Text = text;
    return message;
}

void ZEzuvedOperations::refuse(const Listener& listener, TOutgoingMessage message, const QString& reason) {
    message.State = TOutgoingState::Os_Failed;
    message.Reason = reason;
    message.Ended = true;
    if (!listener.progress)
        return;
    if (!listener.hasContext) {
        listener.progress(message);
        return;
    }
    if (QObject* target = listener.context.data())
        QMetaObject::invokeMethod(
            target, [progress = listener.progress, message] { progress(message); }, Qt::QueuedConnection);
}

void ZEzuvedOperations::enqueue(TOutgoingMessage message, bool markRead, TSendQueue::Calls calls) {
    if (!take())
        throw EZEzuvedError(fullReason + QStringLiteral(": ") +
                            message.Chat); // the caller tells the operator
    enqueue(std::move(message), markRead, std::move(calls), Listener{});
}

void ZEzuvedOperations::enqueue(TOutgoingMessage message, bool markRead, TSendQueue::Calls calls,
                                Listener listener) {
    const std::chrono::milliseconds delay = drawDelay();
    QMetaObject::invokeMethod(
        this,
        [this, message = std::move(message), markRead, delay, calls = std::move(calls),
         listener = std::move(listener)]() mutable {
            if (OperationsRefused()) {
                --FTaken;
                refuse(listener, std::move(message), closingReason);
                return;
            }
            FQueue.Add({std::move(message), markRead, std::move(calls), delay, std::move(listener.context),
                        listener.hasContext, std::move(listener.progress)});
        },
        Qt::QueuedConnection);
}

void ZEzuvedOperations::ReleaseWaitingSends() {
    FQueue.PageReady();
}

void ZEzuvedOperations::PageLeft() {
    FQueue.PageLost();
}

void ZEzuvedOperations::DropPendingOperations() {
    FScheduler.Clear();
    if (OperationsRefused())
        FQueue.Close(closingReason);
    else
        FQueue.PageLost();
}

void ZEzuvedOperations::SendOutcomeArrived(const TSendOutcomeClass& PAnswer) {
    FQueue.Answer(PAnswer.token, PAnswer.stage, PAnswer.sent, PAnswer.id, PAnswer.reason);
}

// Reads the whole file into memory and fills content only on success. Each failure is reported
// here, so the caller just returns.
bool ZEzuvedOperations::encodeFile(const QString& PFileName, const QString& number, QString& content) {
    const QString path = TrimClassic(PFileName);
    const QFileInfo info(path);
    // The trimmed path is used for the checks and for reading, while the report shows the name as
    // it was given. A folder exists as well, so it is ruled out separately.
    if (path.isEmpty() || !info.exists() || info.isDir()) {
        report(sendFilePrefix + withValue(TTextKey::Text_InvalidPath, PFileName), number);
        return false;
    }
    QFile file(path);
    QByteArray bytes;
    bool readOk = file.open(QIODevice::ReadOnly);
    if (readOk) {
        bytes = file.readAll();
        // readAll can return part of the data when reading fails, so the error state decides and
        // not the number of bytes.
        readOk = file.error() == QFileDevice::NoError;
    }
    // An empty file that was read without error gets its own text; a file that could not be opened
    // or read falls through to the general one.
    if (readOk && bytes.isEmpty()) {
        report(sendFilePrefix + withValue(TTextKey::Text_FileError, number), number);
        return false;
    }
    if (!readOk) {
        report(sendFilePrefix + InjectText(TTextKey::Text_UnknownError), number);
        return false;
    }
    // The type prefix comes from the path's extension, not from the file's content.
    content = StrExtFile_Base64Type(path) + base64Lines(bytes);
    return true;
}

void ZEzuvedOperations::SendFile(const QString& PNumberPhone, const QString& PFileName,
                                 const QString& PMessage) {
    if (!OperationsAllowed())
        return;
    QString number;
    QString content;
    if (!normalise(PNumberPhone, number, sendFilePrefix) || !encodeFile(PFileName, number, content))
        return;
    enqueue(outgoing(number, TOutgoingKind::Ok_File, PMessage), true,
            [number, content, PFileName, PMessage](TScriptRequests& requests) {
                requests.SendBase64(content, number, PFileName, PMessage);
            });
}

void ZEzuvedOperations::SendBase64(const QString& vBase64, const QString& vNum, const QString& vFileName,
                                   const QString& vMess) {
    if (OperationsRefused())
        return;
    QString number;
    if (!normalise(vNum, number) || !present(vBase64, number))
        return;
    enqueue(outgoing(number, TOutgoingKind::Ok_File, vMess), true,
            [number, vBase64, vFileName, vMess](TScriptRequests& requests) {
                requests.SendBase64(vBase64, number, vFileName, vMess);
            });
}

void ZEzuvedOperations::SendLinkPreview(const QString& PNumberPhone, const QString& PVideoLink,
                                        const QString& PMessage) {
    if (!OperationsAllowed())
        return;
    QString number;
    if (!normalise(PNumberPhone, number) || !present(PMessage, number) || !present(PVideoLink, PVideoLink))
        return;
    enqueue(outgoing(number, TOutgoingKind::Ok_Link, PMessage + PVideoLink), true,
            [number, PVideoLink, PMessage](TScriptRequests& requests) {
                requests.SendLinkPreview(number, PVideoLink, PMessage);
            });
}

void ZEzuvedOperations::SendLocation(const QString& PNumberPhone, const QString& PLat, const QString& PLng,
                                     const QString& PMessage) {
    if (!OperationsAllowed())
        return;
    QString number;
    if (!normalise(PNumberPhone, number) || !present(PMessage, number))
        return;
    if (isBlank(PLat) || isBlank(PLng)) {
        report(InjectText(TTextKey::Text_NothingToSend), PLat + PLng);
        return;
    }
    enqueue(outgoing(number, TOutgoingKind::Ok_Location, PMessage), true,
            [number, PLat, PLng, PMessage](TScriptRequests& requests) {
                requests.SendLocation(number, PLat, PLng, PMessage);
            });
}

void ZEzuvedOperations::SendContact(const QString& PNumberPhone, const QString& PNumber,
                                    const QString& PNameContact) {
    if (!OperationsAllowed())
        return;
    QString number;
    if (!normalise(PNumberPhone, number) || !present(PNumber, number))
        return;
    enqueue(outgoing(number, TOutgoingKind::Ok_Contact, QString()), false,
            [number, PNumber, PNameContact](TScriptRequests& requests) {
                requests.SendContact(number, PNumber, PNameContact);
            });
}

void ZEzuvedOperations::SendButtons(const QString& phoneNumber, const QString& titleText,
                                    const QString& buttons, const QString& footerText, const QString& etapa) {
    if (!OperationsAllowed())
        return;
    QString number;
    if (!normalise(phoneNumber, number) || !present(titleText, number))
        return;
    enqueue(outgoing(number, TOutgoingKind::Ok_Buttons, titleText + buttons + footerText), true,
            [number, titleText, buttons, footerText, etapa](TScriptRequests& requests) {
                requests.SendButtons(number, titleText, buttons, footerText, QString());
                if (!etapa.isEmpty())
                    requests.ReadMessagesAndDelete(number);
            });
}

void ZEzuvedOperations::SendButtonList(const QString& phoneNumber, const QString& titleText1,
                                       const QString& titleText2, const QString& titleButton,
                                       const QString& options, const QString& etapa) {
    if (!OperationsAllowed())
        return;
    QString number;
    if (!normalise(phoneNumber, number))
        return;
    if (isBlank(titleText1) || isBlank(titleText2) || isBlank(titleButton)) {
        report(InjectText(TTextKey::Text_NothingToSend), number);
        return;
    }
    enqueue(outgoing(number, TOutgoingKind::Ok_List, titleText1 + titleText2 + options), true,
            [number, titleText1, titleText2, titleButton, options, etapa](TScriptRequests& requests) {
                requests.SendButtonList(number, titleText1, titleText2, titleButton, options, QString());
                if (!etapa.isEmpty())
                    requests.ReadMessagesAndDelete(number);
            });
}

void ZEzuvedOperations::sendPool(const QString& PGroupID, const QString& PTitle, const QString& PSurvey) {
    if (!OperationsAllowed())
        return;
    QString group;
    if (!normalise(PGroupID, group) || !present(PTitle, PTitle))
        return;
    enqueue(
        outgoing(group, TOutgoingKind::Ok_Poll, PTitle + PSurvey), false,
        [group, PTitle, PSurvey](TScriptRequests& requests) { requests.SendPool(group, PTitle, PSurvey); });
}

void ZEzuvedOperations::createGroup(const QString& PGroupName, const QString& PParticipantNumber) {
    if (!OperationsAllowed())
        return;
    QString participant;
    if (!normalise(PParticipantNumber, participant) || !present(PGroupName, participant))
        return;
    // The participant's number serves as the scheduler's key here, so the operation is filed under
    // that chat.
    deferred(participant, Delay::Random, [PGroupName, participant](IConsole& console) {
        console.Requests().CreateGroup(PGroupName, participant);
    });
}

void ZEzuvedOperations::CheckDelivered() {
    // Concerns no single chat, so it is scheduled under an empty key, which GetUnReadMessages and
    // Logtout share.
    if (OperationsAllowed())
        deferred(QString(), Delay::Random, [](IConsole& console) { console.Requests().CheckDelivered(); });
}

void ZEzuvedOperations::GetUnReadMessages() {
    if (OperationsAllowed())
        deferred(QString(), Delay::Random, [](IConsole& console) { console.Requests().GetUnreadMessages(); });
}

void ZEzuvedOperations::CheckIsValidNumber(const QString& PNumberPhone) {
    if (!OperationsAllowed())
        return;
    QString number;
    // Delay::None makes it due at once, but it still passes through the scheduler, so
    // DropPendingOperations can discard it before it runs.
    if (normalise(PNumberPhone, number))
        deferred(number, Delay::None,
                 [number](IConsole& console) { console.Requests().CheckIsValidNumber(number); });
}

void ZEzuvedOperations::NewCheckIsValidNumber(const QString& PNumberPhone) {
    if (!OperationsAllowed())
        return;
    QString number;
    if (normalise(PNumberPhone, number))
        deferred(number, Delay::None,
                 [number](IConsole& console) { console.Requests().NewCheckIsValidNumber(number); });
}

void ZEzuvedOperations::GroupAddParticipant(const QString& PIDGroup, const QString& PNumber) {
    if (!OperationsAllowed())
        return;
    QString number;
    // The number is normalised, while the group id is passed on as given and is also the
    // scheduler's key. The three participant operations below work the same way.
    if (normalise(PNumber, number))
        deferred(PIDGroup, Delay::None, [PIDGroup, number](IConsole& console) {
            console.Requests().GroupAddParticipant(PIDGroup, number);
        });
}

void ZEzuvedOperations::GroupRemoveParticipant(const QString& PIDGroup, const QString& PNumber) {
    if (!OperationsAllowed())
        return;
    QString number;
    if (normalise(PNumber, number))
        deferred(PIDGroup, Delay::None, [PIDGroup, number](IConsole& console) {
            console.Requests().GroupRemoveParticipant(PIDGroup, number);
        });
}

void ZEzuvedOperations::GroupPromoteParticipant(const QString& PIDGroup, const QString& PNumber) {
    if (!OperationsAllowed())
        return;
    QString number;
    if (normalise(PNumber, number))
        deferred(PIDGroup, Delay::None, [PIDGroup, number](IConsole& console) {
            console.Requests().GroupPromoteParticipant(PIDGroup, number);
        });
}

void ZEzuvedOperations::GroupDemoteParticipant(const QString& PIDGroup, const QString& PNumber) {
    if (!OperationsAllowed())
        return;
    QString number;
    if (normalise(PNumber, number))
        deferred(PIDGroup, Delay::None, [PIDGroup, number](IConsole& console) {
            console.Requests().GroupDemoteParticipant(PIDGroup, number);
        });
}

void ZEzuvedOperations::GroupDelete(const QString& PIDGroup) {
    // No number is involved, so the id only has to be non-blank; it doubles as the report's
    // additional information.
    if (OperationsAllowed() && present(PIDGroup, PIDGroup))
        deferred(PIDGroup, Delay::None,
                 [PIDGroup](IConsole& console) { console.Requests().GroupDelete(PIDGroup); });
}

void ZEzuvedOperations::GroupJoinViaLink(const QString& PLinkGroup) {
    // The link itself is the scheduler's key, so joining is filed apart from operations that use
    // the group's id.
    if (OperationsAllowed() && present(PLinkGroup, PLinkGroup))
        deferred(PLinkGroup, Delay::None,
                 [PLinkGroup](IConsole& console) { console.Requests().GroupJoinViaLink(PLinkGroup); });
}

void ZEzuvedOperations::GroupLeave(const QString& PIDGroup) {
    if (OperationsAllowed() && present(PIDGroup, PIDGroup))
        deferred(PIDGroup, Delay::None,
                 [PIDGroup](IConsole& console) { console.Requests().GroupLeave(PIDGroup); });
}

void ZEzuvedOperations::GroupRemoveInviteLink(const QString& PIDGroup) {
    if (OperationsAllowed() && present(PIDGroup, PIDGroup))
        deferred(PIDGroup, Delay::None,
                 [PIDGroup](IConsole& console) { console.Requests().revokeGroupInviteLink(PIDGroup); });
}

void ZEzuvedOperations::listGroupContacts(const QString& PIDGroup) {
    // Members and administrators are requested in one scheduled step, in this order. If the first
    // request throws, the second is not made.
    if (OperationsAllowed() && present(PIDGroup, PIDGroup))
        deferred(PIDGroup, Delay::None, [PIDGroup](IConsole& console) {
            console.Requests().listGroupContacts(PIDGroup);
            console.Requests().listGroupAdmins(PIDGroup);
        });
}

void ZEzuvedOperations::Logtout() {
    if (OperationsAllowed())
        deferred(QString(), Delay::None, [](IConsole& console) { console.Requests().Logout(); });
}

// ---- immediate operations

void ZEzuvedOperations::ReadMessages(const QString& vID) {
    if (!OperationsAllowed())
        return;
    // The setting is read at the time of the call. Changing it afterwards does not affect a
    // request that is still queued from another thread.
    const bool andDelete = OperationAutoDelete();
    immediate([vID, andDelete](IConsole& console) {
        if (andDelete)
            console.Requests().ReadMessagesAndDelete(vID);
        else
            console.Requests().ReadMessages(vID);
    });
}

void ZEzuvedOperations::deleteConversation(const QString& PNumberPhone) {
    // Makes the request that ReadMessages makes with auto delete on, but whatever that setting
    // says. The number is passed on without being normalised.
    if (OperationsAllowed())
        immediate(
            [PNumberPhone](IConsole& console) { console.Requests().ReadMessagesAndDelete(PNumberPhone); });
}

void ZEzuvedOperations::GetStatusContact(const QString& PNumber) {
    if (!OperationsAllowed())
        return;
    QString number;
    if (normalise(PNumber, number))
        immediate([number](IConsole& console) { console.Requests().getStatus(number); });
}

void ZEzuvedOperations::CleanALLChat(const QString& PNumber) {
    if (!OperationsAllowed())
        return;
    QString number;
    // Clears the one chat that belongs to PNumber.
    if (normalise(PNumber, number))
        immediate([number](IConsole& console) { console.Requests().CleanChat(number); });
}

void ZEzuvedOperations::GetGroupInviteLink(const QString& PIDGroup) {
    if (OperationsAllowed() && present(PIDGroup, PIDGroup))
        immediate([PIDGroup](IConsole& console) { console.Requests().getGroupInviteLink(PIDGroup); });
}

void ZEzuvedOperations::SetProfileName(const QString& vName) {
    // The name goes to the script as given; unlike the sends, a blank one is not held back.
    if (OperationsAllowed())
        immediate([vName](IConsole& console) { console.Requests().setNewName(vName); });
}

void ZEzuvedOperations::SetStatus(const QString& vStatus) {
    if (OperationsAllowed())
        immediate([vStatus](IConsole& console) { console.Requests().setNewStatus(vStatus); });
}

void ZEzuvedOperations::GetMe() {
    if (OperationsAllowed())
        immediate([](IConsole& console) { console.Requests().fGetMe(); });
}

void ZEzuvedOperations::GetAllContacts() {
    if (OperationsAllowed())
        immediate([](IConsole& console) { console.Requests().GetAllContacts(false); });
}

void ZEzuvedOperations::GetAllGroups() {
    if (OperationsAllowed())
        immediate([](IConsole& console) { console.Requests().GetAllGroups(false); });
}

void ZEzuvedOperations::GetAllChats() {
    if (OperationsAllowed())
        immediate([](IConsole& console) { console.Requests().GetAllChats(); });
}

void ZEzuvedOperations::GetBatteryStatus() {
    if (OperationsAllowed())
        immediate([](IConsole& console) { console.Requests().GetBatteryLevel(); });
}

void ZEzuvedOperations::CheckIsConnected() {
    if (OperationsAllowed())
        immediate([](IConsole& console) { console.Requests().CheckIsConnected(); });
}

void ZEzuvedOperations::getProfilePicThumb(const QString& AProfilePicThumbURL) {
    if (OperationsAllowed())
        immediate([AProfilePicThumbURL](IConsole& console) {
            console.Requests().GetProfilePicThumbURL(AProfilePicThumbURL);
        });
}

std::shared_ptr<TChatClass> ZEzuvedOperations::GetChat(int Pindex) const {
    // Holding the shared pointer keeps this list alive while it is read, even if a newer one
    // replaces it meanwhile.
    const std::shared_ptr<const TChatList> chats = KeptChatList();
    // The negative test must come before the cast, which would turn -1 into a huge index. With
    // three chats 0 to 2 are valid; anything else, or no list yet, gives null, so callers must
    // test the result.
    if (!chats || Pindex < 0 || static_cast<std::size_t>(Pindex) >= chats->result.size())
        return nullptr;
    return chats->result[static_cast<std::size_t>(Pindex)];
}

std::shared_ptr<TContactClass> ZEzuvedOperations::GetContact(int) const {
    return nullptr;
}
