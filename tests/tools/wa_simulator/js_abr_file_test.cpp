// The command script as published in resources/ passes the program's own validation of a script file.
#include "bridge/runtime/TCEFConfig.h"
#include "bridge/script/ZEzuvedJS.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

QStringList scriptLines() {
    QFile file(QString::fromUtf8(CHATBOT_JS_ABR));
    return file.open(QIODevice::ReadOnly) ? ZEzuvedJS::SplitLines(file.readAll()) : QStringList();
}

} // namespace

TEST(JsAbrFile, PassesTheProgramsValidationWithItsVersionHeader) {
    QTemporaryDir dir;
    TCEFConfig runtime(dir.path() + u8("/chatbotbrivo"));
    ASSERT_TRUE(runtime.StartMainProcess());
    ZEzuvedJS manager(runtime, false);
    const QStringList lines = scriptLines();
    ASSERT_GE(lines.size(), ZEzuvedJS_JSLinhasMInimas);
    EXPECT_TRUE(lines[0].startsWith(u8("//")));
    EXPECT_TRUE(lines[1].startsWith(u8("//")));
    EXPECT_TRUE(manager.ValidaJs(lines));
    EXPECT_FALSE(runtime.ErrorInt());
    EXPECT_EQ(manager.InjectJSDefine().Version_JS, u8("1.3.0"));
    EXPECT_EQ(manager.InjectJSDefine().Version_ZEzuvedMin, u8("3.8.1.0"));
    EXPECT_EQ(manager.InjectJSDefine().Version_CEF4Min, u8("78.3.0"));
}

// The program loads the local copy the same way it loads a download, so the file itself is checked too.
TEST(JsAbrFile, LoadsAsTheLocalCopyOfTheProgram) {
    QTemporaryDir dir;
    QFile::copy(QString::fromUtf8(CHATBOT_JS_ABR), dir.path() + u8("/js.abr"));
    TCEFConfig runtime(dir.path() + u8("/chatbotbrivo"));
    ASSERT_TRUE(runtime.StartMainProcess());
    runtime.UpdateDateIniFile();
    ZEzuvedJS manager(runtime, false);
    manager.setAutoUpdate(false);
    EXPECT_TRUE(manager.UpdateNow());
    EXPECT_TRUE(manager.Ready());
    EXPECT_EQ(manager.JSVersion(), u8("1.3.0"));
    EXPECT_TRUE(manager.JSScript() == scriptLines());
}
