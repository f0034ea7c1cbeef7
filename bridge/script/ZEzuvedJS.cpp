#include "bridge/script/ZEzuvedJS.h"

#include "bridge/common/LogAdd.h"
#include "bridge/runtime/TCEFConfig.h"
#include "bridge/script/TCSVImport.h"
#include "bridge/script/TProvisaoScript.h"
#include "bridge/script/TUrlIndy.h"
#include "bridge/script/VersionCompare.h"
#include "bridge/texts/TTranslatorInject.h"
#include "common/TDialogs.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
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

// Measured with TProvisaoScript's comparison, not with the padded numbers of VersionCompare; a
// result below zero counts as older.
bool tooOld(const QString& versionJs) {
    return TProvisaoScript::CompararVersoes(versionJs, QString::fromLatin1(VersaoMinima_JS)) < 0;
}

QString tooOldText(const QString& versionJs) {
    return QStringLiteral("js.abr %1 recusado: este programa precisa do js.abr %2 ou mais novo")
        .arg(versionJs, QString::fromLatin1(VersaoMinima_JS));
}

// Fills the first "%s" of a text.
void fillPlaceholder(QString& text, const QString& value) {
    // Only the first one is replaced, so calls in a row fill the placeholders from left to right;
    // a text without one stays as it is.
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        text.replace(at, 2, value);
}

// Replaces the file in one step, so a reader never sees half a script; false when any step fails.
bool writeAtomically(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    // The tests stop at the first failure. commit comes last and is what puts the new file in
    // place, so a failed or short write leaves the old file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool missingTls(const QString& error) {
    const QString upper = error.toUpper();
    return upper.contains(QStringLiteral("COLD NOT LOAD SSL")) ||
           upper.contains(QStringLiteral("TLS INITIALIZATION FAILED"));
}

} // namespace

ZEzuvedJS::ZEzuvedJS(TCEFConfig& runtime, bool updateAtCreation)
    : FRuntime(runtime), FJSURL(runtime.ScriptAddress()) {
    // No handler or option can be set yet at this point: the local load raises no OnUpdateJS and
    // the caller has to ask Ready, while a download started here reports later, from the event
    // loop.
    if (updateAtCreation)
        UpdateNow();
}

// Defined here, where TUrlIndy is a complete type, because the unique_ptr member has to delete
// one.
ZEzuvedJS::~ZEzuvedJS() = default;

QStringList ZEzuvedJS::SplitLines(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    // A byte order mark left in place would shift the first line by one character, and ReadCSV
    // cuts that line at a fixed position.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.isEmpty())
        return {};
    // The pair goes first; otherwise its two characters would become two line ends. "a\r\nb\r\n"
    // gives "a" and "b": the empty piece after the final line end is dropped, but just that one.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool ZEzuvedJS::Downloading() const {
    return FClient && FClient->Busy();
}

bool ZEzuvedJS::downloadDue() const {
    if (!FAutoUpdate || FJSURL.trimmed().isEmpty())
        return false;
    return FRuntime.PathJsOverdue() || !QFile::exists(FRuntime.PathJs());
}

bool ZEzuvedJS::UpdateNow() {
    const bool due = downloadDue(); // before the local load renews the time stamp
    const bool result = loadLocal();
    FReady = FJSScript.size() >= ZEzuvedJS_JSLinhasMInimas;
    // A download under way is left to finish, since a second GetUrl would drop it.
    if (due && !Downloading())
        startDownload();
    return result;
}

bool ZEzuvedJS::loadLocal() {
    const QString path = FRuntime.PathJs();
    // Without a file the script already in memory is left alone, and the size test further down
    // decides whether it still counts as loaded.
    if (QFile::exists(path)) {
        QFile file(path);
        // A file that can't be opened becomes an empty list, which ValidaJs refuses for its size.
        FJSScript = file.open(QIODevice::ReadOnly) ? SplitLines(file.readAll()) : QStringList();
        if (ValidaJs(FJSScript)) {
            FJSVersion = FInjectJSDefine.Version_JS;
            if (FJSVersion.isEmpty())
                FJSScript.clear();
        } else {
            FJSScript.clear();
        }
    }
    if (FJSScript.size() < ZEzuvedJS_JSLinhasMInimas) {
        FJSScript.clear();
        FJSVersion.clear();
        return false;
    }
    // The time stamp is renewed only after a good load.
    FRuntime.UpdateDateIniFile();
    if (OnUpdateJS)
        OnUpdateJS();
    return true;
}

void ZEzuvedJS::startDownload() {
    if (!FClient) {
        FClient = std::make_unique<TUrlIndy>();
        // Connected once, when the client is made; connecting on each download would run
        // downloadFinished several times per answer. The client is also the context object, so the
        // lambda can't outlive it or this object, which owns it.
        QObject::connect(FClient.get(), &TUrlIndy::Finished, FClient.get(),
                         [this](bool ok) { downloadFinished(ok); });
    }
    FClient->FTimeOut = FAutoUpdateTimeOut;
    FClient->GetUrl(FJSURL);
}

void ZEzuvedJS::downloadFinished(bool ok) {
    if (!ok) {
        const QString error = FClient->LastError();
        reportFailure(missingTls(error) ? InjectText(TTextKey::Text_MissingTlsLibraries)
                                        : QStringLiteral("Erro HTTP GET (js.abr) ") + error);
        return;
    }
    // Everything below works on the bytes received: what is checked is what is installed.
    const QByteArray body = FClient->ReturnUrl();
    // toHex gives lower-case digits and setExpectedSha256 stores the pin trimmed and in lower
    // case, so a plain text comparison is enough.
    if (!FExpectedSha256.isEmpty() &&
        QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex()) !=
            FExpectedSha256) {
        reportFailure(QStringLiteral("Script baixado (js.abr) recusado: SHA-256 diferente do configurado"));
        return;
    }
    const QStringList lines = SplitLines(body);
    const ZEzuvedJSDefine inUse = FInjectJSDefine;
    // A download that needs a newer component or runtime is refused like any bad download: the working
    // script stays and nothing is switched off (the error flag and its box are for the local copy only).
    if (ReadCSV(lines)) {
        // The header in use goes back before the checks, so the early returns below need no
        // clean-up of their own.
        const ZEzuvedJSDefine wanted = FInjectJSDefine;
        FInjectJSDefine = inUse;
        // Done ahead of ValidaJs, which would raise the error flag for the same mismatch. A script
        // asking for browser 79.0.0 reads 790000000 against 780300000 for 78.3.0 and is refused
        // here.
        if (!VerificaCompatibilidadeVersao(wanted.Version_ZEzuvedMin,
                                           QString::fromLatin1(TCEFConfig::ZEzuvedVersion)) ||
            !VerificaCompatibilidadeVersao(wanted.Version_CEF4Min, runtimeReference())) {
            reportFailure(
                QStringLiteral("Script baixado (js.abr) recusado: requer componente %1 e navegador %2")
                    .arg(wanted.Version_ZEzuvedMin, wanted.Version_CEF4Min));
            return;
        }
        if (tooOld(wanted.Version_JS)) {
            reportFailure(QStringLiteral("Script baixado: ") + tooOldText(wanted.Version_JS));
            return;
        }
    }
    // ValidaJs parses the header again, so on success FInjectJSDefine describes the new script. A
    // download whose header ReadCSV couldn't read also ends here.
    if (!ValidaJs(lines) || FInjectJSDefine.Version_JS.isEmpty()) {
        FInjectJSDefine = inUse;
        reportFailure(QStringLiteral("Script baixado (js.abr) recusado: conteúdo inválido"));
        return;
    }
    QString error;
    if (!writeAtomically(FRuntime.PathJs(), body, error)) {
        FInjectJSDefine = inUse;
        reportFailure(QStringLiteral("Não foi possível gravar o script baixado em ") + FRuntime.PathJs() +
                      QStringLiteral(": ") + error);
        return;
    }
    // Memory changes only once the file is written, so the two hold the same script.
    FJSScript = lines;
    FJSVersion = FInjectJSDefine.Version_JS;
    FReady = FJSScript.size() >= ZEzuvedJS_JSLinhasMInimas;
    FRuntime.UpdateDateIniFile();
    if (OnUpdateJS)
        OnUpdateJS();
}

void ZEzuvedJS::reportFailure(const QString& text) {
    LogAdd(text, FJSURL);
    qWarning().noquote() << text << FJSURL;
    if (OnErrorInternal)
        OnErrorInternal(text, FJSURL);
}

void ZEzuvedJS::showIncompatible(const QString& text) {
    FRuntime.SetError();
    // The handler is not called here; having one assigned is just the condition for showing the
    // box.
    if (OnErrorInternal)
        TDialogs::error(QCoreApplication::applicationName(), text);
}

bool ZEzuvedJS::ReadCSV(const QStringList& script) {
    if (script.size() < 2)
        return false;
    // The first two characters of both lines are dropped without being looked at, and at most 5000
    // of the rest are read; the first line gives the field names, the second their values.
    const QString text = script[0].mid(2).left(5000) + QLatin1Char('\n') + script[1].mid(2).left(5000);
    TCSVImport table;
    if (!table.ImportarCSV_viaTexto(text) || table.RecordCount() < 1)
        return false;
    // Tested before anything is stored, so a failed read leaves FInjectJSDefine unchanged.
    for (const char* field : {"Version_JS", "Version_ZEzuvedMin", "Version_CEF4Min"})
        if (!table.HasField(QString::fromLatin1(field)))
            return false;
    FInjectJSDefine.Version_JS = table.Value(0, QStringLiteral("Version_JS"));
    FInjectJSDefine.Version_ZEzuvedMin = table.Value(0, QStringLiteral("Version_ZEzuvedMin"));
    FInjectJSDefine.Version_CEF4Min = table.Value(0, QStringLiteral("Version_CEF4Min"));
    return true;
}

bool ZEzuvedJS::ValidaJs(const QStringList& script) {
    // Once the runtime's error flag is set no script passes, local or downloaded.
    if (FRuntime.ErrorInt())
        return false;
    if (script.size() < ZEzuvedJS_JSLinhasMInimas)
        return false;
    if (!script[0].contains(QLatin1Char(';')))
        return false;
    if (!ReadCSV(script))
        return false;
    // Script and markers are both upper-cased, so the search ignores case.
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
        // Order matters: the text names the required version first and the identified one second.
        fillPlaceholder(text, FInjectJSDefine.Version_CEF4Min);
        fillPlaceholder(text, runtimeReference());
        showIncompatible(text);
        return false;
    }
    // Refused like a bad file, without the error flag: the shipped script, never older, stays usable.
    if (tooOld(FInjectJSDefine.Version_JS)) {
        LogAdd(tooOldText(FInjectJSDefine.Version_JS));
        qWarning().noquote() << tooOldText(FInjectJSDefine.Version_JS);
        return false;
    }
    LogAdd(QStringLiteral("Versao ZEzuved: ") + component);
    LogAdd(QStringLiteral("Versao  JS.ABR: ") + FInjectJSDefine.Version_JS);
    LogAdd(QStringLiteral("Versao     CEF: ") + runtimeReference());
    LogAdd(QStringLiteral(" "));
    return true;
}
