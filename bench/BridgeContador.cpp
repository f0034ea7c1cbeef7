/*
 * Counts sends in place of a real bridge and reports confirmed ones as delivered.
 */
#include "bench/BridgeContador.h"

#include <QMetaObject>

void BridgeContador::Send(const QString&, const QString&, const QString&) {
    ++envios;
}

void BridgeContador::SendConfirmed(const QString&, const QString&, QObject* contexto, TSendDone feito) {
    ++envios;
    ConfirmarEntrega(contexto, feito);
}

void BridgeContador::SendBase64(const QString&, const QString&, const QString&, const QString&) {
    ++imagens;
}

void BridgeContador::ConfirmarEntrega(QObject* contexto, const TSendDone& feito) {
    // Queued, so the callback runs after the sender returns; it is captured by copy because the
    // reference may be gone by then.
    if (feito && contexto)
        QMetaObject::invokeMethod(
            contexto,
            [feito] {
                feito({true, {}, {}});
            },
            Qt::QueuedConnection);
}
