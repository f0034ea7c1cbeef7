#pragma once

#include "bridge/records/TClassPadrao.h"

#include <QByteArray>
#include <QImage>

// One login QR code read from the page: the PNG data address (key AQrCode) and its decoded picture.
class TResultQRCodeClass : public TClassPadrao {
public:
    // The prefix every code carries ("data:image/png;base64,").
    static constexpr int DataPrefixLength = 22;
    // A Base64 line (with its line break) of at most this many bytes is no picture.
    static constexpr int MinimumImageBytes = 3000;

    QString AQrCode;
    QImage AQrCodeImage;
    QByteArray AQrCodeImageStream;
    bool AQrCodeSucess = false;
    bool AImageDif = false;

    // A new code that decoded into a picture.
    bool AQrCodeQuestion() const { return AQrCodeSucess && AImageDif; }

    QString ClassName() const override { return QStringLiteral("TResultQRCodeClass"); }

    // Compares the code with the last one seen in the process; a new code is remembered and decoded.
    void DecodeImage();

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};

// The line break written after the Base64 text when its size is measured.
QByteArray QrCodeLineBreak();
// The process-wide memory of the last code seen (any thread).
QString LastQrcodeCtr();
// Forgets the last code, so the same code is delivered again (the console does it when it disconnects).
void ClearLastQrcodeCtr();
