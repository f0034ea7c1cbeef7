#include "CapturingRunner.h"
#include "LocalHttpServer.h"

#include "bridge/runtime/TCEFConfig.h"
#include "bridge/script/TCSVImport.h"
#include "bridge/script/TUrlIndy.h"
#include "bridge/script/VersionCompare.h"
#include "bridge/script/ZEzuvedJS.h"
#include "bridge/texts/TTranslatorInject.h"
#include "common/TDialogs.h"
#include "common/TIniFile.h"
#include "tests/support/WaitFor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// A command script as the publisher writes it: the version header as comments, the markers, padding.
QByteArray scriptText(int lines, const char* values = "1.1;3.8.1.0;78.3.0", const char* padding = "// line") {
    // The header takes two lines: the field names and, below them, the values in the same order.
    // An empty values argument leaves a bare "//", which serves as a broken header.
    QByteArray text = "//Version_JS;Version_ZEzuvedMin;Version_CEF4Min\r\n//" + QByteArray(values) + "\r\n";
    // These three lines are the markers that validation looks for, which brings the fixed part to
    // five lines.
    text +=
        "if (!window.Store) { window.Store = {}; }\r\nwindow.WAPI = {};\r\nwindow.Store.Chat.find = 1;\r\n";
    // Counting starts at 5 for the lines already written, so scriptText(1400) has exactly 1400
    // lines. A number below 5 still gives five.
    for (int i = 5; i < lines; ++i)
        text += QByteArray(padding) + "\r\n";
    return text;
}

struct Dialog {
    TDialogs::Kind kind;
    QString text;
};

class ZEzuvedJSTest : public ::testing::Test {
protected:
    // The language is fixed because several tests compare Portuguese message texts. Dialogs are
    // recorded and answered with true, so no message box can stop the run. The runtime started at
    // the end is a temporary and is gone before a test builds its own.
    void SetUp() override {
        TTranslatorInject().SetTranslator(TLanguageInject::TL_Portugues_BR);
        TDialogs::setHandler([this](TDialogs::Kind kind, const QString&, const QString& text) {
            dialogs.push_back({kind, text});
            return true;
        });
        { TCEFConfig(program()).StartMainProcess(); }
    }
    // The handler captures this, so it has to be removed before the fixture is destroyed.
    void TearDown() override { TDialogs::resetHandler(); }

    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString program() const { return folder() + u8("chatbotbrivo"); }
    QString jsAbr() const { return folder() + u8("js.abr"); }

    // A runtime whose last good load is minutesAgo minutes old.
    std::unique_ptr<TCEFConfig> runtimeLoadedAgo(int minutesAgo) {
        TIniFile(folder() + u8("ConfZEzuved.ini"))
            .WriteString(u8("Zezuved Comp"), u8("Ultima interação"),
                         TCEFConfig::FormatStamp(QDateTime::currentDateTime().addSecs(-60 * minutesAgo)));
        auto runtime = std::make_unique<TCEFConfig>(program());
        runtime->StartMainProcess();
        return runtime;
    }
    std::unique_ptr<ZEzuvedJS> manager(TCEFConfig& runtime) {
        auto js = std::make_unique<ZEzuvedJS>(runtime, false);
        js->setJSURL(server.url());
        js->OnErrorInternal = [this](const QString& error, const QString&) { errors << error; };
        return js;
    }
    // Lets the event loop run until the download started by UpdateNow has ended; whether it has.
    static bool downloadEnded(const ZEzuvedJS& js) {
        return waitFor([&js] { return !js.Downloading(); }, 20000);
    }
    // Nothing but js.abr and the settings file is ever written to the program folder.
    QStringList programFolderFiles() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    void writeFile(const QString& path, const QByteArray& bytes) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readFile(const QString& path) const {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    LocalHttpServer server;
    std::vector<Dialog> dialogs;
    QStringList errors; // reported through OnErrorInternal
};

} // namespace

// The stamp is 49 minutes old, against 52 in the next test, where it already counts as overdue.
// The 1400 lines are the smallest size that LocalFileTest accepts.
TEST_F(ZEzuvedJSTest, AFreshLocalCopyIsUsedWithoutADownload) {
    writeFile(jsAbr(), scriptText(1400, "2.5;3.8.1.0;78.3.0"));
    auto runtime = runtimeLoadedAgo(49);
    auto js = manager(*runtime);
    EXPECT_TRUE(js->UpdateNow());
    EXPECT_TRUE(js->Ready());
    EXPECT_EQ(js->JSVersion(), u8("2.5"));
    EXPECT_EQ(js->JSScript().size(), 1400);
    EXPECT_EQ(server.hits(), 0);
}

// UpdateNow never waits for the network: the local copy is in use at once, the download replaces it later.
TEST_F(ZEzuvedJSTest, AStaleCopyIsUsedAtOnceAndReplacedWhenAGoodDownloadArrives) {
    writeFile(jsAbr(), scriptText(1400, "1.1;3.8.1.0;78.3.0"));
    server.respond(200, scriptText(1500, "2.0;3.8.1.0;78.3.0"));
    auto runtime = runtimeLoadedAgo(52);
    ASSERT_TRUE(runtime->PathJsOverdue());
    auto js = manager(*runtime);
    int updates = 0;
    js->OnUpdateJS = [&] { ++updates; };
    EXPECT_TRUE(js->UpdateNow());
    EXPECT_TRUE(js->Ready());
    EXPECT_EQ(js->JSVersion(), u8("1.1"));
    EXPECT_EQ(server.hits(), 0) << "UpdateNow must not wait for the download";
    EXPECT_TRUE(js->Downloading());

    ASSERT_TRUE(downloadEnded(*js));
    EXPECT_EQ(server.hits(), 1);
    EXPECT_EQ(js->JSVersion(), u8("2.0"));
    EXPECT_EQ(js->JSScript().size(), 1500);
    EXPECT_EQ(updates, 2); // the local load, then the download
    EXPECT_EQ(readFile(jsAbr()), scriptText(1500, "2.0;3.8.1.0;78.3.0"));
    EXPECT_FALSE(runtime->PathJsOverdue());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(programFolderFiles(), (QStringList{u8("ConfZEzuved.ini"), u8("js.abr")}));
}

TEST_F(ZEzuvedJSTest, WithoutALocalCopyTheDownloadBringsTheFirstScript) {
    server.respond(200, scriptText(1500, "2.0;3.8.1.0;78.3.0"));
    auto runtime = runtimeLoadedAgo(10);
    auto js = manager(*runtime);
    int updates = 0;
    js->OnUpdateJS = [&] { updates += js->Ready() ? 1 : 100; };
    EXPECT_FALSE(js->UpdateNow());
    EXPECT_FALSE(js->Ready());
    ASSERT_TRUE(downloadEnded(*js));
    EXPECT_TRUE(js->Ready());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(js->JSVersion(), u8("2.0"));
}

// The local copy is 120 minutes old and the server has a newer script, so the empty address is the
// one thing that prevents a download.
TEST_F(ZEzuvedJSTest, WithoutAScriptAddressNothingIsDownloaded) {
    writeFile(jsAbr(), scriptText(1400));
    server.respond(200, scriptText(1500, "2.0;3.8.1.0;78.3.0"));
    auto runtime = runtimeLoadedAgo(120);
    auto js = manager(*runtime);
    js->setJSURL(QString());
    EXPECT_TRUE(js->UpdateNow());
    EXPECT_FALSE(js->Downloading());
    EXPECT_EQ(js->JSVersion(), u8("1.1"));
    EXPECT_EQ(server.hits(), 0);
}

// With automatic updates off, neither the old stamp nor the missing file leads to a request.
// UpdateNow returns false and the script list stays empty.
TEST_F(ZEzuvedJSTest, WithoutAutoUpdateAndWithoutLocalFileNothingIsReady) {
    server.respond(200, scriptText(1500));
    auto runtime = runtimeLoadedAgo(120);
    auto js = manager(*runtime);
    js->setAutoUpdate(false);
    EXPECT_FALSE(js->UpdateNow());
    EXPECT_FALSE(js->Ready());
    EXPECT_TRUE(js->JSScript().isEmpty());
    EXPECT_EQ(server.hits(), 0);
}

// An answer of the local server, status and body, that must not replace the installed script.
struct BadDownloadCase {
    const char* name;
    int status;
    QByteArray body;
};

class BadDownloadTest : public ZEzuvedJSTest, public ::testing::WithParamInterface<BadDownloadCase> {};

TEST_P(BadDownloadTest, IsDroppedReportedAndTheLocalCopyUsed) {
    writeFile(jsAbr(), scriptText(1400, "1.1;3.8.1.0;78.3.0"));
    server.respond(GetParam().status, GetParam().body);
    auto runtime = runtimeLoadedAgo(60);
    auto js = manager(*runtime);
    EXPECT_TRUE(js->UpdateNow());
    ASSERT_TRUE(downloadEnded(*js));
    EXPECT_EQ(server.hits(), 1);
    EXPECT_EQ(js->JSVersion(), u8("1.1"));
    EXPECT_TRUE(js->Ready());
    EXPECT_EQ(js->InjectJSDefine().Version_JS, u8("1.1"));
    EXPECT_EQ(readFile(jsAbr()), scriptText(1400, "1.1;3.8.1.0;78.3.0"));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(dialogs.empty());
    EXPECT_EQ(programFolderFiles(), (QStringList{u8("ConfZEzuved.ini"), u8("js.abr")}));
    // Nothing is switched off: the working script still validates.
    EXPECT_FALSE(runtime->ErrorInt());
    EXPECT_TRUE(js->ValidaJs(ZEzuvedJS::SplitLines(scriptText(1400))));
}

INSTANTIATE_TEST_SUITE_P(
    Downloads, BadDownloadTest,
    ::testing::Values(BadDownloadCase{"TooShort", 200, scriptText(1399)},
                      BadDownloadCase{"Empty", 200, QByteArray()},
                      BadDownloadCase{"ServerError", 500, scriptText(1500)},
                      BadDownloadCase{"Binary", 200,
                                      QByteArray(200000, '\0') + QByteArray("\xff\xfe\x01", 3)},
                      BadDownloadCase{"BrokenHeader", 200, scriptText(1500, "")},
                      BadDownloadCase{"NeedsANewerComponent", 200, scriptText(1500, "2.0;3.8.1.1;78.3.0")},
                      BadDownloadCase{"NeedsANewerRuntime", 200, scriptText(1500, "2.0;3.8.1.0;79.0.0")},
                      BadDownloadCase{"OlderThanSendOutcomes", 200, scriptText(1500, "1.0.9;3.8.1.0;78.3.0")},
                      BadDownloadCase{"NoMarkers", 200,
                                      "//Version_JS;Version_ZEzuvedMin;Version_CEF4Min\n//2.0;3.8;78\n" +
                                          QByteArray(1500 * 3, '\n').replace("\n", "x;\n")}),
    [](const ::testing::TestParamInfo<BadDownloadCase>& info) { return std::string(info.param.name); });

TEST_F(ZEzuvedJSTest, AServerErrorIsReportedWithoutAMessageBox) {
    server.respond(404, "nada");
    auto runtime = runtimeLoadedAgo(60);
    auto js = manager(*runtime);
    EXPECT_FALSE(js->UpdateNow());
    ASSERT_TRUE(downloadEnded(*js));
    EXPECT_FALSE(js->Ready());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(u8("Erro HTTP GET (js.abr) "))) << errors[0].toStdString();
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ZEzuvedJSTest, ASilentServerTimesOutWhileTheLocalCopyIsInUse) {
    writeFile(jsAbr(), scriptText(1400));
    server.neverAnswer();
    auto runtime = runtimeLoadedAgo(60);
    auto js = manager(*runtime);
    js->setAutoUpdateTimeOut(1);
    EXPECT_TRUE(js->UpdateNow());
    EXPECT_TRUE(js->Ready());
    ASSERT_TRUE(downloadEnded(*js));
    EXPECT_TRUE(js->Ready());
    EXPECT_EQ(errors, QStringList{u8("Erro HTTP GET (js.abr) Read timed out")});
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(ZEzuvedJSTest, ADownloadMustMatchItsPin) {
    const QByteArray good = scriptText(1500, "2.0;3.8.1.0;78.3.0");
    writeFile(jsAbr(), scriptText(1400, "1.1;3.8.1.0;78.3.0"));
    server.respond(200, good);
    auto runtime = runtimeLoadedAgo(60);
    auto js = manager(*runtime);
    js->setExpectedSha256(
        QString::fromLatin1(QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex()));
    EXPECT_TRUE(js->UpdateNow());
    ASSERT_TRUE(downloadEnded(*js));
    EXPECT_EQ(js->JSVersion(), u8("1.1"));
    EXPECT_EQ(readFile(jsAbr()), scriptText(1400, "1.1;3.8.1.0;78.3.0"));
    EXPECT_EQ(errors.size(), 1);

    auto stale = runtimeLoadedAgo(60);
    auto pinned = manager(*stale);
    pinned->setExpectedSha256(
        QString::fromLatin1(QCryptographicHash::hash(good, QCryptographicHash::Sha256).toHex()).toUpper());
    EXPECT_TRUE(pinned->UpdateNow());
    ASSERT_TRUE(downloadEnded(*pinned));
    EXPECT_EQ(pinned->JSVersion(), u8("2.0"));
    EXPECT_EQ(readFile(jsAbr()), good);
}

// The pin holds for the file that is installed, byte for byte, whatever its line ends.
TEST_F(ZEzuvedJSTest, ThePinnedBytesAreTheBytesInstalled) {
    const QByteArray lf = scriptText(1500, "3.0;3.8.1.0;78.3.0").replace("\r\n", "\n");
    const QString pin = QString::fromLatin1(QCryptographicHash::hash(lf, QCryptographicHash::Sha256).toHex());
    server.respond(200, lf);
    auto runtime = runtimeLoadedAgo(60);
    auto js = manager(*runtime);
    js->setExpectedSha256(pin);
    js->UpdateNow();
    ASSERT_TRUE(downloadEnded(*js));
    EXPECT_EQ(js->JSVersion(), u8("3.0"));
    EXPECT_EQ(
        QString::fromLatin1(QCryptographicHash::hash(readFile(jsAbr()), QCryptographicHash::Sha256).toHex()),
        pin);
}

// A download that cannot be installed is a failure: nothing in memory changes and the time stamp stays old,
// so the next refresh tries again.
TEST_F(ZEzuvedJSTest, AFailedInstallIsReportedAsAFailure) {
    ASSERT_TRUE(QDir().mkpath(jsAbr())); // js.abr cannot be written: a folder holds its name
    server.respond(200, scriptText(1500, "2.0;3.8.1.0;78.3.0"));
    auto runtime = runtimeLoadedAgo(60);
    auto js = manager(*runtime);
    int updates = 0;
    js->OnUpdateJS = [&] { ++updates; };
    EXPECT_FALSE(js->UpdateNow());
    ASSERT_TRUE(downloadEnded(*js));
    EXPECT_FALSE(js->Ready());
    EXPECT_TRUE(js->JSScript().isEmpty());
    EXPECT_EQ(updates, 0);
    EXPECT_TRUE(runtime->PathJsOverdue());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(u8("js.abr"))) << errors[0].toStdString();
    EXPECT_TRUE(dialogs.empty());
}

// File content for js.abr and whether it must load.
struct LocalFileCase {
    const char* name;
    QByteArray bytes;
    bool ready;
};

// Runs without a server answer being set up: the results checked here come from the local file,
// right after UpdateNow returns.
class LocalFileTest : public ZEzuvedJSTest, public ::testing::WithParamInterface<LocalFileCase> {};

TEST_P(LocalFileTest, LoadsOnlyAValidScript) {
    writeFile(jsAbr(), GetParam().bytes);
    auto runtime = runtimeLoadedAgo(10);
    auto js = manager(*runtime);
    EXPECT_EQ(js->UpdateNow(), GetParam().ready);
    EXPECT_EQ(js->Ready(), GetParam().ready);
    // A refused file must leave no lines behind, not just a false Ready.
    if (!GetParam().ready)
        EXPECT_TRUE(js->JSScript().isEmpty());
    EXPECT_EQ(readFile(jsAbr()), GetParam().bytes); // a local load never rewrites js.abr
}

// The line limit is inclusive: 1400 loads and 1399 does not. TenMegabytes has 1395 padding lines
// of 7502 bytes, about 10.5 million bytes, so size alone is no reason to refuse a file. An empty
// minimum version in the middle is allowed and does not shift the value after it, whereas an empty
// Version_JS is refused. Version 1.0 is too old, while 1.1.0 is accepted.
INSTANTIATE_TEST_SUITE_P(
    Files, LocalFileTest,
    ::testing::Values(
        LocalFileCase{"Exactly1400Lines", scriptText(1400), true},
        LocalFileCase{"Only1399Lines", scriptText(1399), false}, LocalFileCase{"Empty", QByteArray(), false},
        LocalFileCase{"Binary", QByteArray(3 << 20, '\x01'), false},
        LocalFileCase{"TenMegabytes",
                      scriptText(1400, "1.1;3.8.1.0;78.3.0", QByteArray(7500, 'x').constData()), true},
        LocalFileCase{"NoSeparatorInLineOne", "//Version_JS\r\n//1.0\r\n" + scriptText(1500), false},
        LocalFileCase{"HeaderWithoutVersionFields", scriptText(1500).replace("Version_JS", "Versao"), false},
        LocalFileCase{"EmptyVersionJs", scriptText(1500, ";3.8.1.0;78.3.0"), false},
        LocalFileCase{"EmptyFieldKeepsItsPlace", scriptText(1500, "1.1;;78.3.0"), true},
        LocalFileCase{"OlderThanSendOutcomes", scriptText(1500, "1.0;3.8.1.0;78.3.0"), false},
        LocalFileCase{"FirstWithSendOutcomes", scriptText(1500, "1.1.0;3.8.1.0;78.3.0"), true}),
    [](const ::testing::TestParamInfo<LocalFileCase>& info) { return std::string(info.param.name); });

// The values line loses its slashes and the spaces around 1.0. The empty second field stays in
// place, so 78.3.0 still belongs to Version_CEF4Min, and the unknown fourth column does no harm.
TEST_F(ZEzuvedJSTest, ReadsTheHeaderFields) {
    auto runtime = runtimeLoadedAgo(10);
    auto js = manager(*runtime);
    ASSERT_TRUE(
        js->ReadCSV({u8("//Version_JS;Version_ZEzuvedMin;Version_CEF4Min;Extra"), u8("// 1.0 ;;78.3.0;x")}));
    EXPECT_EQ(js->InjectJSDefine().Version_JS, u8("1.0"));
    EXPECT_EQ(js->InjectJSDefine().Version_ZEzuvedMin, u8(""));
    EXPECT_EQ(js->InjectJSDefine().Version_CEF4Min, u8("78.3.0"));
}

// The values line of a script header, whether it validates and how the dialog text starts if it
// does not.
struct CompatCase {
    const char* values;
    bool valid;
    const char* dialogStart; // "" when no dialog
};

class CompatibilityTest : public ZEzuvedJSTest, public ::testing::WithParamInterface<CompatCase> {};

// Calls ValidaJs directly. Unlike a rejected download, a demand that is too high here opens an
// error dialog and sets the runtime's ErrorInt flag. That flag outlasts the call, so even a script
// that is valid otherwise fails afterwards.
TEST_P(CompatibilityTest, ANewerDemandSetsTheErrorFlagAndShowsWhy) {
    auto runtime = runtimeLoadedAgo(10);
    auto js = manager(*runtime);
    js->OnErrorInternal = [](const QString&, const QString&) {};
    EXPECT_EQ(js->ValidaJs(ZEzuvedJS::SplitLines(scriptText(1400, GetParam().values))), GetParam().valid);
    EXPECT_EQ(runtime->ErrorInt(), !GetParam().valid);
    if (GetParam().valid) {
        EXPECT_TRUE(dialogs.empty());
        return;
    }
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, TDialogs::Kind::Error);
    EXPECT_TRUE(dialogs[0].text.startsWith(u8(GetParam().dialogStart))) << dialogs[0].text.toStdString();
    // once set, every later validation fails at once
    EXPECT_FALSE(js->ValidaJs(ZEzuvedJS::SplitLines(scriptText(1400))));
}

// The first row exceeds the component version in its last part and the last row does the same for
// the runtime, so each reaches a different message. A shorter demand such as 3.8 is met by
// 3.8.1.0.
INSTANTIATE_TEST_SUITE_P(
    Versions, CompatibilityTest,
    ::testing::Values(CompatCase{"1.1;3.8.1.1;78.3.0", false,
                                 "Sua versão do componente ZEzuved não é compatível"},
                      CompatCase{"1.1;3.8;78.3.0", true, ""}, CompatCase{"1.1;3.8.1.0;106.1.0", true, ""},
                      CompatCase{"1.1;3.8.1.0;78.3.1", false, "Sua versão do CEF4 não é compatível"}));

// The end of the message is compared exactly, with its CR LF breaks: the required version comes
// first, then the one found.
TEST_F(ZEzuvedJSTest, TheRuntimeVersionTextNamesBothVersions) {
    auto runtime = runtimeLoadedAgo(10);
    auto js = manager(*runtime);
    js->OnErrorInternal = [](const QString&, const QString&) {};
    js->ValidaJs(ZEzuvedJS::SplitLines(scriptText(1400, "1.1;3.8.1.0;79.0.0")));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].text.endsWith(u8("\r\nVersão requerida: 79.0.0\r\nVersão identificada: 78.3.0")));
}

// Here external is the version a script demands and internal the one that is present.
struct VersionCase {
    const char* external;
    const char* internal;
    bool compatible;
};

class VersionCompareTest : public ::testing::TestWithParam<VersionCase> {};

// The argument order matters: the demand goes first, and the result is true when the version
// present is not lower than it. Commas in place of dots and two empty texts are accepted as well.
TEST_P(VersionCompareTest, ComparesPartByPartWithThreeDigits) {
    EXPECT_EQ(VerificaCompatibilidadeVersao(u8(GetParam().external), u8(GetParam().internal)),
              GetParam().compatible);
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionCompareTest,
                         ::testing::Values(VersionCase{"3.8.1.1", "3.8.1.0", false},
                                           VersionCase{"3.8", "3.8.1.0", true},
                                           VersionCase{"3,8,1,0", "3.8.1.0", true},
                                           VersionCase{"106.1.0", "78.3.0", true},
                                           VersionCase{"abc", "78.3.0", true}, VersionCase{"", "", true}));

TEST(VersionNumber, ReadsEachPartAsThreeDigits) {
    // Each part is filled up with zeros on its right to three digits and the parts are joined: 3,
    // 8, 1, 0 become 300, 800, 100, 000. The result needs 64 bits.
    EXPECT_EQ(VersaoComoNumero(u8("3.8.1.0")), 300800100000);
    EXPECT_EQ(VersaoComoNumero(u8("78.3.0")), 780300000);
    // A part that is not a number makes the whole result 0 instead of raising an error.
    EXPECT_EQ(VersaoComoNumero(u8("x.1")), 0);
}

TEST(CSVImport, KeepsEmptyFieldsInPlaceAndFailsOnNothing) {
    TCSVImport table;
    EXPECT_FALSE(table.ImportarCSV_viaTexto(QString()));
    EXPECT_FALSE(table.ImportarCSV_viaArquivo(u8("/nao/existe.csv")));
    // The empty name in the header is left out of FieldNames, but the fields of a row keep their
    // positions. Here c is the third name and so reads the third field of "1;;;3", which is empty.
    ASSERT_TRUE(table.ImportarCSV_viaTexto(u8(" a;b;;c\n1;;;3\n")));
    EXPECT_EQ(table.FieldNames(), (QStringList{u8("a"), u8("b"), u8("c")}));
    EXPECT_EQ(table.Value(0, u8("a")), u8("1"));
    EXPECT_EQ(table.Value(0, u8("b")), u8(""));
    EXPECT_EQ(table.Value(0, u8("c")), u8(""));
    // A blank line between records fails the whole import. The table ends up empty: neither the
    // row from the earlier import nor the "1;2" before the blank line remains.
    EXPECT_FALSE(table.ImportarCSV_viaTexto(u8("a;b\n1;2\n\n3;4")));
    EXPECT_EQ(table.RecordCount(), 0);
}

// Plain HTTP is accepted for the local machine alone, which is what lets the tests above use
// LocalHttpServer. Any other host needs HTTPS.
TEST(DownloadAddress, OnlyHttpsOrLoopbackHttp) {
    EXPECT_TRUE(TUrlIndy::AddressAllowed(QUrl(u8("https://example.com/js.abr"))));
    EXPECT_TRUE(TUrlIndy::AddressAllowed(QUrl(u8("http://127.0.0.1:8080/js.abr"))));
    EXPECT_TRUE(TUrlIndy::AddressAllowed(QUrl(u8("http://localhost/js.abr"))));
    // The IPv6 loopback address, written in brackets as a URL requires.
    EXPECT_TRUE(TUrlIndy::AddressAllowed(QUrl(u8("http://[::1]/js.abr"))));
    EXPECT_FALSE(TUrlIndy::AddressAllowed(QUrl(u8("http://example.com/js.abr"))));
    // The host merely begins with the loopback address, so the check has to compare the whole host
    // name and not its start.
    EXPECT_FALSE(TUrlIndy::AddressAllowed(QUrl(u8("http://127.0.0.1.example.com/js.abr"))));
    // A loopback host does not help when the scheme is neither HTTPS nor HTTP.
    EXPECT_FALSE(TUrlIndy::AddressAllowed(QUrl(u8("ftp://127.0.0.1/js.abr"))));
    EXPECT_FALSE(TUrlIndy::AddressAllowed(QUrl(u8("file:///etc/passwd"))));
}
