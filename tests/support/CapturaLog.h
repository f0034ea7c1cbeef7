/*
 * Diverts Qt's message handler into a list that a test can search. Qt takes a plain function as
 * handler, so the live object is reached through a static pointer, set by the constructor and
 * cleared by the destructor.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Keeps every warning and critical message Qt's log receives while it lives (one at a time per process).
class CapturaLog {
public:
    CapturaLog() {
        // Set before the handler is installed, so its first message already finds the object.
        instancia() = this;
        FAnterior = qInstallMessageHandler(&CapturaLog::receber);
    }
    ~CapturaLog() {
        qInstallMessageHandler(FAnterior);
        instancia() = nullptr;
    }
    CapturaLog(const CapturaLog&) = delete;
    CapturaLog& operator=(const CapturaLog&) = delete;

    QStringList mensagens() const {
        QMutexLocker trava(&FTrava);
        return FMensagens;
    }
    // The messages joined, for a readable failure.
    QString texto() const { return mensagens().join(u'\n'); }
    bool contem(const QString& parte) const { return texto().contains(parte); }

private:
    static CapturaLog*& instancia() {
        static CapturaLog* atual = nullptr;
        return atual;
    }
    static void receber(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem) {
        CapturaLog* captura = instancia();
        // Other message types are dropped, not passed on to the previous handler.
        if (captura == nullptr || (tipo != QtWarningMsg && tipo != QtCriticalMsg))
            return;
        // Qt calls the handler on whichever thread logs, hence the lock here and in mensagens().
        QMutexLocker trava(&captura->FTrava);
        // A plain qWarning("x") is stored as "default: x".
        captura->FMensagens << QString::fromLatin1(contexto.category ? contexto.category : "") +
                                   QStringLiteral(": ") + mensagem;
    }

    QtMessageHandler FAnterior = nullptr;
    mutable QMutex FTrava;
    QStringList FMensagens;
};
