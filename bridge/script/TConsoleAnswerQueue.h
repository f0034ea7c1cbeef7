#pragma once

#include "bridge/script/TConsoleAnswer.h"

#include <QObject>
#include <QString>

#include <memory>

class QThread;

// Builds the answers of console messages on one worker thread, in the order the messages came, and hands
// each finished answer back to the thread that owns the queue (the GUI thread), so parsing a large answer
// never holds the window up. Dropped texts give no answer.
class TConsoleAnswerQueue : public QObject {
    Q_OBJECT

public:
    explicit TConsoleAnswerQueue(QObject* parent = nullptr);
    // Answers still in the worker are discarded; the worker is not waited for beyond a short moment.
    ~TConsoleAnswerQueue() override;

    void Post(const QString& consoleText);
    // Closed, the queue drops the texts posted and hands back no answer still in the worker (the console
    // closes it while its events are detached). Open when made.
    void setOpen(bool open) { FOpen = open; }
    bool Open() const { return FOpen; }
    // Messages posted whose answer has not been handed back yet.
    int Pending() const { return FPending; }

signals:
    void AnswerReady(std::shared_ptr<const TConsoleAnswer> answer);

private:
    struct Shared;
    void deliver(std::shared_ptr<const TConsoleAnswer> answer);

    std::shared_ptr<Shared> FShared;
    QThread* FThread = nullptr; // deletes itself once finished
    QObject* FWorker = nullptr; // lives in FThread, deleted with it
    int FPending = 0;
    bool FOpen = true;
};
