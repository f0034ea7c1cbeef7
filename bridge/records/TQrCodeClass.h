#pragma once

#include "bridge/records/TClassPadrao.h"
#include "bridge/records/TResultQRCodeClass.h"

#include <QFlags>

#include <memory>

enum class TQrCodeTag : std::uint8_t { TQR_Http = 1, TQR_Img = 2, TQR_Data = 4 };
using TQrCodeTags = QFlags<TQrCodeTag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TQrCodeTags)

// A QR code answer, built from the whole envelope text: its result (the code) and what the code starts with
// (the four characters at positions 42 to 45 of the text: an address or an image instead of a data address).
class TQrCodeClass : public TClassPadrao {
public:
    std::shared_ptr<TResultQRCodeClass> result;
    TQrCodeTags Tags;

    QString ClassName() const override { return QStringLiteral("TQrCodeClass"); }
    bool TakeRawText(const QString& text) override;
    void AfterMapping(const QString& text) override;

protected:
    bool AssignField(std::string_view lowerKey, const TJson& value, int depth) override;
};
