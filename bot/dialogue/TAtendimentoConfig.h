#pragma once

#include <QString>

// Settings of the attendance dialogue, kept by the service (TServicoBot) that owns the dialogue.
struct TAtendimentoConfig {
    // The bot's own WhatsApp number as the operator keeps it (without the country code); conversations of
    // this number are never answered.
    QString NumeroProprio;
    // Scheme and host of the maps service for the place link; the path "/maps/place/" is fixed.
    QString HostMapas = QStringLiteral("https://www.google.com");
};
