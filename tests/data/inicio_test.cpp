#include "BancoDeTeste.h"

#include "common/TDialogs.h"
#include "common/TIniFile.h"
#include "data/EErroBanco.h"
#include "data/TArquivoConexao.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Start-up from ERP.INI and the connection file in a program folder, with the operator's message boxes
// caught.
class Inicio : public ::testing::Test {
protected:
    TestDatabase db{QStringLiteral("inicio")};
    QTemporaryDir pasta;
    QStringList mensagens;

    void SetUp() override {
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // half-built schema. TearDown still runs.
        ASSERT_TRUE(db.runSqlFile(TestDatabase::sourcePath(QStringLiteral("data/sql/schema.sql"))))
            << db.error().toStdString();
        // The handler holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed. Collecting the texts also lets a test assert that no message was
        // shown.
        TDialogs::setHandler([this](TDialogs::Kind, const QString&, const QString& texto) {
            mensagens << texto;
            return true;
        });
    }
    void TearDown() override { TDialogs::resetHandler(); }

    QString ini() const { return pasta.filePath(QStringLiteral("ERP.INI")); }
    void escreveIni(const QByteArray& conteudo) {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    // The socket is left unset on purpose of the folder tests, where ERP.INI supplies it; a test
    // that bypasses ERP.INI has to fill it in itself.
    TParametrosConexao conexao() const {
        TParametrosConexao c;
        c.banco = db.name();
        c.host = QStringLiteral("localhost");
        c.usuario = QStringLiteral("root");
        c.porta = 3306;
        return c;
    }
    // ERP.INI naming BRIVO.CFG, with the test server's socket.
    void preparaPasta(const QByteArray& extra = {}) {
        // extra comes last and so falls into the CHATBOT section. Callers pass whole lines with
        // their CRLF.
        escreveIni(
            "[SERVIDOR]\r\nSERVIDOR LOGADO=BRIVO\r\n[ATUALIZADOR]\r\nCNPJ=11.111.111/0001-11\r\nOUTRO=x\r\n"
            "[CHATBOT]\r\nMYSQL SOCKET=" +
            db.socketPath().toUtf8() + "\r\n" + extra);
    }
};

TEST_F(Inicio, ConnectsFromTheConnectionFileAndLoadsTheRows) {
    preparaPasta();
    ASSERT_TRUE(TArquivoConexao::Gravar(pasta.filePath(QStringLiteral("BRIVO.CFG")), conexao()));
    // The rows are decoys for each other. Company 2 is inserted first but company 1 is expected,
    // and account 2 is expected although account 1 comes first, so taking the first inserted row
    // would fail one of the checks.
    db.exec(QStringLiteral(
        "INSERT INTO parametros (empresa, fantasia, cnpj, site1, tipomovpadrao, historico_venda, "
        "tabelapadrao, pix, condicao, uf) VALUES (2, 'OUTRA', '2', '', 0, 0, 0, 0, 0, 'RJ'), (1, "
        "'CLUBE', '22.222.222/0001-22', 'https://x', 3, 4, 5, 6, 7, 'SP')"));
    db.exec(QStringLiteral(
        "INSERT INTO conta_banco (codigo, pix_client_id, pix_secret_key, pix_acess_key, pix_ambiente, "
        "pix_carteira) VALUES (1, 'a', 'b', 'c', 1, 'd'), (2, 'cid', 'sec', 'acc', 0, 'w')"));
    {
        // The inner scope matters: the CNPJ is written on exit, so dao has to be gone before
        // ERP.INI is read below.
        TBotDAO dao;
        EXPECT_TRUE(dao.DataModuleCreate(pasta.path()));
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
        EXPECT_TRUE(dao.Conectado());
        EXPECT_EQ(dao.Empresa(), 1);
        const TParametros& p = dao.Parametros();
        EXPECT_EQ(p.fantasia, QStringLiteral("CLUBE"));
        EXPECT_EQ(p.uf, QStringLiteral("SP"));
        EXPECT_EQ(p.site1, QStringLiteral("https://x"));
        // Packs five one-digit columns into one number: 3, 4, 5, 6 and 7 give 34567. Two swapped
        // columns would change it.
        EXPECT_EQ(p.tipomovpadrao * 10000 + p.historico_venda * 1000 + p.tabelapadrao * 100 + p.pix * 10 +
                      p.condicao,
                  34567);
        // The value of the parameter row wins over the 11.111.111/0001-11 that ERP.INI held at the
        // start.
        EXPECT_EQ(dao.CNPJ(), QStringLiteral("22.222.222/0001-22"));
        const TContaPix& c = dao.ContaPix();
        EXPECT_EQ(c.codigo, 2);
        // Joined in a fixed order, so one comparison catches a missing or swapped text column.
        EXPECT_EQ(c.pix_client_id + c.pix_secret_key + c.pix_acess_key + c.pix_carteira,
                  QStringLiteral("cidsecaccw"));
        EXPECT_EQ(c.pix_ambiente, 0);
    }
    // Exit writes the CNPJ back and leaves the rest of ERP.INI alone.
    QFile f(ini());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(),
              "[SERVIDOR]\r\nSERVIDOR LOGADO=BRIVO\r\n[ATUALIZADOR]\r\nCNPJ=22.222.222/0001-22\r\nOUTRO=x\r\n"
              "[CHATBOT]\r\nMYSQL SOCKET=" +
                  db.socketPath().toUtf8() + "\r\n");
}

TEST_F(Inicio, MissingRowsLeaveEmptyValues) {
    // The CHAVE CFG line and the last argument of Gravar below must agree, otherwise the
    // connection file cannot be read back. The tables stay empty here, and a successful start must
    // not depend on their rows.
    preparaPasta("CHAVE CFG=0x5A\r\n");
    ASSERT_TRUE(TArquivoConexao::Gravar(pasta.filePath(QStringLiteral("BRIVO.CFG")), conexao(), 0x5A));
    TBotDAO dao;
    EXPECT_TRUE(dao.DataModuleCreate(pasta.path()));
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();
    EXPECT_EQ(dao.Parametros().fantasia, QString());
    EXPECT_EQ(dao.Parametros().pix, 0);
    EXPECT_EQ(dao.ContaPix().pix_client_id, QString());
    // Without a parameter row the CNPJ of ERP.INI stays.
    EXPECT_EQ(dao.CNPJ(), QStringLiteral("11.111.111/0001-11"));
}

// nome has two uses: prepara picks its branch by it, and it becomes the suffix of the test's name.
// Renaming a case therefore means changing the string in prepara as well. The suffix may hold only
// letters, digits and underscores.
struct CasoFalha {
    const char* nome;
    const char* motivo; // the error's own text after the fixed sentence (a regular expression)
};

class InicioFalho : public Inicio, public ::testing::WithParamInterface<CasoFalha> {
protected:
    // Sets up the fault named by the parameter. MissingFile matches no branch, so no connection
    // file is written, which is the fault it needs; a misspelt name would silently end up the same
    // way. A failed assertion leaves this helper but not the calling test.
    void prepara() {
        const std::string nome = GetParam().nome;
        const QString cfg = pasta.filePath(QStringLiteral("BRIVO.CFG"));
        if (nome == "SixLines") {
            QFile f(cfg);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Six well-formed lines, too few for the reader, so the file is refused as incomplete
            // and not for its content.
            f.write("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
        } else if (nome == "WrongKey") {
            // ERP.INI has no CHAVE CFG line in this case, so the file is read with the default
            // key. The mismatch shows as text that does not convert to an integer.
            ASSERT_TRUE(TArquivoConexao::Gravar(cfg, conexao(), 0x11));
        } else if (nome == "UnknownDatabase") {
            TParametrosConexao c = conexao();
            c.banco = QStringLiteral("nao_existe");
            ASSERT_TRUE(TArquivoConexao::Gravar(cfg, c));
        } else if (nome == "NoSocket") {
            // Overwrites the ERP.INI of preparaPasta, which is why prepara has to run after it.
            // With host "localhost" the client library connects through the Unix socket and not
            // the port, so a bad socket path is enough to make the connection fail.
            escreveIni("[SERVIDOR]\r\nSERVIDOR LOGADO=BRIVO\r\n[ATUALIZADOR]\r\nCNPJ=11.111.111/0001-11\r\n"
                       "[CHATBOT]\r\nMYSQL SOCKET=/nonexistent/mysql.sock\r\n");
            ASSERT_TRUE(TArquivoConexao::Gravar(cfg, conexao()));
        }
    }
};

TEST_P(InicioFalho, ShowsTheMessageAndCarriesOnWithoutDatabase) {
    preparaPasta();
    prepara();
    {
        TBotDAO dao;
        QString erro;
        EXPECT_FALSE(dao.DataModuleCreate(pasta.path(), &erro));
        EXPECT_TRUE(mensagens.isEmpty()) << "the caller shows the error";
        const QRegularExpression esperado(
            QStringLiteral("^Instale o MYSQL SERVER ou configure corretamente\\. ") +
            QString::fromUtf8(GetParam().motivo));
        EXPECT_TRUE(esperado.match(erro).hasMatch()) << erro.toStdString();
        EXPECT_FALSE(dao.Conectado());
        EXPECT_EQ(dao.Parametros().fantasia, QString());
        EXPECT_EQ(dao.CNPJ(), QStringLiteral("11.111.111/0001-11"));
        EXPECT_THROW(dao.ValidaProduto(1), EErroBanco);
        EXPECT_EQ(dao.InsereItemPedido(0, 1, QStringLiteral("1@c.us"), 1, 1, 1), -1);
        // Without a connection, the statement runner still raises in its own form.
        try {
            dao.RetornaValor(QStringLiteral("SELECT nome FROM produto WHERE codigo = ?"), {1},
                             QStringLiteral("S"));
            ADD_FAILURE() << "no error";
        } catch (const EErroBanco& erro) {
            const QString inicio = QStringLiteral(
                "Erro na execução do SQL: \r \"SELECT nome FROM produto WHERE codigo = ?\r\n\" \r ERRO: ");
            EXPECT_TRUE(erro.Mensagem().startsWith(inicio)) << erro.Mensagem().toStdString();
            EXPECT_GT(erro.Mensagem().size(), inicio.size());
        }
    }
    EXPECT_EQ(TIniFile(ini()).ReadString(QStringLiteral("ATUALIZADOR"), QStringLiteral("CNPJ")),
              QStringLiteral("11.111.111/0001-11"));
}

// The file patterns allow any folder before BRIVO.CFG because the temporary path differs from run
// to run. NoSocket accepts two wordings, as client libraries phrase that error differently.
INSTANTIATE_TEST_SUITE_P(
    Casos, InicioFalho,
    ::testing::Values(CasoFalha{"MissingFile",
                                "N.o foi poss.vel ler o arquivo de conex.o \".*BRIVO\\.CFG\"\\.$"},
                      CasoFalha{"SixLines", "Arquivo de conex.o \".*BRIVO\\.CFG\" incompleto\\.$"},
                      CasoFalha{"WrongKey", "'.*' is not a valid integer value$"},
                      CasoFalha{"UnknownDatabase", "Unknown database 'nao_existe'$"},
                      CasoFalha{"NoSocket", "Can't connect to local (MySQL|server) .*"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Inicio, EmptyBaseNameLooksForDotCfg) {
    // Without a SERVIDOR section the base name is empty, so the name of the connection file
    // shrinks to its extension.
    escreveIni("[CHATBOT]\r\nMYSQL SOCKET=" + db.socketPath().toUtf8() + "\r\n");
    ASSERT_TRUE(TArquivoConexao::Gravar(pasta.filePath(QStringLiteral(".CFG")), conexao()));
    TBotDAO dao;
    EXPECT_TRUE(dao.DataModuleCreate(pasta.path()));
}

TEST_F(Inicio, ExplicitParametersTouchNoIniFile) {
    TParametrosConexao c = conexao();
    c.socket = db.socketPath();
    {
        // Closed before the check below, so that a write on exit would be noticed too. Given
        // parameters directly, the object must not create an ERP.INI.
        TBotDAO dao;
        EXPECT_TRUE(dao.DataModuleCreate(c));
    }
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST(VersaoExe, FourNumbersFromTheBuild) {
    const QString versao = TBotDAO::VersaoExe();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(versao).hasMatch())
        << versao.toStdString();
    // Only the start is compared, since the build's version may have fewer than the four numbers
    // checked above.
    EXPECT_TRUE(versao.startsWith(QStringLiteral(CHATBOT_VERSION)));
    // Asked of an object that was never connected: the version must not need a database.
    EXPECT_EQ(TBotDAO().Versao(), versao);
}

class Executor : public ::testing::Test {
protected:
    // Must be declared before dao, which is a reference to an object that banco provides.
    BancoDeTeste banco{QStringLiteral("executor"), true};
    TBotDAO& dao = banco.dao();
};

TEST_F(Executor, ExecuteModeGivesOk) {
    // Mode "E" runs a statement that yields no rows and answers with a fixed "OK". The text does
    // not say whether a row changed, so the next check reads the table.
    EXPECT_EQ(dao.RetornaValor(QStringLiteral("UPDATE produto SET nome = ? WHERE codigo = ?"),
                               {QStringLiteral("NOVO"), 1}, QStringLiteral("E")),
              QStringLiteral("OK"));
    EXPECT_EQ(banco.valor(QStringLiteral("SELECT nome FROM produto WHERE codigo = 1")).toString(),
              QStringLiteral("NOVO"));
}

TEST_F(Executor, ReadModeGivesFirstColumnOfFirstRow) {
    // Several rows and two columns qualify, but only the name in the row of product 2 comes back.
    // ORDER BY makes that first row definite.
    EXPECT_EQ(
        dao.RetornaValor(QStringLiteral("SELECT nome, custo FROM produto WHERE codigo >= ? ORDER BY codigo"),
                         {2}, QStringLiteral("C")),
        QStringLiteral("PASSAPORTE INFANTIL"));
    // No matching row reads as an empty string and is not an error, so a caller cannot tell it
    // from an empty column.
    EXPECT_EQ(dao.RetornaValor(QStringLiteral("SELECT nome FROM produto WHERE codigo = ?"), {777},
                               QStringLiteral("C")),
              QString());
    // Numbers come back as text too, here "25" with no decimals.
    EXPECT_EQ(dao.RetornaValor(QStringLiteral("SELECT custo FROM produto WHERE codigo = ?"), {2}, QString()),
              QStringLiteral("25"));
    // A NULL is no value, not a zero: an aggregate over no rows must read as empty.
    EXPECT_EQ(dao.RetornaValor(QStringLiteral("SELECT MIN(codigo) FROM produto WHERE codigo = ?"), {777},
                               QStringLiteral("C")),
              QString());
}

TEST_F(Executor, RowsModeGivesEveryRow) {
    const QList<QVariantList> linhas = dao.RetornaLinhas(
        QStringLiteral("SELECT codigo, nome FROM produto WHERE codigo BETWEEN ? AND ? ORDER BY codigo"),
        {2, 3});
    // Fatal, since the indexing below needs both rows.
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas.at(0).at(0).toInt(), 2);
    EXPECT_EQ(linhas.at(1).at(1).toString(), QStringLiteral("QUIOSQUE GRANDE"));
    EXPECT_TRUE(
        dao.RetornaLinhas(QStringLiteral("SELECT codigo FROM produto WHERE codigo = ?"), {777}).isEmpty());
    // A failed query throws, so an empty list can be taken to mean that no row matched.
    EXPECT_THROW(dao.RetornaLinhas(QStringLiteral("SELECT x FROM nada"), {}), EErroBanco);
}

TEST_F(Executor, ErrorCarriesTheStatementAndTheServerMessage) {
    try {
        dao.RetornaValor(QStringLiteral("UPDATE nada SET x = ?"), {1}, QStringLiteral("E"));
        FAIL() << "no error";
    } catch (const EErroBanco& erro) {
        // The statement is quoted with its placeholder, not the bound value 1. It has no line end
        // of its own, so CRLF is added before the closing quote.
        EXPECT_EQ(
            erro.Mensagem(),
            QStringLiteral("Erro na execução do SQL: \r \"UPDATE nada SET x = ?\r\n\" \r ERRO: Table '") +
                banco.db().name() + QStringLiteral(".nada' doesn't exist"));
    }
    try {
        // This statement already ends in a line feed, and the expected text shows that nothing
        // more is added to it.
        dao.RetornaValor(QStringLiteral("INSERT INTO produto (codigo) VALUES (?)\n"), {1},
                         QStringLiteral("E"));
        FAIL() << "no error";
    } catch (const EErroBanco& erro) {
        EXPECT_EQ(erro.Mensagem(),
                  QStringLiteral("Erro na execução do SQL: \r \"INSERT INTO produto (codigo) VALUES (?)\n\" "
                                 "\r ERRO: Duplicate entry '1' for key 'PRIMARY'"));
    }
    // The module carries on after a failed statement.
    EXPECT_EQ(dao.ValidaProduto(1), 1);
}

TEST_F(Executor, ReloadSeesEditsOfTheManagementSystem) {
    banco.exec(QStringLiteral("UPDATE parametros SET site1 = 'https://novo' WHERE empresa = 1"));
    // The parameters are a copy taken at start-up; an edit made in the table stays unseen until
    // CarregaParametros runs.
    EXPECT_NE(dao.Parametros().site1, QStringLiteral("https://novo"));
    dao.CarregaParametros();
    EXPECT_EQ(dao.Parametros().site1, QStringLiteral("https://novo"));
}

} // namespace
