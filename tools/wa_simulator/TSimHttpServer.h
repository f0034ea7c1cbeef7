#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server for the simulator's pages: one exchange at a time per connection, Content-Length
// bodies only, keep-alive. An answer may be given later (long polls): the handler receives a reply function
// that may be kept and called once, from the server's thread; it does nothing when the connection is gone.
class TSimHttpServer : public QObject {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QString path; // decoded, without the query
        QUrlQuery query;
        QByteArray body;
    };

    struct Response {
        int status = 200;
        QByteArray contentType = "application/json; charset=utf-8";
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };

    using Reply = std::function<void(const Response&)>;
    using Handler = std::function<void(const Request&, const Reply&)>;

    static constexpr qsizetype MaxHeader = 16 * 1024;
    static constexpr qsizetype MaxBody = 32 * 1024 * 1024; // a picture sent by the bot, as a data URL
    static constexpr int MaxConnections = 256;

    explicit TSimHttpServer(Handler handler, QObject* parent = nullptr);
    ~TSimHttpServer() override;

    bool listen(const QHostAddress& address, quint16 port);
    void close();
    quint16 port() const;
    bool isListening() const;

    static Response json(int status, const QByteArray& body);
    static Response error(int status, const QString& message);

private:
    struct Connection;

    void accept();
    void readFrom(QTcpSocket* socket);
    void send(QTcpSocket* socket, quint64 exchange, const Response& response);
    void fail(QTcpSocket* socket, int status, const QString& message);

    Handler FHandler;
    QTcpServer* FServer;
    std::unordered_map<QTcpSocket*, std::unique_ptr<Connection>> FConnections;
};
