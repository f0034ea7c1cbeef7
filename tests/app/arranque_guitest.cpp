// The club's PC after a night's reboot: the program starts, service on at launch, before the network is up.
// When it comes, WhatsApp's page loads, the login follows and customers are served, with nobody at the
// window; the failure reaches the notice list.
#include "EnsaioLocal.h"

#include "app/TListaAvisos.h"
#include "app/TfrmPrincipal.h"
#include "bridge/common/TIniFile.h"
#include "bridge/component/ZEzuved.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:alloc_dealloc_mismatch=0:detect_leaks=0";
}

namespace {

bool Avisado(TfrmPrincipal& janela, const QString& trecho) {
    const QStringList textos = janela.Avisos().Textos();
    return std::any_of(textos.begin(), textos.end(), [&](const QString& t) { return t.contains(trecho); });
}

TEST(Arranque, StartedBeforeTheNetworkTheProgramComesUpWhenItDoes) {
    EnsaioLocal::Opcoes opcoes;
    opcoes.scriptEmbutido = QStringLiteral(CHATBOT_JS_ABR_PATH);
    EnsaioLocal ensaio(opcoes);
    QString erro;
    ASSERT_TRUE(ensaio.Preparar(erro)) << erro.toStdString();
    TIniFile(QDir(ensaio.Pasta()).filePath(u"ERP.INI"_s))
        .WriteString(u"CHATBOT"_s, u"INICIAR AUTOMATICO"_s, u"S"_s);
    ensaio.Simulador().Parar();

    ASSERT_TRUE(ensaio.IniciarPrograma(erro)) << erro.toStdString();
    TfrmPrincipal& janela = ensaio.Janela();
    ASSERT_TRUE(
        EnsaioLocal::AguardarAte([&] { return Avisado(janela, u"O WhatsApp Web não carregou"_s); }, 60000))
        << janela.Avisos().Textos().join(u'\n').toStdString();
    EXPECT_NE(janela.lblStatus()->text(), u"ONLINE"_s);

    // The network comes back; the phone scans the code once the page shows it, and nobody touches the
    // program.
    ASSERT_TRUE(ensaio.Simulador().Retomar());
    QElapsedTimer relogio;
    relogio.start();
    while (!janela.Inject1().Auth(false) && relogio.elapsed() < 240000) {
        ensaio.Simulador().Escanear();
        EnsaioLocal::AguardarAte([&] { return janela.Inject1().Auth(false); }, 2000);
    }
    ASSERT_TRUE(janela.Inject1().Auth(false)) << janela.Inject1().StatusToStr().toStdString();
    EXPECT_EQ(janela.lblStatus()->text(), u"ONLINE"_s);

    // The service was started at launch.
    const QString telefone = u"5511987650009"_s;
    ensaio.Simulador().Escrever(telefone, u"Rita"_s, u"oi"_s);
    ASSERT_TRUE(EnsaioLocal::AguardarAte(
        [&] {
            const QStringList doBot = ensaio.Simulador().DoBot(telefone + u"@c.us"_s);
            return std::any_of(doBot.begin(), doBot.end(), [](const QString& t) {
                return t.contains(u"Identifiquei que você é novo aqui."_s);
            });
        },
        60000));
}

} // namespace
