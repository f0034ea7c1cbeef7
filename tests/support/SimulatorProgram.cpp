/*
 * Writes the web client's address into the folder's settings file before building the
 * configuration object for that folder.
 */
#include "SimulatorProgram.h"

#include "common/TIniFile.h"

std::unique_ptr<TCEFConfig> programOnSimulator(const QString& folder, const QUrl& webClient) {
    TIniFile(folder + QStringLiteral("/ConfZEzuved.ini"))
        .WriteString(QStringLiteral("Zezuved Comp"), QStringLiteral("WhatsApp Web"), webClient.toString());
    return std::make_unique<TCEFConfig>(folder + QStringLiteral("/chatbotbrivo"));
}
