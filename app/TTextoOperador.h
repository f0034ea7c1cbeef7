#pragma once

#include <QString>

// A notice as the operator reads it. Notices are built where the failure is met, and some carry a text that
// was not written for the operator: the statement of a failed database request, the web page's own reason
// for a failed send (the command script reports in English), a time limit in milliseconds or with a decimal
// point. Here they become the operator's Portuguese; the log keeps the notice as it was built.
class TTextoOperador {
public:
    static QString Legivel(const QString& aviso);

private:
    static QString semComando(const QString& aviso);
    static QString motivosDaPagina(QString aviso);
    static QString tempos(QString aviso);
};
