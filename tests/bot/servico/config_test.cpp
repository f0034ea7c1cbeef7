// The bot's keys of ERP.INI: what a missing or odd value gives, and the own number written back.
#include "bot/servico/TConfigChatbot.h"
#include "bot/servico/TConfigServico.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {

// Replaces the whole ERP.INI of the folder, so a test can call it repeatedly and each
// configuration starts from nothing but the given text. The content is written as bytes, so the
// line ends are the ones the test spells out.
QString Escrever(const QTemporaryDir& pasta, const QByteArray& conteudo) {
    const QString arquivo = pasta.filePath(u"ERP.INI"_s);
    QFile f(arquivo);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
    // Leaving the function destroys f, which flushes and closes it; a Ler on the returned path
    // therefore finds the full content.
    return arquivo;
}

} // namespace

TEST(ConfigChatbot, MissingFileGivesTheDefaults) {
    QTemporaryDir pasta;
    const TConfigChatbot c = TConfigChatbot::Ler(pasta.filePath(u"ERP.INI"_s));
    EXPECT_TRUE(c.telefone.isEmpty());
    EXPECT_TRUE(c.senhaADM.isEmpty());
    EXPECT_FALSE(c.iniciarAutomatico);
    EXPECT_EQ(c.tempoInatividadeMs, 300000);
    EXPECT_TRUE(c.pixSandbox.isEmpty());
    EXPECT_TRUE(c.pixProducao.isEmpty());
}

TEST(ConfigChatbot, ReadsEveryKey) {
    QTemporaryDir pasta;
    // The section and first key are in lower case here and in upper case in the other tests, so
    // names must match in either case. Outer spaces go and inner ones stay: " Gerente 1 " reads as
    // "Gerente 1". The hash is also brought to lower case.
    const QString arquivo = Escrever(pasta, "[SERVIDOR]\r\nSERVIDOR LOGADO=BRIVO\r\n[chatbot]\r\n"
                                            "telefone=(11) 98765-4321\r\nSENHAADM= Gerente 1 \r\n"
                                            "INICIAR AUTOMATICO=S\r\nTEMPO INATIVIDADE=60000\r\n"
                                            "PIX SANDBOX=http://127.0.0.1:8081\r\n"
                                            "PIX PRODUCAO=https://pix.example.com/api\r\n"
                                            "PIX INTERVALO=1000\r\nPIX ESPACAMENTO=50\r\n"
                                            "JS SHA256= ABCDEF0123 \r\n");
    const TConfigChatbot c = TConfigChatbot::Ler(arquivo);
    EXPECT_EQ(c.telefone, u"(11) 98765-4321"_s);
    EXPECT_EQ(c.senhaADM, u"Gerente 1"_s);
    EXPECT_TRUE(c.iniciarAutomatico);
    EXPECT_EQ(c.tempoInatividadeMs, 60000);
    EXPECT_EQ(c.pixSandbox, QUrl(u"http://127.0.0.1:8081"_s));
    EXPECT_EQ(c.pixProducao, QUrl(u"https://pix.example.com/api"_s));
    EXPECT_EQ(c.jsSha256, u"abcdef0123"_s);

    // Reads the same file again through the folder alone. The file sets no limit of simultaneous
    // conversations, so 20 is the default, and with nothing but ERP.INI in the folder there is no
    // connection.
    const TConfigServico s = TConfigServico::DaPasta(pasta.path());
    EXPECT_EQ(s.pix.enderecoSandbox, c.pixSandbox);
    EXPECT_EQ(s.pix.enderecoProducao, c.pixProducao);
    EXPECT_EQ(s.tempoInatividadeMs, 60000);
    EXPECT_EQ(s.pix.intervaloConsultaMs, 1000);
    EXPECT_EQ(s.pix.espacamentoMs, 50);
    EXPECT_EQ(s.simultaneos, 20);
    EXPECT_EQ(s.numeroProprio, c.telefone);
    EXPECT_TRUE(s.senhaDoIni);
    EXPECT_FALSE(s.conexao.has_value());
}

TEST(ConfigChatbot, PaymentPollingKeepsItsPeriodsUnlessSet) {
    QTemporaryDir pasta;
    // No file exists yet, so these two are the defaults.
    EXPECT_EQ(TConfigServico::DaPasta(pasta.path()).pix.intervaloConsultaMs, 5000);
    EXPECT_EQ(TConfigServico::DaPasta(pasta.path()).pix.espacamentoMs, 3000);
    // The two keys treat a bad value differently: an interval of 10 is raised to the minimum of
    // 200, while a spacing of -1 is dropped for the default of 3000.
    Escrever(pasta, "[CHATBOT]\r\nPIX INTERVALO=10\r\nPIX ESPACAMENTO=-1\r\n");
    EXPECT_EQ(TConfigServico::DaPasta(pasta.path()).pix.intervaloConsultaMs, 200);
    EXPECT_EQ(TConfigServico::DaPasta(pasta.path()).pix.espacamentoMs, 3000);
}

// Messages go out at once unless the club switches the human pacing on; each key changes its own value,
// and values outside their ranges are brought back.
TEST(ConfigChatbot, MessagePacingIsOffByDefaultAndEachKeyChangesItsValue) {
    QTemporaryDir pasta;
    TSendPacing semChave;
    semChave.enabled = false;
    EXPECT_EQ(TConfigChatbot::Ler(pasta.filePath(u"ERP.INI"_s)).envio, semChave);
    for (const char* ligado : {"S", "s", " 1 "})
        EXPECT_TRUE(
            TConfigChatbot::Ler(Escrever(pasta, QByteArray("[CHATBOT]\r\nENVIO HUMANO=") + ligado + "\r\n"))
                .envio.enabled)
            << ligado;

    // Switched on alone: the values the README gives as the defaults.
    const TSendPacing padrao = TConfigChatbot::Ler(Escrever(pasta, "[CHATBOT]\r\nENVIO HUMANO=S\r\n")).envio;
    EXPECT_EQ(std::make_tuple(padrao.typingPerCharMs, padrao.typingMinMs, padrao.typingMaxMs,
                              padrao.variationPercent, padrao.chatGapMinMs, padrao.chatGapMaxMs,
                              padrao.sendsPerSecond),
              std::make_tuple(15, 800, 2500, 20, 800, 2000, 10));

    const TConfigChatbot c = TConfigChatbot::Ler(Escrever(
        pasta, "[CHATBOT]\r\nENVIO HUMANO=S\r\nDIGITANDO POR CARACTERE=40\r\nDIGITANDO MINIMO=500\r\n"
               "DIGITANDO MAXIMO=6000\r\nDIGITANDO VARIACAO=10\r\nINTERVALO MINIMO=800\r\n"
               "INTERVALO MAXIMO=3000\r\nENVIOS POR SEGUNDO=2\r\n"));
    EXPECT_TRUE(c.envio.enabled);
    EXPECT_EQ(c.envio.typingPerCharMs, 40);
    EXPECT_EQ(c.envio.typingMinMs, 500);
    EXPECT_EQ(c.envio.typingMaxMs, 6000);
    EXPECT_EQ(c.envio.variationPercent, 10);
    EXPECT_EQ(c.envio.chatGapMinMs, 800);
    EXPECT_EQ(c.envio.chatGapMaxMs, 3000);
    EXPECT_EQ(c.envio.sendsPerSecond, 2);

    for (const char* desligado : {"N", "n", " 0 "})
        EXPECT_FALSE(TConfigChatbot::Ler(
                         Escrever(pasta, QByteArray("[CHATBOT]\r\nENVIO HUMANO=") + desligado + "\r\n"))
                         .envio.enabled)
            << desligado;

    const TConfigChatbot estranho = TConfigChatbot::Ler(Escrever(
        pasta, "[CHATBOT]\r\nDIGITANDO MINIMO=5000\r\nDIGITANDO MAXIMO=100\r\nENVIOS POR SEGUNDO=0\r\n"));
    EXPECT_EQ(estranho.envio.typingMaxMs, 5000);
    EXPECT_EQ(estranho.envio.sendsPerSecond, 1);
}

TEST(ConfigChatbot, OddValuesFallBackToTheDefaults) {
    struct Caso {
        const char* linha;
        bool iniciar;
        int tempo;
        bool sandbox;
    };
    const Caso casos[] = {
        {"INICIAR AUTOMATICO=N", false, 300000, false},
        {"INICIAR AUTOMATICO=sim", false, 300000, false},
        {"INICIAR AUTOMATICO=1", true, 300000, false},
        {"INICIAR AUTOMATICO=s", true, 300000, false},
        {"TEMPO INATIVIDADE=cinco", false, 300000, false},
        {"TEMPO INATIVIDADE=0", false, 300000, false},
        {"TEMPO INATIVIDADE=-5", false, 300000, false},
        {"TEMPO INATIVIDADE=1000", false, 1000, false},
        {"PIX SANDBOX=not a url", false, 300000, false},
        {"PIX SANDBOX=http://", false, 300000, false},
        {"PIX SANDBOX=http://localhost:9", false, 300000, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.linha);
        QTemporaryDir pasta;
        const TConfigChatbot c =
            TConfigChatbot::Ler(Escrever(pasta, QByteArray("[CHATBOT]\r\n") + caso.linha + "\r\n"));
        EXPECT_EQ(c.iniciarAutomatico, caso.iniciar);
        EXPECT_EQ(c.tempoInatividadeMs, caso.tempo);
        // The column tells only whether an address was kept, not which one.
        EXPECT_EQ(!c.pixSandbox.isEmpty(), caso.sandbox);
    }
}

TEST(ConfigChatbot, OwnNumberIsWrittenBackKeepingTheRestOfTheFile) {
    QTemporaryDir pasta;
    const QString nova = pasta.filePath(u"ERP.INI"_s);
    // The file does not exist yet, so this call has to create it together with its section.
    ASSERT_TRUE(TConfigChatbot::GravarTelefone(nova, u"11 91234-5678"_s));
    EXPECT_EQ(TConfigChatbot::Ler(nova).telefone, u"11 91234-5678"_s);

    const QString arquivo =
        Escrever(pasta, "[SERVIDOR]\r\nSERVIDOR LOGADO=BRIVO\r\n[CHATBOT]\r\nTELEFONE=1\r\nSENHAADM=x\r\n");
    // An empty number keeps the key with nothing after the equals sign; the line is not removed.
    ASSERT_TRUE(TConfigChatbot::GravarTelefone(arquivo, u""_s));
    QFile f(arquivo);
    // Opened without text mode so that the comparison sees the real line ends; order, other
    // sections and CRLF must all survive.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(),
              QByteArray("[SERVIDOR]\r\nSERVIDOR LOGADO=BRIVO\r\n[CHATBOT]\r\nTELEFONE=\r\nSENHAADM=x\r\n"));
}
