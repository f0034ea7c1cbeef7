#pragma once

#include "common/TDialogs.h"

#include <QPointer>
#include <QString>
#include <QWidget>

// The operator's message boxes for the whole program. Notices from any thread are shown on the GUI thread
// as boxes with an OK button that never hold the caller: the box opens and the caller goes on. A yes/no
// question needs its answer at once, so it is asked only on the GUI thread.
class TDialogosQt {
public:
    // Installs the handler of TDialogs; boxes are centred on the given window once there is one.
    static void Instalar();
    static void setJanela(QWidget* janela);
    static void Remover();

    // Opens a box on the GUI thread (queued when called from another thread).
    static void Mostrar(TDialogs::Kind tipo, const QString& titulo, const QString& texto);

private:
    static void abrir(TDialogs::Kind tipo, const QString& titulo, const QString& texto);
    static bool perguntar(const QString& titulo, const QString& texto);
};
