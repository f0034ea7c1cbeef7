// Console texts that are no answers, are huge, malformed or nested deeply are logged once and dropped; the
// intake never fails on them.
#include "RecordingEffects.h"

#include "bridge/common/LogAdd.h"
#include "bridge/records/TResponseConsoleMessage.h"
#include "bridge/script/TConsoleAnswer.h"
#include "bridge/script/TConsoleIntake.h"
#include "bridge/script/TResponseDispatcher.h"
#include "bridge/texts/TTranslatorInject.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Every test logs into its own folder and reads back what was written.
class IntakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        TTranslatorInject().SetTranslator(TLanguageInject::TL_Portugues_BR);
        SetLogSettings({true, dir.path() + QLatin1Char('/')});
    }
    void TearDown() override { SetLogSettings({}); }

    QString log() const {
        QString all;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
            QFile file(dir.path() + QLatin1Char('/') + name);
            if (file.open(QIODevice::ReadOnly))
                all += QString::fromLatin1(file.readAll());
        }
        return all;
    }
    int count(const QString& text) const { return static_cast<int>(log().count(text)); }

    QTemporaryDir dir;
};

QString deeplyNested(int levels) {
    return q("{\"name\":\"getAllChats\",\"result\":") + QString(levels, u'[') + QString(levels, u']') +
           QLatin1Char('}');
}

} // namespace

TEST_F(IntakeTest, TextsThatAreNoEnvelopeAreLoggedAsIgnored) {
    for (const char* text :
         {"[object Object]", "Object", " {\"name\":\"x\"}", "{ name: 1 }", "", "JQMIGRATE"})
        EXPECT_EQ(TConsoleIntake::Check(q(text)), TConsoleIntake::TVerdict::Ignored) << text;
    EXPECT_EQ(count(q("CONSOLE IGNORADO")), 6);
    EXPECT_TRUE(log().contains(q("[object Object]")));
}

TEST_F(IntakeTest, TheExactEmptyReportsAreDroppedSilently) {
    EXPECT_EQ(TConsoleIntake::Check(QString::fromUtf16(FrmConsole_JS_Ignorar)),
              TConsoleIntake::TVerdict::Empty);
    EXPECT_EQ(TConsoleIntake::Check(QString::fromUtf16(FrmConsole_JS_RetornoVazio)),
              TConsoleIntake::TVerdict::Empty);
    EXPECT_EQ(log(), q(""));
    EXPECT_EQ(TConsoleIntake::Check(q("{\"result\":[] }")), TConsoleIntake::TVerdict::Envelope);
    EXPECT_EQ(count(q("- CONSOLE]")), 1);
}

TEST_F(IntakeTest, AHugeTextIsDroppedWithOneShortLogEntry) {
    QString huge = q("{\"name\":\"getUnreadMessages\",\"result\":\"");
    huge += QString(10 * 1024 * 1024, u'x');
    huge += q("\"}");
    EXPECT_EQ(TConsoleAnswer::FromConsoleText(huge), nullptr);
    EXPECT_EQ(count(q("CONSOLE IGNORADO")), 1);
    EXPECT_LT(log().size(), TConsoleIntake::LoggedPrefix + 500);
    EXPECT_TRUE(log().contains(q("caracteres")));
}

TEST_F(IntakeTest, MalformedAndDeeplyNestedEnvelopesHaveNoEffect) {
    RecordingEffects effects;
    TResponseDispatcher dispatcher(effects);
    effects.attach(dispatcher);
    const QStringList texts = {
        q("{\"name\":\"getAllChats\",\"result\":"),
        q("{\"name\":\"getAllChats\",\"result\":\"{\\\"result\\\":[{\\\"id\\\":"),
        q("{\"name\":\"getUnreadMessages\",\"result\":\"{\\\"result\\\":{\\\"id\\\":[[[[\"}"),
        q("{\"\x01\":\"\\ud800\"}"),
        deeplyNested(100000),
        q("{\"name\":\"getAllChats\",\"result\":\"") + deeplyNested(5000).replace(u'"', q("\\\"")) + q("\"}"),
        q("{\"name\":{\"name\":{}},\"result\":[1,2,3]}"),
    };
    for (const QString& text : texts) {
        const auto answer = TConsoleAnswer::FromConsoleText(text);
        ASSERT_NE(answer, nullptr);
        dispatcher.ExecuteCommandConsole(*answer);
    }
    // a chat list whose text does not parse, or nests too deeply to map, arrives empty, as the records do
    // with any text that does not fit; the other texts have no effect at all
    EXPECT_EQ(effects.lines,
              (QStringList{q("hideQr"), q("notify Th_GetUnreadMessages TChatList"), q("hideQr"),
                           q("chatList 0"), q("notify Th_GetAllChats TChatList")}));
    EXPECT_EQ(count(q("- CONSOLE]")), texts.size());
}

TEST_F(IntakeTest, AnUnknownAnswerIsReportedOnceAndLoggedAsUnknown) {
    RecordingEffects effects;
    const auto answer =
        TConsoleAnswer::FromConsoleText(q("{\"name\":\"qualquerCoisa\",\"result\":\"dados\"}"));
    ASSERT_NE(answer, nullptr);
    TResponseDispatcher dispatcher(effects);
    effects.attach(dispatcher);
    dispatcher.ExecuteCommandConsole(*answer);
    EXPECT_EQ(effects.lines, QStringList{q("error \"Retorno JS.ABR não conhecido\" \"dados\"")});
    EXPECT_EQ(count(q("Classe Desconhecida")), 1);
}

// A recorder that also notes the thread each notification arrives on.
class ThreadRecordingEffects : public RecordingEffects {
public:
    void Int_OnNotificationCenter(TTypeHeader type, const QString& value,
                                  std::shared_ptr<TClassPadrao> record) override {
        threads << QThread::currentThread();
        RecordingEffects::Int_OnNotificationCenter(type, value, std::move(record));
    }
    QList<QThread*> threads;
};

TEST(ConsoleAnswers, PostedTextsAreHandedOnInOrderOnTheDispatchersThread) {
    ThreadRecordingEffects effects;
    TResponseDispatcher dispatcher(effects);
    effects.attach(dispatcher);
    QStringList sent;
    for (int i = 0; i < 300; ++i) {
        // big and small answers mixed, and texts the intake drops in between
        const QString level = QStringLiteral("%1").arg(i) + QString(i % 7 == 0 ? 200000 : 10, u'a');
        dispatcher.Post(q("{\"name\":\"getBatteryLevel\",\"result\":\"{\\\"result\\\":\\\"") + level +
                        q("\\\"}\"}"));
        dispatcher.Post(q("not an answer"));
        sent << QStringLiteral("callback Th_GetBatteryLevel \"%1\" -").arg(level);
    }
    ASSERT_TRUE(waitFor([&] { return dispatcher.Pending() == 0; }, 60000));
    EXPECT_EQ(effects.lines.filter(q("callback")), sent);
    EXPECT_EQ(effects.threads.count(QThread::currentThread()), effects.threads.size());
}

// The answers a busy worker is still building when its dispatcher goes away reach no one: not the center of
// the dispatcher, and not a new dispatcher that comes to live at the same address, which a pointer kept by
// the worker would reach.
TEST(ConsoleAnswers, GoingAwayWhileBusyHandsNothingMoreOn) {
    RecordingEffects toTheOld;
    RecordingEffects toTheNew;
    std::optional<TResponseDispatcher> dispatcher;
    dispatcher.emplace(toTheOld);
    toTheOld.attach(*dispatcher);
    const QString big = q("{\"name\":\"getAllChats\",\"result\":\"{\\\"result\\\":[") +
                        QStringList(QList<QString>(20000, q("{\\\"id\\\":\\\"1@c.us\\\"}"))).join(u',') +
                        q("]}\"}");
    for (int i = 0; i < 5; ++i)
        dispatcher->Post(big);
    dispatcher.reset();
    dispatcher.emplace(toTheNew); // the same storage
    toTheNew.attach(*dispatcher);
    // Time for the old worker to finish its answers; anything it hands over ends the wait.
    waitFor(
        [&] { return !toTheOld.records.empty() || !toTheNew.records.empty() || dispatcher->Pending() != 0; },
        5000);
    EXPECT_TRUE(toTheOld.records.empty());
    EXPECT_TRUE(toTheNew.records.empty());
    EXPECT_EQ(dispatcher->Pending(), 0);

    dispatcher->Post(
        q("{\"name\":\"getAllChats\",\"result\":\"{\\\"result\\\":[{\\\"id\\\":\\\"1@c.us\\\"}]}\"}"));
    EXPECT_TRUE(waitFor([&] { return toTheNew.records.size() == 1; }, 60000))
        << "the new dispatcher hands on its own texts";
    EXPECT_EQ(dispatcher->Pending(), 0);
}

// The console closes its dispatcher while its events are detached: texts posted then are dropped, and answers
// the worker is still building then reach no one, also after it is opened again.
TEST(ConsoleAnswers, AClosedDispatcherDropsItsTextsAndTheAnswersInProgress) {
    RecordingEffects effects;
    TResponseDispatcher dispatcher(effects);
    effects.attach(dispatcher);
    const QString unread = q(R"({"name":"getUnreadMessages","result":"{\"result\":[{\"id\":\"1@c.us\"}]}"})");

    dispatcher.setOpen(false);
    dispatcher.Post(unread);
    EXPECT_EQ(dispatcher.Pending(), 0);

    dispatcher.setOpen(true);
    dispatcher.Post(unread);
    dispatcher.setOpen(false); // before the worker's answer is back
    ASSERT_TRUE(waitFor([&] { return dispatcher.Pending() == 0; }, 60000));
    EXPECT_TRUE(effects.records.empty());

    dispatcher.setOpen(true);
    dispatcher.Post(unread);
    ASSERT_TRUE(waitFor([&] { return dispatcher.Pending() == 0; }, 60000));
    ASSERT_EQ(effects.records.size(), 1u);
    EXPECT_NE(std::dynamic_pointer_cast<TChatList>(effects.records[0]), nullptr);
}

TEST_F(IntakeTest, HalfAnEmojiDoesNotCostTheOtherMessagesOfItsAnswer) {
    RecordingEffects effects;
    TResponseDispatcher dispatcher(effects);
    effects.attach(dispatcher);
    // What JSON.stringify writes for a text holding a lone surrogate, twice encoded like every answer.
    const QString text = q(R"({"name":"getUnreadMessages","result":"{\"result\":[)"
                           R"({\"id\":\"1@c.us\",\"messages\":[{\"body\":\"x\\ud83dy \\\\ud83d \\udc00\"}]},)"
                           R"({\"id\":\"2@c.us\",\"messages\":[{\"body\":\"\\ud83d\\ude00 ok\"}]}]}"})");
    const auto answer = TConsoleAnswer::FromConsoleText(text);
    ASSERT_NE(answer, nullptr);
    dispatcher.ExecuteCommandConsole(*answer);
    ASSERT_EQ(effects.records.size(), 1u);
    const auto chats = std::dynamic_pointer_cast<TChatList>(effects.records[0]);
    ASSERT_NE(chats, nullptr);
    ASSERT_EQ(chats->result.size(), 2u);
    EXPECT_EQ(chats->result[0]->messages[0]->body, q("x\uFFFDy \\ud83d \uFFFD"));
    EXPECT_EQ(chats->result[1]->messages[0]->body, q("😀 ok"));
}
