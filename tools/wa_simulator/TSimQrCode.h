#pragma once

#include <QByteArray>
#include <QString>

// The login QR code of the simulated web client: a payload shaped like the real one (reference, two public
// keys, secret, platform, joined by commas) and its picture as PNG.
class TSimQrCode {
public:
    // A fresh payload with a new random reference; the reference is the text before the first comma.
    static QString newPayload();
    static QString reference(const QString& payload);
    // The code as a black-on-white PNG, `scale` pixels per module, with the usual quiet zone. Empty when
    // the text cannot be encoded.
    static QByteArray png(const QString& text, int scale = 5);
    // A small square picture in a colour derived from the text: the simulated profile pictures.
    static QByteArray avatarPng(const QString& text, int size = 96);
};
