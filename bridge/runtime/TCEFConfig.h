#pragma once

#include "common/TIniFile.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

// The embedded browser's runtime settings for the whole process, with the bridge's own: reads and writes
// ConfZEzuved.ini in the program's folder, decides the browser folders (user data, cache, locales, log),
// keeps the local script path and the time of its last good load, and carries the bridge-wide error flag. Qt
// WebEngine reads its switches when the first profile is made, so StartMainProcess runs before any window.
class TCEFConfig {
public:
    static constexpr const char* ZEzuvedVersion = "3.8.1.0";
    static constexpr const char* IniFileName = "ConfZEzuved.ini";
    static constexpr const char* DisabledFeatures = "NetworkService,OutOfBlinkCors";
    // The browser runtime this program names in its settings file.
    static QString CEF4Version();
    static QString ChromeVersion();
    // Where the command script is published ("Caminho JS"). Empty: the js.abr shipped beside the program is
    // used and nothing is downloaded.
    static constexpr const char* DefaultScriptAddress = "";
    // The web client's address ("WhatsApp Web"); pointing it at the simulator is how the bot is rehearsed.
    static constexpr const char* DefaultWhatsAppWebAddress = "https://web.whatsapp.com/";
    // A current desktop Chrome ("User Agent"): the web client refuses browsers it does not know.
    static constexpr const char* DefaultUserAgent =
#ifdef Q_OS_WIN
        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
        "Chrome/139.0.0.0 Safari/537.36";
#else
        "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/139.0.0.0 "
        "Safari/537.36";
#endif

    // programFile: the program file's full path (its folder holds the settings file, js.abr and the browser
    // folders); empty means the running program's.
    explicit TCEFConfig(QString programFile = QString());
    ~TCEFConfig();
    TCEFConfig(const TCEFConfig&) = delete;
    TCEFConfig& operator=(const TCEFConfig&) = delete;

    // The process-wide instance the program created (null before).
    static TCEFConfig* GlobalCEFApp();
    static void setGlobalCEFApp(TCEFConfig* config);

    // Reads and writes the settings file and prepares the browser switches. False for a browser sub-process
    // start (an argument "--type=..."): the program then ends without creating its windows.
    bool StartMainProcess(const QStringList& arguments = QStringList());
    void SetDefault();
    // Writes a value unless the key exists with the same value (ignoring case); nothing in design mode.
    void UpdateIniFile(const QString& section, const QString& key, const QString& value);
    // PathJsUpdate := now, stored under "Ultima interação".
    void UpdateDateIniFile();
    // More than 50 whole minutes between the last good script load and now.
    bool PathJsOverdue() const;
    bool PathJsOverdue(const QDateTime& now) const;
    void SetError() {
        FErrorInt = true;
    }

    bool Initialized() const {
        return FInitialized;
    }
    bool InDesigner() const {
        return FInDesigner;
    }
    bool ErrorInt() const {
        return FErrorInt;
    }
    const QString& ProgramFolder() const {
        return FProgramFolder;
    }
    const QString& PathJs() const {
        return FPathJS;
    }
    const QDateTime& PathJsUpdate() const {
        return FPathJsUpdate;
    }
    unsigned StartTimeOut() const {
        return FStartTimeOut;
    }
    TIniFile* IniFIle() const {
        return FIniFIle.get();
    }

    // Folders from the settings file; setting one checks that its folder part exists (throws EZEzuvedError
    // "O caminho %s é inválido") and is refused once the runtime is initialised.
    const QString& PathFrameworkDirPath() const {
        return FPathFrameworkDirPath;
    }
    void setPathFrameworkDirPath(const QString& value);
    const QString& PathResourcesDirPath() const {
        return FPathResourcesDirPath;
    }
    void setPathResourcesDirPath(const QString& value);
    const QString& PathLocalesDirPath() const {
        return FPathLocalesDirPath;
    }
    void setPathLocalesDirPath(const QString& value);
    const QString& PathCache() const {
        return FPathCache;
    }
    void setPathCache(const QString& value); // creates its folder part first
    const QString& PathUserDataPath() const {
        return FPathUserDataPath;
    }
    void setPathUserDataPath(const QString& value);
    const QString& PathLogFile() const {
        return FPathLogFile;
    }
    void setPathLogFile(const QString& value);

    // Console log folder (with a trailing separator) and switch; both go to the component log writer.
    const QString& LogConsole() const {
        return FLogConsole;
    }
    void setLogConsole(const QString& path);
    bool LogConsoleActive() const {
        return FLogConsoleActive;
    }
    void setLogConsoleActive(bool value);

    // The folders the browser uses (absolute), after StartMainProcess.
    const QString& RuntimeUserDataPath() const {
        return FRuntimeUserData;
    }
    const QString& RuntimeCachePath() const {
        return FRuntimeCache;
    }
    const QString& RuntimeLocalesPath() const {
        return FRuntimeLocales;
    }
    const QString& RuntimeResourcesPath() const {
        return FRuntimeResources;
    }
    const QString& RuntimeLogFile() const {
        return FRuntimeLogFile;
    }
    bool SetEnableGPU() const {
        return FSetEnableGPU;
    }
    bool SetLogSeverity() const {
        return FSetLogSeverity;
    }
    const QString& SetDisableFeatures() const {
        return FSetDisableFeatures;
    }
    // Chromium switches for these settings (GPU, disabled features, log file and severity) and those that
    // keep a hidden page running at full pace, one per element.
    QStringList ChromiumSwitches() const;
    // The value of QTWEBENGINE_CHROMIUM_FLAGS with the switches added to what it already holds. Qt WebEngine
    // splits that text at blanks and groups what stands between double quotes, so a value with blanks (a log
    // file under "Program Files") is quoted; a switch that already appears is not repeated, and one holding
    // a double quote cannot be written and is left out.
    static QByteArray ChromiumFlagsText(const QByteArray& current, const QStringList& switches);

    // Settings of "Zezuved Comp": read at StartMainProcess (the file wins over a value set before), written
    // back when they differ. The script address may be empty (no download).
    const QString& ScriptAddress() const {
        return FScriptAddress;
    }
    void setScriptAddress(const QString& value) {
        FScriptAddress = value;
    }
    const QString& UserAgent() const {
        return FUserAgent;
    }
    void setUserAgent(const QString& value) {
        FUserAgent = value;
    }
    // The page the console opens: an http or https address, the real client's by default.
    const QString& WhatsAppWebAddress() const {
        return FWhatsAppWebAddress;
    }
    void setWhatsAppWebAddress(const QString& value) {
        FWhatsAppWebAddress = value;
    }

    // The console's browser control: its chain of parents up to the first window gives ChromiumForm, and a
    // bridge component owning that window becomes Inject. Throws EZEzuvedError("Erro ao localizar FORM") when
    // no window owns the control.
    QObject* Chromium() const {
        return FChromium;
    }
    void setChromium(QObject* control);
    QObject* ChromiumForm() const {
        return FChromiumForm;
    }
    QObject* Inject() const {
        return FInject;
    }

    // "dd/mm/yy hh:nn:ss"; a text that does not read as a date-time gives an invalid value.
    static QString FormatStamp(const QDateTime& when);
    static QDateTime ParseStamp(const QString& text);

private:
    void setPathProperty(QString& field, const QString& value);
    QString absolute(const QString& path) const;
    void publishLogSettings() const;
    void readBrowserSettings();
    void writeBrowserSettings();

    QString FProgramFile;
    QString FProgramFolder; // with a trailing separator
    std::unique_ptr<TIniFile> FIniFIle;
    bool Falterdo = false;
    bool FInDesigner = true;
    bool FInitialized = false;
    bool FErrorInt = false;
    unsigned FStartTimeOut = 5000;
    QString FPathJS;
    QDateTime FPathJsUpdate;

    QString FPathFrameworkDirPath;
    QString FPathResourcesDirPath;
    QString FPathLocalesDirPath;
    QString FPathCache;
    QString FPathUserDataPath;
    QString FPathLogFile;
    QString FLogConsole;
    bool FLogConsoleActive = false;

    QString FRuntimeUserData;
    QString FRuntimeCache;
    QString FRuntimeLocales;
    QString FRuntimeResources;
    QString FRuntimeLogFile;
    bool FSetEnableGPU = true;
    bool FSetLogSeverity = false;
    QString FSetDisableFeatures;

    QString FScriptAddress = QString::fromLatin1(DefaultScriptAddress);
    QString FUserAgent = QString::fromLatin1(DefaultUserAgent);
    QString FWhatsAppWebAddress = QString::fromLatin1(DefaultWhatsAppWebAddress);
    QPointer<QObject> FChromium;
    QPointer<QObject> FChromiumForm;
    QPointer<QObject> FInject;
};
