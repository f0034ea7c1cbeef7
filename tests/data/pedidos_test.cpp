#include "BancoDeTeste.h"

#include "data/EErroBanco.h"
#include "tests/support/CapturaLog.h"

#include <QDate>
#include <QThread>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The first n columns of the current row, as text.
std::vector<std::string> colunas(const QSqlQuery& q, int n) {
    // The query must already stand on a row. NULL turns into an empty string here, so a test that
    // cares about the difference has to ask isNull.
    std::vector<std::string> valores;
    for (int i = 0; i < n; ++i)
        valores.push_back(q.value(i).toString().toStdString());
    return valores;
}

const QString kChat = QStringLiteral("5511987654321@c.us");

class Pedidos : public ::testing::Test {
protected:
    BancoDeTeste banco{QStringLiteral("pedidos"), true};
    TBotDAO& dao = banco.dao();

    // Gives the order a charge, as the payment module does when it creates it.
    void cobra(int pedido, const QString& chave) {
        // Both %1 marks take the order number, from the first arg call, and %2 takes the code. The
        // update reaches all lines of the order, since they share the same cod.
        banco.exec(QStringLiteral(
                       "UPDATE prod_ecomerce_temp SET order_id = 'ord-%1', chave_pix = '%2' WHERE cod = %1")
                       .arg(pedido)
                       .arg(chave));
    }
};

TEST_F(Pedidos, FirstLineAllocatesAnOrderNumberAndTheSecondReusesIt) {
    // Order number 0 asks for a new number; passing the returned one adds a line to the same
    // order. The last three arguments are product, item position and quantity.
    const int pedido = dao.InsereItemPedido(0, 7, kChat, 1, 1, 2);
    ASSERT_GT(pedido, 0);
    EXPECT_EQ(dao.InsereItemPedido(pedido, 7, kChat, 2, 2, 1), pedido);
    // Two lines were written but one number was drawn, so the second call did not touch the
    // numbering table.
    EXPECT_EQ(banco.contagem(QStringLiteral("numero_nota")), 1);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT tipo FROM numero_nota")).toString(),
              QStringLiteral("PEDIDO"));
    EXPECT_EQ(
        banco.valor(QStringLiteral("SELECT COUNT(*) FROM prod_ecomerce_temp WHERE cod = %1").arg(pedido))
            .toInt(),
        2);
    const int outro = dao.InsereItemPedido(0, 8, kChat, 1, 1, 1);
    EXPECT_GT(outro, pedido);
}

TEST_F(Pedidos, LineCarriesTheProductTheParametersAndTheServerClock) {
    // Product 3, item 4 and quantity 2 all differ, so swapped arguments would show up in the row.
    const int pedido = dao.InsereItemPedido(0, 7, kChat, 3, 4, 2);
    QSqlQuery q(banco.db().db());
    // The dates and the time are compared inside SQL, against the server's own clock; the test
    // machine's clock plays no part. The hour may be up to five seconds old. These comparisons and
    // the IS NULL tests come back as 1 when true.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT cod, item, produto, descricao, qtde, valor, cliente, id_conversa, data = CURDATE(), "
        "ABS(TIME_TO_SEC(TIMEDIFF(hora, CURTIME()))) < 5, data_pagamento = CURDATE(), usuario, frete_valor, "
        "forma_pagamento, observacao, tabela_preco, historico, empresa, tipomovimento, setor, order_id IS "
        "NULL, "
        "pagamento_id IS NULL, finalizado IS NULL FROM prod_ecomerce_temp")));
    ASSERT_TRUE(q.next());
    // Follows the column order of the SELECT. The price is per unit: 250 for a quantity of 2, not
    // 500.
    const QVariantList esperado = {pedido,
                                   4,
                                   3,
                                   QStringLiteral("QUIOSQUE GRANDE"),
                                   2,
                                   250,
                                   7,
                                   kChat,
                                   1,
                                   1,
                                   1,
                                   1,
                                   0,
                                   0,
                                   QStringLiteral(""),
                                   1,
                                   10,
                                   1,
                                   1,
                                   1,
                                   1,
                                   1,
                                   1};
    for (int i = 0; i < esperado.size(); ++i)
        EXPECT_EQ(q.value(i).toString(), esperado.at(i).toString()) << "column " << i;
    // In the loop above NULL and an empty string look alike, so observacao is checked here to be
    // really an empty string.
    EXPECT_FALSE(q.value(14).isNull());
}

TEST_F(Pedidos, ProductNoLongerOfferedIsWrittenWithEmptyNameAndNoPrice) {
    // The line is accepted although product 90 is not on offer. A caller that wants to refuse such
    // products has to check before adding the line.
    const int pedido = dao.InsereItemPedido(0, 7, kChat, 90, 1, 1);
    ASSERT_GT(pedido, 0);
    // CONCAT gives NULL if any part is NULL, so this also proves that name and price are both set.
    // The brackets make the empty name visible.
    EXPECT_EQ(
        banco.valor(QStringLiteral("SELECT CONCAT('[', descricao, '] ', valor) FROM prod_ecomerce_temp")),
        QStringLiteral("[] 0"));
}

TEST_F(Pedidos, FailedLineGivesMinusOne) {
    banco.exec(QStringLiteral("DROP TABLE prod_ecomerce_temp"));
    // Fails for a new order and, on the next line, for an existing number, so both paths must turn
    // the error into -1.
    EXPECT_EQ(dao.InsereItemPedido(0, 7, kChat, 1, 1, 1), -1);
    EXPECT_EQ(dao.InsereItemPedido(55, 7, kChat, 1, 1, 1), -1);
}

TEST_F(Pedidos, SummaryListsLinesAndTotal) {
    const int pedido = dao.InsereItemPedido(0, 7, kChat, 1, 1, 3);
    dao.InsereItemPedido(pedido, 7, kChat, 3, 2, 5);
    QString resumo;
    dao.revisarPedido(pedido, resumo);
    // The line break is the two characters backslash and n, not a real newline. Amounts are
    // quantity times unit price: 3 x 50 = 150 and 5 x 250 = 1250, together 1.400,00 with a dot for
    // thousands and a comma for decimals.
    EXPECT_EQ(resumo, QStringLiteral(u"*3-* PASSAPORTE ADULTO R$ 150,00\\n*5-* QUIOSQUE GRANDE R$ 1.250,00\\n"
                                     u"\\n\U0001F4B5 *TOTAL* R$ 1.400,00\\n"));
}

TEST_F(Pedidos, SummaryOfLineWhoseProductWasDeletedShowsEmptyName) {
    const int pedido = dao.InsereItemPedido(0, 7, kChat, 2, 1, 1);
    banco.exec(QStringLiteral("DELETE FROM produto WHERE codigo = 2"));
    // Text already in the string stays, and the summary is added behind it.
    QString resumo = QStringLiteral("antes:");
    dao.revisarPedido(pedido, resumo);
    // The price survives because it was stored in the cart line, but the name is looked up in
    // produto. With an empty name, two blanks remain before "R$".
    EXPECT_EQ(resumo, QStringLiteral(u"antes:*1-*  R$ 25,00\\n\\n\U0001F4B5 *TOTAL* R$ 25,00\\n"));
}

TEST_F(Pedidos, SummaryOfUnknownOrderHasOnlyTheTotal) {
    QString resumo;
    dao.revisarPedido(12345, resumo);
    // An unknown order is no error: the total line is still written, with zero.
    EXPECT_EQ(resumo, QStringLiteral(u"\\n\U0001F4B5 *TOTAL* R$ 0,00\\n"));
}

TEST_F(Pedidos, OpenOrderWithChargeIsReportedWithItsPixCode) {
    const int pedido = dao.InsereItemPedido(0, 7, kChat, 1, 1, 2);
    dao.InsereItemPedido(pedido, 7, kChat, 2, 2, 1);
    EXPECT_EQ(dao.retornaPedidoCliente(7), 0); // a cart without a charge is not open
    QString texto;
    dao.verificaPedidoEmaberto(7, texto);
    EXPECT_EQ(texto, QString());

    // The charge alone turns the cart into an open order; its lines stay as they were.
    cobra(pedido, QStringLiteral("00020101PIX"));
    EXPECT_EQ(dao.retornaPedidoCliente(7), pedido);
    dao.verificaPedidoEmaberto(7, texto);
    // The summary comes first, 2 x 50 + 25 = 125, and the PIX code stands last on its own line,
    // unchanged.
    EXPECT_EQ(texto,
              QStringLiteral(u"*2-* PASSAPORTE ADULTO R$ 100,00\\n*1-* PASSAPORTE INFANTIL R$ 25,00\\n\\n"
                             u"\U0001F4B5 *TOTAL* R$ 125,00\\n\\n"
                             u"\U0001F469\U0001F3FC\u200D\U0001F4BC Segue a chave PIX para pagamento: "
                             u"\\n\\n00020101PIX"));
    // The lookup goes by customer, so the open order of customer 7 does not show up for customer
    // 8.
    EXPECT_EQ(dao.retornaPedidoCliente(8), 0);
}

// ajuste is the part of an UPDATE after SET. Changing one condition per case on an otherwise open
// order shows which one closes it.
struct CasoAberto {
    const char* nome;
    const char* ajuste; // applied to the charged order's lines
    bool aberto;
};

class PedidoAberto : public Pedidos, public ::testing::WithParamInterface<CasoAberto> {};

TEST_P(PedidoAberto, FollowsTheOpenOrderCondition) {
    const int pedido = dao.InsereItemPedido(0, 7, kChat, 1, 1, 1);
    cobra(pedido, QStringLiteral("PIXCODE"));
    // No WHERE is needed, as the table holds just the one order made above.
    banco.exec(QStringLiteral("UPDATE prod_ecomerce_temp SET ") + QString::fromUtf8(GetParam().ajuste));
    QString texto;
    dao.verificaPedidoEmaberto(7, texto);
    // The number and the text must agree: a closed order gives 0 and leaves the text empty.
    EXPECT_EQ(dao.retornaPedidoCliente(7), GetParam().aberto ? pedido : 0);
    EXPECT_EQ(texto.isEmpty(), !GetParam().aberto);
}

// The first case sets usuario to the value it already has, so it is the unchanged baseline. A
// payment id alone does not close an order: with pagamento_enviado 'N' it is still open, and 'S'
// closes it. A data_pagamento of yesterday closes it even without payment.
INSTANTIATE_TEST_SUITE_P(
    Casos, PedidoAberto,
    ::testing::Values(CasoAberto{"AwaitingPayment", "usuario = 1", true},
                      CasoAberto{"DatedYesterday", "data_pagamento = CURDATE() - INTERVAL 1 DAY", false},
                      CasoAberto{"PaymentRecordedMessageDue",
                                 "pagamento_id = 'pay-1', pagamento_enviado = 'N'", true},
                      CasoAberto{"Paid", "pagamento_id = 'pay-1', pagamento_enviado = 'S'", false},
                      CasoAberto{"Cancelled", "finalizado = CURDATE()", false},
                      CasoAberto{"NoChargeYet", "order_id = NULL", false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Pedidos, SaleOfOneLineOfThreeAtFifty) {
    const int pedido = dao.InsereItemPedido(0, 7, kChat, 1, 1, 3);
    dao.geravenda(pedido, 7);
    QSqlQuery q(banco.db().db());
    // codigo is put last because its value is generated: the first 23 columns are compared as a
    // block and the number is read separately.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT empresa, data, usuario, realizado, cliente, status, faturado, setor, numnota, tabela_preco, "
        "subtotal, total, soma, desconto, frete, juroscheque, boleto, forma_pagto, condicao, data_entrega, "
        "data_entregado, data_encerrado, nota, codigo FROM pedido")));
    ASSERT_TRUE(q.next());
    const std::string hoje = QDate::currentDate().toString(Qt::ISODate).toStdString();
    // Subtotal, total and soma are each 3 x 50 = 150, as there is no discount or freight. The
    // three delivery and closing dates are today's, so the sale is written as already completed.
    const std::vector<std::string> esperado = {"1", hoje, "1",   "1",   "7",   "F",  "N", "1",
                                               "0", "1",  "150", "150", "150", "0",  "0", "0",
                                               "0", "5",  "1",   hoje,  hoje,  hoje, "2"};
    EXPECT_EQ(colunas(q, 23), esperado);
    const int venda = q.value(23).toInt();
    // A second row would mean that the order was sold twice.
    EXPECT_FALSE(q.next());

    ASSERT_TRUE(q.exec(
        QStringLiteral("SELECT item, pedido, produto, descricao, tipo, quantidade, valor, total, desconto, "
                       "status, recebedor, "
                       "quant_recebido, devolvido, data = CURDATE(), opcao, empresa FROM items_pedido")));
    ASSERT_TRUE(q.next());
    // The line must carry the number of the sale read above, not the cart's order number. It keeps
    // the unit price of 50 next to the total of 150.
    const std::vector<std::string> linha = {"1",  std::to_string(venda),
                                            "1",  "PASSAPORTE ADULTO",
                                            "S",  "3",
                                            "50", "150",
                                            "0",  "0",
                                            "0",  "0",
                                            "0",  "1",
                                            "",   "1"};
    EXPECT_EQ(colunas(q, 16), linha);
    EXPECT_FALSE(q.next());
}

TEST_F(Pedidos, SaleLinesAttachToTheSaleJustWrittenInTheirOrder) {
    const int pedido = dao.InsereItemPedido(0, 7, kChat, 1, 1, 1);
    dao.InsereItemPedido(pedido, 7, kChat, 2, 2, 2);
    dao.InsereItemPedido(pedido, 7, kChat, 4, 3, 1);
    // Another sale of the same customer today, from the management system.
    banco.exec(QStringLiteral(
        "INSERT INTO pedido (codigo, cliente, realizado, data) VALUES (1000, 7, 1, CURDATE())"));
    // The row with code 1000 puts the new sale at 1001, which lets the checks below tell the two
    // sales apart by fixed numbers.
    dao.geravenda(pedido, 7);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM items_pedido WHERE pedido = 1000")).toInt(),
              0);
    // Reads as item:product:quantity:total. Product 2 gives 2 x 25 = 50, and the three totals 50 +
    // 50 + 180 make the 280 checked below.
    EXPECT_EQ(banco.valor(QStringLiteral(
                  "SELECT GROUP_CONCAT(CONCAT(item, ':', produto, ':', quantidade, ':', total) "
                  "ORDER BY item) FROM items_pedido WHERE pedido = 1001")),
              QStringLiteral("1:1:1:50,2:2:2:50,3:4:1:180"));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT total FROM pedido WHERE codigo = 1001")).toInt(), 280);
}

TEST_F(Pedidos, ConcurrentSalesOfOneCustomerKeepTheirOwnLines) {
    // Two bot instances (each with its own connection, on its own thread) write sales of the same customer at
    // the same time; a sale found by searching the customer's latest would take the other's lines.
    constexpr int kVendas = 25;
    // The orders are made here, before the threads start, so that the threads compete in geravenda
    // alone. The first thread's orders total 50 and the second's 25; a line attached to the wrong
    // sale then no longer matches its total.
    QList<int> pedidos[2];
    for (int t = 0; t < 2; ++t) {
        for (int i = 0; i < kVendas; ++i)
            pedidos[t] << dao.InsereItemPedido(0, 7, kChat, t + 1, 1, 1); // product 1 at 50, product 2 at 25
    }
    const TParametrosConexao conexao = banco.conexao();
    // Both threads count failures here, hence the atomic. They are checked after the threads have
    // ended.
    std::atomic<int> falhas = 0;
    std::unique_ptr<QThread> threads[2];
    for (int t = 0; t < 2; ++t) {
        // t is captured by value because the loop changes it while the thread runs. The rest is
        // captured by reference and has to outlive the threads.
        threads[t].reset(QThread::create([&, t] {
            // Created inside the thread because a Qt database connection may be used only from the
            // thread that made it.
            TBotDAO outro;
            if (!outro.DataModuleCreate(conexao)) {
                ++falhas;
                return;
            }
            for (const int pedido : pedidos[t]) {
                // An exception leaving the thread function would end the whole program, so it is
                // counted and the loop goes on.
                try {
                    outro.geravenda(pedido, 7);
                } catch (const std::exception&) {
                    ++falhas;
                }
            }
        }));
        threads[t]->start();
    }
    // The tables may be read only once both threads are done. The limit is two minutes per thread,
    // so a deadlock between the sales fails the test instead of hanging it.
    for (auto& thread : threads)
        ASSERT_TRUE(thread->wait(120000));
    EXPECT_EQ(falhas.load(), 0);
    EXPECT_EQ(banco.contagem(QStringLiteral("pedido")), 2 * kVendas);
    // Every sale has exactly its one line, whose total is the sale's.
    EXPECT_EQ(banco
                  .valor(QStringLiteral(
                      "SELECT COUNT(*) FROM pedido p WHERE (SELECT COUNT(*) FROM items_pedido i WHERE "
                      "i.pedido = p.codigo AND i.total = p.total) <> 1 OR (SELECT COUNT(*) FROM "
                      "items_pedido i WHERE i.pedido = p.codigo) <> 1"))
                  .toInt(),
              0);
}

TEST_F(Pedidos, SaleWithoutLinesWritesNothing) {
    // An order without lines is not an error, but it must not leave a sale with no items either.
    dao.geravenda(999, 7);
    EXPECT_EQ(banco.contagem(QStringLiteral("pedido")), 0);
    EXPECT_EQ(banco.contagem(QStringLiteral("items_pedido")), 0);
}

TEST_F(Pedidos, FailedSaleLeavesNothingBehind) {
    const int pedido = dao.InsereItemPedido(0, 7, kChat, 1, 1, 1);
    // Breaks the table of sale lines and leaves pedido intact, so the header could be written by
    // itself. The empty pedido below shows that the sale is all or nothing.
    banco.exec(QStringLiteral("ALTER TABLE items_pedido DROP COLUMN devolvido"));
    EXPECT_THROW(dao.geravenda(pedido, 7), EErroBanco);
    EXPECT_EQ(banco.contagem(QStringLiteral("pedido")), 0);
    // A transaction left open would draw later, unrelated writes into it.
    EXPECT_FALSE(dao.EmTransacao());
    // The module goes on working after the failure.
    EXPECT_GT(dao.InsereItemPedido(0, 7, kChat, 1, 1, 1), 0);
}

TEST_F(Pedidos, SaleJoinsTheCallersTransaction) {
    const int pedido = dao.InsereItemPedido(0, 7, kChat, 1, 1, 1);
    // With a transaction already open, geravenda has to work inside it and must leave the commit
    // to the caller. That keeps the payment mark and the sale together.
    dao.IniciaTransacao();
    dao.RetornaValor(
        QStringLiteral("UPDATE prod_ecomerce_temp SET pagamento_id = ?, pagamento_enviado = ? WHERE cod = ?"),
        {QStringLiteral("pay-9"), QStringLiteral("S"), pedido}, QStringLiteral("E"));
    dao.geravenda(pedido, 7);
    EXPECT_TRUE(dao.EmTransacao());
    // Undoes both writes: the sale disappears and pagamento_id is NULL again.
    dao.DesfazTransacao();
    EXPECT_EQ(banco.contagem(QStringLiteral("pedido")), 0);
    EXPECT_TRUE(banco.valor(QStringLiteral("SELECT pagamento_id FROM prod_ecomerce_temp")).isNull());

    dao.IniciaTransacao();
    // The cart lines are still there after the rollback, so the same order can be sold again, this
    // time for good.
    dao.geravenda(pedido, 7);
    dao.ConfirmaTransacao();
    EXPECT_EQ(banco.contagem(QStringLiteral("pedido")), 1);
    EXPECT_EQ(banco.contagem(QStringLiteral("items_pedido")), 1);
}

TEST_F(Pedidos, AFailedLineGivesMinusOneAndLogsTheServersReason) {
    banco.exec(QStringLiteral("ALTER TABLE prod_ecomerce_temp DROP COLUMN setor"));
    // Set up after the table change and before the call, so that it is in place when the error is
    // logged.
    const CapturaLog log;
    EXPECT_EQ(dao.InsereItemPedido(0, 7, kChat, 1, 3, 1), -1);
    // The return value -1 carries no reason, so the log is where the server's message and its
    // category have to appear.
    EXPECT_TRUE(log.contem(QStringLiteral("Unknown column 'setor'"))) << log.texto().toStdString();
    EXPECT_TRUE(log.contem(QStringLiteral("chatbot.banco"))) << log.texto().toStdString();
}

TEST_F(Pedidos, StatementErrorsOfSummariesReachTheCaller) {
    banco.exec(QStringLiteral("DROP TABLE prod_ecomerce_temp"));
    QString texto;
    // An empty summary or a 0 would look like "no order", so a database failure must come out as
    // an exception from each of these calls.
    EXPECT_THROW(dao.revisarPedido(1, texto), EErroBanco);
    EXPECT_THROW(dao.verificaPedidoEmaberto(1, texto), EErroBanco);
    EXPECT_THROW(dao.retornaPedidoCliente(1), EErroBanco);
    EXPECT_THROW(dao.geravenda(1, 1), EErroBanco);
}

} // namespace

// The operator's panel: one row per charged order of today, newest first, within the limit.
TEST_F(Pedidos, TodaysChargesAreOneRowPerOrderNewestFirst) {
    const int aguardando = dao.InsereItemPedido(0, 7, kChat, 1, 1, 2);
    dao.InsereItemPedido(aguardando, 7, kChat, 2, 2, 1);
    cobra(aguardando, QStringLiteral("PIX-A"));
    const int semCobranca = dao.InsereItemPedido(0, 8, kChat, 1, 1, 1);
    const int deOntem = dao.InsereItemPedido(0, 9, kChat, 1, 1, 1);
    cobra(deOntem, QStringLiteral("PIX-O"));
    banco.exec(
        QStringLiteral("UPDATE prod_ecomerce_temp SET data = CURDATE() - INTERVAL 1 DAY WHERE cod = %1")
            .arg(deOntem));
    const int vendida = dao.InsereItemPedido(0, 7, kChat, 2, 1, 1);
    cobra(vendida, QStringLiteral("PIX-V"));
    banco.exec(QStringLiteral("UPDATE prod_ecomerce_temp SET pagamento_id = 'pay-V', pagamento_enviado = 'S' "
                              "WHERE cod = %1")
                   .arg(vendida));
    ASSERT_GT(semCobranca, 0);

    const QList<TCobrancaDoDia> linhas = dao.CobrancasDeHoje(10);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0].pedido, vendida);
    EXPECT_EQ(linhas[0].pagamentoId.toString(), QStringLiteral("pay-V"));
    EXPECT_EQ(linhas[0].pagamentoEnviado.toString(), QStringLiteral("S"));
    const TCobrancaDoDia& a = linhas[1];
    EXPECT_EQ(a.pedido, aguardando);
    EXPECT_EQ(a.orderId, QStringLiteral("ord-%1").arg(aguardando));
    EXPECT_EQ(a.chatId, kChat);
    EXPECT_EQ(a.cliente,
              banco.valor(QStringLiteral("SELECT razao FROM cliente WHERE codigo = 7")).toString());
    EXPECT_DOUBLE_EQ(a.total, 125.0); // both lines
    EXPECT_EQ(a.data, banco.valor(QStringLiteral("SELECT CURDATE()")).toDate());
    EXPECT_TRUE(a.pagamentoId.isNull()) << "not paid";
    EXPECT_TRUE(a.finalizado.isNull()) << "not closed";

    const QList<TCobrancaDoDia> ultima = dao.CobrancasDeHoje(1);
    ASSERT_EQ(ultima.size(), 1);
    EXPECT_EQ(ultima[0].pedido, vendida);
}

// An order with a charge, a payment or a closing is frozen: the charge is for its total as it was, so a line
// chosen afterwards starts an order of its own. An open cart takes the line.
struct CasoCongelado {
    const char* nome;
    const char* estado; // the UPDATE applied to the first order's lines, empty for none
    bool novoPedido;
};

class PedidoCongelado : public Pedidos, public ::testing::WithParamInterface<CasoCongelado> {};

TEST_P(PedidoCongelado, ALineAfterTheChargeStartsANewOrder) {
    const int pedido = dao.InsereItemPedido(0, 7, kChat, 1, 1, 2);
    ASSERT_GT(pedido, 0);
    if (*GetParam().estado)
        banco.exec(QStringLiteral("UPDATE prod_ecomerce_temp SET %1 WHERE cod = %2")
                       .arg(QString::fromLatin1(GetParam().estado))
                       .arg(pedido));
    const int depois = dao.InsereItemPedido(pedido, 7, kChat, 2, 2, 1);
    ASSERT_GT(depois, 0);
    EXPECT_EQ(depois != pedido, GetParam().novoPedido);
    EXPECT_EQ(banco.contagem(QStringLiteral("prod_ecomerce_temp WHERE cod = %1").arg(pedido)),
              GetParam().novoPedido ? 1 : 2)
        << "the frozen order keeps exactly the lines it was charged for";
}

INSTANTIATE_TEST_SUITE_P(
    Estados, PedidoCongelado,
    ::testing::Values(CasoCongelado{"OpenCart", "", false},
                      CasoCongelado{"Charged", "order_id = 'ord-1', chave_pix = 'PIX'", true},
                      CasoCongelado{"Paid", "order_id = 'ord-1', pagamento_id = 'pay-1'", true},
                      CasoCongelado{"Closed", "finalizado = CURDATE()", true}),
    [](const auto& info) { return std::string(info.param.nome); });

// Any error inside the approval, not only the database's, undoes its transaction: the connection is not left
// inside one, so the next approval works.
TEST_F(Pedidos, AnApprovalFailingForAnyReasonUndoesItsTransaction) {
    const int pedido = dao.InsereItemPedido(0, 7, kChat, 1, 1, 2);
    cobra(pedido, QStringLiteral("PIX"));
    const QString orderId = QStringLiteral("ord-%1").arg(pedido);
    dao.setOnPreparar([](const QString& sql) {
        if (sql.contains(QStringLiteral("INSERT INTO pedido")))
            throw std::runtime_error("falha fora do banco");
    });
    EXPECT_THROW(dao.RegistraAprovacao(orderId, QStringLiteral("pay-1"), pedido, 7), std::runtime_error);
    EXPECT_FALSE(dao.EmTransacao());
    EXPECT_EQ(banco.contagem(QStringLiteral("prod_ecomerce_temp WHERE pagamento_id IS NOT NULL")), 0);
    dao.setOnPreparar({});
    EXPECT_EQ(dao.RegistraAprovacao(orderId, QStringLiteral("pay-1"), pedido, 7),
              TRegistroAprovacao::Registrada);
    EXPECT_EQ(banco.contagem(QStringLiteral("pedido")), 1);
}
