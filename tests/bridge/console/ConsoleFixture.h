#pragma once

#include "bridge/component/IConsoleOwner.h"
#include "bridge/console/TFrmConsole.h"
#include "bridge/runtime/TCEFConfig.h"
#include "tests/support/WaitFor.h"
#include "tools/wa_simulator/TWhatsAppSimulator.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class TResultQRCodeClass;

// The tests' texts are UTF-8.
inline QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Stands in for the bridge component: takes the status each notification stands for (StatusAfter, as the
// component does), answers Th_Initializing as it does (own number, then the contact reading skipped) and
// records every notification.
class TestOwner : public IConsoleOwner {
public:
    struct Note {
        TTypeHeader type;
        QString value;
        std::shared_ptr<TClassPadrao> record;
    };

    TStatusType Status() const override { return status; }
    bool TestConnect() const override { return status == TStatusType::Inject_Initialized; }
    QStringList InjectScript() const override { return script; }
    bool ScriptReady() const override { return ready; }
    int SecondsMonitor() const override { return seconds; }
    int Zoom() const override { return zoom; }
    void AfterInjectJS() override { ++afterInject; }
    void Int_OnNotificationCenter(TTypeHeader type, const QString& value,
                                  std::shared_ptr<TClassPadrao> record) override;
    void Int_OnErroInterno(const QString& error, const QString& info) override {
        errors << error + u'|' + info;
    }
    void GetAllContactList(std::shared_ptr<TRetornoAllContacts>) override { ++contactLists; }
    void GetAllGroupContacts(std::shared_ptr<TClassAllGroupContacts>) override { ++groupContacts; }
    void GetInviteGroup(const QString& invite) override { invites << invite; }
    bool HasGetQrCodeHandler() const override { return qrHandler; }
    void GetQrCode(QObject*, std::shared_ptr<TResultQRCodeClass> code) override { qrCodes.push_back(code); }
    bool ServiceIdle() const override { return idle; }

    int count(TTypeHeader type) const;
    bool has(TTypeHeader type) const { return count(type) > 0; }
    // The notification codes in order, as names.
    QStringList sequence() const;
    std::vector<std::shared_ptr<TClassPadrao>> records(TTypeHeader type) const;

    TFrmConsole* console = nullptr;
    TStatusType status = TStatusType::Server_Disconnected;
    QStringList script;
    bool ready = true;
    int seconds = 1;
    int zoom = 0;
    bool qrHandler = false;
    bool idle = false; // the service has nothing under way
    int afterInject = 0;
    int contactLists = 0;
    int groupContacts = 0;
    QStringList invites;
    QStringList errors;
    std::vector<std::shared_ptr<TResultQRCodeClass>> qrCodes;
    std::vector<Note> notes;
};

// A console against a running simulator, in a program folder of its own (settings file, browser profile).
class ConsoleFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the console (shortened timings) with the owner and connects it.
    void openConsole(TFormQrCodeType mode = TFormQrCodeType::Ft_Http);
    // The page shows the QR code, the phone scans it, the console reports Th_Connected.
    void logIn();
    // ... and the script is injected and the owner is initialised.
    void logInAndInitialize();
    // Runs a script in the console's page and waits for its value.
    QVariant run(const QString& script);
    // Closes the console in order and drops it.
    void closeConsole();

    static QStringList commandScript();

    // The console's timings, shortened for tests; a test may change them before openConsole.
    static TFrmConsole::TTimings shortTimings();

    QTemporaryDir folder;
    TFrmConsole::TTimings timings = shortTimings();
    std::unique_ptr<TCEFConfig> config;
    std::unique_ptr<TWhatsAppSimulator> sim;
    TestOwner owner;
    std::unique_ptr<TFrmConsole> console;
};
