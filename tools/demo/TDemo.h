#pragma once

#include "tools/demo/TBridgeTerminal.h"
#include "tools/demo/TConfigDemo.h"
#include "tools/demo/TEntradaTerminal.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class TAtendimento;
class TBotDAO;
class TBotManager;
class TCobrancaPix;
class TPspDouble;

// The bot's real pieces in a terminal: every line typed becomes an unread WhatsApp message of the demo
// customer and goes the way a batch from the WhatsApp window goes (chat list built from the script's JSON,
// conversation manager, dialogue, PIX charge); the replies are printed. Lines starting with "/" are the
// operator's commands.
class TDemo : public QObject {
    Q_OBJECT
public:
    explicit TDemo(TConfigDemo config, QObject* parent = nullptr);
    ~TDemo() override;

    // Connects the database, starts the payment provider double when none is given, wires the bot and starts
    // the payment polling. False with the reason printed when something is missing.
    bool Iniciar();

    // Prints a text to standard output at once.
    static void Escrever(const QString& texto);

private:
    QString chatId() const { return FConfig.telefone + QStringLiteral("@c.us"); }
    void receberLinha(const QString& linha);
    void processarFila();
    void tratarLinha(const QString& linha);
    void mensagemDoCliente(const QString& texto);
    QString chatListJson(const QString& texto);
    void comando(const QString& linha);
    void ajuda();
    void pagar();
    void pagamentoAprovadoNoPsp(const QString& orderId, bool aprovado, const QString& resposta);
    void verificarAprovacaoEnviada();
    void encerrarEspera(const QString& aviso);
    void sair();

    TConfigDemo FConfig;
    QTemporaryDir FPastaTemporaria;
    std::unique_ptr<TPspDouble> FPsp;
    QUrl FEnderecoPsp;
    TBridgeTerminal FBridge;
    std::unique_ptr<TBotDAO> FDao;
    std::unique_ptr<TAtendimento> FAtendimento;
    std::unique_ptr<TCobrancaPix> FCobranca;
    std::unique_ptr<TBotManager> FManager;
    QNetworkAccessManager FRede;
    TEntradaTerminal FEntrada;
    const bool FEcoar;

    QStringList FFila;
    // The charge approved at the double whose approval message is still awaited; input waits meanwhile.
    QString FAguardandoPedido;
    QTimer FLimiteEspera;
    bool FEncerrado = false;
    qint64 FUltimoT = 0;
    int FMensagens = 0;
};
