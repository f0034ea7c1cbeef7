#pragma once

#include "bridge/common/TPageState.h"
#include "bridge/common/TStatusType.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// What the operator's window says about WhatsApp: the status label's text, and a notice for every loss and
// every return. "ONLINE" only while the page is logged in and the command script is initialised; otherwise
// the real state, and since when it has been offline when it was online before. No widget: the window feeds
// it the component's status and page state and shows what it answers.
class TEstadoConexao {
public:
    static QString Online() { return QStringLiteral("ONLINE"); }

    // The component's state now; answers the notices this change gives (a loss or a return).
    QStringList Atualizar(TStatusType status, TPageState pagina, const QDateTime& agora);

    QString Rotulo() const { return FRotulo; }
    bool EstaOnline() const { return FOnline; }
    // Since when WhatsApp has been offline after having been online (invalid while online or before).
    QDateTime ForaDesde() const { return FForaDesde; }

    // "42 s", "3 min 05 s", "2 h 07 min".
    static QString Duracao(qint64 segundos);

private:
    static QString situacao(TStatusType status, TPageState pagina);

    bool FOnline = false;
    QDateTime FForaDesde;
    QString FRotulo = QStringLiteral("OFFLINE");
};
