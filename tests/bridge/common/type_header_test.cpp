#include "bridge/common/TypeHeader.h"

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
