// Times the data module's main operations against the private MariaDB server on its Unix socket, each beside
// the bare round trip of "SELECT 1" on the same connection (median of 400 calls), and counts the statements
// each one sends.
#include "data/TBotDAO.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRodadas = 400;

struct Medida {
    double micros; // median time of one call (the machine is shared; the median ignores the others' bursts)
    double instrucoes; // statements prepared or executed per call
};

long long contador(TBotDAO& dao) {
    return dao
        .RetornaValor(
            QStringLiteral("SELECT SUM(VARIABLE_VALUE) FROM information_schema.SESSION_STATUS WHERE "
                           "VARIABLE_NAME IN (?, ?)"),
            {QStringLiteral("COM_STMT_EXECUTE"), QStringLiteral("COM_STMT_PREPARE")}, QStringLiteral("C"))
        .toLongLong();
}

Medida mede(TBotDAO& dao, const std::function<void(int)>& operacao) {
    for (int i = 0; i < 20; ++i) // warm-up: statements prepared, caches filled
        operacao(i);
    const long long antes = contador(dao);
    std::vector<qint64> tempos;
    tempos.reserve(kRodadas);
    QElapsedTimer relogio;
    for (int i = 0; i < kRodadas; ++i) {
        relogio.start();
        operacao(i);
        tempos.push_back(relogio.nsecsElapsed());
    }
    std::nth_element(tempos.begin(), tempos.begin() + kRodadas / 2, tempos.end());
    const double micros = static_cast<double>(tempos[kRodadas / 2]) / 1000.0;
    // The status query counts itself once.
    const double instrucoes = static_cast<double>(contador(dao) - antes - 1) / kRodadas;
    return {micros, instrucoes};
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    TestDatabase db(QStringLiteral("bench"));
    if (!db.isValid() || !db.runSqlFile(TestDatabase::sourcePath(QStringLiteral("data/sql/schema.sql"))) ||
        !db.runSqlFile(TestDatabase::sourcePath(QStringLiteral("data/sql/demo-data.sql")))) {
        std::fprintf(stderr, "test database: %s\n", qPrintable(db.error()));
        return 1;
    }
    TParametrosConexao c;
    c.banco = db.name();
    c.host = QStringLiteral("localhost");
    c.usuario = QStringLiteral("root");
    c.socket = db.socketPath();
    TBotDAO dao;
    if (!dao.DataModuleCreate(c))
        return 1;
    // A few hundred customers and orders, so lookups do not run on empty tables.
    for (int i = 0; i < 300; ++i)
        dao.GravaCliente(QStringLiteral("55119%1").arg(i, 8, 10, QChar(u'0')), QStringLiteral("52998224725"),
                         QStringLiteral("CLIENTE %1").arg(i));
    const QString chat = QStringLiteral("5511900000150@c.us");
    const int pedido = dao.InsereItemPedido(0, 150, chat, 1, 1, 2);
    dao.InsereItemPedido(pedido, 150, chat, 2, 2, 1);
    dao.InsereItemPedido(pedido, 150, chat, 3, 3, 1);

    const auto selectUm = [&](int) { dao.RetornaValor(QStringLiteral("SELECT 1"), {}, QStringLiteral("C")); };
    const Medida base = mede(dao, selectUm);
    struct Caso {
        const char* nome;
        const char* pedidas; // statements the operation is asked to send
        std::function<void(int)> operacao;
    };
    int novoPedido = 0;
    const Caso casos[] = {
        {"verificaCliente", "1",
         [&](int i) {
             QString nome;
             dao.verificaCliente(QStringLiteral("55119%1").arg(i % 300, 8, 10, QChar(u'0')), nome);
         }},
        {"InsereItemPedido", "2 (product, line)",
         [&](int i) { novoPedido = dao.InsereItemPedido(novoPedido, 151, chat, 1 + i % 5, i + 1, 1); }},
        {"revisarPedido (3 lines)", "1",
         [&](int) {
             QString resumo;
             dao.revisarPedido(pedido, resumo);
         }},
        {"geravenda (3 lines)", "3 + lines = 6; here begin, lines, sale, all items, commit = 5",
         [&](int) { dao.geravenda(pedido, 150); }},
    };
    std::printf("data module against MariaDB on a Unix socket, %d calls each\n", kRodadas);
    std::printf("%-26s %10s %9s %12s  %s\n", "operation", "us/call", "x SELECT1", "statements", "asked");
    std::printf("%-26s %10.1f %8.2f %12.2f  %s\n", "SELECT 1 (round trip)", base.micros, 1.0, base.instrucoes,
                "1");
    for (const Caso& caso : casos) {
        const Medida m = mede(dao, caso.operacao);
        std::printf("%-26s %10.1f %8.2f %12.2f  %s\n", caso.nome, m.micros, m.micros / base.micros,
                    m.instrucoes, caso.pedidas);
    }
    return 0;
}
