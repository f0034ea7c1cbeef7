/*
 * Encodes the text with libqrencode and paints the resulting square of modules, shifted by the
 * margin, into a white image.
 */
#include "bot/pix/TQrCodePix.h"

#include <qrencode.h>

#include <memory>
#include <stdexcept>

QImage DesenharQrCodePix(const QString& copiaECola) {
    const QByteArray dados = copiaECola.toUtf8();
    // Version 0 lets the library pick the smallest symbol that fits the data. The smart pointer
    // releases it with QRcode_free on every way out, exceptions included.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> codigo(
        QRcode_encodeData(int(dados.size()), reinterpret_cast<const unsigned char*>(dados.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!codigo)
        throw std::runtime_error("não foi possível gerar o QR code do PIX");
    constexpr int margem = 1;
    const int lado = codigo->width + 2 * margem;
    QImage imagem(lado, lado, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    // Bit 0 of a module's byte means dark; the other bits are masked off. A symbol 21 modules wide
    // gives a 23 x 23 image, with module (0, 0) at pixel (1, 1).
    for (int y = 0; y < codigo->width; ++y)
        for (int x = 0; x < codigo->width; ++x)
            if (codigo->data[y * codigo->width + x] & 1)
                imagem.setPixel(x + margem, y + margem, qRgb(0, 0, 0));
    return imagem;
}
