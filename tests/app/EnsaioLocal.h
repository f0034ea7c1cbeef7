#pragma once

#include "SimuladorEmThread.h"
#include "Vigia.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class TAplicacao;
class TPspDouble;
class TestDatabase;
class TfrmPrincipal;

// The real program in this process against local stand-ins: a database on the test server with the schema
// and demo data, the payment provider double and the WhatsApp Web simulator, all named in the files of a
// program folder (ERP.INI, the connection file, ConfZEzuved.ini) exactly as the club's PC would have them.
class EnsaioLocal {
public:
    struct Opcoes {
        int tempoInatividadeMs = 300000;
        QString scriptEmbutido;
    };

    explicit EnsaioLocal(Opcoes opcoes);
    ~EnsaioLocal();
    EnsaioLocal(const EnsaioLocal&) = delete;
    EnsaioLocal& operator=(const EnsaioLocal&) = delete;

    // Database, double, simulator and the program folder's files. False with the reason in erro.
    bool Preparar(QString& erro);
    // Starts the program as main() does (runtime, window, data module) and shows its window.
    bool IniciarPrograma(QString& erro);
    // Presses "Iniciar serviço" and scans the QR code until WhatsApp is logged in and the bridge initialised.
    bool Logar(int limiteMs, QString& erro);

    TestDatabase& Banco() const { return *FBanco; }
    TPspDouble& Psp() const { return *FPsp; }
    SimuladorEmThread& Simulador() const { return *FSimulador; }
    TAplicacao& Aplicacao() const { return *FAplicacao; }
    TfrmPrincipal& Janela() const;
    QString Pasta() const { return FPasta.path(); }

    // The watchdog to pause while this harness holds the GUI thread itself (its own queries).
    void setVigia(Vigia* vigia) { FVigia = vigia; }
    Vigia* VigiaAtual() const { return FVigia; }

    // A first column of a query on the test database, as text.
    QString Valor(const QString& sql) const;

private:
    bool escreverArquivos(QString& erro);

    Opcoes FOpcoes;
    QTemporaryDir FPasta;
    std::unique_ptr<TestDatabase> FBanco;
    std::unique_ptr<TPspDouble> FPsp;
    std::unique_ptr<SimuladorEmThread> FSimulador;
    std::unique_ptr<TAplicacao> FAplicacao;
    Vigia* FVigia = nullptr;
};
