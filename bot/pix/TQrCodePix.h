#pragma once

#include <QImage>
#include <QString>

// The charge's QR picture for the operator's window: the copy-and-paste text as UTF-8 (no byte-order mark,
// which bank apps cannot read), one module of quiet zone, one pixel per module, black on white. Throws
// std::runtime_error when the text cannot be encoded.
QImage DesenharQrCodePix(const QString& copiaECola);
