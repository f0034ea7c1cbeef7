#include "BrowserFixture.h"

#include "bridge/console/CreateFrmConsole.h"
#include "bridge/console/TFrmAguarde.h"
#include "bridge/console/TFrmConsole.h"
#include "bridge/records/TResultQRCodeClass.h"
#include "bridge/texts/TTranslatorInject.h"
#include "tests/support/SimulatorProgram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QWebEngineScript>

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Needs zbarimg on the machine; an empty result means that it did not start or gave no code.
QString decodeQrCode(const QByteArray& png) {
    QProcess zbar;
    zbar.start(u8("zbarimg"), {u8("--raw"), u8("-q"), u8("-")});
    if (!zbar.waitForStarted(10000))
        return QString();
    zbar.write(png);
    // The image arrives on standard input, so zbarimg knows that it is complete only when the
    // channel closes.
    zbar.closeWriteChannel();
    zbar.waitForFinished(20000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

void BrowserFixture::SetUp() {
    TTranslatorInject().SetTranslator(TLanguageInject::TL_Portugues_BR);
    ASSERT_TRUE(FDir.isValid());
    sim = std::make_unique<TWhatsAppSimulator>(simulatorOptions());
    ASSERT_TRUE(sim->start());
    ASSERT_TRUE(QFile::copy(QStringLiteral(CHATBOT_TEST_SOURCE_DIR) + u8("/resources/js.abr"),
                            folder() + u8("js.abr")))
        << "resources/js.abr is missing";
    runtime = programOnSimulator(FDir.path(), sim->webClientUrl());
    ASSERT_TRUE(runtime->StartMainProcess());
}

void BrowserFixture::TearDown() {
    if (component) {
        shutDown();
        component.reset();
    }
    sim->stop();
    letRun(300); // the browser lets go of the profile's files
}

ZEzuved& BrowserFixture::makeComponent() {
    codes.clear();
    codeSenders.clear();
    events.clear();
    component = std::make_unique<ZEzuved>(*runtime);
    TCEFConfig& config = *runtime;
    component->setConsoleFactory([&config] { return CreateFrmConsole(config); });
    component->setWaitWindowFactory(TFrmAguarde::Factory());
    QObject::connect(component.get(), &ZEzuved::OnGetQrCode, component.get(),
                     [this](QObject* sender, std::shared_ptr<TResultQRCodeClass> code) {
                         if (code && !code->AQrCode.isEmpty()) {
                             codes.push_back(code);
                             codeSenders.push_back(sender);
                         }
                     });
    const auto named = [this](const char* name) { return [this, name](QObject*) { events << u8(name); }; };
    QObject::connect(component.get(), &ZEzuved::OnConnected, component.get(), named("OnConnected"));
    QObject::connect(component.get(), &ZEzuved::OnDisconnected, component.get(), named("OnDisconnected"));
    QObject::connect(component.get(), &ZEzuved::OnAfterInjectJS, component.get(), named("OnAfterInjectJS"));
    QObject::connect(component.get(), &ZEzuved::OnAfterInitialize, component.get(),
                     named("OnAfterInitialize"));
    QObject::connect(component.get(), &ZEzuved::OnGetMyNumber, component.get(), named("OnGetMyNumber"));
    QObject::connect(
        component.get(), &ZEzuved::OnErroAndWarning, component.get(),
        [this](QObject*, const QString& error, const QString& info) { errors << error + u8("|") + info; });
    return *component;
}

// Returns the milliseconds until the callback came, or -1 if it did not come within 30 s.
qint64 BrowserFixture::shutDown() {
    bool finished = false;
    QElapsedTimer clock;
    clock.start();
    component->ShutDown(false, [&finished](bool) { finished = true; });
    if (!waitFor([&] { return finished; }, 30000))
        return -1;
    return clock.elapsed();
}

void BrowserFixture::startLogin(TFormQrCodeType mode) {
    component->setFormQrCodeType(mode);
    component->FormQrCodeStart(true);
    ASSERT_NE(console(), nullptr);
    // The code is drawn on a canvas, so the login counts as started once the page has one.
    ASSERT_TRUE(waitFor([&] { return runInPage(u8("!!document.querySelector('canvas')")).toBool(); }, 60000))
        << "no QR code on the page";
}

void BrowserFixture::scanAndWaitInitialised() {
    sim->scan();
    ASSERT_TRUE(waitFor([&] { return component->Authenticated(); }, 60000))
        << events.join(u8(", ")).toStdString();
}

TFrmConsole* BrowserFixture::console() const {
    // Gives null when there is no console or when it is of another class.
    return dynamic_cast<TFrmConsole*>(FrmConsole());
}

QVariant BrowserFixture::runInPage(const QString& script, int timeoutMs) {
    struct Answer {
        QVariant value;
        bool done = false;
    };
    TFrmConsole* frm = console();
    if (!frm || !frm->Page())
        return {};
    // Shared with the callback because a late answer can arrive after the wait has timed out and
    // this function has returned, when a local variable would be gone. Without a console, a page
    // or an answer in time the result is an invalid QVariant.
    auto answer = std::make_shared<Answer>();
    frm->Page()->runJavaScript(script, QWebEngineScript::MainWorld, [answer](const QVariant& value) {
        answer->value = value;
        answer->done = true;
    });
    waitFor([&] { return answer->done; }, timeoutMs);
    return answer->value;
}

QString BrowserFixture::pageQrCode() {
    const QString dataUrl = runInPage(u8("(function(){var c=document.querySelector('canvas');return "
                                         "c?c.toDataURL('image/png'):'';})()"))
                                .toString();
    // A data URL has a header such as "data:image/png;base64" before the comma and the image after
    // it, so only the rest is decoded. Without a canvas the script returns an empty text, which
    // has no comma, and the result is empty too.
    const qsizetype comma = dataUrl.indexOf(QLatin1Char(','));
    if (comma < 0)
        return QString();
    return decodeQrCode(QByteArray::fromBase64(dataUrl.mid(comma + 1).toLatin1()));
}
