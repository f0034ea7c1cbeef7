#include "bridge/script/TConsoleAnswerQueue.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>

// The link from the worker back to the queue; cut when the queue goes, under the lock, so the worker never
// posts to a queue that is being destroyed.
struct TConsoleAnswerQueue::Shared {
    QMutex Mutex;
    TConsoleAnswerQueue* Queue = nullptr;
};

TConsoleAnswerQueue::TConsoleAnswerQueue(QObject* parent)
    : QObject(parent), FShared(std::make_shared<Shared>()), FThread(new QThread), FWorker(new QObject) {
    FShared->Queue = this;
    FThread->setObjectName(QStringLiteral("ConsoleAnswers"));
    FWorker->moveToThread(FThread);
    FThread->start();
}

TConsoleAnswerQueue::~TConsoleAnswerQueue() {
    {
        QMutexLocker lock(&FShared->Mutex);
        FShared->Queue = nullptr;
    }
    FThread->quit();
    // Idle, the worker ends at once; one busy with a large answer finishes on its own and cleans up after
    // itself instead of holding up the caller.
    if (FThread->wait(QDeadlineTimer(50))) {
        delete FWorker;
        delete FThread;
        return;
    }
    QThread* thread = FThread;
    QObject* worker = FWorker;
    QObject::connect(thread, &QThread::finished, thread, [thread, worker] {
        delete worker;
        thread->deleteLater();
    });
    if (thread->wait(QDeadlineTimer(0))) {
        // finished before the connection was made
        delete worker;
        delete thread;
    }
}

void TConsoleAnswerQueue::Post(const QString& consoleText) {
    if (!FOpen)
        return;
    ++FPending;
    std::shared_ptr<Shared> shared = FShared;
    QMetaObject::invokeMethod(
        FWorker,
        [shared, consoleText] {
            std::shared_ptr<const TConsoleAnswer> answer = TConsoleAnswer::FromConsoleText(consoleText);
            QMutexLocker lock(&shared->Mutex);
            if (TConsoleAnswerQueue* queue = shared->Queue)
                QMetaObject::invokeMethod(
                    queue, [queue, answer] { queue->deliver(answer); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TConsoleAnswerQueue::deliver(std::shared_ptr<const TConsoleAnswer> answer) {
    --FPending;
    if (FOpen && answer)
        emit AnswerReady(std::move(answer));
}
