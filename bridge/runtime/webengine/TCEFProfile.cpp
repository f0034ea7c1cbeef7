#include "bridge/runtime/webengine/TCEFProfile.h"

#include "bridge/runtime/TCEFConfig.h"

#include <QDir>
#include <QWebEngineProfile>

QWebEngineProfile* CreateRuntimeProfile(const TCEFConfig& config, QObject* parent) {
    // A named profile keeps its data on disk; the default one would forget the login.
    auto* profile = new QWebEngineProfile(QStringLiteral("ZEzuved"), parent);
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
    profile.setPersistentCookiesPolicy(QWebEngineProfile::ForcePersistentCookies);
    if (!config.UserAgent().isEmpty())
        profile.setHttpUserAgent(config.UserAgent());
}
