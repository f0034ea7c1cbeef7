#pragma once

#include <QString>

#include <cstdint>

class QVariant;

// Where the payment of an order's PIX charge stands. The provider's answer and the order's lines each say it
// in their own words; each is decoded here once, and the payment follow-up, the dialogue's closing check and
// the operator's panel all read this one value.
class TEstadoPagamento {
public:
    enum class Fase : std::uint8_t {
        Desconhecida, // the provider gave no status (no answer, or an answer without one): nothing is known
        Aguardando,   // charged and not paid: pending at the provider, or a status the bot does not act on
        Paga,         // approved at the provider, or recorded on the lines while the customer's code is due
        Vendida,   // paid, the customer has the entrance code and the sale is written (only the lines know)
        Cancelada, // expired or cancelled at the provider; cancelled on the lines, or removed after its time
                   // limit
    };
    using enum Fase;

    constexpr TEstadoPagamento() = default;
    // Implicit: a phase is a state (TEstadoPagamento estado = TEstadoPagamento::Paga).
    constexpr TEstadoPagamento(Fase fase) : FFase(fase) {}

    // The provider's order status ("approved", "expired", "cancelled", "pending", ...); empty when the
    // request failed or the answer carried none.
    static TEstadoPagamento DoProvedor(const QString& status);
    // The order's columns as the panel reads them, over its lines: pagamento_id, pagamento_enviado (S or N)
    // and finalizado (the cancellation date, null while open).
    static TEstadoPagamento DasColunas(const QVariant& pagamentoId, const QVariant& pagamentoEnviado,
                                       const QVariant& finalizado);

    constexpr Fase fase() const { return FFase; }
    // The provider has withdrawn the charge or still waits for it: the order may be closed once the charge
    // is cancelled. A paid charge, or one nothing is known of, keeps its order.
    constexpr bool NaoPaga() const { return FFase == Aguardando || FFase == Cancelada; }
    // In the operator's words.
    QString Texto() const;

    constexpr bool operator==(const TEstadoPagamento&) const = default;

private:
    Fase FFase = Aguardando;
};
