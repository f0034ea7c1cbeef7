#pragma once

#include <QByteArray>
#include <QTcpServer>

// A tiny HTTP/1.1 server on 127.0.0.1 for download tests: answers every request with one prepared response,
// or never answers (to test time-outs).
class LocalHttpServer : public QTcpServer {
public:
    LocalHttpServer();

    QString url(const QString& path = QStringLiteral("/js.abr")) const;
    void respond(int status, const QByteArray& body);
    void neverAnswer() { FSilent = true; }
    int hits() const { return FHits; }

private:
    void serve(QTcpSocket* socket);

    int FStatus = 200;
    QByteArray FBody;
    bool FSilent = false;
    int FHits = 0;
};
