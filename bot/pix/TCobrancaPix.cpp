#include "bot/pix/TCobrancaPix.h"

#include "bot/TBotConversa.h"
#include "bot/dialogue/Etapas.h"
#include "bot/pix/TDocumentoPix.h"
#include "bot/pix/TPixLog.h"
#include "bot/pix/TQrCodePix.h"
#include "bridge/common/BridgeOperations.h"
#include "data/TBotDAO.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QLocale>
#include <QTimer>

#include <utility>

namespace {

// Two characters, a backslash and an n, not a line feed; mensagemAprovacao writes the same
// sequence inside its literals.
const QString kQuebra = QStringLiteral("\\n");
// U+1F64B U+1F3FC U+200D U+2640: woman raising hand, medium-light skin tone.
const QString kMaoLevantada = QStringLiteral(u"\U0001F64B\U0001F3FC\u200D\u2640");
const QString kVisto = QStringLiteral(u"\u2714");
// U+1F469 U+1F3FC U+200D U+1F4BC: woman office worker, medium-light skin tone.
const QString kAtendente = QStringLiteral(u"\U0001F469\U0001F3FC\u200D\U0001F4BC");
const QString kDigiteNovamente = QStringLiteral(u"DIGITE NOVAMENTE O N\u00DAMERO 2");

// A missing field or one that is not a JSON string gives an empty string, so callers test
// isEmpty() and need no separate check for presence.
QString texto(const QJsonObject& objeto, const char* campo) {
    return objeto.value(QString::fromLatin1(campo)).toString();
}

// Brazilian grouping and decimal comma, two places: 1234.5 becomes 1.234,50.
QString valorBR(double valor) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 2);
}

// The approval message; "compra de " only when this program saw the approval itself.
QString mensagemAprovacao(bool compra, const QString& cpf, const QString& pedido) {
    return kMaoLevantada + QStringLiteral(" *Seu pagamento ref: ") +
           (compra ? QStringLiteral("compra de ") : QString()) +
           QStringLiteral(
               u"PASSAPORTE/QUIOSQUE foi aprovado!* \\n\\n  *Mostre este c\u00F3digo para portaria:* "
               u"\\n\\n  *[CPF: ") +
           cpf + u'-' + pedido + QStringLiteral("]* \\n\\n ") +
           QStringLiteral(u" *Siga para entrada e boa divers\u00E3o!*\\n");
}

// The charge a status request is about, as the approval needs it.
TCobrancaAberta cobrancaDe(const QString& orderId, const QString& chatId, int pedido, const QString& cpf,
                           int cliente) {
    // Only the five fields estadoDaResposta reads are filled; pagamentoId and decorridoSegundos
    // keep their defaults, so this value must not be used to judge age or recorded payment.
    TCobrancaAberta cobranca;
    cobranca.cliente = cliente;
    cobranca.cpf = cpf;
    cobranca.pedido = pedido;
    cobranca.orderId = orderId;
    cobranca.chatId = chatId;
    return cobranca;
}

// Matches the toStdString() in GerarQrCode, which also produces UTF-8, so accented provider
// messages survive the trip through the exception.
QString erroDe(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

} // namespace

TCobrancaPix::TCobrancaPix(TBotDAO& dao, IBridgeOperations& bridge, IMensageiro& mensageiro,
                           const TPixConfig& config, const QString& pastaPrograma, QObject* parent)
    : QObject(parent), FDao(dao), FBridge(bridge), FMensageiro(mensageiro), FConfig(config),
      FPastaPrograma(pastaPrograma), FConexao1(new TShipayCliente(config, this)),
      FConexao2(new TShipayCliente(config, this)), FEntregas(TEntregasPix::NomeArquivo(pastaPrograma)) {
    // What an earlier run left undelivered; the passes send it (or find it was delivered).
    FEntregas.Ler(FCobrancasPorConfirmar, FCodigos);
    FTimer.setInterval(FConfig.intervaloConsultaMs);
    connect(&FTimer, &QTimer::timeout, this, &TCobrancaPix::tmConsultarPagtoTimer);
    // The credentials follow the account row: when the database came late, the first connection loads it.
    connect(&FDao, &TBotDAO::ContaPixCarregada, this, [this] {
        ConfigurarConexao(1);
        ConfigurarConexao(2);
    });
}

// Defined here because the header only forward-declares TShipayBloqueante, and unique_ptr needs
// the complete type to delete it.
TCobrancaPix::~TCobrancaPix() = default;

std::shared_ptr<TPixLog> TCobrancaPix::logDoDia() {
    const QDate hoje = QDate::currentDate();
    // The file name carries the day, so a changed name means a new log; within one day both
    // connections share the same object.
    if (!FLog || FLog->arquivo() != TPixLog::NomeArquivo(FPastaPrograma, hoje))
        FLog = std::make_shared<TPixLog>(FPastaPrograma, hoje);
    return FLog;
}

// Any number other than 1 configures connection 2.
void TCobrancaPix::ConfigurarConexao(int conexao) {
    const TContaPix conta = FDao.ContaPix();
    if (conexao == 1)
        FConexao1->Configurar(conta, logDoDia());
    else
        FConexao2->Configurar(conta, logDoDia());
}

void TCobrancaPix::avisar(const QString& texto) {
    qWarning().noquote() << "PIX:" << texto;
    emit Aviso(texto);
}

void TCobrancaPix::GerarQrCode(TBotConversa& conversa, int pedido) {
    const TDadosCobranca dados = FDao.retornaDadosCobranca(pedido);
    if (!dados.chavePix.isEmpty()) {
        conversa.SetSituacao(TSituacaoConversa::saNova);
        // saNova stops the idle timer; a customer who goes silent now must still free the slot.
        conversa.ReiniciarTimer();
        enviarCobranca(conversa, pedido, conversa.Order_id(),
                       {kAtendente + QStringLiteral(" Segue a chave PIX para pagamento: ") + kQuebra +
                        kQuebra + dados.chavePix + kQuebra + kQuebra + kQuebra +
                        QStringLiteral("Para retornar ao menu inicial digite *VOLTAR*") + kQuebra});
        return;
    }

    const double total = dados.total;
    const QString documento = DocumentoComprador(dados.cpf); // throws before any request
    QJsonObject comprador{{QStringLiteral("name"), dados.razao}};
    if (!documento.isEmpty())
        comprador.insert(QStringLiteral("cpf_cnpj"), documento);
    const QJsonObject item{{QStringLiteral("quantity"), 1},
                           {QStringLiteral("ean"), QStringLiteral("123456")},
                           {QStringLiteral("sku"), QStringLiteral("123456")},
                           {QStringLiteral("item_title"), QStringLiteral("PASSAPORTES")},
                           {QStringLiteral("unit_price"), total}};
    const QJsonObject cobranca{
        {QStringLiteral("buyer"), comprador},
        {QStringLiteral("items"), QJsonArray{item}},
        {QStringLiteral("order_ref"), QDateTime::currentDateTime().toString(QStringLiteral("yyMMddHHmmss"))},
        {QStringLiteral("total"), total},
        {QStringLiteral("wallet"),
         FConexao1->Conta().pix_ambiente != 0 ? QStringLiteral("pix") : QStringLiteral("shipay-pagador")}};

    // The conversation waits for the provider; every other conversation goes on meanwhile.
    conversa.Aguardar();
    const QPointer<TBotConversa> guarda(&conversa);
    FConexao1->CriarPedido(cobranca, [this, guarda, pedido, total](const TRespostaShipay& criado) {
        cobrancaCriada(guarda, pedido, total, criado);
        if (guarda)
            guarda->Liberar();
    });
}

void TCobrancaPix::cobrancaCriada(const QPointer<TBotConversa>& guarda, int pedido, double total,
                                  const TRespostaShipay& criado) {
    const QString orderId = criado.ok ? texto(criado.corpo, "order_id") : QString();
    bool gravado = false;
    try {
        if (!criado.ok)
            throw std::runtime_error((QStringLiteral("criar pedido PIX: ") + criado.erro).toStdString());
        // Nobody would ever show a charge to a customer who has left, nor should an order closed meanwhile
        // be charged: both are withdrawn at once.
        if (!guarda)
            throw std::runtime_error("a conversa terminou antes da resposta do provedor");
        if (!FDao.PedidoAberto(pedido))
            throw std::runtime_error("o pedido foi fechado antes da resposta do provedor");
        TBotConversa& conversa = *guarda;
        const QString copiaECola = texto(criado.corpo, "qr_code_text").trimmed();
        emit QrCodeCobranca(DesenharQrCodePix(copiaECola));
        conversa.setQrcod(copiaECola);
        conversa.setOrder_id(orderId);
        const QString textoCobranca =
            kMaoLevantada + QStringLiteral(u" Sua compra est\u00E1 quase finalizando!") + kQuebra + kQuebra +
            kVisto + QStringLiteral(" Pedido: *") +
            QStringLiteral("%1").arg(conversa.IDPedido(), 6, 10, QChar(u'0')) + u'*' + kQuebra + kQuebra +
            kVisto + QStringLiteral(" Forma de pagamento: *PIX* no valor de *R$") + valorBR(total) +
            QStringLiteral("* ") + kQuebra + kQuebra + kAtendente +
            QStringLiteral(" Segue a chave PIX para pagamento: ") + kQuebra + kQuebra;
        FCobrancasPorConfirmar.insert(
            pedido, {orderId, conversa.ID(), {textoCobranca, copiaECola}, {false, false}, 0, ++FRodada});
        enviarMensagemCobranca(conversa, pedido, 0);
        FDao.GravaCobranca(pedido, orderId, copiaECola);
        gravado = true;
        enviarMensagemCobranca(conversa, pedido, 1);
    } catch (const std::exception& e) {
        // The dialogue's retry owns the charge now.
        FCobrancasPorConfirmar.remove(pedido);
        avisar(QStringLiteral("Cobrança PIX do pedido %1 falhou: %2").arg(pedido).arg(erroDe(e)));
        // A charge the order does not know of could be paid and never seen: withdraw it.
        if (!orderId.isEmpty() && !gravado)
            retirarNaoRegistrada(orderId);
        if (guarda) // typing 2 tries again
            FMensageiro.EnviarMensagem(*guarda, Etapas::ResumoPedido, kDigiteNovamente);
    }
}

void TCobrancaPix::retirarNaoRegistrada(const QString& orderId) {
    FConexao1->CancelarPedido(orderId, [this, orderId](const TRespostaShipay& resposta) {
        if (!resposta.ok)
            avisar(QStringLiteral("Cobrança PIX %1 não registrada e não cancelada no provedor: %2")
                       .arg(orderId, resposta.erro));
        else if (estornada(resposta))
            avisar(QStringLiteral("Cobrança PIX %1 não registrada foi paga e estornada pelo provedor.")
                       .arg(orderId));
    });
}

bool TCobrancaPix::estornada(const TRespostaShipay& cancelamento) {
    const QString status = texto(cancelamento.corpo, "status");
    return status == QStringLiteral("refunded") || status == QStringLiteral("refund_pending") ||
           status == QStringLiteral("partial_refunded");
}

void TCobrancaPix::RetirarCobrancaDepois(const TCobrancaAberta& cobranca,
                                         std::function<void(TFechamentoCobranca)> PConcluido) {
    if (cobranca.orderId.isEmpty()) {
        PConcluido(TFechamentoCobranca::Retirada); // no charge: nothing can have been paid
        return;
    }
    umaChamadaPorCobranca(cobranca.orderId, [this, cobranca, PConcluido](std::function<void()> fim) {
        retirar(cobranca, [PConcluido, fim](TFechamentoCobranca resultado) {
            fim();
            PConcluido(resultado);
        });
    });
}

void TCobrancaPix::retirar(const TCobrancaAberta& cobranca,
                           std::function<void(TFechamentoCobranca)> concluido) {
    FConexao2->ConsultarPedido(cobranca.orderId, [=, this](const TRespostaShipay& resposta) {
        TEstadoPagamento estado = TEstadoPagamento::Desconhecida;
        try {
            estado = estadoDaResposta(resposta, cobranca);
            // Another writer may have recorded the payment: a recorded payment is never withdrawn.
            if (estado == TEstadoPagamento::Aguardando && FDao.PagamentoRegistrado(cobranca.orderId))
                estado = TEstadoPagamento::Paga;
        } catch (const std::exception& e) {
            avisar(QStringLiteral("Pagamento %1: %2").arg(cobranca.orderId, erroDe(e)));
            estado = TEstadoPagamento::Desconhecida;
        }
        if (estado == TEstadoPagamento::Cancelada) {
            concluido(TFechamentoCobranca::Retirada);
        } else if (estado == TEstadoPagamento::Aguardando) {
            FConexao1->CancelarPedido(cobranca.orderId, [=, this](const TRespostaShipay& cancelado) {
                concluido(retiradaRespondida(cobranca, cancelado));
            });
        } else {
            concluido(estado == TEstadoPagamento::Paga ? TFechamentoCobranca::Paga
                                                       : TFechamentoCobranca::Mantida);
        }
    });
}

TFechamentoCobranca TCobrancaPix::retiradaRespondida(const TCobrancaAberta& cobranca,
                                                     const TRespostaShipay& cancelado) {
    if (!cancelado.ok) {
        avisar(
            QStringLiteral("Cancelamento da cobrança %1 falhou: %2").arg(cobranca.orderId, cancelado.erro));
        return TFechamentoCobranca::Mantida;
    }
    if (!estornada(cancelado))
        return TFechamentoCobranca::Retirada;
    // Paid in the moment between the status and the withdrawal: the money went back to the customer, so no
    // entrance code may go out for it.
    esquecerCobranca(cobranca.orderId);
    double total = 0;
    try {
        total = FDao.MarcaPedidoEstornado(cobranca.orderId);
    } catch (const std::exception& e) {
        avisar(
            QStringLiteral("Pedido %1 estornado, mas não marcado: %2").arg(cobranca.pedido).arg(erroDe(e)));
    }
    avisar(QStringLiteral("Pedido %1 (R$ %2): o pagamento chegou durante o cancelamento e foi estornado pelo "
                          "provedor; nenhum código de entrada foi enviado.")
               .arg(QStringLiteral("%1").arg(cobranca.pedido, 6, 10, QChar(u'0')), valorBR(total)));
    return TFechamentoCobranca::Estornada;
}

void TCobrancaPix::umaChamadaPorCobranca(const QString& orderId, Chamada chamada) {
    std::deque<Chamada>& fila = FChamadas[orderId];
    fila.push_back(std::move(chamada));
    if (fila.size() == 1)
        proximaChamada(orderId);
}

void TCobrancaPix::proximaChamada(const QString& orderId) {
    const auto it = FChamadas.find(orderId);
    if (it == FChamadas.end() || it->second.empty())
        return;
    const Chamada chamada = it->second.front();
    auto fim = std::make_shared<bool>(false);
    chamada([this, orderId, fim] {
        if (std::exchange(*fim, true))
            return; // once only
        const auto atual = FChamadas.find(orderId);
        if (atual == FChamadas.end())
            return;
        atual->second.pop_front();
        if (atual->second.empty())
            FChamadas.erase(atual);
        else // the next one starts from the event loop, not inside the answer of the last
            QTimer::singleShot(0, this, [this, orderId] { proximaChamada(orderId); });
    });
}

void TCobrancaPix::IniciarConsultas() {
    FConsultasLigadas = true;
    // During a pass the timer stays off; concluirPassagem sees the flag and starts it.
    if (!FEmPassagem)
        FTimer.start();
}

// A pass already running goes on to its last row; clearing the flag only keeps concluirPassagem
// from starting the timer again.
void TCobrancaPix::PararConsultas() {
    FConsultasLigadas = false;
    FTimer.stop();
}

void TCobrancaPix::tmConsultarPagtoTimer() {
    // Returns with the timer still running, so a lost connection just postpones the pass to the
    // next tick.
    if (FEmPassagem || !FWhatsAppConectado || !FWhatsAppConectado())
        return;
    // Off for the length of the pass, so the interval is counted from the end of one pass to the
    // start of the next.
    FTimer.stop();
    FEmPassagem = true;
    FLinhas.clear();
    FLinhaAtual = 0;
    try {
        // If the list cannot be read, FLinhas stays empty, the pending texts are kept, and
        // proximaLinha ends the pass at once, which turns the timer back on.
        FLinhas = FDao.ListaCobrancasAbertas();
        esquecerCobrancasFechadas(FLinhas);
    } catch (const std::exception& e) {
        avisar(QStringLiteral("Consulta dos pedidos em aberto falhou: %1").arg(erroDe(e)));
    }
    proximaLinha();
}

void TCobrancaPix::proximaLinha() {
    if (FLinhaAtual >= FLinhas.size()) {
        concluirPassagem();
        return;
    }
    const TCobrancaAberta linha = FLinhas.at(FLinhaAtual++);
    // The spacing between status requests is a timer: the bot thread keeps serving the dialogue meanwhile.
    auto seguir = [this] { QTimer::singleShot(FConfig.espacamentoMs, this, [this] { proximaLinha(); }); };
    umaChamadaPorCobranca(linha.orderId, [this, linha, seguir](std::function<void()> fim) {
        auto depois = [fim, seguir] {
            fim();
            seguir();
        };
        if (linha.decorridoSegundos > FConfig.limitePedidoSegundos && linha.pagamentoId.isEmpty())
            fecharPedidoVencido(linha, depois);
        else
            ConsultarCobranca(linha.orderId, linha.chatId, linha.pagamentoId, QString::number(linha.pedido),
                              linha.cpf, linha.cliente, depois);
    });
}

void TCobrancaPix::concluirPassagem() {
    // Cleared before the signal, so a directly connected slot already sees the pass as finished.
    FEmPassagem = false;
    FLinhas.clear();
    if (FConsultasLigadas)
        FTimer.start();
    emit PassagemConcluida();
}

void TCobrancaPix::ConsultarCobranca(const QString& orderId, const QString& chatId,
                                     const QString& pagamentoId, const QString& pedido, const QString& cpf,
                                     int cliente, std::function<void()> concluido) {
    // A recorded payment needs no provider request: only the code is attempted, and concluido runs
    // before this method returns.
    if (!pagamentoId.isEmpty()) {
        try {
            enviarPagamentoRegistrado(orderId, chatId, pedido, cpf);
        } catch (const std::exception& e) {
            avisar(QStringLiteral("Pagamento %1: %2").arg(orderId, erroDe(e)));
        }
        concluido();
        return;
    }
    const TCobrancaAberta cobranca = cobrancaDe(orderId, chatId, pedido.toInt(), cpf, cliente);
    FConexao2->ConsultarPedido(orderId, [=, this](const TRespostaShipay& resposta) {
        try {
            const TEstadoPagamento estado = estadoDaResposta(resposta, cobranca);
            // Paga needs nothing more here, as estadoDaResposta has acted on it; Desconhecida
            // leaves the order untouched for the next pass.
            if (estado == TEstadoPagamento::Cancelada)
                removerPedido(orderId);
            else if (estado == TEstadoPagamento::Aguardando)
                reenviarCobranca(cobranca.pedido); // still payable: the customer needs its messages
        } catch (const std::exception& e) {
            avisar(QStringLiteral("Pagamento %1: %2").arg(orderId, erroDe(e)));
        }
        concluido();
    });
}

// Past the time limit an order is only removed once the provider says it is not paid and its charge is
// withdrawn, so a payment made near the limit is never lost.
void TCobrancaPix::fecharPedidoVencido(const TCobrancaAberta& linha, std::function<void()> concluido) {
    retirar(linha, [this, linha, concluido](TFechamentoCobranca resultado) {
        if (resultado == TFechamentoCobranca::Retirada) {
            try {
                removerPedido(linha.orderId);
            } catch (const std::exception& e) {
                avisar(QStringLiteral("Pagamento %1: %2").arg(linha.orderId, erroDe(e)));
            }
        }
        concluido();
    });
}

TEstadoPagamento TCobrancaPix::estadoDaResposta(const TRespostaShipay& resposta,
                                                const TCobrancaAberta& cobranca) {
    // A failed request must not look like Aguardando, because fecharPedidoVencido cancels and
    // removes on that state.
    if (!resposta.ok) {
        avisar(QStringLiteral("Consulta do pagamento %1 falhou: %2").arg(cobranca.orderId, resposta.erro));
        return TEstadoPagamento::Desconhecida;
    }
    const TEstadoPagamento estado = TEstadoPagamento::DoProvedor(texto(resposta.corpo, "status"));
    // Even when recording fails now, the order is paid: it stays for the next pass.
    if (estado == TEstadoPagamento::Paga)
        registrarAprovacao(cobranca.orderId, cobranca.chatId, texto(resposta.corpo, "wallet_payment_id"),
                           QString::number(cobranca.pedido), cobranca.cpf, cobranca.cliente);
    return estado;
}

bool TCobrancaPix::registrarAprovacao(const QString& orderId, const QString& chatId,
                                      const QString& walletPaymentId, const QString& pedido,
                                      const QString& cpf, int cliente) {
    // Without the provider's payment id the order id marks the payment, so the order never looks unpaid
    // again.
    const QString pagamento = walletPaymentId.isEmpty() ? orderId : walletPaymentId;
    try {
        // JaRegistrada means another path saw the approval first, for example the dialogue while a
        // pass was waiting; returning here avoids announcing it twice.
        if (FDao.RegistraAprovacao(orderId, pagamento, pedido.toInt(), cliente) ==
            TRegistroAprovacao::JaRegistrada)
            return true;
    } catch (const std::exception& e) {
        avisar(QStringLiteral("Pagamento aprovado do pedido %1 não registrado, nova tentativa na próxima "
                              "consulta: %2")
                   .arg(pedido, erroDe(e)));
        return false;
    }
    FCobrancasPorConfirmar.remove(pedido.toInt()); // paid: the charge's messages are not needed any more
    // A failed send does not change the result: enviarCodigo reports it, and the approval stays
    // recorded.
    enviarCodigo(orderId, chatId, pedido, mensagemAprovacao(true, cpf, pedido));
    return true;
}

void TCobrancaPix::enviarPagamentoRegistrado(const QString& orderId, const QString& chatId,
                                             const QString& pedido, const QString& cpf) {
    // A payment this program recorded keeps its own text (enviarCodigo keeps it); only another writer's
    // payment gets that writer's text.
    enviarCodigo(orderId, chatId, pedido, mensagemAprovacao(false, cpf, pedido));
}

// The code is marked sent only when WhatsApp confirms it; otherwise the order stays due and the next pass
// sends it again, with the same text. What WhatsApp confirmed is written down before the database mark, and
// the id WhatsApp gave the message as soon as it is known, so that after a restart the code is neither lost
// nor sent twice: a copy goes out only when the chat does not hold the first one.
void TCobrancaPix::enviarCodigo(const QString& orderId, const QString& chatId, const QString& pedido,
                                const QString& mensagem) {
    auto it = FCodigos.find(orderId);
    if (it == FCodigos.end())
        it = FCodigos.insert(orderId, {chatId, pedido, mensagem, {}, false, false, false});
    if (it->marcado)
        return; // a pass that listed the order before the mark
    if (it->confirmado) {
        // Confirmed already: a pass that listed the order before the confirmation came, or a mark the
        // database refused. Only the mark may still be due, never a second copy.
        marcarCodigoEnviado(orderId, pedido);
        return;
    }
    if (it->emEnvio)
        return;
    it->emEnvio = true;
    gravarEntregas();
    const TCodigoEntrega codigo = *it;
    try {
        FBridge.SendTracked(codigo.chatId, codigo.texto, codigo.id, this,
                            [this, orderId](const TOutgoingMessage& m) { codigoEnviado(orderId, m); });
    } catch (const std::exception& e) {
        if (const auto achado = FCodigos.find(orderId); achado != FCodigos.end())
            achado->emEnvio = false;
        avisar(QStringLiteral(u"C\u00F3digo de entrada do pedido %1 n\u00E3o enviado: %2")
                   .arg(pedido, erroDe(e)));
    }
}

void TCobrancaPix::codigoEnviado(const QString& orderId, const TOutgoingMessage& mensagem) {
    const auto it = FCodigos.find(orderId);
    if (it == FCodigos.end())
        return;
    if (!mensagem.MessageId.isEmpty() && mensagem.MessageId != it->id) {
        it->id = mensagem.MessageId;
        gravarEntregas();
    }
    if (!mensagem.Ended)
        return;
    it->emEnvio = false;
    if (mensagem.State != TOutgoingState::Os_Confirmed) {
        if (mensagem.State == TOutgoingState::Os_Failed)
            it->id.clear(); // the client never sent it: nothing to ask for
        gravarEntregas();
        avisar(QStringLiteral(u"C\u00F3digo de entrada do pedido %1 n\u00E3o enviado (%2); nova tentativa "
                              u"na pr\u00F3xima consulta")
                   .arg(it->pedido, mensagem.Reason));
        return;
    }
    it->confirmado = true;
    gravarEntregas();
    marcarCodigoEnviado(orderId, it->pedido);
}

void TCobrancaPix::marcarCodigoEnviado(const QString& orderId, const QString& pedido) {
    try {
        FDao.MarcaPagamentoEnviado(orderId);
        if (const auto it = FCodigos.find(orderId); it != FCodigos.end())
            it->marcado = true;
        gravarEntregas();
    } catch (const std::exception& e) {
        avisar(QStringLiteral(u"C\u00F3digo de entrada do pedido %1 enviado, mas n\u00E3o marcado: %2")
                   .arg(pedido, erroDe(e)));
    }
}

void TCobrancaPix::gravarEntregas() {
    if (!FEntregas.Gravar(FCobrancasPorConfirmar, FCodigos))
        avisar(QStringLiteral(u"As entregas PIX pendentes n\u00E3o puderam ser gravadas em %1")
                   .arg(TEntregasPix::NomeArquivo(FPastaPrograma)));
}

void TCobrancaPix::removerPedido(const QString& orderId) {
    // The database goes first: if it throws, the pending texts are kept along with the order.
    FDao.RemovePedido(orderId);
    esquecerCobranca(orderId);
}

void TCobrancaPix::enviarCobranca(TBotConversa& conversa, int pedido, const QString& orderId,
                                  const QStringList& textos) {
    // confirmadas needs one flag per text, since both lists are read with the same index. An
    // existing entry for the order is replaced.
    FCobrancasPorConfirmar.insert(
        pedido, {orderId, conversa.ID(), textos, QList<bool>(textos.size(), false), 0, ++FRodada});
    for (qsizetype i = 0; i < textos.size(); ++i)
        enviarMensagemCobranca(conversa, pedido, i);
}

void TCobrancaPix::enviarMensagemCobranca(TBotConversa& conversa, int pedido, qsizetype indice) {
    const auto it = FCobrancasPorConfirmar.find(pedido);
    if (it == FCobrancasPorConfirmar.end())
        return;
    const quint64 rodada = it->rodada;
    const QString texto = it->textos.at(indice);
    ++it->emEnvio;
    gravarEntregas(); // written before the send: a restart then still knows the charge is due
    try {
        FMensageiro.EnviarMensagemRastreada(conversa, Etapas::Inicio, texto, this,
                                            progressoCobranca(pedido, indice, rodada));
    } catch (...) {
        FCobrancasPorConfirmar.remove(pedido);
        throw;
    }
}

TSendProgress TCobrancaPix::progressoCobranca(int pedido, qsizetype indice, quint64 rodada) {
    return [this, pedido, indice, rodada](const TOutgoingMessage& mensagem) {
        cobrancaEnviada(pedido, indice, rodada, mensagem);
    };
}

void TCobrancaPix::cobrancaEnviada(int pedido, qsizetype indice, quint64 rodada,
                                   const TOutgoingMessage& mensagem) {
    const auto it = FCobrancasPorConfirmar.find(pedido);
    if (it == FCobrancasPorConfirmar.end() || it->rodada != rodada)
        return;
    if (!mensagem.MessageId.isEmpty() && it->ids.value(indice) != mensagem.MessageId) {
        it->ids[indice] = mensagem.MessageId;
        gravarEntregas();
    }
    if (!mensagem.Ended)
        return;
    --it->emEnvio;
    if (mensagem.State != TOutgoingState::Os_Confirmed) {
        if (mensagem.State == TOutgoingState::Os_Failed)
            it->ids[indice].clear();
        gravarEntregas();
        avisar(QStringLiteral(u"Cobran\u00E7a PIX do pedido %1 n\u00E3o enviada (%2); nova tentativa na "
                              u"pr\u00F3xima consulta")
                   .arg(pedido)
                   .arg(mensagem.Reason));
        return;
    }
    it->confirmadas[indice] = true;
    // Confirmed only when every one of its messages is.
    if (it->TodasConfirmadas())
        FCobrancasPorConfirmar.erase(it);
    gravarEntregas();
}

// From the first message not confirmed on, so the customer sees them in their order; a message whose id is
// known is sent again only when its chat does not hold it.
void TCobrancaPix::reenviarCobranca(int pedido) {
    auto it = FCobrancasPorConfirmar.find(pedido);
    if (it == FCobrancasPorConfirmar.end() || it->emEnvio > 0)
        return;
    const quint64 rodada = ++FRodada;
    it->rodada = rodada;
    const QString chatId = it->chatId;
    const QStringList textos = it->textos;
    const qsizetype primeira = it->confirmadas.indexOf(false);
    for (qsizetype i = primeira; i >= 0 && i < textos.size(); ++i) {
        it = FCobrancasPorConfirmar.find(pedido); // an answer may have come at once
        if (it == FCobrancasPorConfirmar.end() || it->rodada != rodada)
            return;
        it->confirmadas[i] = false;
        ++it->emEnvio;
        const QString conhecido = it->ids.value(i);
        try {
            FBridge.SendTracked(chatId, textos.at(i), conhecido, this, progressoCobranca(pedido, i, rodada));
        } catch (const std::exception& e) {
            if (it = FCobrancasPorConfirmar.find(pedido); it != FCobrancasPorConfirmar.end())
                --it->emEnvio;
            avisar(QStringLiteral(u"Cobran\u00E7a PIX do pedido %1 n\u00E3o enviada: %2")
                       .arg(pedido)
                       .arg(erroDe(e)));
            return;
        }
    }
}

void TCobrancaPix::esquecerCobrancasFechadas(const QList<TCobrancaAberta>& abertas) {
    QSet<int> aPagar;
    for (const TCobrancaAberta& linha : abertas)
        if (linha.pagamentoId.isEmpty())
            aPagar.insert(linha.pedido);
    const qsizetype antes = FCobrancasPorConfirmar.size() + FCodigos.size();
    for (auto it = FCobrancasPorConfirmar.begin(); it != FCobrancasPorConfirmar.end();)
        it = aPagar.contains(it.key()) ? std::next(it) : FCobrancasPorConfirmar.erase(it);
    QSet<QString> listadas;
    for (const TCobrancaAberta& linha : abertas)
        listadas.insert(linha.orderId);
    for (auto it = FCodigos.begin(); it != FCodigos.end();)
        it = listadas.contains(it.key()) || it->emEnvio ? std::next(it) : FCodigos.erase(it);
    if (FCobrancasPorConfirmar.size() + FCodigos.size() != antes)
        gravarEntregas();
}

void TCobrancaPix::esquecerCobranca(const QString& orderId) {
    for (auto it = FCobrancasPorConfirmar.begin(); it != FCobrancasPorConfirmar.end();)
        it = it->orderId == orderId ? FCobrancasPorConfirmar.erase(it) : std::next(it);
    gravarEntregas();
}
