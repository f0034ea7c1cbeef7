/*
 * Pins down the log's file names, the bytes of one entry and the conditions for writing. The first
 * two are tested with a given time, so their results are exact. LogAdd works from settings that
 * stay in force between calls and is given no time, so its test checks only the parts of the
 * content that do not depend on the clock.
 */
#include "bridge/common/LogAdd.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

QDateTime at(const char* text) {
    return QDateTime::fromString(u8(text), u8("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

TEST(LogFileName, StartsANewFileEveryHour) {
    EXPECT_EQ(LogFileName(u8("/logs/"), at("2026-12-14 10:59:59")), u8("/logs/ConsoleMessage261214_10.log"));
    EXPECT_EQ(LogFileName(u8("/logs/"), at("2026-12-14 11:00:00")), u8("/logs/ConsoleMessage261214_11.log"));
    EXPECT_EQ(LogFileName(u8("/logs/"), at("2027-01-02 00:05:00")), u8("/logs/ConsoleMessage270102_00.log"));
}

TEST(LogEntry, ConsoleEntriesStartWithABlankLineAndPutTheTextOnItsOwnLine) {
    const QDateTime when = at("2026-12-14 09:05:03");
    EXPECT_EQ(LogEntry(u8("{\"name\":\"x\"}"), u8("CONSOLE"), when),
              QByteArray("\r\n\r\n[14/12/26 09:05:03 - CONSOLE]  \r\n{\"name\":\"x\"}"));
    EXPECT_EQ(LogEntry(u8("Versao ZEzuved: 3.8.1.0"), QString(), when),
              QByteArray("\r\n[14/12/26 09:05:03]  Versao ZEzuved: 3.8.1.0"));
    // Only ASCII survives in this entry: ç and ã become one "?" each, and the emoji also gives
    // one, although it takes two UTF-16 units.
    EXPECT_EQ(LogEntry(u8("ação 😀"), u8("CONSOLE IGNORADO"), when),
              QByteArray("\r\n[14/12/26 09:05:03 - CONSOLE IGNORADO]  \r\na??o ?"));
}

TEST(LogAdd, AppendsOnlyWhileActiveWithAFolder) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    SetLogSettings({false, folder});
    LogAdd(u8("off"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    SetLogSettings({true, folder});
    LogAdd(u8("one"));
    LogAdd(u8("two"), u8("CONSOLE"));
    SetLogSettings({true, dir.filePath(u8("missing/"))});
    LogAdd(u8("lost")); // a missing folder loses the entry quietly
    // The settings would outlive this test, so they are put back to their defaults before the file
    // is examined.
    SetLogSettings({});
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile file(dir.filePath(files[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.startsWith("\r\n["));
    // An entry ends without a line break; the two breaks after "one" are the start of the console
    // entry.
    EXPECT_TRUE(content.contains("]  one\r\n\r\n["));
    EXPECT_TRUE(content.endsWith(" - CONSOLE]  \r\ntwo"));
}
