#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>

class TBotManager;

// One conversation as the operator's panel shows it: who, where the dialogue stands, how long it has been
// silent, and whether it is waiting for a free slot.
struct TResumoConversa {
    QString id; // chat id
    QString nome;
    QString telefone;
    int etapa = 0;
    QString etapaTexto;
    bool emEspera = false;
    int minutosParado = 0;

    bool operator==(const TResumoConversa&) const = default;

    // The manager's conversations in opening order; each is silent since the dialogue last took it up (one
    // never taken up counts from agora). cobrancaConfirmada tells, by order number, whether WhatsApp
    // confirmed the charge's messages; a charge it has not is not shown as sent.
    static QList<TResumoConversa> De(const TBotManager& manager, const QDateTime& agora,
                                     const std::function<bool(int pedido)>& cobrancaConfirmada = {});
    // What a dialogue step asked the customer for, in the operator's words.
    static QString TextoEtapa(int etapa, bool pixEnviado);
};

Q_DECLARE_METATYPE(TResumoConversa)
