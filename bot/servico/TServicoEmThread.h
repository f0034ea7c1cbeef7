#pragma once

#include "bot/servico/TConfigServico.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <memory>

class IBridgeOperations;
class TChatList;
class TServicoBot;
class ZEzuved;

// The bot thread with the service on it. Every call here returns at once: the work is queued to the bot
// thread (but the login state, which is stored at once for the bot thread to read), and results come back
// through the service's signals (connect to Servico() before Iniciar()).
class TServicoEmThread : public QObject {
    Q_OBJECT
public:
    TServicoEmThread(IBridgeOperations& bridge, TConfigServico config, QObject* parent = nullptr);
    // With the program's bridge component: the service listens to it itself, taking its unread batches on the
    // bot thread and its login state on every status change.
    TServicoEmThread(ZEzuved& bridge, TConfigServico config, QObject* parent = nullptr);
    // Normally the thread has ended by now (Encerrar, then Finalizado); otherwise it is ended here.
    ~TServicoEmThread() override;

    // For connecting to its signals; call its methods only through this class.
    TServicoBot& Servico() const { return *FServico; }

    // Starts the bot thread and opens the data module there.
    void Iniciar();
    void IniciarServico();
    // Hands a batch over with its ownership; the caller keeps nothing to wait for. For a bridge other than
    // the component (which delivers its batches itself).
    void EntregarLote(std::shared_ptr<TChatList> chats);
    void CarregarFolder(const QString& arquivo);
    void setNumeroProprio(const QString& numero);
    // Not queued: an atomic flag the payment follow-up reads on the bot thread before each pass.
    void setWhatsAppConectado(bool conectado);
    // Closes the service on its thread and ends the thread; Finalizado follows. Safe to call twice.
    void Encerrar();
    bool Rodando() const { return FThread.isRunning(); }

signals:
    void Finalizado();

private:
    template <class F> void naThread(F&& trabalho);

    QThread FThread;
    TServicoBot* FServico; // lives on FThread; deletes itself there when closed
    bool FEncerrando = false;
};
