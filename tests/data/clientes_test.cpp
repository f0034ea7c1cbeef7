/*
 * Checks how a customer is found and registered by phone number. Incoming numbers lose their first
 * two characters before they meet the table, and the two operations search differently:
 * verificaCliente looks in both phone columns for active customers, GravaCliente in fone2 alone
 * and whatever the status. Tests insert rows with the cliente helper, call the data module and
 * read the result back over the test's own connection.
 */
#include "BancoDeTeste.h"

#include "data/EErroBanco.h"

#include <gtest/gtest.h>

namespace {

struct CasoFone {
    const char* fone;
    const char* tratado;
};

class FoneTratado : public ::testing::TestWithParam<CasoFone> {};

// The prefix is dropped by position, not by value: "12" goes just as "55" does. Texts of two
// characters or fewer give an empty result.
TEST_P(FoneTratado, DropsTheFirstTwoCharacters) {
    EXPECT_EQ(TBotDAO::retornaFoneTratado(QString::fromUtf8(GetParam().fone)),
              QString::fromUtf8(GetParam().tratado));
}

INSTANTIATE_TEST_SUITE_P(Casos, FoneTratado,
                         ::testing::Values(CasoFone{"5511987654321", "11987654321"},
                                           CasoFone{"1211987654321", "11987654321"}, CasoFone{"55", ""},
                                           CasoFone{"5", ""}, CasoFone{"", ""}, CasoFone{"551", "1"}));

class Clientes : public ::testing::Test {
protected:
    BancoDeTeste banco{QStringLiteral("clientes")};
    TBotDAO& dao = banco.dao();

    // A null phone becomes SQL NULL, which differs from an empty text. The values are pasted
    // between quotes, so an argument must not contain an apostrophe.
    void cliente(int codigo, const char* razao, const char* fone1, const char* fone2, const char* ativo,
                 const char* opcao) {
        // %2 appears twice, so razao and fantasia are equal. The first arg call fills %1; the
        // second fills %2 to %6 in one pass, so a percent sign inside a value is not taken for a
        // placeholder.
        banco.exec(
            QStringLiteral("INSERT INTO cliente (codigo, razao, fantasia, fone1, fone2, ativo, opcao, cpf) "
                           "VALUES (%1, '%2', '%2', %3, %4, '%5', '%6', '00000000000')")
                .arg(codigo)
                .arg(QString::fromUtf8(razao),
                     fone1 ? u'\'' + QString::fromUtf8(fone1) + u'\'' : QStringLiteral("NULL"),
                     fone2 ? u'\'' + QString::fromUtf8(fone2) + u'\'' : QStringLiteral("NULL"),
                     QString::fromUtf8(ativo), QString::fromUtf8(opcao)));
    }
};

TEST_F(Clientes, FoundByEitherPhoneWhenActiveCustomer) {
    // Each row has its number in one column and NULL in the other, so each lookup can succeed
    // through one column only.
    cliente(10, "MARIA SILVA", "11987654321", nullptr, "S", "CLIENTE");
    cliente(11, "JOSE SOUZA", nullptr, "21912345678", "S", "CLIENTE");
    QString nome;
    EXPECT_EQ(dao.verificaCliente(QStringLiteral("5511987654321"), nome), 10);
    EXPECT_EQ(nome, QStringLiteral("MARIA SILVA"));
    EXPECT_EQ(dao.verificaCliente(QStringLiteral("5521912345678"), nome), 11);
    EXPECT_EQ(nome, QStringLiteral("JOSE SOUZA"));
}

TEST_F(Clientes, InactiveOrNotCustomerIsIgnoredAndNameCleared) {
    // Both rows match the number in both columns, so only the status of the first and the kind of
    // the second can exclude them.
    cliente(10, "INATIVO", "11987654321", "11987654321", "N", "CLIENTE");
    cliente(11, "FORNECEDOR", "11987654321", "11987654321", "S", "FORNECEDOR");
    // Starts with a value to show that a failed lookup empties the name instead of leaving the
    // previous one.
    QString nome = QStringLiteral("ANTES");
    EXPECT_EQ(dao.verificaCliente(QStringLiteral("5511987654321"), nome), 0);
    EXPECT_EQ(nome, QString());
}

TEST_F(Clientes, NewCustomerIsInsertedWithItsValues) {
    const int codigo = dao.GravaCliente(QStringLiteral("5511987654321"), QStringLiteral("52998224725"),
                                        QStringLiteral("JOAO D AVILA"));
    ASSERT_GT(codigo, 0);
    // One string compares the whole row. CONCAT_WS skips NULL, so a column left unset would
    // shorten the text and fail; the comparison with CURDATE() shows as 1.
    EXPECT_EQ(
        banco
            .valor(QStringLiteral("SELECT CONCAT_WS('|', codigo, razao, fantasia, cpf, fone1, fone2, data = "
                                  "CURDATE(), tipo, opcao, usuario, origem_clie, ativo) FROM cliente"))
            .toString(),
        QStringLiteral("%1|JOAO D AVILA|JOAO D AVILA|52998224725|11987654321|11987654321|1|1|CLIENTE|1|1|S")
            .arg(codigo));
    QString nome;
    EXPECT_EQ(dao.verificaCliente(QStringLiteral("5511987654321"), nome), codigo);
    EXPECT_EQ(nome, QStringLiteral("JOAO D AVILA"));
}

TEST_F(Clientes, PhoneOnlyInFone1IsNotFoundWhenRegistering) {
    cliente(10, "MARIA", "11987654321", nullptr, "S", "CLIENTE");
    const int codigo = dao.GravaCliente(QStringLiteral("5511987654321"), QStringLiteral("52998224725"),
                                        QStringLiteral("MARIA"));
    // A second row appears although verificaCliente would have found the first, since registering
    // does not look in fone1. The new code follows the highest one present.
    EXPECT_GT(codigo, 10);
    EXPECT_EQ(banco.contagem(QStringLiteral("cliente")), 2);
}

TEST_F(Clientes, RowFoundByFone2GetsOnlyItsCpfUpdated) {
    // Inactive and not a customer, yet found by GravaCliente. The name passed in is ignored and
    // the status stays, so verificaCliente would still not return this row.
    cliente(10, "FORNECEDOR", nullptr, "11987654321", "N", "FORNECEDOR");
    EXPECT_EQ(dao.GravaCliente(QStringLiteral("5511987654321"), QStringLiteral("52998224725"),
                               QStringLiteral("NOVO")),
              10);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT CONCAT_WS('|', razao, cpf, ativo, opcao) FROM cliente"))
                  .toString(),
              QStringLiteral("FORNECEDOR|52998224725|N|FORNECEDOR"));
}

TEST_F(Clientes, SeveralRowsWithTheSamePhoneGiveTheHighestCode) {
    cliente(10, "A", nullptr, "11987654321", "S", "CLIENTE");
    cliente(12, "B", nullptr, "11987654321", "S", "CLIENTE");
    // Of codes 10 and 12 the higher is returned, and the count below shows that the CPF went to
    // one row, not to both.
    EXPECT_EQ(
        dao.GravaCliente(QStringLiteral("5511987654321"), QStringLiteral("52998224725"), QStringLiteral("C")),
        12);
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT COUNT(*) FROM cliente WHERE cpf = '52998224725'")).toInt(),
              1);
}

TEST_F(Clientes, StatementErrorsReachTheCaller) {
    banco.exec(QStringLiteral("DROP TABLE cliente"));
    QString nome;
    EXPECT_THROW(dao.verificaCliente(QStringLiteral("5511987654321"), nome), EErroBanco);
    EXPECT_THROW(dao.GravaCliente(QStringLiteral("5511987654321"), QStringLiteral("1"), QStringLiteral("X")),
                 EErroBanco);
}

TEST_F(Clientes, FailedInsertCarriesTheStatementRunnerMessage) {
    // Dropping a column that only the insert uses lets the search before it succeed, so the error
    // comes from the INSERT itself.
    banco.exec(QStringLiteral("ALTER TABLE cliente DROP COLUMN origem_clie"));
    try {
        dao.GravaCliente(QStringLiteral("5511987654321"), QStringLiteral("52998224725"), QStringLiteral("X"));
        FAIL() << "no error";
    } catch (const EErroBanco& erro) {
        // The message quotes the statement with its question marks, so the customer's values do
        // not appear in it. The part after "ERRO:" is the server's own wording and can change with
        // the server.
        EXPECT_EQ(erro.Mensagem(),
                  QStringLiteral(
                      "Erro na execução do SQL: \r \"INSERT INTO cliente (cpf, data, tipo, opcao, usuario, "
                      "origem_clie, ativo, fone1, fone2, razao, fantasia) VALUES (?, CURDATE(), ?, ?, ?, ?, "
                      "?, ?, ?, ?, ?)\n\" \r ERRO: Unknown column 'origem_clie' in 'INSERT INTO'"));
    }
}

} // namespace
