#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <unordered_map>

// Runs tasks on its thread when they fall due, with one rule: the tasks of one chat run strictly in the order
// they were handed over, so a later task never overtakes an earlier one of the same chat, whatever their
// delays. Tasks of different chats are independent. One precise timer serves every chat.
class TChatScheduler : public QObject {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;
    using Task = std::function<void()>;

    explicit TChatScheduler(QObject* parent = nullptr);

    // On the scheduler's thread. The task runs at its due time or, when an earlier task of the chat is still
    // waiting, right after that one.
    void Schedule(const QString& chat, Clock::time_point due, Task task);
    // Drops every waiting task.
    void Clear();
    int Pending() const { return FPending; }

private:
    struct Waiting {
        Clock::time_point due;
        Task task;
    };
    struct Chat {
        std::deque<Waiting> tasks;
        Clock::time_point lastDue;
    };

    void arm();
    void runDue();

    QTimer FTimer;
    std::unordered_map<QString, Chat> FChats;
    // The head task of every chat with waiting tasks, by due time.
    std::multimap<Clock::time_point, QString> FHeads;
    int FPending = 0;
};
