#include "bridge/common/TypeHeader.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

struct NameCase {
    const char* name;
    TTypeHeader expected;
};

class StrToTypeHeaderTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(StrToTypeHeaderTest, MatchesTheResponseName) {
    EXPECT_EQ(StrToTypeHeader(QString::fromUtf8(GetParam().name)), GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, StrToTypeHeaderTest,
    ::testing::Values(NameCase{"getAllChats", TTypeHeader::Th_GetAllChats},
                      NameCase{"GETUNREADMESSAGES", TTypeHeader::Th_GetUnreadMessages},
                      NameCase{"  getUnreadMessages  ", TTypeHeader::Th_GetUnreadMessages},
                      NameCase{"getQrCodeWEB", TTypeHeader::Th_GetQrCodeWEB},
                      // no exact name: the first enumeration name containing it wins
                      NameCase{"getQrCode", TTypeHeader::Th_GetQrCodeForm},
                      NameCase{"QRCODE", TTypeHeader::Th_GetQrCodeForm},
                      NameCase{"GetCheckIsValidNumber", TTypeHeader::Th_GetCheckIsValidNumber},
                      NameCase{"OnChangeConnect", TTypeHeader::Th_OnChangeConnect},
                      NameCase{"GetIncomingCall", TTypeHeader::Th_GetIncomingCall},
                      NameCase{"none", TTypeHeader::Th_None}, NameCase{"", TTypeHeader::Th_None},
                      NameCase{"   ", TTypeHeader::Th_None}, NameCase{"somethingElse", TTypeHeader::Th_None},
                      // "th_" is part of the full name, so a bare "th_" matches the first value
                      NameCase{"contacts", TTypeHeader::Th_GetAllContacts}));

// The count bounds every walk over the values: a value declared after the last one counted would never be
// matched or named.
TEST(TypeHeaderNames, EveryDeclaredValueIsCountedAndNamedWithItsPrefix) {
    const QMetaEnum meta = QMetaEnum::fromType<TTypeHeader>();
    ASSERT_EQ(meta.keyCount(), TTypeHeaderCount);
    for (int i = 0; i < TTypeHeaderCount; ++i) {
        const auto value = static_cast<TTypeHeader>(i);
        EXPECT_EQ(meta.value(i), i) << "declared out of order or with a value of its own";
        EXPECT_TRUE(TypeHeaderName(value).startsWith(QLatin1String("Th_"))) << i;
        EXPECT_EQ(StrToTypeHeader(TypeHeaderName(value).mid(3)), value)
            << TypeHeaderName(value).toStdString();
    }
    EXPECT_EQ(TypeHeaderName(TTypeHeader::Th_GetQrCodeWEB), QLatin1String("Th_GetQrCodeWEB"));
    EXPECT_EQ(TypeHeaderName(TTypeHeader::Th_SendOutcome), QLatin1String("Th_SendOutcome"));
    EXPECT_TRUE(TypeHeaderName(static_cast<TTypeHeader>(TTypeHeaderCount)).isEmpty());
}
