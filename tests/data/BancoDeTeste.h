#pragma once

#include "data/TBotDAO.h"
#include "data/TParametrosConexao.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>

// A fresh database with the store schema and a data module connected to it through the test server's socket.
class BancoDeTeste {
public:
    explicit BancoDeTeste(const QString& prefixo, bool comDemo = false);

    TestDatabase& db() { return *FDb; }
    TBotDAO& dao() { return *FDao; }
    TParametrosConexao conexao() const;

    // Runs a statement on the test's own connection (not the module's); fails the test on error.
    void exec(const QString& sql);
    // The first column of the first row of a query on the test's own connection; invalid without a row.
    QVariant valor(const QString& sql);
    int contagem(const QString& tabela);

private:
    std::unique_ptr<TestDatabase> FDb;
    std::unique_ptr<TBotDAO> FDao;
};
