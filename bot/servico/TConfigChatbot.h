#pragma once

#include "bridge/common/TSendPacing.h"

#include <QString>
#include <QUrl>

// The bot's own keys of section "CHATBOT" in ERP.INI. A missing file or key reads as the default.
struct TConfigChatbot {
    static constexpr int TempoInatividadePadraoMs = 300000;

    // The own WhatsApp number as the operator typed it.
    QString telefone;
    // Administrator pass phrase; empty: no administrator conversations.
    QString senhaADM;
    // Start the service at launch (the club's PC comes back after a reboot without a click).
    bool iniciarAutomatico = false;
    // Idle period of a conversation.
    int tempoInatividadeMs = TempoInatividadePadraoMs;
    // The payment provider's addresses; empty: the program's defaults.
    QUrl pixSandbox;
    QUrl pixProducao;
    // SHA-256 (hex) the downloaded command script must have; empty: no pin.
    QString jsSha256;
    // Payment polling: the pause between passes and between two status requests of a pass; 0: the defaults.
    int pixIntervaloMs = 0;
    int pixEspacamentoMs = 0;
    // How messages go out: at once by default; with "ENVIO HUMANO" S like a person ("typing..." before each
    // reply, gaps within a chat, a guard against bursts over all chats).
    TSendPacing envio;

    // Reads the section from the given ERP.INI file.
    static TConfigChatbot Ler(const QString& arquivoIni);
    // Writes the own number ("TELEFONE"); creates the file and the section when missing. False when the file
    // cannot be written.
    static bool GravarTelefone(const QString& arquivoIni, const QString& telefone);
};
