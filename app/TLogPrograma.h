#pragma once

#include <QString>

// The program's own log: every Qt message (warnings of the bot, the payment client, the bridge) is appended
// to "Logs/chatbotbrivo_yyyyMMdd.log" in the program folder, one file per day, and still goes to the error
// output.
class TLogPrograma {
public:
    static void Instalar(const QString& pastaPrograma);
    static void Remover();
    static QString Arquivo(const QString& pastaPrograma);
};
