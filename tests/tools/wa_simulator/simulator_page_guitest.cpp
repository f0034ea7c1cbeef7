// The simulated web client page in a real Chromium: the title changes the console's login detection counts,
// the QR code the console reads from the first canvas, and the login that survives reloads and restarts.
#include "BrowserPage.h"

#include "bridge/script/ScriptTemplates.h"
#include "tools/wa_simulator/TWhatsAppSimulator.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// What zbarimg, a decoder nobody here wrote, reads from a PNG.
QString decodeQr(const QByteArray& png) {
    QTemporaryDir dir;
    const QString path = dir.path() + u8("/qr.png");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(png);
    file.close();
    QProcess zbar;
    zbar.start(u8("zbarimg"), {u8("--raw"), u8("-q"), path});
    zbar.waitForFinished(30000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

class SimulatorPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
        simulator = std::make_unique<TWhatsAppSimulator>(options());
        ASSERT_TRUE(simulator->start());
        profile = std::make_unique<QWebEngineProfile>(); // off the record: a fresh browser every test
        page = std::make_unique<BrowserPage>(profile.get());
    }
    void TearDown() override {
        page.reset();
        profile.reset();
    }
    virtual TWhatsAppSimulator::Options options() const { return {}; }

    bool qrShown() {
        return page
            ->run(u8("(function(){ var c = document.getElementsByTagName('canvas')[0];"
                     " return !!c && c.width > 0; })()"))
            .toBool();
    }
    bool loggedIn() {
        return page
            ->run(u8("(function(){ try { return require('WAWebSocketModel').Socket.state === 'CONNECTED'"
                     " && document.getElementsByTagName('canvas').length === 0; } catch (e) { return false; "
                     "} })()"))
            .toBool();
    }
    // Whether the page's element takes room on the screen (not hidden by its attribute or a style).
    bool shown(const char* id) {
        return page->run(u8("document.getElementById('%1').getClientRects().length > 0").arg(u8(id)))
            .toBool();
    }
    // Runs the console's page-mode QR template and returns the code it reported.
    QString readQrWithConsoleTemplate() {
        page->clearConsole();
        page->run(QString::fromUtf16(FrmConsole_JS_WEBmonitorQRCode));
        waitFor([&] { return !page->envelopes(u8("getQrCodeWEB")).isEmpty(); }, 10000);
        const QList<QJsonObject> answers = page->envelopes(u8("getQrCodeWEB"));
        return answers.isEmpty()
                   ? QString()
                   : answers.last().value(u8("result")).toObject().value(u8("AQrCode")).toString();
    }

    std::unique_ptr<TWhatsAppSimulator> simulator;
    std::unique_ptr<QWebEngineProfile> profile;
    std::unique_ptr<BrowserPage> page;
};

} // namespace

TEST_F(SimulatorPage, TheQrPageChangesItsTitleAtMostThreeTimes) {
    ASSERT_TRUE(page->open(simulator->webClientUrl()));
    ASSERT_TRUE(waitFor([&] { return qrShown(); }, 10000));
    simulator->rotateQr();
    letRun(1500);
    EXPECT_TRUE(qrShown());
    EXPECT_LE(page->titleChanges(), 3) << page->titles().join(u8(" ¦ ")).toStdString();
    EXPECT_EQ(page->title(), u8("WhatsApp"));
}

TEST_F(SimulatorPage, AScanLogsThePageInWithAtLeastFourTitleChanges) {
    ASSERT_TRUE(page->open(simulator->webClientUrl()));
    ASSERT_TRUE(waitFor([&] { return qrShown(); }, 10000));
    EXPECT_TRUE(shown("tela-login"));
    simulator->customerMessage(u8("5511987654321"), u8("Maria"), u8("oi"));
    simulator->scan();
    EXPECT_TRUE(waitFor([&] { return page->titleChanges() >= 4; }, 10000))
        << page->titles().join(u8(" ¦ ")).toStdString();
    EXPECT_TRUE(waitFor([&] { return loggedIn(); }, 10000));
    // Logged in, the login box is gone: the page must not look logged out.
    EXPECT_TRUE(waitFor([&] { return shown("tela-principal"); }, 10000));
    EXPECT_FALSE(shown("tela-login"));
    EXPECT_EQ(simulator->sessionCount(), 1);
    // the unread chat shows in the title, as on the real page
    EXPECT_TRUE(waitFor([&] { return page->title() == u8("(1) WhatsApp"); }, 5000))
        << page->title().toStdString();
}

// Like the real client's virtualised list, the page draws only the rows in view, newest first, while the
// title still counts every unread chat (drawn or not).
TEST_F(SimulatorPage, TheChatListDrawsTheNewestRowsOnlyAndTheTitleCountsEveryUnreadChat) {
    for (int i = 0; i < 40; ++i)
        simulator->customerMessage(QStringLiteral("55119%1").arg(70000000 + i),
                                   QStringLiteral("Antigo %1").arg(i), u8("oi"));
    ASSERT_TRUE(page->open(simulator->webClientUrl()));
    ASSERT_TRUE(waitFor([&] { return qrShown(); }, 10000));
    simulator->scan();
    ASSERT_TRUE(waitFor([&] { return page->title() == u8("(40) WhatsApp"); }, 10000))
        << page->title().toStdString();
    const auto rows = [&] {
        return page->run(u8("document.querySelectorAll('#lista-conversas li').length")).toInt();
    };
    const auto firstRow = [&] {
        return page->run(u8("document.querySelector('#lista-conversas li .nome').textContent")).toString();
    };
    EXPECT_EQ(rows(), 30);

    simulator->customerMessage(u8("5511987654321"), u8("Maria Nova"), u8("quero um passaporte"));
    EXPECT_TRUE(waitFor([&] { return page->title() == u8("(41) WhatsApp"); }, 10000))
        << page->title().toStdString();
    EXPECT_EQ(firstRow(), u8("Maria Nova"));
    EXPECT_EQ(rows(), 30);
}

TEST_F(SimulatorPage, TheConsoleTemplateReadsTheQrCodeFromTheFirstCanvas) {
    ASSERT_TRUE(page->open(simulator->webClientUrl()));
    ASSERT_TRUE(waitFor([&] { return qrShown(); }, 10000));
    const QString prefix = u8("data:image/png;base64,");
    const auto decoded = [&](const QString& code) {
        return decodeQr(QByteArray::fromBase64(code.mid(prefix.size()).toLatin1()));
    };
    QString first;
    ASSERT_TRUE(waitFor(
        [&] {
            first = readQrWithConsoleTemplate();
            return decoded(first) == simulator->qrPayload();
        },
        10000));
    ASSERT_TRUE(first.startsWith(prefix)) << first.left(80).toStdString();
    // the console takes a code of 3000 bytes or fewer for no picture at all
    EXPECT_GT(first.size() - prefix.size() + 2, 3000);

    simulator->rotateQr();
    QString second;
    EXPECT_TRUE(waitFor(
        [&] {
            second = readQrWithConsoleTemplate();
            return decoded(second) == simulator->qrPayload();
        },
        10000));
    EXPECT_NE(second, first);
}

TEST_F(SimulatorPage, AReloadRestoresTheSessionAndTheLogoutTemplateEndsIt) {
    ASSERT_TRUE(page->open(simulator->webClientUrl()));
    ASSERT_TRUE(waitFor([&] { return qrShown(); }, 10000));
    simulator->scan();
    ASSERT_TRUE(waitFor([&] { return loggedIn(); }, 10000));

    ASSERT_TRUE(page->reloadPage());
    EXPECT_TRUE(waitFor([&] { return page->titleChanges() >= 4; }, 10000))
        << page->titles().join(u8(" ¦ ")).toStdString();
    EXPECT_TRUE(waitFor([&] { return loggedIn(); }, 10000));
    EXPECT_FALSE(qrShown());

    // the program's logout request, through the command script; clearing localStorage alone would log nothing
    // out
    page->run(u8("localStorage.clear(); true"));
    ASSERT_TRUE(page->reloadPage());
    ASSERT_TRUE(waitFor([&] { return loggedIn(); }, 10000)) << "the session is not kept in localStorage";
    QFile script(QString::fromUtf8(CHATBOT_JS_ABR));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    page->run(QString::fromUtf8(script.readAll()));
    page->clearTitles();
    page->run(QString::fromUtf16(FrmConsole_JS_VAR_Logout));
    EXPECT_TRUE(waitFor([&] { return qrShown(); }, 15000));
    EXPECT_EQ(simulator->sessionCount(), 0) << "the device is unlinked at the server";
    letRun(1000);
    EXPECT_LE(page->titleChanges(), 3) << page->titles().join(u8(" ¦ ")).toStdString();
}

TEST_F(SimulatorPage, ThePhoneUnlinkingEveryDeviceBringsTheQrCodeBack) {
    ASSERT_TRUE(page->open(simulator->webClientUrl()));
    ASSERT_TRUE(waitFor([&] { return qrShown(); }, 10000));
    simulator->scan();
    ASSERT_TRUE(waitFor([&] { return loggedIn(); }, 10000));
    simulator->logoutAll();
    EXPECT_EQ(simulator->sessionCount(), 0);
    EXPECT_TRUE(waitFor([&] { return qrShown(); }, 15000));
}

// The server goes away while the page syncs its login: the sync ends, but the socket stays in TIMEOUT until
// the server answers again, as the real client's does; a page that looked connected then would hide the loss
// from the command script for good.
TEST_F(SimulatorPage, AServerGoneDuringTheLoginSyncKeepsTheSocketInTimeoutUntilItAnswers) {
    ASSERT_TRUE(page->open(simulator->webClientUrl()));
    ASSERT_TRUE(waitFor([&] { return qrShown(); }, 10000));
    const quint16 port = simulator->port();
    const auto socketState = [&] {
        return page->run(u8("require('WAWebSocketModel').Socket.state")).toString();
    };
    simulator->scan();
    ASSERT_TRUE(waitFor([&] { return page->titles().contains(u8("Conectando… | WhatsApp")); }, 10000, 5))
        << page->titles().join(u8(" ¦ ")).toStdString();
    simulator->stop();
    ASSERT_TRUE(waitFor([&] { return shown("tela-principal"); }, 10000));
    letRun(1500);
    EXPECT_EQ(socketState(), u8("TIMEOUT"));

    ASSERT_TRUE(simulator->start(port));
    EXPECT_TRUE(waitFor([&] { return socketState() == u8("CONNECTED"); }, 30000))
        << socketState().toStdString();
}

TEST(SimulatorRestart, ASessionSurvivesANewProgramStartWithTheSameProfileAndStateFile) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"));
    QTemporaryDir dir;
    TWhatsAppSimulator::Options options;
    options.stateFile = dir.path() + u8("/estado.json");
    quint16 port = 0;
    {
        TWhatsAppSimulator simulator(options);
        ASSERT_TRUE(simulator.start());
        port = simulator.port();
        QWebEngineProfile profile(u8("wa-sim-test"));
        profile.setPersistentStoragePath(dir.path() + u8("/perfil"));
        BrowserPage page(&profile);
        ASSERT_TRUE(page.open(simulator.webClientUrl()));
        ASSERT_TRUE(waitFor(
            [&] { return page.run(u8("!!document.getElementsByTagName('canvas')[0]")).toBool(); }, 10000));
        simulator.scan();
        ASSERT_TRUE(waitFor([&] { return page.titleChanges() >= 4; }, 10000));
        letRun(500);
    }
    // A new simulator process (same state file, same address) and a new browser on the same profile folder.
    TWhatsAppSimulator simulator(options);
    ASSERT_TRUE(simulator.start(port));
    EXPECT_EQ(simulator.sessionCount(), 1);
    QWebEngineProfile profile(u8("wa-sim-test"));
    profile.setPersistentStoragePath(dir.path() + u8("/perfil"));
    BrowserPage page(&profile);
    ASSERT_TRUE(page.open(simulator.webClientUrl()));
    EXPECT_TRUE(waitFor([&] { return page.titleChanges() >= 4; }, 10000))
        << page.titles().join(u8(" ¦ ")).toStdString();
    EXPECT_FALSE(page.run(u8("!!document.getElementsByTagName('canvas')[0]")).toBool());
}

// The rehearsal's path: a person writes on the customer page, the command script in the web client page
// reports it, the bot's reply comes back to the customer page, formatted, and nothing in it runs as code.
TEST_F(SimulatorPage, TheCustomerPageWritesAsACustomerAndShowsTheRepliesAsText) {
    ASSERT_TRUE(page->open(simulator->webClientUrl()));
    ASSERT_TRUE(waitFor([&] { return qrShown(); }, 10000));
    simulator->scan();
    ASSERT_TRUE(waitFor([&] { return loggedIn(); }, 10000));
    QFile script(QString::fromUtf8(CHATBOT_JS_ABR));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    page->run(QString::fromUtf8(script.readAll()));
    page->run(u8("startMonitor(1); true"));

    BrowserPage customer(profile.get());
    ASSERT_TRUE(customer.open(simulator->customerUrl()));
    EXPECT_EQ(customer.title(), u8("Simulador de clientes do WhatsApp"));
    customer.run(u8("document.getElementById('telefone').value = '5511987654321';"
                    "document.getElementById('nome').value = 'Maria';"
                    "document.getElementById('form-cliente').requestSubmit();"
                    "document.getElementById('texto').value = 'Quero comprar 😀';"
                    "document.getElementById('form-mensagem').requestSubmit(); true"));
    ASSERT_TRUE(waitFor([&] { return !simulator->messages(u8("5511987654321@c.us")).isEmpty(); }, 10000));
    EXPECT_EQ(simulator->messages(u8("5511987654321@c.us")).first().text, u8("Quero comprar 😀"));
    EXPECT_EQ(simulator->messages(u8("5511987654321@c.us")).first().authorName, u8("Maria"));
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QString& line : page->console())
                if (line.contains(u8("Quero comprar 😀")))
                    return true;
            return false;
        },
        10000));

    page->run(u8(
        "WAPI.sendMessageToID('5511987654321@c.us', '*Olá* <img src=x onerror=\"window.__pwned=1\">\\nLinha "
        "2');"
        "WAPI.sendImage('data:image/"
        "png;base64,"
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==',"
        " '5511987654321@c.us', 'catalogo.png', 'Catálogo'); true"));
    ASSERT_TRUE(waitFor(
        [&] {
            return customer.run(u8("document.querySelectorAll('#mensagens .bolha.bot').length")).toInt() >= 2;
        },
        10000));
    const QString bubble = u8("document.querySelectorAll('#mensagens .bolha.bot')[0]");
    EXPECT_EQ(customer.run(bubble + u8(".querySelector('strong').textContent")).toString(), u8("Olá"));
    EXPECT_TRUE(customer.run(bubble + u8(".textContent")).toString().contains(u8("<img src=x")));
    EXPECT_EQ(customer.run(bubble + u8(".querySelectorAll('br').length")).toInt(), 1);
    EXPECT_EQ(customer.run(bubble + u8(".querySelectorAll('img').length")).toInt(), 0);
    EXPECT_TRUE(
        customer.run(u8("document.querySelectorAll('#mensagens .bolha.bot')[1].querySelector('img').src"))
            .toString()
            .startsWith(u8("data:image/png;base64,")));
    EXPECT_FALSE(customer.run(u8("!!window.__pwned")).toBool());
    EXPECT_FALSE(page->run(u8("!!window.__pwned")).toBool());
}

// "Escanear QR Code" plays the phone reading the code; the page says so where the buttons are, so the person
// who clicked sees that something happened before the program's window turns ONLINE.
TEST_F(SimulatorPage, ScanningOnTheCustomerPageShowsThatTheCodeWasRead) {
    ASSERT_TRUE(page->open(simulator->webClientUrl()));
    ASSERT_TRUE(waitFor([&] { return qrShown(); }, 10000));
    BrowserPage customer(profile.get());
    ASSERT_TRUE(customer.open(simulator->customerUrl()));
    const QString retorno = u8("document.getElementById('retorno')");
    EXPECT_EQ(customer.run(retorno + u8(".getClientRects().length")).toInt(), 0) << "nothing to say yet";

    customer.run(u8("document.getElementById('bt-escanear').click(); true"));
    ASSERT_TRUE(waitFor(
        [&] { return customer.run(retorno + u8(".textContent")).toString().contains(u8("QR Code lido")); },
        10000));
    EXPECT_GT(customer.run(retorno + u8(".getClientRects().length")).toInt(), 0) << "in view";
    EXPECT_TRUE(waitFor([&] { return loggedIn(); }, 10000)) << "and the page logs in";
}

// The customer page in windows of several sizes (a frame of that size in the page): empty or with a long
// conversation it never grows past the window; the text box, "Enviar" and the newest message stay in view,
// also when the list gets shorter after the message came in (the header's status arrives later and may wrap).
TEST_F(SimulatorPage, TheCustomerPageKeepsTheTextBoxSendAndTheNewestMessageInView) {
    const QString phone = u8("5511987654321");
    for (int i = 1; i <= 25; ++i)
        simulator->customerMessage(phone, u8("Maria"),
                                   u8("Mensagem %1\nsegunda linha\nterceira linha").arg(i));
    BrowserPage customer(profile.get());
    ASSERT_TRUE(customer.open(simulator->customerUrl()));
    const QString frame = u8("document.getElementById('quadro').contentWindow");
    const auto inFrame = [&](const QString& body) {
        return customer.run(u8("(function(w, d){ %1 })(%2, %2.document)").arg(body, frame));
    };
    const auto inView = [&](const char* id) {
        return inFrame(u8("var r = d.getElementById('%1').getBoundingClientRect();"
                          " return r.width > 0 && r.top >= 0 && r.left >= 0 && r.bottom <= w.innerHeight"
                          " && r.right <= w.innerWidth;")
                           .arg(u8(id)))
            .toBool();
    };
    const auto grows = [&] {
        return inFrame(u8("var s = d.scrollingElement;"
                          " return s.scrollHeight > w.innerHeight || s.scrollWidth > w.innerWidth;"))
            .toBool();
    };
    const auto newestInView = [&](const QString& text) {
        return inFrame(
                   u8("var box = d.getElementById('mensagens'), all = box.querySelectorAll('.bolha'),"
                      " last = all[all.length - 1];"
                      " if (!last || last.textContent.indexOf('%1') < 0) return false;"
                      " var r = last.getBoundingClientRect(), c = box.getBoundingClientRect();"
                      " return r.top >= c.top - 1 && r.bottom <= c.bottom + 1 && c.bottom <= w.innerHeight;")
                       .arg(text))
            .toBool();
    };

    int novas = 0;
    for (const QSize window : {QSize(1280, 800), QSize(1024, 600), QSize(760, 460)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(window.width()).arg(window.height()).toStdString());
        customer.run(u8("var old = document.getElementById('quadro'); if (old) old.remove();"
                        " var f = document.createElement('iframe'); f.id = 'quadro'; f.src = '/cliente';"
                        " f.style.cssText = 'position: fixed; left: 0; top: 0; border: 0; width: %1px;"
                        " height: %2px'; document.body.appendChild(f); true")
                         .arg(window.width())
                         .arg(window.height()));
        ASSERT_TRUE(waitFor(
            [&] {
                return customer
                    .run(u8("(function(){ var f = document.getElementById('quadro'); var d = f && "
                            "f.contentDocument; return !!d && d.readyState === 'complete' && "
                            "d.getElementById('conversas').children.length > 0; })()"))
                    .toBool();
            },
            30000));
        EXPECT_TRUE(inView("bt-enviar"));
        EXPECT_FALSE(grows());

        inFrame(u8("d.getElementById('telefone').value = '%1'; d.getElementById('nome').value = 'Maria';"
                   " d.getElementById('form-cliente').requestSubmit(); return true;")
                    .arg(phone));
        EXPECT_TRUE(waitFor([&] { return newestInView(u8("Mensagem %1").arg(25 + novas)); }, 30000));
        // A message arriving while the conversation is open.
        ++novas;
        simulator->customerMessage(phone, u8("Maria"), u8("Mensagem %1\núltima").arg(25 + novas));
        EXPECT_TRUE(waitFor([&] { return newestInView(u8("Mensagem %1").arg(25 + novas)); }, 30000));
        EXPECT_TRUE(inView("texto"));
        EXPECT_TRUE(inView("bt-enviar"));
        EXPECT_FALSE(grows());
        // A long status or error in the header, then the bot's "digitando…" under the title: the list gets
        // shorter with nothing re-rendering it.
        inFrame(u8("d.getElementById('estado').textContent = 'Erro: ' + 'conexão recusada '.repeat(8);"
                   " return true;"));
        EXPECT_TRUE(newestInView(u8("Mensagem %1").arg(25 + novas)));
        inFrame(u8("d.getElementById('digitando').hidden = false; return true;"));
        EXPECT_TRUE(newestInView(u8("Mensagem %1").arg(25 + novas)));
        EXPECT_TRUE(inView("texto"));
        EXPECT_TRUE(inView("bt-enviar"));
        EXPECT_FALSE(grows());
    }
}

// The bot's typing state reaches the customer's phone only through the client's chat-state module with a chat
// id object, as peers call it; the customer page shows "digitando…" until the bot's message arrives.
TEST_F(SimulatorPage, TheCustomerPageShowsTheBotTypingUntilItsMessage) {
    ASSERT_TRUE(page->open(simulator->webClientUrl()));
    ASSERT_TRUE(waitFor([&] { return qrShown(); }, 10000));
    simulator->scan();
    ASSERT_TRUE(waitFor([&] { return loggedIn(); }, 10000));
    QFile script(QString::fromUtf8(CHATBOT_JS_ABR));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    page->run(QString::fromUtf8(script.readAll()));
    const QString chat = u8("5511987654321@c.us");
    simulator->customerMessage(chat, u8("Maria"), u8("oi"));

    BrowserPage customer(profile.get());
    ASSERT_TRUE(customer.open(simulator->customerUrl()));
    customer.run(u8("document.getElementById('telefone').value = '5511987654321';"
                    "document.getElementById('form-cliente').requestSubmit(); true"));
    const auto typingShown = [&] {
        return customer
            .run(u8("(function(){ var e = document.getElementById('digitando');"
                    " return !!e && !e.hidden; })()"))
            .toBool();
    };
    ASSERT_TRUE(waitFor([&] { return page->run(u8("!!WAPI.setTyping")).toBool(); }, 5000));

    page->run(u8("window.__refused = null; require('WAWebChatStateBridge').sendChatStateComposing('") + chat +
              u8("').catch(function (e) { window.__refused = e.name; }); true"));
    ASSERT_TRUE(waitFor([&] { return !page->run(u8("window.__refused")).isNull(); }, 5000));
    EXPECT_EQ(page->run(u8("window.__refused")).toString(), u8("TypeError"));
    EXPECT_TRUE(simulator->actions(u8("chatState")).isEmpty());
    EXPECT_FALSE(typingShown());

    page->run(u8("WAPI.setTyping('") + chat + u8("', true); true"));
    ASSERT_TRUE(waitFor(typingShown, 10000));
    page->run(u8("WAPI.sendMessageToID('") + chat + u8("', 'Olá!'); true"));
    ASSERT_TRUE(waitFor([&] { return !typingShown(); }, 10000));
    EXPECT_EQ(customer.run(u8("document.querySelectorAll('#mensagens .bolha.bot').length")).toInt(), 1);
    const QList<TSimAction> states = simulator->actions(u8("chatState"));
    ASSERT_EQ(states.size(), 1);
    EXPECT_EQ(states[0].values.value(u8("chatId")).toString(), chat);
    EXPECT_EQ(states[0].values.value(u8("state")).toString(), u8("composing"));
}
