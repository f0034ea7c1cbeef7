/*
 * Makes the text of a login code from random parts and draws PNG pictures: a QR symbol through
 * libqrencode, or a plain figure on a coloured ground. No state is kept, so a picture depends only
 * on its arguments.
 */
#include "tools/wa_simulator/TSimQrCode.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QRandomGenerator>

#include <qrencode.h>

#include <memory>

namespace {

// 32 bytes become 44 characters. Base64 has no comma, so newPayload can join such parts with
// commas and reference can cut the first one off again.
QByteArray randomBase64(int bytes) {
    QByteArray raw(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return raw.toBase64();
}

QByteArray encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The symbol is allocated by libqrencode and has to be released by its own function, not by
// delete.
struct QrDeleter {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

} // namespace

QString TSimQrCode::newPayload() {
    const QByteArray ref = "2@" + randomBase64(60);
    const QByteArray parts[] = {ref, randomBase64(32), randomBase64(32), randomBase64(32), "1"};
    QByteArray payload;
    for (const QByteArray& part : parts)
        payload += (payload.isEmpty() ? "" : ",") + part;
    return QString::fromLatin1(payload);
}

QString TSimQrCode::reference(const QString& payload) {
    return payload.section(QLatin1Char(','), 0, 0);
}

QByteArray TSimQrCode::png(const QString& text, int scale) {
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library choose the smallest symbol that fits, and the last argument keeps
    // upper and lower case apart.
    std::unique_ptr<QRcode, QrDeleter> code(
        QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_H, QR_MODE_8, 1));
    if (!code || scale < 1)
        return {};
    constexpr int quiet = 4;
    const int modules = code->width;
    // A symbol of 21 modules at scale 5 gives (21 + 8) * 5 = 145 pixels a side.
    const int side = (modules + 2 * quiet) * scale;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // The lowest bit of a module's byte is its colour, 1 for dark.
            if ((code->data[y * modules + x] & 1) == 0)
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                uchar* line = image.scanLine((y + quiet) * scale + dy);
                for (int dx = 0; dx < scale; ++dx)
                    line[(x + quiet) * scale + dx] = 0x12;
            }
        }
    }
    return encodePng(image);
}

QByteArray TSimQrCode::avatarPng(const QString& text, int size) {
    const QByteArray hash = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    // Halving and adding 64 keeps each channel within 64 to 191, darker than the figure's 240.
    const QRgb background = qRgb(uchar(hash[0]) / 2 + 64, uchar(hash[1]) / 2 + 64, uchar(hash[2]) / 2 + 64);
    const QRgb figure = qRgb(240, 240, 240);
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(background);
    // A head and shoulders, so the picture looks like a profile picture.
    const double c = size / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Two circles: at size 96 the head is centred at y 36.5 with radius 17.3, and the
            // shoulders at y 97.9, below the edge, with radius 40.3, so only their top shows.
            const double hx = x - c, hy = y - size * 0.38, sy = y - size * 1.02;
            if (hx * hx + hy * hy < (size * 0.18) * (size * 0.18) ||
                hx * hx + sy * sy < (size * 0.42) * (size * 0.42))
                image.setPixel(x, y, figure);
        }
    }
    return encodePng(image);
}
