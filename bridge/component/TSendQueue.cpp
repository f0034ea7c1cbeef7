#include "bridge/component/TSendQueue.h"

#include "bridge/component/IConsole.h"
#include "bridge/script/TScriptRequests.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString fullReason = QStringLiteral("fila de envios cheia");
const QString reloadedReason = QStringLiteral(u"a p\u00E1gina foi recarregada durante o envio");

QString silentReason(int limitMs) {
    return QStringLiteral(u"a p\u00E1gina n\u00E3o informou o envio em %1 s").arg(limitMs / 1000.0);
}

bool isSentAnswer(const QString& stage, bool sent) {
    return stage == QLatin1String("sent") || (stage.isEmpty() && sent);
}

} // namespace

TSendQueue::TSendQueue(ConsoleOf console, Ready ready, QObject* parent)
    : QObject(parent), FConsole(std::move(console)), FReady(std::move(ready)), FScheduler(this) {
    qRegisterMetaType<TOutgoingMessage>();
    FLimitTimer.setSingleShot(true);
    connect(&FLimitTimer, &QTimer::timeout, this, &TSendQueue::limitsDue);
}

void TSendQueue::expectAnswer(std::uint64_t number, int round, bool lookup) {
    const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(FOutcomeLimitMs);
    const bool earliest = FLimits.empty() || at < FLimits.begin()->first;
    FLimits.emplace(at, Limit{number, round, lookup});
    if (earliest || !FLimitTimer.isActive())
        FLimitTimer.start(std::max(0, FOutcomeLimitMs));
}

void TSendQueue::limitsDue() {
    const auto now = std::chrono::steady_clock::now();
    while (!FLimits.empty() && FLimits.begin()->first <= now) {
        const Limit limit = FLimits.begin()->second;
        FLimits.erase(FLimits.begin());
        if (!limit.lookup) {
            limitPassed(limit.number, limit.round);
        } else if (Entry* asked = find(limit.number); asked && asked->round == limit.round) {
            asked->asking = false;
        }
    }
    if (!FLimits.empty()) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(FLimits.begin()->first - now);
        FLimitTimer.start(static_cast<int>(std::max<std::int64_t>(0, wait.count())));
    }
}

TSendQueue::Entry* TSendQueue::find(std::uint64_t number) {
    const auto found = FEntries.find(number);
    return found == FEntries.end() ? nullptr : &found->second;
}

std::optional<TOutgoingMessage> TSendQueue::Message(std::uint64_t number) const {
    const auto found = FEntries.find(number);
    if (found == FEntries.end())
        return std::nullopt;
    return found->second.request.message;
}

bool TSendQueue::chatHolds(const QString& chat) const {
    const auto found = FHeldPerChat.find(chat);
    return found != FHeldPerChat.end() && found->second > 0;
}

void TSendQueue::change(Entry& entry, TOutgoingState state, const QString& reason, bool ended) {
    TOutgoingMessage& message = entry.message();
    message.Ended = ended;
    if (message.State != state) {
        if (state == TOutgoingState::Os_Held) {
            ++FHeldPerChat[message.Chat];
            ++FHeld;
        } else if (message.State == TOutgoingState::Os_Held) {
            if (--FHeldPerChat[message.Chat] <= 0)
                FHeldPerChat.erase(message.Chat);
            --FHeld;
        }
    }
    message.State = state;
    if (!reason.isEmpty() || state == TOutgoingState::Os_Confirmed)
        message.Reason = reason;
    const TOutgoingMessage copy = message;
    emit MessageChanged(copy);
    const Request& request = entry.request;
    if (!request.progress)
        return;
    if (!request.hasContext)
        request.progress(copy);
    else if (QObject* target = request.context.data())
        QMetaObject::invokeMethod(
            target, [progress = request.progress, copy] { progress(copy); }, Qt::QueuedConnection);
}

// The message's last change: it leaves the queue.
void TSendQueue::settle(Entry& entry, TOutgoingState state, const QString& reason) {
    const std::uint64_t number = entry.message().Number;
    change(entry, state, reason, true);
    for (auto it = FTokens.begin(); it != FTokens.end();)
        it = it->second == number ? FTokens.erase(it) : std::next(it);
    FEntries.erase(number);
    heldChanged();
}

std::uint64_t TSendQueue::Add(Request request) {
    const std::uint64_t number = FNext++;
    request.message.Number = number;
    request.message.State = TOutgoingState::Os_Planned;
    request.message.Ended = false;
    Entry& entry = FEntries[number];
    entry.request = std::move(request);
    if (Size() > FLimit) {
        settle(entry, TOutgoingState::Os_Failed, fullReason);
        return number;
    }
    if (!entry.message().MessageId.isEmpty()) {
        // Given an id from an earlier run: the page is asked before anything is sent again.
        entry.pageDone = true;
        change(entry, TOutgoingState::Os_Unclear, entry.message().Reason);
        if (FReady())
            resolve(entry);
    } else if (!FReady() || chatHolds(entry.message().Chat)) {
        hold(entry);
    } else {
        plan(entry);
    }
    return number;
}

void TSendQueue::hold(Entry& entry) {
    entry.marked = false;
    entry.typed = false;
    if (entry.message().State != TOutgoingState::Os_Held)
        change(entry, TOutgoingState::Os_Held);
    heldChanged();
}

void TSendQueue::plan(Entry& entry) {
    const TOutgoingMessage& message = entry.message();
    const TSendPacer::Plan next = FPacer.Next(message.Chat, message.Text.size(), entry.request.notBefore);
    entry.request.notBefore = std::chrono::milliseconds(0); // the random delay is drawn once
    entry.marked = false;
    entry.typed = false;
    entry.pageDone = false;
    change(entry, TOutgoingState::Os_Planned);
    const std::uint64_t number = message.Number;
    if (next.typing)
        FScheduler.Schedule(message.Chat, next.typingFrom, [this, number] { typing(number); });
    FScheduler.Schedule(message.Chat, next.sendAt, [this, number] { handOver(number); });
}

void TSendQueue::typing(std::uint64_t number) {
    Entry* entry = find(number);
    if (!entry || entry->message().State != TOutgoingState::Os_Planned || !FReady())
        return;
    IConsole* console = FConsole();
    if (!console)
        return;
    const QString& chat = entry->message().Chat;
    try {
        TScriptRequests& requests = console->Requests();
        if (entry->request.markRead)
            requests.ReadMessages(chat);
        requests.SendTyping(chat);
    } catch (const std::exception&) {
        return; // the message itself finds out at its hand-over
    }
    entry->marked = entry->request.markRead;
    entry->typed = true;
    change(*entry, TOutgoingState::Os_Typing);
}

void TSendQueue::handOver(std::uint64_t number) {
    Entry* entry = find(number);
    if (!entry)
        return;
    const TOutgoingState state = entry->message().State;
    if (state != TOutgoingState::Os_Planned && state != TOutgoingState::Os_Typing)
        return;
    const QString chat = entry->message().Chat;
    IConsole* console = FReady() ? FConsole() : nullptr;
    // Behind a held message of its chat it waits too, so the chat keeps its order.
    if (!console || chatHolds(chat)) {
        hold(*entry);
        return;
    }
    const QString token = QStringLiteral("s%1.%2").arg(number).arg(entry->message().Attempts + 1);
    try {
        TScriptRequests& requests = console->Requests();
        if (entry->request.markRead && !entry->marked)
            requests.ReadMessages(chat);
        if (entry->typed)
            requests.SendPaused(chat);
        requests.Reported(token, entry->request.calls);
    } catch (const std::exception&) {
        hold(*entry); // the page refused it (not connected, browser gone): it waits for the next page
        return;
    }
    ++entry->message().Attempts;
    entry->token = token;
    FTokens[token] = number;
    const int round = ++entry->round;
    change(*entry, TOutgoingState::Os_InPage);
    expectAnswer(number, round, false);
}

void TSendQueue::limitPassed(std::uint64_t number, int round) {
    Entry* entry = find(number);
    if (entry && entry->round == round && entry->message().State == TOutgoingState::Os_InPage)
        unclear(*entry, silentReason(FOutcomeLimitMs), false);
}

void TSendQueue::unclear(Entry& entry, const QString& reason, bool pageDone) {
    entry.pageDone = entry.pageDone || pageDone;
    if (entry.pageDone && !entry.message().MustReach) {
        settle(entry, TOutgoingState::Os_Unclear, reason); // nothing more will be known of it
        return;
    }
    change(entry, TOutgoingState::Os_Unclear, reason);
    if (entry.pageDone && FReady())
        resolve(entry); // otherwise the page may still answer
}

// A message that must reach the customer and whose outcome is unclear: the page is asked whether its chat
// holds it; without an id the client never had it, so it is sent again.
void TSendQueue::resolve(Entry& entry) {
    if (entry.asking)
        return;
    if (entry.message().MessageId.isEmpty()) {
        plan(entry);
        return;
    }
    IConsole* console = FConsole();
    if (!console)
        return;
    const std::uint64_t number = entry.message().Number;
    const QString token = QStringLiteral("f%1.%2").arg(number).arg(++entry.round);
    try {
        console->Requests().FindMessage(entry.message().Chat, entry.message().MessageId, token);
    } catch (const std::exception&) {
        return; // asked again when the page is next ready
    }
    entry.asking = true;
    FTokens[token] = number;
    expectAnswer(number, entry.round, true);
}

void TSendQueue::Answer(const QString& token, const QString& stage, bool sent, const QString& id,
                        const QString& reason) {
    const auto found = FTokens.find(token);
    if (found == FTokens.end())
        return; // settled already, or not ours
    Entry* entry = find(found->second);
    if (!entry)
        return;
    if (token.startsWith(QLatin1Char('f')))
        lookupAnswer(*entry, stage, id);
    else
        sendAnswer(*entry, entry->token == token, stage, sent, id, reason);
}

void TSendQueue::lookupAnswer(Entry& entry, const QString& stage, const QString& id) {
    entry.asking = false;
    if (entry.message().State != TOutgoingState::Os_Unclear)
        return;
    if (stage == QLatin1String("found")) {
        if (!id.isEmpty())
            entry.message().MessageId = id;
        settle(entry, TOutgoingState::Os_Confirmed);
    } else if (stage == QLatin1String("absent")) {
        entry.message().MessageId.clear();
        plan(entry);
    }
    // "unknown": the page cannot tell now; it is asked again when it is next ready.
}

void TSendQueue::sendAnswer(Entry& entry, bool current, const QString& stage, bool sent, const QString& id,
                            const QString& reason) {
    const TOutgoingState state = entry.message().State;
    if (isSentAnswer(stage, sent)) {
        // Taken whenever it comes: late, after an unclear outcome, or from an earlier hand-over.
        if (!id.isEmpty())
            entry.message().MessageId = id;
        settle(entry, TOutgoingState::Os_Confirmed);
        return;
    }
    if (!current || (state != TOutgoingState::Os_InPage && state != TOutgoingState::Os_Unclear))
        return;
    if (stage == QLatin1String("started")) {
        if (id.isEmpty())
            return;
        entry.message().MessageId = id;
        if (state != TOutgoingState::Os_InPage)
            return;
        // The page's own limit starts now, behind the chat's earlier sends: so does ours.
        const std::uint64_t number = entry.message().Number;
        const int round = ++entry.round;
        change(entry, TOutgoingState::Os_InPage);
        expectAnswer(number, round, false);
    } else if (stage == QLatin1String("unclear")) {
        unclear(entry, reason, true);
    } else {
        settle(entry, TOutgoingState::Os_Failed, reason);
    }
}

void TSendQueue::PageLost() {
    FScheduler.Clear();
    FPacer.Reset();
    std::vector<std::uint64_t> inPage;
    for (auto& [number, entry] : FEntries) {
        entry.asking = false;
        const TOutgoingState state = entry.message().State;
        if (state == TOutgoingState::Os_Planned || state == TOutgoingState::Os_Typing)
            hold(entry);
        else if (state == TOutgoingState::Os_InPage || state == TOutgoingState::Os_Unclear)
            inPage.push_back(number);
    }
    for (const std::uint64_t number : inPage)
        if (Entry* entry = find(number))
            unclear(*entry,
                    entry->message().State == TOutgoingState::Os_InPage ? reloadedReason
                                                                        : entry->message().Reason,
                    true);
}

std::vector<std::uint64_t> TSendQueue::numbers() const {
    std::vector<std::uint64_t> all;
    all.reserve(FEntries.size());
    for (const auto& [number, entry] : FEntries)
        all.push_back(number);
    return all;
}

void TSendQueue::PageReady() {
    if (!FReady())
        return;
    // In call order, so each chat's messages are planned behind its earlier ones.
    for (const std::uint64_t number : numbers()) {
        Entry* entry = find(number);
        if (!entry)
            continue;
        if (entry->message().State == TOutgoingState::Os_Held) {
            plan(*entry);
        } else if (entry->message().State == TOutgoingState::Os_Unclear && entry->pageDone) {
            resolve(*entry);
        }
    }
    heldChanged();
}

void TSendQueue::Close(const QString& reason) {
    FScheduler.Clear();
    for (const std::uint64_t number : numbers()) {
        Entry* entry = find(number);
        if (!entry)
            continue;
        const TOutgoingState state = entry->message().State;
        if (state == TOutgoingState::Os_InPage)
            settle(*entry, TOutgoingState::Os_Unclear, reason);
        else if (state == TOutgoingState::Os_Unclear)
            settle(*entry, TOutgoingState::Os_Unclear, entry->message().Reason);
        else
            settle(*entry, TOutgoingState::Os_Failed, reason);
    }
}

void TSendQueue::heldChanged() {
    if (FReportedHeld == FHeld)
        return;
    FReportedHeld = FHeld;
    emit HeldChanged(FHeld);
}
