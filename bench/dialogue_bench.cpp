// Dialogue throughput: 1,000 customers each go through a whole purchase (greeting, full name, CPF, product
// list, product, quantity and summary) against the private MariaDB server. Prints dialogue turns per second,
// the median and 99th percentile time of one turn, the SQL statements per turn (the server's own counters)
// and the round trip of "SELECT 1" through the same data module, with the turn's budget: its statements'
// round trips plus 20%.
#include "bench/BenchComum.h"
#include "bench/BridgeContador.h"
#include "bot/TBotConversa.h"
#include "bot/dialogue/TAtendimento.h"
#include "data/TBotDAO.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QObject>
#include <QSqlQuery>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kClientes = 1000;
constexpr int kAmostrasSelect1 = 3000;

// Statements the server ran, from its own counters (the counting query itself is not among them).
qint64 Comandos(QSqlDatabase& db) {
    QSqlQuery q(db);
    q.exec(
        u"SHOW GLOBAL STATUS WHERE Variable_name IN ('Com_select', 'Com_insert', 'Com_update', 'Com_delete')"_s);
    qint64 total = 0;
    while (q.next())
        total += q.value(1).toLongLong();
    return total;
}

// CPU time of this thread, to tell the bot's own work from waiting for the server.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Percentil(std::vector<double> valores, double p) {
    std::sort(valores.begin(), valores.end());
    const auto i = static_cast<size_t>(p * static_cast<double>(valores.size() - 1));
    return valores.at(i);
}

bool Semear(TestDatabase& db) {
    if (!db.runSqlFile(TestDatabase::sourcePath(u"data/sql/schema.sql"_s)))
        return false;
    return db.exec(
               u"INSERT INTO parametros (empresa, codigo, fantasia, endereco, numero, bairro, cidade, uf, "
               u"cep,"
               u" site1, tipomovpadrao, historico_venda, tabelapadrao, pix, condicao) VALUES (1, 1,"
               u" 'Clube Recanto', 'Rua A', '1', 'Centro', 'Sao Paulo', 'SP', '01000-000', 'https://wa.me/1',"
               u" 5, 7, 1, 9, 3)"_s) &&
           db.exec(u"INSERT INTO parametrosclube (passaporteadulto, passaporteinfantil, quiosquegrande,"
                   u" quiosquemedio, quiosquepequeno) VALUES (1, 2, 3, 4, 5)"_s) &&
           db.exec(
               u"INSERT INTO produto (codigo, nome, descricao, custo, mostranozapp, ativo) VALUES"
               u" (1, 'PASSAPORTE ADULTO', '', 50, 'S', 'S'), (2, 'PASSAPORTE INFANTIL', '', 25, 'S', 'S'),"
               u" (3, 'QUIOSQUE GRANDE', '', 300, 'S', 'S'), (4, 'QUIOSQUE MEDIO', '', 200, 'S', 'S'),"
               u" (5, 'QUIOSQUE PEQUENO', '', 100, 'S', 'S')"_s);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TestDatabase db(u"dialogue_bench"_s);
    if (!db.isValid() || !Semear(db)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(db.error()));
        return 1;
    }
    TParametrosConexao conexao;
    conexao.banco = db.name();
    conexao.usuario = u"root"_s;
    conexao.socket = db.socketPath();
    TBotDAO dao;
    if (!dao.DataModuleCreate(conexao)) {
        std::fprintf(stderr, "data module did not connect\n");
        return 1;
    }
    BridgeContador bridge;
    TAtendimento atendimento(dao, bridge, TAtendimentoConfig{u"21988887777"_s, u"https://www.google.com"_s});
    QSqlDatabase contador = db.db();

    using Relogio = std::chrono::steady_clock;
    const auto ms = [](Relogio::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };

    // Round trip of the cheapest statement through the same path the dialogue uses.
    std::vector<double> select1;
    for (int i = 0; i < kAmostrasSelect1; ++i) {
        const auto t0 = Relogio::now();
        dao.RetornaValor(u"SELECT 1"_s, {}, u"S"_s);
        select1.push_back(ms(Relogio::now() - t0));
    }

    const QStringList respostas{u"oi"_s, u"Cliente Numero Tal"_s, QString(), u"1"_s, QString(), u"2"_s};
    std::vector<double> turnos;
    turnos.reserve(static_cast<size_t>(kClientes * respostas.size()));
    std::vector<std::vector<double>> porEtapa(static_cast<size_t>(respostas.size()));
    std::vector<qint64> comandosPorEtapa(static_cast<size_t>(respostas.size()), 0);
    double cpuTurnos = 0;
    const qint64 comandosAntes = Comandos(contador);
    const auto inicio = Relogio::now();
    for (int c = 0; c < kClientes; ++c) {
        TBotConversa conversa;
        const QString telefone = u"55119"_s + QStringLiteral("%1").arg(c, 8, 10, QChar(u'0'));
        conversa.setID(telefone + u"@c.us"_s);
        conversa.setTelefone(telefone);
        conversa.setNome(u"Cliente"_s);
        conversa.SetSituacao(TSituacaoConversa::saNova);
        for (int r = 0; r < respostas.size(); ++r) {
            QString resposta = respostas.at(r);
            if (r == 2)
                resposta = CpfValido(c);
            else if (r == 4)
                resposta = QString::number(1 + c % 5);
            conversa.setResposta(resposta);
            // The breakdown by turn counts the statements of the first 100 customers only, since reading the
            // counters is itself a round trip.
            const bool contar = c < 100;
            const qint64 antes = contar ? Comandos(contador) : 0;
            const double cpu0 = CpuMs();
            const auto t0 = Relogio::now();
            atendimento.GestorInteracao(conversa);
            const double tempo = ms(Relogio::now() - t0);
            cpuTurnos += CpuMs() - cpu0;
            if (contar)
                comandosPorEtapa[static_cast<size_t>(r)] += Comandos(contador) - antes;
            turnos.push_back(tempo);
            porEtapa[static_cast<size_t>(r)].push_back(tempo);
        }
        if (conversa.Etapa() != 6 || conversa.IDPedido() <= 0) {
            std::fprintf(stderr, "customer %d ended at step %d\n", c, conversa.Etapa());
            return 1;
        }
    }
    const double total = ms(Relogio::now() - inicio);
    const qint64 comandos = Comandos(contador) - comandosAntes;
    // The breakdown's counter reads are SHOW statements and are not counted; nothing to take off.

    const double n = static_cast<double>(turnos.size());
    const double porTurno = static_cast<double>(comandos) / n;
    const double rtt = Percentil(select1, 0.5);
    const double mediana = Percentil(turnos, 0.5);
    const double media = total / n;
    const double orcamento = porTurno * rtt * 1.2;
    std::printf("dialogue: %d customers, %d turns, %d messages sent\n", kClientes, static_cast<int>(n),
                bridge.envios + bridge.imagens);
    std::printf("turns per second: %.0f\n", n / (total / 1000.0));
    std::printf("turn time: median %.3f ms, p99 %.3f ms, mean %.3f ms\n", mediana, Percentil(turnos, 0.99),
                media);
    std::printf("bot thread CPU per turn: mean %.3f ms (the rest of a turn is waiting for the server)\n",
                cpuTurnos / n);
    std::printf("SQL statements per turn: %.2f\n", porTurno);
    std::printf("SELECT 1 round trip through the data module: median %.3f ms, p99 %.3f ms\n", rtt,
                Percentil(select1, 0.99));
    const char* const nomes[] = {"greeting",     "full name", "CPF + menu",
                                 "product list", "product",   "quantity"};
    for (size_t r = 0; r < porEtapa.size(); ++r)
        std::printf("  %-13s median %.3f ms, p99 %.3f ms, %.2f statements\n", nomes[r],
                    Percentil(porEtapa[r], 0.5), Percentil(porEtapa[r], 0.99),
                    static_cast<double>(comandosPorEtapa[r]) / 100.0);
    std::printf("budget per turn (statements x round trip + 20%%): %.3f ms; median turn / budget = %.2f, "
                "mean turn / budget = %.2f\n",
                orcamento, mediana / orcamento, media / orcamento);
    return 0;
}
