#pragma once

#include "bot/ICobrancaPix.h"
#include "bot/dialogue/TAtendimentoConfig.h"
#include "data/TPedidoNaoPago.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class IBridgeOperations;
class TBotConversa;
class TBotDAO;

// The attendance dialogue: decides from a conversation's situation, step and last answer which message the
// bot sends next, and composes, records and sends it. Lives on the bot thread beside the data module; the
// service (TServicoBot) owns it and wires it to the conversation manager, which hands it every interaction
// itself (OnInteracao).
class TAtendimento : public QObject, public IMensageiro {
    Q_OBJECT
public:
    TAtendimento(TBotDAO& dao, IBridgeOperations& bridge, TAtendimentoConfig config = {},
                 QObject* parent = nullptr);

    const TAtendimentoConfig& Config() const { return FConfig; }
    void setConfig(const TAtendimentoConfig& config) { FConfig = config; }
    // The PIX charge; wired in after construction because it sends through this object.
    void setCobrancaPix(ICobrancaPix* cobranca) { FCobrancaPix = cobranca; }
    // The orders that other live conversations hold (the manager knows them): a conversation's closing
    // never touches them.
    using TPedidosDeOutrasConversas = std::function<QList<int>(const TBotConversa&)>;
    void setPedidosDeOutrasConversas(TPedidosDeOutrasConversas f) {
        FPedidosDeOutrasConversas = std::move(f);
    }
    // The conversation handled by the current call; meaningful only during that call.
    TBotConversa* conversaAtual() const { return FConversaAtual; }

    // Entry point for the manager's OnInteracao.
    void GestorInteracao(TBotConversa& conversa);

    // The one send path: sets the step, stores the question, clears the answer and sends the text, or the
    // picture (Base64) with the text as caption, to the conversation's chat.
    void EnviarMensagem(int etapa, const QString& texto, const QString& imagem = QString());
    void EnviarMensagem(TBotConversa& conversa, int etapa, const QString& texto) override;
    void EnviarMensagemRastreada(TBotConversa& conversa, int etapa, const QString& texto, QObject* PContext,
                                 TSendProgress PProgress) override;

    QString GeraMenu() const;
    void EnviarMenu_Principal(int cliente);
    bool VerificaPedidosEmAberto(int cliente);
    void Enviar_Opcoes();
    void Solicitar_quantidade(qint64 produto);
    void gravaProdutoPedido(int pedido, int item, int produto, int quantidade, int cliente);
    void Enviar_finalizarPedido(int pedido);
    void Enviar_ConfirmacaoCancelamento();
    void ConfirmaCancelamentoPedido();
    void Enviar_LinkAtendimento();
    void Enviar_endereco();
    void Enviar_folder();
    void Solicita_cpf(const QString& nome);
    void Gravacliente(const QString& nome, const QString& cpf, const QString& telefone);
    void EnviarAvisoOpcaoInvalida();
    void EnviarAvisoInativo(int cliente);

private:
    TBotConversa& Conversa() const;
    void AtenderEtapa(TBotConversa& conversa);
    void VoltarOuInvalida(const QString& dobrada);
    // The customer's order has its payment recorded (its entrance code may still be due).
    bool PagamentoRegistrado(int cliente, int pedido);

    // What a closing made of a conversation's orders, all of them together.
    enum class TFechamentoPedidos { Fechados, Pagos, Mantidos };
    struct TFechamentoEmCurso {
        int pendentes = 0;
        TFechamentoPedidos resultado = TFechamentoPedidos::Fechados;
        std::function<void(TFechamentoPedidos)> depois;
    };
    // Closes the conversation's unpaid orders; one whose charge is paid or could not be withdrawn stays
    // open. `depois` runs once, when every charge has been answered for (at once when there is none).
    void FecharPedidosSemPagamento(TBotConversa& conversa, std::function<void(TFechamentoPedidos)> depois);
    void RetirarCobranca(TBotConversa& conversa, const TPedidoNaoPago& pedido,
                         const std::shared_ptr<TFechamentoEmCurso>& fechamento);
    static void ConcluirFechamento(TFechamentoEmCurso& fechamento, TFechamentoCobranca resultado);
    // The customer's cancellation, answered once the provider has.
    void CancelamentoConcluido(TBotConversa& conversa, TFechamentoPedidos resultado);

    TBotDAO& FDao;
    IBridgeOperations& FBridge;
    TAtendimentoConfig FConfig;
    ICobrancaPix* FCobrancaPix = nullptr;
    TPedidosDeOutrasConversas FPedidosDeOutrasConversas;
    TBotConversa* FConversaAtual = nullptr;
};
