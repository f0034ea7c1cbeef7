/*
 * Cuts the data module's connection by a server restart, a KILL and a locked account, and checks
 * how its operations recover. The DAO under test and `banco` use separate connections, so `banco`
 * can kill the DAO's session and then read the tables independently. Outside a transaction, the
 * next operation reconnects and takes effect once; inside one, it throws and the earlier work is
 * lost.
 */
#include "BancoDeTeste.h"

#include "data/EErroBanco.h"
#include "tests/support/MariaDbServer.h"

#include <gtest/gtest.h>

namespace {

const QString kChat = QStringLiteral("5511987654321@c.us");

// The server restarts (or the connection is cut) in the middle of a run; the module must come back by itself.
class Reconexao : public ::testing::Test {
protected:
    BancoDeTeste banco{QStringLiteral("reconexao"), true};
    // Refers into `banco`, so it must stay declared after it: members are initialised in
    // declaration order.
    TBotDAO& dao = banco.dao();

    void reiniciaServidor() {
        QString erro;
        ASSERT_TRUE(MariaDbServer::shared().restart(&erro)) << erro.toStdString();
        banco.db().db().close(); // the test's own connection was cut as well
    }
    // The id names the server session: the same value means the connection was kept, another that
    // it was replaced. Compare ids only across a KILL, since a restarted server counts afresh.
    int idConexao() {
        return dao.RetornaValor(QStringLiteral("SELECT CONNECTION_ID()"), {}, QStringLiteral("C")).toInt();
    }
};

TEST_F(Reconexao, EveryKindOfFirstOperationAfterARestartWorks) {
    const int pedido = dao.InsereItemPedido(0, 7, kChat, 1, 1, 1);
    ASSERT_GT(pedido, 0);

    reiniciaServidor();
    QString nome;
    EXPECT_EQ(dao.verificaCliente(QStringLiteral("5511987654321"), nome), 0);

    // The second item must join the order made before the restart, so the call returns that same
    // number.
    reiniciaServidor();
    EXPECT_EQ(dao.InsereItemPedido(pedido, 7, kChat, 2, 2, 1), pedido);

    reiniciaServidor();
    EXPECT_EQ(dao.RetornaValor(
                  QStringLiteral("UPDATE prod_ecomerce_temp SET order_id = ?, chave_pix = ? WHERE cod = ?"),
                  {QStringLiteral("ord-1"), QStringLiteral("PIX"), pedido}, QStringLiteral("E")),
              QStringLiteral("OK"));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT MAX(order_id) FROM prod_ecomerce_temp")).toString(),
              QStringLiteral("ord-1"));

    // Two items become one sale with two lines; larger counts would show that the sale was written
    // twice.
    reiniciaServidor();
    dao.geravenda(pedido, 7);
    EXPECT_EQ(banco.contagem(QStringLiteral("pedido")), 1);
    EXPECT_EQ(banco.contagem(QStringLiteral("items_pedido")), 2);

    reiniciaServidor();
    dao.RegistraFolder(QByteArray("img"));
    EXPECT_EQ(dao.MostrarFolder(), QByteArray("img"));
    EXPECT_EQ(banco.contagem(QStringLiteral("whatsap_catalogo")), 1);
}

TEST_F(Reconexao, ServerRefusingFailsTheOperationAndTheNextOneRecovers) {
    banco.exec(QStringLiteral("CREATE USER 'bot'@'localhost' IDENTIFIED BY 'pw'"));
    banco.exec(QStringLiteral("GRANT ALL ON `%1`.* TO 'bot'@'localhost'").arg(banco.db().name()));
    TParametrosConexao c = banco.conexao();
    c.usuario = QStringLiteral("bot");
    c.senha = QStringLiteral("pw");
    TBotDAO bot;
    ASSERT_TRUE(bot.DataModuleCreate(c));
    const int id =
        bot.RetornaValor(QStringLiteral("SELECT CONNECTION_ID()"), {}, QStringLiteral("C")).toInt();
    // Cut, and no new connection is let in for a while.
    banco.exec(QStringLiteral("ALTER USER 'bot'@'localhost' ACCOUNT LOCK"));
    // Locking an account leaves its open sessions alone, so the session is killed too. The lock
    // comes first so that no reconnection slips in between.
    banco.exec(QStringLiteral("KILL CONNECTION %1").arg(id));
    EXPECT_THROW(bot.ValidaProduto(1), EErroBanco);
    EXPECT_EQ(bot.InsereItemPedido(0, 7, kChat, 1, 1, 1), -1);
    banco.exec(QStringLiteral("ALTER USER 'bot'@'localhost' ACCOUNT UNLOCK"));
    EXPECT_EQ(bot.ValidaProduto(1), 1);
    EXPECT_GT(bot.InsereItemPedido(0, 7, kChat, 1, 1, 1), 0);
    // Only the insert after the unlock left a row; the one that returned -1 wrote nothing.
    EXPECT_EQ(banco.contagem(QStringLiteral("prod_ecomerce_temp")), 1);
}

TEST_F(Reconexao, ServerAwayAtStartUpLoadsTheRowsWhenItComesBack) {
    banco.exec(QStringLiteral("CREATE USER 'tardio'@'localhost' IDENTIFIED BY 'pw' ACCOUNT LOCK"));
    banco.exec(QStringLiteral("GRANT ALL ON `%1`.* TO 'tardio'@'localhost'").arg(banco.db().name()));
    TParametrosConexao c = banco.conexao();
    c.usuario = QStringLiteral("tardio");
    c.senha = QStringLiteral("pw");
    TBotDAO bot;
    EXPECT_FALSE(bot.DataModuleCreate(c));
    // Still 0, because no parameter row could be read yet.
    EXPECT_EQ(bot.Parametros().historico_venda, 0);
    banco.exec(QStringLiteral("ALTER USER 'tardio'@'localhost' ACCOUNT UNLOCK"));
    const int pedido = bot.InsereItemPedido(0, 7, kChat, 1, 1, 1);
    ASSERT_GT(pedido, 0);
    EXPECT_EQ(bot.Parametros().historico_venda, 10);
    EXPECT_EQ(bot.ContaPix().pix_client_id, QStringLiteral("demo-client-id"));
    // The first insert already carries the loaded values, 10 and 1, so the parameters were read
    // before the row was written.
    EXPECT_EQ(
        banco.valor(QStringLiteral("SELECT CONCAT(historico, ',', tipomovimento) FROM prod_ecomerce_temp")),
        QStringLiteral("10,1"));
}

TEST_F(Reconexao, ConnectionCutInsideATransactionLosesItWhole) {
    const int pedido = dao.InsereItemPedido(0, 7, kChat, 1, 1, 1);
    const int id = idConexao();
    dao.IniciaTransacao();
    dao.RetornaValor(QStringLiteral("UPDATE prod_ecomerce_temp SET pagamento_id = ? WHERE cod = ?"),
                     {QStringLiteral("pay-1"), pedido}, QStringLiteral("E"));
    banco.exec(QStringLiteral("KILL CONNECTION %1").arg(id));
    // A silent reconnection here would store the sale without the UPDATE that the server rolled
    // back, so the caller must get the error.
    EXPECT_THROW(dao.geravenda(pedido, 7), EErroBanco);
    EXPECT_FALSE(dao.EmTransacao());
    dao.DesfazTransacao(); // the caller's clean-up is harmless
    EXPECT_TRUE(banco.valor(QStringLiteral("SELECT pagamento_id FROM prod_ecomerce_temp")).isNull());
    EXPECT_EQ(banco.contagem(QStringLiteral("pedido")), 0);
    // Not repeated behind the caller's back, but the next operation works on a new connection.
    EXPECT_NE(idConexao(), id);
    dao.geravenda(pedido, 7);
    EXPECT_EQ(banco.contagem(QStringLiteral("pedido")), 1);
}

TEST_F(Reconexao, KilledConnectionIsReplaced) {
    const int id = idConexao();
    banco.exec(QStringLiteral("KILL CONNECTION %1").arg(id));
    EXPECT_EQ(dao.ValidaProduto(2), 2);
    EXPECT_NE(idConexao(), id);
}

} // namespace
