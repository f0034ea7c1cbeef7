// The terminal demo as a user runs it: a customer's lines on standard input, the bot's replies on standard
// output, against a real database and the payment provider double.
#include "tests/support/TestDatabase.h"
#include "tests/support/WaitFor.h"
#include "tools/psp_double/TPspDouble.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The approval message with its line breaks as the terminal shows them.
QString AprovacaoExibida(const QString& cpf, const QString& pedido) {
    // With CPF 52998224725 and order 1 the code reads [CPF: 52998224725-1]; the order number is
    // not padded here.
    return u"\U0001F64B\U0001F3FC\u200D\u2640 *Seu pagamento ref: compra de PASSAPORTE/QUIOSQUE foi "
           u"aprovado!* \n"
           u"\n  *Mostre este c\u00F3digo para portaria:* \n\n  *[CPF: "_s +
           cpf + u"-"_s + pedido + u"]* \n\n  *Siga para entrada e boa divers\u00E3o!*\n"_s;
}

// Here the order number is padded to six digits. The number and amount hold only for the purchase
// typed by these tests on a fresh database.
const QString kCobranca = u"\U0001F64B\U0001F3FC\u200D\u2640 Sua compra est\u00E1 quase finalizando!\n\n"
                          u"\u2714 Pedido: *000001*\n\n"
                          u"\u2714 Forma de pagamento: *PIX* no valor de *R$100,00* \n\n"_s;

class Demo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(db.isValid()) << db.error().toStdString();
        ASSERT_TRUE(db.runSqlFile(TestDatabase::sourcePath(u"data/sql/schema.sql"_s)))
            << db.error().toStdString();
        ASSERT_TRUE(db.runSqlFile(TestDatabase::sourcePath(u"data/sql/demo-data.sql"_s)))
            << db.error().toStdString();
        // This local hides the process member of the same name until SetUp ends.
        TPspDouble::Credenciais demo;
        demo.accessKey = u"demo-access-key"_s;
        demo.secretKey = u"demo-secret-key"_s;
        demo.clientId = u"demo-client-id"_s;
        psp = std::make_unique<TPspDouble>(demo);
        ASSERT_TRUE(psp->iniciar());
    }

    void TearDown() override {
        // A test that stopped at a failed ASSERT may leave the program running; it is killed here
        // while its database and payment double still exist.
        if (demo.state() != QProcess::NotRunning) {
            demo.kill();
            demo.waitForFinished(10000);
        }
    }

    void Iniciar() {
        // Error output joins standard output, so it also shows up in saida when a check fails.
        demo.setProcessChannelMode(QProcess::MergedChannels);
        demo.start(QStringLiteral(DEMO_PATH),
                   {u"--socket"_s, db.socketPath(), u"--banco"_s, db.name(), u"--psp"_s,
                    psp->endereco().toString(), u"--pasta"_s, pasta.path()});
        ASSERT_TRUE(demo.waitForStarted(10000)) << demo.errorString().toStdString();
    }

    void Digitar(const QString& linha) { demo.write((linha + u'\n').toUtf8()); }
    // Lets the event loop run until the demo has ended; whether it has.
    bool Terminou(int limiteMs) {
        return waitSleeping([this] { return demo.state() == QProcess::NotRunning; }, limiteMs);
    }

    // Reads the output until it holds the text; false after the time limit or when the program ended.
    bool Aguardar(const QString& texto, int limiteMs = 90000) {
        waitSleeping(
            [&] {
                saida += QString::fromUtf8(demo.readAll());
                return saida.contains(texto) || demo.state() == QProcess::NotRunning;
            },
            limiteMs);
        saida += QString::fromUtf8(demo.readAll());
        return saida.contains(texto);
    }

    // First column of the first row as text; empty when there is no row.
    QString Valor(const QString& sql) {
        QSqlQuery q(db.db());
        EXPECT_TRUE(q.exec(sql));
        return q.next() ? q.value(0).toString() : QString();
    }

    TestDatabase db{u"demo"_s};
    std::unique_ptr<TPspDouble> psp;
    QTemporaryDir pasta;
    QProcess demo;
    QString saida;
};

} // namespace

TEST_F(Demo, CustomerBuysPaysAndGetsTheEntranceCode) {
    Iniciar();
    for (const QString& linha :
         {u"oi"_s, u"Maria da Silva"_s, u"529.982.247-25"_s, u"1"_s, u"1"_s, u"2"_s, u"2"_s})
        Digitar(linha);
    ASSERT_TRUE(Aguardar(kCobranca)) << saida.toStdString();
    ASSERT_EQ(psp->pedidos().size(), 1);
    EXPECT_EQ(psp->pedidos().first().status, u"pending"_s);

    Digitar(u"/pagar"_s);
    ASSERT_TRUE(Aguardar(AprovacaoExibida(u"52998224725"_s, u"1"_s))) << saida.toStdString();
    const QString orderId = Valor(u"SELECT order_id FROM prod_ecomerce_temp WHERE cod = 1"_s);
    ASSERT_FALSE(orderId.isEmpty());
    EXPECT_EQ(psp->pedido(orderId)->status, u"approved"_s);
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM pedido"_s), u"1"_s);

    Digitar(u"/sair"_s);
    ASSERT_TRUE(Terminou(30000));
    EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(demo.exitCode(), 0) << saida.toStdString();
}

// Piped input with no "/sair": the lines queued after "/pagar" wait for the approval, and the end of input
// ends the program once everything has run.
TEST_F(Demo, EndOfInputEndsAfterThePendingApproval) {
    Iniciar();
    demo.write("oi\nMaria da Silva\n52998224725\n1\n1\n2\n2\n/pagar\nobrigada\n");
    demo.closeWriteChannel();
    ASSERT_TRUE(Terminou(90000)) << saida.toStdString();
    saida += QString::fromUtf8(demo.readAll());
    EXPECT_EQ(demo.exitCode(), 0);
    const qsizetype aprovacao = saida.indexOf(AprovacaoExibida(u"52998224725"_s, u"1"_s));
    ASSERT_GE(aprovacao, 0) << saida.toStdString();
    EXPECT_GT(saida.indexOf(u"[Cliente Demo] obrigada"_s), aprovacao) << saida.toStdString();
}

TEST_F(Demo, PayingWithoutAChargeSaysSoAndCarriesOn) {
    Iniciar();
    Digitar(u"/pagar"_s);
    ASSERT_TRUE(
        Aguardar(u"[demo] o cliente ainda não tem cobrança PIX (finalize uma compra com a opção 2)."_s))
        << saida.toStdString();
    Digitar(u"oi"_s);
    ASSERT_TRUE(Aguardar(u"Identifiquei que você é novo aqui."_s)) << saida.toStdString();
    Digitar(u"/sair"_s);
    ASSERT_TRUE(Terminou(30000));
    EXPECT_EQ(demo.exitCode(), 0);
}
