#include "bot/servico/TConfigChatbot.h"

#include "common/TIniFile.h"

#include <algorithm>

namespace {

const QString kSecao = QStringLiteral("CHATBOT");
// Shorter than this would end conversations before a customer can read the menu.
constexpr int kTempoMinimoMs = 1000;

// A bare host name typed without a scheme still parses as a valid relative path, so validity alone
// is not enough: its host is empty and it is turned down like a malformed address.
QUrl endereco(const TIniFile& ini, const QString& chave) {
    const QString texto = ini.ReadString(kSecao, chave).trimmed();
    if (texto.isEmpty())
        return {};
    const QUrl url(texto, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

TSendPacing ritmoDeEnvio(const TIniFile& ini) {
    TSendPacing envio;
    const QString ligado = ini.ReadString(kSecao, QStringLiteral("ENVIO HUMANO")).trimmed().toUpper();
    // The club's program sends without a pause (Config.AutoDelay 0); the human pacing is the club's choice.
    envio.enabled = ligado == QStringLiteral("S") || ligado == QStringLiteral("1");
    const auto ler = [&ini](const char* chave, int padrao) {
        return ini.ReadInteger(kSecao, QString::fromLatin1(chave), padrao);
    };
    envio.typingPerCharMs = ler("DIGITANDO POR CARACTERE", envio.typingPerCharMs);
    envio.typingMinMs = ler("DIGITANDO MINIMO", envio.typingMinMs);
    envio.typingMaxMs = ler("DIGITANDO MAXIMO", envio.typingMaxMs);
    envio.variationPercent = ler("DIGITANDO VARIACAO", envio.variationPercent);
    envio.chatGapMinMs = ler("INTERVALO MINIMO", envio.chatGapMinMs);
    envio.chatGapMaxMs = ler("INTERVALO MAXIMO", envio.chatGapMaxMs);
    envio.sendsPerSecond = ler("ENVIOS POR SEGUNDO", envio.sendsPerSecond);
    return envio.Sane();
}

} // namespace

TConfigChatbot TConfigChatbot::Ler(const QString& arquivoIni) {
    const TIniFile ini(arquivoIni);
    TConfigChatbot config;
    config.telefone = ini.ReadString(kSecao, QStringLiteral("TELEFONE"));
    config.senhaADM = ini.ReadString(kSecao, QStringLiteral("SENHAADM"));
    const QString iniciar = ini.ReadString(kSecao, QStringLiteral("INICIAR AUTOMATICO")).trimmed().toUpper();
    config.iniciarAutomatico = iniciar == QStringLiteral("S") || iniciar == QStringLiteral("1");
    const int tempo = ini.ReadInteger(kSecao, QStringLiteral("TEMPO INATIVIDADE"), TempoInatividadePadraoMs);
    // A low value is replaced by the default, not raised to the minimum: 999 gives 300000, while
    // 1000 is kept.
    config.tempoInatividadeMs = tempo >= kTempoMinimoMs ? tempo : TempoInatividadePadraoMs;
    config.pixSandbox = endereco(ini, QStringLiteral("PIX SANDBOX"));
    config.pixProducao = endereco(ini, QStringLiteral("PIX PRODUCAO"));
    config.jsSha256 = ini.ReadString(kSecao, QStringLiteral("JS SHA256")).trimmed().toLower();
    // Negative numbers become 0, which stands for "use the default"; -5 therefore acts like a
    // missing key.
    config.pixIntervaloMs = std::max(0, ini.ReadInteger(kSecao, QStringLiteral("PIX INTERVALO"), 0));
    config.pixEspacamentoMs = std::max(0, ini.ReadInteger(kSecao, QStringLiteral("PIX ESPACAMENTO"), 0));
    config.envio = ritmoDeEnvio(ini);
    return config;
}

bool TConfigChatbot::GravarTelefone(const QString& arquivoIni, const QString& telefone) {
    return TIniFile(arquivoIni).WriteString(kSecao, QStringLiteral("TELEFONE"), telefone);
}
