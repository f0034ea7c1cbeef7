// A notice as the operator reads it: in Portuguese, without the statement of a failed database request, and
// with time limits in whole seconds or a decimal comma.
#include "app/TTextoOperador.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// Runs a table of notices through TTextoOperador::Legivel and compares each result whole, so a
// stray space or a lost full stop fails too. The last two rows must come back unchanged.
TEST(TextoOperador, EveryNoticeReadsInTheOperatorsWords) {
    struct Caso {
        // Printed when a row fails, to tell which one it was.
        const char* nome;
        QString aviso;
        QString legivel;
    };
    // Of a database error only the part after "ERRO: " is kept; when that is empty, the sentence
    // ends in a full stop instead of a colon. The page's English reasons are replaced inside the
    // sentence and the words around them stay. For time limits, 10000 ms becomes 10 s and 7.5 s
    // becomes 7,5 s, yet the dot in R$1.234,50 must survive, so a plain swap of dots for commas
    // would break that row.
    const Caso casos[] = {
        {"a database error: what the server said",
         u"Erro na execução do SQL: \r \"SELECT status FROM prod_ecomerce_temp WHERE cod = ?\r\n\" \r ERRO: "
         u"MySQL server has gone away"_s,
         u"Erro no banco de dados: MySQL server has gone away"_s},
        {"a database error without the server's message",
         u"Erro na execução do SQL: \r \"UPDATE cliente SET nome = ?\r\n\" \r ERRO: "_s,
         u"Erro no banco de dados."_s},
        {"the page's reason for a send",
         u"Código de entrada do pedido 000042 não enviado (the web client did not send the message); nova "
         u"tentativa na próxima consulta"_s,
         u"Código de entrada do pedido 000042 não enviado (o WhatsApp Web não enviou a mensagem); nova "
         u"tentativa na próxima consulta"_s},
        {"the page's reason with what it is about",
         u"Cobrança PIX do pedido 000043 não enviada: invalid number 5511"_s,
         u"Cobrança PIX do pedido 000043 não enviada: número inválido: 5511"_s},
        {"a time limit in milliseconds", u"Falha no provedor: tempo esgotado (10000 ms)"_s,
         u"Falha no provedor: tempo esgotado (10 s)"_s},
        {"a time limit with a fraction",
         u"Código de entrada do pedido 000042 não enviado (a página não informou o envio em 7.5 s)"_s,
         u"Código de entrada do pedido 000042 não enviado (a página não informou o envio em 7,5 s)"_s},
        {"a duration and amounts stay",
         u"WhatsApp de volta às 10:05:00, após 2 min 05 s fora do ar; R$1.234,50"_s,
         u"WhatsApp de volta às 10:05:00, após 2 min 05 s fora do ar; R$1.234,50"_s},
        {"a notice already in the operator's words", u"Sem banco de dados: verifique o ERP.INI."_s,
         u"Sem banco de dados: verifique o ERP.INI."_s},
    };
    // An expectation, not an assertion, so one failing row does not hide the rows after it.
    for (const Caso& caso : casos)
        EXPECT_EQ(TTextoOperador::Legivel(caso.aviso), caso.legivel) << caso.nome;
}
