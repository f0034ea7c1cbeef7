#pragma once

#include "tools/wa_simulator/TWhatsAppSimulator.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>

// The WhatsApp Web simulator on a thread of its own, so that serving the page never counts as work of the
// program's GUI thread. Every call waits for the simulator's answer (tests and benchmarks only).
class SimuladorEmThread {
public:
    explicit SimuladorEmThread(TWhatsAppSimulator::Options opcoes = {});
    ~SimuladorEmThread();
    SimuladorEmThread(const SimuladorEmThread&) = delete;
    SimuladorEmThread& operator=(const SimuladorEmThread&) = delete;

    bool Iniciar();
    // The server goes away (nothing listens on its port) and comes back on the same port, its chats and
    // sessions kept: the network at the club's PC down and up.
    void Parar();
    bool Retomar();
    QUrl PaginaWhatsApp() const { return FPagina; }
    QUrl PaginaCliente() const { return FCliente; }
    QString NumeroDoBot() const { return FNumero; }

    QString Escanear();
    // A customer writes; phone digits with the country code.
    QString Escrever(const QString& telefone, const QString& nome, const QString& texto);
    // The customer with this phone writes from an @lid chat from now on; returns that chat's id.
    QString ClienteLid(const QString& telefone);
    // The texts the bot sent to a chat, as seen so far on the caller's thread (no wait for the simulator).
    QStringList DoBot(const QString& chatId) const { return FDoBot.value(chatId); }
    // What the customer's phone showed in a chat, in order: "digitando" (the bot's typing state), "pausa"
    // (its end) and "mensagem" (a message of the bot), as seen so far on the caller's thread.
    QStringList Tela(const QString& chatId) const { return FTela.value(chatId); }
    int Sessoes();

    // For connecting to its signals (emitted on the simulator's thread).
    TWhatsAppSimulator& Simulador() const { return *FSimulador; }

private:
    template <class F> void naThread(F&& f);

    QThread FThread;
    QObject* FContexto; // lives on FThread
    QObject FReceptor;  // lives on the creating thread
    QHash<QString, QStringList> FDoBot;
    QHash<QString, QStringList> FTela;
    TWhatsAppSimulator* FSimulador = nullptr;
    QUrl FPagina;
    QUrl FCliente;
    QString FNumero;
    quint16 FPorta = 0;
};
