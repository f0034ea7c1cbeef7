#pragma once

#include "bridge/component/ZEzuved.h"
#include "bridge/runtime/TCEFConfig.h"
#include "tests/support/WaitFor.h"
#include "tools/wa_simulator/TWhatsAppSimulator.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class TFrmConsole;
class TResultQRCodeClass;

QString u8(const char* text);
// Readable failure output for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
// What a QR code picture (PNG) says, read by zbarimg; empty when it reads nothing.
QString decodeQrCode(const QByteArray& png);

// The bridge component as the application has it: the real console (CreateFrmConsole) in a real Chromium,
// the real wait window, against a running WhatsApp Web simulator, in a program folder of its own (settings
// file pointing at the simulator, our js.abr, the browser profile).
class BrowserFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // The simulator's options for this test; called before it starts.
    virtual TWhatsAppSimulator::Options simulatorOptions() const { return {}; }

    // A new component on the same program folder (the previous one must be gone).
    ZEzuved& makeComponent();
    // Shuts the component down (no question) and waits for the end; the time it took, -1 when it never ended.
    qint64 shutDown();
    // Starts the login and waits for the simulator's QR code to be on the page.
    void startLogin(TFormQrCodeType mode);
    // The phone scans; waits until the component is initialised.
    void scanAndWaitInitialised();
    // The component's console as the real window it is.
    TFrmConsole* console() const;
    // Runs a script in the console's page and waits for its value (invalid when none came in time).
    QVariant runInPage(const QString& script, int timeoutMs = 10000);
    // What the QR code on the page's canvas says.
    QString pageQrCode();

    QString folder() const { return FDir.path() + QLatin1Char('/'); }
    // Non-empty QR codes the component handed to OnGetQrCode.
    std::vector<std::shared_ptr<TResultQRCodeClass>> codes;
    // ... and who handed each one over.
    std::vector<QObject*> codeSenders;
    QStringList events;
    QStringList errors;

    QTemporaryDir FDir;
    std::unique_ptr<TWhatsAppSimulator> sim;
    std::unique_ptr<TCEFConfig> runtime;
    std::unique_ptr<ZEzuved> component;
};
