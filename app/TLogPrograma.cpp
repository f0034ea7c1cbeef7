/*
 * Takes over Qt's message handler, appends each message to the day's file and hands it on to the
 * handler that was there before. Messages can come from different threads, so the mutex guards the
 * folder and the writing. An empty folder means nothing is written.
 */
#include "app/TLogPrograma.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex mutex;
QString pasta;
QtMessageHandler anterior = nullptr;

const char* nivel(QtMsgType tipo) {
    switch (tipo) {
    case QtDebugMsg:
        return "DEBUG";
    case QtInfoMsg:
        return "INFO";
    case QtWarningMsg:
        return "AVISO";
    case QtCriticalMsg:
        return "ERRO";
    case QtFatalMsg:
        return "FATAL";
    }
    return "";
}

void gravar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    {
        // Held for opening, writing and closing, so lines do not mix; the inner block releases it
        // before the earlier handler runs.
        const QMutexLocker trava(&mutex);
        if (!pasta.isEmpty()) {
            // The path is worked out per message, so the first message after midnight starts a new
            // file.
            QFile arquivo(TLogPrograma::Arquivo(pasta));
            if (arquivo.open(QIODevice::Append | QIODevice::Text)) {
                const QString linha = QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss.zzz")) +
                                      u' ' + QString::fromLatin1(nivel(tipo)) + u' ' + texto + u'\n';
                arquivo.write(linha.toUtf8());
            }
        }
    }
    if (anterior)
        anterior(tipo, contexto, texto);
}

} // namespace

QString TLogPrograma::Arquivo(const QString& pastaPrograma) {
    return QDir(pastaPrograma)
        .filePath(QStringLiteral("Logs/chatbotbrivo_") +
                  QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log"));
}

void TLogPrograma::Instalar(const QString& pastaPrograma) {
    // QFile creates no folders, so without this each open in gravar would fail and the lines would
    // be missing from disk.
    QDir(pastaPrograma).mkpath(QStringLiteral("Logs"));
    {
        const QMutexLocker trava(&mutex);
        pasta = pastaPrograma;
    }
    // On a second Instalar Qt returns gravar itself; keeping that as the earlier handler would
    // make gravar call itself without end.
    QtMessageHandler antes = qInstallMessageHandler(gravar);
    if (antes != gravar)
        anterior = antes;
}

void TLogPrograma::Remover() {
    // A null pointer here brings back Qt's default handler.
    qInstallMessageHandler(anterior);
    anterior = nullptr;
    const QMutexLocker trava(&mutex);
    pasta.clear();
}
