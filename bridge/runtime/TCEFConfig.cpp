/*
 * Turns the settings file beside the program into the state the browser starts with.
 * StartMainProcess opens the file, reads the browser settings, lets SetDefault load paths and
 * switches, writes the effective values back and puts flags and folders into the environment.
 * UpdateIniFile records in Falterdo that something changed, which makes the start renew the script
 * time. The path setters accept a new value only until FInitialized is set at the end of that run,
 * and the environment must be filled before Qt WebEngine makes its first profile.
 */
#include "bridge/runtime/TCEFConfig.h"

#include "bridge/common/LogAdd.h"
#include "bridge/common/ZEzuvedError.h"
#include "bridge/texts/TTranslatorInject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Not owned: whoever creates the configuration also destroys it, and the destructor clears this
// pointer.
TCEFConfig* globalConfig = nullptr;

// These section and key texts are the format on disk; changing one makes values stored under the
// old text unreachable.
const QString sectionInfo = QStringLiteral("Informacao");
const QString sectionPaths = QStringLiteral("Path Defines");
const QString sectionComp = QStringLiteral("Zezuved Comp");
const QString keyLastLoad = QString::fromUtf8("Ultima interação");
const QString neverLoaded = QStringLiteral("01/01/1500 05:00:00");

QString withTrailingSeparator(const QString& path) {
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

// The folder part of a path: everything up to and including its last separator ("" for a bare name).
QString folderPart(const QString& path) {
    // Both separators count, whichever comes last, so "C:\data/cache" gives "C:\data/".
    // lastIndexOf returns -1 for a missing separator, and the maximum is negative only when both
    // are missing.
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? QString() : path.left(cut + 1);
}

QString boolText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

const QString keyScriptAddress = QStringLiteral("Caminho JS");
const QString keyWhatsAppWeb = QStringLiteral("WhatsApp Web");
const QString keyUserAgent = QStringLiteral("User Agent");

// Needs a scheme and a host: "web.whatsapp.com" alone fails because it has no scheme.
bool isWebAddress(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The switch as one argument of the flags text: "--name=value" quoted around the value when it has blanks.
QByteArray flagArgument(const QString& item) {
    if (!item.contains(QLatin1Char(' ')))
        return item.toUtf8();
    // Only the value is quoted: --log-file=C:/My Logs/a.log becomes --log-file="C:/My Logs/a.log".
    // Without an equals sign the whole item is quoted.
    const qsizetype equals = item.indexOf(QLatin1Char('='));
    if (equals < 0)
        return '"' + item.toUtf8() + '"';
    return item.left(equals + 1).toUtf8() + '"' + item.mid(equals + 1).toUtf8() + '"';
}

// The arguments of a flags text as Qt WebEngine reads it: blanks separate, double quotes group and vanish.
QList<QByteArray> flagArguments(const QByteArray& text) {
    QList<QByteArray> arguments;
    QByteArray current;
    bool quoted = false;
    // Tells an argument that is empty but quoted from no argument at all, so a run of blanks adds
    // nothing while "" adds an empty one.
    bool any = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any)
                arguments.append(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        arguments.append(current);
    return arguments;
}

} // namespace

QString TCEFConfig::CEF4Version() {
    return QStringLiteral("%1.%2.%3.%4").arg(106).arg(1).arg(1).arg(0);
}

QString TCEFConfig::ChromeVersion() {
    return QStringLiteral("%1.%2.%3.%4").arg(106).arg(0).arg(5249).arg(119);
}

TCEFConfig::TCEFConfig(QString programFile) : FProgramFile(std::move(programFile)) {
    // The fallback asks QCoreApplication, so the application object must exist before a
    // configuration is made without a path.
    if (FProgramFile.isEmpty())
        FProgramFile = QCoreApplication::applicationFilePath();
    FProgramFolder = withTrailingSeparator(QFileInfo(FProgramFile).absolutePath());
    FPathJS = FProgramFolder + QStringLiteral("js.abr");
}

TCEFConfig::~TCEFConfig() {
    // Only the registered instance clears the pointer; destroying another one leaves the
    // registration alone.
    if (globalConfig == this)
        globalConfig = nullptr;
}

TCEFConfig* TCEFConfig::GlobalCEFApp() {
    return globalConfig;
}

void TCEFConfig::setGlobalCEFApp(TCEFConfig* config) {
    globalConfig = config;
}

QString TCEFConfig::FormatStamp(const QDateTime& when) {
    return when.toString(QStringLiteral("dd/MM/yy HH:mm:ss"));
}

QDateTime TCEFConfig::ParseStamp(const QString& text) {
    const QString trimmed = text.trimmed();
    // The four-digit form goes first because the fallback for two digits adds a century.
    // FormatStamp writes two digits, so "05/03/24 10:00:00" fails here, is read as 1924 below and
    // becomes 2024.
    QDateTime when = QDateTime::fromString(trimmed, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (when.isValid())
        return when;
    // Two-digit years are this century's: "yy" alone would read them as 19yy.
    when = QDateTime::fromString(trimmed, QStringLiteral("dd/MM/yy HH:mm:ss"));
    if (when.isValid())
        when = when.addYears(100);
    return when;
}

QString TCEFConfig::absolute(const QString& path) const {
    // An empty path stays empty rather than becoming the program's folder, so callers can still
    // tell that nothing was set.
    if (path.isEmpty())
        return path;
    return QDir::isAbsolutePath(path) ? path : FProgramFolder + path;
}

// The order matters: the file must be open before anything is read, SetDefault must run before the
// configured folders replace its defaults, and the write-back comes after both. A repeated call
// returns true without reading the file again.
bool TCEFConfig::StartMainProcess(const QStringList& arguments) {
    for (const QString& argument : arguments)
        if (argument.startsWith(QStringLiteral("--type=")))
            return false; // a browser sub-process: nothing of ours runs here
    if (FInitialized)
        return true;
    // Must come before the first UpdateIniFile, which writes nothing in design mode.
    FInDesigner = false;
    FIniFIle = std::make_unique<TIniFile>(FProgramFolder + QString::fromLatin1(IniFileName));
    const QString stamp = FIniFIle->ReadString(sectionComp, keyLastLoad, neverLoaded);
    FErrorInt = false;
    FStartTimeOut = 5000;
    FPathJsUpdate = ParseStamp(stamp);
    // An unreadable stamp becomes a date in 1500, just as a missing one does through neverLoaded,
    // so PathJsOverdue then reports the script as overdue.
    if (!FPathJsUpdate.isValid())
        FPathJsUpdate = QDateTime(QDate(1500, 1, 1), QTime(0, 0));
    readBrowserSettings();

    SetDefault();

    // The files' folders win over the defaults where they are set.
    FSetDisableFeatures = QString::fromLatin1(DisabledFeatures);
    if (!FPathFrameworkDirPath.isEmpty())
        FRuntimeResources = absolute(FPathFrameworkDirPath);
    // Tested after the framework folder, so this one wins when both are set.
    if (!FPathResourcesDirPath.isEmpty())
        FRuntimeResources = absolute(FPathResourcesDirPath);
    if (!FPathLocalesDirPath.isEmpty())
        FRuntimeLocales = absolute(FPathLocalesDirPath);
    if (!FPathCache.isEmpty())
        FRuntimeCache = absolute(FPathCache);
    if (!FPathUserDataPath.isEmpty())
        FRuntimeUserData = absolute(FPathUserDataPath);
    FRuntimeLogFile = absolute(FPathLogFile);

    UpdateIniFile(sectionPaths, QStringLiteral("FrameWork"), FPathFrameworkDirPath);
    UpdateIniFile(sectionPaths, QStringLiteral("Binary"), FPathResourcesDirPath);
    // From here the effective absolute folders are stored, and the next start reads them back as
    // set values. The two entries above are stored as configured, so empty ones stay empty.
    UpdateIniFile(sectionPaths, QStringLiteral("Locales"), FRuntimeLocales);
    UpdateIniFile(sectionPaths, QStringLiteral("Cache"), FRuntimeCache);
    UpdateIniFile(sectionPaths, QStringLiteral("Data User"), FRuntimeUserData);
    UpdateIniFile(sectionPaths, QStringLiteral("Log File"), FRuntimeLogFile);
    UpdateIniFile(sectionPaths, QStringLiteral("Log Console"), FLogConsole);
    // Written directly, so these three switches do not set Falterdo and do not renew the script
    // time.
    FIniFIle->WriteString(sectionPaths, QStringLiteral("GPU"), boolText(FSetEnableGPU));
    FIniFIle->WriteString(sectionPaths, QStringLiteral("Log Severity"), boolText(FSetLogSeverity));
    FIniFIle->WriteString(sectionPaths, QStringLiteral("Log Console Active"), boolText(FLogConsoleActive));
    UpdateIniFile(sectionComp, QString::fromUtf8("ZEzuved Versão"), QString::fromLatin1(ZEzuvedVersion));
    writeBrowserSettings();
    UpdateIniFile(sectionComp, QString::fromUtf8("CEF4 Versão"), CEF4Version());
    UpdateIniFile(sectionComp, QString::fromUtf8("CHROME Versão"), ChromeVersion());
    UpdateIniFile(sectionComp, QStringLiteral("Dlls"), QStringLiteral("libcef.dll / chrome_elf.dll"));
    if (Falterdo)
        UpdateDateIniFile(); // a first start or a changed setting counts as a fresh script load

    // Qt WebEngine takes its switches from the environment when its first profile is made.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            ChromiumFlagsText(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), ChromiumSwitches()));
    // Only folders that exist: a wrong one would leave the browser without its resources.
    if (!FPathLocalesDirPath.isEmpty() && QFileInfo(FRuntimeLocales).isDir())
        qputenv("QTWEBENGINE_LOCALES_PATH", QFile::encodeName(FRuntimeLocales));
    if ((!FPathResourcesDirPath.isEmpty() || !FPathFrameworkDirPath.isEmpty()) &&
        QFileInfo(FRuntimeResources).isDir())
        qputenv("QTWEBENGINE_RESOURCES_PATH", QFile::encodeName(FRuntimeResources));
    // Set last because SetDefault goes through the path setters, which refuse a new value once
    // this is true. If one of them throws, the runtime stays uninitialised.
    FInitialized = true;
    return true;
}

void TCEFConfig::SetDefault() {
    // Without an open file only the runtime folders below are reset; the configured values keep
    // what they had.
    if (!FInDesigner && FIniFIle) {
        FIniFIle->WriteString(sectionInfo, QStringLiteral("Aplicativo vinculado"), FProgramFile);
        FIniFIle->WriteString(sectionInfo, QStringLiteral("Valor True"), boolText(true));
        FIniFIle->WriteString(sectionInfo, QStringLiteral("Valor False"), boolText(false));
        FSetDisableFeatures = QString::fromLatin1(DisabledFeatures);
        FSetEnableGPU = FIniFIle->ReadBool(sectionPaths, QStringLiteral("GPU"), true);
        FSetLogSeverity = FIniFIle->ReadBool(sectionPaths, QStringLiteral("Log Severity"), false);
        setLogConsoleActive(FIniFIle->ReadBool(sectionPaths, QStringLiteral("Log Console Active"), false));
        const auto read = [this](const char* key) {
            return FIniFIle->ReadString(sectionPaths, QString::fromLatin1(key), QString());
        };
        setPathFrameworkDirPath(read("FrameWork"));
        setPathResourcesDirPath(read("Binary"));
        setPathLocalesDirPath(read("Locales"));
        setPathCache(read("Cache"));
        setPathUserDataPath(read("Data User"));
        setPathLogFile(read("Log File"));
        setLogConsole(read("Log Console"));
        // The trailing slash is needed: setLogConsole keeps only what stands up to the last
        // separator.
        if (FLogConsole.isEmpty())
            setLogConsole(FProgramFolder + QStringLiteral("LogZezuved/"));
    }
    FRuntimeResources.clear(); // the program's own folder
    FRuntimeLocales = absolute(QStringLiteral("locales"));
    FRuntimeCache = absolute(QStringLiteral("cache"));
    FRuntimeUserData = absolute(QStringLiteral("User Data"));
}

void TCEFConfig::UpdateIniFile(const QString& section, const QString& key, const QString& value) {
    if (FInDesigner || !FIniFIle)
        return;
    const QString stored = FIniFIle->ReadString(section, key, QString());
    // A missing key reads as empty and would equal an empty value, so ValueExists makes sure the
    // key is still created once. A change in letter case alone is not written.
    if (stored.compare(value, Qt::CaseInsensitive) == 0 && FIniFIle->ValueExists(section, key))
        return;
    FIniFIle->WriteString(section, key, value);
    Falterdo = true;
}

void TCEFConfig::UpdateDateIniFile() {
    FPathJsUpdate = QDateTime::currentDateTime();
    if (!FInDesigner && FIniFIle)
        FIniFIle->WriteString(sectionComp, keyLastLoad, FormatStamp(FPathJsUpdate));
}

bool TCEFConfig::PathJsOverdue() const {
    return PathJsOverdue(QDateTime::currentDateTime());
}

bool TCEFConfig::PathJsOverdue(const QDateTime& now) const {
    if (!FPathJsUpdate.isValid())
        return true;
    // Whole minutes are compared: 3059 seconds give 50 and are not overdue, 3060 give 51 and are.
    // The absolute value makes a stamp in the future, as after the clock is set back, expire in
    // the same way.
    return qAbs(FPathJsUpdate.secsTo(now)) / 60 > 50;
}

void TCEFConfig::setPathProperty(QString& field, const QString& value) {
    // An unchanged value passes even after initialisation, since this test comes before the
    // refusal.
    if (field.compare(value, Qt::CaseInsensitive) == 0)
        return;
    if (FInitialized)
        throw EZEzuvedError(InjectText(TTextKey::Text_AfterInitRuntime));
    const QString folder = folderPart(value);
    // Only the parent folder has to exist: for "data/cache" it is "data/" under the program's
    // folder, and "cache" itself may be missing. A bare name is checked against the program's
    // folder, and the field changes only after the check.
    const QString checked = folder.isEmpty() ? FProgramFolder : absolute(folder);
    if (!QFileInfo(checked).isDir())
        throw EZEzuvedError(InjectText(TTextKey::Text_InvalidPath).replace(QStringLiteral("%s"), folder));
    field = value;
}

void TCEFConfig::setPathFrameworkDirPath(const QString& value) {
    setPathProperty(FPathFrameworkDirPath, value);
}

void TCEFConfig::setPathResourcesDirPath(const QString& value) {
    setPathProperty(FPathResourcesDirPath, value);
}

void TCEFConfig::setPathLocalesDirPath(const QString& value) {
    setPathProperty(FPathLocalesDirPath, value);
}

void TCEFConfig::setPathCache(const QString& value) {
    const QString folder = folderPart(value);
    // Creates the parent so that the folder check in setPathProperty finds it. The conditions
    // mirror that method's early exits, so nothing is created for an unchanged value or one that
    // will be refused.
    if (!folder.isEmpty() && FPathCache.compare(value, Qt::CaseInsensitive) != 0 && !FInitialized)
        QDir().mkpath(absolute(folder));
    setPathProperty(FPathCache, value);
}

void TCEFConfig::setPathUserDataPath(const QString& value) {
    setPathProperty(FPathUserDataPath, value);
}

void TCEFConfig::setPathLogFile(const QString& value) {
    setPathProperty(FPathLogFile, value);
}

void TCEFConfig::setLogConsole(const QString& path) {
    if (path.isEmpty()) {
        FLogConsole.clear();
    } else {
        // Text after the last separator is dropped: "Logs/today" is kept as "Logs/", so a folder
        // must be passed with its trailing separator.
        const QString folder = folderPart(path);
        FLogConsole = folder;
        QDir().mkpath(absolute(folder));
    }
    publishLogSettings();
}

void TCEFConfig::setLogConsoleActive(bool value) {
    FLogConsoleActive = value;
    // The folder may have been set while logging was off and removed since, so it is made again on
    // switching on.
    if (value && !FLogConsole.isEmpty())
        QDir().mkpath(absolute(FLogConsole));
    publishLogSettings();
}

void TCEFConfig::publishLogSettings() const {
    // The path goes out absolute, so it does not depend on the process's current directory.
    SetLogSettings({FLogConsoleActive, absolute(FLogConsole)});
}

QStringList TCEFConfig::ChromiumSwitches() const {
    QStringList switches;
    if (!FSetEnableGPU)
        switches << QStringLiteral("--disable-gpu");
    if (!FSetDisableFeatures.isEmpty())
        switches << QStringLiteral("--disable-features=") + FSetDisableFeatures;
    // Both switches are added together, and only when a log file is configured.
    if (!FRuntimeLogFile.isEmpty())
        switches << QStringLiteral("--enable-logging") << QStringLiteral("--log-file=") + FRuntimeLogFile;
    if (FSetLogSeverity)
        switches << QStringLiteral("--log-level=0");
    // WhatsApp Web runs unattended, mostly in a hidden or minimised window: Chromium would slow a hidden
    // page's timers to one a second (one a minute after five minutes), and the command script with them.
    switches << QStringLiteral("--disable-background-timer-throttling")
             << QStringLiteral("--disable-renderer-backgrounding")
             << QStringLiteral("--disable-backgrounding-occluded-windows");
    return switches;
}

QByteArray TCEFConfig::ChromiumFlagsText(const QByteArray& current, const QStringList& switches) {
    QByteArray flags = current;
    // Holds the arguments without their quotes, so a quoted value already in the text still
    // matches the plain switch. With "--disable-gpu" present, adding --disable-gpu and
    // --log-level=0 gives "--disable-gpu --log-level=0".
    QList<QByteArray> present = flagArguments(current);
    for (const QString& item : switches) {
        if (item.contains(QLatin1Char('"'))) {
            LogAdd(QStringLiteral("browser switch left out (it holds a double quote): ") + item,
                   QStringLiteral("ERROR TCEFConfig"));
            continue;
        }
        const QByteArray argument = item.toUtf8();
        if (present.contains(argument))
            continue;
        flags += (flags.isEmpty() ? "" : " ") + flagArgument(item);
        // Recording the addition also drops a switch that occurs twice in the list. Whole
        // arguments are compared, so the same switch with another value is still added.
        present.append(argument);
    }
    return flags;
}

void TCEFConfig::readBrowserSettings() {
    // The current member serves as the default, so a value set before the start holds when the key
    // is missing.
    FScriptAddress = FIniFIle->ReadString(sectionComp, keyScriptAddress, FScriptAddress).trimmed();
    const QString address = FIniFIle->ReadString(sectionComp, keyWhatsAppWeb, FWhatsAppWebAddress).trimmed();
    if (isWebAddress(address)) {
        FWhatsAppWebAddress = address;
    } else {
        LogAdd(QStringLiteral("\"WhatsApp Web\" is no http or https address, the default is used: ") +
                   address,
               QStringLiteral("ERROR TCEFConfig"));
        FWhatsAppWebAddress = QString::fromLatin1(DefaultWhatsAppWebAddress);
    }
    const QString agent = FIniFIle->ReadString(sectionComp, keyUserAgent, FUserAgent).trimmed();
    FUserAgent = agent.isEmpty() ? QString::fromLatin1(DefaultUserAgent) : agent;
}

void TCEFConfig::writeBrowserSettings() {
    // Runs after readBrowserSettings, so a refused web address or an empty user agent is replaced
    // in the file by the default that took its place.
    UpdateIniFile(sectionComp, keyScriptAddress, FScriptAddress);
    UpdateIniFile(sectionComp, keyWhatsAppWeb, FWhatsAppWebAddress);
    UpdateIniFile(sectionComp, keyUserAgent, FUserAgent);
}

void TCEFConfig::setChromium(QObject* control) {
    if (control == FChromium)
        return;
    FChromium = control;
    if (!control) {
        // Only the form is cleared; FInject keeps the component found earlier.
        FChromiumForm = nullptr;
        return;
    }
    // The first widget up the chain whose parent is no widget is the window.
    QObject* window = nullptr;
    // Starts at the control itself, so a control without a parent widget is its own window.
    // Parents that are no widgets are stepped over.
    for (QObject* o = control; o; o = o->parent())
        if (o->isWidgetType() && !(o->parent() && o->parent()->isWidgetType())) {
            window = o;
            break;
        }
    if (!window)
        throw EZEzuvedError(InjectText(TTextKey::Text_FormNotFound));
    FChromiumForm = window;
    // The test goes by class name through Qt's meta-object, so this code needs no header of that
    // component.
    if (window->parent() && window->parent()->inherits("ZEzuved"))
        FInject = window->parent();
}
