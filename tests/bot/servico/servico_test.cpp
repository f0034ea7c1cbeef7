// The service as the window and the terminal demo run it: on a thread of its own, fed batches through queued
// calls, answering through the bridge's operations, against the real database and the payment provider
// double.
#include "Lote.h"
#include "tests/support/RecordingBridge.h"

#include "bot/servico/TServicoBot.h"
#include "bot/servico/TServicoEmThread.h"
#include "bridge/common/TDialogs.h"
#include "bridge/common/TIniFile.h"
#include "bridge/records/TChatList.h"
#include "data/TArquivoConexao.h"
#include "tests/support/TestDatabase.h"
#include "tools/psp_double/TPspDouble.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTelefone = u"5511987654321"_s;
const QString kCpf = u"52998224725"_s;
const QString kNovo = u"Identifiquei que você é novo aqui."_s;
const QString kFimDoTempo = u"Seu tempo de atendimento acabou. Pedido *cancelado*."_s;

QString Aprovacao(const QString& cpf, int pedido) {
    return u"\U0001F64B\U0001F3FC\u200D\u2640 *Seu pagamento ref: compra de PASSAPORTE/QUIOSQUE foi "
           u"aprovado!* "
           u"\\n\\n  *Mostre este código para portaria:* \\n\\n  *[CPF: "_s +
           cpf + u'-' + QString::number(pedido) + u"]* \\n\\n  *Siga para entrada e boa diversão!*\\n"_s;
}

bool AguardarAte(const std::function<bool()>& condicao, int limiteMs = 30000) {
    QElapsedTimer relogio;
    relogio.start();
    while (!condicao() && relogio.elapsed() < limiteMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condicao();
}

class Servico : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid()) << db.error().toStdString();
        ASSERT_TRUE(db.runSqlFile(TestDatabase::sourcePath(u"data/sql/schema.sql"_s)))
            << db.error().toStdString();
        ASSERT_TRUE(db.runSqlFile(TestDatabase::sourcePath(u"data/sql/demo-data.sql"_s)))
            << db.error().toStdString();
        TPspDouble::Credenciais demo;
        demo.accessKey = u"demo-access-key"_s;
        demo.secretKey = u"demo-secret-key"_s;
        demo.clientId = u"demo-client-id"_s;
        psp = std::make_unique<TPspDouble>(demo);
        ASSERT_TRUE(psp->iniciar());
        ASSERT_TRUE(pasta.isValid());
        TDialogs::setHandler([this](TDialogs::Kind, const QString&, const QString& texto) {
            const QMutexLocker trava(&mutexDialogos);
            dialogos.append(texto);
            return false;
        });

        TParametrosConexao conexao;
        conexao.banco = db.name();
        conexao.usuario = u"root"_s;
        conexao.socket = db.socketPath();
        config.conexao = conexao;
        config.pastaPrograma = pasta.path();
        config.pix.enderecoSandbox = psp->endereco();
        config.pix.enderecoProducao = psp->endereco();
        config.pix.tempoLimiteMs = 5000;
        config.pix.intervaloConsultaMs = 100;
        config.pix.espacamentoMs = 10;
        config.intervaloPainelMs = 100;
    }

    void TearDown() override {
        if (host) {
            host->Encerrar();
            EXPECT_TRUE(AguardarAte([this] { return finalizado; }));
            host.reset();
        }
        TDialogs::resetHandler();
    }

    void Iniciar(bool servico = true) {
        host = std::make_unique<TServicoEmThread>(bridge, config);
        TServicoBot& s = host->Servico();
        QObject::connect(&s, &TServicoBot::BancoAberto, &contexto,
                         [this](bool ok) { bancoAberto = ok ? 1 : 0; });
        QObject::connect(&s, &TServicoBot::Iniciado, &contexto, [this] { iniciado = true; });
        QObject::connect(&s, &TServicoBot::Aviso, &contexto, [this](const QString& t) { avisos.append(t); });
        QObject::connect(&s, &TServicoBot::Alerta, &contexto,
                         [this](const QString& t) { alertas.append(t); });
        QObject::connect(&s, &TServicoBot::QrCodeCobranca, &contexto, [this](const QImage& i) { qr = i; });
        QObject::connect(&s, &TServicoBot::Conversas, &contexto,
                         [this](const QList<TResumoConversa>& c) { conversas = c; });
        QObject::connect(&s, &TServicoBot::Cobrancas, &contexto,
                         [this](const QList<TResumoCobranca>& c) { cobrancas = c; });
        QObject::connect(&s, &TServicoBot::FolderCarregado, &contexto, [this](bool ok, const QString& m) {
            folder.append({ok, m});
        });
        QObject::connect(&s, &TServicoBot::LoteTratado, &contexto, [this] { ++lotes; });
        QObject::connect(host.get(), &TServicoEmThread::Finalizado, &contexto, [this] { finalizado = true; });
        host->setWhatsAppConectado(true);
        host->Iniciar();
        ASSERT_TRUE(AguardarAte([this] { return bancoAberto >= 0; }));
        if (servico) {
            host->IniciarServico();
            ASSERT_TRUE(AguardarAte([this] { return iniciado; }));
        }
    }

    // One customer message, handled before this returns.
    void Escrever(const QString& texto, const QString& telefone = kTelefone,
                  const QString& nome = u"Maria"_s) {
        const int antes = lotes;
        host->EntregarLote(Lote(telefone, nome, texto, ++t));
        ASSERT_TRUE(AguardarAte([&] { return lotes > antes; }));
    }

    // Takes a new customer up to the PIX charge of two adult passes; gives the order number.
    int ComprarAteACobranca(const QString& telefone = kTelefone) {
        for (const QString& linha :
             {u"oi"_s, u"Maria da Silva"_s, u"529.982.247-25"_s, u"1"_s, u"1"_s, u"2"_s})
            Escrever(linha, telefone);
        Escrever(u"2"_s, telefone);
        // The charge is answered by the provider later; the conversation waits for it, the thread does not.
        EXPECT_TRUE(AguardarAte([&] {
            return bridge.Recebeu(ChatDe(telefone), u"Sua compra está quase finalizando!"_s);
        })) << bridge.Textos(ChatDe(telefone)).join(u"\n---\n"_s).toStdString();
        return Valor(u"SELECT MAX(cod) FROM prod_ecomerce_temp WHERE id_conversa = '"_s + ChatDe(telefone) +
                     u"'"_s)
            .toInt();
    }

    QString Valor(const QString& sql) {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        return q.next() ? q.value(0).toString() : QString();
    }

    const TResumoCobranca* Cobranca(int pedido) const {
        for (const TResumoCobranca& c : cobrancas)
            if (c.pedido == pedido)
                return &c;
        return nullptr;
    }

    TestDatabase db{u"servico"_s};
    std::unique_ptr<TPspDouble> psp;
    QTemporaryDir pasta;
    RecordingBridge bridge;
    TConfigServico config;
    std::unique_ptr<TServicoEmThread> host;
    QObject contexto;
    qint64 t = 1700000000;

    QMutex mutexDialogos;
    QStringList dialogos;
    int bancoAberto = -1;
    bool iniciado = false;
    bool finalizado = false;
    int lotes = 0;
    QStringList avisos;
    QStringList alertas;
    QImage qr;
    QList<TResumoConversa> conversas;
    QList<TResumoCobranca> cobrancas;
    QList<std::pair<bool, QString>> folder;
};

} // namespace

TEST_F(Servico, SellsAPassOnTheBotThreadAndShowsItToTheOperator) {
    Iniciar();
    EXPECT_EQ(bancoAberto, 1);
    const int pedido = ComprarAteACobranca();
    ASSERT_GT(pedido, 0);

    ASSERT_TRUE(AguardarAte([&] { return !qr.isNull() && Cobranca(pedido); }));
    const TResumoCobranca aguardando = *Cobranca(pedido);
    EXPECT_EQ(aguardando.estado, TEstadoPagamento::Aguardando);
    EXPECT_EQ(aguardando.total, 100.0);
    EXPECT_EQ(aguardando.cliente, u"MARIA DA SILVA"_s);
    EXPECT_EQ(aguardando.chatId, ChatDe(kTelefone));
    ASSERT_EQ(psp->pedidos().size(), 1);
    EXPECT_EQ(aguardando.orderId, psp->pedidos().first().orderId);
    // Sent once WhatsApp confirmed the charge's messages, which it answers right after they are handed over.
    ASSERT_TRUE(AguardarAte([&] {
        return !conversas.isEmpty() && conversas.first().etapa == 0 &&
               conversas.first().etapaTexto == u"PIX enviado"_s;
    }));
    EXPECT_EQ(conversas.first().telefone, kTelefone);
    EXPECT_EQ(conversas.first().etapaTexto, u"PIX enviado"_s);
    EXPECT_FALSE(conversas.first().emEspera);

    ASSERT_TRUE(psp->aprovar(aguardando.orderId));
    ASSERT_TRUE(AguardarAte([&] { return bridge.Recebeu(ChatDe(kTelefone), Aprovacao(kCpf, pedido)); }))
        << bridge.Textos(ChatDe(kTelefone)).join(u"\n---\n"_s).toStdString();
    ASSERT_TRUE(AguardarAte(
        [&] { return Cobranca(pedido) && Cobranca(pedido)->estado == TEstadoPagamento::Vendida; }));
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM pedido"_s), u"1"_s);

    // Everything the bot asked of the bridge came from one thread, and not from the caller's.
    const QList<RecordingBridge::Envio> envios = bridge.Envios();
    ASSERT_FALSE(envios.isEmpty());
    for (const RecordingBridge::Envio& envio : envios) {
        EXPECT_NE(envio.thread, QThread::currentThread());
        EXPECT_EQ(envio.thread, envios.first().thread);
    }
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
}

// Paid while WhatsApp fails the entrance code: the operator sees the charge paid with its code not confirmed,
// the sale is made once, and when WhatsApp sends again the code goes out and the charge becomes sold.
TEST_F(Servico, APaidChargeWhoseCodeIsNotConfirmedIsShownSoUntilItIs) {
    Iniciar();
    const int pedido = ComprarAteACobranca();
    ASSERT_GT(pedido, 0);
    ASSERT_TRUE(AguardarAte([&] { return Cobranca(pedido) != nullptr; }));
    bridge.setEntrega(RecordingBridge::Entrega::Falhar);
    ASSERT_TRUE(psp->aprovar(Cobranca(pedido)->orderId));
    ASSERT_TRUE(
        AguardarAte([&] { return Cobranca(pedido) && Cobranca(pedido)->estado == TEstadoPagamento::Paga; }));
    EXPECT_FALSE(bridge.Recebeu(ChatDe(kTelefone), Aprovacao(kCpf, pedido)));
    EXPECT_EQ(Cobranca(pedido)->estado.Texto(), u"paga, código não confirmado"_s);

    bridge.setEntrega(RecordingBridge::Entrega::Enviar);
    ASSERT_TRUE(AguardarAte(
        [&] { return Cobranca(pedido) && Cobranca(pedido)->estado == TEstadoPagamento::Vendida; }));
    // Sent again by a later pass, which no longer knows that this program saw the approval: the wording may
    // differ, the entrance code may not.
    const QString codigo = u"*[CPF: "_s + kCpf + u'-' + QString::number(pedido) + u"]*"_s;
    EXPECT_EQ(bridge.Textos(ChatDe(kTelefone)).filter(codigo).size(), 1)
        << bridge.Textos(ChatDe(kTelefone)).join(u"\n---\n"_s).toStdString();
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM pedido"_s), u"1"_s);
}

// WhatsApp fails the charge's messages: the operator sees the charge as not confirmed, and once WhatsApp
// sends again the polling pass delivers them and the charge shows as sent.
TEST_F(Servico, AChargeWhatsAppDidNotConfirmIsShownSoAndSentAgainByThePolling) {
    Iniciar();
    for (const QString& linha : {u"oi"_s, u"Maria da Silva"_s, u"529.982.247-25"_s, u"1"_s, u"1"_s, u"2"_s})
        Escrever(linha);
    bridge.setEntrega(RecordingBridge::Entrega::Falhar);
    Escrever(u"2"_s);
    EXPECT_FALSE(bridge.Recebeu(ChatDe(kTelefone), u"Sua compra está quase finalizando!"_s));
    ASSERT_TRUE(AguardarAte([&] {
        return !conversas.isEmpty() && conversas.first().etapa == 0 &&
               conversas.first().etapaTexto == u"PIX não confirmado"_s;
    }));

    bridge.setEntrega(RecordingBridge::Entrega::Enviar);
    ASSERT_TRUE(AguardarAte([&] { return conversas.first().etapaTexto == u"PIX enviado"_s; }));
    ASSERT_EQ(psp->pedidos().size(), 1);
    const QStringList textos = bridge.Textos(ChatDe(kTelefone));
    ASSERT_GE(textos.size(), 2);
    EXPECT_TRUE(textos.at(textos.size() - 2).contains(u"Sua compra está quase finalizando!"_s));
    EXPECT_EQ(textos.last(), psp->pedidos().first().qrCodeText);
}

TEST_F(Servico, IgnoresBatchesUntilTheServiceIsStarted) {
    Iniciar(false);
    Escrever(u"oi"_s);
    EXPECT_TRUE(bridge.Envios().isEmpty());

    host->IniciarServico();
    ASSERT_TRUE(AguardarAte([this] { return iniciado; }));
    Escrever(u"oi de novo"_s);
    EXPECT_TRUE(bridge.Recebeu(ChatDe(kTelefone), kNovo));
}

TEST_F(Servico, SecondStartKeepsTheOpenConversations) {
    Iniciar();
    Escrever(u"oi"_s);
    Escrever(u"Maria da Silva"_s);
    iniciado = false;
    host->IniciarServico();
    ASSERT_TRUE(AguardarAte([this] { return iniciado; }));
    Escrever(u"529.982.247-25"_s); // still at the CPF step
    EXPECT_TRUE(bridge.Recebeu(ChatDe(kTelefone), u"Por favor *escolha* uma das opções abaixo"_s))
        << bridge.Textos(ChatDe(kTelefone)).join(u"\n---\n"_s).toStdString();
}

TEST_F(Servico, WarnsAtStartWhenThePixAccountHasNoClientId) {
    ASSERT_TRUE(db.exec(u"UPDATE conta_banco SET pix_client_id = NULL WHERE codigo = 2"_s));
    Iniciar();
    ASSERT_TRUE(AguardarAte([this] { return !alertas.isEmpty(); }));
    EXPECT_EQ(alertas, QStringList{u"Atenção! Configuração de PIX não realizado. Pagamento não poderá ser "
                                   u"realizado."_s});
}

TEST_F(Servico, ADatabaseErrorOfTheDialogueReachesTheOperatorAndTheNextMessageWorks) {
    Iniciar();
    ASSERT_TRUE(db.exec(u"RENAME TABLE cliente TO cliente_fora"_s));
    Escrever(u"oi"_s);
    ASSERT_TRUE(AguardarAte([this] { return !avisos.isEmpty(); }));
    EXPECT_TRUE(avisos.first().startsWith(u"Erro na execução do SQL"_s)) << avisos.first().toStdString();
    EXPECT_FALSE(bridge.Recebeu(ChatDe(kTelefone), kNovo));

    ASSERT_TRUE(db.exec(u"RENAME TABLE cliente_fora TO cliente"_s));
    Escrever(u"oi de novo"_s);
    EXPECT_TRUE(bridge.Recebeu(ChatDe(kTelefone), kNovo));
}

TEST_F(Servico, WithoutADatabaseTheOperatorIsToldOnceAndNothingCrashes) {
    TParametrosConexao nenhum;
    nenhum.banco = u"nada"_s;
    nenhum.usuario = u"root"_s;
    nenhum.socket = pasta.filePath(u"sem-servidor.sock"_s);
    config.conexao = nenhum;
    Iniciar();
    EXPECT_EQ(bancoAberto, 0);
    {
        const QMutexLocker trava(&mutexDialogos);
        ASSERT_EQ(dialogos.size(), 1);
        EXPECT_TRUE(dialogos.first().startsWith(u"Instale o MYSQL SERVER ou configure corretamente. "_s));
    }
    // The PIX warning (empty account row) and the failed reload, each once; the panel's failures once.
    ASSERT_TRUE(AguardarAte([this] { return alertas.size() >= 2; }));
    EXPECT_EQ(alertas.first(), TServicoBot::TextoPixNaoConfigurado());
    Escrever(u"oi"_s);
    // Many panel refreshes later the panel's own failure has been reported once.
    AguardarAte([] { return false; }, 1000);
    const auto painel = std::count_if(avisos.cbegin(), avisos.cend(), [](const QString& a) {
        return a.contains(u"SUM(t.valor * t.qtde)"_s);
    });
    EXPECT_EQ(painel, 1) << avisos.join(u'\n').toStdString();
    EXPECT_TRUE(bridge.Textos(ChatDe(kTelefone)).isEmpty());
}

TEST_F(Servico, WaitingLineIsShownAndTheNextCustomerIsAdmittedWhenASlotEnds) {
    config.simultaneos = 2;
    config.tempoInatividadeMs = 1500;
    Iniciar();
    const QString a = u"5511900000001"_s, b = u"5511900000002"_s, c = u"5511900000003"_s;
    Escrever(u"oi"_s, a, u"Ana"_s);
    Escrever(u"oi"_s, b, u"Bia"_s);
    Escrever(u"oi"_s, c, u"Caio"_s);
    EXPECT_TRUE(bridge.Textos(ChatDe(c)).isEmpty());
    ASSERT_TRUE(AguardarAte([&] { return conversas.size() == 3; }));
    EXPECT_FALSE(conversas.at(0).emEspera);
    EXPECT_FALSE(conversas.at(1).emEspera);
    EXPECT_TRUE(conversas.at(2).emEspera);
    EXPECT_EQ(conversas.at(2).nome, u"Caio"_s);
    EXPECT_EQ(conversas.at(2).etapaTexto, u"na fila"_s);
    EXPECT_EQ(conversas.at(0).etapaTexto, u"nome completo"_s);

    // Ana and Bia stay silent: their time runs out, each gets the closing notice, and Caio is greeted.
    ASSERT_TRUE(AguardarAte([&] { return bridge.Recebeu(ChatDe(c), kNovo); }, 15000));
    EXPECT_TRUE(bridge.Recebeu(ChatDe(a), kFimDoTempo));
    ASSERT_TRUE(AguardarAte([&] { return conversas.size() == 1 && !conversas.first().emEspera; }, 15000));
    EXPECT_EQ(conversas.first().telefone, c);
}

TEST_F(Servico, AChargeThatExpiresAtTheProviderShowsAsCancelled) {
    Iniciar();
    const int pedido = ComprarAteACobranca();
    ASSERT_TRUE(AguardarAte([&] { return Cobranca(pedido) != nullptr; }));
    ASSERT_TRUE(psp->expirar(Cobranca(pedido)->orderId));
    ASSERT_TRUE(AguardarAte(
        [&] { return Cobranca(pedido) && Cobranca(pedido)->estado == TEstadoPagamento::Cancelada; }));
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM prod_ecomerce_temp WHERE cod = "_s + QString::number(pedido)),
              u"0"_s);
}

TEST_F(Servico, CatalogueUploadKeepsThePictureInItsOwnFormat) {
    Iniciar();
    QImage imagem(40, 30, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    struct Caso {
        const char* nome;
        QString arquivo;
        bool ok;
        QByteArray inicio; // the stored file's signature
    };
    ASSERT_TRUE(imagem.save(pasta.filePath(u"folder.png"_s)));
    ASSERT_TRUE(imagem.save(pasta.filePath(u"folder.jpg"_s)));
    ASSERT_TRUE(imagem.save(pasta.filePath(u"folder.bmp"_s)));
    QFile texto(pasta.filePath(u"folder.txt"_s));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("isto não é uma imagem");
    texto.close();
    const Caso casos[] = {
        {"png", pasta.filePath(u"folder.png"_s), true, QByteArray("\x89PNG", 4)},
        {"jpeg", pasta.filePath(u"folder.jpg"_s), true, QByteArray("\xFF\xD8", 2)},
        {"bmp", pasta.filePath(u"folder.bmp"_s), true, QByteArray("BM")},
        {"not a picture", pasta.filePath(u"folder.txt"_s), false, {}},
        {"missing file", pasta.filePath(u"nada.png"_s), false, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        folder.clear();
        const QString antes = Valor(u"SELECT COUNT(*) FROM whatsap_catalogo"_s);
        host->CarregarFolder(caso.arquivo);
        ASSERT_TRUE(AguardarAte([this] { return !folder.isEmpty(); }));
        EXPECT_EQ(folder.first().first, caso.ok);
        EXPECT_EQ(folder.first().second,
                  caso.ok ? u"Folder cadastrado com sucesso!"_s : u"**** Falha ***** Tente outra imagem."_s);
        if (!caso.ok) {
            EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM whatsap_catalogo"_s), antes);
            continue;
        }
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(u"SELECT catalogo FROM whatsap_catalogo ORDER BY codigo DESC LIMIT 1"_s));
        ASSERT_TRUE(q.next());
        const QByteArray guardado = q.value(0).toByteArray();
        EXPECT_TRUE(guardado.startsWith(caso.inicio));
        EXPECT_EQ(QImage::fromData(guardado).size(), imagem.size());
    }
}

TEST_F(Servico, ClosingEndsTheThreadAndLaterCallsAreHarmless) {
    Iniciar();
    Escrever(u"oi"_s);
    host->Encerrar();
    ASSERT_TRUE(AguardarAte([this] { return finalizado; }));
    EXPECT_FALSE(host->Rodando());

    // Every call after the close does nothing: no thread comes back, no customer is answered or read, the
    // close is not reported twice.
    const qsizetype enviosAntes = bridge.Envios().size();
    finalizado = false;
    iniciado = false;
    host->Iniciar();
    host->IniciarServico();
    host->setWhatsAppConectado(true);
    host->setNumeroProprio(u"5511900000000"_s);
    host->EntregarLote(Lote(u"5511911112222"_s, u"Joana"_s, u"oi"_s, ++t));
    host->CarregarFolder(pasta.filePath(u"folder.png"_s));
    host->Encerrar();
    AguardarAte([] { return false; }, 1000); // anything wrongly queued has run by now
    EXPECT_FALSE(host->Rodando()) << "a closed service was started again";
    EXPECT_FALSE(iniciado);
    EXPECT_FALSE(finalizado);
    EXPECT_EQ(bridge.Envios().size(), enviosAntes);
    host.reset();
}

// The program as the club runs it: everything from ERP.INI and the connection file in the program folder.
TEST_F(Servico, StartsFromTheProgramFolderAndWritesTheCnpjBack) {
    TParametrosConexao cfg;
    cfg.banco = db.name();
    cfg.host = u"localhost"_s;
    cfg.usuario = u"root"_s;
    ASSERT_TRUE(TArquivoConexao::Gravar(pasta.filePath(u"BRIVO.CFG"_s), cfg));
    const QString erp = pasta.filePath(u"ERP.INI"_s);
    {
        TIniFile ini(erp);
        ini.WriteString(u"SERVIDOR"_s, u"SERVIDOR LOGADO"_s, u"BRIVO"_s);
        ini.WriteString(u"CHATBOT"_s, u"MYSQL SOCKET"_s, db.socketPath());
        ini.WriteString(u"CHATBOT"_s, u"PIX SANDBOX"_s, psp->endereco().toString());
    }
    TConfigServico daPasta = TConfigServico::DaPasta(pasta.path());
    daPasta.intervaloPainelMs = 100;
    daPasta.pix.intervaloConsultaMs = 100;
    config = daPasta;
    Iniciar();
    ASSERT_EQ(bancoAberto, 1);
    const int pedido = ComprarAteACobranca();
    ASSERT_GT(pedido, 0);
    EXPECT_EQ(psp->pedidos().size(), 1) << "the charge went to the address of ERP.INI";

    host->Encerrar();
    ASSERT_TRUE(AguardarAte([this] { return finalizado; }));
    host.reset();
    EXPECT_EQ(TIniFile(erp).ReadString(u"ATUALIZADOR"_s, u"CNPJ"_s), u"12.345.678/0001-95"_s);
}
