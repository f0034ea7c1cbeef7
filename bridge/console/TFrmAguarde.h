#pragma once

#include "bridge/component/IWaitWindow.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QWidget;

// The small always-on-top window shown while the bridge component shuts down: an activity indicator on the
// left and "Finalizando todas as threads com segurança". It has no close button, and the user cannot close
// it (Escape, the window manager) while PCanClose answers false; the component deletes it when done.
class TFrmAguarde : public QDialog, public IWaitWindow {
    Q_OBJECT

public:
    explicit TFrmAguarde(std::function<bool()> PCanClose, QWidget* parent = nullptr);

    // The factory the application registers on the component.
    static TWaitWindowFactory Factory();

    void Show() override;

    QLabel* Label() const { return FLabel; }
    QProgressBar* Indicator() const { return FIndicator; }
    QWidget* Panel() const { return FPanel; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    std::function<bool()> FCanClose;
    QWidget* FPanel;
    QProgressBar* FIndicator;
    QLabel* FLabel;
};
