/*
 * Runs one bridge console against a local WhatsApp simulator, with TestOwner in the component's
 * place. SetUp starts the simulator first, because the program's configuration needs its address,
 * then loads the command script into the owner. A test opens the console, the simulated phone
 * scans the code, and each notification lands in the owner's notes and moves its status; the wait
 * helpers poll both. TearDown closes the console while the simulator still runs.
 */
#include "ConsoleFixture.h"

#include "bridge/script/TAnswerTypes.h"
#include "bridge/texts/TTranslatorInject.h"
#include "tests/support/SimulatorProgram.h"

#include <QFile>
#include <QVariant>
#include <QWebEngineScript>

// The note is stored before the requests go out, so whatever they cause comes later in sequence().
// A type for which StatusAfter gives nothing leaves the status as it was.
void TestOwner::Int_OnNotificationCenter(TTypeHeader type, const QString& value,
                                         std::shared_ptr<TClassPadrao> record) {
    notes.push_back({type, value, record});
    if (const std::optional<TStatusType> after = StatusAfter(type))
        status = *after;
    if (type == TTypeHeader::Th_Initializing && console) {
        console->Requests().GetMyNumber();
        console->Requests().GetAllContacts(true);
    }
}

int TestOwner::count(TTypeHeader type) const {
    return static_cast<int>(
        std::count_if(notes.begin(), notes.end(), [type](const Note& n) { return n.type == type; }));
}

QStringList TestOwner::sequence() const {
    QStringList names;
    for (const Note& note : notes)
        names << TypeHeaderName(note.type);
    return names;
}

// Keeps the order of arrival and also returns null records, so callers must check each one.
std::vector<std::shared_ptr<TClassPadrao>> TestOwner::records(TTypeHeader type) const {
    std::vector<std::shared_ptr<TClassPadrao>> found;
    for (const Note& note : notes)
        if (note.type == type)
            found.push_back(note.record);
    return found;
}

// H3A_DEV_JS, when set, replaces the script in the source tree. A file that can't be opened gives
// an empty list, on which SetUp fails.
QStringList ConsoleFixture::commandScript() {
    QFile file(qEnvironmentVariableIsSet("H3A_DEV_JS")
                   ? qEnvironmentVariable("H3A_DEV_JS")
                   : QStringLiteral(CHATBOT_TEST_SOURCE_DIR) + QStringLiteral("/resources/js.abr"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
}

void ConsoleFixture::SetUp() {
    TTranslatorInject().SetTranslator(TLanguageInject::TL_Portugues_BR);
    ASSERT_TRUE(folder.isValid());
    sim = std::make_unique<TWhatsAppSimulator>();
    ASSERT_TRUE(sim->start());
    config = programOnSimulator(folder.path(), sim->webClientUrl());
    ASSERT_TRUE(config->StartMainProcess());
    owner.script = commandScript();
    ASSERT_FALSE(owner.script.isEmpty()) << "resources/js.abr is missing";
}

void ConsoleFixture::TearDown() {
    if (console)
        closeConsole();
    sim->stop();
    letRun(300); // the browser lets go of the profile's files
}

TFrmConsole::TTimings ConsoleFixture::shortTimings() {
    TFrmConsole::TTimings shortened;
    shortened.ConnectMs = 200;
    shortened.MonitoringMs = 500;
    shortened.RecoveryIntervalMs = 2000;
    return shortened;
}

void ConsoleFixture::openConsole(TFormQrCodeType mode) {
    console = std::make_unique<TFrmConsole>(*config);
    console->setTimings(timings);
    owner.console = console.get();
    console->setOwner(&owner);
    console->Connect();
    console->StartQrCode(mode, mode == TFormQrCodeType::Ft_Http);
}

void ConsoleFixture::logIn() {
    if (!console)
        openConsole();
    // The code must be on the page before the phone can scan it.
    ASSERT_TRUE(waitFor([&] { return run(QStringLiteral("!!document.querySelector('canvas')")).toBool(); }));
    sim->scan();
    ASSERT_TRUE(waitFor([&] { return owner.has(TTypeHeader::Th_Connected); }));
}

void ConsoleFixture::logInAndInitialize() {
    logIn();
    ASSERT_TRUE(waitFor([&] { return owner.status == TStatusType::Inject_Initialized; }));
}

QVariant ConsoleFixture::run(const QString& script) {
    struct Answer {
        QVariant value;
        bool done = false;
    };
    // Shared with the callback, so an answer that comes after the 10 s wait still writes to live
    // memory. On a timeout the caller gets an invalid QVariant, which reads as false or 0.
    auto answer = std::make_shared<Answer>();
    if (!console || !console->Page())
        return {};
    console->Page()->runJavaScript(script, QWebEngineScript::MainWorld, [answer](const QVariant& value) {
        answer->value = value;
        answer->done = true;
    });
    waitFor([&] { return answer->done; }, 10000);
    return answer->value;
}

void ConsoleFixture::closeConsole() {
    console->RequestClose();
    // The console is dropped after 15 s even without Th_Destroy, so a hanging close can't block
    // the test run.
    waitFor([&] { return owner.has(TTypeHeader::Th_Destroy); }, 15000);
    console.reset();
    owner.console = nullptr;
}
