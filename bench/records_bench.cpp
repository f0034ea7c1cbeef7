// Maps a chat list of 100 chats x 20 messages (about 1 MB of the script's JSON) into records and hands it to
// the conversation manager. Prints the mapping's MB/s beside the bare parse of the same text by the JSON
// library, and the microseconds per chat of AdministrarChatList.
#include "bot/TBotManager.h"
#include "bridge/common/BridgeOperations.h"
#include "bridge/records/TChatList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Accepts the manager's commands and drops them, so the time of AdministrarChatList holds no
// browser work. SendConfirmed never calls its TSendDone, so no send is ever reported as finished.
class NullBridge : public IBridgeOperations {
public:
    void ReadMessages(const QString&) override {}
    void Send(const QString&, const QString&, const QString&) override {}
    void SendConfirmed(const QString&, const QString&, QObject*, TSendDone) override {}
    void SendBase64(const QString&, const QString&, const QString&, const QString&) override {}
};

// Builds one message whose id, quantity and time all follow from the index. Chat 3, index 5 gives
// phone 5511900000003, an id ending in 3EB05A7F, "6 passaportes" in the body and t 1765700005, so
// times rise within a chat.
QString message(int chat, int index) {
    const QString phone = QStringLiteral("55119%1").arg(chat, 8, 10, QLatin1Char('0'));
    // In a raw string the \n of the body stays a backslash and an n, which is the escape JSON
    // needs; a real line break there would make the text invalid.
    return QStringLiteral(
               R"({"id":"false_%1@c.us_3EB0%2A7F","body":"Olá! Quero comprar %3 passaportes para sábado 😀\nObrigado","type":"chat","t":%4,)"
               R"("notifyName":"Cliente %1","from":"%1@c.us","to":"5511999990000@c.us","self":"in","ack":1,"invis":false,)"
               R"("isNewMsg":true,"star":false,"recvFresh":true,"broadcast":false,"isForwarded":false,"labels":[],)"
               R"("mentionedJidList":[],"timestamp":%4,"isGroupMsg":false,"isMMS":false,"isMedia":false,"isNotification":false,)"
               R"("isPSA":false,"chatId":"%1@c.us","sender":{"id":"%1@c.us","pushname":"Cliente %1",)"
               R"("formattedName":"+55 11 9%2-0000","isBusiness":false,"isEnterprise":false,"isMe":false,"isMyContact":false,)"
               R"("isPSA":false,"isUser":true,"isWAContact":true,"labels":[],"statusMute":false,"type":"in"}})")
        .arg(phone)
        .arg(index)
        .arg(index + 1)
        .arg(1765700000 + index);
}

// The phone is padded to 8 digits just as in message(), so a chat's id equals the chatId of its
// messages.
QString chatList(int chats, int messages) {
    QStringList items;
    for (int c = 0; c < chats; ++c) {
        QStringList msgs;
        for (int m = 0; m < messages; ++m)
            msgs << message(c, m);
        // The joined messages go in with the last arg(), so no later substitution scans their text
        // for place markers.
        items << QStringLiteral(
                     R"({"id":"55119%1@c.us","pendingMsgs":false,"t":1765700000,"unreadCount":%2,)"
                     R"("archive":false,"isReadOnly":false,"muteExpiration":0,"notSpam":true,"pin":0,)"
                     R"("kind":"chat","isGroup":false,"messages":[%3]})")
                     .arg(c, 8, 10, QLatin1Char('0'))
                     .arg(messages)
                     .arg(msgs.join(u','));
    }
    return QStringLiteral("{\"result\":[") + items.join(u',') + QStringLiteral("]}");
}

// Needs at least one value. The 15 rounds give index 7, the true middle.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString text = chatList(100, 20);
    const QByteArray utf8 = text.toUtf8();
    // Counted in UTF-8 bytes and used for both speeds, although the mapping starts from the
    // QString; any conversion it does is part of its time.
    const double megabytes = static_cast<double>(utf8.size()) / (1024.0 * 1024.0);
    constexpr int rounds = 15;

    std::vector<double> parseMs;
    std::vector<double> mapMs;
    std::vector<double> managerUs;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        // The false turns exceptions off, so bad JSON comes back as a discarded value, checked
        // once the clock has been read. The parsed tree lives until the round ends, which keeps
        // its destruction out of the timings.
        const auto parsed = nlohmann::ordered_json::parse(utf8.begin(), utf8.end(), nullptr, false);
        parseMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (parsed.is_discarded())
            return 1;

        timer.restart();
        const auto chats = BuildFromText<TChatList>(text);
        mapMs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (chats->result.size() != 100)
            return 1;

        // A new manager each round starts with no conversations; a kept one would already know the
        // 100 chats from the second round on.
        TBotManager manager;
        manager.setSimultaneos(20);
        manager.setTempoInatividade(300000);
        int handled = 0;
        manager.setOnInteracao([&handled](TBotConversa&) { ++handled; });
        NullBridge bridge;
        timer.restart();
        manager.AdministrarChatList(bridge, *chats);
        // Nanoseconds to microseconds, then shared among the 100 chats: a pass of 5 ms gives 50 us
        // per chat.
        managerUs.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3 / 100.0);
        // The callback must have run 100 times, even with setSimultaneos at 20, or the time would
        // not be a cost per chat handled.
        if (handled != 100)
            return 1;
    }
    const double parse = median(parseMs);
    const double map = median(mapMs);
    std::printf("chat list: 100 chats x 20 messages, %.2f MB of JSON (median of %d rounds)\n", megabytes,
                rounds);
    std::printf("bare JSON parse (nlohmann::ordered_json): %8.2f ms  %7.1f MB/s\n", parse,
                megabytes / (parse / 1e3));
    std::printf("mapping into records (whole build):      %8.2f ms  %7.1f MB/s\n", map,
                megabytes / (map / 1e3));
    // The goal is only printed: a ratio above 3 does not change the exit code.
    std::printf("mapping / bare parse:                    %8.2f x   (goal: at most 3 x)\n", map / parse);
    std::printf("AdministrarChatList:                     %8.2f us per chat handled\n", median(managerUs));
    return 0;
}
