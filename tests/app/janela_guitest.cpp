// The operator's window as the program starts it: its controls and captions, the own number kept in ERP.INI,
// the closing question, and the panels it fills from the service's snapshots.
#include "app/TAplicacao.h"
#include "app/TListaAvisos.h"
#include "app/TPainelOperador.h"
#include "app/TfrmPrincipal.h"
#include "bot/servico/TServicoBot.h"
#include "bot/servico/TServicoEmThread.h"
#include "bridge/component/ZEzuved.h"
#include "common/TIniFile.h"

#include "tests/support/WaitFor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:alloc_dealloc_mismatch=0:detect_leaks=0";
}

namespace {

// The message box with this text among the open windows, if any.
QMessageBox* Caixa(const QString& inicio) {
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        auto* caixa = qobject_cast<QMessageBox*>(janela);
        if (caixa && caixa->isVisible() && caixa->text().startsWith(inicio))
            return caixa;
    }
    return nullptr;
}

class Janela : public ::testing::Test {
protected:
    void Iniciar() {
        ASSERT_TRUE(pasta.isValid());
        TAplicacao::Opcoes opcoes;
        opcoes.pasta = pasta.path();
        opcoes.scriptEmbutido = QStringLiteral(CHATBOT_JS_ABR_PATH);
        aplicacao = std::make_unique<TAplicacao>(opcoes);
        ASSERT_TRUE(aplicacao->IniciarRuntime(QCoreApplication::arguments()));
        aplicacao->Iniciar();
        janela = aplicacao->Janela();
        ASSERT_TRUE(janela);
        ASSERT_TRUE(waitFor([this] { return janela->isVisible(); }));
    }

    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w))
                w->close();
        if (janela && !janela->Encerrado()) {
            janela->Servico().Encerrar();
            waitFor([this] { return !janela->Servico().Rodando(); });
        }
        aplicacao.reset();
    }

    QTemporaryDir pasta;
    std::unique_ptr<TAplicacao> aplicacao;
    TfrmPrincipal* janela = nullptr;
};

} // namespace

TEST_F(Janela, HasTheControlsCaptionsAndSizeOfTheOperatorWindow) {
    {
        TIniFile ini(pasta.filePath(u"ERP.INI"_s));
        ini.WriteString(u"CHATBOT"_s, u"TELEFONE"_s, u"(11) 3456-7890"_s);
    }
    Iniciar();
    EXPECT_EQ(janela->centralWidget()->size(), QSize(787, 464));
    EXPECT_TRUE(janela->windowTitle().startsWith(u"Chatbot CLUBE  ++ QUENTARIS WHATSAPP ++ versão 1."_s))
        << janela->windowTitle().toStdString();
    EXPECT_EQ(janela->SpeedButton1()->text(), u"Iniciar serviço"_s);
    EXPECT_TRUE(janela->SpeedButton1()->autoRaise());
    EXPECT_EQ(janela->SpeedButton2()->text(), u"Carregar folder"_s);
    EXPECT_EQ(janela->lblStatus()->text(), u"OFFLINE"_s);
    EXPECT_TRUE(janela->lblStatus()->alignment() & Qt::AlignRight);
    EXPECT_EQ(janela->Edit1()->text(), u"(11) 3456-7890"_s);
    const QList<QAction*> menus = janela->menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus.first()->text(), u"Menu"_s);
    ASSERT_EQ(menus.first()->menu()->actions().size(), 1);
    EXPECT_EQ(menus.first()->menu()->actions().first()->text(), u"Sair"_s);
    // No database is configured here: the operator is told at start and the window carries on.
    ASSERT_TRUE(waitFor([] { return Caixa(u"Instale o MYSQL SERVER ou configure corretamente. "_s); }));

    EXPECT_EQ(FrmConsole(), nullptr) << "the console starts only with the service";

    // A login seen on the page is not yet online: the command script must be there and answer.
    janela->Inject1Connected();
    EXPECT_NE(janela->lblStatus()->text(), u"ONLINE"_s);
}

// The longest states the status label shows, beside the most sends the window can report waiting, are read
// whole: the window keeps its fixed size, so a label without room is cut at its left.
TEST_F(Janela, TheLongestConnectionStatesFitTheStatusLine) {
    Iniciar();
    janela->show();
    emit janela->Inject1().WaitingSendsChanged(2000);
    QLabel* aguardando = janela->findChild<QLabel*>(u"lblEnviosAguardando"_s);
    ASSERT_TRUE(aguardando);
    for (const QString& estado : {u"AGUARDANDO O QR CODE..."_s, u"RECARREGANDO A PÁGINA..."_s,
                                  u"OFFLINE desde 23:59 (sessão encerrada pelo celular)"_s,
                                  u"OFFLINE desde 23:59 (sem conexão, nova tentativa em breve)"_s}) {
        janela->lblStatus()->setText(estado);
        runPendingEvents();
        janela->centralWidget()->layout()->activate();
        EXPECT_GE(janela->lblStatus()->width(), janela->lblStatus()->sizeHint().width())
            << estado.toStdString();
        EXPECT_GE(aguardando->width(), aguardando->sizeHint().width()) << estado.toStdString();
    }
    EXPECT_EQ(janela->centralWidget()->size(), QSize(787, 464));
}

// The own number is saved when the window closes, also when the operator then declines the question, and a
// missing ERP.INI is created with the section.
TEST_F(Janela, DecliningTheClosingQuestionKeepsTheWindowAndTheSavedNumber) {
    Iniciar();
    janela->Edit1()->setText(u"11 99876-5432"_s);
    janela->close();
    QMessageBox* pergunta = nullptr;
    ASSERT_TRUE(waitFor([&] { return (pergunta = Caixa(u"Deseja Finalizar a aplicação?"_s)) != nullptr; }));
    EXPECT_EQ(TIniFile(pasta.filePath(u"ERP.INI"_s)).ReadString(u"CHATBOT"_s, u"TELEFONE"_s),
              u"11 99876-5432"_s);
    // Qt's own buttons speak Portuguese too, and Enter answers no.
    ASSERT_TRUE(pergunta->button(QMessageBox::Yes) && pergunta->button(QMessageBox::No));
    EXPECT_EQ(pergunta->button(QMessageBox::Yes)->text().remove(u'&'), u"Sim"_s);
    EXPECT_EQ(pergunta->button(QMessageBox::No)->text().remove(u'&'), u"Não"_s);
    EXPECT_EQ(pergunta->defaultButton(), pergunta->button(QMessageBox::No));
    pergunta->button(QMessageBox::No)->click();
    waitFor([] { return false; }, 300);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_FALSE(janela->Encerrado());
    EXPECT_EQ(janela->FaseAtual(), TfrmPrincipal::Fase::Aberta);
    EXPECT_TRUE(janela->Servico().Rodando());
}

TEST_F(Janela, AcceptingTheClosingQuestionEndsTheServiceAndTheWindow) {
    Iniciar();
    bool finalizado = false;
    QObject::connect(janela, &TfrmPrincipal::Finalizado, janela, [&] { finalizado = true; });
    QList<TfrmPrincipal::Fase> fases;
    QObject::connect(janela, &TfrmPrincipal::FaseAlterada, janela,
                     [&](TfrmPrincipal::Fase fase) { fases.append(fase); });
    janela->close();
    QMessageBox* pergunta = nullptr;
    ASSERT_TRUE(waitFor([&] { return (pergunta = Caixa(u"Deseja Finalizar a aplicação?"_s)) != nullptr; }));
    pergunta->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(waitFor([&] { return finalizado; }, 15000));
    EXPECT_TRUE(janela->Encerrado());
    EXPECT_EQ(fases,
              (QList<TfrmPrincipal::Fase>{TfrmPrincipal::Fase::Perguntando, TfrmPrincipal::Fase::Encerrando,
                                          TfrmPrincipal::Fase::Encerrada}));
    EXPECT_FALSE(janela->isVisible());
    EXPECT_FALSE(janela->Servico().Rodando());
}

// "INICIAR AUTOMATICO=S": the service starts and WhatsApp's login begins without a click, as after a reboot.
TEST_F(Janela, StartsTheServiceAtLaunchWhenERPINISaysSo) {
    {
        TIniFile ini(pasta.filePath(u"ERP.INI"_s));
        ini.WriteString(u"CHATBOT"_s, u"INICIAR AUTOMATICO"_s, u"S"_s);
        // The browser stays on this machine: nothing listens here.
        TIniFile(pasta.filePath(u"ConfZEzuved.ini"_s))
            .WriteString(u"Zezuved Comp"_s, u"WhatsApp Web"_s, u"http://127.0.0.1:9/"_s);
    }
    ASSERT_EQ(FrmConsole(), nullptr);
    Iniciar();
    ASSERT_TRUE(waitFor([] { return FrmConsole() != nullptr; }, 30000));
    // The button no longer offers to start what runs.
    EXPECT_TRUE(waitFor([this] { return janela->SpeedButton1()->text() == u"Serviço iniciado"_s; }))
        << janela->SpeedButton1()->text().toStdString();
    EXPECT_TRUE(janela->SpeedButton1()->isEnabled()) << "pressed again it shows the console";
}

TEST_F(Janela, PanelsShowTheServiceSnapshotsAndTheNoticesDoNotPileUp) {
    Iniciar();
    TResumoConversa ana{
        u"5511900000001@c.us"_s, u"Ana"_s, u"5511900000001"_s, 6, u"resumo do pedido"_s, false, 2};
    TResumoConversa caio{u"5511900000003@c.us"_s, u"Caio"_s, u"5511900000003"_s, 0, u"na fila"_s, true, 1};
    janela->Painel().MostrarConversas({ana, caio});
    EXPECT_EQ(janela->Painel().Atendimentos()->rowCount(), 1);
    EXPECT_EQ(janela->Painel().Atendimentos()->item(0, 2)->text(), u"resumo do pedido"_s);
    EXPECT_EQ(janela->Painel().Atendimentos()->item(0, 3)->text(), u"2 min"_s);
    EXPECT_EQ(janela->Painel().Espera()->rowCount(), 1);
    EXPECT_EQ(janela->Painel().Espera()->item(0, 0)->text(), u"Caio"_s);

    TResumoCobranca paga;
    paga.pedido = 42;
    paga.cliente = u"ANA SOUZA"_s;
    paga.total = 1234.5;
    paga.hora = QTime(10, 5);
    paga.estado = TEstadoPagamento::Vendida;
    TResumoCobranca aberta = paga;
    aberta.pedido = 43;
    aberta.estado = TEstadoPagamento::Aguardando;
    janela->Painel().MostrarCobrancas({aberta, paga});
    QTableWidget* cobrancas = janela->Painel().CobrancasHoje();
    ASSERT_EQ(cobrancas->rowCount(), 2);
    EXPECT_EQ(cobrancas->item(1, 0)->text(), u"000042"_s);
    EXPECT_EQ(cobrancas->item(1, 2)->text(), u"R$1.234,50"_s);
    EXPECT_EQ(cobrancas->item(1, 4)->text(), u"vendida"_s);
    EXPECT_EQ(cobrancas->item(0, 4)->text(), u"aguardando pagamento"_s);

    for (int i = 0; i < 50; ++i)
        janela->Avisos().Adicionar(u"Erro na execução do SQL: servidor fora"_s);
    janela->Avisos().Adicionar(u"outro aviso"_s);
    const QStringList textos = janela->Avisos().Textos();
    EXPECT_EQ(textos.count(u"Erro na execução do SQL: servidor fora"_s), 1);
    EXPECT_EQ(textos.last(), u"outro aviso"_s);

    // A picture of the window for people checking the layout.
    QImage qr(29, 29, QImage::Format_RGB32);
    qr.fill(Qt::white);
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 29; ++x)
            if ((x * 7 + y * 3) % 5 == 0)
                qr.setPixel(x, y, qRgb(0, 0, 0));
    QMetaObject::invokeMethod(
        &janela->Servico().Servico(), [&] { emit janela->Servico().Servico().QrCodeCobranca(qr); },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(waitFor([this] { return !janela->QrCodeAtual().isNull(); }));
    EXPECT_FALSE(janela->imFluxoQRCode()->pixmap().isNull());
    const QString captura = qEnvironmentVariable("CHATBOT_CAPTURA");
    if (!captura.isEmpty())
        janela->grab().save(captura);
}
