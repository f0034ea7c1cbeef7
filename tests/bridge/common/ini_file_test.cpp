/*
 * Exercises TIniFile on a real file in a temporary folder and TCodepage1252 on strings in memory.
 * The fixture writes and reads the file as raw bytes, without going through TIniFile, so a test
 * can compare the exact content on disk as well as the values returned. Each test gets its own
 * folder, which holds no Conf.ini until the test writes one.
 */
#include "bridge/common/TCodepage1252.h"
#include "bridge/common/TIniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

class IniFileTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("Conf.ini")); }
    void writeRaw(const QByteArray& bytes) const {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readRaw() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(IniFileTest, ReadsKeysWithBlanksIgnoringCaseAndKeepsOtherSections) {
    writeRaw("; comment\r\n[Outra]\r\nx=1\r\n\r\n[Path Defines]\r\nData User = C:\\dados \r\nGPU=0\r\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString(u8("path defines"), u8("DATA USER"), QString()), u8("C:\\dados"));
    EXPECT_FALSE(ini.ReadBool(u8("Path Defines"), u8("GPU"), true));
    EXPECT_TRUE(ini.ReadBool(u8("Path Defines"), u8("Missing"), true));
    ASSERT_TRUE(ini.WriteString(u8("PATH DEFINES"), u8("Cache"), u8("c")));
    ASSERT_TRUE(ini.WriteString(u8("Zezuved Comp"), u8("Ultima interação"), u8("01/02/26 10:00:00")));
    // The first write finds the section despite its case and puts Cache after GPU, its last key;
    // the unknown section goes to the end of the file. Untouched lines keep their bytes, even the
    // blank after dados, and ç and ã are stored as the single bytes E7 and E3.
    EXPECT_EQ(readRaw(),
              QByteArray("; comment\r\n[Outra]\r\nx=1\r\n\r\n[Path Defines]\r\nData User = C:\\dados "
                         "\r\nGPU=0\r\nCache=c\r\n[Zezuved Comp]\r\nUltima intera\xE7\xE3o=01/02/26 "
                         "10:00:00\r\n"));
    // A second object has to read the values from disk, not from what the first one held in
    // memory.
    TIniFile again(path());
    EXPECT_EQ(again.ReadString(u8("zezuved comp"), u8("ULTIMA INTERAÇÃO"), QString()),
              u8("01/02/26 10:00:00"));
}

TEST_F(IniFileTest, GarbageAndMissingFilesGiveTheDefaults) {
    TIniFile missing(path());
    EXPECT_FALSE(missing.SectionExists(u8("Path Defines")));
    EXPECT_EQ(missing.ReadString(u8("a"), u8("b"), u8("d")), u8("d"));
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    writeRaw(QByteArray("\x00\xff\xfe garbage [ no = section\n=novalue\n[Path Defines\nGPU=yes\n", 52));
    TIniFile garbage(path());
    EXPECT_TRUE(garbage.ReadBool(u8("Path Defines"), u8("GPU"), true));
    EXPECT_EQ(garbage.ReadInteger(u8("Path Defines"), u8("GPU"), 7), 7);
}

TEST(Windows1252, RoundTripsTheCharactersItHasAndMarksTheOthers) {
    const QString text = u8("ação €‚ — ™ 😀");
    const QByteArray bytes = TCodepage1252::codifica(text);
    // Like the system's conversion, every UTF-16 unit without an equivalent becomes "?": an emoji gives two.
    EXPECT_EQ(bytes, QByteArray("a\xE7\xE3o \x80\x82 \x97 \x99 ??"));
    EXPECT_EQ(TCodepage1252::decodifica(bytes), u8("ação €‚ — ™ ??"));
}
