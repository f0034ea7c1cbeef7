// The switches of the runtime settings reach a real Chromium through QTWEBENGINE_CHROMIUM_FLAGS, also when a
// value holds blanks: a host rule with blanks sends an invented name to a local server.
#include "bridge/runtime/TCEFConfig.h"

#include "tests/bridge/script/LocalHttpServer.h"
#include "tests/support/WaitFor.h"

#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <optional>

extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:alloc_dealloc_mismatch=0:detect_leaks=0";
}

TEST(ChromiumFlags, AValueWithBlanksArrivesWhole) {
    LocalHttpServer server;
    server.respond(200, "<html><head><title>ok</title></head></html>");
    const QString rule = QStringLiteral("--host-resolver-rules=MAP whatsapp.invalid 127.0.0.1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            TCEFConfig::ChromiumFlagsText("--no-sandbox --disable-gpu", {rule}));

    QWebEnginePage page;
    std::optional<bool> loaded;
    QObject::connect(&page, &QWebEnginePage::loadFinished, &page, [&](bool ok) { loaded = ok; });
    QUrl address = QUrl(server.url(QStringLiteral("/")));
    address.setHost(QStringLiteral("whatsapp.invalid"));
    page.load(address);
    ASSERT_TRUE(waitFor([&] { return loaded.has_value(); }, 60000));
    EXPECT_TRUE(*loaded);
    EXPECT_GE(server.hits(), 1);
}
