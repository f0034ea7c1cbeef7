// The club's server is MySQL 5.7 or 8.0, which runs only some kinds of statement as prepared statements and
// refuses the rest with error 1295 (START TRANSACTION among them). The test server, MariaDB, runs more, so
// these tests record what the module prepares and hold it to MySQL's list.
#include "BancoDeTeste.h"

#include "data/EErroBanco.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kChat = QStringLiteral("5511987654321@c.us");

// The statements of MySQL's list of those permitted in prepared statements that a data module could use.
bool aceitaPeloMySql(const QString& sql) {
    static const QRegularExpression palavra(QStringLiteral("^\\s*([A-Za-z]+)"));
    static const QStringList permitidas{QStringLiteral("SELECT"),  QStringLiteral("INSERT"),
                                        QStringLiteral("UPDATE"),  QStringLiteral("DELETE"),
                                        QStringLiteral("REPLACE"), QStringLiteral("DO"),
                                        QStringLiteral("SET")};
    const QString primeira = palavra.match(sql).captured(1).toUpper();
    return permitidas.contains(primeira) &&
           !sql.simplified().toUpper().startsWith(QStringLiteral("SET TRANSACTION"));
}

TEST(InstrucoesPreparadas, EveryOperationPreparesOnlyKindsMySqlAccepts) {
    BancoDeTeste banco{QStringLiteral("preparadas"), true};
    QStringList preparadas;
    TBotDAO dao;
    dao.setOnPreparar([&](const QString& sql) { preparadas << sql; });
    ASSERT_TRUE(dao.DataModuleCreate(banco.conexao()));

    // Every operation, the way the dialogue and the payment follow-up use them.
    QString texto;
    QString nome;
    dao.verificaCliente(QStringLiteral("5511987654321"), nome);
    const int cliente = dao.GravaCliente(QStringLiteral("5511987654321"), QStringLiteral("52998224725"),
                                         QStringLiteral("ANA"));
    dao.GravaCliente(QStringLiteral("5511987654321"), QStringLiteral("52998224725"), QStringLiteral("ANA"));
    dao.retornaCpfCliente(cliente);
    dao.ListaMenuProdutos(texto);
    dao.ValidaProduto(1);
    dao.RegistraFolder(QByteArray("img"));
    dao.MostrarFolder();
    const int pedido = dao.InsereItemPedido(0, cliente, kChat, 1, 1, 2);
    ASSERT_GT(pedido, 0);
    dao.revisarPedido(pedido, texto);
    dao.retornaDadosCobranca(pedido);
    dao.GravaCobranca(pedido, QStringLiteral("ord-1"), QStringLiteral("PIX-1"));
    dao.verificaPedidoEmaberto(cliente, texto);
    dao.retornaPedidoCliente(cliente);
    dao.ListaCobrancasAbertas();
    EXPECT_EQ(dao.RegistraAprovacao(QStringLiteral("ord-1"), QStringLiteral("pay-1"), pedido, cliente),
              TRegistroAprovacao::Registrada);
    EXPECT_EQ(dao.RegistraAprovacao(QStringLiteral("ord-1"), QStringLiteral("pay-1"), pedido, cliente),
              TRegistroAprovacao::JaRegistrada);
    banco.exec(QStringLiteral("UPDATE prod_ecomerce_temp SET pagamento_enviado = 'N'"));
    EXPECT_TRUE(dao.MarcaPagamentoEnviado(QStringLiteral("ord-1")));
    const int outro = dao.InsereItemPedido(0, cliente, kChat, 2, 1, 1);
    dao.PedidosNaoPagos(cliente);
    dao.FechaPedidosNaoPagos(cliente, {outro});
    dao.FechaPedidosNaoPagos(cliente, {});
    dao.RemovePedido(QStringLiteral("ord-2"));
    dao.IniciaTransacao();
    dao.geravenda(outro, cliente);
    dao.DesfazTransacao();
    dao.CarregaParametros();

    ASSERT_GT(preparadas.size(), 20);
    for (const QString& sql : preparadas)
        EXPECT_TRUE(aceitaPeloMySql(sql)) << sql.toStdString();
}

class RecusadasPeloMySql : public ::testing::TestWithParam<const char*> {};

// Whatever later code asks, the module refuses these as the club's server would, also on MariaDB.
TEST_P(RecusadasPeloMySql, AreRefusedInTheStatementErrorForm) {
    BancoDeTeste banco{QStringLiteral("recusadas"), true};
    const QString sql = QString::fromLatin1(GetParam());
    try {
        banco.dao().RetornaValor(sql, {}, QStringLiteral("E"));
        FAIL() << "no error";
    } catch (const EErroBanco& erro) {
        EXPECT_EQ(erro.Nativo(), 1295);
        EXPECT_TRUE(erro.Mensagem().startsWith(QStringLiteral("Erro na execução do SQL: \r \"") + sql))
            << erro.Mensagem().toStdString();
    }
    EXPECT_EQ(banco.dao().ValidaProduto(1), 1);
}

INSTANTIATE_TEST_SUITE_P(Instrucoes, RecusadasPeloMySql,
                         ::testing::Values("START TRANSACTION", "  begin", "ROLLBACK",
                                           "LOCK TABLES produto WRITE",
                                           "SET TRANSACTION ISOLATION LEVEL "
                                           "SERIALIZABLE"));

// The tests' server runs with MySQL 5.7's default SQL mode, so a statement the club's server would refuse
// (a GROUP BY that is not full, a zero date) fails here too.
TEST(InstrucoesPreparadas, TheTestServerHoldsToMySqlsDefaultMode) {
    BancoDeTeste banco{QStringLiteral("modo"), true};
    const QString modo =
        banco.dao().RetornaValor(QStringLiteral("SELECT @@SESSION.sql_mode"), {}, QStringLiteral("S"));
    for (const char* parte : {"ONLY_FULL_GROUP_BY", "STRICT_TRANS_TABLES", "NO_ZERO_IN_DATE", "NO_ZERO_DATE",
                              "ERROR_FOR_DIVISION_BY_ZERO"})
        EXPECT_TRUE(modo.contains(QString::fromLatin1(parte))) << modo.toStdString();
}

} // namespace
