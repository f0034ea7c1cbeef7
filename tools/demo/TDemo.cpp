#include "tools/demo/TDemo.h"

#include "bot/servico/TServicoBot.h"
#include "bot/servico/TServicoEmThread.h"
#include "bridge/records/TChatList.h"
#include "common/TDialogs.h"
#include "data/TBotDAO.h"
#include "tools/psp_double/TPspDouble.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTextStream>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// How long input waits for the approval message after "/pagar" (a few polling passes).
constexpr int kEsperaAprovacaoMs = 60000;

// The JSON library expects its strings in UTF-8, which is what toStdString produces.
std::string utf8(const QString& texto) {
    return texto.toStdString();
}

} // namespace

// The input notifier exists from here on but needs the event loop to deliver, and main enters that
// only after Iniciar has built the service. FEcoar is true for piped input, where no terminal
// shows the lines.
TDemo::TDemo(TConfigDemo config, QObject* parent)
    : QObject(parent), FConfig(std::move(config)), FBridge([](const QString& texto) { Escrever(texto); }),
      FEcoar(!TEntradaTerminal::EhTerminal()) {
    FLimiteEspera.setSingleShot(true);
    FLimiteEspera.setInterval(kEsperaAprovacaoMs);
    // A timeout leaves the wait the same way a confirmed payment does, so queued lines continue
    // instead of staying blocked.
    connect(&FLimiteEspera, &QTimer::timeout, this, [this] {
        encerrarEspera(QStringLiteral("[demo] a mensagem de aprovação não chegou a tempo; siga digitando."));
    });
    connect(&FEntrada, &TEntradaTerminal::LinhaLida, this, &TDemo::receberLinha);
    // End of input: what is queued still runs, then the demo ends.
    connect(&FEntrada, &TEntradaTerminal::FimDaEntrada, this,
            [this] { receberLinha(QStringLiteral("/sair")); });
}

TDemo::~TDemo() {
    FServico.reset(); // before the payment double it talks to
    // The dialog handler is static state set by Iniciar, so it is taken back once the service is
    // gone.
    TDialogs::resetHandler();
}

void TDemo::Escrever(const QString& texto) {
    // The bot's replies are printed from the bot thread, the rest from this one.
    static QMutex mutex;
    static QTextStream saida(stdout);
    const QMutexLocker trava(&mutex);
    // Qt::endl also flushes, so a text is written out before the lock lets another thread print.
    saida << texto << Qt::endl;
}

// The steps depend on each other: the database gives the PIX account, the double needs that
// account's credentials, and the service needs the double's address. Each failure prints its
// reason and returns false, which main turns into exit code 1.
bool TDemo::Iniciar() {
    // No dialog can be shown here, so its text is printed and the answer is false.
    TDialogs::setHandler([](TDialogs::Kind, const QString&, const QString& texto) {
        Escrever(QStringLiteral("[aviso ao operador] ") + texto);
        return false;
    });
    TContaPix conta;
    {
        // A first look at the database: the double must accept the PIX account it holds, so no key is built
        // in here. The service opens its own connection on the bot thread.
        TBotDAO verificacao;
        if (!verificacao.DataModuleCreate(FConfig.conexao)) {
            Escrever(QStringLiteral("[demo] sem banco de dados (socket %1, banco %2); nada a demonstrar.")
                         .arg(FConfig.conexao.socket, FConfig.conexao.banco));
            return false;
        }
        // The account is kept outside the block because verificacao ends with it.
        conta = verificacao.ContaPix();
    }
    if (!iniciarPsp(conta))
        return false;

    QString pasta = FConfig.pasta;
    if (pasta.isEmpty()) {
        // The temporary folder is removed together with this object, so a log that must outlive
        // the demo needs pasta set in the settings.
        if (!FPastaTemporaria.isValid()) {
            Escrever(QStringLiteral("[demo] não foi possível criar uma pasta temporária."));
            return false;
        }
        pasta = FPastaTemporaria.path();
    }
    TConfigServico config;
    config.pastaPrograma = pasta;
    config.conexao = FConfig.conexao;
    // Both environments get the same address, so the charge goes there whichever one the service
    // picks.
    config.pix.enderecoSandbox = FEnderecoPsp;
    config.pix.enderecoProducao = FEnderecoPsp;
    FServico = std::make_unique<TServicoEmThread>(FBridge, config);
    // The signals are connected before the service starts, so notices raised during start-up are
    // not lost.
    ligarServico();
    FServico->setWhatsAppConectado(true); // the terminal stands in for a logged-in WhatsApp
    FServico->Iniciar();
    FServico->IniciarServico();

    Escrever(QStringLiteral("ChatBotBrivo - demonstração no terminal\n"
                            "Banco: %1 (%2)   Provedor PIX: %3%4\n")
                 .arg(FConfig.conexao.banco,
                      FConfig.conexao.socket.isEmpty()
                          ? FConfig.conexao.host + u':' + QString::number(FConfig.conexao.porta)
                          : FConfig.conexao.socket,
                      FEnderecoPsp.toString(), FPsp ? QStringLiteral(" (simulador local)") : QString()));
    ajuda();
    return true;
}

// A configured address wins and leaves FPsp null, which the banner in Iniciar uses to tell the two
// cases apart. Otherwise the double is given the three credentials of the stored account, so the
// bot's own login is accepted.
bool TDemo::iniciarPsp(const TContaPix& conta) {
    FEnderecoPsp = FConfig.enderecoPsp;
    if (!FEnderecoPsp.isEmpty())
        return true;
    TPspDouble::Credenciais credenciais;
    credenciais.accessKey = conta.pix_acess_key;
    credenciais.secretKey = conta.pix_secret_key;
    credenciais.clientId = conta.pix_client_id;
    FPsp = std::make_unique<TPspDouble>(credenciais);
    if (!FPsp->iniciar()) {
        Escrever(QStringLiteral("[demo] o simulador do provedor PIX não conseguiu abrir uma porta local."));
        return false;
    }
    // The address is asked for after iniciar because it reports the port that is really being
    // listened on.
    FEnderecoPsp = FPsp->endereco();
    return true;
}

// With this object as the receiver, signals emitted on the bot thread are queued to this thread.
// The slots can therefore change FFila, FCobrancas and FLoteEmCurso without a lock.
void TDemo::ligarServico() {
    const TServicoBot& servico = FServico->Servico();
    connect(&servico, &TServicoBot::Alerta, this,
            [](const QString& texto) { Escrever(QStringLiteral("[aviso ao operador] ") + texto); });
    connect(&servico, &TServicoBot::Aviso, this,
            [](const QString& texto) { Escrever(QStringLiteral("[aviso] ") + texto); });
    connect(&servico, &TServicoBot::QrCodeCobranca, this, [](const QImage& imagem) {
        Escrever(QStringLiteral("[janela do operador: QR code da cobrança, %1x%2 pixels]")
                     .arg(imagem.width())
                     .arg(imagem.height()));
    });
    connect(&servico, &TServicoBot::Cobrancas, this, &TDemo::cobrancas);
    connect(&servico, &TServicoBot::LoteTratado, this, [this] {
        FLoteEmCurso = false;
        processarFila();
    });
    // Quitting waits for this signal rather than happening in sair, so the event loop keeps
    // running while the service winds down.
    connect(FServico.get(), &TServicoEmThread::Finalizado, this, [] {
        Escrever(QStringLiteral("\n[demo] fim da demonstração."));
        QCoreApplication::quit();
    });
}

void TDemo::ajuda() {
    Escrever(
        QStringLiteral("Cada linha digitada é uma mensagem de \"%1\" (%2) no WhatsApp; as respostas do bot\n"
                       "aparecem abaixo. Digite \"oi\" para começar.\n"
                       "Comandos do operador:\n"
                       "  /pagar   aprova no simulador do provedor a última cobrança PIX do cliente\n"
                       "           (a consulta de pagamento envia então a confirmação)\n"
                       "  /ajuda   mostra esta ajuda\n"
                       "  /sair    encerra a demonstração")
            .arg(FConfig.nomeCliente, FConfig.telefone));
}

// Commands take the queue too, so a "/pagar" typed right after a message waits until that
// message's batch has been handled.
void TDemo::receberLinha(const QString& linha) {
    FFila.append(linha);
    processarFila();
}

// A command that finishes at once lets the loop go on, while a customer line sets FLoteEmCurso and
// stops it. With "oi", "/pagar", "/sair" piped in, "/pagar" waits for the batch of "oi", and
// "/sair" waits until the payment is settled. Once FEncerrado is set, the remaining lines are left
// unhandled.
void TDemo::processarFila() {
    while (!FEncerrado && !FLoteEmCurso && FAguardandoPedido.isEmpty() && !FFila.isEmpty())
        tratarLinha(FFila.takeFirst());
}

void TDemo::tratarLinha(const QString& linha) {
    const QString texto = linha.trimmed();
    if (texto.isEmpty())
        return; // WhatsApp sends no empty message
    // A leading slash marks an operator command, so a customer message cannot begin with one.
    if (texto.startsWith(u'/')) {
        if (FEcoar)
            Escrever(QStringLiteral("\n[operador] ") + texto);
        comando(texto);
        return;
    }
    if (FEcoar)
        Escrever(QStringLiteral("\n[") + FConfig.nomeCliente + QStringLiteral("] ") + texto);
    mensagemDoCliente(texto);
}

// Builds a chat list with one chat holding one unread message. If the last timestamp was 1000 and
// the clock still reads 1000, the new message gets 1001.
QString TDemo::chatListJson(const QString& texto) {
    // Timestamps grow with every line: the manager drops a message whose timestamp it has already taken.
    FUltimoT = std::max(QDateTime::currentSecsSinceEpoch(), FUltimoT + 1);
    ++FMensagens;
    const QString chat = chatId();
    using Json = nlohmann::ordered_json;
    const Json remetente{{"id", utf8(chat)},
                         {"pushname", utf8(FConfig.nomeCliente)},
                         {"formattedName", utf8(u'+' + FConfig.telefone)},
                         {"isMe", false},
                         {"isUser", true},
                         {"isWAContact", true},
                         {"type", "in"}};
    const Json mensagem{
        {"id", utf8(QStringLiteral("false_%1_DEMO%2").arg(chat).arg(FMensagens, 6, 10, QLatin1Char('0')))},
        {"body", utf8(texto)},
        {"type", "chat"},
        {"t", FUltimoT},
        {"notifyName", utf8(FConfig.nomeCliente)},
        {"from", utf8(chat)},
        {"isNewMsg", true},
        {"chatId", utf8(chat)},
        {"sender", remetente}};
    const Json chats{{"result", Json::array({Json{{"id", utf8(chat)},
                                                  {"kind", "chat"},
                                                  {"isGroup", false},
                                                  {"t", FUltimoT},
                                                  {"unreadCount", 1},
                                                  {"messages", Json::array({mensagem})}}})}};
    // With the replace handler, invalid UTF-8 becomes a replacement character instead of throwing
    // an exception.
    return QString::fromStdString(chats.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void TDemo::mensagemDoCliente(const QString& texto) {
    std::shared_ptr<TChatList> lote = BuildFromText<TChatList>(chatListJson(texto));
    // Set before the hand-over, so that LoteTratado finds it set and the queue holds back the next
    // line.
    FLoteEmCurso = true;
    FServico->EntregarLote(std::move(lote));
}

void TDemo::comando(const QString& linha) {
    // Only the first word counts and case is ignored, so "/PAGAR agora" runs "/pagar".
    const QString nome = linha.section(u' ', 0, 0).toLower();
    if (nome == QStringLiteral("/pagar"))
        pagar();
    else if (nome == QStringLiteral("/sair"))
        sair();
    else if (nome == QStringLiteral("/ajuda"))
        ajuda();
    else {
        Escrever(QStringLiteral("[demo] comando desconhecido: ") + nome);
        ajuda();
    }
}

// Takes the first charge of this chat that has an order id, so it relies on the service listing
// the newest first. The approval then has two stages: the HTTP reply here, and later a charge list
// showing the order as Vendida.
void TDemo::pagar() {
    // The customer's newest charge, as the operator's panel shows it.
    QString orderId;
    for (const TResumoCobranca& cobranca : std::as_const(FCobrancas)) {
        if (cobranca.chatId == chatId() && !cobranca.orderId.isEmpty()) {
            orderId = cobranca.orderId;
            break;
        }
    }
    if (orderId.isEmpty()) {
        Escrever(QStringLiteral(
            "[demo] o cliente ainda não tem cobrança PIX (finalize uma compra com a opção 2)."));
        return;
    }
    // The id came from the provider; it goes into a URL path only when it is a plain token.
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // A slash or dot in the id could make the address point to another route.
    if (!simples.match(orderId).hasMatch()) {
        Escrever(QStringLiteral("[demo] identificador de cobrança inesperado: ") + orderId);
        return;
    }
    // Works on a copy, and setPath replaces whatever path the provider's address had.
    QUrl url = FEnderecoPsp;
    url.setPath(QStringLiteral("/_double/order/") + orderId + QStringLiteral("/approve"));
    QNetworkRequest pedido(url);
    pedido.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A server that stays silent ends in the finished handler with an error after 15 seconds, so
    // the queue cannot hang on it.
    pedido.setTransferTimeout(15000);
    FAguardandoPedido = orderId; // input waits until this is settled
    QNetworkReply* resposta = FRede.post(pedido, QByteArray());
    connect(resposta, &QNetworkReply::finished, this, [this, resposta, orderId] {
        // The reply is still emitting its signal here, so its deletion is left to the event loop.
        resposta->deleteLater();
        const bool aprovado = resposta->error() == QNetworkReply::NoError;
        pagamentoAprovadoNoPsp(
            orderId, aprovado,
            aprovado ? QString() : resposta->errorString() + u' ' + QString::fromUtf8(resposta->readAll()));
    });
}

void TDemo::pagamentoAprovadoNoPsp(const QString& orderId, bool aprovado, const QString& resposta) {
    if (FEncerrado)
        return;
    if (!aprovado) {
        encerrarEspera(
            QStringLiteral("[demo] o simulador não aprovou a cobrança %1: %2").arg(orderId, resposta));
        return;
    }
    Escrever(QStringLiteral("[demo] cobrança %1 paga no simulador; aguardando a consulta de pagamento...")
                 .arg(orderId));
    // The running timer also tells cobrancas that the provider's approval went through.
    FLimiteEspera.start();
}

// The list is stored even when nothing is awaited, because pagar searches it later. The wait ends
// only when the awaited order itself is Vendida; another paid charge does not count.
void TDemo::cobrancas(const QList<TResumoCobranca>& lista) {
    FCobrancas = lista;
    if (FAguardandoPedido.isEmpty() || !FLimiteEspera.isActive())
        return;
    const bool enviada = std::any_of(lista.cbegin(), lista.cend(), [this](const TResumoCobranca& c) {
        return c.orderId == FAguardandoPedido && c.estado == TEstadoPagamento::Vendida;
    });
    if (enviada)
        encerrarEspera(QString());
}

// Confirmation, refusal and timeout all leave the wait here. FAguardandoPedido must be cleared
// before processarFila, or the queue would stay blocked. An empty aviso ends the wait silently.
void TDemo::encerrarEspera(const QString& aviso) {
    FLimiteEspera.stop();
    FAguardandoPedido.clear();
    if (!aviso.isEmpty())
        Escrever(aviso);
    processarFila();
}

void TDemo::sair() {
    if (FEncerrado)
        return;
    // Set before Encerrar, so no further line is handed to a service that is closing, and Encerrar
    // is called once.
    FEncerrado = true;
    FServico->Encerrar();
}
