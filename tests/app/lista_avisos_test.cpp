// The operator's notice list: every notice read whole in its row, in the operator's words.
#include "app/TListaAvisos.h"
#include "tests/support/WaitFor.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The data module's error text for a failed statement (the statement and the server's message).
QString ErroDoBanco(const QString& sql, const QString& servidor) {
    // The statement comes first and the server's message last, after "ERRO: ", so a test can give
    // each its own text and tell them apart in the result.
    return u"Erro na execução do SQL: \r \""_s + sql + u"\r\n\" \r ERRO: "_s + servidor;
}

} // namespace

// The same error added twice leaves one row. Its text puts the count "(2x) " before the readable
// message, its tooltip holds that message without a count, and Textos() still returns the raw
// error, once.
TEST(ListaAvisos, ShowsANoticeInTheOperatorsWordsAndKeepsItAsGiven) {
    const QString erro = ErroDoBanco(u"SELECT status FROM prod_ecomerce_temp WHERE cod = ?"_s,
                                     u"MySQL server has gone away"_s);
    TListaAvisos lista;
    lista.Adicionar(erro);
    lista.Adicionar(erro);
    // Stops the test on failure, since the lines below dereference item(0), which is null in an
    // empty list.
    ASSERT_EQ(lista.count(), 1);
    const QString mostrado = u"Erro no banco de dados: MySQL server has gone away"_s;
    EXPECT_TRUE(lista.item(0)->text().endsWith(u"(2x) "_s + mostrado)) << lista.item(0)->text().toStdString();
    EXPECT_EQ(lista.item(0)->toolTip(), mostrado);
    EXPECT_EQ(lista.Textos(), QStringList{erro}) << "the text given stays whole";
}

TEST(ListaAvisos, ALongNoticeWrapsInItsRowInsteadOfBeingCut) {
    TListaAvisos lista;
    lista.resize(232, 300);
    lista.show();
    const QString longo =
        u"O navegador embutido é o Chromium 102; o WhatsApp Web atual pede o Chromium 122 ou "
        u"mais novo. Compile o programa com o Qt 6.8 ou mais novo."_s;
    lista.Adicionar(u"curto"_s);
    lista.Adicionar(longo);
    // The row rectangles are measured only after the pending show, resize and layout events have
    // run.
    runPendingEvents();
    const QRect curto = lista.visualItemRect(lista.item(0));
    const QRect quebrado = lista.visualItemRect(lista.item(1));
    // The one-word row serves as the measure of a single line, so the check holds for different
    // fonts: with a short row of 18 pixels, the long one must reach 54.
    EXPECT_GE(quebrado.height(), 3 * curto.height()) << "the long notice takes several lines";
    EXPECT_LE(quebrado.right(), lista.viewport()->width()) << "and none of them runs out of the list";
    EXPECT_TRUE(lista.item(1)->text().endsWith(longo));
}
