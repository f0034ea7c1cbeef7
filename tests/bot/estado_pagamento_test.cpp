/*
 * Checks how a payment state is decoded from two sources, the provider's status text and three
 * columns of an order, and whether an order in that state may be closed. Each test walks a table
 * of cases with EXPECT checks, so a wrong row is reported and the rows after it still run. The
 * failure messages pass the state through nomeDa to show which phase came out.
 */
#include "bot/TEstadoPagamento.h"

#include <QDate>
#include <QVariant>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// There is no default branch, so a compiler that warns about unhandled enum values points here
// when a phase is added. The "?" covers a value that matches none of the cases.
const char* nomeDa(TEstadoPagamento estado) {
    switch (estado.fase()) {
    case TEstadoPagamento::Desconhecida:
        return "Desconhecida";
    case TEstadoPagamento::Aguardando:
        return "Aguardando";
    case TEstadoPagamento::Paga:
        return "Paga";
    case TEstadoPagamento::Vendida:
        return "Vendida";
    case TEstadoPagamento::Cancelada:
        return "Cancelada";
    }
    return "?";
}

struct CasoProvedor {
    const char* status;
    TEstadoPagamento esperado;
};

// Every status the provider publishes, one it may add later, a wrong case and none at all.
const CasoProvedor kProvedor[] = {
    {"approved", TEstadoPagamento::Paga},
    {"expired", TEstadoPagamento::Cancelada},
    {"cancelled", TEstadoPagamento::Cancelada},
    {"pending", TEstadoPagamento::Aguardando},
    {"pendingv", TEstadoPagamento::Aguardando},
    {"refunded", TEstadoPagamento::Aguardando},
    {"refund_pending", TEstadoPagamento::Aguardando},
    {"partial_refunded", TEstadoPagamento::Aguardando},
    {"some_new_status", TEstadoPagamento::Aguardando},
    {"APPROVED", TEstadoPagamento::Aguardando},
    {"", TEstadoPagamento::Desconhecida},
};

// The match is exact and case-sensitive: "approved" alone means paid, while "APPROVED" and even
// "refunded" stay waiting.
TEST(EstadoPagamento, DecodesEveryProviderStatus) {
    for (const CasoProvedor& caso : kProvedor) {
        const TEstadoPagamento estado = TEstadoPagamento::DoProvedor(QString::fromUtf8(caso.status));
        EXPECT_EQ(estado, caso.esperado) << '"' << caso.status << "\" gave " << nomeDa(estado);
    }
}

// Null yet typed as text, which differs from the empty string in the "empty payment id" row. Both
// must count as not paid.
const QVariant kNulo = QVariant(QMetaType::fromType<QString>()); // a NULL column, as the driver gives it
const QVariant kDataNula = QVariant(QMetaType::fromType<QDate>());

struct CasoColunas {
    const char* nome;
    QVariant pagamentoId;
    QVariant enviado;
    QVariant finalizado;
    TEstadoPagamento esperado;
    QString texto; // as the operator's panel shows it
};

// The rows fix an order of precedence: a closing date beats everything, then a payment id means
// paid, and the sent flag "S" turns paid into sold. "cancelled wins" has pay-1, "S" and a date,
// and still gives Cancelada.
TEST(EstadoPagamento, DecodesTheOrderColumnsAsThePanelShowsThem) {
    const QVariant cancelada = QDate(2026, 3, 14);
    const CasoColunas casos[] = {
        {"charged, not paid", kNulo, u"N"_s, kDataNula, TEstadoPagamento::Aguardando,
         u"aguardando pagamento"_s},
        {"empty payment id", u""_s, u"N"_s, kDataNula, TEstadoPagamento::Aguardando,
         u"aguardando pagamento"_s},
        {"no sent flag yet", kNulo, kNulo, kDataNula, TEstadoPagamento::Aguardando,
         u"aguardando pagamento"_s},
        {"paid, code due", u"pay-1"_s, u"N"_s, kDataNula, TEstadoPagamento::Paga,
         u"paga, código não confirmado"_s},
        {"paid, flag missing", u"pay-1"_s, kNulo, kDataNula, TEstadoPagamento::Paga,
         u"paga, código não confirmado"_s},
        {"paid, code delivered", u"pay-1"_s, u"S"_s, kDataNula, TEstadoPagamento::Vendida, u"vendida"_s},
        {"cancelled unpaid", kNulo, u"N"_s, cancelada, TEstadoPagamento::Cancelada, u"cancelada"_s},
        {"cancelled wins", u"pay-1"_s, u"S"_s, cancelada, TEstadoPagamento::Cancelada, u"cancelada"_s},
    };
    for (const CasoColunas& caso : casos) {
        const TEstadoPagamento estado =
            TEstadoPagamento::DasColunas(caso.pagamentoId, caso.enviado, caso.finalizado);
        EXPECT_EQ(estado, caso.esperado) << caso.nome << " gave " << nomeDa(estado);
        EXPECT_EQ(estado.Texto(), caso.texto) << caso.nome;
    }
}

// Closing an order whose charge is paid loses the payment; one nothing is known of belongs to the follow-up.
TEST(EstadoPagamento, OnlyAnUnpaidChargeLetsItsOrderClose) {
    // NaoPaga is narrower than "the phase is not Paga": Desconhecida and Vendida answer false as
    // well.
    const struct {
        TEstadoPagamento estado;
        bool naoPaga;
    } casos[] = {
        {TEstadoPagamento::Desconhecida, false}, {TEstadoPagamento::Aguardando, true},
        {TEstadoPagamento::Paga, false},         {TEstadoPagamento::Vendida, false},
        {TEstadoPagamento::Cancelada, true},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(caso.estado.NaoPaga(), caso.naoPaga) << nomeDa(caso.estado);
}

} // namespace
