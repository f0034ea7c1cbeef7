#include "bridge/runtime/webengine/TCEFProfile.h"

#include "bridge/common/LogAdd.h"
#include "bridge/runtime/TCEFConfig.h"

#include <QDir>
#include <QWebEngineProfile>
#include <qtwebenginecoreglobal.h>

QWebEngineProfile* CreateRuntimeProfile(const TCEFConfig& config, QObject* parent) {
    // A named profile keeps its data on disk; the default one would forget the login.
    auto* profile = new QWebEngineProfile(QStringLiteral("ZEzuved"), parent);
    // Applied before the profile is handed out, so no page can start with other folders or another
    // user agent.
    ApplyRuntimeToProfile(config, *profile);
    return profile;
}

void ApplyRuntimeToProfile(const TCEFConfig& config, QWebEngineProfile& profile) {
    if (!config.RuntimeUserDataPath().isEmpty()) {
        QDir().mkpath(config.RuntimeUserDataPath());
        profile.setPersistentStoragePath(config.RuntimeUserDataPath());
    }
    if (!config.RuntimeCachePath().isEmpty()) {
        QDir().mkpath(config.RuntimeCachePath());
        profile.setCachePath(config.RuntimeCachePath());
        profile.setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    }
    // Forces session cookies to disk as well, which the site itself would let expire when the
    // browser closes.
    profile.setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    if (!config.UserAgent().isEmpty())
        profile.setHttpUserAgent(config.UserAgent());
}

QString ChromiumVersion() {
    return QString::fromLatin1(qWebEngineChromiumVersion());
}

QString CheckChromiumVersion() {
    const QString version = ChromiumVersion();
    LogAdd(QStringLiteral("Chromium ") + version + QStringLiteral(" (Qt WebEngine ") +
               QString::fromLatin1(qWebEngineVersion()) + QLatin1Char(')'),
           QStringLiteral("TCEFConfig"));
    if (version.section(QLatin1Char('.'), 0, 0).toInt() >= RecommendedChromiumMajor)
        return QString();
    const QString warning =
        QStringLiteral("O navegador embutido é o Chromium %1, anterior ao %2: o WhatsApp Web pode recusá-lo; "
                       "compile o programa com o Qt 6.8 ou mais novo")
            .arg(version)
            .arg(RecommendedChromiumMajor);
    LogAdd(warning, QStringLiteral("WARNING TCEFConfig"));
    qWarning("%s", qUtf8Printable(warning));
    return warning;
}
