#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TCEFConfig;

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

// Keeps the command script in memory, ready for injection. Refreshes it from the script address when the
// local copy (js.abr) is older than 50 minutes or missing, validates every candidate (size, markers, version
// header, compatibility, optional SHA-256 pin of the download) and installs a good download as js.abr.
class ZEzuvedJS {
public:
    using TOnErroInternal = std::function<void(const QString& PError, const QString& PInfoAdc)>;

    // runtime: the process's browser runtime settings (PathJs, time stamp, error flag).
    // updateAtCreation: refresh at once, as the component does; tests set their options first.
    explicit ZEzuvedJS(TCEFConfig& runtime, bool updateAtCreation = true);
    ~ZEzuvedJS();
    ZEzuvedJS(const ZEzuvedJS&) = delete;
    ZEzuvedJS& operator=(const ZEzuvedJS&) = delete;

    // Refreshes the script; true when the last load step succeeded.
    bool UpdateNow();
    void DelFileTemp();

    bool AutoUpdate() const { return FAutoUpdate; }
    void setAutoUpdate(bool value) { FAutoUpdate = value; }
    int AutoUpdateTimeOut() const { return FAutoUpdateTimeOut; }
    void setAutoUpdateTimeOut(int seconds) { FAutoUpdateTimeOut = seconds; }
    const QStringList& JSScript() const { return FJSScript; }
    void setJSScript(const QStringList& value) { FJSScript = value; }
    const QString& JSURL() const { return FJSURL; }
    void setJSURL(const QString& value) { FJSURL = value; }
    // Lower-case hex SHA-256 the downloaded file must have; empty: no pin.
    const QString& ExpectedSha256() const { return FExpectedSha256; }
    void setExpectedSha256(const QString& value) { FExpectedSha256 = value.trimmed().toLower(); }
    const QString& JSVersion() const { return FJSVersion; }
    bool Ready() const { return FReady; }
    const ZEzuvedJSDefine& InjectJSDefine() const { return FInjectJSDefine; }
    // Folder of the download file (the "Temp" folder unless set).
    QString TempFolder() const;
    void setTempFolder(const QString& folder) { FTempFolder = folder; }
    QString DownloadFile() const;

    std::function<void()> OnUpdateJS;
    TOnErroInternal OnErrorInternal;

    // Validation of a candidate script (also used on downloads before they reach a file).
    bool ValidaJs(const QStringList& script);
    bool ReadCSV(const QStringList& script);

    static QStringList SplitLines(const QByteArray& bytes);

private:
    enum class Source { Local, Web };
    bool loadStep(Source source);
    QString download();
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
    QString FTempFolder;
};
