#include "bot/servico/TServicoEmThread.h"

#include "bot/servico/TServicoBot.h"
#include "bridge/component/ZEzuved.h"
#include "bridge/records/TChatList.h"

TServicoEmThread::TServicoEmThread(IBridgeOperations& bridge, TConfigServico config, QObject* parent)
    : QObject(parent), FServico(new TServicoBot(bridge, std::move(config))) {
    FThread.setObjectName(QStringLiteral("bot"));
    FServico->moveToThread(&FThread);
    connect(FServico, &QObject::destroyed, &FThread, &QThread::quit, Qt::DirectConnection);
    connect(&FThread, &QThread::finished, this, &TServicoEmThread::Finalizado);
}

TServicoEmThread::TServicoEmThread(ZEzuved& bridge, TConfigServico config, QObject* parent)
    : TServicoEmThread(static_cast<IBridgeOperations&>(bridge), std::move(config), parent) {
    // Queued: the batch crosses to the bot thread with its ownership.
    connect(&bridge, &ZEzuved::OnGetUnReadMessages, FServico, &TServicoBot::Inject1GetUnReadMessages);
    const auto login = [this, &bridge] { setWhatsAppConectado(bridge.Auth(false)); };
    connect(&bridge, &ZEzuved::OnConnected, this, login);
    connect(&bridge, &ZEzuved::OnGetStatus, this, login);
    // The console reloads the page at a quiet hour only: the component hears on the bot thread whether a
    // conversation is open.
    connect(FServico, &TServicoBot::Ocioso, FServico,
            [&bridge](bool ocioso) { bridge.setServiceIdle(ocioso); });
}

TServicoEmThread::~TServicoEmThread() {
    if (!FThread.isRunning()) {
        if (!FEncerrando)
            delete FServico; // never ran: nothing of it lives on another thread
        return;
    }
    // Last resort when the owner did not wait for Finalizado: close on the bot thread and wait for it, so
    // nothing outlives the objects the service uses.
    Encerrar();
    FThread.wait();
}

template <class F> void TServicoEmThread::naThread(F&& trabalho) {
    if (FEncerrando)
        return;
    QMetaObject::invokeMethod(FServico, std::forward<F>(trabalho), Qt::QueuedConnection);
}

void TServicoEmThread::Iniciar() {
    if (FThread.isRunning() || FEncerrando)
        return;
    FThread.start();
    naThread([s = FServico] { s->Abrir(); });
}

void TServicoEmThread::IniciarServico() {
    naThread([s = FServico] { s->IniciarServico(); });
}

void TServicoEmThread::EntregarLote(std::shared_ptr<TChatList> chats) {
    naThread([s = FServico, chats = std::move(chats)] { s->Inject1GetUnReadMessages(chats); });
}

void TServicoEmThread::CarregarFolder(const QString& arquivo) {
    naThread([s = FServico, arquivo] { s->CarregarFolder(arquivo); });
}

void TServicoEmThread::setNumeroProprio(const QString& numero) {
    naThread([s = FServico, numero] { s->setNumeroProprio(numero); });
}

void TServicoEmThread::setWhatsAppConectado(bool conectado) {
    if (!FEncerrando)
        FServico->setWhatsAppConectado(conectado);
}

void TServicoEmThread::Encerrar() {
    if (FEncerrando)
        return;
    if (!FThread.isRunning()) {
        FEncerrando = true;
        delete FServico;
        emit Finalizado();
        return;
    }
    naThread([s = FServico] {
        s->Encerrar();
        s->deleteLater(); // its destruction ends the thread
    });
    FEncerrando = true;
}
