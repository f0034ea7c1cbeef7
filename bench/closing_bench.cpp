// Closing checks against a hanging provider: twenty conversations close while the provider holds the status
// request of each of their charges for several seconds. Prints how long the twenty closing calls held the bot
// thread, the longest bot-thread stall while they hang (gap between ticks of a 1 ms timer on the same
// thread), and how long another customer's charge took meanwhile.
#include "bench/BancadaCobranca.h"
#include "bench/SondaParadas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kFechamentos = 20;
constexpr int kEsperaProvedorMs = 5000;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream saida(stdout);

    BancadaCobranca bancada(QStringLiteral("closingbench"));
    if (!bancada.Iniciar()) {
        saida << bancada.Erro() << Qt::endl;
        return 1;
    }
    TCobrancaPix& cobranca = bancada.Cobranca();
    TPspDouble& psp = bancada.Psp();

    QStringList ids;
    for (int i = 0; i < kFechamentos; ++i) {
        ids << bancada.NovaCobranca(i);
        psp.atrasarPedido(ids.last(), kEsperaProvedorMs);
    }

    SondaParadas sonda;
    sonda.Iniciar();

    int respondidas = 0;
    QElapsedTimer chamadas;
    chamadas.start();
    for (const QString& id : ids) {
        TCobrancaAberta aberta;
        aberta.cliente = 7;
        aberta.orderId = id;
        aberta.chatId = QStringLiteral("5511987654321@c.us");
        cobranca.RetirarCobrancaDepois(aberta, [&respondidas](TFechamentoCobranca) { ++respondidas; });
    }
    const double msChamadas = double(chamadas.nsecsElapsed()) / 1e6;

    QCoreApplication::processEvents();
    QElapsedTimer outro;
    outro.start();
    const QString outroId = bancada.NovaCobranca(kFechamentos);
    const double msOutro = double(outro.nsecsElapsed()) / 1e6;
    const int respondidasDuranteOutro = respondidas;

    while (respondidas < kFechamentos && sonda.Relogio().elapsed() < 4 * kEsperaProvedorMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const qint64 maior = sonda.MaiorMs();

    std::printf("%d closing checks issued in %.1f ms with the provider holding each for %d ms\n",
                kFechamentos, msChamadas, kEsperaProvedorMs);
    std::printf("another customer's charge meanwhile: %.1f ms (%s), closing checks answered by then: %d\n",
                msOutro, outroId.isEmpty() ? "failed" : "created", respondidasDuranteOutro);
    std::printf("closing checks answered: %d after %.2f s; longest bot-thread stall %lld ms\n", respondidas,
                sonda.Relogio().elapsed() / 1000.0, maior);
    return respondidas == kFechamentos && !outroId.isEmpty() ? 0 : 1;
}
