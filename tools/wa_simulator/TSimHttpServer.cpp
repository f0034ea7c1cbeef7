/*
 * Takes in TCP connections, gathers their bytes until a whole request is there, passes it to the
 * handler and writes the answer when the reply function is called. FConnections has one entry per
 * live socket; readFrom, send and fail look the socket up first and give up when its entry is
 * gone. While an exchange waits for its answer, readFrom only stores bytes; send ends the exchange
 * and arranges another read for what piled up. Requests that break a limit or cannot be parsed go
 * to fail, which answers once and closes the connection.
 */
#include "tools/wa_simulator/TSimHttpServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

QByteArray reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 411:
        return "Length Required";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// What readFrom needs from the request line and headers. An empty method marks a request line that
// was not understood.
struct Head {
    QByteArray method;
    QByteArray target;
    qsizetype length = 0;
    bool lengthValid = true;
    bool chunked = false;
    bool close = false;
};

Head parseHead(const QByteArray& block) {
    Head head;
    const QList<QByteArray> lines = block.split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    // Exactly three parts are needed: "GET /x HTTP/1.1" passes, while "GET /x" leaves the method
    // empty and readFrom answers 400.
    if (start.size() == 3 && start[2].startsWith("HTTP/1.")) {
        head.method = start[0];
        head.target = start[1];
        // HTTP/1.0 closes by default; a Connection header found below replaces this choice either
        // way.
        head.close = start[2] == "HTTP/1.0";
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            // Text, overflow and negative numbers all end with lengthValid false. Without this
            // header the length stays 0, so the request has no body.
            head.length = value.toLongLong(&ok);
            head.lengthValid = ok && head.length >= 0;
        } else if (name == "transfer-encoding") {
            head.chunked = value.toLower() != "identity";
        } else if (name == "connection") {
            head.close = value.toLower() == "close";
        }
    }
    return head;
}

} // namespace

struct TSimHttpServer::Connection {
    QByteArray buffer;
    bool busy = false; // an exchange waits for its answer; later bytes wait in the buffer
    // Taken from the request head or set by fail; send then closes the socket after writing.
    bool closeAfter = false;
    quint64 exchange = 0; // counts exchanges, so a late reply to an old one is dropped
};

TSimHttpServer::TSimHttpServer(Handler handler, QObject* parent)
    : QObject(parent), FHandler(std::move(handler)), FServer(new QTcpServer(this)) {
    connect(FServer, &QTcpServer::newConnection, this, [this] { accept(); });
}

TSimHttpServer::~TSimHttpServer() {
    close();
}

bool TSimHttpServer::listen(const QHostAddress& address, quint16 port) {
    // A call while already listening returns true and keeps the first address and port.
    return FServer->isListening() || FServer->listen(address, port);
}

void TSimHttpServer::close() {
    FServer->close();
    // Connections accepted but not yet taken are cut too, as a server that goes away cuts them.
    while (QTcpSocket* waiting = FServer->nextPendingConnection()) {
        waiting->abort();
        waiting->deleteLater();
    }
    // The sockets are copied out and the map is emptied first, because abort can emit
    // disconnected, whose slot erases from the map that would be walked here.
    std::vector<QTcpSocket*> sockets;
    for (const auto& entry : FConnections)
        sockets.push_back(entry.first);
    FConnections.clear();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

quint16 TSimHttpServer::port() const {
    return FServer->serverPort();
}

bool TSimHttpServer::isListening() const {
    return FServer->isListening();
}

TSimHttpServer::Response TSimHttpServer::json(int status, const QByteArray& body) {
    Response response;
    response.status = status;
    response.body = body;
    return response;
}

TSimHttpServer::Response TSimHttpServer::error(int status, const QString& message) {
    return json(status,
                QJsonDocument(QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("erro"), message}})
                    .toJson(QJsonDocument::Compact));
}

void TSimHttpServer::accept() {
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
        // The connection over the limit is cut without an HTTP answer: 256 entries may exist, the
        // next socket is aborted.
        if (FConnections.size() >= static_cast<size_t>(MaxConnections)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(this);
        FConnections.emplace(socket, std::make_unique<Connection>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // With the entry erased, a late reply finds nothing in send. The socket is deleted later
        // because this runs inside its own signal.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            FConnections.erase(socket);
            socket->deleteLater();
        });
    }
}

void TSimHttpServer::readFrom(QTcpSocket* socket) {
    const auto found = FConnections.find(socket);
    if (found == FConnections.end())
        return;
    Connection& connection = *found->second;
    // Tested before reading, so the buffer holds at most 16 KiB + 32 MiB = 33570816 bytes,
    // including what arrives while an exchange is pending.
    if (connection.buffer.size() + socket->bytesAvailable() > MaxHeader + MaxBody) {
        fail(socket, 413, QStringLiteral("Requisição grande demais"));
        return;
    }
    connection.buffer += socket->readAll();
    if (connection.busy)
        return; // handled once the pending answer has gone out

    const qsizetype end = connection.buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (connection.buffer.size() > MaxHeader)
            fail(socket, 431, QStringLiteral("Cabeçalho grande demais"));
        return;
    }
    // The blank line can arrive in the same read that takes the head over the limit, so the size
    // is tested here as well.
    if (end > MaxHeader) {
        fail(socket, 431, QStringLiteral("Cabeçalho grande demais"));
        return;
    }
    const Head head = parseHead(connection.buffer.left(end));
    if (head.method.isEmpty() || !head.lengthValid) {
        fail(socket, 400, QStringLiteral("Requisição inválida"));
        return;
    }
    if (head.chunked) {
        fail(socket, 411, QStringLiteral("Envie o corpo com Content-Length"));
        return;
    }
    // Judged by the announced length, so an oversized body is refused before it has arrived.
    if (head.length > MaxBody) {
        fail(socket, 413, QStringLiteral("Corpo grande demais"));
        return;
    }
    // The 4 is the blank line itself: with end = 100 and a length of 20, the buffer needs 124
    // bytes.
    if (connection.buffer.size() < end + 4 + head.length)
        return; // the rest of the body is still on its way

    Request request;
    request.method = head.method;
    request.body = connection.buffer.mid(end + 4, head.length);
    // Only this request's bytes are removed; the start of a following request stays for the read
    // that send arranges.
    connection.buffer.remove(0, end + 4 + head.length);
    const QUrl url(QString::fromUtf8(head.target), QUrl::StrictMode);
    request.path = url.path(QUrl::FullyDecoded);
    request.query = QUrlQuery(url);
    // This state must be set before the handler runs: it may reply at once, and send then reads
    // closeAfter and clears busy.
    connection.busy = true;
    connection.closeAfter = head.close;
    const quint64 exchange = ++connection.exchange;

    // The reply function may outlive the socket, so it holds a pointer that turns null on
    // deletion. The flag is shared by its copies, so one call counts among them all.
    QPointer<QTcpSocket> guard(socket);
    auto replied = std::make_shared<bool>(false);
    FHandler(request, [this, guard, exchange, replied](const Response& response) {
        if (*replied || !guard)
            return;
        *replied = true;
        send(guard, exchange, response);
    });
}

void TSimHttpServer::send(QTcpSocket* socket, quint64 exchange, const Response& response) {
    const auto found = FConnections.find(socket);
    if (found == FConnections.end() || found->second->exchange != exchange)
        return;
    Connection& connection = *found->second;
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += connection.closeAfter ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    socket->write(out + response.body);
    connection.busy = false;
    if (connection.closeAfter) {
        // What was written still goes out before the close. The disconnected signal may erase the
        // entry at once, so connection is not used after this.
        socket->disconnectFromHost();
        return;
    }
    // Bytes that arrived during the exchange may bring no new readyRead. Reading resumes from the
    // event loop, since a direct call would nest once per queued request when the handler answers
    // at once.
    if (!connection.buffer.isEmpty() || socket->bytesAvailable() > 0)
        QTimer::singleShot(0, socket, [this, socket] { readFrom(socket); });
}

void TSimHttpServer::fail(QTcpSocket* socket, int status, const QString& message) {
    const auto found = FConnections.find(socket);
    if (found == FConnections.end())
        return;
    found->second->closeAfter = true;
    found->second->buffer.clear();
    socket->disconnect(this, nullptr); // nothing more is read from this connection
    // The line above also removed the cleanup slot set by accept; without this one the entry and
    // the socket would stay behind.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
        FConnections.erase(socket);
        socket->deleteLater();
    });
    // The new exchange number makes a reply still pending for the old one stale, so it cannot be
    // written after the error.
    send(socket, ++found->second->exchange, error(status, message));
}
