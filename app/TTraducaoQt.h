#pragma once

class QCoreApplication;

// Qt's own texts in Portuguese (Brazil), as the rest of the program: the standard buttons ("Sim", "Não",
// "Cancelar"), the file dialog, the context menus of text fields and of the browser page. Qt's catalogs
// come from its translations folder; where one is missing, that part stays in English.
class TTraducaoQt {
public:
    // Installs the catalogs found on the application, which owns them. False when Qt's base catalog is
    // missing.
    static bool Instalar(QCoreApplication& app);
};
