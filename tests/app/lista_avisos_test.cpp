// The operator's notice list: every notice read whole in its row, and a database error without its statement.
#include "app/TListaAvisos.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The data module's error text for a failed statement (the statement and the server's message).
QString ErroDoBanco(const QString& sql, const QString& servidor) {
    return u"Erro na execução do SQL: \r \""_s + sql + u"\r\n\" \r ERRO: "_s + servidor;
}

} // namespace

TEST(ListaAvisos, ADatabaseErrorShowsWhatTheServerSaidNotTheStatement) {
    struct Caso {
        const char* nome;
        QString texto;
        QString mostrado;
    };
    const Caso casos[] = {
        {"the server's message",
         ErroDoBanco(u"SELECT status FROM prod_ecomerce_temp WHERE cod = ?"_s,
                     u"MySQL server has gone away"_s),
         u"Erro no banco de dados: MySQL server has gone away"_s},
        {"no message from the server", ErroDoBanco(u"UPDATE cliente SET nome = ? WHERE codigo = ?"_s, {}),
         u"Erro no banco de dados."_s},
        {"any other notice is shown as it is", u"Falha ao consultar o pagamento do pedido 000042"_s,
         u"Falha ao consultar o pagamento do pedido 000042"_s},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TListaAvisos lista;
        lista.Adicionar(caso.texto);
        ASSERT_EQ(lista.count(), 1);
        const QString linha = lista.item(0)->text();
        EXPECT_TRUE(linha.endsWith(caso.mostrado)) << linha.toStdString();
        EXPECT_EQ(lista.item(0)->toolTip(), caso.mostrado);
        for (const QString& sql : {u"SELECT"_s, u"UPDATE"_s, u"prod_ecomerce_temp"_s})
            EXPECT_FALSE(linha.contains(sql) || lista.item(0)->toolTip().contains(sql))
                << linha.toStdString();
        EXPECT_EQ(lista.Textos(), QStringList{caso.texto}) << "the text given stays whole";
    }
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
    QApplication::processEvents();
    const QRect curto = lista.visualItemRect(lista.item(0));
    const QRect quebrado = lista.visualItemRect(lista.item(1));
    EXPECT_GE(quebrado.height(), 3 * curto.height()) << "the long notice takes several lines";
    EXPECT_LE(quebrado.right(), lista.viewport()->width()) << "and none of them runs out of the list";
    EXPECT_TRUE(lista.item(1)->text().endsWith(longo));
}
