// The simulator's HTTP side over real sockets: the control calls that mirror its C++ API, the long poll, the
// sessions kept in the state file, and requests that must be refused.
#include "tests/support/WaitFor.h"
#include "tools/wa_simulator/TSimEventQueue.h"
#include "tools/wa_simulator/TWhatsAppSimulator.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Turns a UTF-8 literal into a QString, so accents and emoji arrive intact. The parenthesis after
// the name makes this a function call and not the language's u8 string prefix.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// What remains of a reply once the network object is gone. A status of 0 means no HTTP status was
// received. A body that is not a JSON object makes json() return an empty object, so lookups on it
// give default values instead of failing.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

class SimulatorHttp : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so tests can rely on
    // simulator.port() belonging to a listening server.
    void SetUp() override { ASSERT_TRUE(simulator.start()); }

    Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {}) {
        // The path is substituted last, so percent escapes inside it, such as %40, are not
        // mistaken for further placeholders.
        QNetworkRequest request(
            QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(simulator.port()).arg(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply* reply = network.sendCustomRequest(request, method, body);
        // The result of the wait is not checked: if no response header came in time, the status
        // stays 0 and the caller's comparison fails.
        waitFor([&] { return reply->isFinished(); }, 30000);
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                      reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
        reply->deleteLater();
        return answer;
    }
    // With no fields given, the body sent is "{}", a valid empty object, so controls without
    // arguments still receive JSON.
    Answer post(const QString& path, const QJsonObject& body = {}) {
        return call("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

    // Exactly the bytes given, as a client that does not follow the rules would send them.
    QByteArray raw(const QByteArray& bytes) {
        // A plain socket sends dot segments, false lengths and malformed request lines unchanged,
        // where the network manager would build its own request line and headers.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, simulator.port());
        waitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
        socket.write(bytes);
        QByteArray answer;
        // Stops at the blank line that ends the headers, so the body may be missing or cut short;
        // callers should check only the status line and headers. Each pass reads before it looks
        // at the socket state, so bytes that came just before a disconnect are kept.
        waitFor(
            [&] {
                answer += socket.readAll();
                return answer.contains("\r\n\r\n") || socket.state() != QAbstractSocket::ConnectedState;
            },
            5000);
        return answer;
    }

    // Declared before the network manager and therefore destroyed after it: replies still open are
    // dropped while the server exists.
    TWhatsAppSimulator simulator;
    QNetworkAccessManager network;
};

} // namespace

// One scenario whose steps build on each other: the chat and session counts hold only in this
// order.
TEST_F(SimulatorHttp, TheControlCallsDoWhatTheCppInterfaceDoes) {
    // The phone is written with punctuation on purpose. It must be reduced to its digits,
    // 5511987654321, which with @c.us forms the chat id used below.
    const Answer message = post(
        u8("/api/cliente/mensagem"),
        {{u8("telefone"), u8("+55 (11) 98765-4321")}, {u8("nome"), u8("Maria")}, {u8("texto"), u8("Oi 😀")}});
    ASSERT_EQ(message.status, 200) << message.body.toStdString();
    const QString id = message.json().value(u8("id")).toString();
    EXPECT_TRUE(id.startsWith(u8("false_5511987654321@c.us_3EB0")));
    const QList<TSimMessage> messages = simulator.messages(u8("5511987654321@c.us"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, u8("Oi 😀"));
    EXPECT_EQ(simulator.unreadCount(u8("5511987654321@c.us")), 1);

    // Read before the group message is sent, so the single entry has to be Maria's chat.
    const QJsonArray chats = call("GET", u8("/api/chats")).json().value(u8("chats")).toArray();
    ASSERT_EQ(chats.size(), 1);
    EXPECT_EQ(chats[0].toObject().value(u8("nome")).toString(), u8("Maria"));

    // With a group given, the message is filed under the group's @g.us id, while the sender's
    // phone moves to the end of the message id.
    const Answer group = post(u8("/api/cliente/mensagem"), {{u8("telefone"), u8("5511911112222")},
                                                            {u8("texto"), u8("no grupo")},
                                                            {u8("grupo"), u8("120363000000000009")}});
    ASSERT_EQ(group.status, 200);
    EXPECT_TRUE(group.json().value(u8("id")).toString().endsWith(u8("_5511911112222@c.us")));
    EXPECT_EQ(simulator.messages(u8("120363000000000009@g.us")).size(), 1);

    EXPECT_FALSE(post(u8("/api/controle/escanear")).json().value(u8("sessao")).toString().isEmpty());
    EXPECT_EQ(simulator.sessionCount(), 1);
    EXPECT_EQ(call("GET", u8("/api/controle/estado")).json().value(u8("sessoes")).toInt(), 1);
    EXPECT_EQ(post(u8("/api/controle/derrubar"), {{u8("estado"), u8("TIMEOUT")}}).status, 200);
    EXPECT_EQ(simulator.socketState(), u8("TIMEOUT"));
    EXPECT_EQ(post(u8("/api/controle/restaurar")).status, 200);
    EXPECT_EQ(simulator.socketState(), u8("CONNECTED"));
    EXPECT_FALSE(post(u8("/api/controle/chamada"), {{u8("de"), u8("5511977770000")}})
                     .json()
                     .value(u8("id"))
                     .toString()
                     .isEmpty());
    // Kept from before the rotation, because the test can only tell that the payload changed, not
    // what it should become.
    const QString before = simulator.qrPayload();
    EXPECT_EQ(post(u8("/api/controle/girarqr")).status, 200);
    EXPECT_NE(simulator.qrPayload(), before);
    EXPECT_EQ(post(u8("/api/controle/sair")).status, 200);
    EXPECT_EQ(simulator.sessionCount(), 0);
}

TEST_F(SimulatorHttp, ServesItsPagesAndTheQrCodeFromTheProgramItself) {
    const Answer client = call("GET", u8("/"));
    EXPECT_EQ(client.status, 200);
    EXPECT_TRUE(client.contentType.startsWith("text/html"));
    EXPECT_TRUE(client.body.contains("<title>WhatsApp</title>"));
    const Answer customer = call("GET", u8("/cliente"));
    EXPECT_TRUE(customer.body.contains("Escanear QR Code"));
    EXPECT_TRUE(call("GET", u8("/whatsapp.js")).body.contains("__d"));
    const Answer qr = call("GET", u8("/qr.png"));
    EXPECT_EQ(qr.contentType, QByteArray("image/png"));
    EXPECT_TRUE(qr.body.startsWith("\x89PNG"));
    // This test never created a chat with that id, yet a picture is still served.
    EXPECT_TRUE(call("GET", u8("/api/foto?id=5511987654321%40c.us")).body.startsWith("\x89PNG"));
}

TEST_F(SimulatorHttp, ALongPollIsHeldUntilSomethingHappens) {
    // The current sequence number is the starting point of the poll, so only something that
    // happens later can complete it.
    const qint64 last = call("GET", u8("/api/chats")).json().value(u8("seq")).toInteger();
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1/api/eventos?desde=%2").arg(simulator.port()).arg(last)));
    QNetworkReply* reply = network.get(request);
    // Gives the request time to reach the server; without the pause, an unfinished reply would
    // prove nothing about it being held.
    letRun(700);
    EXPECT_FALSE(reply->isFinished()) << "nothing happened yet";
    // Sent through the C++ interface, which shows that such an event also wakes a waiting HTTP
    // client.
    simulator.customerMessage(u8("5511987654321"), u8("Maria"), u8("acordou?"));
    ASSERT_TRUE(waitFor([&] { return reply->isFinished(); }, 5000));
    const QJsonArray events =
        QJsonDocument::fromJson(reply->readAll()).object().value(u8("eventos")).toArray();
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events[0].toObject().value(u8("tipo")).toString(), u8("mensagem"));
    EXPECT_EQ(events[0].toObject().value(u8("mensagem")).toObject().value(u8("texto")).toString(),
              u8("acordou?"));
    reply->deleteLater();
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct RefusedCase {
    const char* name;
    QByteArray method;
    const char* path;
    QByteArray body;
    int status;
};

// The test framework finds this by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedRequest : public SimulatorHttp, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRequest, IsAnsweredWithAnErrorAndChangesNothing) {
    const RefusedCase& c = GetParam();
    const Answer answer = call(c.method, QString::fromUtf8(c.path), c.body);
    EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
    // The default of true makes a missing "ok", or a body that is not JSON, fail the check; only
    // an explicit false passes.
    EXPECT_FALSE(answer.json().value(u8("ok")).toBool(true));
    EXPECT_TRUE(simulator.chatIds().isEmpty());
    EXPECT_EQ(simulator.sessionCount(), 0);
}

// The status tells the refusals apart: 400 for an unusable body, 401 for a page action with no
// session or an unknown one, 405 for an existing control called with GET, and 404 for a control or
// path that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRequest,
    ::testing::Values(
        RefusedCase{"NotJson", "POST", "/api/cliente/mensagem", "{telefone: 1", 400},
        RefusedCase{"JsonArray", "POST", "/api/cliente/mensagem", "[1,2]", 400},
        RefusedCase{"BadPhone", "POST", "/api/cliente/mensagem",
                    R"({"telefone":"12; DROP TABLE","texto":"oi"})", 400},
        RefusedCase{"EmptyText", "POST", "/api/cliente/mensagem", R"({"telefone":"5511987654321"})", 400},
        RefusedCase{"PageActionWithoutSession", "POST", "/api/pagina/acao",
                    R"({"tipo":"send","chatId":"5511987654321@c.us","type":"chat","body":"x"})", 401},
        RefusedCase{
            "ForgedSession", "POST", "/api/pagina/acao",
            R"({"tipo":"send","sessao":"00000000000000000000000000000000","chatId":"5511987654321@c.us"})",
            401},
        RefusedCase{"GetOnAControl", "GET", "/api/controle/escanear", "", 405},
        RefusedCase{"UnknownControl", "POST", "/api/controle/formatar", "", 404},
        RefusedCase{"UnknownPath", "GET", "/etc/passwd", "", 404},
        RefusedCase{"EncodedTraversal", "GET", "/%2e%2e/%2e%2e/etc/passwd", "", 404},
        RefusedCase{"ResourcePath", "GET", "/:/wa_simulator/whatsapp.js", "", 404}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(SimulatorHttp, BrokenOrOversizedRequestsAreRefusedBeforeTheirBodyIsRead) {
    EXPECT_TRUE(raw("GET /../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n").startsWith("HTTP/1.1 404"));
    // Almost a gigabyte is announced but one byte is sent, so a server waiting for the body would
    // never answer; 413 has to come from the header alone.
    EXPECT_TRUE(raw("POST /api/cliente/mensagem HTTP/1.1\r\nContent-Length: 999999999\r\n\r\n{")
                    .startsWith("HTTP/1.1 413"));
    // A chunked body carries no length in advance and gets 411, even though the chunks themselves
    // are well formed.
    EXPECT_TRUE(raw("POST /api/cliente/mensagem HTTP/1.1\r\nTransfer-Encoding: "
                    "chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n")
                    .startsWith("HTTP/1.1 411"));
    EXPECT_TRUE(
        raw("GET / HTTP/1.1\r\nX-Big: " + QByteArray(20000, 'a') + "\r\n\r\n").startsWith("HTTP/1.1 431"));
    EXPECT_TRUE(
        raw("POST /api/cliente/mensagem HTTP/1.1\r\nContent-Length: -5\r\n\r\n").startsWith("HTTP/1.1 400"));
    EXPECT_TRUE(raw("HELLO\r\n\r\n").startsWith("HTTP/1.1 400"));
    // the server still serves well-formed requests afterwards
    EXPECT_EQ(call("GET", u8("/api/controle/estado")).status, 200);
}

// The inner scopes destroy one simulator before the next opens the same file, as a restart would.
// None of them is started, so sessions are loaded and saved without the server listening.
TEST(SimulatorState, SessionsSurviveARestartAndABrokenStateFileIsIgnored) {
    QTemporaryDir dir;
    TWhatsAppSimulator::Options options;
    options.stateFile = dir.path() + u8("/estado.json");
    QString token;
    {
        TWhatsAppSimulator first(options);
        token = first.scan();
        first.scan();
        EXPECT_EQ(first.sessionCount(), 2);
    }
    {
        TWhatsAppSimulator second(options);
        EXPECT_EQ(second.sessionCount(), 2);
        second.logoutAll();
    }
    // Logging out must reach the file as well, otherwise this third instance would bring back the
    // two sessions.
    EXPECT_EQ(TWhatsAppSimulator(options).sessionCount(), 0);

    QFile broken(options.stateFile);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The raw string ends inside an open quote, and the 100 letters after it never close the
    // string, the array or the object. The text is therefore invalid JSON, and its entries include
    // a path, a number and a null.
    broken.write(R"({"sessoes":["../../x", 5, null, "ABCDEF", ")" + QByteArray(100, 'z'));
    broken.close();
    EXPECT_EQ(TWhatsAppSimulator(options).sessionCount(), 0);
    EXPECT_FALSE(token.isEmpty());
}

TEST(SimulatorQr, TheCodeRotatesOnItsOwn) {
    TWhatsAppSimulator::Options options;
    options.qrRotationMs = 300;
    TWhatsAppSimulator simulator(options);
    ASSERT_TRUE(simulator.start());
    const QString first = simulator.qrPayload();
    // The wait spans ten rotation periods of 300 ms, which leaves room for a slow machine.
    EXPECT_TRUE(waitFor([&] { return simulator.qrPayload() != first; }, 3000));
    EXPECT_TRUE(simulator.qrPayload().startsWith(u8("2@")));
    // Five fields are joined by four commas, and the "2@" prefix belongs to the first of them.
    EXPECT_EQ(simulator.qrPayload().count(u8(",")), 4) << "reference, two keys, secret and platform";
}

// What a page polling from a given number gets once more events happened than the server keeps: the events
// after that number, in order, or the order to reload when the ones it missed are gone (or the number is
// from before a restart).
struct PollCase {
    const char* name;
    qint64 since;
    qint64 firstSeq; // 0: no events
    int count;
    bool reload;
};

void PrintTo(const PollCase& c, std::ostream* os) {
    *os << c.name;
}

class EventPoll : public ::testing::TestWithParam<PollCase> {};

TEST_P(EventPoll, AnswersTheEventsAfterTheNumberOrAReload) {
    const PollCase& c = GetParam();
    TSimEventQueue queue;
    for (int i = 0; i < TSimEventQueue::Kept + 10; ++i)
        queue.push({{u8("tipo"), u8("acao")}, {u8("n"), i + 1}});
    QJsonObject answer;
    queue.poll(c.since, 0, [&](const TSimHttpServer::Response& response) {
        answer = QJsonDocument::fromJson(response.body).object();
    });
    const QJsonArray events = answer.value(u8("eventos")).toArray();
    EXPECT_EQ(answer.value(u8("recarregar")).toBool(), c.reload);
    EXPECT_EQ(answer.value(u8("seq")).toInteger(), TSimEventQueue::Kept + 10);
    ASSERT_EQ(events.size(), c.count);
    for (int i = 0; i < c.count; ++i) {
        EXPECT_EQ(events[i].toObject().value(u8("seq")).toInteger(), c.firstSeq + i);
        EXPECT_EQ(events[i].toObject().value(u8("n")).toInteger(), c.firstSeq + i) << "the event itself";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventPoll,
    ::testing::Values(PollCase{"RecentNumber", TSimEventQueue::Kept + 5, TSimEventQueue::Kept + 6, 5, false},
                      PollCase{"JustBeforeTheOldestKept", 10, 11, TSimEventQueue::Kept, false},
                      PollCase{"UpToDate", TSimEventQueue::Kept + 10, 0, 0, false},
                      PollCase{"MissedEventsAreGone", 9, 0, 0, true},
                      PollCase{"NumberFromBeforeARestart", TSimEventQueue::Kept + 11, 0, 0, true}),
    [](const ::testing::TestParamInfo<PollCase>& info) { return std::string(info.param.name); });
