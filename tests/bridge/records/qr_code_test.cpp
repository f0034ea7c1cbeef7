/*
 * Builds QR code records from JSON texts and checks what they make of the code: the tags for its
 * beginning, the decoded picture, and whether it is a new code. The helpers wrap a code in the
 * message's envelope and supply a real PNG of a chosen encoded length, because length decides
 * whether a picture is decoded at all. The last code seen is remembered outside the records, so
 * the fixture clears that memory before and after each test; otherwise a code used by two tests
 * would be new only in the first.
 */
#include "bridge/records/TQrCodeClass.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "CaseName.h"

namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A real PNG followed by padding (a PNG reader stops at its end marker), Base64-encoded to exactly
// `length` characters.
QString pngBase64(int length) {
    // No QR code is needed here, only a valid picture whose size can be recognised after decoding.
    QImage image(41, 41, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int i = 0; i < 41; i += 2)
        image.setPixel(i, i, qRgb(0, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // With `length` more bytes the encoded text is longer than `length` characters however small
    // the PNG is. The PNG itself must fit into the part that is kept: 4000 characters hold 3000
    // bytes.
    bytes += QByteArray(length, '\0');
    return QString::fromLatin1(bytes.toBase64().left(length));
}

// The code is inserted as it is, so it must not contain quotes or backslashes. The name stands
// before it and shifts it: with getQrCode the code begins at index 41, with getQrCodeWEB at 44.
QString envelope(const char* name, const QString& code) {
    return q("{\"name\":\"") + q(name) + q("\",\"result\":{\"AQrCode\":\"") + code + q("\"}}");
}

std::unique_ptr<TQrCodeClass> build(const QString& text) {
    return BuildFromText<TQrCodeClass>(text);
}

class QrCodeTest : public ::testing::Test {
protected:
    void SetUp() override { ClearLastQrcodeCtr(); }
    void TearDown() override { ClearLastQrcodeCtr(); }
};

struct TagCase {
    const char* title;
    const char* name;
    const char* code;
    // An empty set stands for a beginning that was not recognised.
    TQrCodeTags tags;
};

// QrCodeTest is already a gtest fixture, so only the parameter interface is added; the memory is
// cleared around each case as well.
class QrCodeTagTest : public QrCodeTest, public ::testing::WithParamInterface<TagCase> {};

} // namespace

TEST_P(QrCodeTagTest, TellWhatTheCodeStartsWith) {
    const TagCase& c = GetParam();
    const auto record = build(envelope(c.name, q(c.code)));
    EXPECT_EQ(record->Tags, c.tags);
    ASSERT_NE(record->result, nullptr);
    // The code is kept unchanged, whether or not a tag was found.
    EXPECT_EQ(record->result->AQrCode, q(c.code));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, QrCodeTagTest,
    ::testing::Values(
        TagCase{"DataAddress", "getQrCode", "data:image/png;base64,AAAA", TQrCodeTag::TQR_Data},
        TagCase{"DataInCapitals", "getQrCode", "DATA:image/png;base64,AAAA", TQrCodeTag::TQR_Data},
        TagCase{"WebAddress", "getQrCode", "https://web.whatsapp.com/qr.png", TQrCodeTag::TQR_Http},
        TagCase{"ImagePath", "getQrCode", "/img/qr.png", TQrCodeTag::TQR_Img},
        TagCase{"Other", "getQrCode", "blob:xyz", TQrCodeTags()},
        // the positions are fixed: a longer name moves the code three characters on
        TagCase{"PageModeName", "getQrCodeWEB", "data:image/png;base64,AAAA", TQrCodeTags()},
        TagCase{"PageModeWebAddress", "getQrCodeWEB", "https://web.whatsapp.com/qr.png", TQrCodeTags()}),
    CaseName<::testing::TestParamInfo<TagCase>>);

TEST_F(QrCodeTest, ANewCodeIsDecodedIntoItsPicture) {
    const auto record = build(envelope("getQrCode", q("data:image/png;base64,") + pngBase64(4000)));
    const TResultQRCodeClass& result = *record->result;
    EXPECT_TRUE(result.AImageDif);
    EXPECT_TRUE(result.AQrCodeSucess);
    EXPECT_TRUE(result.AQrCodeQuestion());
    EXPECT_EQ(result.AQrCodeImage.size(), QSize(41, 41));
    // The PNG signature: the stream holds the decoded bytes, not the Base64 text.
    EXPECT_EQ(result.AQrCodeImageStream.left(8), QByteArray("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(record->TypeHeader, TTypeHeader::Th_GetQrCodeForm);
}

TEST_F(QrCodeTest, ALineOfAtMostThreeThousandBytesIsNoPicture) {
    // The limit counts the Base64 text together with a line break, but not the prefix. With a
    // break of two characters, 2998 characters make 3000 and are not decoded, while 2999 make 3001
    // and are.
    const int lineBreak = static_cast<int>(QrCodeLineBreak().size());
    const QString prefix = q("data:image/png;base64,");
    const auto atLimit = build(envelope("getQrCode", prefix + pngBase64(3000 - lineBreak)));
    EXPECT_TRUE(atLimit->result->AImageDif);
    EXPECT_FALSE(atLimit->result->AQrCodeSucess);
    EXPECT_TRUE(atLimit->result->AQrCodeImageStream.isEmpty());
    EXPECT_TRUE(atLimit->result->AQrCodeImage.isNull());

    // One character longer, hence another code, which counts as new without clearing the memory.
    const auto overLimit = build(envelope("getQrCode", prefix + pngBase64(3001 - lineBreak)));
    EXPECT_TRUE(overLimit->result->AImageDif);
    EXPECT_TRUE(overLimit->result->AQrCodeSucess);
}

TEST_F(QrCodeTest, TheSameCodeTwiceIsNewOnlyOnceUntilTheMemoryIsCleared) {
    const QString text = envelope("getQrCode", q("data:image/png;base64,") + pngBase64(4000));
    EXPECT_TRUE(build(text)->result->AImageDif);
    // The first record is already destroyed here, so it is the global memory that recognises the
    // code.
    const auto again = build(text);
    EXPECT_FALSE(again->result->AImageDif);
    EXPECT_FALSE(again->result->AQrCodeQuestion());
    // The memory holds the whole code, prefix included.
    EXPECT_EQ(LastQrcodeCtr(), q("data:image/png;base64,") + pngBase64(4000));
    ClearLastQrcodeCtr();
    EXPECT_TRUE(build(text)->result->AQrCodeQuestion());
}

TEST_F(QrCodeTest, ABrokenPictureIsNewButNotDecoded) {
    // '@' is no Base64 character. At 4000 characters the text is over the length limit, so the
    // failure comes from its content and not from its size.
    const auto record = build(envelope("getQrCode", q("data:image/png;base64,") + QString(4000, u'@')));
    EXPECT_TRUE(record->result->AImageDif);
    EXPECT_FALSE(record->result->AQrCodeSucess);
    EXPECT_TRUE(record->result->AQrCodeImage.isNull());
}

TEST_F(QrCodeTest, TextsWithoutACodeGiveNoResult) {
    // The record itself exists even for unusable text; only its result is null. Built directly, as
    // below, the result record exists and is empty.
    EXPECT_EQ(build(q("{\"result\":[]}"))->result, nullptr);
    EXPECT_EQ(build(q("não é json"))->result, nullptr);
    const auto empty = BuildFromText<TResultQRCodeClass>(q("{\"result\":[]}"));
    EXPECT_TRUE(empty->AQrCode.isEmpty());
    EXPECT_FALSE(empty->AQrCodeQuestion());
}
