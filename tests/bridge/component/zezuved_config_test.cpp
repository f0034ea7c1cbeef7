#include "bridge/common/ZEzuvedError.h"
#include "bridge/component/ZEzuvedConfig.h"
#include "bridge/runtime/TCEFConfig.h"
#include "bridge/texts/TTranslatorInject.h"
#include "common/TIniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

class ZEzuvedConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        TTranslatorInject().SetTranslator(TLanguageInject::TL_Portugues_BR);
        ASSERT_TRUE(runtime.StartMainProcess());
    }
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    // Opens the ini file anew on each call, so the answer is what is stored at that moment. The
    // fallback text tells an absent key from an empty value.
    QString ini(const char* key) const {
        return TIniFile(folder() + u8("ConfZEzuved.ini"))
            .ReadString(u8("Path Defines"), u8(key), u8("<missing>"));
    }

    // Must stay declared before the runtime, whose initialiser uses this folder's path. Members
    // are built in declaration order and destroyed in reverse, so the folder also outlives the
    // runtime.
    QTemporaryDir dir;
    TCEFConfig runtime{dir.path() + u8("/chatbotbrivo")};
};

} // namespace

TEST_F(ZEzuvedConfigTest, StartsWithItsInitialValuesAndTheAttachmentFolderBesideTheProgram) {
    ZEzuvedConfig config(nullptr, &runtime);
    EXPECT_EQ(config.AutoDelay(), 2500);
    EXPECT_FALSE(config.AutoStart());
    EXPECT_FALSE(config.AutoDelete());
    EXPECT_EQ(config.SecondsMonitor(), 3);
    EXPECT_EQ(config.LowBatteryIs(), 30);
    EXPECT_EQ(config.Zoom(), -1);
    EXPECT_TRUE(config.ReceiveAttachmentAuto());
    EXPECT_TRUE(config.ControlSend());
    EXPECT_EQ(config.ControlSendTimeSec(), 8);
    EXPECT_TRUE(config.SyncContacts());
    EXPECT_TRUE(config.ShowRandom());
    EXPECT_EQ(config.ReceiveAttachmentPath(), folder() + u8("ZEzuvedAnexos/"));
    EXPECT_TRUE(QDir(folder() + u8("ZEzuvedAnexos")).exists());
    EXPECT_EQ(ini("Auto Receiver attached"), u8("-1"));
    // The ini file holds the parent folder, while ReceiveAttachmentPath returns it with the
    // ZEzuvedAnexos folder added.
    EXPECT_EQ(ini("Auto Receiver attached Path"), folder());

    config.setReceiveAttachmentAuto(false); // what the main window stores
    EXPECT_EQ(ini("Auto Receiver attached"), u8("0"));
}

struct ClampCase {
    int set;
    int expected;
};

class SecondsMonitorTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(SecondsMonitorTest, BelowOneBecomesThree) {
    ZEzuvedConfig config(nullptr, nullptr);
    config.setSecondsMonitor(GetParam().set);
    EXPECT_EQ(config.SecondsMonitor(), GetParam().expected);
}

// 1 is the smallest value kept; 0 and -4 become 3 and not 1.
INSTANTIATE_TEST_SUITE_P(Values, SecondsMonitorTest,
                         ::testing::Values(ClampCase{0, 3}, ClampCase{-4, 3}, ClampCase{1, 1},
                                           ClampCase{10, 10}));

TEST(ControlSendTimeSec, BelowThreeBecomesThree) {
    ZEzuvedConfig config(nullptr, nullptr);
    config.setControlSendTimeSec(2);
    EXPECT_EQ(config.ControlSendTimeSec(), 3);
    config.setControlSendTimeSec(4);
    EXPECT_EQ(config.ControlSendTimeSec(), 4);
}

class LowBatteryTest : public ::testing::TestWithParam<int> {};

// The refusal is an exception, and the initial 30 must survive it. 4 and 91 lie just outside the
// limits, which the next test shows to be accepted themselves.
TEST_P(LowBatteryTest, OutsideFiveToNinetyIsRefusedAndTheValueKept) {
    TTranslatorInject().SetTranslator(TLanguageInject::TL_Portugues_BR);
    ZEzuvedConfig config(nullptr, nullptr);
    try {
        config.setLowBatteryIs(GetParam());
        FAIL() << "accepted " << GetParam();
    } catch (const EZEzuvedError& error) {
        EXPECT_EQ(error.Message(), u8("O valor deve estar entre 5 e 90"));
    }
    EXPECT_EQ(config.LowBatteryIs(), 30);
}

INSTANTIATE_TEST_SUITE_P(Values, LowBatteryTest, ::testing::Values(4, 91, 0, -1, 1000));

TEST(LowBattery, TheLimitsAreAccepted) {
    ZEzuvedConfig config(nullptr, nullptr);
    config.setLowBatteryIs(5);
    EXPECT_EQ(config.LowBatteryIs(), 5);
    config.setLowBatteryIs(90);
    EXPECT_EQ(config.LowBatteryIs(), 90);
}

// A positive value is negated and then limited: 3 gives -3 and 9 gives -5. Setting -9 also ends at
// -5, the value already held, and still notifies, whereas asking for exactly -5 does not. That
// makes three notifications for four calls.
TEST(Zoom, IsKeptBetweenMinusFiveAndZeroAndEveryChangeIsNotified) {
    ZEzuvedConfig config(nullptr, nullptr);
    int notifications = 0;
    config.OnNotificationCenter = [&](TTypeHeader type, const QString& value,
                                      std::shared_ptr<TClassPadrao> record) {
        EXPECT_EQ(type, TTypeHeader::Th_AlterConfig);
        EXPECT_TRUE(value.isEmpty());
        EXPECT_EQ(record, nullptr);
        ++notifications;
    };
    config.setZoom(3);
    EXPECT_EQ(config.Zoom(), -3);
    config.setZoom(9);
    EXPECT_EQ(config.Zoom(), -5);
    config.setZoom(-9);
    EXPECT_EQ(config.Zoom(), -5);
    EXPECT_EQ(notifications, 3);
    config.setZoom(-5);
    EXPECT_EQ(notifications, 3);
}

TEST_F(ZEzuvedConfigTest, AnAttachmentFolderThatCannotBeMadeFails) {
    ZEzuvedConfig config(nullptr, &runtime);
    // An ordinary file takes the place where the parent folder would be, so creating a folder
    // below it must fail whatever the user's rights.
    QFile blocker(folder() + u8("arquivo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        config.setReceiveAttachmentPath(folder() + u8("arquivo"));
        FAIL() << "made a folder inside a file";
    } catch (const EZEzuvedError& error) {
        EXPECT_EQ(error.Message(),
                  u8("Erro ao criar diretório em ") + folder() + u8("arquivo/ZEzuvedAnexos/"));
    }
    // The failed setter must leave the earlier path in force.
    EXPECT_EQ(config.ReceiveAttachmentPath(), folder() + u8("ZEzuvedAnexos/"));
}

TEST_F(ZEzuvedConfigTest, TheAttachmentFolderFollowsTheLanguage) {
    // SetUp has chosen Portuguese, so the language is changed before the configuration is made and
    // its folder named.
    TTranslatorInject().SetTranslator(TLanguageInject::TL_English);
    ZEzuvedConfig config(nullptr, &runtime);
    EXPECT_EQ(config.ReceiveAttachmentPath(), folder() + u8("ZEzuvedAttachment/"));
    TTranslatorInject().SetTranslator(TLanguageInject::TL_Portugues_BR);
}
