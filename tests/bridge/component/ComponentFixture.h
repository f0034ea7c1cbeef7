#pragma once

#include "FakeConsole.h"

#include "bridge/component/ZEzuved.h"
#include "bridge/runtime/TCEFConfig.h"
#include "common/TDialogs.h"
#include "tests/support/ReadyScript.h"
#include "tests/support/WaitFor.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

QString u8(const char* text);

// The request scripts that the given console calls produce, to compare with what the component sent.
QStringList scriptsOf(const std::function<void(TScriptRequests&)>& calls);
// The scripts with every reported send (reportSend under its token) replaced by the send inside it.
QStringList unwrapped(const QStringList& scripts);

struct ShownDialog {
    TDialogs::Kind kind;
    QString text;
};

// A component in a private program folder (its own ConfZEzuved.ini and js.abr), with fake consoles and every
// event recorded by name.
class ComponentFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Makes the component (and the runtime first). withScript false leaves the program folder without js.abr.
    void makeComponent(bool withScript = true);
    // Connects a listener to every event; each records its name (with its values) in events.
    void recordEvents();
    // ConsolePronto with a fake console; the console made.
    FakeConsole& readyConsole();
    // Status set through the console's notifications, the way the real console reaches it.
    void notify(TTypeHeader header, const QString& value = QString(),
                std::shared_ptr<TClassPadrao> record = {});
    // Brings the component to Inject_Initialized the way a login does.
    void login();

    QString folder() const { return FDir.path() + QLatin1Char('/'); }

    QTemporaryDir FDir;
    std::unique_ptr<TCEFConfig> runtime;
    std::unique_ptr<ZEzuved> component;
    std::shared_ptr<FakeConsoleLog> log = std::make_shared<FakeConsoleLog>();
    FakeConsole* console = nullptr;
    FakeConsole::CloseBehaviour closeBehaviour = FakeConsole::CloseBehaviour::Answers;
    bool connectFails = false;
    QStringList events;
    std::vector<ShownDialog> dialogs;
    bool questionAnswer = true;
};
