#pragma once

#include "bot/ICobrancaPix.h"
#include "bot/pix/TEntregasPix.h"
#include "bot/pix/TPixConfig.h"
#include "bot/pix/TShipayCliente.h"
#include "bridge/common/TOutgoingMessage.h"
#include "data/TCobrancaAberta.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>

class IBridgeOperations;
class TBotDAO;
class TPixLog;

// The PIX charge of an order and the follow-up of its payment. Lives on the bot thread with the data module.
// Payment connection 1 creates and withdraws charges, connection 2 asks for their status; neither blocks the
// thread: every answer comes through the event loop, and the spacing between status requests is a timer.
class TCobrancaPix : public QObject, public ICobrancaPix {
    Q_OBJECT
public:
    TCobrancaPix(TBotDAO& dao, IBridgeOperations& bridge, IMensageiro& mensageiro, const TPixConfig& config,
                 const QString& pastaPrograma, QObject* parent = nullptr);
    ~TCobrancaPix() override;

    // Sets up payment connection 1 or 2 from the PIX account row: environment, exchange log of today,
    // credentials.
    void ConfigurarConexao(int conexao);

    // The bridge's login check (Auth without raising), asked at every pass; without one the pass never runs.
    void setWhatsAppConectado(std::function<bool()> conectado) { FWhatsAppConectado = std::move(conectado); }

    // ICobrancaPix
    void GerarQrCode(TBotConversa& conversa, int pedido) override;
    void RetirarCobrancaDepois(const TCobrancaAberta& cobranca,
                               std::function<void(TFechamentoCobranca)> PConcluido) override;

    // The payment polling timer (tmConsultarPagto): started once, for the program's whole run.
    void IniciarConsultas();
    void PararConsultas();
    bool ConsultasAtivas() const { return FTimer.isActive(); }
    // One polling pass; does nothing while the WhatsApp connection is down or a pass is running.
    void tmConsultarPagtoTimer();
    bool PassagemEmAndamento() const { return FEmPassagem; }
    // False while the charge's messages of the order (its text and the copy-and-paste code) wait for
    // WhatsApp's confirmation; the next polling pass sends them again.
    bool CobrancaConfirmada(int pedido) const { return !FCobrancasPorConfirmar.contains(pedido); }

    // Asks for one order's payment and acts on the answer; `concluido` runs when it is done (always once).
    void ConsultarCobranca(const QString& orderId, const QString& chatId, const QString& pagamentoId,
                           const QString& pedido, const QString& cpf, int cliente,
                           std::function<void()> concluido);

signals:
    // After every pass (for the window's status and for tests).
    void PassagemConcluida();
    // The charge's QR picture, for the main window.
    void QrCodeCobranca(const QImage& imagem);
    // A non-blocking notice to the operator (status line); errors of a pass go here and to the log.
    void Aviso(const QString& texto);

private:
    // A provider call about one charge; it runs `fim` when it is done, and the next call about that charge
    // starts only then.
    using Chamada = std::function<void(std::function<void()> fim)>;

    std::shared_ptr<TPixLog> logDoDia();
    void cobrancaCriada(const QPointer<TBotConversa>& guarda, int pedido, double total,
                        const TRespostaShipay& criado);
    // Withdraws a charge the order never got (its recording failed, or nobody is left to show it to).
    void retirarNaoRegistrada(const QString& orderId);
    static bool estornada(const TRespostaShipay& cancelamento);
    // Status first, then what is recorded, then the withdrawal; called inside the charge's turn.
    void retirar(const TCobrancaAberta& cobranca, std::function<void(TFechamentoCobranca)> concluido);
    TFechamentoCobranca retiradaRespondida(const TCobrancaAberta& cobranca, const TRespostaShipay& cancelado);
    void umaChamadaPorCobranca(const QString& orderId, Chamada chamada);
    void proximaChamada(const QString& orderId);
    // Sends the charge's messages in order, each one confirmed; the first one that fails leaves the order
    // for the next pass.
    void enviarCobranca(TBotConversa& conversa, int pedido, const QString& orderId,
                        const QStringList& textos);
    void enviarMensagemCobranca(TBotConversa& conversa, int pedido, qsizetype indice);
    TSendProgress progressoCobranca(int pedido, qsizetype indice, quint64 rodada);
    // What became of one charge message of the round: its id, confirmed, or on its way no more.
    void cobrancaEnviada(int pedido, qsizetype indice, quint64 rodada, const TOutgoingMessage& mensagem);
    // From the first message not confirmed on, so the customer sees them in their order.
    void reenviarCobranca(int pedido);
    // Forgets the messages of orders the pass no longer lists, or whose payment is recorded.
    void esquecerCobrancasFechadas(const QList<TCobrancaAberta>& abertas);
    void esquecerCobranca(const QString& orderId);
    void proximaLinha();
    void concluirPassagem();
    void fecharPedidoVencido(const TCobrancaAberta& linha, std::function<void()> concluido);
    // The charge's state from a status answer (a failed request warns and is Desconhecida); an approved
    // charge is recorded and announced here, the same way on every path that asks the provider.
    TEstadoPagamento estadoDaResposta(const TRespostaShipay& resposta, const TCobrancaAberta& cobranca);
    // Records the approval and the sale in one transaction and sends the code. False when the database
    // failed (the order stays open for the next pass).
    bool registrarAprovacao(const QString& orderId, const QString& chatId, const QString& walletPaymentId,
                            const QString& pedido, const QString& cpf, int cliente);
    void enviarPagamentoRegistrado(const QString& orderId, const QString& chatId, const QString& pedido,
                                   const QString& cpf);
    void enviarCodigo(const QString& orderId, const QString& chatId, const QString& pedido,
                      const QString& mensagem);
    void codigoEnviado(const QString& orderId, const TOutgoingMessage& mensagem);
    void marcarCodigoEnviado(const QString& orderId, const QString& pedido);
    // Writes what is still to be delivered to the program's folder (before a send, after each change).
    void gravarEntregas();
    void removerPedido(const QString& orderId);
    void avisar(const QString& texto);

    TBotDAO& FDao;
    IBridgeOperations& FBridge;
    IMensageiro& FMensageiro;
    TPixConfig FConfig;
    QString FPastaPrograma;
    std::shared_ptr<TPixLog> FLog;
    TShipayCliente* FConexao1;                                  // child: creates and withdraws charges
    TShipayCliente* FConexao2;                                  // child: status requests
    std::unordered_map<QString, std::deque<Chamada>> FChamadas; // by provider order id
    QTimer FTimer;
    std::function<bool()> FWhatsAppConectado;
    bool FEmPassagem = false;
    bool FConsultasLigadas = false;
    QList<TCobrancaAberta> FLinhas;
    TEntregasPix FEntregas;
    QHash<QString, TCodigoEntrega> FCodigos;               // by the provider's order id, until marked sent
    QHash<int, TMensagensCobranca> FCobrancasPorConfirmar; // by order number
    quint64 FRodada = 0;
    qsizetype FLinhaAtual = 0;
};
