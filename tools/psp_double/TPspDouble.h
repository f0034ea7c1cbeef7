#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThread>
#include <QUrl>

#include <memory>
#include <optional>

class PspDoubleServer;

// A local stand-in for the payment provider's PIX order API (authentication with expiring tokens, renewal,
// create, get and cancel order), with controls to approve, expire, cancel, delay or fail orders. It serves
// plain HTTP/1.1 on its own thread, so a caller that waits for an answer on its thread never blocks it.
// Every control may be called from any thread.
class TPspDouble {
public:
    enum class Falha {
        Nenhuma,
        Erro500,      // answers 500 with an error body
        JsonInvalido, // answers 200 with a body that is not JSON
        Fechar,       // closes the connection without an answer
    };

    struct Credenciais {
        QString accessKey = QStringLiteral("access-key-teste");
        QString secretKey = QStringLiteral("secret-key-teste");
        QString clientId = QStringLiteral("client-id-teste");
    };

    struct Pedido {
        QString orderId;
        QString status;
        QString walletPaymentId;
        QString qrCodeText;
        QString orderRef;
        QString wallet;
        double total = 0;
        QJsonObject corpo; // the create request as received
        QDateTime criado;
    };

    struct Requisicao {
        QByteArray metodo;
        QString caminho;
        QByteArray autorizacao;
        QByteArray corpo;
    };

    TPspDouble();
    explicit TPspDouble(Credenciais credenciais);
    ~TPspDouble();
    TPspDouble(const TPspDouble&) = delete;
    TPspDouble& operator=(const TPspDouble&) = delete;

    // Listens on the address (port 0: any free port). False when it cannot.
    bool iniciar(const QHostAddress& endereco = QHostAddress::LocalHost, quint16 porta = 0);
    // Stops listening and drops every connection: the provider is down. iniciar() brings it back.
    void parar();
    QUrl endereco() const;
    Credenciais credenciais() const { return FCredenciais; }

    // Order controls. False when the order is unknown.
    bool aprovar(const QString& orderId);
    bool expirar(const QString& orderId);
    bool cancelar(const QString& orderId);

    // The order is paid just after its next status request has been answered (with the status before the
    // payment): the moment between a look and a withdrawal.
    void pagarAposConsulta(const QString& orderId);

    // Delays every answer (or only those about one order) by this many milliseconds.
    void atrasar(int ms);
    void atrasarPedido(const QString& orderId, int ms);
    // Fails the next `vezes` requests of any kind (-1: until told otherwise), or every request about one
    // order.
    void falhar(Falha falha, int vezes = -1);
    void falharPedido(const QString& orderId, Falha falha);
    // Token life in milliseconds (reported to the client in seconds, possibly fractional).
    void definirVidaTokens(qint64 accessMs, qint64 refreshMs);
    // Makes every token issued so far invalid, as if they had expired.
    void revogarTokens();

    QList<Requisicao> requisicoes() const;
    void limparRequisicoes();
    std::optional<Pedido> pedido(const QString& orderId) const;
    QList<Pedido> pedidos() const;
    int autenticacoes() const;
    int renovacoes() const;

private:
    friend class PspDoubleServer;

    struct Token {
        QDateTime expira;
        bool refresh = false;
    };
    struct Resposta {
        int codigo = 200;
        QByteArray corpo;
        int atrasoMs = 0;
        bool fechar = false;
    };

    Resposta atender(const QByteArray& metodo, const QString& caminho, const QByteArray& autorizacao,
                     const QByteArray& corpo);
    Resposta atenderControle(const QByteArray& metodo, const QStringList& partes);
    Resposta atenderPedido(const QByteArray& metodo, const QStringList& partes, const QByteArray& corpo);
    Resposta emitirTokens();
    bool tokenValido(const QByteArray& autorizacao, bool refresh) const;
    bool mudarStatus(const QString& orderId, const QString& de, const QString& para);

    Credenciais FCredenciais;
    mutable QMutex FMutex;
    QMap<QString, Pedido> FPedidos;
    QMap<QString, Token> FTokens;
    QMap<QString, int> FAtrasoPedido;
    QMap<QString, Falha> FFalhaPedido;
    QSet<QString> FPagarAposConsulta;
    QList<Requisicao> FRequisicoes;
    int FAtraso = 0;
    Falha FFalha = Falha::Nenhuma;
    int FFalhaVezes = 0;
    qint64 FVidaAccessMs = 3600 * 1000;
    qint64 FVidaRefreshMs = 7200 * 1000;
    int FAutenticacoes = 0;
    int FRenovacoes = 0;

    QThread FThread;
    PspDoubleServer* FServidor = nullptr; // lives on FThread
};
