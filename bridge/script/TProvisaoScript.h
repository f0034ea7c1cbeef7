#pragma once

#include <QString>

// Puts the shipped command script (js.abr) into the program folder. The version decides, not the file time:
// the folder's copy is replaced only when it is missing, invalid or of a lower Version_JS, so a newer script
// placed or downloaded there survives a program update. The copy is written atomically.
class TProvisaoScript {
public:
    enum class TResultado { Copiado, Mantido, Falhou };

    static TResultado Provisionar(const QString& embutido, const QString& destino, QString* erro = nullptr);

    // The Version_JS of a script file; empty when the file is missing or is no command script.
    static QString VersaoDoArquivo(const QString& caminho);
    // Compares dotted versions part by part as numbers ("1.10" > "1.9", "1.1" == "1.1.0"): <0, 0, >0.
    static int CompararVersoes(const QString& a, const QString& b);
};
