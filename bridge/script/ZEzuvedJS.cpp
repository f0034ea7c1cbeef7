#include "bridge/script/ZEzuvedJS.h"

#include "bridge/common/LogAdd.h"
#include "bridge/common/TDialogs.h"
#include "bridge/runtime/TCEFConfig.h"
#include "bridge/script/TCSVImport.h"
#include "bridge/script/TUrlIndy.h"
#include "bridge/script/VersionCompare.h"
#include "bridge/texts/TTranslatorInject.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {

QString runtimeReference() {
    return QStringLiteral("%1.%2.%3")
        .arg(VersaoMinima_CF4_Major)
        .arg(VersaoMinima_CF4_Minor)
        .arg(VersaoMinima_CF4_Release);
}

QByteArray joinUtf8(const QStringList& lines) {
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Fills the first "%s" of a text.
void fillPlaceholder(QString& text, const QString& value) {
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        text.replace(at, 2, value);
}

bool writeLines(const QString& path, const QStringList& lines) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(joinUtf8(lines));
    return file.commit();
}

} // namespace

ZEzuvedJS::ZEzuvedJS(TCEFConfig& runtime, bool updateAtCreation)
    : FRuntime(runtime), FJSURL(runtime.ScriptAddress()) {
    if (updateAtCreation)
        UpdateNow();
}

ZEzuvedJS::~ZEzuvedJS() {
    DelFileTemp();
}

QString ZEzuvedJS::TempFolder() const {
    if (!FTempFolder.isEmpty())
        return FTempFolder;
    return qEnvironmentVariable("Temp", QDir::tempPath());
}

QString ZEzuvedJS::DownloadFile() const {
    QString folder = TempFolder();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("GetZEzuved.tmp");
}

void ZEzuvedJS::DelFileTemp() {
    QFile::remove(DownloadFile());
}

QStringList ZEzuvedJS::SplitLines(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.isEmpty())
        return {};
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool ZEzuvedJS::UpdateNow() {
    const bool fresh = !FRuntime.PathJsOverdue() && QFile::exists(FRuntime.PathJs());
    bool result = false;
    if (!FAutoUpdate || fresh) {
        result = loadStep(Source::Local);
    } else {
        result = loadStep(Source::Web);
        if (!result)
            result = loadStep(Source::Local);
    }
    FReady = FJSScript.size() >= ZEzuvedJS_JSLinhasMInimas;
    return result;
}

bool ZEzuvedJS::loadStep(Source source) {
    const QString candidate = source == Source::Local ? FRuntime.PathJs() : download();
    if (!candidate.isEmpty() && QFile::exists(candidate)) {
        QFile file(candidate);
        FJSScript = file.open(QIODevice::ReadOnly) ? SplitLines(file.readAll()) : QStringList();
        if (ValidaJs(FJSScript)) {
            FJSVersion = FInjectJSDefine.Version_JS;
            if (FJSVersion.isEmpty())
                FJSScript.clear();
        } else {
            FJSScript.clear();
        }
    }
    const bool ok = FJSScript.size() >= ZEzuvedJS_JSLinhasMInimas;
    if (!ok) {
        FJSScript.clear();
        FJSVersion.clear();
        return false;
    }
    FRuntime.UpdateDateIniFile();
    if (candidate.compare(FRuntime.PathJs(), Qt::CaseInsensitive) != 0)
        writeLines(FRuntime.PathJs(), FJSScript);
    if (OnUpdateJS)
        OnUpdateJS();
    return true;
}

QString ZEzuvedJS::download() {
    DelFileTemp();
    TUrlIndy client;
    client.FTimeOut = FAutoUpdateTimeOut;
    QStringList lines;
    if (client.GetUrl(FJSURL)) {
        const QByteArray body = client.ReturnUrl();
        const bool pinned =
            FExpectedSha256.isEmpty() ||
            QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex()) ==
                FExpectedSha256;
        lines = SplitLines(body);
        // A download that fails its pin is dropped like an invalid one, before it reaches any file.
        if (!pinned || !ValidaJs(lines))
            lines.clear();
    }
    const QString path = DownloadFile();
    if (lines.size() > 1 && !QFile::exists(path) && writeLines(path, lines))
        return path;
    return QString();
}

void ZEzuvedJS::showIncompatible(const QString& text) {
    FRuntime.SetError();
    if (OnErrorInternal)
        TDialogs::error(QCoreApplication::applicationName(), text);
}

bool ZEzuvedJS::ReadCSV(const QStringList& script) {
    if (script.size() < 2)
        return false;
    const QString text = script[0].mid(2).left(5000) + QLatin1Char('\n') + script[1].mid(2).left(5000);
    TCSVImport table;
    if (!table.ImportarCSV_viaTexto(text) || table.RecordCount() < 1)
        return false;
    for (const char* field : {"Version_JS", "Version_ZEzuvedMin", "Version_CEF4Min"})
        if (!table.HasField(QString::fromLatin1(field)))
            return false;
    FInjectJSDefine.Version_JS = table.Value(0, QStringLiteral("Version_JS"));
    FInjectJSDefine.Version_ZEzuvedMin = table.Value(0, QStringLiteral("Version_ZEzuvedMin"));
    FInjectJSDefine.Version_CEF4Min = table.Value(0, QStringLiteral("Version_CEF4Min"));
    return true;
}

bool ZEzuvedJS::ValidaJs(const QStringList& script) {
    if (FRuntime.ErrorInt())
        return false;
    if (script.size() < ZEzuvedJS_JSLinhasMInimas)
        return false;
    if (!script[0].contains(QLatin1Char(';')))
        return false;
    if (!ReadCSV(script))
        return false;
    const QString upper = script.join(QLatin1Char('\n')).toUpper();
    for (const char* marker : {"!window.Store", "window.WAPI", "window.Store.Chat."})
        if (!upper.contains(QString::fromLatin1(marker).toUpper()))
            return false;
    const QString component = QString::fromLatin1(TCEFConfig::ZEzuvedVersion);
    if (!VerificaCompatibilidadeVersao(FInjectJSDefine.Version_ZEzuvedMin, component)) {
        showIncompatible(InjectText(TTextKey::Text_ComponentVersion));
        return false;
    }
    if (!VerificaCompatibilidadeVersao(FInjectJSDefine.Version_CEF4Min, runtimeReference())) {
        QString text = InjectText(TTextKey::Text_RuntimeVersion);
        fillPlaceholder(text, FInjectJSDefine.Version_CEF4Min);
        fillPlaceholder(text, runtimeReference());
        showIncompatible(text);
        return false;
    }
    LogAdd(QStringLiteral("Versao ZEzuved: ") + component);
    LogAdd(QStringLiteral("Versao  JS.ABR: ") + FInjectJSDefine.Version_JS);
    LogAdd(QStringLiteral("Versao     CEF: ") + runtimeReference());
    LogAdd(QStringLiteral(" "));
    return true;
}
