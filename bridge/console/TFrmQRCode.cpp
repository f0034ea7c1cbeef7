#include "bridge/console/TFrmQRCode.h"

#include "bridge/texts/TTranslatorInject.h"
#include "common/TDialogs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TFrmQRCode::TFrmQRCode(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      Timg_QrCode(new QLabel(this)), Timg_Animacao(new QProgressBar(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    Timg_QrCode->setAlignment(Qt::AlignCenter);
    // A busy bar is the waiting animation.
    Timg_Animacao->setRange(0, 0);
    Timg_Animacao->setTextVisible(false);
    Timg_Animacao->setFixedSize(291, 284);
    layout->addWidget(Timg_QrCode);
    layout->addWidget(Timg_Animacao);
    FTimerGetQrCode.setInterval(300);
    connect(&FTimerGetQrCode, &QTimer::timeout, this, &TFrmQRCode::tick);
    ShowWaiting();
}

TFrmQRCode::~TFrmQRCode() {
    FTimerGetQrCode.stop();
    OnTimerGetQrCode = nullptr;
}

void TFrmQRCode::ShowForm(TFormQrCodeType mode) {
    FFormQrCodeType = mode;
    FShow = false;
    FTimerGetQrCode.setInterval(300);
    if (mode == TFormQrCodeType::Ft_Desktop) {
        show(); // a window shown now starts polling from its show event
        raise();
    } else {
        hide();
    }
    FormShow();
}

void TFrmQRCode::FormShow() {
    if (FShow)
        return;
    FShow = true;
    tick();
    FTimerGetQrCode.setInterval(2000);
    FTimerGetQrCode.start();
}

void TFrmQRCode::tick() {
    if (OnTimerGetQrCode)
        OnTimerGetQrCode();
}

void TFrmQRCode::ShowQrCode(const QImage& picture) {
    FPicture = picture; // a code that did not decode shows as an empty picture
    Timg_QrCode->setPixmap(QPixmap::fromImage(picture));
    Timg_Animacao->hide();
    Timg_QrCode->show();
    setCaption();
}

void TFrmQRCode::ShowWaiting() {
    FPicture = QImage();
    Timg_QrCode->clear();
    Timg_QrCode->hide();
    Timg_Animacao->show();
    setCaption();
}

bool TFrmQRCode::ShowingQrCode() const {
    return !Timg_QrCode->isHidden();
}

void TFrmQRCode::setCaption() {
    setWindowTitle(
        InjectText(ShowingQrCode() ? TTextKey::Text_QrCodePointPhone : TTextKey::Text_QrCodeLoading));
}

void TFrmQRCode::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFrmQRCode::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // Only the window mode polls for the window; the event mode goes on while it is hidden.
    if (FFormQrCodeType == TFormQrCodeType::Ft_Desktop)
        FTimerGetQrCode.stop();
}

void TFrmQRCode::closeEvent(QCloseEvent* event) {
    if (FPodeFechar) {
        FTimerGetQrCode.stop();
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    if (!TDialogs::question(QCoreApplication::applicationName(), InjectText(TTextKey::Text_QrCodeCancelAsk)))
        return; // the window stays and polling goes on
    FTimerGetQrCode.stop();
    hide();
    if (CLoseForm)
        CLoseForm();
}

void TFrmQRCode::reject() {
    close(); // Escape asks like the close button
}
