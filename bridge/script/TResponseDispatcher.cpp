#include "bridge/script/TResponseDispatcher.h"

#include "bridge/common/LogAdd.h"
#include "bridge/records/TResponseConsoleMessage.h"
#include "bridge/script/IConsoleEffects.h"
#include "bridge/script/INotificationCenter.h"
#include "bridge/script/TAnswerTypes.h"
#include "bridge/script/TConsoleAnswer.h"
#include "bridge/script/TConsoleIntake.h"
#include "bridge/texts/TTranslatorInject.h"

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

// The link from the worker back to the dispatcher; cut when the dispatcher goes, under the lock, so the
// worker never posts to a dispatcher that is being destroyed.
struct TResponseDispatcher::Shared {
    QMutex Mutex;
    TResponseDispatcher* Dispatcher = nullptr;
};

TResponseDispatcher::TResponseDispatcher(IConsoleEffects& effects, QObject* parent)
    : QObject(parent), FEffects(effects), FShared(std::make_shared<Shared>()), FThread(new QThread),
      FWorker(new QObject) {
    FShared->Dispatcher = this;
    FThread->setObjectName(QStringLiteral("ConsoleAnswers"));
    FWorker->moveToThread(FThread);
    FThread->start();
}

TResponseDispatcher::~TResponseDispatcher() {
    {
        QMutexLocker lock(&FShared->Mutex);
        FShared->Dispatcher = nullptr;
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

void TResponseDispatcher::Post(const QString& consoleText) {
    if (!FOpen)
        return;
    ++FPending;
    std::shared_ptr<Shared> shared = FShared;
    QMetaObject::invokeMethod(
        FWorker,
        [shared, consoleText] {
            std::shared_ptr<const TConsoleAnswer> answer = TConsoleAnswer::FromConsoleText(consoleText);
            QMutexLocker lock(&shared->Mutex);
            if (TResponseDispatcher* dispatcher = shared->Dispatcher)
                QMetaObject::invokeMethod(
                    dispatcher, [dispatcher, answer] { dispatcher->deliver(answer); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TResponseDispatcher::deliver(const std::shared_ptr<const TConsoleAnswer>& answer) {
    --FPending;
    if (FOpen && answer)
        ExecuteCommandConsole(*answer);
}

void TResponseDispatcher::ExecuteCommandConsole(const TConsoleAnswer& PAnswer) {
    if (!PAnswer.Envelope)
        return;
    const QString& whole = PAnswer.Envelope->JsonString;
    if (whole.isEmpty() || whole == QStringView(FrmConsole_JS_RetornoVazio))
        return;
    if (reportUnknown(PAnswer))
        return;
    if (PAnswer.ResultText() == QStringView(FrmConsole_JS_RetornoVazio)) {
        LogAdd(whole, QStringLiteral("CONSOLE"));
        return;
    }
    const TAnswerType& row = AnswerType(PAnswer.Type());
    if (!row.keepsQrWindow)
        FEffects.HideQrWindow();
    if (row.handOn)
        row.handOn(*this, PAnswer);
}

void TResponseDispatcher::SendNotificationCenterDirect(TTypeHeader PTypeHeader,
                                                       std::shared_ptr<TClassPadrao> PRecord) {
    FHeaderAtual = PTypeHeader;
    if (FCenter)
        FCenter->Int_OnNotificationCenter(PTypeHeader, QString(), std::move(PRecord));
}

bool TResponseDispatcher::reportUnknown(const TConsoleAnswer& PAnswer) {
    if (PAnswer.Type() != TTypeHeader::Th_None)
        return false;
    const QString& result = PAnswer.ResultText();
    if (!result.isEmpty()) {
        LogAdd(result, InjectText(TTextKey::Text_UnknownClass));
        if (FCenter)
            FCenter->Int_OnErroInterno(InjectText(TTextKey::Text_UnknownAnswer), result);
    }
    return true;
}
