/*
 * Builds a fixed-size notice with a busy bar beside a text and lets a callback decide whether it
 * may be closed. Both ways out, closeEvent and reject, ask that callback at the moment of the
 * attempt, so the answer can change while the window is up.
 */
#include "bridge/console/TFrmAguarde.h"

#include "bridge/texts/TTranslatorInject.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The panel takes 81 of the 298 pixels, which leaves 217 for the label.
constexpr int windowWidth = 298;
constexpr int windowHeight = 124;
constexpr int panelWidth = 81;

} // namespace

TFrmAguarde::TFrmAguarde(std::function<bool()> PCanClose, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      FCanClose(std::move(PCanClose)), FPanel(new QWidget(this)), FIndicator(new QProgressBar(FPanel)),
      FLabel(new QLabel(this)) {
    setWindowTitle(InjectText(TTextKey::Text_ShutdownWait));
    setFixedSize(windowWidth, windowHeight);

    // A busy bar (no range) is the platform's own animated activity indicator.
    FPanel->setFixedWidth(panelWidth);
    FIndicator->setRange(0, 0);
    FIndicator->setTextVisible(false);
    FIndicator->setOrientation(Qt::Vertical);
    FIndicator->setFixedSize(24, 72);
    auto* panelLayout = new QVBoxLayout(FPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(FIndicator, 0, Qt::AlignCenter);

    FLabel->setText(InjectText(TTextKey::Text_ShutdownThreads));
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setWordWrap(true);
    FLabel->setMargin(8);
    QFont font = FLabel->font();
    font.setPointSize(10);
    FLabel->setFont(font);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FPanel);
    layout->addWidget(FLabel, 1);
}

// The window is made without a parent, so the returned unique_ptr is its only owner.
TWaitWindowFactory TFrmAguarde::Factory() {
    return [](std::function<bool()> canClose) -> std::unique_ptr<IWaitWindow> {
        return std::make_unique<TFrmAguarde>(std::move(canClose));
    };
}

void TFrmAguarde::Show() {
    // The constructor has fixed the size, so rect() is already final before the first show.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
}

void TFrmAguarde::closeEvent(QCloseEvent* event) {
    // An empty callback counts as a no.
    if (FCanClose && FCanClose())
        event->accept();
    else
        event->ignore();
}

// Leaving out the base call is what keeps the dialog open.
void TFrmAguarde::reject() {
    // Escape: the same rule as the close box.
    if (FCanClose && FCanClose())
        QDialog::reject();
}
