/*
 * Checks that TShipayCliente gives up on a server whose certificate is self-signed before it sends
 * a request. The local server makes its own key and certificate with the openssl program and
 * counts what reaches it in `pedidos`. The test first gets an answer with verification switched
 * off, then asks through the client and expects the count not to move. The first step gives the
 * second its meaning: without it, a server that is down would look like a refusal.
 */
#include "PixTeste.h"
#include "tests/support/WaitFor.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// An HTTPS server with a self-signed certificate that answers every request with an empty JSON object.
class ServidorAutoAssinado {
public:
    // Gives false when openssl is missing, fails or takes over a minute, or when its two files
    // cannot be read.
    bool iniciar() {
        const QString chave = pasta.filePath(QStringLiteral("chave.pem"));
        const QString certificado = pasta.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                       QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                       QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                       QStringLiteral("-keyout"), chave, QStringLiteral("-out"), certificado});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return false;
        QFile arquivoChave(chave);
        QFile arquivoCertificado(certificado);
        if (!arquivoChave.open(QIODevice::ReadOnly) || !arquivoCertificado.open(QIODevice::ReadOnly))
            return false;
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setPrivateKey(QSslKey(arquivoChave.readAll(), QSsl::Rsa));
        ssl.setLocalCertificate(QSslCertificate(arquivoCertificado.readAll()));
        // Concerns the server's side only: it asks its clients for no certificate.
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        servidor.setSslConfiguration(ssl);
        // QSslServer queues a connection once its TLS handshake is done, so a client that breaks
        // off the handshake never gets as far as the counter.
        QObject::connect(&servidor, &QTcpServer::pendingConnectionAvailable, &servidor, [this] {
            while (QTcpSocket* socket = servidor.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // Counts readyRead signals, which equals the number of requests while each
                    // short request arrives in one piece.
                    ++pedidos;
                    socket->readAll();
                    // Content-Length 2 is the length of the "{}" body.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                                  "Connection: close\r\n\r\n{}");
                    socket->disconnectFromHost();
                });
            }
        });
        // No port is given, so the system picks a free one; endereco() is useful only after this
        // succeeds.
        return servidor.listen(QHostAddress::LocalHost);
    }

    QUrl endereco() const { return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(servidor.serverPort())); }

    QTemporaryDir pasta;
    QSslServer servidor;
    int pedidos = 0;
};

// Certificate verification is always on: a provider address whose certificate nobody vouches for is refused
// before any request leaves, although the server itself answers.
TEST(ClienteShipayTls, RefusesAServerWhoseCertificateIsNotTrusted) {
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    ServidorAutoAssinado servidor;
    ASSERT_TRUE(servidor.iniciar());

    // The server works: a client that skips verification gets its answer.
    QNetworkAccessManager rede;
    QNetworkRequest controle(QUrl(servidor.endereco().toString() + QStringLiteral("/order/x")));
    QSslConfiguration semVerificacao = controle.sslConfiguration();
    // Verification is off for this control request alone; the client under test is given no such
    // setting.
    semVerificacao.setPeerVerifyMode(QSslSocket::VerifyNone);
    controle.setSslConfiguration(semVerificacao);
    QNetworkReply* resposta = rede.get(controle);
    waitFor([resposta] { return resposta->isFinished(); }, 20000);
    ASSERT_EQ(resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    ASSERT_EQ(servidor.pedidos, 1);

    TPixConfig config;
    config.enderecoSandbox = servidor.endereco();
    config.tempoLimiteMs = 5000;
    TShipayCliente cliente(config);
    TContaPix conta;
    conta.pix_client_id = QStringLiteral("c");
    conta.pix_secret_key = QStringLiteral("s");
    conta.pix_acess_key = QStringLiteral("a");
    cliente.Configurar(conta, nullptr);
    const TRespostaShipay r =
        Esperar([&](auto retorno) { cliente.ConsultarPedido(QStringLiteral("x"), retorno); });
    EXPECT_FALSE(r.ok);
    // No HTTP status at all: the connection ended before any answer could exist.
    EXPECT_EQ(r.codigo, 0);
    EXPECT_FALSE(r.erro.isEmpty());
    EXPECT_EQ(servidor.pedidos, 1); // the credentials never left
}
