// The whole sale with the real program, offscreen: its window, the bridge in a real Chromium showing the
// WhatsApp Web simulator, the service on the bot thread, the test database and the payment provider double.
// A watchdog on the GUI thread measures every stall from the moment the window is shown.
#include "EnsaioLocal.h"
#include "Vigia.h"

#include "app/TAplicacao.h"
#include "app/TListaAvisos.h"
#include "app/TPainelOperador.h"
#include "app/TfrmPrincipal.h"
#include "bot/servico/TServicoEmThread.h"
#include "bridge/component/ZEzuved.h"
#include "tests/support/MariaDbServer.h"
#include "tests/support/WaitFor.h"
#include "tools/psp_double/TPspDouble.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace Qt::Literals::StringLiterals;

extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:alloc_dealloc_mismatch=0:detect_leaks=0";
}

namespace {

// Short enough for the run, long enough for a customer's answer to arrive through the browser even on a
// loaded machine (a sanitizer build under load has taken over 20 s for one).
constexpr int kTempoInatividadeMs = 60000;
constexpr int kResposta = 60000;
const QString kCpf = u"52998224725"_s;

struct Cliente {
    Cliente(QString fone, QString nomeCliente, QString chatLid = {})
        : telefone(std::move(fone)), nome(std::move(nomeCliente)), lid(std::move(chatLid)) {}
    QString telefone;
    QString nome;
    QString lid; // the @lid chat the customer writes from, if any
    QString chat() const { return lid.isEmpty() ? telefone + u"@c.us"_s : lid; }
};

QMessageBox* Caixa(const QString& inicio) {
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        auto* caixa = qobject_cast<QMessageBox*>(janela);
        if (caixa && caixa->isVisible() && caixa->text().startsWith(inicio))
            return caixa;
    }
    return nullptr;
}

class PontaAPonta : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsaioLocal::Opcoes opcoes;
        opcoes.tempoInatividadeMs = kTempoInatividadeMs;
        opcoes.scriptEmbutido = QStringLiteral(CHATBOT_JS_ABR_PATH);
        ensaio = new EnsaioLocal(opcoes);
        vigia = new Vigia(Vigia::kBloqueioMs);
        ensaio->setVigia(vigia);
        QString erro;
        if (!ensaio->Preparar(erro) || !ensaio->IniciarPrograma(erro)) {
            falhaInicial = erro;
            return;
        }
        vigia->Iniciar();
        // The browser engine starts here, on the GUI thread, the first time a page is made.
        vigia->setFase(u"login (browser start)"_s);
        QElapsedTimer relogio;
        relogio.start();
        if (!ensaio->Logar(180000, erro))
            falhaInicial = erro;
        tempoLogin = relogio.elapsed();
        maiorNoLogin = vigia->Maior();
    }

    static void TearDownTestSuite() {
        std::cout << "[ watchdog ] logged in after " << tempoLogin
                  << " ms; longest GUI stall while logging in " << maiorNoLogin << " ms; overall "
                  << vigia->Relatorio().toStdString() << std::endl;
        delete ensaio;
        ensaio = nullptr;
        delete vigia;
        vigia = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(falhaInicial.isEmpty()) << falhaInicial.toStdString();
        paradasAntes = vigia->Paradas().size();
        vigia->setFase(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    void TearDown() override {
        const QList<Vigia::Parada> paradas = vigia->Paradas().mid(paradasAntes);
        QString lista;
        for (const Vigia::Parada& p : paradas)
            lista += QStringLiteral("%1 ms (%2 by the clock); ").arg(p.ms).arg(p.brutoMs);
        // Only a blocked GUI thread fails the test; how short the stalls are is the sales benchmark's figure.
        EXPECT_TRUE(paradas.isEmpty())
            << "GUI thread blocked over " << Vigia::kBloqueioMs << " ms: " << lista.toStdString();
    }

    static TfrmPrincipal& Janela() { return ensaio->Janela(); }

    static QStringList DoBot(const Cliente& c) { return ensaio->Simulador().DoBot(c.chat()); }

    // The customer's message reaches the simulator (the test waits for it: no stall of the program).
    static bool Escrever(const Cliente& c, const QString& texto) {
        const Vigia::Pausa pausa(vigia);
        return !ensaio->Simulador().Escrever(c.telefone, c.nome, texto).isEmpty();
    }

    static bool Recebeu(const Cliente& c, const QString& trecho, qsizetype aPartirDe = 0) {
        const QStringList textos = DoBot(c);
        for (qsizetype i = aPartirDe; i < textos.size(); ++i)
            if (textos.at(i).contains(trecho))
                return true;
        return false;
    }

    // The customer writes and the bot answers with a message that holds the text. Like a person, the customer
    // never writes twice within one second (the manager takes a second message with the same time stamp in
    // seconds for a repetition).
    static void Dizer(const Cliente& c, const QString& texto, const QString& resposta) {
        static QHash<QString, QElapsedTimer> ultima;
        if (ultima.contains(c.telefone))
            waitSleeping([&] { return ultima[c.telefone].elapsed() > 1100; }, 2000);
        ultima[c.telefone].start();
        const qsizetype antes = DoBot(c).size();
        ASSERT_TRUE(Escrever(c, texto));
        ASSERT_TRUE(waitSleeping([&] { return Recebeu(c, resposta, antes); }, kResposta))
            << "after \"" << texto.toStdString() << "\" no reply with \"" << resposta.toStdString()
            << "\"; the bot sent:\n"
            << DoBot(c).mid(antes).join(u"\n---\n"_s).toStdString();
    }

    static void Registrar(const Cliente& c) {
        Dizer(c, u"oi"_s, u"Identifiquei que você é novo aqui."_s);
        Dizer(c, c.nome + u" da Silva"_s, u"Agora, por favor digite seu CPF"_s);
        Dizer(c, u"529.982.247-25"_s, u"Por favor *escolha* uma das opções abaixo"_s);
    }

    // The double's server thread stops and starts while the test waits.
    static void PararPsp() {
        const Vigia::Pausa pausa(vigia);
        ensaio->Psp().parar();
    }
    static bool IniciarPsp(quint16 porta) {
        const Vigia::Pausa pausa(vigia);
        return ensaio->Psp().iniciar(QHostAddress::LocalHost, porta);
    }

    static int PedidoDe(const Cliente& c) {
        return ensaio
            ->Valor(u"SELECT MAX(cod) FROM prod_ecomerce_temp WHERE id_conversa = '"_s + c.chat() + u"'"_s)
            .toInt();
    }

    static QString OrderIdDe(int pedido) {
        return ensaio->Valor(u"SELECT MAX(order_id) FROM prod_ecomerce_temp WHERE cod = "_s +
                             QString::number(pedido));
    }

    static QString EstadoNoPainel(int pedido) {
        QTableWidget* tabela = Janela().Painel().CobrancasHoje();
        const QString numero = QStringLiteral("%1").arg(pedido, 6, 10, QLatin1Char('0'));
        for (int linha = 0; linha < tabela->rowCount(); ++linha)
            if (tabela->item(linha, 0) && tabela->item(linha, 0)->text() == numero)
                return tabela->item(linha, 4)->text();
        return {};
    }

    static QString EntradaDe(int pedido) {
        return u"[CPF: "_s + kCpf + u'-' + QString::number(pedido) + u"]"_s;
    }

    // Waits for the entrance code and checks that the payment turned into exactly one sale and one message.
    static void ConfirmarVendaUnica(const Cliente& c, int pedido) {
        ASSERT_TRUE(waitSleeping([&] { return Recebeu(c, EntradaDe(pedido)); }, 60000))
            << DoBot(c).join(u"\n---\n"_s).toStdString();
        ASSERT_TRUE(waitSleeping([&] { return EstadoNoPainel(pedido) == u"vendida"_s; }, kResposta));
        // Two more polling passes change nothing.
        letRunSleeping(11000);
        EXPECT_EQ(DoBot(c).filter(EntradaDe(pedido)).size(), 1);
        const QString cliente = ensaio->Valor(u"SELECT MAX(cliente) FROM prod_ecomerce_temp WHERE cod = "_s +
                                              QString::number(pedido));
        EXPECT_EQ(
            ensaio->Valor(u"SELECT COUNT(*) FROM pedido WHERE cliente = "_s + cliente + u" AND total = "_s +
                          ensaio->Valor(u"SELECT SUM(valor * qtde) FROM prod_ecomerce_temp WHERE cod = "_s +
                                        QString::number(pedido))),
            u"1"_s);
        EXPECT_EQ(ensaio->Valor(u"SELECT COUNT(*) FROM prod_ecomerce_temp WHERE cod = "_s +
                                QString::number(pedido) +
                                u" AND (pagamento_enviado <> 'S' OR finalizado IS NOT NULL)"_s),
                  u"0"_s);
    }

    static inline EnsaioLocal* ensaio = nullptr;
    static inline Vigia* vigia = nullptr;
    static inline QString falhaInicial;
    static inline qint64 tempoLogin = 0;
    static inline qint64 maiorNoLogin = 0;
    qsizetype paradasAntes = 0;
};

} // namespace

TEST_F(PontaAPonta, ACustomerRegistersBuysTwoProductsPaysAndGetsTheEntranceCode) {
    EXPECT_EQ(Janela().lblStatus()->text(), u"ONLINE"_s);
    const Cliente maria{u"5511987650001"_s, u"Maria"_s};
    Registrar(maria);
    Dizer(maria, u"1"_s, u"Digite o *CODIGO*"_s);
    Dizer(maria, u"1"_s, u"Agora, digite a quantidade desejada"_s);
    Dizer(maria, u"2"_s, u"*TOTAL* R$ 100,00"_s);
    Dizer(maria, u"1"_s, u"Digite o *CODIGO*"_s);
    Dizer(maria, u"2"_s, u"Agora, digite a quantidade desejada"_s);
    Dizer(maria, u"1"_s, u"*TOTAL* R$ 125,00"_s);
    Dizer(maria, u"2"_s, u"no valor de *R$125,00*"_s);
    const int pedido = PedidoDe(maria);
    ASSERT_GT(pedido, 0);
    const QString orderId = OrderIdDe(pedido);
    ASSERT_FALSE(orderId.isEmpty());
    // The copy-and-paste code follows as a message of its own, and the operator sees the QR picture.
    ASSERT_TRUE(
        waitSleeping([&] { return Recebeu(maria, ensaio->Psp().pedido(orderId)->qrCodeText); }, kResposta));
    ASSERT_TRUE(waitSleeping([&] { return !Janela().QrCodeAtual().isNull(); }, kResposta));
    ASSERT_TRUE(waitSleeping([&] { return EstadoNoPainel(pedido) == u"aguardando pagamento"_s; }, kResposta));

    ASSERT_TRUE(ensaio->Psp().aprovar(orderId));
    ConfirmarVendaUnica(maria, pedido);

    // Sent like a person: the customer's phone showed "typing..." before every one of the bot's messages.
    const QStringList tela = ensaio->Simulador().Tela(maria.chat());
    ASSERT_EQ(tela.count(u"mensagem"_s), DoBot(maria).size());
    qsizetype digitando = 0;
    qsizetype mensagens = 0;
    for (const QString& visto : tela) {
        digitando += visto == u"digitando"_s;
        if (visto == u"mensagem"_s)
            EXPECT_GT(digitando, mensagens++)
                << "message " << mensagens << " came without typing: " << tela.join(u' ').toStdString();
    }
}

// Silence ends a conversation with the closing notice (a paid order stays paid); twenty customers fill the
// slots, the twenty-first waits without an answer and is greeted when a slot ends.
TEST_F(PontaAPonta, IdleTimeOutAndTheTwentyFirstCustomer) {
    const Cliente maria{u"5511987650001"_s, u"Maria"_s};
    ASSERT_TRUE(waitSleeping([&] { return Recebeu(maria, u"Seu tempo de atendimento acabou"_s); },
                             kTempoInatividadeMs + kResposta));
    ASSERT_TRUE(waitSleeping([] { return Janela().Painel().Atendimentos()->rowCount() == 0; }, kResposta));
    EXPECT_EQ(ensaio->Valor(u"SELECT COUNT(*) FROM prod_ecomerce_temp WHERE id_conversa = '"_s +
                            maria.chat() + u"' AND finalizado IS NOT NULL"_s),
              u"0"_s);

    QList<Cliente> clientes;
    for (int i = 1; i <= 21; ++i)
        clientes.append({QStringLiteral("55119888%1").arg(i, 5, 10, QLatin1Char('0')),
                         QStringLiteral("Cliente %1").arg(i)});
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(Escrever(clientes[i], u"oi"_s));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(waitSleeping(
            [&] { return Recebeu(clientes[i], u"Identifiquei que você é novo aqui."_s); }, kResposta))
            << "customer " << i + 1;
    const Cliente& vigesimoPrimeiro = clientes[20];
    ASSERT_TRUE(Escrever(vigesimoPrimeiro, u"oi"_s));
    ASSERT_TRUE(waitSleeping([] { return Janela().Painel().Espera()->rowCount() == 1; }, kResposta));
    EXPECT_EQ(Janela().Painel().Atendimentos()->rowCount(), 20);
    EXPECT_EQ(Janela().Painel().Espera()->item(0, 0)->text(), vigesimoPrimeiro.nome);
    EXPECT_TRUE(DoBot(vigesimoPrimeiro).isEmpty());

    // Nobody answers: the twenty time out together and the one waiting is greeted without writing again.
    ASSERT_TRUE(
        waitSleeping([&] { return Recebeu(vigesimoPrimeiro, u"Identifiquei que você é novo aqui."_s); },
                     kTempoInatividadeMs + kResposta));
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(waitSleeping([&] { return Recebeu(clientes[i], u"Seu tempo de atendimento acabou"_s); },
                                 kResposta))
            << "customer " << i + 1;
}

TEST_F(PontaAPonta, ADatabaseRestartAndAProviderOutageInTheMiddleOfAPurchaseLoseNoOrder) {
    const Cliente joao{u"5511987650002"_s, u"Joao"_s};
    Registrar(joao);
    Dizer(joao, u"1"_s, u"Digite o *CODIGO*"_s);
    Dizer(joao, u"1"_s, u"Agora, digite a quantidade desejada"_s);
    Dizer(joao, u"1"_s, u"*TOTAL* R$ 50,00"_s);

    QString erro;
    {
        const Vigia::Pausa pausa(vigia); // the test restarts the server and waits for it
        ASSERT_TRUE(MariaDbServer::shared().restart(&erro)) << erro.toStdString();
    }
    Dizer(joao, u"1"_s, u"Digite o *CODIGO*"_s);
    Dizer(joao, u"3"_s, u"Agora, digite a quantidade desejada"_s);
    Dizer(joao, u"1"_s, u"*TOTAL* R$ 300,00"_s);

    // The provider is down when the customer finishes: the bot asks to try again, the order stays.
    const quint16 porta = static_cast<quint16>(ensaio->Psp().endereco().port());
    PararPsp();
    Dizer(joao, u"2"_s, u"DIGITE NOVAMENTE O NÚMERO 2"_s);
    ASSERT_TRUE(IniciarPsp(porta));
    Dizer(joao, u"2"_s, u"no valor de *R$300,00*"_s);
    const int pedido = PedidoDe(joao);
    const QString orderId = OrderIdDe(pedido);
    ASSERT_FALSE(orderId.isEmpty());

    // The customer pays while the provider cannot be reached: the order waits, nothing is removed.
    PararPsp();
    ASSERT_TRUE(ensaio->Psp().aprovar(orderId));
    letRunSleeping(12000);
    EXPECT_FALSE(Recebeu(joao, EntradaDe(pedido)));
    EXPECT_EQ(
        ensaio->Valor(u"SELECT COUNT(*) FROM prod_ecomerce_temp WHERE cod = "_s + QString::number(pedido)),
        u"2"_s);
    ASSERT_TRUE(IniciarPsp(porta));
    ConfirmarVendaUnica(joao, pedido);
}

// A customer who writes from an @lid chat: the replies, the order and the entrance code go to that chat, and
// the club's customer record carries the phone behind it.
TEST_F(PontaAPonta, ACustomerWritingFromAnLidChatBuysAndGetsTheEntranceCode) {
    const Cliente ana{u"5511987650003"_s, u"Ana"_s, ensaio->Simulador().ClienteLid(u"5511987650003"_s)};
    ASSERT_TRUE(ana.lid.endsWith(u"@lid"_s));
    Registrar(ana);
    Dizer(ana, u"1"_s, u"Digite o *CODIGO*"_s);
    Dizer(ana, u"1"_s, u"Agora, digite a quantidade desejada"_s);
    Dizer(ana, u"1"_s, u"*TOTAL* R$ 50,00"_s);
    Dizer(ana, u"2"_s, u"no valor de *R$50,00*"_s);
    const int pedido = PedidoDe(ana);
    ASSERT_GT(pedido, 0);
    EXPECT_EQ(ensaio->Valor(u"SELECT fone2 FROM cliente WHERE codigo = (SELECT MAX(cliente) FROM "
                            "prod_ecomerce_temp WHERE cod = "_s +
                            QString::number(pedido) + u")"_s),
              u"11987650003"_s);
    const QString orderId = OrderIdDe(pedido);
    ASSERT_FALSE(orderId.isEmpty());
    ASSERT_TRUE(ensaio->Psp().aprovar(orderId));
    ConfirmarVendaUnica(ana, pedido);
    EXPECT_TRUE(ensaio->Simulador().DoBot(ana.telefone + u"@c.us"_s).isEmpty())
        << "nothing went to a phone chat";
}

// Failures the operator must know of reach the notice list and name what failed: the database gone while a
// batch of chats is handled, and an operation the bridge refuses.
TEST_F(PontaAPonta, ADatabaseFailureInABatchAndARefusedOperationReachTheNotices) {
    const auto avisado = [](const QString& trecho) {
        const QStringList textos = Janela().Avisos().Textos();
        return std::any_of(textos.begin(), textos.end(),
                           [&](const QString& t) { return t.contains(trecho); });
    };
    const Cliente rita{u"5511987650004"_s, u"Rita"_s};
    {
        const Vigia::Pausa pausa(vigia); // the test stops the server and waits for it
        MariaDbServer::shared().stop();
    }
    ASSERT_TRUE(Escrever(rita, u"oi"_s));
    const bool banco = waitSleeping([&] { return avisado(u"Erro na execução do SQL"_s); }, kResposta);
    {
        const Vigia::Pausa pausa(vigia);
        QString erro;
        ASSERT_TRUE(MariaDbServer::shared().restart(&erro)) << erro.toStdString();
    }
    ASSERT_TRUE(banco) << Janela().Avisos().Textos().join(u'\n').toStdString();

    Janela().Inject1().SendFile(rita.chat(), u"/nao/existe/folder.pdf"_s, u"oi"_s);
    ASSERT_TRUE(waitSleeping([&] { return avisado(u"/nao/existe/folder.pdf"_s); }, kResposta))
        << Janela().Avisos().Textos().join(u'\n').toStdString();
}

TEST_F(PontaAPonta, ClosingTheWindowShutsEverythingDownInOrder) {
    bool finalizado = false;
    QObject::connect(&Janela(), &TfrmPrincipal::Finalizado, &Janela(), [&] { finalizado = true; });
    QElapsedTimer relogio;
    relogio.start();
    Janela().close();
    QMessageBox* pergunta = nullptr;
    ASSERT_TRUE(waitSleeping(
        [&] { return (pergunta = Caixa(u"Deseja Finalizar a aplicação?"_s)) != nullptr; }, kResposta));
    pergunta->button(QMessageBox::Yes)->click();
    ASSERT_TRUE(waitSleeping([&] { return finalizado; }, 20000));
    std::cout << "[ shutdown ] " << relogio.elapsed() << " ms" << std::endl;
    EXPECT_TRUE(Janela().Encerrado());
    EXPECT_FALSE(Janela().isVisible());
    EXPECT_FALSE(Janela().Servico().Rodando());
    // The bridge lets go of its console a few seconds after it closed.
    EXPECT_TRUE(waitSleeping([] { return FrmConsole() == nullptr; }, 10000));
}
