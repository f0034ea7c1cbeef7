#include "data/TBotDAO.h"

#include "common/TIniFile.h"
#include "data/EErroBanco.h"
#include "data/TArquivoConexao.h"
#include "data/TTextoUtil.h"

#include <QAtomicInt>
#include <QDate>
#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

Q_LOGGING_CATEGORY(lcBanco, "chatbot.banco")

namespace {

// The two values of flag columns such as ativo and pagamento_enviado. They are bound as
// parameters, so they need no quoting in the statement text.
const QString kS = QStringLiteral("S");
const QString kN = QStringLiteral("N");
// Keycap: the digit, variation selector 16 and the combining enclosing keycap.
const QString kKeycap = QStringLiteral(u"\uFE0F\u20E3");
const QString kDinheiro = QStringLiteral(u"\U0001F4B5");
// One visible figure made of a woman, a skin tone, a zero-width joiner and a briefcase. The order
// of the code points matters: without the joiner they show as separate symbols.
const QString kAtendente = QStringLiteral(u"\U0001F469\U0001F3FC\u200D\U0001F4BC");
// Two characters, a backslash and an n, not a line break. The texts built here use this pair
// between lines, so a real line break added to them would be a second, different separator.
const QString kQuebra = QStringLiteral("\\n");

// Widths of the text columns the bot writes; longer values are cut so they are stored the same way under a
// strict and a permissive server.
constexpr int kLargNome = 150;
constexpr int kLargCpf = 20;
constexpr int kLargFone = 20;
constexpr int kLargConversa = 200;
constexpr int kLargDescricao = 500;

// Prepared statements kept per connection; texts built by callers are few, but the cache stays bounded.
constexpr qsizetype kMaxPreparadas = 128;

// Server errors that mean the connection is gone (server restarted, network cut, connection killed).
bool conexaoPerdida(int codigo) {
    switch (codigo) {
    case 1053: // server shutdown in progress
    case 1927: // connection killed
    case 2002: // cannot connect through the socket
    case 2003: // cannot connect to the host
    case 2006: // server has gone away
    case 2013: // lost connection during query
    case 2055: // lost connection at reading
    case 4031: // disconnected by the server for inactivity
        return true;
    // Anything else, including the 0 of an error that did not come from the server, is an ordinary
    // failure: executa passes it to the caller without reconnecting.
    default:
        return false;
    }
}

// Of those, the ones where the request certainly did not run; after 2013 and 2055 it may have.
bool naoExecutou(int codigo) {
    return conexaoPerdida(codigo) && codigo != 2013 && codigo != 2055;
}

QString textoErro(const QSqlError& erro) {
    // The server's own words come first; the driver's fuller text serves when the server sent
    // none.
    return erro.databaseText().isEmpty() ? erro.text() : erro.databaseText();
}

EErroBanco erroSql(const QString& sql, const QString& mensagem, int nativo) {
    QString texto = sql;
    // Statements that already end with a line feed, such as those in GravaCliente, get no second
    // line end.
    if (!texto.endsWith(u'\n'))
        texto += QStringLiteral("\r\n");
    return EErroBanco(QStringLiteral("Erro na execução do SQL: ") + u'\r' + QStringLiteral(" \"") + texto +
                          QStringLiteral("\" ") + u'\r' + QStringLiteral(" ERRO: ") + mensagem,
                      nativo);
}

EErroBanco erroSql(const QString& sql, const QSqlError& erro) {
    return erroSql(sql, textoErro(erro), erro.nativeErrorCode().toInt());
}

// MySQL 5.7 and 8.0 run only some kinds of statement as prepared statements and refuse the others with error
// 1295 (START TRANSACTION, ROLLBACK, LOCK TABLES among them). The test server, MariaDB, accepts more, so the
// module holds to the kinds the club's server takes; of those, only the data statements are wanted here
// (transactions go through the driver's calls).
constexpr int kErroNaoPreparavel = 1295;

// Judges a statement by its first word alone. Leading blanks are skipped, but a text that starts
// with a parenthesis or an SQL comment has no first word here and is refused.
bool preparavelNoMySql(const QString& sql) {
    static const QRegularExpression primeiraPalavra(QStringLiteral("^\\s*([A-Za-z]+)"));
    static const QStringList aceitas{QStringLiteral("SELECT"),  QStringLiteral("INSERT"),
                                     QStringLiteral("UPDATE"),  QStringLiteral("DELETE"),
                                     QStringLiteral("REPLACE"), QStringLiteral("DO"),
                                     QStringLiteral("SET")};
    const QRegularExpressionMatch m = primeiraPalavra.match(sql);
    if (!m.hasMatch())
        return false;
    const QString palavra = m.captured(1).toUpper();
    // SET is accepted in general, but not this form. Folding the blanks first lets "set
    // transaction" be caught as well.
    if (palavra == QStringLiteral("SET") &&
        sql.simplified().toUpper().startsWith(QStringLiteral("SET TRANSACTION")))
        return false;
    return aceitas.contains(palavra);
}

// A SELECT with FOR UPDATE counts as a read too. The ones in this class run inside a transaction,
// where executa repeats nothing, so the lock is never taken again by a silent retry.
bool ehLeitura(const QString& sql) {
    const QString inicio = sql.trimmed().left(6);
    return inicio.compare(QStringLiteral("SELECT"), Qt::CaseInsensitive) == 0;
}

// A value as the server gets it: text reduced to the Windows-1252 characters the database can hold.
QVariant valorBanco(const QVariant& valor) {
    // Only text is converted. Numbers, dates and byte arrays, such as the image given to
    // RegistraFolder, go to the driver unchanged.
    if (valor.typeId() == QMetaType::QString)
        return ParaAnsi(valor.toString());
    return valor;
}

// Text the bot writes into a column of the given width; never null.
QVariant textoBanco(const QString& valor, int largura) {
    // The cut comes after the conversion, so the width counts the characters that will be stored.
    // A null QString would be bound as SQL NULL, hence the change to an empty text below.
    const QString texto = ParaAnsi(valor).left(largura);
    return texto.isNull() ? QStringLiteral("") : texto;
}

QString moeda(const QString& prefixo, double valor) {
    return prefixo + FormataValor(valor);
}

// The one open-order-with-a-charge condition, on prod_ecomerce_temp aliased t: a charge exists, no payment
// or a payment whose message is still due, not closed. Binds "N". Callers add the customer and the day.
const QString kCobrancaAberta =
    QStringLiteral("(t.pagamento_id IS NULL OR (t.pagamento_id IS NOT NULL AND t.pagamento_enviado = ?)) AND "
                   "t.order_id IS NOT NULL AND t.finalizado IS NULL");

// The customer's open order with a charge, today; binds the customer and "N".
const QString kPedidoAberto =
    QStringLiteral("t.cliente = ? AND t.data_pagamento = CURDATE() AND ") + kCobrancaAberta;

} // namespace

// Qt finds connections by name across the whole process. The counter gives each object a name of
// its own, so two of them cannot replace or close each other's connection.
TBotDAO::TBotDAO(QObject* parent) : QObject(parent) {
    static QAtomicInt contador;
    FNomeConexao = QStringLiteral("TBotDAO_%1").arg(contador.fetchAndAddRelaxed(1));
    F_versao = VersaoExe();
}

// The order matters: the CNPJ is written back first, then fechaConexao drops the cached queries,
// which must be gone before removeDatabase takes away the connection they were made on.
TBotDAO::~TBotDAO() {
    DataModuleDestroy();
    fechaConexao();
    QSqlDatabase::removeDatabase(FNomeConexao);
}

QString TBotDAO::VersaoExe() {
#ifdef CHATBOT_VERSION
    QStringList partes = QStringLiteral(CHATBOT_VERSION).split(u'.');
    while (partes.size() < 4)
        partes << QStringLiteral("0");
    QStringList numeros;
    // Parts after the fourth are ignored and each one is held to 16 bits, so 65537 would come out
    // as 1.
    for (qsizetype i = 0; i < 4; ++i)
        numeros << QString::number(partes.at(i).toUInt() & 0xFFFF);
    return numeros.join(u'.');
#else
    return {};
#endif
}

bool TBotDAO::DataModuleCreate(const QString& pastaPrograma, QString* erro) {
    F_empresa = 1;
    F_versao = VersaoExe();
    FArquivoIni = QDir(pastaPrograma).filePath(QStringLiteral("ERP.INI"));
    const TIniFile ini(FArquivoIni);
    const QString base = ini.ReadString(QStringLiteral("SERVIDOR"), QStringLiteral("SERVIDOR LOGADO"));
    F_CNPJ = ini.ReadString(QStringLiteral("ATUALIZADOR"), QStringLiteral("CNPJ"));
    const unsigned char chave =
        TArquivoConexao::ChaveDe(ini.ReadString(QStringLiteral("CHATBOT"), QStringLiteral("CHAVE CFG")));
    const QString socket = ini.ReadString(QStringLiteral("CHATBOT"), QStringLiteral("MYSQL SOCKET"));
    return iniciaOuAvisa(
        [&] {
            TParametrosConexao conexao =
                TArquivoConexao::Ler(QDir(pastaPrograma).filePath(base + QStringLiteral(".CFG")), chave);
            conexao.socket = socket;
            return conexao;
        },
        erro);
}

bool TBotDAO::DataModuleCreate(const TParametrosConexao& conexao, QString* erro) {
    F_empresa = 1;
    F_versao = VersaoExe();
    FArquivoIni.clear();
    return iniciaOuAvisa([&] { return conexao; }, erro);
}

bool TBotDAO::iniciaOuAvisa(const std::function<TParametrosConexao()>& conexao, QString* erro) {
    try {
        return iniciaConexao(conexao());
    } catch (const EErroBanco& falha) {
        if (erro)
            *erro = QStringLiteral("Instale o MYSQL SERVER ou configure corretamente. ") + falha.Mensagem();
        return false;
    }
}

// Failure leaves by exception, so the return value can only be true. The old connection is closed
// first because its cached queries and transaction state mean nothing to the new one.
bool TBotDAO::iniciaConexao(const TParametrosConexao& conexao) {
    fechaConexao();
    FConexao = conexao;
    // Set before the first attempt, so that with the server away garanteConexao still has
    // parameters to try later.
    FConfigurada = true;
    // The new parameters may point to another database, so the company and PIX rows must be read
    // again.
    FLinhasCarregadas = false;
    abreConexao();
    carregaLinhas();
    return true;
}

// Works once per object. The destructor calls it again after an explicit call, and the flag keeps
// that second call from writing the file.
void TBotDAO::DataModuleDestroy() {
    if (FDestruido)
        return;
    FDestruido = true;
    if (!FArquivoIni.isEmpty())
        TIniFile(FArquivoIni).WriteString(QStringLiteral("ATUALIZADOR"), QStringLiteral("CNPJ"), F_CNPJ);
}

// Tells what the driver believes, without asking the server: a connection cut from the other side
// still counts as open until a statement fails on it. The false argument keeps the question itself
// from opening the connection.
bool TBotDAO::Conectado() const {
    return QSqlDatabase::contains(FNomeConexao) && QSqlDatabase::database(FNomeConexao, false).isOpen();
}

void TBotDAO::abreConexao() {
    if (!FConfigurada)
        throw EErroBanco(QStringLiteral("Sem conexão com o banco de dados."));
    // A name already registered is reused, because adding it again would make Qt replace the
    // existing connection under the same name.
    QSqlDatabase db = QSqlDatabase::contains(FNomeConexao)
                          ? QSqlDatabase::database(FNomeConexao, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), FNomeConexao);
    db.setDatabaseName(FConexao.banco);
    db.setHostName(FConexao.host);
    db.setPort(FConexao.porta);
    db.setUserName(FConexao.usuario);
    db.setPassword(FConexao.senha);
    // Bounded waits, so a cut network fails the operation instead of hanging the bot thread.
    QString opcoes =
        QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10;MYSQL_OPT_READ_TIMEOUT=60;MYSQL_OPT_WRITE_TIMEOUT=60");
    if (!FConexao.socket.isEmpty())
        opcoes += QStringLiteral(";UNIX_SOCKET=") + FConexao.socket;
    // Options only take effect when the connection opens, so they must be set before the call to
    // open.
    db.setConnectOptions(opcoes);
    if (!db.open()) {
        // The server's code travels with the text, because executa decides from it whether another
        // attempt makes sense.
        const QSqlError erro = db.lastError();
        throw EErroBanco(textoErro(erro), erro.nativeErrorCode().toInt());
    }
}

// The rows are loaded with the first connection that works: when the server was away at start-up, the orders
// and sales written later still carry the company's parameters.
void TBotDAO::carregaLinhas() {
    // Called before each new preparation and each transaction, so it must cost nothing once the
    // rows are there.
    if (FLinhasCarregadas)
        return;
    // Raised before loading, not after: the two loaders run through executa and preparada, which
    // call this method again. Without the flag they would recurse without end. A failure lowers
    // it, so the next operation tries again.
    FLinhasCarregadas = true;
    try {
        CarregaParametros();
        CarregaContaPix();
    } catch (...) {
        FLinhasCarregadas = false;
        throw;
    }
}

// Cached queries go first, as they are bound to this connection. The transaction flag falls too,
// because the server undoes an open transaction when its connection ends. Code that needs the old
// flag must read it before calling this.
void TBotDAO::fechaConexao() {
    FPreparadas.clear();
    FEmTransacao = false;
    if (QSqlDatabase::contains(FNomeConexao))
        QSqlDatabase::database(FNomeConexao, false).close();
}

// Opens the connection on demand. The error is rebuilt with the statement's text for the operator
// but keeps the server's code, without which executa could not recognise a lost connection.
void TBotDAO::garanteConexao(const QString& sql) {
    if (Conectado())
        return;
    try {
        abreConexao();
    } catch (const EErroBanco& erro) {
        throw erroSql(sql, erro.Mensagem(), erro.Nativo());
    }
}

// Returns a cached query or prepares a new one. A hit needs no connection check, because
// fechaConexao empties the cache whenever this class closes the connection; a connection lost
// unnoticed shows up at exec. The reference lives only as long as its cache entry.
QSqlQuery& TBotDAO::preparada(const QString& sql) {
    if (auto it = FPreparadas.find(sql); it != FPreparadas.end())
        return **it;
    garanteConexao(sql);
    carregaLinhas();
    // Reached only when the text is not in the cache, so the hook hears of preparations, not of
    // every run.
    if (FOnPreparar)
        FOnPreparar(sql);
    // Refused here, with the server's own error number, so that a server that would accept the
    // statement behaves like one that would not.
    if (!preparavelNoMySql(sql))
        throw erroSql(sql,
                      QStringLiteral("This command is not supported in the prepared statement protocol yet"),
                      kErroNaoPreparavel);
    // Clearing destroys queries handed out earlier. That is why callers finish with one query
    // before they run a statement with another text.
    if (FPreparadas.size() >= kMaxPreparadas)
        FPreparadas.clear();
    auto query = std::make_shared<QSqlQuery>(QSqlDatabase::database(FNomeConexao, false));
    // Rows can be walked once, from first to last, which spares Qt from keeping those already
    // read.
    query->setForwardOnly(true);
    if (!query->prepare(sql)) {
        const QSqlError erro = query->lastError();
        throw erroSql(sql, erro);
    }
    // Only a query that prepared well is kept, so a text that failed is prepared afresh next time.
    FPreparadas.insert(sql, query);
    return *query;
}

// Runs a statement with its values bound by position, so they must follow the order of the
// question marks. The query comes back active, before its first row, and the caller ends it with
// finish. The loop makes at most two attempts.
QSqlQuery& TBotDAO::executa(const QString& sql, const QVariantList& valores) {
    for (int tentativa = 0;; ++tentativa) {
        QSqlError erro;
        try {
            // Fetched anew on each pass: after a lost connection the cache is empty, and this call
            // reconnects and prepares again.
            QSqlQuery& query = preparada(sql);
            for (qsizetype i = 0; i < valores.size(); ++i)
                query.bindValue(static_cast<int>(i), valorBanco(valores.at(i)));
            if (query.exec())
                return query;
            // Copied out of the query, because fechaConexao destroys that query before the error
            // is reported.
            erro = query.lastError();
        } catch (const EErroBanco& falha) {
            // Opening or preparing failed; nothing ran.
            if (!conexaoPerdida(falha.Nativo()))
                throw;
            // Read first, because fechaConexao resets the flag.
            const bool emTransacao = FEmTransacao;
            fechaConexao();
            // A lost transaction cannot be resumed on a new connection, so its caller must hear of
            // it even on the first attempt.
            if (tentativa > 0 || emTransacao)
                throw;
            continue;
        }
        const int codigo = erro.nativeErrorCode().toInt();
        if (!conexaoPerdida(codigo))
            throw erroSql(sql, erro);
        // The connection is gone: the next operation opens a new one. Inside a transaction the server has
        // already undone the transaction, so it ends here and the caller decides what to repeat.
        const bool emTransacao = FEmTransacao;
        fechaConexao();
        // Only what cannot run twice is repeated, once: a read, or a request that never reached the server.
        const bool repete = tentativa == 0 && !emTransacao && (ehLeitura(sql) || naoExecutou(codigo));
        // An INSERT that fails with 2006 is sent once more, one that fails with 2013 is reported,
        // and a SELECT outside a transaction is repeated after either.
        if (!repete)
            throw erroSql(sql, erro);
    }
}

// Mode "E" runs the statement and gives "OK" without reading a row; any other mode gives the first
// column of the first row. No row and a NULL both give an empty text, which callers that use toInt
// then see as 0.
QString TBotDAO::RetornaValor(const QString& sql, const QVariantList& valores, const QString& modo) {
    QSqlQuery& query = executa(sql, valores);
    QString resultado;
    if (modo == QStringLiteral("E"))
        resultado = QStringLiteral("OK");
    else if (query.next() && !query.isNull(0))
        resultado = query.value(0).toString();
    query.finish();
    return resultado;
}

// Copies the whole result and ends the query, so callers can run other statements while they walk
// the rows. An empty result gives an empty list.
QList<QVariantList> TBotDAO::RetornaLinhas(const QString& sql, const QVariantList& valores) {
    QSqlQuery& query = executa(sql, valores);
    QList<QVariantList> linhas;
    const int colunas = query.record().count();
    while (query.next()) {
        QVariantList linha;
        linha.reserve(colunas);
        for (int i = 0; i < colunas; ++i)
            linha.append(query.value(i));
        linhas.append(linha);
    }
    query.finish();
    return linhas;
}

// Begins or commits through the driver; nome only serves the error text. A begin that meets 2006
// reconnects and is tried once more, while a commit that meets 2013 is reported at once, because
// it may have taken effect.
void TBotDAO::chamadaTransacao(const QString& nome, bool inicio) {
    for (int tentativa = 0;; ++tentativa) {
        garanteConexao(nome);
        QSqlDatabase db = QSqlDatabase::database(FNomeConexao, false);
        if (inicio ? db.transaction() : db.commit())
            return;
        const QSqlError erro = db.lastError();
        const int codigo = erro.nativeErrorCode().toInt();
        const bool perdida = conexaoPerdida(codigo);
        if (perdida)
            fechaConexao();
        // Only a begin that never reached the server is repeated; a commit's fate is for the caller to find.
        if (!perdida || !inicio || tentativa > 0 || !naoExecutou(codigo))
            throw erroSql(nome, erro);
    }
}

void TBotDAO::IniciaTransacao() {
    if (FEmTransacao)
        throw EErroBanco(QStringLiteral("Já existe uma transação aberta."));
    // Done before the begin, so that loading the company's rows is not part of the transaction and
    // cannot fail halfway through it.
    carregaLinhas();
    chamadaTransacao(QStringLiteral("START TRANSACTION"), true);
    // Raised only after the server accepted the begin; a failed begin leaves nothing to undo.
    FEmTransacao = true;
}

void TBotDAO::ConfirmaTransacao() {
    // Also catches a connection lost earlier in the transaction: fechaConexao lowered the flag, so
    // the commit is refused here instead of succeeding on a new, empty connection.
    if (!FEmTransacao)
        throw EErroBanco(QStringLiteral("Nenhuma transação aberta."));
    try {
        chamadaTransacao(QStringLiteral("COMMIT"), false);
    } catch (...) {
        // A failed commit leaves the transaction to be undone; the connection is not trusted with it.
        DesfazTransacao();
        throw;
    }
    FEmTransacao = false;
}

// Can be called twice in a row. After a failed commit, both ConfirmaTransacao and the caller's own
// catch come here, and the second call finds the flag down.
void TBotDAO::DesfazTransacao() {
    if (!FEmTransacao)
        return; // already undone by the server when the connection was lost
    FEmTransacao = false;
    // A connection that cannot roll back is dropped; the server undoes the transaction itself.
    if (!Conectado() || !QSqlDatabase::database(FNomeConexao, false).rollback())
        fechaConexao();
}

void TBotDAO::CarregaParametros() {
    QSqlQuery& q =
        executa(QStringLiteral("SELECT empresa, codigo, fantasia, endereco, numero, bairro, cidade, uf, "
                               "cep, cnpj, site1, tipomovpadrao, historico_venda, tabelapadrao, pix, "
                               "condicao FROM parametros WHERE empresa = ?"),
                {F_empresa});
    // Filled apart and assigned at the end, so a failed query leaves the previous parameters in
    // place. Without a row, the defaults of TParametros take their place.
    TParametros p;
    const bool achou = q.next();
    if (achou) {
        // The indexes follow the SELECT list. A column inserted in the middle shifts those after
        // it.
        p.empresa = q.value(0).toInt();
        p.codigo = q.value(1).toInt();
        p.fantasia = q.value(2).toString();
        p.endereco = q.value(3).toString();
        p.numero = q.value(4).toString();
        p.bairro = q.value(5).toString();
        p.cidade = q.value(6).toString();
        p.uf = q.value(7).toString();
        p.cep = q.value(8).toString();
        p.cnpj = q.value(9).toString();
        p.site1 = q.value(10).toString();
        p.tipomovpadrao = q.value(11).toInt();
        p.historico_venda = q.value(12).toInt();
        p.tabelapadrao = q.value(13).toInt();
        p.pix = q.value(14).toInt();
        p.condicao = q.value(15).toInt();
    }
    q.finish();
    FParametros = p;
    // Without a parameter row the CNPJ read from ERP.INI is kept, so exit does not wipe it.
    if (achou)
        F_CNPJ = p.cnpj;
}

// Reads the fixed account row with codigo 2. Without that row an empty TContaPix replaces the old
// one, and the signal is sent all the same. Since carregaLinhas can run within any first
// statement, listeners may hear it in the middle of another operation.
void TBotDAO::CarregaContaPix() {
    QSqlQuery& q = executa(QStringLiteral("SELECT codigo, pix_client_id, pix_secret_key, pix_acess_key, "
                                          "pix_ambiente, pix_carteira FROM conta_banco WHERE codigo = ?"),
                           {2});
    TContaPix c;
    if (q.next()) {
        c.codigo = q.value(0).toInt();
        c.pix_client_id = q.value(1).toString();
        c.pix_secret_key = q.value(2).toString();
        c.pix_acess_key = q.value(3).toString();
        c.pix_ambiente = q.value(4).toInt();
        c.pix_carteira = q.value(5).toString();
    }
    q.finish();
    FContaPix = c;
    emit ContaPixCarregada();
}

// Customers

QString TBotDAO::retornaFoneTratado(const QString& fone) {
    // Drops the first two characters, whatever they are: "551234" gives "1234". Two or fewer leave
    // nothing.
    return fone.size() <= 2 ? QString() : fone.mid(2);
}

// Looks for an active customer by either phone column, after the same trimming that GravaCliente
// applies. No match gives 0 and an empty name.
int TBotDAO::verificaCliente(const QString& fone, QString& nome) {
    const QVariant tratado = textoBanco(retornaFoneTratado(fone), kLargFone);
    QSqlQuery& q =
        executa(QStringLiteral("SELECT codigo, razao FROM cliente WHERE (fone2 = ? OR fone1 = ?) AND "
                               "ativo = ? AND opcao = ? LIMIT 1"),
                {tratado, tratado, kS, QStringLiteral("CLIENTE")});
    int codigo = 0;
    // Cleared before the row is read, so a name left from an earlier call cannot pass for this
    // customer's.
    nome.clear();
    if (q.next()) {
        codigo = q.value(0).toInt();
        nome = q.value(1).toString();
    }
    q.finish();
    return codigo;
}

QString TBotDAO::retornaCpfCliente(int cliente) {
    return RetornaValor(QStringLiteral("SELECT cpf FROM cliente WHERE codigo = ?"), {cliente},
                        QStringLiteral("S"));
}

int TBotDAO::clientePorCpf(const QString& cpf) {
    const QString digitos = SoNumero(cpf);
    if (digitos.isEmpty())
        return 0;
    // The management system may store the CPF with its dots and hyphen.
    return RetornaValor(
               QStringLiteral("SELECT codigo FROM cliente WHERE REPLACE(REPLACE(REPLACE(cpf, '.', ''), "
                              "'-', ''), '/', '') = ? AND ativo = ? AND opcao = ? ORDER BY codigo "
                              "LIMIT 1"),
               {digitos, kS, QStringLiteral("CLIENTE")}, QString())
        .toInt();
}

int TBotDAO::GravaCliente(const QString& fone, const QString& cpf, const QString& nome) {
    if (retornaFoneTratado(fone).isEmpty())
        return gravaClienteSemTelefone(cpf, nome);
    const QVariant tratado = textoBanco(retornaFoneTratado(fone), kLargFone);
    QSqlQuery& busca =
        executa(QStringLiteral("SELECT codigo FROM cliente WHERE fone2 = ? LIMIT 1"), {tratado});
    const bool existe = busca.next();
    const int existente = existe ? busca.value(0).toInt() : 0;
    busca.finish();
    if (existe) {
        RetornaValor(QStringLiteral("UPDATE cliente SET cpf = ? WHERE codigo = ?\n"),
                     {textoBanco(cpf, kLargCpf), existente}, QStringLiteral("E"));
    } else {
        const QVariant nomeBanco = textoBanco(nome, kLargNome);
        RetornaValor(
            QStringLiteral("INSERT INTO cliente (cpf, data, tipo, opcao, usuario, origem_clie, ativo, "
                           "fone1, fone2, razao, fantasia) VALUES (?, CURDATE(), ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?)\n"),
            {textoBanco(cpf, kLargCpf), 1, QStringLiteral("CLIENTE"), 1, 1, kS, tratado, tratado, nomeBanco,
             nomeBanco},
            QStringLiteral("E"));
    }
    QSqlQuery& q = executa(
        QStringLiteral("SELECT codigo FROM cliente WHERE fone2 = ? ORDER BY codigo DESC LIMIT 1"), {tratado});
    const int codigo = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return codigo;
}

int TBotDAO::gravaClienteSemTelefone(const QString& cpf, const QString& nome) {
    // Without a phone there is nothing else to know the customer by: one CPF, one customer row.
    if (const int existente = clientePorCpf(cpf); existente > 0)
        return existente;
    const QVariant nomeBanco = textoBanco(nome, kLargNome);
    QSqlQuery& q = executa(
        QStringLiteral("INSERT INTO cliente (cpf, data, tipo, opcao, usuario, origem_clie, ativo, fone1, "
                       "fone2, razao, fantasia) VALUES (?, CURDATE(), ?, ?, ?, ?, ?, ?, ?, ?, ?)\n"),
        {textoBanco(cpf, kLargCpf), 1, QStringLiteral("CLIENTE"), 1, 1, kS, QStringLiteral(""),
         QStringLiteral(""), nomeBanco, nomeBanco});
    const QVariant codigo = q.lastInsertId();
    q.finish();
    return codigo.isValid() ? codigo.toInt() : clientePorCpf(cpf);
}

// Catalogue

void TBotDAO::retornaemoji(int digito, QString& saida) {
    // A value outside 0 to 9 adds nothing, since a keycap holds a single digit.
    if (digito >= 0 && digito <= 9)
        saida += QString::number(digito) + kKeycap;
}

// Writes a number as keycaps, at most its first four digits: 12 becomes the keycaps 1 and 2. A
// negative number stops at its minus sign and adds the error sentence instead.
void TBotDAO::numeroparaemoji(int numero, QString& saida) {
    if (numero >= 0 && numero <= 9) {
        retornaemoji(numero, saida);
        return;
    }
    const QString decimal = QString::number(numero).left(4);
    // Collected apart from saida, so an error adds its sentence without half a number before it.
    QString keycaps;
    for (const QChar c : decimal) {
        if (!c.isDigit() || c.unicode() > u'9') {
            saida += QStringLiteral(u"\U0001F622 oPs! Ocorreu um erro ao trazer as opções: ") + u'\'' + c +
                     QStringLiteral("' is not a valid integer value");
            return;
        }
        retornaemoji(c.digitValue(), keycaps);
    }
    saida += keycaps;
}

void TBotDAO::ListaMenuProdutos(QString& menu) {
    // A product needs both flags and a place in one of the parametrosclube columns. UNION folds a
    // code named by two of them, and each product gives one menu entry.
    QSqlQuery& q = executa(
        QStringLiteral(
            "SELECT p.codigo, p.nome, p.custo FROM produto p WHERE p.mostranozapp = ? AND p.ativo = ? "
            "AND p.codigo IN (SELECT passaporteadulto FROM parametrosclube UNION SELECT "
            "passaporteinfantil FROM parametrosclube UNION SELECT quiosquegrande FROM parametrosclube "
            "UNION SELECT quiosquemedio FROM parametrosclube UNION SELECT quiosquepequeno FROM "
            "parametrosclube)"),
        {kS, kS});
    QString texto;
    while (q.next()) {
        numeroparaemoji(q.value(0).toInt(), texto);
        texto += QStringLiteral(" *") + q.value(1).toString() + QStringLiteral("*  ") +
                 moeda(QStringLiteral("R$"), q.value(2).toDouble()) + kQuebra + kQuebra;
    }
    q.finish();
    menu += texto;
}

// Gives the code back when the product exists with both flags set, otherwise 0.
int TBotDAO::ValidaProduto(int codigo) {
    QSqlQuery& q =
        executa(QStringLiteral("SELECT codigo, nome, descricao, custo FROM produto WHERE mostranozapp = ? "
                               "AND ativo = ? AND codigo = ?"),
                {kS, kS, codigo});
    const int achado = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return achado;
}

// The active image with the highest codigo wins; an empty array means there is none.
QByteArray TBotDAO::MostrarFolder() {
    QSqlQuery& q = executa(
        QStringLiteral("SELECT catalogo FROM whatsap_catalogo WHERE ativo = ? ORDER BY codigo DESC LIMIT 1"),
        {kS});
    QByteArray imagem = q.next() ? q.value(0).toByteArray() : QByteArray();
    q.finish();
    return imagem;
}

// Adds a row and leaves earlier images active, as MostrarFolder chooses among them by codigo.
void TBotDAO::RegistraFolder(const QByteArray& imagem) {
    executa(QStringLiteral("INSERT INTO whatsap_catalogo (data, ativo, catalogo) VALUES (CURDATE(), ?, ?)"),
            {kS, imagem})
        .finish();
}

// Orders

int TBotDAO::retornaNumeroNota(const QString& tipo) {
    // Each call inserts a row and uses its generated key as the number, so two callers at the same
    // moment get different numbers without a lock here.
    QSqlQuery& q =
        executa(QStringLiteral("INSERT INTO numero_nota (tipo) VALUES (?)"), {textoBanco(tipo, 20)});
    const QVariant numero = q.lastInsertId();
    q.finish();
    if (!numero.isValid())
        throw EErroBanco(QStringLiteral("O banco não devolveu o número gerado para ") + tipo + u'.');
    return numero.toInt();
}

int TBotDAO::InsereItemPedido(int pedido, int cliente, const QString& idConversa, int produto, int item,
                              int qtde) {
    try {
        QSqlQuery& p = executa(QStringLiteral("SELECT codigo, nome, descricao, custo FROM produto WHERE "
                                              "mostranozapp = ? AND ativo = ? AND codigo = ?"),
                               {kS, kS, produto});
        QString nome;
        double custo = 0;
        if (p.next()) {
            nome = p.value(1).toString();
            custo = p.value(3).toDouble();
        }
        p.finish();
        // An order with a charge is frozen: the charge is for its total as it was, so a line chosen
        // afterwards starts an order of its own.
        if (pedido <= 0 || !PedidoAberto(pedido))
            pedido = retornaNumeroNota(QStringLiteral("PEDIDO"));
        executa(QStringLiteral(
                    "INSERT INTO prod_ecomerce_temp (data_pagamento, usuario, produto, descricao, qtde, "
                    "cod, frete_valor, forma_pagamento, data, hora, cliente, valor, observacao, "
                    "tabela_preco, historico, empresa, tipomovimento, id_conversa, setor, item) VALUES "
                    "(CURDATE(), ?, ?, ?, ?, ?, ?, ?, CURDATE(), CURTIME(), ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?)"),
                {1, produto, textoBanco(nome, kLargDescricao), qtde, pedido, 0, 0, cliente, custo,
                 QStringLiteral(""), 1, FParametros.historico_venda, 1, FParametros.tipomovpadrao,
                 textoBanco(idConversa, kLargConversa), 1, item})
            .finish();
        return pedido;
    } catch (const EErroBanco& erro) {
        // The caller only sees -1; the server's reason is kept for the operator.
        qCWarning(lcBanco).noquote() << "Linha" << item << "do pedido" << pedido
                                     << "não gravada:" << erro.Mensagem();
        return -1;
    } catch (const std::exception& erro) {
        qCWarning(lcBanco).noquote() << "Linha" << item << "do pedido" << pedido
                                     << "não gravada:" << QString::fromUtf8(erro.what());
        return -1;
    }
}

namespace {

// Appends the summary lines of a query whose columns 1 to 4 are qtde, valor, line total and product name;
// gives the sum in fixed point with four decimals.
long long linhasDoResumo(QSqlQuery& q, QString& saida, QString* ultimaChave) {
    // Whole ten-thousandths are added instead of doubles, so binary rounding does not build up
    // over the lines: 12.5 enters as 125000.
    long long soma = 0;
    while (q.next()) {
        // Rows overwrite one another here, leaving the key of the last one.
        if (ultimaChave)
            *ultimaChave = q.value(0).toString();
        const double total = q.value(3).toDouble();
        saida += u'*' + FormataQuantidade(q.value(1).toDouble()) + QStringLiteral("-* ") +
                 q.value(4).toString() + u' ' + moeda(QStringLiteral("R$ "), total) + kQuebra;
        soma += std::llround(total * 10000.0);
    }
    q.finish();
    return soma;
}

// Undoes the fixed point of linhasDoResumo: 125000 is shown as 12.5 formatted as money.
QString linhaTotal(long long soma) {
    return kQuebra + kDinheiro + moeda(QStringLiteral(" *TOTAL* R$ "), static_cast<double>(soma) / 10000.0);
}

} // namespace

void TBotDAO::revisarPedido(int pedido, QString& saida) {
    // The leading NULL stands where verificaPedidoEmaberto selects the PIX key, so both queries
    // fit the column positions read by linhasDoResumo. An order without lines still gets a total,
    // of zero.
    QSqlQuery& q =
        executa(QStringLiteral("SELECT NULL, t.qtde, t.valor, t.valor * t.qtde, p.nome, p.codigo FROM "
                               "prod_ecomerce_temp t LEFT JOIN produto p ON p.codigo = t.produto WHERE "
                               "t.cod = ?"),
                {pedido});
    QString texto;
    const long long soma = linhasDoResumo(q, texto, nullptr);
    saida += texto + linhaTotal(soma) + kQuebra;
}

void TBotDAO::verificaPedidoEmaberto(int cliente, QString& saida) {
    // The values follow the markers of kPedidoAberto: the customer first, then "N".
    QSqlQuery& q =
        executa(QStringLiteral("SELECT t.chave_pix, t.qtde, t.valor, t.valor * t.qtde, p.nome, p.codigo "
                               "FROM prod_ecomerce_temp t LEFT JOIN produto p ON p.codigo = t.produto "
                               "WHERE ") +
                    kPedidoAberto,
                {cliente, kN});
    QString texto;
    QString chave;
    const long long soma = linhasDoResumo(q, texto, &chave);
    // Without an open order saida stays as it was, with neither total nor key.
    if (texto.isEmpty())
        return;
    saida += texto + linhaTotal(soma) + kQuebra + kQuebra + kAtendente +
             QStringLiteral(" Segue a chave PIX para pagamento: ") + kQuebra + kQuebra + chave;
}

// Uses the same condition as verificaPedidoEmaberto, so both agree on what is open; 0 means none.
int TBotDAO::retornaPedidoCliente(int cliente) {
    QSqlQuery& q = executa(QStringLiteral("SELECT t.cod FROM prod_ecomerce_temp t WHERE ") + kPedidoAberto +
                               QStringLiteral(" LIMIT 1"),
                           {cliente, kN});
    const int pedido = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return pedido;
}

// Joins a transaction that is already open, as when RegistraAprovacao calls it, so the sale and
// the payment stand or fall together. Beginning another would throw. Otherwise it opens its own
// and undoes it on any failure.
void TBotDAO::geravenda(int pedido, int cliente) {
    if (FEmTransacao) {
        inserePedidoVenda(pedido, cliente);
        return;
    }
    IniciaTransacao();
    try {
        inserePedidoVenda(pedido, cliente);
        ConfirmaTransacao();
    } catch (...) {
        DesfazTransacao();
        throw;
    }
}

void TBotDAO::inserePedidoVenda(int pedido, int cliente) {
    struct Linha {
        int produto;
        double qtde;
        double valor;
        QString nome;
    };
    // Copied out first, because the query must be finished before the inserts run.
    QList<Linha> linhas;
    double total = 0;
    {
        QSqlQuery& q =
            executa(QStringLiteral("SELECT t.produto, t.qtde, t.valor, p.nome FROM prod_ecomerce_temp t "
                                   "LEFT JOIN produto p ON p.codigo = t.produto WHERE t.cod = ?"),
                    {pedido});
        while (q.next()) {
            linhas.append(
                {q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toString()});
            total += linhas.last().valor * linhas.last().qtde;
        }
        q.finish();
    }
    // An order without lines makes no sale and raises no error; the caller's transaction goes on.
    if (linhas.isEmpty())
        return;
    // Taken once, so the four date columns of the header agree even when midnight passes.
    const QDate hoje = QDate::currentDate();
    // Values and columns match by position alone, so a column added to the list needs its value at
    // the same place below.
    QSqlQuery& cabecalho = executa(
        QStringLiteral(
            "INSERT INTO pedido (empresa, data, usuario, realizado, cliente, status, faturado, setor, "
            "numnota, tabela_preco, subtotal, total, soma, desconto, frete, juroscheque, boleto, "
            "forma_pagto, condicao, data_entrega, data_entregado, data_encerrado, nota) VALUES (?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {F_empresa,
         hoje,
         1,
         1,
         cliente,
         QStringLiteral("F"),
         kN,
         1,
         QStringLiteral("0"),
         FParametros.tabelapadrao,
         total,
         total,
         total,
         0,
         0,
         0,
         0,
         FParametros.pix,
         FParametros.condicao,
         hoje,
         hoje,
         hoje,
         2});
    const QVariant codigo = cabecalho.lastInsertId();
    cabecalho.finish();
    // The lines cannot be tied to a sale without its code. Throwing makes the caller undo the
    // header just inserted.
    if (!codigo.isValid())
        throw EErroBanco(QStringLiteral("O banco não devolveu o código da venda gerada."));
    // All lines in one statement: one round trip whatever the size of the order.
    QString sql =
        QStringLiteral("INSERT INTO items_pedido (item, pedido, produto, descricao, tipo, quantidade, "
                       "valor, total, desconto, status, recebedor, quant_recebido, devolvido, data, "
                       "opcao, empresa) VALUES ");
    QVariantList valores;
    // Each line adds a group of 15 markers and the same number of values: two lines give 30. The
    // text therefore differs by order size, and each size has its own entry in the statement
    // cache.
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const Linha& l = linhas.at(i);
        const double quantidade = static_cast<double>(std::llround(l.qtde));
        sql += (i ? QStringLiteral(", ") : QString()) +
               QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, CURDATE(), ?, ?)");
        valores << static_cast<int>(i + 1) << codigo << l.produto << textoBanco(l.nome, kLargDescricao) << kS
                << quantidade << l.valor << l.valor * quantidade << 0 << 0 << 0 << 0 << 0
                << QStringLiteral("") << 1;
    }
    executa(sql, valores).finish();
}

// Closing and cancelling

QList<TPedidoNaoPago> TBotDAO::PedidosNaoPagos(int cliente) {
    QList<TPedidoNaoPago> pedidos;
    // One entry per order number. MAX passes over NULL, so the order_id is found when only some
    // lines carry it, and is empty when none does.
    const QList<QVariantList> linhas = RetornaLinhas(
        QStringLiteral("SELECT cod, MAX(order_id) FROM prod_ecomerce_temp WHERE cliente = ? AND "
                       "pagamento_id IS NULL AND finalizado IS NULL AND cod IS NOT NULL "
                       "GROUP BY cod ORDER BY cod"),
        {cliente});
    for (const QVariantList& linha : linhas)
        pedidos.append({linha.value(0).toInt(), linha.value(1).toString()});
    return pedidos;
}

QList<TPedidoNaoPago> TBotDAO::PedidosNaoPagosDaConversa(int cliente, const QString& idConversa,
                                                         int pedidoAtual) {
    QList<TPedidoNaoPago> pedidos;
    const QList<QVariantList> linhas = RetornaLinhas(
        QStringLiteral("SELECT cod, MAX(order_id) FROM prod_ecomerce_temp WHERE cliente = ? AND "
                       "pagamento_id IS NULL AND finalizado IS NULL AND cod IS NOT NULL AND "
                       "(id_conversa = ? OR cod = ?) GROUP BY cod ORDER BY cod"),
        {cliente, textoBanco(idConversa, kLargConversa), pedidoAtual});
    for (const QVariantList& linha : linhas)
        pedidos.append({linha.value(0).toInt(), linha.value(1).toString()});
    return pedidos;
}

bool TBotDAO::PedidoAberto(int pedido) {
    // Open: it has lines, none of them carries a charge, a payment or a closing.
    return RetornaValor(QStringLiteral("SELECT CASE WHEN COUNT(*) > 0 AND COUNT(order_id) = 0 AND "
                                       "COUNT(pagamento_id) = 0 AND COUNT(finalizado) = 0 THEN 1 ELSE 0 END "
                                       "FROM prod_ecomerce_temp WHERE cod = ?"),
                        {pedido}, QString()) == QStringLiteral("1");
}

bool TBotDAO::CobrancaEmAberto(int pedido) {
    return RetornaValor(QStringLiteral("SELECT COUNT(*) FROM prod_ecomerce_temp t WHERE t.cod = ? AND ") +
                            kCobrancaAberta,
                        {pedido, kN}, QString())
               .toInt() > 0;
}

// Closes the customer's unpaid lines except those of the orders in mantidos. With 7 and 9 the text
// gains "NOT IN (?, ?)" and the values are the customer, 7 and 9.
void TBotDAO::FechaPedidosNaoPagos(int cliente, const QList<int>& mantidos) {
    QString sql = QStringLiteral("UPDATE prod_ecomerce_temp SET finalizado = CURDATE() WHERE cliente = ? AND "
                                 "pagamento_id IS NULL");
    QVariantList valores{cliente};
    // An empty list must add nothing, since MySQL rejects an empty IN list.
    if (!mantidos.isEmpty()) {
        QStringList marcas;
        for (const int cod : mantidos) {
            marcas << QStringLiteral("?");
            valores << cod;
        }
        // NOT IN gives NULL for a line without a number, which would leave that line open; the cod
        // IS NULL test includes it.
        sql += QStringLiteral(" AND (cod IS NULL OR cod NOT IN (") + marcas.join(QStringLiteral(", ")) +
               QStringLiteral("))");
    }
    RetornaValor(sql, valores, QStringLiteral("E"));
}

// Closes a single order; the customer must match too, and paid lines are left as they are.
void TBotDAO::FechaPedidoNaoPago(int cliente, int pedido) {
    RetornaValor(QStringLiteral("UPDATE prod_ecomerce_temp SET finalizado = CURDATE() WHERE cliente = ? AND "
                                "cod = ? AND pagamento_id IS NULL"),
                 {cliente, pedido}, QStringLiteral("E"));
}

// PIX charge and payment follow-up

TDadosCobranca TBotDAO::retornaDadosCobranca(int pedido) {
    // Aggregates without GROUP BY give one row even for an unknown order, with NULL in each
    // column. These become empty texts and a sum of 0.
    const QList<QVariantList> linhas = RetornaLinhas(
        QStringLiteral("SELECT MAX(t.chave_pix), MAX(c.cpf), MAX(c.razao), SUM(t.valor * t.qtde) FROM "
                       "prod_ecomerce_temp t LEFT JOIN cliente c ON c.codigo = t.cliente WHERE t.cod = ?"),
        {pedido});
    const QVariantList linha = linhas.value(0, QVariantList(4));
    return {linha.value(0).toString(), linha.value(1).toString(), linha.value(2).toString(),
            linha.value(3).toDouble()};
}

// Written on each line of the order, so later statements can reach the whole order by its
// order_id.
void TBotDAO::GravaCobranca(int pedido, const QString& orderId, const QString& chavePix) {
    RetornaValor(QStringLiteral("UPDATE prod_ecomerce_temp SET order_id = ?, chave_pix = ? WHERE cod = ?"),
                 {orderId, chavePix, pedido}, QStringLiteral("E"));
}

QList<TCobrancaAberta> TBotDAO::ListaCobrancasAbertas() {
    const QList<QVariantList> linhas = RetornaLinhas(
        QStringLiteral("SELECT MIN(t.cliente), MAX(c.cpf), t.cod, MIN(t.order_id), MIN(t.id_conversa), "
                       "MAX(t.pagamento_id), TIMESTAMPDIFF(SECOND, MIN(TIMESTAMP(t.data_pagamento, "
                       "COALESCE(t.hora, '00:00:00'))), NOW()) FROM prod_ecomerce_temp t LEFT JOIN cliente c "
                       "ON c.codigo = t.cliente WHERE ") +
            kCobrancaAberta + QStringLiteral(" GROUP BY t.cod"),
        {kN});
    QList<TCobrancaAberta> cobrancas;
    for (const QVariantList& l : linhas)
        cobrancas.append({l.value(0).toInt(), l.value(1).toString(), l.value(2).toInt(),
                          l.value(3).toString(), l.value(4).toString(), l.value(5).toString(),
                          l.value(6).toLongLong()});
    return cobrancas;
}

TRegistroAprovacao TBotDAO::RegistraAprovacao(const QString& orderId, const QString& pagamentoId, int pedido,
                                              int cliente) {
    IniciaTransacao(); // outside the guard: a failure here has nothing of ours to undo
    try {
        // Locks the lines; none left unpaid means another path has already recorded this payment.
        const int pendentes = RetornaValor(QStringLiteral("SELECT COUNT(*) FROM prod_ecomerce_temp WHERE "
                                                          "order_id = ? AND pagamento_id IS NULL FOR UPDATE"),
                                           {orderId}, QString())
                                  .toInt();
        if (pendentes == 0) {
            DesfazTransacao();
            return TRegistroAprovacao::JaRegistrada;
        }
        // The code is still due: it is marked sent once WhatsApp confirms it (MarcaPagamentoEnviado).
        RetornaValor(QStringLiteral("UPDATE prod_ecomerce_temp SET pagamento_id = ?, pagamento_enviado = ?, "
                                    "data_pagamento = CURDATE() WHERE order_id = ?"),
                     {pagamentoId, kN, orderId}, QStringLiteral("E"));
        geravenda(pedido, cliente);
        ConfirmaTransacao();
        return TRegistroAprovacao::Registrada;
    } catch (const EErroBanco&) {
        DesfazTransacao();
        // The commit may have reached the server before the connection dropped: look before giving up.
        if (pagamentoGravado(orderId, pagamentoId))
            return TRegistroAprovacao::Registrada;
        throw;
    } catch (...) {
        // Whatever went wrong, the connection must not stay inside a transaction nobody will end.
        DesfazTransacao();
        throw;
    }
}

// Compares both identifiers, so a different payment recorded on the same order does not count. A
// lookup that fails gives false, and RegistraAprovacao then raises its original error.
bool TBotDAO::pagamentoGravado(const QString& orderId, const QString& pagamentoId) {
    try {
        return RetornaValor(QStringLiteral("SELECT COUNT(*) FROM prod_ecomerce_temp WHERE order_id = ? AND "
                                           "pagamento_id = ?"),
                            {orderId, pagamentoId}, QString())
                   .toInt() > 0;
    } catch (const EErroBanco&) {
        return false;
    }
}

// True only for the call that made the change. A later call for the same order finds nothing due
// and gets false, as does an order without a payment.
bool TBotDAO::MarcaPagamentoEnviado(const QString& orderId) {
    IniciaTransacao();
    try {
        const int devidas = RetornaValor(QStringLiteral("SELECT COUNT(*) FROM prod_ecomerce_temp WHERE "
                                                        "order_id = ? AND pagamento_id IS NOT NULL AND "
                                                        "pagamento_enviado = ? FOR UPDATE"),
                                         {orderId, kN}, QString())
                                .toInt();
        if (devidas == 0) {
            DesfazTransacao();
            return false;
        }
        RetornaValor(QStringLiteral("UPDATE prod_ecomerce_temp SET pagamento_enviado = ? WHERE order_id = ?"),
                     {kS, orderId}, QStringLiteral("E"));
        ConfirmaTransacao();
        return true;
    } catch (...) {
        DesfazTransacao();
        throw;
    }
}

double TBotDAO::MarcaPedidoEstornado(const QString& orderId) {
    const double total = RetornaValor(QStringLiteral("SELECT COALESCE(SUM(valor * qtde), 0) FROM "
                                                     "prod_ecomerce_temp WHERE order_id = ? AND pagamento_id "
                                                     "IS NULL"),
                                      {orderId}, QString())
                             .toDouble();
    RetornaValor(QStringLiteral("UPDATE prod_ecomerce_temp SET finalizado = CURDATE(), observacao = ? WHERE "
                                "order_id = ? AND pagamento_id IS NULL"),
                 {kObservacaoEstornado, orderId}, QStringLiteral("E"));
    return total;
}

bool TBotDAO::PagamentoRegistrado(const QString& orderId) {
    return RetornaValor(QStringLiteral("SELECT COUNT(*) FROM prod_ecomerce_temp WHERE order_id = ? AND "
                                       "pagamento_id IS NOT NULL"),
                        {orderId}, QString())
               .toInt() > 0;
}

// Deletes the lines outright, where FechaPedidoNaoPago keeps them with a closing date. An order_id
// that matches nothing is not an error.
void TBotDAO::RemovePedido(const QString& orderId) {
    // Lines that carry a payment are never removed.
    RetornaValor(QStringLiteral("DELETE FROM prod_ecomerce_temp WHERE order_id = ? AND pagamento_id IS NULL"),
                 {orderId}, QStringLiteral("E"));
}

// Operator's panel

QList<TCobrancaDoDia> TBotDAO::CobrancasDeHoje(int maximo) {
    const QList<QVariantList> linhas = RetornaLinhas(
        QStringLiteral(
            "SELECT t.cod, MAX(t.order_id), MAX(t.id_conversa), MAX(c.razao), SUM(t.valor * t.qtde), "
            "MIN(t.data), MIN(t.hora), MAX(t.pagamento_id), MIN(t.pagamento_enviado), MAX(t.finalizado) "
            "FROM prod_ecomerce_temp t LEFT JOIN cliente c ON c.codigo = t.cliente "
            "WHERE t.order_id IS NOT NULL AND t.data >= CURDATE() AND t.data < CURDATE() + INTERVAL 1 DAY "
            "GROUP BY t.cod ORDER BY t.cod DESC LIMIT ?"),
        {maximo});
    QList<TCobrancaDoDia> cobrancas;
    cobrancas.reserve(linhas.size());
    for (const QVariantList& l : linhas) {
        TCobrancaDoDia c;
        c.pedido = l.value(0).toInt();
        c.orderId = l.value(1).toString();
        c.chatId = l.value(2).toString();
        c.cliente = l.value(3).toString();
        c.total = l.value(4).toDouble();
        c.data = l.value(5).toDate();
        c.hora = l.value(6).toTime();
        c.pagamentoId = l.value(7);
        c.pagamentoEnviado = l.value(8);
        c.finalizado = l.value(9);
        cobrancas.append(c);
    }
    return cobrancas;
}
