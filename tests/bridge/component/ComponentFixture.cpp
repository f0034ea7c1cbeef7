#include "ComponentFixture.h"

#include "bridge/component/ZEzuvedConfig.h"
#include "bridge/records/TChatList.h"
#include "bridge/records/TResultQRCodeClass.h"
#include "bridge/texts/TTranslatorInject.h"

#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace {

// Records the request texts instead of running them.
class ScriptCollector : public IScriptRunner {
public:
    void ExecuteJS(const QString& PScript, TRunMode, const QString&, int) override { scripts << PScript; }
    void ReleaseConnection() override {}
    QStringList scripts;
};

} // namespace

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

QStringList unwrapped(const QStringList& scripts) {
    static const QRegularExpression reported(
        QStringLiteral("^window\\.WAPI\\.reportSend\\(\"[^\"]+\", function \\(\\) \\{ return (.*); \\}\\)$"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    for (const QString& script : scripts) {
        const QRegularExpressionMatch match = reported.match(script);
        out << (match.hasMatch() ? match.captured(1) : script);
    }
    return out;
}

// The texts come from the request code itself, so a test need not repeat them. The collector
// ignores the run mode, so a request is recorded even where a disconnected console would refuse
// it.
QStringList scriptsOf(const std::function<void(TScriptRequests&)>& calls) {
    ScriptCollector collector;
    TScriptRequests requests(collector);
    calls(requests);
    return collector.scripts;
}

void ComponentFixture::SetUp() {
    ASSERT_TRUE(FDir.isValid());
    // questionAnswer is read at each dialog, so a test can change the answer between two
    // questions.
    TDialogs::setHandler([this](TDialogs::Kind kind, const QString&, const QString& text) {
        dialogs.push_back({kind, text});
        return questionAnswer;
    });
}

void ComponentFixture::TearDown() {
    component.reset();
    runPendingEvents();
    TDialogs::resetHandler();
}

void ComponentFixture::makeComponent(bool withScript) {
    if (withScript) {
        QFile file(folder() + u8("js.abr"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(readyScript());
    }
    runtime = std::make_unique<TCEFConfig>(folder() + u8("chatbotbrivo"));
    ASSERT_TRUE(runtime->StartMainProcess({u8("chatbotbrivo")}));
    runtime->UpdateDateIniFile();
    component = std::make_unique<ZEzuved>(*runtime);
    component->setConsoleFactory([this]() -> std::unique_ptr<IConsole> {
        auto made = std::make_unique<FakeConsole>(log, closeBehaviour);
        made->setConnectFails(connectFails);
        console = made.get();
        return made;
    });
}

void ComponentFixture::recordEvents() {
    ZEzuved& c = *component;
    const auto named = [this](const char* name) { return [this, name](QObject*) { events << u8(name); }; };
    QObject::connect(&c, &ZEzuved::OnGetUnReadMessages, &c, [this](std::shared_ptr<TChatList> chats) {
        events << QStringLiteral("OnGetUnReadMessages(%1)").arg(chats ? int(chats->result.size()) : -1);
    });
    QObject::connect(&c, &ZEzuved::OnGetChatList, &c, [this](std::shared_ptr<TChatList> chats) {
        events << QStringLiteral("OnGetChatList(%1)").arg(chats ? int(chats->result.size()) : -1);
    });
    QObject::connect(&c, &ZEzuved::OnGetAllContactList, &c, [this](auto record) {
        events << QStringLiteral("OnGetAllContactList(%1)").arg(bool(record));
    });
    QObject::connect(&c, &ZEzuved::OnGetAllGroupList, &c, [this](auto record) {
        events << QStringLiteral("OnGetAllGroupList(%1)").arg(bool(record));
    });
    QObject::connect(&c, &ZEzuved::OnGetAllGroupAdmins, &c, [this](auto record) {
        events << QStringLiteral("OnGetAllGroupAdmins(%1)").arg(bool(record));
    });
    QObject::connect(&c, &ZEzuved::OnGetAllGroupContacts, &c, [this](auto record) {
        events << QStringLiteral("OnGetAllGroupContacts(%1)").arg(bool(record));
    });
    QObject::connect(&c, &ZEzuved::OnGetQrCode, &c,
                     [this](QObject*, std::shared_ptr<TResultQRCodeClass> code) {
                         events << QStringLiteral("OnGetQrCode(%1)").arg(code ? code->AQrCode : u8("null"));
                     });
    QObject::connect(&c, &ZEzuved::OnGetStatus, &c, named("OnGetStatus"));
    QObject::connect(&c, &ZEzuved::OnConnected, &c, named("OnConnected"));
    QObject::connect(&c, &ZEzuved::OnDisconnected, &c, named("OnDisconnected"));
    QObject::connect(&c, &ZEzuved::OnDisconnectedBrute, &c, named("OnDisconnectedBrute"));
    QObject::connect(&c, &ZEzuved::OnAfterInjectJS, &c, named("OnAfterInjectJS"));
    QObject::connect(&c, &ZEzuved::OnAfterInitialize, &c, named("OnAfterInitialize"));
    QObject::connect(&c, &ZEzuved::OnLowBattery, &c, named("OnLowBattery"));
    QObject::connect(&c, &ZEzuved::OnGetBatteryLevel, &c, named("OnGetBatteryLevel"));
    QObject::connect(&c, &ZEzuved::OnIsConnected, &c, [this](QObject*, bool connected) {
        events << QStringLiteral("OnIsConnected(%1)").arg(connected);
    });
    QObject::connect(&c, &ZEzuved::OnGetCheckIsValidNumber, &c,
                     [this](QObject*, const QString& number, bool valid) {
                         events << QStringLiteral("OnGetCheckIsValidNumber(%1,%2)").arg(number).arg(valid);
                     });
    QObject::connect(&c, &ZEzuved::OnNewGetNumber, &c, [this](auto record) {
        events << QStringLiteral("OnNewGetNumber(%1)").arg(bool(record));
    });
    QObject::connect(&c, &ZEzuved::OnGetProfilePicThumb, &c, [this](QObject*, const QString& base64) {
        events << QStringLiteral("OnGetProfilePicThumb(%1)").arg(base64);
    });
    QObject::connect(&c, &ZEzuved::OnGetMyNumber, &c, named("OnGetMyNumber"));
    QObject::connect(&c, &ZEzuved::OnGetIsDelivered, &c, named("OnGetIsDelivered"));
    QObject::connect(&c, &ZEzuved::OnGetStatusMessage, &c, [this](auto record) {
        events << QStringLiteral("OnGetStatusMessage(%1)").arg(bool(record));
    });
    QObject::connect(&c, &ZEzuved::OnGetInviteGroup, &c, [this](const QString& invite) {
        events << QStringLiteral("OnGetInviteGroup(%1)").arg(invite);
    });
    QObject::connect(&c, &ZEzuved::OnGetMe, &c,
                     [this](auto record) { events << QStringLiteral("OnGetMe(%1)").arg(bool(record)); });
    QObject::connect(&c, &ZEzuved::OnGetIncomingCall, &c, [this](auto record) {
        events << QStringLiteral("OnGetIncomingCall(%1)").arg(bool(record));
    });
    QObject::connect(&c, &ZEzuved::OnUpdateJS, &c, named("OnUpdateJS"));
    QObject::connect(&c, &ZEzuved::OnErroAndWarning, &c,
                     [this](QObject*, const QString& error, const QString& info) {
                         events << QStringLiteral("OnErroAndWarning(%1|%2)").arg(error, info);
                     });
}

FakeConsole& ComponentFixture::readyConsole() {
    // Fatal: every caller goes on with the console. An exception fails this test only (a null reference
    // would bring the whole suite down).
    if (!component->ConsolePronto() || console == nullptr)
        throw std::runtime_error("the component has no console ready");
    return *console;
}

// Takes the same entrance as the fake console's own notifications, but can also carry a value and
// a record.
void ComponentFixture::notify(TTypeHeader header, const QString& value,
                              std::shared_ptr<TClassPadrao> record) {
    component->Int_OnNotificationCenter(header, value, std::move(record));
}

void ComponentFixture::login() {
    readyConsole();
    notify(TTypeHeader::Th_Connected);
    notify(TTypeHeader::Th_Initializing);
    ASSERT_TRUE(waitFor([this] { return component->Authenticated(); }, 2000));
}
