#include "bot/pix/TQrCodePix.h"
#include "tools/psp_double/BrCode.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What a bank app would read: the picture, enlarged as the window shows it, decoded by zbarimg.
QByteArray Decodificar(const QImage& imagem) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("qr.png"));
    imagem.scaled(imagem.size() * 6, Qt::KeepAspectRatio, Qt::FastTransformation).save(arquivo);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), arquivo});
    zbar.waitForFinished(30000);
    QByteArray saida = zbar.readAllStandardOutput();
    if (saida.endsWith('\n'))
        saida.chop(1);
    return saida;
}

} // namespace

class QrCodePix : public ::testing::TestWithParam<QString> {};

TEST_P(QrCodePix, DecodesToExactlyTheCopyAndPasteText) {
    const QImage imagem = DesenharQrCodePix(GetParam());
    EXPECT_EQ(Decodificar(imagem), GetParam().toUtf8());
}

INSTANTIATE_TEST_SUITE_P(
    Codigos, QrCodePix,
    ::testing::Values(
        MontarBrCode(QStringLiteral("pix.example.com/qr/v2/9d36b84f-c70b-478f-b95c-12729b90ca25"), 180.0,
                     QStringLiteral("CLUBE TESTE"), QStringLiteral("SAO PAULO")),
        MontarBrCode(QStringLiteral("qr.psp.local/x"), 0.01, QStringLiteral("C"), QStringLiteral("RIO")),
        QStringLiteral("00020101021226580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-42665544000052"
                       "04000053039865802BR5913Fulano de Tal6008BRASILIA62070503***63041D3D")));

TEST(QrCodePixDesenho, OneModuleQuietZoneOnePixelPerModuleBlackOnWhite) {
    const QImage imagem = DesenharQrCodePix(QStringLiteral("000201010212"));
    // Version 1 is 21 modules; plus one module of quiet zone on each side.
    ASSERT_EQ(imagem.width(), 23);
    ASSERT_EQ(imagem.height(), 23);
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(imagem.pixel(i, 0), qRgb(255, 255, 255));
        EXPECT_EQ(imagem.pixel(0, i), qRgb(255, 255, 255));
        EXPECT_EQ(imagem.pixel(i, 22), qRgb(255, 255, 255));
    }
    // The finder pattern starts right after the quiet zone.
    EXPECT_EQ(imagem.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(imagem.pixel(7, 7), qRgb(0, 0, 0));
}

// The test double's codes must carry the CRC bank apps check: CRC-16/CCITT-FALSE, check value 0x29B1.
TEST(BrCodeDouble, CrcIsTheStandardOneAndCodesCarryIt) {
    EXPECT_EQ(Crc16BrCode("123456789"), 0x29B1);
    const QString codigo = MontarBrCode(QStringLiteral("qr.psp.local/x"), 180.0, QStringLiteral("CLUBE"),
                                        QStringLiteral("SAO PAULO"));
    EXPECT_TRUE(BrCodeValido(codigo));
    EXPECT_TRUE(codigo.contains(QStringLiteral("5406180.00")));
    QString alterado = codigo;
    alterado[alterado.size() - 1] = alterado.back() == u'0' ? u'1' : u'0';
    EXPECT_FALSE(BrCodeValido(alterado));
}
