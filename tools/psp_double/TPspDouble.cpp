#include "tools/psp_double/TPspDouble.h"

#include "tools/psp_double/BrCode.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

namespace {

// Bounds the bytes held while the blank line that ends the header has not arrived; the next limit
// bounds the announced body length.
constexpr qsizetype limiteCabecalho = 64 * 1024;
constexpr qsizetype limiteCorpo = 1024 * 1024;

// The control routes reuse this shape for success as well, with code 200 and the result as the
// message.
QByteArray erroJson(int codigo, const QString& mensagem) {
    return QJsonDocument(QJsonObject{{QStringLiteral("code"), codigo}, {QStringLiteral("message"), mensagem}})
        .toJson(QJsonDocument::Compact);
}

QByteArray textoStatus(int codigo) {
    switch (codigo) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Serves for orders, tokens and wallet payments. Without braces the id has only hex digits and
// hyphens, so it fits into a URL path.
QString novoId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// An order without a wallet payment shows null in JSON rather than an empty text.
QJsonValue textoOuNulo(const QString& texto) {
    return texto.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(texto);
}

} // namespace

// The TCP side: one HTTP/1.1 exchange at a time per connection, Content-Length bodies, keep-alive.
class PspDoubleServer : public QObject {
public:
    // The QTcpServer is a child of this object, so it moves along when the object is moved to the
    // server thread.
    explicit PspDoubleServer(TPspDouble& dono) : FDono(dono), FServidor(new QTcpServer(this)) {
        connect(FServidor, &QTcpServer::newConnection, this, [this] { aceitar(); });
    }

    // A repeated call keeps the first address and port and still reports success.
    bool ouvir(const QHostAddress& endereco, quint16 porta) {
        if (FServidor->isListening())
            return true;
        return FServidor->listen(endereco, porta);
    }

    void parar() {
        FServidor->close();
        // Entries become null when their socket is deleted after a disconnect, hence the check.
        for (const QPointer<QTcpSocket>& s : std::as_const(FConexoes))
            if (s)
                s->abort();
        FConexoes.clear();
    }

    QHostAddress enderecoOuvido() const { return FServidor->serverAddress(); }
    quint16 porta() const { return FServidor->serverPort(); }

private:
    void aceitar() {
        // One signal can stand for several waiting connections, so they are all taken.
        while (QTcpSocket* socket = FServidor->nextPendingConnection()) {
            socket->setParent(this);
            FConexoes.append(socket);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ler(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    // The state of a connection lives in two properties of its socket: "buffer" holds received
    // bytes not yet used, and "ocupado" is true while an answer is due. A request may arrive in
    // several pieces, so each call joins the stored bytes with the new ones and starts parsing
    // again from the header.
    void ler(QTcpSocket* socket) {
        if (socket->property("ocupado").toBool())
            return; // answered when the pending answer has gone out
        QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
        const qsizetype fim = buffer.indexOf("\r\n\r\n");
        if (fim < 0) {
            // Without the end of the header the request cannot be answered, so an oversized one
            // gets 413 and the connection closes.
            if (buffer.size() > limiteCabecalho)
                responder(socket, {413, erroJson(413, QStringLiteral("Header too large")), 0, true});
            else
                socket->setProperty("buffer", buffer);
            return;
        }
        // Splitting at the line feed leaves a carriage return on each line, which trimmed removes.
        // "GET /order/x HTTP/1.1" gives three parts: method, path and version.
        const QList<QByteArray> linhas = buffer.left(fim).split('\n');
        const QList<QByteArray> inicio = linhas.value(0).trimmed().split(' ');
        qsizetype tamanho = 0;
        QByteArray autorizacao;
        bool fecharDepois = false;
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const QByteArray linha = linhas[i].trimmed();
            const qsizetype doisPontos = linha.indexOf(':');
            if (doisPontos < 0)
                continue;
            // Header names are compared in lower case because HTTP ignores their case.
            const QByteArray nome = linha.left(doisPontos).trimmed().toLower();
            const QByteArray valor = linha.mid(doisPontos + 1).trimmed();
            if (nome == "content-length")
                tamanho = valor.toLongLong();
            else if (nome == "authorization")
                autorizacao = valor;
            else if (nome == "connection" && valor.toLower() == "close")
                fecharDepois = true;
        }
        if (inicio.size() < 3 || tamanho < 0 || tamanho > limiteCorpo) {
            responder(socket, {400, erroJson(400, QStringLiteral("Bad request")), 0, true});
            return;
        }
        // With the header ending at 100 and a body of 50, the request needs 154 bytes, 4 of them
        // for the blank line. Until then the whole buffer is kept.
        if (buffer.size() < fim + 4 + tamanho) {
            socket->setProperty("buffer", buffer);
            return;
        }
        const QByteArray corpo = buffer.mid(fim + 4, tamanho);
        // Bytes beyond this request belong to the next one on the same connection and are kept for
        // it.
        socket->setProperty("buffer", buffer.mid(fim + 4 + tamanho));
        const QString caminho = QString::fromUtf8(QByteArray::fromPercentEncoding(inicio[1]));
        TPspDouble::Resposta resposta = FDono.atender(inicio[0], caminho, autorizacao, corpo);
        resposta.fechar = resposta.fechar || fecharDepois;
        // Marks the connection busy during a delay too, so a following request cannot be answered
        // before this one.
        socket->setProperty("ocupado", true);
        // The socket is the timer's context, so the delayed answer is dropped if the socket is
        // deleted first.
        if (resposta.atrasoMs > 0)
            QTimer::singleShot(resposta.atrasoMs, socket,
                               [this, socket, resposta] { responder(socket, resposta); });
        else
            responder(socket, resposta);
    }

    void responder(QTcpSocket* socket, const TPspDouble::Resposta& resposta) {
        // Code 0 comes from Falha::Fechar and shows the client a broken connection.
        if (resposta.codigo == 0) { // drop without an answer
            socket->abort();
            return;
        }
        QByteArray saida =
            "HTTP/1.1 " + QByteArray::number(resposta.codigo) + ' ' + textoStatus(resposta.codigo);
        saida += "\r\nContent-Type: application/json\r\nContent-Length: " +
                 QByteArray::number(resposta.corpo.size());
        saida += resposta.fechar ? "\r\nConnection: close\r\n\r\n" : "\r\nConnection: keep-alive\r\n\r\n";
        socket->write(saida + resposta.corpo);
        socket->setProperty("ocupado", false);
        if (resposta.fechar) {
            // Closes only after the bytes just written have been sent, unlike abort.
            socket->disconnectFromHost();
            return;
        }
        // Bytes that arrived while the connection was busy may raise no new readyRead, so reading
        // is started again here. The zero timer goes through the event loop and keeps a run of
        // requests from nesting calls.
        if (!socket->property("buffer").toByteArray().isEmpty() || socket->bytesAvailable() > 0)
            QTimer::singleShot(0, socket, [this, socket] { ler(socket); });
    }

    TPspDouble& FDono;
    QTcpServer* FServidor;
    QList<QPointer<QTcpSocket>> FConexoes;
};

TPspDouble::TPspDouble() : TPspDouble(Credenciais{}) {}

// The server is created here and moved before the thread starts, since its sockets must be used on
// the thread that owns them. When the thread finishes, the server is deleted there.
TPspDouble::TPspDouble(Credenciais credenciais) : FCredenciais(std::move(credenciais)) {
    FThread.setObjectName(QStringLiteral("PspDouble"));
    FServidor = new PspDoubleServer(*this);
    FServidor->moveToThread(&FThread);
    QObject::connect(&FThread, &QThread::finished, FServidor, &QObject::deleteLater);
    FThread.start();
}

// Waiting ensures that no request still uses this object's members when they are destroyed.
TPspDouble::~TPspDouble() {
    FThread.quit();
    FThread.wait();
}

// The call blocks until the server thread has run the lambda, which makes capturing local
// variables by reference valid. It must not be called from the server thread, where it would wait
// for itself.
bool TPspDouble::iniciar(const QHostAddress& endereco, quint16 porta) {
    bool ok = false;
    QMetaObject::invokeMethod(
        FServidor, [&] { ok = FServidor->ouvir(endereco, porta); }, Qt::BlockingQueuedConnection);
    return ok;
}

void TPspDouble::parar() {
    QMetaObject::invokeMethod(
        FServidor, [this] { FServidor->parar(); }, Qt::BlockingQueuedConnection);
}

// Asks the server thread for the values actually bound, so it gives a usable port only after
// iniciar has succeeded.
QUrl TPspDouble::endereco() const {
    QHostAddress host;
    quint16 porta = 0;
    QMetaObject::invokeMethod(
        FServidor,
        [&] {
            host = FServidor->enderecoOuvido();
            porta = FServidor->porta();
        },
        Qt::BlockingQueuedConnection);
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host.toString());
    url.setPort(porta);
    return url;
}

// Changes the status only when the current one equals de; an empty de accepts any. Approving the
// same order twice returns true, then false. An approval also gives the order its wallet payment
// id.
bool TPspDouble::mudarStatus(const QString& orderId, const QString& de, const QString& para) {
    QMutexLocker lock(&FMutex);
    auto it = FPedidos.find(orderId);
    if (it == FPedidos.end() || (!de.isEmpty() && it->status != de))
        return false;
    it->status = para;
    if (para == QStringLiteral("approved"))
        it->walletPaymentId = novoId();
    return true;
}

bool TPspDouble::aprovar(const QString& orderId) {
    return mudarStatus(orderId, QStringLiteral("pending"), QStringLiteral("approved"));
}

bool TPspDouble::expirar(const QString& orderId) {
    return mudarStatus(orderId, QStringLiteral("pending"), QStringLiteral("expired"));
}

bool TPspDouble::cancelar(const QString& orderId) {
    return mudarStatus(orderId, QStringLiteral("pending"), QStringLiteral("cancelled"));
}

void TPspDouble::pagarAposConsulta(const QString& orderId) {
    QMutexLocker lock(&FMutex);
    FPagarAposConsulta.insert(orderId);
}

void TPspDouble::atrasar(int ms) {
    QMutexLocker lock(&FMutex);
    FAtraso = ms;
}

void TPspDouble::atrasarPedido(const QString& orderId, int ms) {
    QMutexLocker lock(&FMutex);
    FAtrasoPedido[orderId] = ms;
}

// A positive vezes is the number of requests that will fail, a negative one means no limit, and 0
// means none.
void TPspDouble::falhar(Falha falha, int vezes) {
    QMutexLocker lock(&FMutex);
    FFalha = falha;
    FFalhaVezes = vezes;
}

// Stays in force for this order and does not use up the count given to falhar. Falha::Nenhuma puts
// the order back under the general setting.
void TPspDouble::falharPedido(const QString& orderId, Falha falha) {
    QMutexLocker lock(&FMutex);
    FFalhaPedido[orderId] = falha;
}

// Applies to tokens issued from now on; those already given out keep their expiry time.
void TPspDouble::definirVidaTokens(qint64 accessMs, qint64 refreshMs) {
    QMutexLocker lock(&FMutex);
    FVidaAccessMs = accessMs;
    FVidaRefreshMs = refreshMs;
}

// Refresh tokens go as well, so the client has to log in again through /pdvauth.
void TPspDouble::revogarTokens() {
    QMutexLocker lock(&FMutex);
    FTokens.clear();
}

// Hands out a copy, so the caller can read it while the server thread goes on recording.
QList<TPspDouble::Requisicao> TPspDouble::requisicoes() const {
    QMutexLocker lock(&FMutex);
    return FRequisicoes;
}

void TPspDouble::limparRequisicoes() {
    QMutexLocker lock(&FMutex);
    FRequisicoes.clear();
}

// The result is a snapshot; later status changes do not show in it.
std::optional<TPspDouble::Pedido> TPspDouble::pedido(const QString& orderId) const {
    QMutexLocker lock(&FMutex);
    const auto it = FPedidos.constFind(orderId);
    if (it == FPedidos.constEnd())
        return std::nullopt;
    return *it;
}

QList<TPspDouble::Pedido> TPspDouble::pedidos() const {
    QMutexLocker lock(&FMutex);
    return FPedidos.values();
}

// Counts accepted logins only; refused credentials do not raise it.
int TPspDouble::autenticacoes() const {
    QMutexLocker lock(&FMutex);
    return FAutenticacoes;
}

int TPspDouble::renovacoes() const {
    QMutexLocker lock(&FMutex);
    return FRenovacoes;
}

// The token's kind must match, so an access token cannot renew and a refresh token cannot open
// orders. A token is already invalid at the instant of its expiry. Expects FMutex to be held.
bool TPspDouble::tokenValido(const QByteArray& autorizacao, bool refresh) const {
    if (!autorizacao.startsWith("Bearer "))
        return false;
    const auto it = FTokens.constFind(QString::fromUtf8(autorizacao.mid(7)));
    return it != FTokens.constEnd() && it->refresh == refresh && QDateTime::currentDateTimeUtc() < it->expira;
}

// Adds a new pair without removing earlier tokens, which stay usable until they expire. Lifetimes
// are kept in milliseconds but reported in seconds, so 1500 becomes 1.5.
TPspDouble::Resposta TPspDouble::emitirTokens() {
    const QString access = novoId();
    const QString refresh = novoId();
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    FTokens.insert(access, Token{agora.addMSecs(FVidaAccessMs), false});
    FTokens.insert(refresh, Token{agora.addMSecs(FVidaRefreshMs), true});
    const QJsonObject corpo{{QStringLiteral("access_token"), access},
                            {QStringLiteral("refresh_token"), refresh},
                            {QStringLiteral("access_token_expires_in"), double(FVidaAccessMs) / 1000.0},
                            {QStringLiteral("refresh_token_expires_in"), double(FVidaRefreshMs) / 1000.0},
                            {QStringLiteral("token_type"), QStringLiteral("Bearer")}};
    return {200, QJsonDocument(corpo).toJson(QJsonDocument::Compact)};
}

// Runs on the server thread and holds FMutex for the whole request, so a status change from
// another thread falls before or after it. The helpers called from here take no lock themselves.
TPspDouble::Resposta TPspDouble::atender(const QByteArray& metodo, const QString& caminho,
                                         const QByteArray& autorizacao, const QByteArray& corpo) {
    QMutexLocker lock(&FMutex);
    const QStringList partes = caminho.split(u'/', Qt::SkipEmptyParts);
    // Leaves before the request is recorded, so control calls do not appear in requisicoes and
    // still work while failures are planned.
    if (partes.value(0) == QStringLiteral("_double"))
        return atenderControle(metodo, partes);

    // Recorded before a failure is chosen, so requests that are made to fail are listed too.
    FRequisicoes.append({metodo, caminho, autorizacao, corpo});
    // Creating an order has no id in its path, so only the general failure and delay reach it.
    const QString orderId = partes.value(0) == QStringLiteral("order") ? partes.value(1) : QString();
    Falha falha = FFalhaPedido.value(orderId, Falha::Nenhuma);
    if (falha == Falha::Nenhuma && FFalha != Falha::Nenhuma && FFalhaVezes != 0) {
        falha = FFalha;
        // With falhar(Erro500, 2), the first request lowers the count to 1, the second to 0 and
        // clears the failure, and the third is served. A count of -1 is not lowered.
        if (FFalhaVezes > 0 && --FFalhaVezes == 0)
            FFalha = Falha::Nenhuma;
    }
    // The two delays add up: 200 ms in general and 300 ms for the order give 500.
    const int atraso = FAtraso + FAtrasoPedido.value(orderId, 0);
    Resposta resposta;
    // The failure branches never reach the order code, so a failing POST creates no order and a
    // failing DELETE cancels none.
    switch (falha) {
    case Falha::Erro500:
        resposta = {500, erroJson(500, QStringLiteral("Internal Server Error"))};
        break;
    // Status 200 with a body that is not JSON tests a client that looks only at the status.
    case Falha::JsonInvalido:
        resposta = {200, QByteArrayLiteral("<html>Bad Gateway</html>")};
        break;
    case Falha::Fechar:
        resposta = {0, {}};
        break;
    case Falha::Nenhuma:
        if (caminho == QStringLiteral("/pdvauth") && metodo == "POST") {
            const QJsonObject c = QJsonDocument::fromJson(corpo).object();
            // All three credentials must match exactly; a body that is not JSON reads as empty
            // values.
            if (c.value(QStringLiteral("access_key")).toString() != FCredenciais.accessKey ||
                c.value(QStringLiteral("secret_key")).toString() != FCredenciais.secretKey ||
                c.value(QStringLiteral("client_id")).toString() != FCredenciais.clientId) {
                resposta = {401, erroJson(401, QStringLiteral("Invalid credentials"))};
                break;
            }
            ++FAutenticacoes;
            resposta = emitirTokens();
        } else if (caminho == QStringLiteral("/refresh-token") && metodo == "POST") {
            if (!tokenValido(autorizacao, true)) {
                resposta = {401, erroJson(401, QStringLiteral("Invalid refresh token"))};
                break;
            }
            ++FRenovacoes;
            resposta = emitirTokens();
        } else if (partes.value(0) == QStringLiteral("order")) {
            if (!tokenValido(autorizacao, false))
                resposta = {401, erroJson(401, QStringLiteral("Token expired"))};
            else
                resposta = atenderPedido(metodo, partes, corpo);
        } else {
            resposta = {404, erroJson(404, QStringLiteral("Not Found"))};
        }
        break;
    }
    // Set last because the branches above replace the whole answer; failures are therefore delayed
    // too.
    resposta.atrasoMs = atraso;
    return resposta;
}

TPspDouble::Resposta TPspDouble::atenderPedido(const QByteArray& metodo, const QStringList& partes,
                                               const QByteArray& corpo) {
    if (partes.size() == 1 && metodo == "POST") {
        const QJsonObject pedido = QJsonDocument::fromJson(corpo).object();
        const QJsonArray itens = pedido.value(QStringLiteral("items")).toArray();
        const double total = pedido.value(QStringLiteral("total")).toDouble();
        const QString documento =
            pedido.value(QStringLiteral("buyer")).toObject().value(QStringLiteral("cpf_cnpj")).toString();
        if (pedido.value(QStringLiteral("order_ref")).toString().isEmpty() ||
            pedido.value(QStringLiteral("wallet")).toString().isEmpty() || total <= 0 || itens.isEmpty() ||
            (!documento.isEmpty() && documento.size() != 11 && documento.size() != 14))
            return {400, erroJson(400, QStringLiteral("Invalid order"))};
        Pedido novo;
        novo.orderId = novoId();
        novo.status = QStringLiteral("pending");
        novo.orderRef = pedido.value(QStringLiteral("order_ref")).toString();
        novo.wallet = pedido.value(QStringLiteral("wallet")).toString();
        novo.total = total;
        novo.corpo = pedido;
        novo.criado = QDateTime::currentDateTimeUtc();
        novo.qrCodeText = MontarBrCode(QStringLiteral("pix.psp-double.local/qr/v2/") + novo.orderId, total,
                                       QStringLiteral("CLUBE TESTE"), QStringLiteral("SAO PAULO"));
        FPedidos.insert(novo.orderId, novo);
        const QJsonObject saida{{QStringLiteral("order_id"), novo.orderId},
                                {QStringLiteral("status"), novo.status},
                                {QStringLiteral("wallet"), novo.wallet},
                                {QStringLiteral("qr_code"), QStringLiteral("data:image/png;base64,")},
                                {QStringLiteral("qr_code_text"), novo.qrCodeText},
                                {QStringLiteral("deep_link"), QJsonValue(QJsonValue::Null)},
                                {QStringLiteral("pix_dict_key"), QStringLiteral("chave@psp-double.local")},
                                {QStringLiteral("pix_psp"), QStringLiteral("PSP Double")}};
        return {201, QJsonDocument(saida).toJson(QJsonDocument::Compact)};
    }
    if (partes.size() != 2)
        return {404, erroJson(404, QStringLiteral("Not Found"))};
    auto it = FPedidos.find(partes[1]);
    if (it == FPedidos.end())
        return {404, erroJson(404, QStringLiteral("Order not Found"))};
    if (metodo == "GET") {
        const bool pago = it->status == QStringLiteral("approved");
        const QJsonObject saida{{QStringLiteral("order_id"), it->orderId},
                                {QStringLiteral("status"), it->status},
                                {QStringLiteral("wallet"), it->wallet},
                                {QStringLiteral("wallet_payment_id"), textoOuNulo(it->walletPaymentId)},
                                {QStringLiteral("external_id"), it->orderRef},
                                {QStringLiteral("total_order"), it->total},
                                {QStringLiteral("paid_amount"), pago ? it->total : 0.0},
                                {QStringLiteral("created_at"), it->criado.toString(Qt::ISODate)},
                                {QStringLiteral("items"), it->corpo.value(QStringLiteral("items"))},
                                {QStringLiteral("message"), QString()}};
        // The customer pays right after the bot looked: the next look (or withdrawal) meets a paid order.
        if (FPagarAposConsulta.remove(it->orderId) && it->status == QStringLiteral("pending")) {
            it->status = QStringLiteral("approved");
            it->walletPaymentId = novoId();
        }
        return {200, QJsonDocument(saida).toJson(QJsonDocument::Compact)};
    }
    if (metodo == "DELETE") {
        // Cancelling a paid order refunds it, as the provider does.
        if (it->status == QStringLiteral("pending") || it->status == QStringLiteral("pendingv"))
            it->status = QStringLiteral("cancelled");
        else if (it->status == QStringLiteral("approved"))
            it->status = QStringLiteral("refunded");
        const QJsonObject saida{{QStringLiteral("order_id"), it->orderId},
                                {QStringLiteral("status"), it->status}};
        return {200, QJsonDocument(saida).toJson(QJsonDocument::Compact)};
    }
    return {405, erroJson(405, QStringLiteral("Method Not Allowed"))};
}

// Controls for the demo and manual runs: /_double/order/<id>/<approve|expire|cancel>,
// /_double/fail/<none|500|json|close>, /_double/delay/<ms>, /_double/orders (all of them) and
// /_double/pending (only those still to be paid: what a customer in a long run looks through).
TPspDouble::Resposta TPspDouble::atenderControle(const QByteArray& metodo, const QStringList& partes) {
    const QString acao = partes.value(1);
    if (metodo == "GET" && (acao == QStringLiteral("orders") || acao == QStringLiteral("pending"))) {
        const bool pendentes = acao == QStringLiteral("pending");
        QJsonArray lista;
        for (const Pedido& p : std::as_const(FPedidos))
            if (!pendentes || p.status == QStringLiteral("pending"))
                lista.append(QJsonObject{{QStringLiteral("order_id"), p.orderId},
                                         {QStringLiteral("status"), p.status},
                                         {QStringLiteral("total"), p.total},
                                         {QStringLiteral("qr_code_text"), p.qrCodeText}});
        return {200, QJsonDocument(lista).toJson(QJsonDocument::Compact)};
    }
    if (metodo != "POST")
        return {405, erroJson(405, QStringLiteral("Method Not Allowed"))};
    if (acao == QStringLiteral("order") && partes.size() == 4) {
        auto it = FPedidos.find(partes[2]);
        if (it == FPedidos.end() || it->status != QStringLiteral("pending"))
            return {404, erroJson(404, QStringLiteral("Order not Found or not pending"))};
        static const QMap<QString, QString> novos{{QStringLiteral("approve"), QStringLiteral("approved")},
                                                  {QStringLiteral("expire"), QStringLiteral("expired")},
                                                  {QStringLiteral("cancel"), QStringLiteral("cancelled")}};
        if (!novos.contains(partes[3]))
            return {404, erroJson(404, QStringLiteral("Unknown action"))};
        it->status = novos.value(partes[3]);
        if (it->status == QStringLiteral("approved"))
            it->walletPaymentId = novoId();
        return {200, erroJson(200, it->status)};
    }
    if (acao == QStringLiteral("fail") && partes.size() == 3) {
        static const QMap<QString, Falha> falhas{{QStringLiteral("none"), Falha::Nenhuma},
                                                 {QStringLiteral("500"), Falha::Erro500},
                                                 {QStringLiteral("json"), Falha::JsonInvalido},
                                                 {QStringLiteral("close"), Falha::Fechar}};
        if (!falhas.contains(partes[2]))
            return {404, erroJson(404, QStringLiteral("Unknown failure"))};
        FFalha = falhas.value(partes[2]);
        FFalhaVezes = -1;
        return {200, erroJson(200, partes[2])};
    }
    if (acao == QStringLiteral("delay") && partes.size() == 3) {
        FAtraso = partes[2].toInt();
        return {200, erroJson(200, partes[2])};
    }
    return {404, erroJson(404, QStringLiteral("Not Found"))};
}
