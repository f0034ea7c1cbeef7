#pragma once

// The dialogue's steps: the question the bot asked last, which gives the customer's next answer its meaning
// (TAtendimento::AtenderEtapa). A conversation keeps its step as a plain number (TBotConversa::Etapa), and
// the charge (TCobrancaPix) and the operator's conversation list (TResumoConversa) read the same numbers.
namespace Etapas {

inline constexpr int Inicio = 0;                // nothing asked: a greeting opens the main menu
inline constexpr int MenuPrincipal = 1;         // buy, attendant, address, finish the open order, catalogue
inline constexpr int EscolhaProduto = 2;        // the product's code
inline constexpr int Quantidade = 5;            // 1 to 9 of the chosen product
inline constexpr int ResumoPedido = 6;          // the order summary: go on buying, finish (PIX), cancel
inline constexpr int NomeCompleto = 16;         // a new customer's full name
inline constexpr int Cpf = 17;                  // a new customer's CPF
inline constexpr int ConfirmaCancelamento = 21; // cancel the order, or back to the main menu

} // namespace Etapas
