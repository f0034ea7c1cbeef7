#include "bot/servico/TConfigServico.h"

#include <QDir>

TConfigServico TConfigServico::DaPasta(const QString& pasta) {
    TConfigServico config;
    config.pastaPrograma = pasta;
    const TConfigChatbot chatbot = TConfigChatbot::Ler(QDir(pasta).filePath(QStringLiteral("ERP.INI")));
    config.tempoInatividadeMs = chatbot.tempoInatividadeMs;
    config.senhaADM = chatbot.senhaADM;
    config.senhaDoIni = true;
    config.numeroProprio = chatbot.telefone;
    if (!chatbot.pixSandbox.isEmpty())
        config.pix.enderecoSandbox = chatbot.pixSandbox;
    if (!chatbot.pixProducao.isEmpty())
        config.pix.enderecoProducao = chatbot.pixProducao;
    return config;
}
