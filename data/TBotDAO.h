#pragma once

#include "data/TCobrancaAberta.h"
#include "data/TCobrancaDoDia.h"
#include "data/TContaPix.h"
#include "data/TDadosCobranca.h"
#include "data/TParametros.h"
#include "data/TParametrosConexao.h"
#include "data/TPedidoNaoPago.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class QSqlError;
class QSqlQuery;

// How recording an approved payment ended.
enum class TRegistroAprovacao {
    Registrada,   // recorded now, with its sale: the customer is told
    JaRegistrada, // another path recorded it first: nothing to do
};

// The bot's one door to the store database: the connection, the company's parameter row, the PIX account row,
// the statement runner for other modules, and the customer, catalogue and order operations.
//
// Not thread-safe: create it, start it and call it on one thread (the bot thread); the connection belongs to
// the thread that opened it. Statement errors are raised as EErroBanco. Every value reaches the server as a
// bound parameter. A connection cut (server restart, network) is re-opened by the next operation.
class TBotDAO : public QObject {
    Q_OBJECT
public:
    explicit TBotDAO(QObject* parent = nullptr);
    ~TBotDAO() override; // runs DataModuleDestroy when it has not run yet

    // Production start-up: reads ERP.INI in the program folder (connection file name, CNPJ, scrambling key),
    // the connection file, connects, loads the parameter and PIX account rows. True when connected; on a
    // failure `erro` gets the text for the operator ("Instale o MYSQL SERVER ou configure corretamente. " +
    // the error) and the module carries on without a database; the caller shows it.
    bool DataModuleCreate(const QString& pastaPrograma, QString* erro = nullptr);
    // Start-up from explicit connection values (tests, benchmarks, demo): no ERP.INI is read or written.
    bool DataModuleCreate(const TParametrosConexao& conexao, QString* erro = nullptr);
    // Writes the CNPJ back to ERP.INI (only after a start-up from ERP.INI). Runs once.
    void DataModuleDestroy();

    bool Conectado() const;
    int Empresa() const { return F_empresa; }
    const QString& Versao() const { return F_versao; }
    const QString& CNPJ() const { return F_CNPJ; }
    // The program's version compiled in, as "a.b.c.d"; empty when none is known.
    static QString VersaoExe();

    // The company's parameter row (company 1) and the PIX account row (codigo 2), as last loaded.
    const TParametros& Parametros() const { return FParametros; }
    const TContaPix& ContaPix() const { return FContaPix; }
    // Reloads the parameter row (done before composing the address and attendant messages).
    void CarregaParametros();
    // Reloads the PIX account row; ContaPixCarregada follows.
    void CarregaContaPix();

    // Runs a statement whose values are bound in order to its "?" placeholders. Mode "E": executes it and
    // gives "OK". Any other mode: the first column of the first row as text, empty without a row. Raises
    // EErroBanco("Erro na execução do SQL: \r \"<sql>\r\n\" \r ERRO: <server message>"), also when the
    // connection cannot be opened. Only statements MySQL runs as prepared statements are accepted (SELECT,
    // INSERT, UPDATE, DELETE, REPLACE, DO, SET); anything else is refused as MySQL would (error 1295).
    QString RetornaValor(const QString& sql, const QVariantList& valores, const QString& modo);
    // Runs a read whose values are bound like RetornaValor's; every row as the list of its column values.
    QList<QVariantList> RetornaLinhas(const QString& sql, const QVariantList& valores);

    // Transactions spanning several operations, through the driver's own transaction calls (MySQL refuses
    // START TRANSACTION as a prepared statement). While one is open, geravenda joins it instead of opening
    // its own. A cut connection inside a transaction is not re-opened silently: the operation fails and the
    // transaction is gone.
    void IniciaTransacao();
    void ConfirmaTransacao();
    void DesfazTransacao();
    bool EmTransacao() const { return FEmTransacao; }

    // Told of every statement text the module prepares on the server (diagnostics and tests).
    void setOnPreparar(std::function<void(const QString& sql)> handler) { FOnPreparar = std::move(handler); }

    // Customers.
    // The conversation phone without its first two characters (the country code).
    static QString retornaFoneTratado(const QString& fone);
    // The customer's CPF, empty when the customer is unknown.
    QString retornaCpfCliente(int cliente);
    // Code of the active customer ("CLIENTE") whose fone1 or fone2 is the stored phone, 0 when none; nome
    // gets its razao (emptied when none).
    int verificaCliente(const QString& fone, QString& nome);
    // Sets the CPF of the customer whose fone2 is the stored phone, or inserts a new customer; gives the
    // highest code with that fone2, 0 when none. Without a phone (the web client could not tell it) the
    // customer with that CPF is taken, or a new one inserted with no phone; its code is given.
    int GravaCliente(const QString& fone, const QString& cpf, const QString& nome);

    // Catalogue.
    // Appends the product menu: keycaps of the code, " *", name, "*  R$1.234,50\n\n" per product.
    void ListaMenuProdutos(QString& menu);
    // Appends the keycaps of the first four digits of the number (one keycap for 0 to 9).
    static void numeroparaemoji(int numero, QString& saida);
    // Appends the keycap of a digit 0 to 9; any other value leaves saida as it was.
    static void retornaemoji(int digito, QString& saida);
    // The code when the product may be sold through WhatsApp, 0 when not.
    int ValidaProduto(int codigo);
    // The bytes of the current catalogue picture, empty when there is none.
    QByteArray MostrarFolder();
    // Stores a picture file's bytes as the new current catalogue picture.
    void RegistraFolder(const QByteArray& imagem);

    // Orders.
    // A new number of the named sequence (generated by the database).
    int retornaNumeroNota(const QString& tipo);
    // Writes one order line; order 0 or less starts a new order. Gives the order number, -1 on failure.
    int InsereItemPedido(int pedido, int cliente, const QString& idConversa, int produto, int item, int qtde);
    // Appends the order summary ("*3-* NAME R$ 150,00\n" per line, then "\n💵 *TOTAL* R$ 150,00\n").
    void revisarPedido(int pedido, QString& saida);
    // Appends the summary of the customer's open order with a charge and its PIX code; nothing when none.
    void verificaPedidoEmaberto(int cliente, QString& saida);
    // Order number of the customer's open order with a charge, 0 when none.
    int retornaPedidoCliente(int cliente);
    // Writes the sale (pedido and its items_pedido) of a paid order in one transaction; nothing without
    // lines.
    void geravenda(int pedido, int cliente);

    // Closing and cancelling: the customer's orders with unpaid lines that are not yet closed, by number.
    QList<TPedidoNaoPago> PedidosNaoPagos(int cliente);
    // The customer's unpaid, unclosed orders that belong to one conversation: written from its chat, or the
    // order it holds now. Another conversation's cart is never among them.
    QList<TPedidoNaoPago> PedidosNaoPagosDaConversa(int cliente, const QString& idConversa, int pedidoAtual);
    // Whether the order can still take lines and be charged: it has lines, no charge, no payment and is
    // not closed.
    bool PedidoAberto(int pedido);
    // Whether the order has a charge that can still be paid (the open-order-with-a-charge condition).
    bool CobrancaEmAberto(int pedido);
    // Closes (finalizado today) every unpaid line of the customer, except those of the orders kept for the
    // payment follow-up.
    void FechaPedidosNaoPagos(int cliente, const QList<int>& mantidos);
    // Closes the unpaid lines of one order of the customer (its charge was found unpaid and withdrawn).
    void FechaPedidoNaoPago(int cliente, int pedido);

    // PIX charge and payment follow-up.
    TDadosCobranca retornaDadosCobranca(int pedido);
    // Records the provider's order id and copy-and-paste code on every line of the order.
    void GravaCobranca(int pedido, const QString& orderId, const QString& chavePix);
    // Every open order with a charge, whatever its date (a PC off over a weekend must still see the payments
    // made meanwhile), one per order.
    QList<TCobrancaAberta> ListaCobrancasAbertas();
    // Records an approved payment on the order's lines and generates its sale, in one transaction; its code
    // stays due (pagamento_enviado N) until MarcaPagamentoEnviado. Raises EErroBanco when the payment could
    // not be recorded (the order stays open for the next pass).
    TRegistroAprovacao RegistraAprovacao(const QString& orderId, const QString& pagamentoId, int pedido,
                                         int cliente);
    // Marks a payment's code as delivered (WhatsApp confirmed it). False when it was not due any more.
    bool MarcaPagamentoEnviado(const QString& orderId);
    // Closes the unpaid lines of an order whose charge the provider refunded when it was withdrawn (the
    // customer had paid meanwhile), marked in their observacao; gives the refunded total.
    double MarcaPedidoEstornado(const QString& orderId);
    static inline const QString kObservacaoEstornado = QStringLiteral("PIX ESTORNADO");
    // Whether a payment is recorded on the charge's lines (by this program or another writer).
    bool PagamentoRegistrado(const QString& orderId);
    // Removes the unpaid lines of an order whose charge expired or was cancelled; paid lines stay.
    void RemovePedido(const QString& orderId);

    // Operator's panel: today's orders with a charge, newest first, at most `maximo`, one row per order.
    QList<TCobrancaDoDia> CobrancasDeHoje(int maximo);

signals:
    // The PIX account row was (re)loaded: the first connection after a late start, a restart of the service.
    void ContaPixCarregada();

private:
    bool iniciaConexao(const TParametrosConexao& conexao);
    // Starts the connection from parameters read by the callable; a failure of either is told in `erro`.
    bool iniciaOuAvisa(const std::function<TParametrosConexao()>& conexao, QString* erro);
    void abreConexao();
    void carregaLinhas();
    void fechaConexao();
    // The open connection for a statement; a failure to open is raised in the statement's error form.
    void garanteConexao(const QString& sql);
    QSqlQuery& preparada(const QString& sql);
    QSqlQuery& executa(const QString& sql, const QVariantList& valores);
    // One driver transaction call (begin, commit), repeated once on a connection lost before it ran.
    void chamadaTransacao(const QString& nome, bool inicio);
    void inserePedidoVenda(int pedido, int cliente);
    int clientePorCpf(const QString& cpf);
    int gravaClienteSemTelefone(const QString& cpf, const QString& nome);
    bool pagamentoGravado(const QString& orderId, const QString& pagamentoId);

    QString FNomeConexao;
    TParametrosConexao FConexao;
    bool FConfigurada = false;
    bool FEmTransacao = false;
    bool FLinhasCarregadas = false;
    bool FDestruido = false;
    QString FArquivoIni;
    int F_empresa = 1;
    QString F_versao;
    QString F_CNPJ;
    TParametros FParametros;
    TContaPix FContaPix;
    QHash<QString, std::shared_ptr<QSqlQuery>> FPreparadas;
    std::function<void(const QString&)> FOnPreparar;
};
