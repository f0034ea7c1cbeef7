/*
 * Turns requests from any thread into script calls on the console, run on this object's own
 * thread. Input is checked on the caller's thread, then the work goes one of three ways: immediate
 * runs it without scheduling, deferred and paced put it in FScheduler and lose it when
 * DropPendingOperations clears that, and deferredSend also keeps it in FSends until the page
 * accepts it. SendConfirmed adds a token whose outcome comes from SendOutcomeArrived, a time limit
 * or a refusal. Held sends move on when ReleaseWaitingSends is called with the page ready.
 */
#include "bridge/component/ZEzuvedOperations.h"

#include "bridge/common/WebText.h"
#include "bridge/common/ZEzuvedError.h"
#include "bridge/component/IConsole.h"
#include "bridge/component/ZEzuvedAdjusteNumber.h"
#include "bridge/records/TChatList.h"
#include "bridge/records/TContactClass.h"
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

// The random source is held as a function, so the delay can be drawn from something else. The
// default returns 0 up to bound - 1.
ZEzuvedOperations::ZEzuvedOperations(QObject* owner)
    : QObject(owner), FDelaySource([](int bound) { return QRandomGenerator::global()->bounded(bound); }),
      FScheduler(this) {}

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

// For operations that write into a chat. Everything from the pacer onwards runs in the queued
// step, so FPacer and FScheduler are used on the object's thread whichever thread called. Nothing
// is kept for a retry: if the console is gone at the due time, the operation is lost.
void ZEzuvedOperations::paced(const QString& chat, qsizetype textLength, bool markRead, ConsoleCalls calls) {
    const std::chrono::milliseconds delay = drawDelay();
    QMetaObject::invokeMethod(
        this,
        [this, chat, textLength, markRead, delay, calls = std::move(calls)]() mutable {
            if (!OperationsAllowed())
                return;
            // The plan depends on the chat, the text length and the random delay. It says whether
            // a typing state is shown, from when, and when the send is due.
            const TSendPacer::Plan plan = FPacer.Next(chat, textLength, delay);
            // The read mark comes first, then the typing state; the chat's scheduler keeps that order.
            if (plan.typing)
                FScheduler.Schedule(chat, plan.typingFrom, [this, chat, markRead] {
                    runSilently([&](IConsole& console) {
                        if (markRead)
                            console.Requests().ReadMessages(chat);
                        console.Requests().SendTyping(chat);
                    });
                });
            FScheduler.Schedule(chat, plan.sendAt,
                                [this, chat, markRead, typing = plan.typing, calls = std::move(calls)] {
                                    runSilently([&](IConsole& console) {
                                        // With a typing state the earlier step has already marked
                                        // the chat as read, so here typing just ends. Without one
                                        // the mark is made now, right before the content.
                                        if (typing)
                                            console.Requests().SendPaused(chat);
                                        else if (markRead)
                                            console.Requests().ReadMessages(chat);
                                        calls(console);
                                    });
                                });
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
    // Tests OperationsRefused where the unheld operations test OperationsAllowed: a send can wait
    // in FSends for a ready page, so it is turned away here only when operations are refused.
    if (OperationsRefused())
        return;
    QString number;
    if (!normalise(PNumberPhone, number) || !present(PMessage, number))
        return;
    deferredSend(number, PMessage.size(),
                 [number, PMessage, PEtapa](IConsole& console) {
                     TScriptRequests& requests = console.Requests();
                     requests.Send(number, PMessage);
                     // Any non-empty PEtapa marks the chat as read and deletes it after the send.
                     // Its text is not used otherwise.
                     if (!PEtapa.isEmpty())
                         requests.ReadMessagesAndDelete(number);
                 },
                 {});
}

void ZEzuvedOperations::SendConfirmed(const QString& PNumberPhone, const QString& PMessage, QObject* PContext,
                                      TSendDone PDone) {
    // The QPointer turns null when the context is destroyed. hasContext is kept beside it so that
    // deliver can tell a context that has died from one that was never given.
    const QPointer<QObject> context(PContext);
    const bool hasContext = PContext != nullptr;
    const Refused refused = [context, hasContext, PDone](const QString& reason) {
        deliver(context, hasContext, PDone, {false, QString(), reason});
    };
    if (OperationsRefused()) {
        refused(closingReason);
        return;
    }
    QString number;
    try {
        if (!normalise(PNumberPhone, number) || !present(PMessage, number)) {
            // An '@' means normalise succeeded, so the text must have been blank; otherwise the
            // number was the problem.
            refused(number.contains(QLatin1Char('@')) ? InjectText(TTextKey::Text_NothingToSend)
                                                      : InjectText(TTextKey::Text_InvalidNumber));
            return;
        }
    } catch (const EZEzuvedError& error) {
        // The caller hears of it through the outcome, like of every other failed send.
        refused(error.Message());
        return;
    }
    // The token ties the page's later answer to this call. fetch_add gives callers on different
    // threads different numbers, such as s7 and s8.
    const QString token = QStringLiteral("s%1").arg(FNextToken.fetch_add(1));
    deferredSend(
        number, PMessage.size(),
        [number, PMessage, token](IConsole& console) {
            // If this throws, the send is requeued and later runs again with the same token. The
            // outcome is not awaited until a run gets through.
            console.Requests().SendReported(number, PMessage, token);
        },
        refused,
        [this, token, context, hasContext, PDone] { awaitOutcome(token, context, hasContext, PDone); });
}

void ZEzuvedOperations::deliver(const QPointer<QObject>& context, bool hasContext, const TSendDone& done,
                                const TSendOutcome& outcome) {
    // Without a callback there is nobody to tell. Without a context the callback runs right here,
    // on the current thread, which for an early refusal is the caller's own.
    if (!done)
        return;
    if (!hasContext) {
        done(outcome);
        return;
    }
    // With a context the callback is queued to the context's thread. A context destroyed in the
    // meantime drops the outcome, so the callback cannot touch a dead object.
    if (QObject* target = context.data())
        QMetaObject::invokeMethod(
            target, [done, outcome] { done(outcome); }, Qt::QueuedConnection);
}

// Like paced, but the send is entered in FSends and survives a reload. refused is called if it is
// turned away, and afterRun once the page has taken it; both may be empty.
void ZEzuvedOperations::deferredSend(const QString& chat, qsizetype textLength, ConsoleCalls calls,
                                     Refused refused, std::function<void()> afterRun) {
    const std::chrono::milliseconds delay = drawDelay();
    QMetaObject::invokeMethod(
        this,
        [this, chat, textLength, delay, calls = std::move(calls), refused = std::move(refused),
         afterRun = std::move(afterRun)]() mutable {
            // Refusal can begin after the call was made, so it is tested again here. A caller with
            // a callback still gets an answer.
            if (OperationsRefused()) {
                if (refused)
                    refused(closingReason);
                return;
            }
            const TSendPacer::Plan plan = FPacer.Next(chat, textLength, delay);
            // The read mark goes before the reply: with the typing state when there is one, else with the
            // send itself. A typing state lost to a reload leaves the mark to the send.
            const auto marked = std::make_shared<bool>(false);
            // run may be called more than once, as a failed attempt goes back into FSends. It
            // shares marked with the typing step, so each can see whether the chat was already
            // marked as read.
            auto run = [this, chat, marked, typing = plan.typing, calls = std::move(calls),
                        afterRun = std::move(afterRun)] {
                IConsole* console = OperationConsole();
                // Throwing instead of returning is what lets runHeld see the failure and keep the
                // send; a plain return would count as sent.
                if (!console)
                    throw EZEzuvedError(InjectText(TTextKey::Text_NotConnected));
                TScriptRequests& requests = console->Requests();
                // Goes by what happened, not by the plan: if the typing step was skipped or
                // dropped, marked is still false and the read mark is made here.
                if (!*marked)
                    requests.ReadMessages(chat);
                else if (typing)
                    requests.SendPaused(chat);
                *marked = true;
                // The calls come before afterRun, so the time limit for an outcome starts only
                // after the page has accepted the send.
                calls(*console);
                if (afterRun)
                    afterRun();
            };
            // Entered before anything is scheduled, because the timed step knows the send by its
            // id alone. run is moved in, but refused is copied, since the branch for a full queue
            // still needs it.
            const std::optional<TSendWaitQueue::Id> id = FSends.Add(chat, std::move(run), refused);
            if (!id) {
                RaiseErroAndWarning(fullReason, chat);
                if (refused)
                    refused(fullReason);
                return;
            }
            if (plan.typing)
                FScheduler.Schedule(chat, plan.typingFrom, [this, chat, marked] {
                    runSilently([&](IConsole& console) {
                        // Leaves marked false when the page is not ready, so the send makes the
                        // read mark itself.
                        if (!OperationPageReady())
                            return;
                        console.Requests().ReadMessages(chat);
                        *marked = true;
                        console.Requests().SendTyping(chat);
                    });
                });
            // The scheduler holds the id and FSends holds the send. Clearing the scheduler
            // therefore loses the moment, not the message.
            FScheduler.Schedule(chat, plan.sendAt, [this, id = *id] { sendDue(id); });
        },
        Qt::QueuedConnection);
}

// Runs when a send's time has come. FSends is told whether the page can take it now and hands out
// the entry only if there is something to run; a failed attempt goes back to wait. The waiting
// count may change either way, so it is published at the end.
void ZEzuvedOperations::sendDue(TSendWaitQueue::Id id) {
    std::optional<TSendWaitQueue::Entry> entry =
        FSends.Due(id, !OperationsRefused() && OperationConsole() && OperationPageReady());
    if (entry && !runHeld(*entry))
        FSends.Requeue({std::move(*entry)});
    sendsChanged();
}

bool ZEzuvedOperations::runHeld(TSendWaitQueue::Entry& entry) {
    // True means the page took the send and the entry can be discarded. False leaves the entry
    // whole, so the caller has to requeue it.
    try {
        entry.run();
        return true;
    } catch (const std::exception&) {
        // The page refused it (not connected, browser gone): it waits for the next ready page.
        return false;
    }
}

void ZEzuvedOperations::ReleaseWaitingSends() {
    // The whole queue is taken out first, so a send that returns to FSends meanwhile is not picked
    // up again in this pass.
    std::deque<TSendWaitQueue::Entry> waiting = FSends.TakeWaiting();
    while (!waiting.empty()) {
        // The state is tested before every send, since running one can change it. The first
        // failure ends the pass: if the second of four fails, the last three go back in their
        // order, the failed one at the front.
        if (OperationsRefused() || !OperationConsole() || !OperationPageReady() ||
            !runHeld(waiting.front())) {
            FSends.Requeue(std::move(waiting));
            break;
        }
        waiting.pop_front();
    }
    sendsChanged();
}

void ZEzuvedOperations::DropPendingOperations() {
    // Clearing the scheduler discards deferred and paced operations for good, along with typing
    // steps. The pacer is reset too, as its plans counted on those steps.
    FScheduler.Clear();
    FPacer.Reset();
    // When operations are refused for good, every held send is answered with the reason. Otherwise
    // sends that were still waiting for their time are held, and ReleaseWaitingSends takes them up
    // once the page is ready.
    if (OperationsRefused())
        refuseHeldSends(closingReason);
    else
        FSends.HoldScheduled();
    sendsChanged();
}

void ZEzuvedOperations::refuseHeldSends(const QString& reason) {
    // TakeAll empties FSends before the first callback runs, so a callback that looks at the queue
    // does not find the sends being refused.
    for (const TSendWaitQueue::Entry& entry : FSends.TakeAll())
        if (entry.refused)
            entry.refused(reason);
    // Sends already in the page may never be answered now: they count as failed (a later pass sends again).
    std::unordered_map<QString, PendingOutcome> outcomes = std::move(FOutcomes);
    // A moved-from map is valid but its content is not specified, so it is cleared. Working on the
    // local copy also lets a callback that runs inline change FOutcomes without upsetting the
    // loop.
    FOutcomes.clear();
    for (const auto& [token, pending] : outcomes)
        deliver(pending.context, pending.hasContext, pending.done, {false, QString(), reason});
}

void ZEzuvedOperations::sendsChanged() {
    const int waiting = FSends.Waiting();
    // exchange stores the new count and returns the old one, so the signal goes out only on a real
    // change: 2 to 3 is announced, 2 to 2 is not.
    if (FWaitingSends.exchange(waiting) != waiting)
        emit WaitingSendsChanged(waiting);
}

void ZEzuvedOperations::awaitOutcome(const QString& token, QPointer<QObject> context, bool hasContext,
                                     TSendDone done) {
    // Stored under the token before the timer starts. Whichever comes first, the page's answer or
    // the time limit, removes the entry and decides the outcome.
    FOutcomes[token] = {std::move(context), hasContext, std::move(done)};
    // The timer is not stopped by an answer; it fires later and finds no entry. With this as its
    // context it ends with the object. Dividing by 1000.0 keeps fractions, so 2500 ms reads as 2.5
    // s.
    QTimer::singleShot(FSendOutcomeLimitMs, this, [this, token] {
        SendOutcomeArrived(token, {false, QString(),
                                   QStringLiteral(u"a p\u00E1gina n\u00E3o informou o envio em %1 s")
                                       .arg(FSendOutcomeLimitMs / 1000.0)});
    });
}

void ZEzuvedOperations::SendOutcomeArrived(const QString& PToken, const TSendOutcome& POutcome) {
    const auto found = FOutcomes.find(PToken);
    if (found == FOutcomes.end())
        return; // already decided (a late answer after the time limit, or unknown)
    // Moved out and erased before delivery, so a callback that runs inline and comes back here
    // with the same token finds it decided, and no outcome is delivered twice.
    const PendingOutcome pending = std::move(found->second);
    FOutcomes.erase(found);
    deliver(pending.context, pending.hasContext, pending.done, POutcome);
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
    // The file is read during the call, on the caller's thread. A large one holds the caller up,
    // but changing or deleting it afterwards does not affect the send.
    if (!normalise(PNumberPhone, number, sendFilePrefix) || !encodeFile(PFileName, number, content))
        return;
    paced(number, PMessage.size(), true, [number, content, PFileName, PMessage](IConsole& console) {
        console.Requests().SendBase64(content, number, PFileName, PMessage);
    });
}

void ZEzuvedOperations::SendBase64(const QString& vBase64, const QString& vNum, const QString& vFileName,
                                   const QString& vMess) {
    if (OperationsRefused())
        return;
    QString number;
    if (!normalise(vNum, number) || !present(vBase64, number))
        return;
    // The pacing counts the message text, not the Base64 data, whose size says nothing about
    // typing time. The message may be blank; only the data is required.
    deferredSend(number, vMess.size(),
                 [number, vBase64, vFileName, vMess](IConsole& console) {
                     console.Requests().SendBase64(vBase64, number, vFileName, vMess);
                 },
                 {});
}

void ZEzuvedOperations::SendLinkPreview(const QString& PNumberPhone, const QString& PVideoLink,
                                        const QString& PMessage) {
    if (!OperationsAllowed())
        return;
    QString number;
    // A blank link is reported with the link itself as additional information, where the other two
    // checks give the number.
    if (!normalise(PNumberPhone, number) || !present(PMessage, number) || !present(PVideoLink, PVideoLink))
        return;
    // The link counts as typed text: 40 characters of message and a link of 25 are paced as 65.
    paced(number, PMessage.size() + PVideoLink.size(), true,
          [number, PVideoLink, PMessage](IConsole& console) {
              console.Requests().SendLinkPreview(number, PVideoLink, PMessage);
          });
}

void ZEzuvedOperations::SendLocation(const QString& PNumberPhone, const QString& PLat, const QString& PLng,
                                     const QString& PMessage) {
    if (!OperationsAllowed())
        return;
    QString number;
    if (!normalise(PNumberPhone, number) || !present(PMessage, number))
        return;
    // Both coordinates are needed and are checked together, so one report covers either being
    // blank. They are passed on as text, without a check that they are numbers.
    if (isBlank(PLat) || isBlank(PLng)) {
        report(InjectText(TTextKey::Text_NothingToSend), PLat + PLng);
        return;
    }
    paced(number, PMessage.size(), true, [number, PLat, PLng, PMessage](IConsole& console) {
        console.Requests().SendLocation(number, PLat, PLng, PMessage);
    });
}

void ZEzuvedOperations::SendContact(const QString& PNumberPhone, const QString& PNumber,
                                    const QString& PNameContact) {
    if (!OperationsAllowed())
        return;
    QString number;
    if (!normalise(PNumberPhone, number) || !present(PNumber, number))
        return;
    // A contact card has no text to type, hence the length of 0, and the chat is not marked as
    // read. PNumber goes to the script as given; only the recipient is normalised.
    paced(number, 0, false, [number, PNumber, PNameContact](IConsole& console) {
        console.Requests().SendContact(number, PNumber, PNameContact);
    });
}

void ZEzuvedOperations::SendButtons(const QString& phoneNumber, const QString& titleText,
                                    const QString& buttons, const QString& footerText, const QString& etapa) {
    if (!OperationsAllowed())
        return;
    QString number;
    if (!normalise(phoneNumber, number) || !present(titleText, number))
        return;
    // The three texts are paced as one: a title of 20, buttons of 30 and a footer of 10 characters
    // count as 60.
    const qsizetype length = titleText.size() + buttons.size() + footerText.size();
    paced(number, length, true, [number, titleText, buttons, footerText, etapa](IConsole& console) {
        TScriptRequests& requests = console.Requests();
        requests.SendButtons(number, titleText, buttons, footerText, QString());
        // etapa is not handed to SendButtons. A non-empty one means the chat is marked as read and
        // deleted in the same step, after the buttons.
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
    // titleButton must not be blank but is left out of the length, so it does not lengthen the
    // pacing.
    const qsizetype length = titleText1.size() + titleText2.size() + options.size();
    paced(number, length, true,
          [number, titleText1, titleText2, titleButton, options, etapa](IConsole& console) {
              TScriptRequests& requests = console.Requests();
              requests.SendButtonList(number, titleText1, titleText2, titleButton, options, QString());
              if (!etapa.isEmpty())
                  requests.ReadMessagesAndDelete(number);
          });
}

void ZEzuvedOperations::sendPool(const QString& PGroupID, const QString& PTitle, const QString& PSurvey) {
    if (!OperationsAllowed())
        return;
    QString group;
    // The group id passes through the same formatting as a phone number and must come out with an
    // '@'. PSurvey is not checked.
    if (!normalise(PGroupID, group) || !present(PTitle, PTitle))
        return;
    paced(group, PTitle.size() + PSurvey.size(), false, [group, PTitle, PSurvey](IConsole& console) {
        console.Requests().SendPool(group, PTitle, PSurvey);
    });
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
