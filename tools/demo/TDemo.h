#pragma once

#include "bot/servico/TResumoCobranca.h"
#include "data/TContaPix.h"
#include "tools/demo/TBridgeTerminal.h"
#include "tools/demo/TConfigDemo.h"
#include "tools/demo/TEntradaTerminal.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class TPspDouble;
class TServicoEmThread;

// The bot's real service in a terminal: every line typed becomes an unread WhatsApp message of the demo
// customer and goes the way a batch from the WhatsApp window goes (chat list built from the script's JSON,
// handed to the service on the bot thread: conversation manager, dialogue, PIX charge); the replies are
// printed. Lines starting with "/" are the operator's commands.
class TDemo : public QObject {
    Q_OBJECT
public:
    explicit TDemo(TConfigDemo config, QObject* parent = nullptr);
    ~TDemo() override;

    // Checks the database, starts the payment provider double when none is given and starts the service.
    // False with the reason printed when something is missing.
    bool Iniciar();

    // Prints a text to standard output at once; any thread may call it.
    static void Escrever(const QString& texto);

private:
    QString chatId() const { return FConfig.telefone + QStringLiteral("@c.us"); }
    bool iniciarPsp(const TContaPix& conta);
    void ligarServico();
    void receberLinha(const QString& linha);
    void processarFila();
    void tratarLinha(const QString& linha);
    void mensagemDoCliente(const QString& texto);
    QString chatListJson(const QString& texto);
    void comando(const QString& linha);
    void ajuda();
    void pagar();
    void pagamentoAprovadoNoPsp(const QString& orderId, bool aprovado, const QString& resposta);
    void cobrancas(const QList<TResumoCobranca>& lista);
    void encerrarEspera(const QString& aviso);
    void sair();

    TConfigDemo FConfig;
    QTemporaryDir FPastaTemporaria;
    std::unique_ptr<TPspDouble> FPsp;
    QUrl FEnderecoPsp;
    TBridgeTerminal FBridge;
    std::unique_ptr<TServicoEmThread> FServico;
    QNetworkAccessManager FRede;
    TEntradaTerminal FEntrada;
    const bool FEcoar;

    QStringList FFila;
    // A customer line is with the service; the next one waits for it.
    bool FLoteEmCurso = false;
    // Today's charges as the service last showed them.
    QList<TResumoCobranca> FCobrancas;
    // The charge approved at the double whose approval message is still awaited; input waits meanwhile.
    QString FAguardandoPedido;
    QTimer FLimiteEspera;
    bool FEncerrado = false;
    qint64 FUltimoT = 0;
    int FMensagens = 0;
};
