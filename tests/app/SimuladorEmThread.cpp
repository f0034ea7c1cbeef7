/*
 * Keeps a simulator on its own thread and turns each call into a task there, blocking the caller
 * until it has run. Traffic the other way is queued: its signals reach FReceptor on the creating
 * thread, where the two hashes are filled and read without a lock. New entries therefore appear
 * only while that thread runs its event loop.
 */
#include "SimuladorEmThread.h"

SimuladorEmThread::SimuladorEmThread(TWhatsAppSimulator::Options opcoes) : FContexto(new QObject) {
    FThread.setObjectName(QStringLiteral("simulador"));
    // An object can be pushed only from the thread it lives on, so this happens here, before any
    // task is sent to it.
    FContexto->moveToThread(&FThread);
    FThread.start();
    // Created inside the thread so that the simulator belongs to it and its events are handled
    // there.
    naThread([this, opcoes] { FSimulador = new TWhatsAppSimulator(opcoes); });
    // With FReceptor as context, a signal emitted on the other thread is queued to this one;
    // without it the lambda would change the hashes on the simulator's thread.
    QObject::connect(FSimulador, &TWhatsAppSimulator::botMessageSent, &FReceptor,
                     [this](const TWhatsAppSimulator::Message& m) {
                         FDoBot[m.chatId].append(m.text);
                         FTela[m.chatId].append(QStringLiteral("mensagem"));
                     });
    QObject::connect(FSimulador, &TWhatsAppSimulator::actionRecorded, &FReceptor,
                     [this](const TWhatsAppSimulator::Action& a) {
                         // Other actions leave no trace in FTela, and a chat state other than
                         // "composing" counts as a pause.
                         if (a.type != QLatin1String("chatState"))
                             return;
                         const bool digitando =
                             a.values.value(QStringLiteral("state")).toString() == QLatin1String("composing");
                         FTela[a.values.value(QStringLiteral("chatId")).toString()].append(
                             digitando ? QStringLiteral("digitando") : QStringLiteral("pausa"));
                     });
}

SimuladorEmThread::~SimuladorEmThread() {
    // Both objects are deleted on their own thread while its event loop still runs; quitting first
    // would leave this call waiting forever.
    naThread([this] {
        delete FSimulador;
        FSimulador = nullptr;
        delete FContexto;
    });
    FThread.quit();
    FThread.wait();
}

// Calling this from the simulator's own thread would deadlock. Since the caller waits, the lambdas
// may capture its locals by reference.
template <class F> void SimuladorEmThread::naThread(F&& f) {
    QMetaObject::invokeMethod(FContexto, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

bool SimuladorEmThread::Iniciar() {
    bool ok = false;
    naThread([&] {
        ok = FSimulador->start();
        // Copied while the caller waits, so the getters need no further crossing. The port is kept
        // for Retomar, and the number is the part of the id before "@".
        FPorta = FSimulador->port();
        FPagina = FSimulador->webClientUrl();
        FCliente = FSimulador->customerUrl();
        FNumero = FSimulador->ownId().section(u'@', 0, 0);
    });
    return ok;
}

void SimuladorEmThread::Parar() {
    naThread([this] { FSimulador->stop(); });
}

bool SimuladorEmThread::Retomar() {
    bool ok = false;
    naThread([&] { ok = FSimulador->start(FPorta); });
    return ok;
}

QString SimuladorEmThread::Escanear() {
    QString sessao;
    naThread([&] { sessao = FSimulador->scan(); });
    return sessao;
}

QString SimuladorEmThread::Escrever(const QString& telefone, const QString& nome, const QString& texto) {
    QString id;
    naThread([&] { id = FSimulador->customerMessage(telefone, nome, texto); });
    return id;
}

QString SimuladorEmThread::ClienteLid(const QString& telefone) {
    QString id;
    naThread([&] { id = FSimulador->lidCustomer(telefone); });
    return id;
}

int SimuladorEmThread::Sessoes() {
    int n = 0;
    naThread([&] { n = FSimulador->sessionCount(); });
    return n;
}
