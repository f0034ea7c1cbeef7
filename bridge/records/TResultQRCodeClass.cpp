/*
 * Decodes a login QR code once per new code. DecodeImage compares it with a last code shared by
 * the whole process and guarded by a mutex, then checks its size and loads the PNG.
 */
#include "bridge/records/TResultQRCodeClass.h"

#include <QMutex>
#include <QMutexLocker>

using namespace RecordFields;

namespace {

QMutex lastCodeMutex;
QString lastCode;

// Takes the code as the last one; false when it already was.
bool rememberNewCode(const QString& code) {
    // One lock spans the comparison and the store, so two threads with the same code cannot both
    // see it as new.
    QMutexLocker lock(&lastCodeMutex);
    if (code == lastCode)
        return false;
    lastCode = code;
    return true;
}

} // namespace

QByteArray QrCodeLineBreak() {
#ifdef Q_OS_WIN
    return QByteArrayLiteral("\r\n");
#else
    return QByteArrayLiteral("\n");
#endif
}

QString LastQrcodeCtr() {
    QMutexLocker lock(&lastCodeMutex);
    return lastCode;
}

void ClearLastQrcodeCtr() {
    QMutexLocker lock(&lastCodeMutex);
    lastCode.clear();
}

bool TResultQRCodeClass::AssignField(std::string_view lowerKey, const TJson& value, int depth) {
    static const std::array<Field<TResultQRCodeClass>, 1> table{{
        {"aqrcode", &AssignText<&TResultQRCodeClass::AQrCode, TResultQRCodeClass>},
    }};
    return AssignFrom(table, *this, lowerKey, value, depth) ||
           TClassPadrao::AssignField(lowerKey, value, depth);
}

void TResultQRCodeClass::DecodeImage() {
    if (!rememberNewCode(AQrCode)) {
        AImageDif = false;
        return;
    }
    // The code is already remembered at this point, so a failed decode is not retried when the
    // same code comes again.
    AImageDif = true;
    AQrCodeSucess = false;
    // With a one-byte break, 2999 bytes after the prefix measure 3000 and are rejected, while 3000
    // measure 3001 and pass; the break is counted but not decoded.
    const QByteArray line = AQrCode.mid(DataPrefixLength).toUtf8() + QrCodeLineBreak();
    if (line.size() <= MinimumImageBytes)
        return;
    AQrCodeImageStream = QByteArray::fromBase64(AQrCode.mid(DataPrefixLength).toLatin1());
    AQrCodeSucess = AQrCodeImage.loadFromData(AQrCodeImageStream, "PNG");
}
