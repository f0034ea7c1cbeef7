/*
 * Turns the component's status and page state into the label text and the loss and return notices,
 * by comparing each call with the one before. Atualizar remembers whether it was online and when
 * the last loss began; situacao supplies the detail in words. Calls must come in time order for
 * the durations to make sense.
 */
#include "app/TEstadoConexao.h"

namespace {

QString hora(const QDateTime& momento, const char* formato = "HH:mm") {
    return momento.toString(QString::fromLatin1(formato));
}

} // namespace

// 185 gives "3 min 05 s"; 7620 gives "2 h 07 min", as seconds are dropped from one hour on.
QString TEstadoConexao::Duracao(qint64 segundos) {
    if (segundos < 60)
        return QStringLiteral("%1 s").arg(segundos);
    if (segundos < 3600)
        return QStringLiteral("%1 min %2 s").arg(segundos / 60).arg(segundos % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 h %2 min")
        .arg(segundos / 3600)
        .arg(segundos % 3600 / 60, 2, 10, QLatin1Char('0'));
}

// What is going on while not online, in the operator's words.
QString TEstadoConexao::situacao(TStatusType status, TPageState pagina) {
    // The status is looked at first; only the values not listed here leave the answer to the page
    // state.
    switch (status) {
    case TStatusType::Server_Disconnecting:
    case TStatusType::Inject_Destroying:
        return QStringLiteral("desconectando");
    case TStatusType::Server_ConnectedDown:
        return QStringLiteral("sessão encerrada pelo celular");
    case TStatusType::Server_ConnectingNoPhone:
        return QStringLiteral("celular sem conexão");
    case TStatusType::Server_ConnectingReaderCode:
        return QStringLiteral("aguardando o QR code");
    default:
        break;
    }
    switch (pagina) {
    case TPageState::None:
        return QString();
    case TPageState::Starting:
        return QStringLiteral("conectando");
    case TPageState::QrCode:
        return QStringLiteral("aguardando o QR code");
    case TPageState::LoggedIn:
        return QStringLiteral("iniciando");
    case TPageState::Reloading:
        return QStringLiteral("recarregando a página");
    case TPageState::Failed:
        return QStringLiteral("sem conexão, nova tentativa em breve");
    }
    return QString();
}

QStringList TEstadoConexao::Atualizar(TStatusType status, TPageState pagina, const QDateTime& agora) {
    QStringList avisos;
    const bool online = status == TStatusType::Inject_Initialized;
    const QString oQue = situacao(status, pagina);
    // A return needs a recorded loss, so the first connection gives no notice. Lost at 14:32:10
    // and back at 14:35:15, it reports 3 min 05 s.
    if (online && !FOnline && FForaDesde.isValid()) {
        avisos << QStringLiteral("WhatsApp de volta às %1, após %2 fora do ar (desde %3).")
                      .arg(hora(agora, "HH:mm:ss"), Duracao(FForaDesde.secsTo(agora)),
                           hora(FForaDesde, "HH:mm:ss"));
        FForaDesde = QDateTime();
    } else if (!online && FOnline) {
        // Set only on the change, so further offline calls keep the time the loss began.
        FForaDesde = agora;
        avisos << QStringLiteral("WhatsApp fora do ar às %1%2.")
                      .arg(hora(agora, "HH:mm:ss"), oQue.isEmpty() ? QString() : QStringLiteral(": ") + oQue);
    }
    FOnline = online;
    // After a loss the label reads like "OFFLINE desde 14:32 (conectando)"; before the first
    // connection the same state reads "CONECTANDO...".
    if (online)
        FRotulo = Online();
    else if (FForaDesde.isValid())
        FRotulo = QStringLiteral("OFFLINE desde %1").arg(hora(FForaDesde)) +
                  (oQue.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(oQue));
    else
        FRotulo = oQue.isEmpty() ? QStringLiteral("OFFLINE") : oQue.toUpper() + QStringLiteral("...");
    return avisos;
}
