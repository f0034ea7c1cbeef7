#include "bot/servico/TPainelCobrancas.h"

#include "data/TBotDAO.h"

#include <QDateTime>

#include <algorithm>

QList<TResumoCobranca> TPainelCobrancas::Ler(TBotDAO& dao) const {
    const QList<TCobrancaDoDia> linhas = dao.CobrancasDeHoje(FMaximo);
    QList<TResumoCobranca> lista;
    lista.reserve(linhas.size());
    for (const TCobrancaDoDia& linha : linhas) {
        TResumoCobranca cobranca;
        cobranca.pedido = linha.pedido;
        cobranca.orderId = linha.orderId;
        cobranca.chatId = linha.chatId;
        cobranca.cliente = linha.cliente;
        cobranca.total = linha.total;
        cobranca.data = linha.data;
        cobranca.hora = linha.hora;
        cobranca.estado =
            TEstadoPagamento::DasColunas(linha.pagamentoId, linha.pagamentoEnviado, linha.finalizado);
        lista.append(cobranca);
    }
    return lista;
}

const QList<TResumoCobranca>& TPainelCobrancas::Atualizar(TBotDAO& dao, const QDate& hoje) {
    // FUltima is untouched if this read raises. The row read last is taken as the oldest below, so
    // the rows must arrive newest first.
    QList<TResumoCobranca> nova = Ler(dao);
    // Below the oldest charge read, an absent one was merely cut off by the limit.
    const int menor = nova.size() < FMaximo ? 0 : nova.last().pedido;
    for (TResumoCobranca antiga : std::as_const(FUltima)) {
        const bool presente = std::any_of(
            nova.cbegin(), nova.cend(), [&](const TResumoCobranca& c) { return c.pedido == antiga.pedido; });
        // With a limit of 3 and orders 9, 8, 7 read, menor is 7: a missing 10 is kept as
        // cancelled, a missing 6 is skipped. The date test drops yesterday's charges.
        if (presente || antiga.data != hoje || antiga.pedido <= menor)
            continue;
        // A completed sale stays a sale even when its row is absent.
        if (antiga.estado != TEstadoPagamento::Vendida)
            antiga.estado = TEstadoPagamento::Cancelada;
        nova.append(antiga);
    }
    std::sort(nova.begin(), nova.end(),
              [](const TResumoCobranca& a, const TResumoCobranca& b) { return a.pedido > b.pedido; });
    if (nova.size() > FMaximo)
        nova.resize(FMaximo);
    FUltima = std::move(nova);
    return FUltima;
}
