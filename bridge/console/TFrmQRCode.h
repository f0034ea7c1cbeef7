#pragma once

#include "bridge/common/TFormQrCodeType.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QLabel;
class QProgressBar;

// The program's own login QR code window: the code read from the page, or a waiting picture until there is
// one. Its poll timer asks the page for the code (300 ms for the first time, then every 2 s); the console
// owns the timer's tick. Closing it by the user asks whether to cancel the login; it is only hidden, never
// destroyed, until the console allows it.
class TFrmQRCode : public QDialog {
    Q_OBJECT

public:
    explicit TFrmQRCode(QWidget* parent = nullptr);
    ~TFrmQRCode() override;

    // Starts polling; shows the window in Ft_Desktop mode, else polls with the window hidden.
    void ShowForm(TFormQrCodeType mode);
    // Shows the code's picture (empty for a code that did not decode) instead of the waiting picture.
    void ShowQrCode(const QImage& picture);
    void ShowWaiting();
    bool ShowingQrCode() const;
    const QImage& QrCodePicture() const { return FPicture; }

    QTimer& TimerGetQrCode() { return FTimerGetQrCode; }
    bool PodeFechar() const { return FPodeFechar; }
    void setPodeFechar(bool value) { FPodeFechar = value; }
    TFormQrCodeType FormQrCodeType() const { return FFormQrCodeType; }

    // Called when the user confirms closing.
    std::function<void()> CLoseForm;
    // The poll tick (the console's OnTimerGetQrCode).
    std::function<void()> OnTimerGetQrCode;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void FormShow();
    void tick();
    void setCaption();

    QLabel* Timg_QrCode;
    QProgressBar* Timg_Animacao;
    QImage FPicture;
    QTimer FTimerGetQrCode;
    TFormQrCodeType FFormQrCodeType = TFormQrCodeType::Ft_Desktop;
    bool FShow = false;
    bool FPodeFechar = false;
};
