/*
 * Sets up a throwaway database for a test and connects a data module to it, loading the schema
 * first and the demo rows on request. The helpers then run SQL on the test's own connection, which
 * lets a test prepare or inspect rows independently of the module.
 */
#include "BancoDeTeste.h"

#include <QSqlError>

#include <gtest/gtest.h>

BancoDeTeste::BancoDeTeste(const QString& prefixo, bool comDemo)
    : FDb(std::make_unique<TestDatabase>(prefixo)), FDao(std::make_unique<TBotDAO>()) {
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow;
    // after a failure the remaining steps still run.
    EXPECT_TRUE(FDb->isValid()) << FDb->error().toStdString();
    EXPECT_TRUE(FDb->runSqlFile(TestDatabase::sourcePath(QStringLiteral("data/sql/schema.sql"))))
        << FDb->error().toStdString();
    if (comDemo) {
        EXPECT_TRUE(FDb->runSqlFile(TestDatabase::sourcePath(QStringLiteral("data/sql/demo-data.sql"))))
            << FDb->error().toStdString();
    }
    EXPECT_TRUE(FDao->DataModuleCreate(conexao()));
}

// Only valid once FDb exists, as the name and socket come from it; password and port keep their
// defaults.
TParametrosConexao BancoDeTeste::conexao() const {
    TParametrosConexao c;
    c.banco = FDb->name();
    c.host = QStringLiteral("localhost");
    c.usuario = QStringLiteral("root");
    c.socket = FDb->socketPath();
    return c;
}

void BancoDeTeste::exec(const QString& sql) {
    EXPECT_TRUE(FDb->exec(sql)) << FDb->error().toStdString();
}

QVariant BancoDeTeste::valor(const QString& sql) {
    QSqlQuery q(FDb->db());
    EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " in " << sql.toStdString();
    return q.next() ? q.value(0) : QVariant();
}

int BancoDeTeste::contagem(const QString& tabela) {
    // A failed query gives 0 here, besides failing the test.
    return valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt();
}
