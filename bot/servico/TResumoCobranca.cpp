/*
 * Gives the operator's Portuguese wording for each payment state.
 */
#include "bot/servico/TResumoCobranca.h"

QString TResumoCobranca::TextoEstado(Estado estado) {
    switch (estado) {
    case Estado::Aguardando:
        return QStringLiteral("aguardando pagamento");
    case Estado::Paga:
        return QStringLiteral(u"paga, c\u00F3digo n\u00E3o confirmado");
    case Estado::Vendida:
        return QStringLiteral("vendida");
    case Estado::Cancelada:
        return QStringLiteral("cancelada");
    }
    // Reached when the value matches no case above; the text is then empty.
    return {};
}
