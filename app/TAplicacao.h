#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TCEFConfig;
class TfrmPrincipal;

// The program's start, in the order it must run: the browser runtime before anything else (a browser
// sub-process ends there), the interface language, then, once the application object exists, the window and
// after it the data module. main() and the end-to-end test both run it.
class TAplicacao {
public:
    struct Opcoes {
        // Folder with ERP.INI, ConfZEzuved.ini, js.abr, the browser profile and the logs.
        QString pasta;
        // Start the service at once (as "INICIAR AUTOMATICO" in ERP.INI does).
        bool iniciar = false;
        // The command script shipped with the program; copied into the folder when missing there or older.
        QString scriptEmbutido;
        // Not empty: the help text was asked for; print it and end.
        QString ajuda;
    };

    // Reads the command line. pastaExecutavel is the default folder. Empty with the reason in erro when the
    // program cannot start.
    static std::optional<Opcoes> LerOpcoes(const QStringList& argumentos, const QString& pastaExecutavel,
                                           QString& erro);

    // Whether this start is one of the browser's own sub-processes (renderer, GPU and the like), which create
    // nothing of the program's.
    static bool SubprocessoDoNavegador(const QStringList& argumentos);

    explicit TAplicacao(Opcoes opcoes);
    ~TAplicacao();
    TAplicacao(const TAplicacao&) = delete;
    TAplicacao& operator=(const TAplicacao&) = delete;

    // Before the application object: the browser runtime and the interface language. False for a browser
    // sub-process start: the program then ends quietly.
    bool IniciarRuntime(const QStringList& argumentos);
    // After it: the log, the message boxes, the command script, the window (and with it the data module),
    // shown.
    void Iniciar();

    const Opcoes& Config() const { return FOpcoes; }
    TCEFConfig& Runtime() const { return *FRuntime; }
    TfrmPrincipal* Janela() const { return FJanela.get(); }

private:
    void prepararScript() const;

    Opcoes FOpcoes;
    std::unique_ptr<TCEFConfig> FRuntime;
    std::unique_ptr<TfrmPrincipal> FJanela;
};
