/*
 * Answers requests on a local port with the response that respond() prepared. Bytes are gathered
 * per socket until the blank line that ends the header; then the request is counted and answered,
 * or left open in silent mode.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer() {
    // Port 0 lets the system pick a free port, which url() puts into the address.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        }
    });
}

QString LocalHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
}

void LocalHttpServer::respond(int status, const QByteArray& body) {
    FStatus = status;
    FBody = body;
    FSilent = false;
}

void LocalHttpServer::serve(QTcpSocket* socket) {
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    socket->setProperty("request", QByteArray());
    ++FHits;
    if (FSilent)
        return;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(FStatus) + " X\r\nContent-Type: text/plain\r\n" +
                          "Content-Length: " + QByteArray::number(FBody.size()) +
                          "\r\nConnection: close\r\n\r\n";
    socket->write(response + FBody);
    // Closes only after the pending response bytes are written.
    socket->disconnectFromHost();
}
