/*
 * Sets up everything a PIX charge needs to run from order to sale inside a test: a database filled
 * from the project's SQL files, a provider double, a recording bridge and a recording dialogue.
 * SetUp loads the rows, starts the double, opens the DAO and only then builds the charge
 * component, which takes the opened DAO and a configuration carrying the double's address. Tests
 * create an order, drive it through the helpers and compare what reached the database, the double,
 * the bridge and the message list. The free functions at the end build the expected customer
 * texts.
 */
#pragma once

#include "PixTeste.h"

#include "bot/TBotConversa.h"
#include "bot/pix/TCobrancaPix.h"
#include "data/TBotDAO.h"
#include "tests/support/RecordingBridge.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WaitFor.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

// The dialogue's send path as the charge uses it: step, question, answer cleared, text recorded.
class MensageiroGravador : public IMensageiro {
public:
    struct Mensagem {
        int etapa;
        QString mensagem;
    };
    // The conversation keeps only the latest step, while the list keeps the step of each message,
    // so a test can check both the sequence and where the dialogue ended.
    void EnviarMensagem(TBotConversa& conversa, int etapa, const QString& texto) override {
        conversa.setEtapa(etapa);
        conversa.setPergunta(texto);
        conversa.setResposta(QString());
        mensagens.append({etapa, texto});
    }
    // Recorded like the others; WhatsApp's changes come from `whatsapp` when set, else it is confirmed,
    // later.
    void EnviarMensagemRastreada(TBotConversa& conversa, int etapa, const QString& texto, QObject* contexto,
                                 TSendProgress progresso) override {
        // Recorded before the branch, so the message is in the list whichever way its progress is
        // reported.
        EnviarMensagem(conversa, etapa, texto);
        if (whatsapp != nullptr) {
            whatsapp->SendTracked(conversa.ID(), texto, QString(), contexto, std::move(progresso));
            // Without this return the progress callback, already moved away, would be used again
            // below.
            return;
        }
        TOutgoingMessage confirmada;
        confirmada.Chat = conversa.ID();
        confirmada.Text = texto;
        confirmada.MustReach = true;
        confirmada.State = TOutgoingState::Os_Confirmed;
        confirmada.Ended = true;
        // Queued, so the confirmation arrives on a later turn of the event loop, after this method
        // has returned; Qt drops it if contexto is destroyed first.
        QMetaObject::invokeMethod(
            contexto, [progresso, confirmada] { progresso(confirmada); }, Qt::QueuedConnection);
    }
    QList<Mensagem> mensagens;
    // Not owned; a test that sets it must keep the object alive while messages are sent.
    IBridgeOperations* whatsapp = nullptr;
};

// A store database with the demo rows, the provider double with the demo account's credentials, and the
// charge component wired to recording bridge and dialogue.
class CenarioPix : public ::testing::Test {
protected:
    // Static because the initializer of psp calls it while the fixture is still being constructed.
    static TPspDouble::Credenciais CredenciaisDemo() {
        TPspDouble::Credenciais c;
        c.accessKey = QStringLiteral("demo-access-key");
        c.secretKey = QStringLiteral("demo-secret-key");
        c.clientId = QStringLiteral("demo-client-id");
        return c;
    }

    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a half-built
    // scenario.
    void SetUp() override {
        ASSERT_TRUE(db.isValid()) << db.error().toStdString();
        ASSERT_TRUE(db.runSqlFile(TestDatabase::sourcePath(QStringLiteral("data/sql/schema.sql"))))
            << db.error().toStdString();
        ASSERT_TRUE(db.runSqlFile(TestDatabase::sourcePath(QStringLiteral("data/sql/demo-data.sql"))))
            << db.error().toStdString();
        // With product 1 at 50, this product at 80 gives the usual order of 2 x 50 + 1 x 80 = 180.
        exec(
            QStringLiteral("INSERT INTO produto (codigo, nome, descricao, custo, mostranozapp, ativo) VALUES "
                           "(6, 'KIT CHURRASCO', 'Kit', 80, 'S', 'S')"));
        exec(QStringLiteral("INSERT INTO cliente (codigo, razao, cpf, fone2, ativo) VALUES "
                            "(7, 'MARIA DA SILVA', '529.982.247-25', '11987654321', 'S')"));
        ASSERT_TRUE(psp.iniciar());
        TParametrosConexao conexao;
        conexao.banco = db.name();
        conexao.host = QStringLiteral("localhost");
        conexao.usuario = QStringLiteral("root");
        conexao.socket = db.socketPath();
        ASSERT_TRUE(dao.DataModuleCreate(conexao));
        // Taken after the double has started, because the configuration copies its address.
        config = ConfigDouble(psp);
        criarCobranca();
    }

    // Calling this again builds a new component over the same database and folder, then destroys
    // the old one. The signal connections use the component as their context, so they end with it
    // and nothing is collected twice.
    void criarCobranca() {
        cobranca = std::make_unique<TCobrancaPix>(dao, bridge, mensageiro, config, pasta.path());
        cobranca->ConfigurarConexao(1);
        cobranca->ConfigurarConexao(2);
        // The member is read at each call, so a test can change the connection state after the
        // component is built.
        cobranca->setWhatsAppConectado([this] { return whatsAppConectado; });
        QObject::connect(cobranca.get(), &TCobrancaPix::QrCodeCobranca, cobranca.get(),
                         [this](const QImage& imagem) { qrCodes.append(imagem); });
        QObject::connect(cobranca.get(), &TCobrancaPix::Aviso, cobranca.get(),
                         [this](const QString& texto) { avisos.append(texto); });
    }

    // ASSERT leaves only this helper: after a failed statement the failure is recorded, but the
    // calling test goes on.
    void exec(const QString& sql) {
        QSqlQuery q(db.db());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
    }
    // Gives the first column of the first row, or an invalid QVariant when there is no row.
    QVariant valor(const QString& sql) {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    // The argument starts at the table name and may carry a WHERE clause, as in "pedido WHERE
    // cliente = 7".
    int contagem(const QString& sql) { return valor(QStringLiteral("SELECT COUNT(*) FROM ") + sql).toInt(); }

    // An order of customer 7 with the given (product, quantity) lines, as the dialogue writes it.
    int NovoPedido(const QList<QPair<int, int>>& linhas,
                   const QString& chat = QStringLiteral("5511987654321@c.us")) {
        // Starting from 0 asks the DAO for a new order; the number it returns is passed back for
        // the next line, so all lines share one order. {{1, 2}, {6, 1}} becomes item 1 with
        // product 1 twice and item 2 with product 6 once.
        int pedido = 0;
        int item = 0;
        for (const auto& [produto, qtde] : linhas)
            pedido = dao.InsereItemPedido(pedido, 7, chat, produto, ++item, qtde);
        return pedido;
    }

    // Asks for the charge and lets the event loop run until the provider's answer is handled.
    void Gerar(TBotConversa& conversa, int pedido) {
        cobranca->GerarQrCode(conversa, pedido);
        // Must come after GerarQrCode, since a conversation that has not asked yet is not waiting
        // either.
        ASSERT_TRUE(waitFor([&] { return !conversa.Aguardando(); }, 60000, 5));
    }

    // An order with its charge created through the dialogue's path; gives the provider's order id.
    QString PedidoCobrado(int& pedido, TBotConversa& conversa) {
        // Two lines, which is why tests using this helper expect counts of 2 in
        // prod_ecomerce_temp.
        pedido = NovoPedido({{1, 2}, {6, 1}});
        conversa.setIDPedido(pedido);
        Gerar(conversa, pedido);
        return conversa.Order_id();
    }

    // The closing's withdrawal of a charge, to its answer.
    TFechamentoCobranca Retirar(const QString& orderId, int pedido,
                                const QString& chat = QStringLiteral("5511987654321@c.us")) {
        TCobrancaAberta aberta;
        aberta.cliente = 7;
        aberta.cpf = QStringLiteral("529.982.247-25");
        aberta.pedido = pedido;
        aberta.orderId = orderId;
        aberta.chatId = chat;
        std::optional<TFechamentoCobranca> resultado;
        cobranca->RetirarCobrancaDepois(aberta, [&resultado](TFechamentoCobranca r) { resultado = r; });
        EXPECT_TRUE(waitFor([&] { return resultado.has_value(); }, 60000, 5));
        // Mantida also stands in when no answer came, but the EXPECT above has then already failed
        // the test.
        return resultado.value_or(TFechamentoCobranca::Mantida);
    }

    // Runs one polling pass to its end.
    void Passagem() {
        // The timer's handler is called directly, so the test decides when a pass runs.
        cobranca->tmConsultarPagtoTimer();
        ASSERT_TRUE(waitFor([this] { return !cobranca->PassagemEmAndamento(); }));
    }

    // Counts since the double started, not since the last pass, so expected values grow through a
    // test.
    int StatusRequests(const QString& orderId) {
        int n = 0;
        for (const TPspDouble::Requisicao& r : psp.requisicoes())
            if (r.metodo == "GET" && r.caminho.endsWith(orderId))
                ++n;
        return n;
    }

    QTemporaryDir pasta;
    TestDatabase db{QStringLiteral("pix")};
    TPspDouble psp{CredenciaisDemo()};
    TBotDAO dao;
    TPixConfig config;
    RecordingBridge bridge;
    MensageiroGravador mensageiro;
    // Declared after the DAO, bridge, dialogue, configuration and folder it is built from, so it
    // is destroyed before them.
    std::unique_ptr<TCobrancaPix> cobranca;
    bool whatsAppConectado = true;
    QList<QImage> qrCodes;
    QStringList avisos;
};

// The texts, written out as the customer sees them (backslash-n is the bridge's line break).
inline QString MensagemCobranca(const QString& pedido6, const QString& valor) {
    // Both arguments arrive formatted: the order padded to six digits ("000042") and the amount
    // with a decimal comma ("180,00").
    return QStringLiteral(u"\U0001F64B\U0001F3FC\u200D\u2640 Sua compra est\u00E1 quase finalizando!\\n\\n"
                          u"\u2714 Pedido: *") +
           pedido6 + QStringLiteral(u"*\\n\\n\u2714 Forma de pagamento: *PIX* no valor de *R$") + valor +
           QStringLiteral(
               u"* \\n\\n\U0001F469\U0001F3FC\u200D\U0001F4BC Segue a chave PIX para pagamento: \\n\\n");
}

// The order number is not padded here: order 42 gives "[CPF: 529.982.247-25-42]", and an empty CPF
// gives "[CPF: -42]".
inline QString MensagemAprovada(const QString& cpf, const QString& pedido) {
    return QStringLiteral(
               u"\U0001F64B\U0001F3FC\u200D\u2640 *Seu pagamento ref: compra de PASSAPORTE/QUIOSQUE "
               u"foi aprovado!* \\n\\n  *Mostre este c\u00F3digo para portaria:* \\n\\n  *[CPF: ") +
           cpf + QStringLiteral("-") + pedido +
           QStringLiteral(u"]* \\n\\n  *Siga para entrada e boa divers\u00E3o!*\\n");
}

// Lacks the "compra de" of the approval text, so a comparison shows which of the two paths sent
// the message.
inline QString MensagemPagamentoRegistrado(const QString& cpf, const QString& pedido) {
    return QStringLiteral(
               u"\U0001F64B\U0001F3FC\u200D\u2640 *Seu pagamento ref: PASSAPORTE/QUIOSQUE "
               u"foi aprovado!* \\n\\n  *Mostre este c\u00F3digo para portaria:* \\n\\n  *[CPF: ") +
           cpf + QStringLiteral("-") + pedido +
           QStringLiteral(u"]* \\n\\n  *Siga para entrada e boa divers\u00E3o!*\\n");
}
