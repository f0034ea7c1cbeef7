/*
 * Starts a runtime configuration in a temporary folder, builds the browser profile from it and
 * checks that storage, cache, cookies and user agent follow the settings. A page then writes to
 * localStorage under that profile, and the user data folder must hold files once page and profile
 * are gone.
 */
#include "bridge/runtime/TCEFConfig.h"
#include "bridge/runtime/webengine/TCEFProfile.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// AddressSanitizer calls this at startup; the options turn off its allocation mismatch and leak
// checks.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:alloc_dealloc_mismatch=0:detect_leaks=0";
}

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

TEST(RuntimeProfile, KeepsTheSiteDataInTheUserDataFolder) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    TCEFConfig config(folder + u8("chatbotbrivo"));
    ASSERT_TRUE(config.StartMainProcess());
    // Appended after the start, which writes this variable itself, and before the first page
    // brings Chromium up.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --no-sandbox --disable-gpu");

    QObject owner;
    QWebEngineProfile* profile = CreateRuntimeProfile(config, &owner);
    EXPECT_FALSE(profile->isOffTheRecord());
    EXPECT_EQ(profile->persistentStoragePath(), folder + u8("User Data"));
    EXPECT_EQ(profile->cachePath(), folder + u8("cache"));
    EXPECT_EQ(profile->persistentCookiesPolicy(), QWebEngineProfile::ForcePersistentCookies);
    EXPECT_EQ(profile->httpUserAgent(), QString::fromLatin1(TCEFConfig::DefaultUserAgent));

    auto page = std::make_unique<QWebEnginePage>(profile);
    std::optional<bool> loaded;
    QObject::connect(page.get(), &QWebEnginePage::loadFinished, page.get(), [&](bool ok) { loaded = ok; });
    // The base address gives the page an origin, which localStorage needs.
    page->setHtml(u8("<html><body><script>localStorage.setItem('login', 'kept');</script></body></html>"),
                  QUrl(u8("https://web.whatsapp.invalid/")));
    ASSERT_TRUE(waitFor([&] { return loaded.has_value(); }, 60000));
    ASSERT_TRUE(*loaded);
    // A page must be destroyed before the profile it uses.
    page.reset();
    delete profile;
    // Chromium writes site storage to the profile's folder on disk, where the next start finds it.
    EXPECT_TRUE(QDir(folder + u8("User Data")).exists());
    EXPECT_FALSE(QDir(folder + u8("User Data")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}
