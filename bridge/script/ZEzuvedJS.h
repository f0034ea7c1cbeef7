#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TCEFConfig;
class TUrlIndy;

// Version header of a command script (its first two lines).
struct ZEzuvedJSDefine {
    QString Version_JS;
    QString Version_ZEzuvedMin;
    QString Version_CEF4Min;
};

inline constexpr int ZEzuvedJS_JSLinhasMInimas = 1400;
inline constexpr int MinutosCOnsideradoObsoletooJS = 50;
inline constexpr int VersaoMinima_CF4_Major = 78;
inline constexpr int VersaoMinima_CF4_Minor = 3;
inline constexpr int VersaoMinima_CF4_Release = 0;
inline constexpr int Versao0porCasas = 3;
// The oldest command script this component works with: the first that answers every send with its outcome.
// An older one would leave every send unanswered, so each would count as failed and go out again and again.
inline constexpr const char* VersaoMinima_JS = "1.1.0";

// Keeps the command script in memory, ready for injection. The local copy js.abr in the program folder (the
// shipped script unless a download replaced it) is the default. When a script address is set, AutoUpdate is
// on and the local copy is older than 50 minutes or missing, a newer script is downloaded.
//
// Asynchronous contract: UpdateNow loads the local copy at once (a fast file read) and gives that load's
// result, Ready telling whether a script is in memory. When a download is due it is started on the calling
// thread's event loop and UpdateNow returns without waiting for it. When it arrives it is checked in memory
// (optional SHA-256 pin on the very bytes received, then size, markers, version header and compatibility),
// written atomically over js.abr, and only then does it replace the script in memory: Ready is updated and
// OnUpdateJS raised. Any failure (network, pin, validation, writing js.abr) is reported through
// OnErrorInternal and the log, never with a message box, and the local copy stays in use. The bridge
// component calls UpdateNow before it creates the console and creates the console once Ready: at once, or
// from OnUpdateJS when the local copy was missing and the download brings the first script.
class ZEzuvedJS {
public:
    using TOnErroInternal = std::function<void(const QString& PError, const QString& PInfoAdc)>;

    // runtime: the process's browser runtime settings (PathJs, time stamp, error flag, script address).
    // updateAtCreation: refresh at once, as the component does; tests set their options first.
    explicit ZEzuvedJS(TCEFConfig& runtime, bool updateAtCreation = true);
    ~ZEzuvedJS();
    ZEzuvedJS(const ZEzuvedJS&) = delete;
    ZEzuvedJS& operator=(const ZEzuvedJS&) = delete;

    // Loads the local copy and starts a download when one is due; true when the local load succeeded.
    bool UpdateNow();
    // A download is on its way.
    bool Downloading() const;

    bool AutoUpdate() const { return FAutoUpdate; }
    void setAutoUpdate(bool value) { FAutoUpdate = value; }
    int AutoUpdateTimeOut() const { return FAutoUpdateTimeOut; }
    void setAutoUpdateTimeOut(int seconds) { FAutoUpdateTimeOut = seconds; }
    const QStringList& JSScript() const { return FJSScript; }
    void setJSScript(const QStringList& value) { FJSScript = value; }
    // The script address; empty: never download.
    const QString& JSURL() const { return FJSURL; }
    void setJSURL(const QString& value) { FJSURL = value; }
    // Lower-case hex SHA-256 the downloaded file must have; empty: no pin.
    const QString& ExpectedSha256() const { return FExpectedSha256; }
    void setExpectedSha256(const QString& value) { FExpectedSha256 = value.trimmed().toLower(); }
    const QString& JSVersion() const { return FJSVersion; }
    bool Ready() const { return FReady; }
    const ZEzuvedJSDefine& InjectJSDefine() const { return FInjectJSDefine; }

    std::function<void()> OnUpdateJS;
    // Download failures; also, when assigned, incompatible scripts are shown in an error box.
    TOnErroInternal OnErrorInternal;

    // Validation of a candidate script (also used on downloads before they reach a file).
    bool ValidaJs(const QStringList& script);
    bool ReadCSV(const QStringList& script);

    static QStringList SplitLines(const QByteArray& bytes);

private:
    bool loadLocal();
    bool downloadDue() const;
    void startDownload();
    void downloadFinished(bool ok);
    void reportFailure(const QString& text);
    void showIncompatible(const QString& text);

    TCEFConfig& FRuntime;
    bool FAutoUpdate = true;
    int FAutoUpdateTimeOut = 10;
    QStringList FJSScript;
    QString FJSURL;
    QString FJSVersion;
    QString FExpectedSha256;
    bool FReady = false;
    ZEzuvedJSDefine FInjectJSDefine;
    std::unique_ptr<TUrlIndy> FClient; // made on the first download, on the thread that asked for it
};
