/*
 * Runs TCEFConfig against a real ini file in a temporary folder and checks its getters, the
 * switches it makes for Chromium and what it leaves in the file. A setting written before
 * StartMainProcess plays the part of a file the user already has, and a second config on the same
 * program path plays the part of a restart. The file is read back through a separate TIniFile, so
 * the checks see the disk and not the config's memory. Log settings and the
 * QTWEBENGINE_CHROMIUM_FLAGS variable belong to the whole process, so they outlive a config object
 * and have to be put back between tests.
 */
#include "bridge/common/LogAdd.h"
#include "bridge/common/ZEzuvedError.h"
#include "bridge/runtime/TCEFConfig.h"
#include "bridge/texts/TTranslatorInject.h"
#include "common/TIniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Section names, keys and messages hold accents, as in "Versão", so literals are decoded as UTF-8
// explicitly.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// gtest builds a new fixture object for each test, so each one starts with an empty folder and no
// ini file.
class CEFConfigTest : public ::testing::Test {
protected:
    // Error messages are compared word for word in Portuguese further down, so the language is set
    // before each test.
    void SetUp() override { TTranslatorInject().SetTranslator(TLanguageInject::TL_Portugues_BR); }
    // A test that turns logging on points the global log at its own temporary folder, which
    // disappears with the fixture. Going back to default settings keeps the next test from logging
    // there.
    void TearDown() override { SetLogSettings({}); }

    // Ends in a slash, so names can be appended directly.
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString program() const { return folder() + u8("chatbotbrivo"); }
    QString iniPath() const { return folder() + u8("ConfZEzuved.ini"); }
    // The default text "<missing>" tells a key that is absent from one that was stored, which a
    // plain read could not.
    QString read(const char* section, const char* key) const {
        return TIniFile(iniPath()).ReadString(u8(section), u8(key), u8("<missing>"));
    }
    void write(const char* section, const char* key, const QString& value) const {
        TIniFile(iniPath()).WriteString(u8(section), u8(key), value);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(CEFConfigTest, FirstStartWritesEveryKeyWithTheDefaultsAndStampsNow) {
    TCEFConfig config(program());
    EXPECT_TRUE(config.InDesigner());
    // The stamp in the file has whole seconds only. A start at 10:00:00.700 is stored as 10:00:00,
    // which is earlier than the clock reading taken before it; going one second back, to
    // 09:59:59.700, keeps the comparison below true.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_TRUE(config.StartMainProcess({u8("chatbotbrivo")}));
    EXPECT_TRUE(config.Initialized());
    EXPECT_FALSE(config.InDesigner());

    EXPECT_EQ(read("Informacao", "Aplicativo vinculado"), program());
    EXPECT_EQ(read("Informacao", "Valor True"), u8("1"));
    EXPECT_EQ(read("Informacao", "Valor False"), u8("0"));
    EXPECT_EQ(read("Path Defines", "FrameWork"), u8(""));
    EXPECT_EQ(read("Path Defines", "Binary"), u8(""));
    EXPECT_EQ(read("Path Defines", "Locales"), folder() + u8("locales"));
    EXPECT_EQ(read("Path Defines", "Cache"), folder() + u8("cache"));
    EXPECT_EQ(read("Path Defines", "Data User"), folder() + u8("User Data"));
    EXPECT_EQ(read("Path Defines", "Log File"), u8(""));
    // The console log folder is stored with its closing slash, unlike the cache, locales and user
    // data folders above.
    EXPECT_EQ(read("Path Defines", "Log Console"), folder() + u8("LogZezuved/"));
    EXPECT_EQ(read("Path Defines", "GPU"), u8("1"));
    EXPECT_EQ(read("Path Defines", "Log Severity"), u8("0"));
    EXPECT_EQ(read("Path Defines", "Log Console Active"), u8("0"));
    EXPECT_EQ(read("Zezuved Comp", "ZEzuved Versão"), u8("3.8.1.0"));
    EXPECT_EQ(read("Zezuved Comp", "Caminho JS"), config.ScriptAddress());
    EXPECT_EQ(read("Zezuved Comp", "CEF4 Versão"), u8("106.1.1.0"));
    EXPECT_EQ(read("Zezuved Comp", "CHROME Versão"), u8("106.0.5249.119"));
    EXPECT_EQ(read("Zezuved Comp", "Dlls"), u8("libcef.dll / chrome_elf.dll"));

    const QDateTime stamp = TCEFConfig::ParseStamp(read("Zezuved Comp", "Ultima interação"));
    EXPECT_GE(stamp, before);
    EXPECT_FALSE(config.PathJsOverdue());
    // The log folder is created although "Log Console Active" is 0, so turning logging on later
    // finds it in place.
    EXPECT_TRUE(QDir(folder() + u8("LogZezuved")).exists());
    EXPECT_EQ(config.PathJs(), folder() + u8("js.abr"));
    EXPECT_EQ(config.RuntimeUserDataPath(), folder() + u8("User Data"));
    EXPECT_TRUE(config.SetEnableGPU());
    EXPECT_FALSE(config.ErrorInt());
    EXPECT_EQ(config.StartTimeOut(), 5000u);
}

TEST_F(CEFConfigTest, SecondStartWithUnchangedSettingsKeepsTheScriptStamp) {
    { TCEFConfig(program()).StartMainProcess(); }
    // The first start has filled in all the keys, so the second finds nothing to change and must
    // leave this old stamp alone. Without that first start the missing keys would count as
    // changes.
    write("Zezuved Comp", "Ultima interação", u8("01/02/26 10:00:00"));
    TCEFConfig config(program());
    ASSERT_TRUE(config.StartMainProcess());
    EXPECT_EQ(read("Zezuved Comp", "Ultima interação"), u8("01/02/26 10:00:00"));
    // The stamp reads day/month/two-digit year: 01/02/26 is 1 February 2026, not 2 January.
    EXPECT_EQ(config.PathJsUpdate(), QDateTime(QDate(2026, 2, 1), QTime(10, 0)));
    EXPECT_TRUE(config.PathJsOverdue(QDateTime(QDate(2026, 2, 1), QTime(10, 51))));
}

TEST_F(CEFConfigTest, AChangedSettingRenewsTheStamp) {
    { TCEFConfig(program()).StartMainProcess(); }
    write("Zezuved Comp", "Ultima interação", u8("01/02/26 10:00:00"));
    // One value that differs from what the program writes is enough: the start puts its own text
    // back and renews the stamp with it.
    write("Zezuved Comp", "Dlls", u8("outra"));
    TCEFConfig config(program());
    config.StartMainProcess();
    EXPECT_NE(read("Zezuved Comp", "Ultima interação"), u8("01/02/26 10:00:00"));
    EXPECT_EQ(read("Zezuved Comp", "Dlls"), u8("libcef.dll / chrome_elf.dll"));
}

TEST_F(CEFConfigTest, FileSettingsReachTheBrowserSwitchesAndTheLog) {
    // The start creates one missing folder level but not two, so "logs" has to exist before
    // "logs/console" can be made.
    QDir().mkpath(folder() + u8("logs"));
    write("Path Defines", "GPU", u8("0"));
    write("Path Defines", "Log Severity", u8("-1"));
    write("Path Defines", "Log Console Active", u8("1"));
    // A file name at the end is dropped: the config keeps "logs/console/" as the folder and
    // creates it.
    write("Path Defines", "Log Console", folder() + u8("logs/console/x.log"));
    write("Path Defines", "Log File", folder() + u8("logs/browser.log"));
    write("Path Defines", "Data User", folder() + u8("perfil"));
    TCEFConfig config(program());
    ASSERT_TRUE(config.StartMainProcess());
    EXPECT_FALSE(config.SetEnableGPU());
    // Only the first five switches are compared, in order. The stored severity of -1 comes out as
    // --log-level=0, and GPU=0 puts --disable-gpu in front.
    EXPECT_EQ(config.ChromiumSwitches().mid(0, 5),
              (QStringList{u8("--disable-gpu"), u8("--disable-features=NetworkService,OutOfBlinkCors"),
                           u8("--enable-logging"), u8("--log-file=") + folder() + u8("logs/browser.log"),
                           u8("--log-level=0")}));
    EXPECT_TRUE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--disable-gpu"));
    EXPECT_EQ(config.RuntimeUserDataPath(), folder() + u8("perfil"));
    EXPECT_EQ(config.LogConsole(), folder() + u8("logs/console/"));
    EXPECT_TRUE(QDir(folder() + u8("logs/console")).exists());
    EXPECT_TRUE(CurrentLogSettings().active);
    EXPECT_EQ(CurrentLogSettings().folder, folder() + u8("logs/console/"));
}

class BadStampTest : public CEFConfigTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadStampTest, CountsAsNeverLoadedSoTheScriptIsOverdue) {
    { TCEFConfig(program()).StartMainProcess(); }
    write("Zezuved Comp", "Ultima interação", u8(GetParam()));
    TCEFConfig config(program());
    config.StartMainProcess();
    // An unreadable stamp becomes 1 January 1500, so the age computed from it is far beyond the
    // limit and the script counts as overdue without a special case.
    EXPECT_EQ(config.PathJsUpdate(), QDateTime(QDate(1500, 1, 1), QTime(0, 0)));
    EXPECT_TRUE(config.PathJsOverdue());
}

// Among the texts are fields out of range (32/13/26 25:61:61), a date without a time and a date
// with dashes where slashes belong.
INSTANTIATE_TEST_SUITE_P(Texts, BadStampTest,
                         ::testing::Values("", "garbage", "32/13/26 25:61:61", "01/01/26",
                                           "14-12-26 10:00:00"));

TEST_F(CEFConfigTest, GarbageFileGivesTheDefaults) {
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the first byte is zero, and a QByteArray made from the pointer
    // alone would end there. The first section header is never closed, the GPU value is no number,
    // and the accents are single bytes that are not valid UTF-8.
    file.write(QByteArray(
        "\x00\x01[Path Defines\nGPU=talvez\n[Zezuved Comp]\nUltima intera\xE7\xE3o=\xFF\xFE\n", 60));
    // QFile buffers its writes; closing it puts the bytes on disk before the config reads them.
    file.close();
    TCEFConfig config(program());
    ASSERT_TRUE(config.StartMainProcess());
    EXPECT_TRUE(config.SetEnableGPU());
    EXPECT_EQ(config.RuntimeCachePath(), folder() + u8("cache"));
}

TEST_F(CEFConfigTest, PathJsOverdueOnlyAfterFiftyWholeMinutes) {
    write("Zezuved Comp", "Ultima interação", u8("14/12/26 10:00:00"));
    write("Zezuved Comp", "Dlls", u8("x"));
    TCEFConfig config(program());
    config.StartMainProcess();
    config.UpdateDateIniFile();
    const QDateTime stamp = config.PathJsUpdate();
    // Age counts in whole minutes and must exceed 50. 50:00 and 50:59 both count as 50 and are not
    // overdue; 51:00 counts as 51 and is.
    EXPECT_FALSE(config.PathJsOverdue(stamp.addSecs(50 * 60)));
    EXPECT_FALSE(config.PathJsOverdue(stamp.addSecs(50 * 60 + 59)));
    EXPECT_TRUE(config.PathJsOverdue(stamp.addSecs(51 * 60)));
    // The stamp in memory keeps its milliseconds while the file drops them, so 10:00:00.250 has to
    // be cut to 10:00:00.000 before the two can be equal.
    EXPECT_EQ(TCEFConfig::ParseStamp(read("Zezuved Comp", "Ultima interação")),
              stamp.addMSecs(-stamp.time().msec()));
}

TEST_F(CEFConfigTest, ABrowserSubProcessStartAnswersFalseAndWritesNothing) {
    TCEFConfig config(program());
    // Chromium starts its helper processes with a --type switch. Such a start answers false
    // without an error and must not touch the ini file, which belongs to the main process.
    EXPECT_FALSE(config.StartMainProcess({u8("chatbotbrivo"), u8("--type=renderer")}));
    EXPECT_FALSE(config.Initialized());
    EXPECT_FALSE(QFile::exists(iniPath()));
}

TEST_F(CEFConfigTest, AFolderWhoseParentIsMissingStopsTheStart) {
    write("Path Defines", "Data User", folder() + u8("nao/existe/perfil"));
    TCEFConfig config(program());
    try {
        config.StartMainProcess();
        // FAIL returns from the test instead of throwing, so the handler below cannot swallow it.
        FAIL() << "started";
    } catch (const EZEzuvedError& error) {
        // The message names the missing parent with its closing slash, not the whole configured
        // path.
        EXPECT_EQ(error.Message(), u8("O caminho ") + folder() + u8("nao/existe/ é inválido"));
    }
}

TEST_F(CEFConfigTest, PathSettersCheckTheFolderAndRefuseAfterStart) {
    TCEFConfig config(program());
    // The parent folder is what counts: "falta" does not exist, so the setter throws, while the
    // next call passes because the temporary folder exists.
    EXPECT_THROW(config.setPathLocalesDirPath(folder() + u8("falta/locales")), EZEzuvedError);
    config.setPathLocalesDirPath(folder() + u8("locales"));
    EXPECT_EQ(config.PathLocalesDirPath(), folder() + u8("locales"));
    // The cache setter is more lenient than the locales one and creates the missing parent "novo"
    // itself.
    config.setPathCache(folder() + u8("novo/cache"));
    EXPECT_TRUE(QDir(folder() + u8("novo")).exists());
    write("Path Defines", "Locales", folder() + u8("locales"));
    config.StartMainProcess();
    config.setPathLocalesDirPath(folder() + u8("LOCALES")); // equal ignoring case: nothing happens
    EXPECT_EQ(config.PathLocalesDirPath(), folder() + u8("locales"));
    // After the start a real change is refused, even to a folder whose parent exists.
    try {
        config.setPathUserDataPath(folder() + u8("outro"));
        FAIL() << "changed after start";
    } catch (const EZEzuvedError& error) {
        EXPECT_EQ(error.Message(),
                  u8("Não é possível realizar essa operação após a inicialização do componente"));
    }
}

TEST_F(CEFConfigTest, UpdateIniFileWritesNothingInDesignModeOrForTheSameValue) {
    TCEFConfig config(program());
    // Before the start the config is still in design mode, so the call is dropped and no file
    // appears.
    config.UpdateIniFile(u8("Zezuved Comp"), u8("Caminho JS"), u8("x"));
    EXPECT_FALSE(QFile::exists(iniPath()));
    config.StartMainProcess();
    write("Zezuved Comp", "Ultima interação", u8("01/02/26 10:00:00"));
    // Section, key and value are all matched ignoring case, so this counts as the same value and
    // the spelling in the file stays as it was.
    config.UpdateIniFile(u8("zezuved comp"), u8("DLLS"), u8("LIBCEF.DLL / CHROME_ELF.DLL"));
    EXPECT_EQ(read("Zezuved Comp", "Dlls"), u8("libcef.dll / chrome_elf.dll"));
    config.UpdateIniFile(u8("Path Defines"), u8("Auto Receiver attached"), u8("-1"));
    EXPECT_EQ(read("Path Defines", "Auto Receiver attached"), u8("-1"));
}

TEST_F(CEFConfigTest, RegisteringAControlWithoutAWindowFails) {
    TCEFConfig config(program());
    QObject parent;
    // Declared after its parent so that it is destroyed first and leaves the parent's child list;
    // the parent would otherwise delete an object that lives on the stack.
    QObject control(&parent);
    try {
        config.setChromium(&control);
        FAIL() << "accepted";
    } catch (const EZEzuvedError& error) {
        EXPECT_EQ(error.Message(), u8("Erro ao localizar FORM"));
    }
    // Null is accepted and leaves no form registered, in contrast to a control that has no window
    // above it.
    config.setChromium(nullptr);
    EXPECT_EQ(config.ChromiumForm(), nullptr);
}

namespace {

// The arguments Qt WebEngine makes of QTWEBENGINE_CHROMIUM_FLAGS: blanks separate, double quotes group.
QStringList argumentsOf(const QByteArray& flags) {
    QStringList arguments;
    QString current;
    bool quoted = false;
    // Tells an argument that is empty but quoted from no argument at all: two blanks in a row add
    // nothing, while a pair of quotes adds one empty text.
    bool any = false;
    for (const QChar c : QString::fromUtf8(flags)) {
        // Quotes are dropped and may open in the middle of an argument: --log-file="/a b" becomes
        // --log-file=/a b.
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (any)
                arguments << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    // The last argument has no blank after it to close it.
    if (any)
        arguments << current;
    return arguments;
}

} // namespace

TEST_F(CEFConfigTest, ALogFileUnderAFolderWithBlanksReachesTheBrowserAsOneSwitch) {
    const QString logFolder = folder() + u8("Arquivos de Programas/Brivo Log/");
    QDir().mkpath(logFolder);
    write("Path Defines", "Log File", logFolder + u8("browser log.txt"));
    // Replaces whatever earlier starts left in the process environment, so the order checked below
    // is predictable.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    TCEFConfig config(program());
    ASSERT_TRUE(config.StartMainProcess());
    // Flags that were already set stay in front, and the path with its blanks must come out as a
    // single argument.
    EXPECT_EQ(argumentsOf(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")).mid(0, 4),
              (QStringList{u8("--no-sandbox"), u8("--disable-features=NetworkService,OutOfBlinkCors"),
                           u8("--enable-logging"), u8("--log-file=") + logFolder + u8("browser log.txt")}));
    // Later tests would otherwise inherit a log file path inside a folder that is gone.
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
}

TEST(ChromiumFlagsText, AddsOnlyWhatIsMissingAndLeavesOutWhatCannotBeWritten) {
    // Of the five switches two are already present, the log file being recognised in spite of its
    // quotes. The user agent holds a double quote, which the flags text cannot express, so it is
    // left out. The language is added in quotes because of its blank.
    const QByteArray flags =
        TCEFConfig::ChromiumFlagsText("--disable-gpu --log-file=\"/a b/c.log\"",
                                      {u8("--disable-gpu"), u8("--log-file=/a b/c.log"),
                                       u8("--user-agent=x\"y"), u8("--lang=pt BR"), u8("--log-level=0")});
    EXPECT_EQ(argumentsOf(flags), (QStringList{u8("--disable-gpu"), u8("--log-file=/a b/c.log"),
                                               u8("--lang=pt BR"), u8("--log-level=0")}));
    EXPECT_EQ(argumentsOf(TCEFConfig::ChromiumFlagsText("", {u8("--a"), u8("--b=1 2")})),
              (QStringList{u8("--a"), u8("--b=1 2")}));
}

TEST_F(CEFConfigTest, BrowserSettingsHaveTheirDefaultsAndSurviveARestart) {
    {
        TCEFConfig config(program());
        ASSERT_TRUE(config.StartMainProcess());
        EXPECT_EQ(config.ScriptAddress(), u8("")); // no download unless an address is configured
        EXPECT_EQ(config.WhatsAppWebAddress(), u8("https://web.whatsapp.com/"));
        EXPECT_TRUE(config.UserAgent().contains(u8("Chrome/")));
        EXPECT_EQ(read("Zezuved Comp", "Caminho JS"), u8(""));
        EXPECT_EQ(read("Zezuved Comp", "WhatsApp Web"), u8("https://web.whatsapp.com/"));
        EXPECT_EQ(read("Zezuved Comp", "User Agent"), config.UserAgent());
    }
    write("Zezuved Comp", "Caminho JS", u8("https://scripts.example.com/js.abr"));
    write("Zezuved Comp", "WhatsApp Web", u8("http://127.0.0.1:8123/"));
    write("Zezuved Comp", "User Agent", u8("Mozilla/5.0 Teste"));
    // The second pass shows that the first start did not write its defaults over the configured
    // values.
    for (int start = 0; start < 2; ++start) {
        TCEFConfig config(program());
        config.setScriptAddress(u8("https://outro.example.com/js.abr")); // the file wins
        ASSERT_TRUE(config.StartMainProcess());
        EXPECT_EQ(config.ScriptAddress(), u8("https://scripts.example.com/js.abr"));
        EXPECT_EQ(config.WhatsAppWebAddress(), u8("http://127.0.0.1:8123/"));
        EXPECT_EQ(config.UserAgent(), u8("Mozilla/5.0 Teste"));
        EXPECT_EQ(read("Zezuved Comp", "Caminho JS"), u8("https://scripts.example.com/js.abr"));
    }
}

class BadWebAddressTest : public CEFConfigTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadWebAddressTest, FallsBackToTheRealClient) {
    write("Zezuved Comp", "WhatsApp Web", u8(GetParam()));
    TCEFConfig config(program());
    ASSERT_TRUE(config.StartMainProcess());
    EXPECT_EQ(config.WhatsAppWebAddress(), u8("https://web.whatsapp.com/"));
}

INSTANTIATE_TEST_SUITE_P(Texts, BadWebAddressTest,
                         ::testing::Values("file:///etc/passwd", "javascript:alert(1)", "web.whatsapp.com",
                                           "https://", "ftp://host/"));
