/*
 * Builds the service's settings from the ERP.INI of a folder, overriding the built-in payment
 * defaults just where the file gives a usable value.
 */
#include "bot/servico/TConfigServico.h"

#include <QDir>

#include <algorithm>

namespace {

// Faster polling would only load the provider.
constexpr int kIntervaloMinimoMs = 200;

} // namespace

TConfigServico TConfigServico::DaPasta(const QString& pasta) {
    TConfigServico config;
    config.pastaPrograma = pasta;
    const TConfigChatbot chatbot = TConfigChatbot::Ler(QDir(pasta).filePath(QStringLiteral("ERP.INI")));
    config.tempoInatividadeMs = chatbot.tempoInatividadeMs;
    config.senhaADM = chatbot.senhaADM;
    // Makes TServicoBot::IniciarServico read the pass phrase again, so the copy above holds only
    // until then.
    config.senhaDoIni = true;
    config.numeroProprio = chatbot.telefone;
    if (!chatbot.pixSandbox.isEmpty())
        config.pix.enderecoSandbox = chatbot.pixSandbox;
    if (!chatbot.pixProducao.isEmpty())
        config.pix.enderecoProducao = chatbot.pixProducao;
    // 0 keeps the default and a small value is raised: 50 becomes 200.
    if (chatbot.pixIntervaloMs > 0)
        config.pix.intervaloConsultaMs = std::max(kIntervaloMinimoMs, chatbot.pixIntervaloMs);
    if (chatbot.pixEspacamentoMs > 0)
        config.pix.espacamentoMs = chatbot.pixEspacamentoMs;
    return config;
}
