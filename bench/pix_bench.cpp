// Payment follow-up throughput: one polling pass over 200 open orders against the provider test double, with
// no spacing between status requests. Prints the orders checked per second and the bot thread's longest
// stall (the longest gap between ticks of a 1 ms timer running on the same thread during the pass).
#include "bench/BancadaCobranca.h"
#include "bench/SondaParadas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kPedidos = 200;

struct Medida {
    double segundos = 0;
    qint64 maiorParadaMs = 0;
};

// Runs one pass to its end while a 1 ms timer on the same thread measures the longest gap between its ticks.
Medida medirPassagem(TCobrancaPix& cobranca) {
    SondaParadas sonda;
    sonda.Iniciar();
    cobranca.tmConsultarPagtoTimer();
    while (cobranca.PassagemEmAndamento())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    Medida m;
    m.segundos = double(sonda.Relogio().nsecsElapsed()) / 1e9;
    m.maiorParadaMs = sonda.MaiorMs();
    return m;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream saida(stdout);

    BancadaCobranca bancada(QStringLiteral("pixbench"));
    if (!bancada.Iniciar([](TPixConfig& config) { config.espacamentoMs = 0; })) {
        saida << bancada.Erro() << Qt::endl;
        return 1;
    }
    TCobrancaPix& cobranca = bancada.Cobranca();
    cobranca.setWhatsAppConectado([] { return true; });

    QElapsedTimer criacao;
    criacao.start();
    QStringList ids;
    for (int i = 0; i < kPedidos; ++i)
        ids.append(bancada.NovaCobranca(i));
    const double segundosCriacao = double(criacao.nsecsElapsed()) / 1e9;

    const Medida pendentes = medirPassagem(cobranca);
    for (const QString& id : ids)
        bancada.Psp().aprovar(id);
    const Medida aprovados = medirPassagem(cobranca);

    std::printf("charges created: %d in %.2f s (%.0f per second)\n", kPedidos, segundosCriacao,
                kPedidos / segundosCriacao);
    std::printf(
        "pass over %d pending orders: %.2f s, %.0f orders checked per second, longest bot-thread stall "
        "%lld ms\n",
        kPedidos, pendentes.segundos, kPedidos / pendentes.segundos, pendentes.maiorParadaMs);
    std::printf(
        "pass over %d approved orders (payment, sale, message): %.2f s, %.0f orders per second, longest "
        "bot-thread stall %lld ms\n",
        kPedidos, aprovados.segundos, kPedidos / aprovados.segundos, aprovados.maiorParadaMs);
    std::printf(
        "approval messages sent: %d, sales written: %s\n", bancada.Bridge().envios,
        qPrintable(bancada.Dao().RetornaValor(QStringLiteral("SELECT COUNT(*) FROM pedido"), {}, QString())));
    return bancada.Bridge().envios == kPedidos ? 0 : 1;
}
