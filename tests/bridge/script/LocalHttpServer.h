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
    void neverAnswer() { m_silent = true; }
    int hits() const { return m_hits; }

private:
    void serve(QTcpSocket* socket);

    int m_status = 200;
    QByteArray m_body;
    bool m_silent = false;
    int m_hits = 0;
};
