#pragma once

#include "bot/pix/TPixConfig.h"
#include "bot/servico/TConfigChatbot.h"
#include "data/TParametrosConexao.h"

#include <QString>

#include <optional>

// What the service needs to run: where the program's files are, how to reach the database, the payment
// provider's settings and the conversation limits.
struct TConfigServico {
    static constexpr int SimultaneosPadrao = 20;

    // Folder with ERP.INI, the connection file and the PIX exchange logs.
    QString pastaPrograma;
    // Explicit connection values (demo, tests); none: ERP.INI and its connection file, as the club runs it.
    std::optional<TParametrosConexao> conexao;
    TPixConfig pix;
    int simultaneos = SimultaneosPadrao;
    int tempoInatividadeMs = TConfigChatbot::TempoInatividadePadraoMs;
    QString senhaADM;
    // Re-read the pass phrase from ERP.INI each time the service is started (the file is where the operator
    // edits it).
    bool senhaDoIni = false;
    QString numeroProprio;
    // How often the operator's panels are refreshed (minutes idle, today's charges).
    int intervaloPainelMs = 2000;
    // At most this many of today's charges are shown, newest first.
    int maximoCobrancasPainel = 200;

    // The settings of the program run from a folder: ERP.INI's "CHATBOT" keys over the defaults.
    static TConfigServico DaPasta(const QString& pasta);
};
