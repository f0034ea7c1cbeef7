#pragma once

#include "bot/pix/TPixConfig.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class TPixLog;

// The outcome of one provider operation. ok is false for every outcome the operation's rules do not accept:
// transport failure, time-out, an unexpected result code, a body that is not the expected JSON.
struct TRespostaShipay {
    bool ok = false;
    int codigo = 0; // HTTP result code; 0 when none arrived
    QString erro;
    QJsonObject corpo;
};

// One connection to the payment provider's PIX order API. Asynchronous: every operation answers through its
// callback on the thread that owns the client. It authenticates once and reuses the access token, renews it
// shortly before it expires, authenticates again when the renewal fails, and retries a call once when the
// provider refuses the token.
class TShipayCliente : public QObject {
    Q_OBJECT
public:
    using Retorno = std::function<void(const TRespostaShipay&)>;

    explicit TShipayCliente(const TPixConfig& config, QObject* parent = nullptr);
    ~TShipayCliente() override;

    // Account settings and exchange log; forgets any token held.
    void Configurar(const TContaPix& conta, std::shared_ptr<TPixLog> log);
    const TContaPix& Conta() const { return FConta; }
    QUrl EnderecoBase() const;

    void CriarPedido(const QJsonObject& pedido, Retorno retorno);
    void ConsultarPedido(const QString& orderId, Retorno retorno);
    void CancelarPedido(const QString& orderId, Retorno retorno);

    // Forgets the tokens (the next call authenticates).
    void EsquecerTokens();

private:
    struct Chamada;
    using Validador = std::function<QString(const TRespostaShipay&)>;
    using RetornoToken = std::function<void(const QString& erro)>;

    void executar(std::shared_ptr<Chamada> chamada);
    void enviarChamada(std::shared_ptr<Chamada> chamada);
    void garantirToken(RetornoToken retorno);
    void autenticar();
    void renovar();
    void concluirToken(const QString& erro);
    bool guardarTokens(const TRespostaShipay& resposta);

    using RetornoHttp = std::function<void(const TRespostaShipay&)>;
    // conexaoPropria: on a connection of its own, never queued behind the shared connections' calls.
    void http(const QByteArray& metodo, const QString& caminho, const QByteArray& token,
              const QByteArray& corpo, int limiteMs, bool conexaoPropria, RetornoHttp retorno);
    QString enderecoRecusado(const QUrl& endereco) const;

    TPixConfig FConfig;
    TContaPix FConta;
    std::shared_ptr<TPixLog> FLog;
    QNetworkAccessManager* FRede; // child
    QString FAccessToken;
    QString FRefreshToken;
    QDateTime FAccessExpira;
    QDateTime FRefreshExpira;
    bool FObtendoToken = false;
    std::vector<RetornoToken> FEsperandoToken;
    quint64 FGeracao = 0; // bumped by Configurar: answers of older requests are ignored for tokens
};
