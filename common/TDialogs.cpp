#include "common/TDialogs.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex handlerMutex;
TDialogs::Handler currentHandler;

} // namespace

void TDialogs::setHandler(Handler handler) {
    QMutexLocker lock(&handlerMutex);
    currentHandler = std::move(handler);
}

void TDialogs::resetHandler() {
    setHandler({});
}

void TDialogs::information(const QString& title, const QString& text) {
    show(Kind::Information, title, text, true);
}

void TDialogs::warning(const QString& title, const QString& text) {
    show(Kind::Warning, title, text, true);
}

void TDialogs::error(const QString& title, const QString& text) {
    show(Kind::Error, title, text, true);
}

bool TDialogs::question(const QString& title, const QString& text, bool defaultAnswer) {
    return show(Kind::Question, title, text, defaultAnswer);
}

bool TDialogs::show(Kind kind, const QString& title, const QString& text, bool defaultAnswer) {
    Handler handler;
    {
        QMutexLocker lock(&handlerMutex);
        handler = currentHandler;
    }
    if (handler)
        return handler(kind, title, text);
    qWarning().noquote() << title << ":" << text;
    return defaultAnswer;
}
