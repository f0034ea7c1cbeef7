// Hostile texts go through the request builder and run in a real page: the page must receive exactly the
// intended text, and nothing in the text may run as code.
#include "CapturingRunner.h"

#include "bridge/records/TChatList.h"
#include "bridge/script/TScriptRequests.h"

#include "tests/bridge/console/ConsoleFixture.h"
#include "tests/support/SimulatorProgram.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Decodes UTF-8, so emoji can be written as byte escapes in the cases below.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The stand-in for the command script: records every call; anything that runs injected code trips the canary.
const char* fakePage = R"(<!DOCTYPE html><html><head><script>
window.__pwned = false;
window.__received = [];
window.alert = function() { window.__pwned = true; };
window.WAPI = {
  sendMessageToID: function() { window.__received.push(Array.from(arguments)); },
  sendImage: function() { window.__received.push(Array.from(arguments)); },
  createGroup: function() { window.__received.push(Array.from(arguments)); },
  sendButtons: function() { window.__received.push(Array.from(arguments)); },
  getAllGroups: function() {}
};
</script></head><body>page</body></html>)";

// One page serves a whole suite. gtest runs the suite setup again for the derived parameterized
// suite, which gets a page of its own in the same static member after the earlier one was
// released.
class BrowserPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The flags have to come from the environment the test is started in; without them the
        // suite stops here.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
        page = std::make_unique<QWebEnginePage>();
        std::optional<bool> loaded;
        QObject::connect(page.get(), &QWebEnginePage::loadFinished, page.get(),
                         [&](bool ok) { loaded = ok; });
        page->setHtml(u8(fakePage), QUrl(u8("https://web.whatsapp.invalid/")));
        ASSERT_TRUE(waitFor([&] { return loaded.has_value(); }, 60000)) << "the page did not load";
        ASSERT_TRUE(*loaded) << "the page did not load";
    }
    static void TearDownTestSuite() { page.reset(); }

    // Turns the asynchronous runJavaScript into a call that returns the value, by waiting until
    // the callback has fired.
    static QVariant run(const QString& script) {
        QVariant result;
        bool done = false;
        // The main world is the page's own, so the script sees the window.WAPI object that the
        // page defined.
        page->runJavaScript(script, QWebEngineScript::MainWorld, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }, 30000)) << "no answer from the page";
        return result;
    }

    // Runs the built request(s) in a fresh state and returns the arguments of each recorded call.
    static QVariantList runRequests(const std::function<void(TScriptRequests&)>& build) {
        // The page outlives each test, so the canary and the recorded calls are cleared first.
        run(u8("window.__pwned = false; window.__received = []; true"));
        CapturingRunner runner;
        TScriptRequests requests(runner);
        // Building and running are separate steps: the runner only collects the scripts, which
        // then run one after another, each awaited. The recorded calls therefore stand in the
        // order of the requests.
        build(requests);
        for (const CapturingRunner::Call& call : runner.calls)
            run(call.script);
        EXPECT_FALSE(run(u8("window.__pwned")).toBool()) << "injected code ran";
        // Each element is itself a list, the arguments of one WAPI call.
        return run(u8("window.__received")).toList();
    }

    static std::unique_ptr<QWebEnginePage> page;
};

std::unique_ptr<QWebEnginePage> BrowserPage::page;

// Joins pieces that one literal cannot hold: a zero character would end the C string, and half of
// a surrogate pair has no UTF-8 form.
QString withChars(std::initializer_list<QString> parts) {
    QString out;
    for (const QString& p : parts)
        out += p;
    return out;
}

// The input is what the caller passes and the intended text is what the page must get. They differ
// where the request builder converts line breaks or replaces broken characters.
struct HostileCase {
    const char* name;
    QString input;
    QString intended;
};

// Shows the name only, so a failing case does not print its whole text.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<HostileCase> hostileCases() {
    // U+2028 and U+2029 count as line ends in JavaScript source, and older language editions do
    // not allow them raw inside a string.
    const QString ls(QChar(0x2028));
    const QString ps(QChar(0x2029));
    const QString fffd(QChar(0xFFFD));
    const QString nul(QChar(u'\0'));
    QString big;
    QString bigIntended;
    // Each round adds 14 UTF-16 units, 13 from the literal and one separator, so the text reaches
    // 140,000 units.
    for (int i = 0; i < 10000; ++i) {
        big += u8("\"'`\\</script>") + ls;
        bigIntended += u8("\"'`\\</script>") + ls;
    }
    // Most texts must come through unchanged. The others show the conversions: a typed backslash
    // and n becomes a line feed, CR LF becomes one line feed, a lone LF becomes <br>, a lone CR
    // disappears, and half a surrogate pair becomes U+FFFD. "a\r\nb\nc\rd" thus arrives as
    // "a\nb<br>cd".
    return {
        {"DoubleQuoteBreakout", u8("\"); window.__pwned = true; (\""), u8("\"); window.__pwned = true; (\"")},
        {"BackslashQuoteBreakout", u8("\\\"); window.__pwned = true; //"),
         u8("\\\"); window.__pwned = true; //")},
        {"TrailingBackslash", u8("fim\\"), u8("fim\\")},
        {"SingleQuoteAndBacktick", u8("'); alert(1); ('`${alert(2)}`"), u8("'); alert(1); ('`${alert(2)}`")},
        {"ScriptTags", u8("</script><script>alert(1)</script><!-- -->"),
         u8("</script><script>alert(1)</script><!-- -->")},
        {"LineAndParagraphSeparators", withChars({u8("a"), ls, u8("\"); alert(1); //"), ps, u8("b")}),
         withChars({u8("a"), ls, u8("\"); alert(1); //"), ps, u8("b")})},
        {"LoneSurrogates",
         withChars({u8("x"), QString(QChar(0xD800)), u8("y"), QString(QChar(0xDC00)), u8("z")}),
         withChars({u8("x"), fffd, u8("y"), fffd, u8("z")})},
        {"Nul", withChars({u8("a"), nul, u8("\"); alert(1); //")}),
         withChars({u8("a"), nul, u8("\"); alert(1); //")})},
        {"EscapeLookalikes", u8("\\u0022); alert(1); //\\x22\\"), u8("\\u0022); alert(1); //\\x22\\")},
        {"BotLineBreaks", u8("*Menu*\\n1\xEF\xB8\x8F\xE2\x83\xA3 Comprar\\n\\\\n"),
         u8("*Menu*\n1\xEF\xB8\x8F\xE2\x83\xA3 Comprar\n\\\n")},
        {"CrLfAndLoneLf", u8("a\r\nb\nc\rd"), u8("a\nb<br>cd")},
        {"EmojiWithJoiner", u8("\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBC\xE2\x80\x8D\xF0\x9F\x92\xBC ol\xC3\xA1"),
         u8("\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBC\xE2\x80\x8D\xF0\x9F\x92\xBC ol\xC3\xA1")},
        {"HundredKilobytes", big, bigIntended},
    };
}

} // namespace

class HostileMessageTest : public BrowserPage, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileMessageTest, ThePageReceivesExactlyTheIntendedText) {
    const HostileCase& c = GetParam();
    const QVariantList calls =
        runRequests([&](TScriptRequests& r) { r.Send(u8("5511987654321@c.us"), c.input); });
    // A text that broke out of its string would stop the script from parsing or change the number
    // of calls or arguments, so both counts are checked before the contents.
    ASSERT_EQ(calls.size(), 1);
    const QVariantList args = calls[0].toList();
    ASSERT_EQ(args.size(), 2);
    EXPECT_EQ(args[0].toString(), u8("5511987654321@c.us"));
    // Compared with == inside EXPECT_TRUE so that a failure prints the first 200 characters and
    // the lengths, not the whole text.
    EXPECT_TRUE(args[1].toString() == c.intended)
        << "received " << args[1].toString().left(200).toStdString() << " (" << args[1].toString().size()
        << " units), intended " << c.intended.size() << " units";
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileMessageTest, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             // gtest accepts only letters, digits and underscores here, which the
                             // case names keep to.
                             return std::string(info.param.name);
                         });

TEST_F(BrowserPage, HostileValuesInOtherPlacesStayInTheirArguments) {
    // Combines a backslash before a quote, a call to the canary, a closing script tag, a single
    // quote and a backtick, to try each way out of a string at once.
    const QString hostile = u8("x\\\"); alert(1); (\"</script>'`");
    const QVariantList calls = runRequests([&](TScriptRequests& r) {
        r.Send(hostile, u8("oi"));
        r.SendBase64(hostile, u8("1@c.us"), u8("C:\\pasta\\") + hostile, hostile);
        r.CreateGroup(hostile, hostile);
        // The buttons go in as JSON and reach the page as an array, not as text. The title and the
        // last argument are ordinary strings.
        r.SendButtons(u8("1@c.us"), hostile, u8("[{\"t\":\"\\\"</script>\\u2028\"}]"), hostile);
    });
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[0].toList(), (QVariantList{hostile, u8("oi")}));
    // the file name keeps only its last path element: what follows the last slash or backslash
    EXPECT_EQ(calls[1].toList(), (QVariantList{hostile, u8("1@c.us"), u8("script>'`"), hostile}));
    EXPECT_EQ(calls[2].toList(), (QVariantList{hostile, hostile}));
    const QVariantList buttons = calls[3].toList();
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons[2].toList().value(0).toMap().value(u8("t")).toString(),
              u8("\"</script>") + QChar(0x2028));
    EXPECT_EQ(buttons[3].toString(), hostile);
}

namespace {

// Gives the text as it looks after passing through UTF-8: whole surrogate pairs stay, and each
// half without its partner becomes U+FFFD.
QString withoutLoneSurrogates(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // Takes both halves; the extra increment steps over the low one, which would otherwise
            // be seen as alone in the next round.
            out += text.mid(i++, 2);
        } else {
            out += text[i].isSurrogate() ? QChar(QChar::ReplacementCharacter) : text[i];
        }
    }
    return out;
}

} // namespace

// The same texts on the console's own paths: written by a customer in the simulator, read by the command
// script, delivered by the console as a chat record, and sent back through the console's request.
class ConsolePathTest : public ::testing::TestWithParam<HostileCase> {
protected:
    // The simulator keeps at most this much of a customer's text.
    static constexpr qsizetype KeptText = 64 * 1024;

    // The order matters: the configuration needs the simulator's address, the console needs the
    // started configuration, and the owner must hold the command script and the console before
    // Connect. Scanning waits until the QR code's canvas is on the page, and the tests wait until
    // the script reports itself initialized.
    static void SetUpTestSuite() {
        ASSERT_TRUE(folder.isValid());
        sim = std::make_unique<TWhatsAppSimulator>();
        ASSERT_TRUE(sim->start());
        config = programOnSimulator(folder.path(), sim->webClientUrl());
        ASSERT_TRUE(config->StartMainProcess());
        QFile script(QStringLiteral(CHATBOT_TEST_SOURCE_DIR) + u8("/resources/js.abr"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        // The owner keeps the script as separate lines.
        owner.script = QString::fromUtf8(script.readAll()).split(QLatin1Char('\n'));
        console = std::make_unique<TFrmConsole>(*config);
        owner.console = console.get();
        console->setOwner(&owner);
        console->Connect();
        console->StartQrCode(TFormQrCodeType::Ft_Http, false);
        ASSERT_TRUE(waitFor([] { return runInConsole(u8("!!document.querySelector('canvas')")).toBool(); }));
        sim->scan();
        ASSERT_TRUE(waitFor([] { return owner.status == TStatusType::Inject_Initialized; }));
        // The canary goes into the live page only now, because globals set on window are lost when
        // a page loads anew.
        runInConsole(
            u8("window.__pwned = false; window.alert = function() { window.__pwned = true; }; true"));
    }
    // Closing is asynchronous, so the owner's Th_Destroy note is awaited first. The console is
    // then released before the simulator and the configuration, since it holds a reference to the
    // latter.
    static void TearDownTestSuite() {
        console->RequestClose();
        waitFor([] { return owner.has(TTypeHeader::Th_Destroy); }, 15000);
        console.reset();
        sim.reset();
        config.reset();
    }

    static QVariant runInConsole(const QString& script) {
        // Shared with the callback because the answer may come after the wait has given up; the
        // late write then lands in memory that still exists. On a time-out the result is an
        // invalid QVariant, which reads as false.
        auto answer = std::make_shared<std::pair<QVariant, bool>>();
        console->Page()->runJavaScript(script, QWebEngineScript::MainWorld, [answer](const QVariant& value) {
            *answer = {value, true};
        });
        waitFor([&] { return answer->second; }, 10000);
        return answer->first;
    }

    // The body of the first unread message of the chat the console delivered since `mark`.
    static std::optional<QString> deliveredBody(const QString& chatId, std::size_t mark) {
        // The owner's notes pile up over all cases, so the search starts at the mark and ignores
        // what earlier cases delivered.
        for (std::size_t i = mark; i < owner.notes.size(); ++i) {
            // The cast gives null for any other kind of record, and such notes are skipped.
            const auto chats = std::dynamic_pointer_cast<TChatList>(owner.notes[i].record);
            if (owner.notes[i].type != TTypeHeader::Th_GetUnreadMessages || !chats)
                continue;
            for (const auto& chat : chats->result)
                if (chat->id == chatId && !chat->messages.empty())
                    return chat->messages.front()->body;
        }
        return std::nullopt;
    }

    static QTemporaryDir folder;
    static std::unique_ptr<TWhatsAppSimulator> sim;
    static std::unique_ptr<TCEFConfig> config;
    static TestOwner owner;
    static std::unique_ptr<TFrmConsole> console;
    static int customers;
};

QTemporaryDir ConsolePathTest::folder;
std::unique_ptr<TWhatsAppSimulator> ConsolePathTest::sim;
std::unique_ptr<TCEFConfig> ConsolePathTest::config;
TestOwner ConsolePathTest::owner;
std::unique_ptr<TFrmConsole> ConsolePathTest::console;
int ConsolePathTest::customers = 0;

TEST_P(ConsolePathTest, ACustomersTextArrivesWholeAndGoesBackWithoutRunning) {
    const HostileCase& c = GetParam();
    // Each case writes from a new number, the first being 5511910000001, so its chat holds no
    // messages from another case.
    const QString phone = u8("55119%1").arg(10000000 + ++customers);
    const QString chatId = phone + u8("@c.us");
    // Taken before the message is sent, so a quick delivery cannot fall in front of it.
    const std::size_t mark = owner.notes.size();
    sim->customerMessage(phone, u8("Cliente \"'</script>"), c.input);
    ASSERT_TRUE(waitFor([&] { return deliveredBody(chatId, mark).has_value(); }));
    const QString body = *deliveredBody(chatId, mark);
    // the server keeps the first 64 KiB of a text (the big case reads the same encoded or not); half a
    // character arrives as U+FFFD
    const QString written = withoutLoneSurrogates(c.input.left(KeptText));
    // Cuts the big case to 65,536 units, which is 4681 whole rounds of 14 and the first two
    // characters of the next. Shorter texts are not affected.
    const QString intended = c.intended.left(KeptText);
    // On the way in, the text must match what the customer wrote. The line break conversions apply
    // only when the console sends, so the intended form is compared after the echo.
    EXPECT_TRUE(body == written) << "delivered " << body.left(200).toStdString() << " (" << body.size()
                                 << " units), written " << written.size() << " units";

    console->Requests().Send(chatId, body);
    // The chat belongs to this case alone, so the first bot message in it is the echo.
    ASSERT_TRUE(waitFor([&] { return !sim->botMessages(chatId).isEmpty(); }));
    const QString echoed = sim->botMessages(chatId).first().text;
    EXPECT_TRUE(echoed == intended) << "sent " << echoed.left(200).toStdString() << " (" << echoed.size()
                                    << " units), intended " << intended.size() << " units";
    // Checked last, after the text has passed through the page in both directions.
    EXPECT_FALSE(runInConsole(u8("window.__pwned")).toBool()) << "injected code ran";
}

INSTANTIATE_TEST_SUITE_P(Corpus, ConsolePathTest, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.name);
                         });
