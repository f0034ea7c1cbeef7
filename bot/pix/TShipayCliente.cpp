#include "bot/pix/TShipayCliente.h"

#include "bot/pix/TPixLog.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <algorithm>

struct TShipayCliente::Chamada {
    QByteArray metodo;
    QString caminho;
    QByteArray corpo;
    Validador validar;
    Retorno retorno;
    int limiteMs = 0; // the request's time-out; 0: the usual one
    // On a connection of its own: a creation is awaited for minutes when the provider hangs, and on the
    // shared connections it would hold every call after it (the next customers' charges, the polling).
    bool conexaoPropria = false;
    bool repetida = false;
};

namespace {

const char* const propriedadeTempoEsgotado = "tempoEsgotado";

// Seconds of a token's life as the provider states them; a missing value means "until the provider refuses
// it".
qint64 vidaMs(const QJsonValue& valor) {
    // The lifetime may be a JSON number or a numeric string. A missing value becomes -1 and so
    // counts as 365 days; a string that is not a number gives 0, a token due for renewal at once.
    const double segundos = valor.isString() ? valor.toString().toDouble() : valor.toDouble(-1);
    if (segundos < 0)
        return qint64(365) * 24 * 3600 * 1000;
    return qint64(segundos * 1000);
}

// When to renew: the configured margin before the end, but never later than half the token's life.
QDateTime momentoRenovar(qint64 vida, qint64 margem) {
    // With a margin of 300000 ms, a token of 3600 s is renewed after 3300 s. One of 400 s is
    // renewed after 200 s, since the full margin would leave it only 100 s of use.
    return QDateTime::currentDateTimeUtc().addMSecs(vida - std::min(margem, vida / 2));
}

// Gives for example "resultado HTTP 404: texto", or just the part before the colon when the body
// has no message.
QString erroCodigo(const TRespostaShipay& resposta) {
    QString texto = QStringLiteral("resultado HTTP %1").arg(resposta.codigo);
    const QString mensagem = resposta.corpo.value(QStringLiteral("message")).toString();
    if (!mensagem.isEmpty())
        texto += QStringLiteral(": ") + mensagem;
    return texto;
}

} // namespace

TShipayCliente::TShipayCliente(const TPixConfig& config, QObject* parent)
    : QObject(parent), FConfig(config), FRede(new QNetworkAccessManager(this)) {}

TShipayCliente::~TShipayCliente() = default;

void TShipayCliente::Configurar(const TContaPix& conta, std::shared_ptr<TPixLog> log) {
    FConta = conta;
    FLog = std::move(log);
    if (FLog) {
        // Registered before any request goes out, so the log can mask these values from the first
        // entry on.
        FLog->adicionarSegredo(conta.pix_acess_key);
        FLog->adicionarSegredo(conta.pix_secret_key);
        FLog->adicionarSegredo(conta.pix_client_id);
    }
    // The tokens held so far were issued for the previous account.
    EsquecerTokens();
}

QUrl TShipayCliente::EnderecoBase() const {
    // Only 0 selects the sandbox; every other value goes to production.
    return FConta.pix_ambiente == 0 ? FConfig.enderecoSandbox : FConfig.enderecoProducao;
}

void TShipayCliente::EsquecerTokens() {
    FAccessToken.clear();
    FRefreshToken.clear();
    FAccessExpira = {};
    FRefreshExpira = {};
}

void TShipayCliente::CriarPedido(const QJsonObject& pedido, Retorno retorno) {
    auto chamada = std::make_shared<Chamada>();
    chamada->metodo = "POST";
    chamada->caminho = QStringLiteral("/order");
    chamada->corpo = QJsonDocument(pedido).toJson(QJsonDocument::Compact);
    chamada->validar = [](const TRespostaShipay& r) -> QString {
        if (r.codigo != 200 && r.codigo != 201)
            return erroCodigo(r);
        if (r.corpo.value(QStringLiteral("order_id")).toString().isEmpty() ||
            r.corpo.value(QStringLiteral("qr_code_text")).toString().trimmed().isEmpty())
            return QStringLiteral("pedido criado sem order_id ou qr_code_text");
        return {};
    };
    chamada->retorno = std::move(retorno);
    chamada->limiteMs = std::max(FConfig.tempoLimiteCriacaoMs, FConfig.tempoLimiteMs);
    chamada->conexaoPropria = true;
    executar(std::move(chamada));
}

void TShipayCliente::ConsultarPedido(const QString& orderId, Retorno retorno) {
    auto chamada = std::make_shared<Chamada>();
    chamada->metodo = "GET";
    // Encoded so that a reserved character stays inside the id: "a/b" is sent as "a%2Fb" and not
    // as one more path level.
    chamada->caminho = QStringLiteral("/order/") + QString::fromLatin1(QUrl::toPercentEncoding(orderId));
    chamada->validar = [orderId](const TRespostaShipay& r) -> QString {
        if (r.codigo != 200)
            return erroCodigo(r);
        // Keeps the status of one order from being taken for that of another.
        if (r.corpo.value(QStringLiteral("order_id")).toString() != orderId)
            return QStringLiteral("resposta de outro pedido");
        return {};
    };
    chamada->retorno = std::move(retorno);
    executar(std::move(chamada));
}

void TShipayCliente::CancelarPedido(const QString& orderId, Retorno retorno) {
    auto chamada = std::make_shared<Chamada>();
    chamada->metodo = "DELETE";
    chamada->caminho = QStringLiteral("/order/") + QString::fromLatin1(QUrl::toPercentEncoding(orderId));
    chamada->validar = [](const TRespostaShipay& r) -> QString {
        if (r.codigo != 200)
            return erroCodigo(r);
        const QString status = r.corpo.value(QStringLiteral("status")).toString();
        // A 200 only says that the request was answered; the status has to confirm that the charge
        // is gone. A refunded one counts as withdrawn too.
        if (status != QStringLiteral("cancelled") && status != QStringLiteral("refunded"))
            return QStringLiteral("pedido não cancelado (status \"%1\")").arg(status);
        return {};
    };
    chamada->retorno = std::move(retorno);
    executar(std::move(chamada));
}

void TShipayCliente::executar(std::shared_ptr<Chamada> chamada) {
    // The continuation runs at once when a token is at hand, otherwise when the fetch ends. If
    // authentication fails, the operation is answered here and its request is never sent.
    garantirToken([this, chamada](const QString& erro) {
        if (!erro.isEmpty()) {
            TRespostaShipay falha;
            falha.erro = QStringLiteral("autenticação: ") + erro;
            chamada->retorno(falha);
            return;
        }
        enviarChamada(chamada);
    });
}

void TShipayCliente::enviarChamada(std::shared_ptr<Chamada> chamada) {
    http(chamada->metodo, chamada->caminho, FAccessToken.toUtf8(), chamada->corpo,
         chamada->limiteMs > 0 ? chamada->limiteMs : FConfig.tempoLimiteMs, chamada->conexaoPropria,
         [this, chamada](const TRespostaShipay& recebida) {
             // A refused token (expired or revoked early) gets one renewal and one more try.
             if ((recebida.codigo == 401 || recebida.codigo == 403) && !chamada->repetida) {
                 chamada->repetida = true;
                 FAccessToken.clear();
                 executar(chamada);
                 return;
             }
             TRespostaShipay resposta = recebida;
             if (resposta.erro.isEmpty())
                 resposta.erro = chamada->validar(resposta);
             resposta.ok = resposta.erro.isEmpty();
             chamada->retorno(resposta);
         });
}

void TShipayCliente::garantirToken(RetornoToken retorno) {
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    // FAccessExpira already has the renewal margin taken off, so a token accepted here normally
    // has some life left for the request.
    if (!FAccessToken.isEmpty() && agora < FAccessExpira) {
        retorno({});
        return;
    }
    // Queued before the flag is looked at, so the caller that starts the fetch and those that join
    // it are all answered by concluirToken.
    FEsperandoToken.push_back(std::move(retorno));
    if (FObtendoToken)
        return;
    FObtendoToken = true;
    // A refresh token still within its time is tried first; without one the account's credentials
    // are sent.
    if (!FRefreshToken.isEmpty() && agora < FRefreshExpira)
        renovar();
    else
        autenticar();
}

void TShipayCliente::autenticar() {
    const QJsonObject credenciais{{QStringLiteral("access_key"), FConta.pix_acess_key},
                                  {QStringLiteral("secret_key"), FConta.pix_secret_key},
                                  {QStringLiteral("client_id"), FConta.pix_client_id}};
    http("POST", QStringLiteral("/pdvauth"), {}, QJsonDocument(credenciais).toJson(QJsonDocument::Compact),
         FConfig.tempoLimiteMs, false, [this](const TRespostaShipay& r) {
             if (!r.erro.isEmpty())
                 concluirToken(r.erro);
             else if (r.codigo != 200 && r.codigo != 201)
                 concluirToken(erroCodigo(r));
             else if (!guardarTokens(r))
                 concluirToken(QStringLiteral("resposta sem access_token"));
             else
                 concluirToken({});
         });
}

void TShipayCliente::renovar() {
    http("POST", QStringLiteral("/refresh-token"), FRefreshToken.toUtf8(), {}, FConfig.tempoLimiteMs, false,
         [this](const TRespostaShipay& r) {
             if (r.erro.isEmpty() && r.codigo == 200 && guardarTokens(r)) {
                 concluirToken({});
                 return;
             }
             FRefreshToken.clear();
             autenticar();
         });
}

void TShipayCliente::concluirToken(const QString& erro) {
    // The flag is lowered and the queue emptied before the callbacks run, because a callback may
    // start a new operation that queues itself and begins another fetch. Looping over the member
    // itself would then change the vector during the walk.
    FObtendoToken = false;
    std::vector<RetornoToken> esperando;
    esperando.swap(FEsperandoToken);
    for (const RetornoToken& retorno : esperando)
        retorno(erro);
}

bool TShipayCliente::guardarTokens(const TRespostaShipay& resposta) {
    const QString access = resposta.corpo.value(QStringLiteral("access_token")).toString();
    // Returns before anything is changed, so an answer without a token leaves the stored ones as
    // they were.
    if (access.isEmpty())
        return false;
    const QString refresh = resposta.corpo.value(QStringLiteral("refresh_token")).toString();
    if (FLog) {
        // The outgoing values must be removed before the fields are overwritten below, while they
        // are still known.
        FLog->removerSegredo(FAccessToken);
        FLog->removerSegredo(FRefreshToken);
        FLog->adicionarSegredo(access);
        FLog->adicionarSegredo(refresh);
    }
    FAccessToken = access;
    FAccessExpira = momentoRenovar(vidaMs(resposta.corpo.value(QStringLiteral("access_token_expires_in"))),
                                   FConfig.renovarAntesMs);
    // An answer without a refresh token leaves this empty, which sends the next fetch to
    // autenticar.
    FRefreshToken = refresh;
    FRefreshExpira = momentoRenovar(vidaMs(resposta.corpo.value(QStringLiteral("refresh_token_expires_in"))),
                                    FConfig.renovarAntesMs);
    return true;
}

QString TShipayCliente::enderecoRecusado(const QUrl& endereco) const {
    if (!endereco.isValid() || endereco.host().isEmpty())
        return QStringLiteral("endereço do provedor inválido");
    if (endereco.scheme() == QStringLiteral("https"))
        return {};
    const QString host = endereco.host();
    // Plain HTTP is accepted for this machine only, as a local test server needs. A host name that
    // is not an IP address gives a null QHostAddress, which is not loopback.
    const bool local = host == QStringLiteral("localhost") || QHostAddress(host).isLoopback();
    if (endereco.scheme() == QStringLiteral("http") && local)
        return {};
    return QStringLiteral("o provedor só é acessado por HTTPS");
}

void TShipayCliente::http(const QByteArray& metodo, const QString& caminho, const QByteArray& token,
                          const QByteArray& corpo, int limiteMs, bool conexaoPropria, RetornoHttp retorno) {
    QUrl endereco = EnderecoBase();
    endereco.setPath(endereco.path().chopped(endereco.path().endsWith(u'/') ? 1 : 0) + caminho,
                     QUrl::TolerantMode);
    const QString recusa = enderecoRecusado(endereco);
    if (!recusa.isEmpty()) {
        TRespostaShipay falha;
        falha.erro = recusa;
        // Answered later, as a network answer would be, so callers never see a re-entrant callback.
        QTimer::singleShot(0, this, [retorno, falha] { retorno(falha); });
        return;
    }

    QNetworkRequest pedido(endereco);
    QSslConfiguration ssl = pedido.sslConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    pedido.setSslConfiguration(ssl);
    pedido.setRawHeader("Accept", "application/json");
    if (!corpo.isEmpty())
        pedido.setRawHeader("Content-Type", "application/json");
    if (!token.isEmpty())
        pedido.setRawHeader("Authorization", "Bearer " + token);
    TPixLog::Cabecalhos cabecalhos;
    for (const QByteArray& nome : pedido.rawHeaderList())
        cabecalhos.append({nome, pedido.rawHeader(nome)});

    QNetworkAccessManager* rede = conexaoPropria ? new QNetworkAccessManager(this) : FRede;
    QNetworkReply* resposta = rede->sendCustomRequest(pedido, metodo, corpo);
    if (rede != FRede)
        connect(resposta, &QObject::destroyed, rede, &QObject::deleteLater); // gone with its one reply
    auto* limite = new QTimer(resposta);
    limite->setSingleShot(true);
    connect(limite, &QTimer::timeout, resposta, [resposta] {
        resposta->setProperty(propriedadeTempoEsgotado, true);
        resposta->abort();
    });
    limite->start(limiteMs);

    connect(
        resposta, &QNetworkReply::finished, this,
        [this, resposta, metodo, endereco, cabecalhos, corpo, limiteMs, retorno = std::move(retorno)] {
            resposta->deleteLater();
            TRespostaShipay r;
            r.codigo = resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QByteArray recebido = resposta->readAll();
            if (resposta->property(propriedadeTempoEsgotado).toBool())
                r.erro = QStringLiteral("tempo esgotado (%1 ms)").arg(limiteMs);
            else if (r.codigo == 0)
                r.erro = resposta->errorString();
            else if (!recebido.trimmed().isEmpty()) {
                QJsonParseError erroJson{};
                const QJsonDocument documento = QJsonDocument::fromJson(recebido, &erroJson);
                if (erroJson.error != QJsonParseError::NoError || !documento.isObject())
                    r.erro =
                        QStringLiteral("resposta do provedor não é um objeto JSON (HTTP %1)").arg(r.codigo);
                else
                    r.corpo = documento.object();
            }
            if (FLog)
                FLog->registrar(QString::fromLatin1(metodo), endereco.toString(), cabecalhos, corpo, r.codigo,
                                recebido, r.erro);
            retorno(r);
        });
}
