#include "ChromiumEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

// Chromium's own code inside libQt6WebEngineCore (not instrumented) frees some objects through a base class
// of another size and keeps memory until exit; ASan keeps checking everything else.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:alloc_dealloc_mismatch=0:detect_leaks=0";
}

void useOffscreenChromium() {
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", QByteArrayLiteral("--no-sandbox --disable-gpu"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

namespace {

// Before the application object exists.
const bool prepared = [] {
    useOffscreenChromium();
    return true;
}();

} // namespace
