#include "bridge/component/TChatScheduler.h"

#include <algorithm>
#include <utility>

TChatScheduler::TChatScheduler(QObject* parent) : QObject(parent) {
    FTimer.setSingleShot(true);
    FTimer.setTimerType(Qt::PreciseTimer);
    connect(&FTimer, &QTimer::timeout, this, &TChatScheduler::runDue);
}

void TChatScheduler::Schedule(const QString& chat, Clock::time_point due, Task task) {
    Chat& entry = FChats[chat];
    if (entry.tasks.empty()) {
        // Everything earlier of this chat has run already.
        entry.lastDue = due;
        FHeads.emplace(due, chat);
    } else {
        entry.lastDue = std::max(entry.lastDue, due);
    }
    entry.tasks.push_back({entry.lastDue, std::move(task)});
    ++FPending;
    arm();
}

void TChatScheduler::Clear() {
    FTimer.stop();
    FHeads.clear();
    FChats.clear();
    FPending = 0;
}

void TChatScheduler::arm() {
    if (FHeads.empty()) {
        FTimer.stop();
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(FHeads.begin()->first - Clock::now());
    FTimer.start(std::max<std::chrono::milliseconds::rep>(0, wait.count()));
}

void TChatScheduler::runDue() {
    // Many tasks due at once are run in slices, so the thread's other events are never held for long.
    const Clock::time_point sliceEnd = Clock::now() + std::chrono::milliseconds(10);
    while (!FHeads.empty() && FHeads.begin()->first <= Clock::now()) {
        if (Clock::now() > sliceEnd) {
            FTimer.start(0);
            return;
        }
        const QString chat = FHeads.begin()->second;
        FHeads.erase(FHeads.begin());
        auto found = FChats.find(chat);
        if (found == FChats.end() || found->second.tasks.empty())
            continue;
        Task task = std::move(found->second.tasks.front().task);
        found->second.tasks.pop_front();
        --FPending;
        if (found->second.tasks.empty())
            FChats.erase(found);
        else
            FHeads.emplace(found->second.tasks.front().due, chat);
        // A task may schedule or clear; the tables are consistent before it runs.
        task();
    }
    arm();
}
