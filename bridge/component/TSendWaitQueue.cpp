#include "bridge/component/TSendWaitQueue.h"

#include <algorithm>
#include <utility>

std::optional<TSendWaitQueue::Id> TSendWaitQueue::Add(const QString& chat, std::function<void()> run,
                                                      std::function<void(const QString&)> refused) {
    if (Size() >= FLimit)
        return std::nullopt;
    const Id id = FNext++;
    FEntries.push_back({id, chat, std::move(run), std::move(refused), false});
    return id;
}

bool TSendWaitQueue::chatWaits(const QString& chat, Id before) const {
    return std::any_of(FEntries.begin(), FEntries.end(), [&](const Entry& entry) {
        return entry.id < before && entry.waiting && entry.chat == chat;
    });
}

std::optional<TSendWaitQueue::Entry> TSendWaitQueue::Due(Id id, bool pageReady) {
    const auto found =
        std::find_if(FEntries.begin(), FEntries.end(), [id](const Entry& entry) { return entry.id == id; });
    if (found == FEntries.end())
        return std::nullopt;
    if (!pageReady || chatWaits(found->chat, id)) {
        found->waiting = true;
        return std::nullopt;
    }
    Entry entry = std::move(*found);
    FEntries.erase(found);
    return entry;
}

void TSendWaitQueue::HoldScheduled() {
    for (Entry& entry : FEntries)
        entry.waiting = true;
}

std::deque<TSendWaitQueue::Entry> TSendWaitQueue::TakeWaiting() {
    std::deque<Entry> taken;
    std::deque<Entry> kept;
    for (Entry& entry : FEntries)
        (entry.waiting ? taken : kept).push_back(std::move(entry));
    FEntries = std::move(kept);
    return taken;
}

void TSendWaitQueue::Requeue(std::deque<Entry> entries) {
    for (Entry& entry : entries) {
        entry.waiting = true;
        FEntries.push_back(std::move(entry));
    }
    std::stable_sort(FEntries.begin(), FEntries.end(),
                     [](const Entry& a, const Entry& b) { return a.id < b.id; });
}

std::deque<TSendWaitQueue::Entry> TSendWaitQueue::TakeAll() {
    std::deque<Entry> taken = std::move(FEntries);
    FEntries.clear();
    return taken;
}

int TSendWaitQueue::Waiting() const {
    return static_cast<int>(
        std::count_if(FEntries.begin(), FEntries.end(), [](const Entry& entry) { return entry.waiting; }));
}
