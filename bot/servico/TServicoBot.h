#pragma once

#include "bot/servico/TConfigServico.h"
#include "bot/servico/TPainelCobrancas.h"
#include "bot/servico/TResumoCobranca.h"
#include "bot/servico/TResumoConversa.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>

class IBridgeOperations;
class TAtendimento;
class TBotConversa;
class TBotDAO;
class TBotManager;
class TChatList;
class TCobrancaPix;

// The sales service without its window: the data module, the dialogue, the PIX charge with its payment
// follow-up and, once started, the conversation manager. It lives on the bot thread and everything in it runs
// there; the window (or the terminal demo) talks to it through queued calls and hears from it through signals
// carrying values. Replies leave through the bridge's operations, which any thread may call.
class TServicoBot : public QObject {
    Q_OBJECT
public:
    TServicoBot(IBridgeOperations& bridge, TConfigServico config, QObject* parent = nullptr);
    ~TServicoBot() override;

    // These run on the object's thread.

    // Starts the data module, sets up both payment connections and starts the payment polling, which runs
    // whether or not the service has been started. True when the database is there.
    bool Abrir();
    // "Iniciar serviço": warns when the PIX account has no client id, reloads the parameter row, creates the
    // manager once (a second start keeps it and its conversations) and sets up payment connection 1 again.
    void IniciarServico();
    // The bridge's batch of unread chats (its OnGetUnReadMessages), handed to the manager; ignored until the
    // service has been started. Errors go to the operator.
    void Inject1GetUnReadMessages(const std::shared_ptr<TChatList>& chats);
    // Stores a picture file as the catalogue; answers with FolderCarregado.
    void CarregarFolder(const QString& arquivo);
    void setNumeroProprio(const QString& numero);
    // Sends the operator's panels again when they changed.
    void AtualizarPainel();
    // Disposes of the manager and its conversations, stops the polling and closes the data module.
    void Encerrar();

    // Whether WhatsApp is logged in (the bridge's Auth); any thread may set it. The payment polling waits for
    // it.
    void setWhatsAppConectado(bool conectado) { FWhatsAppConectado = conectado; }
    bool WhatsAppConectado() const { return FWhatsAppConectado; }

    bool ServicoIniciado() const { return FManager != nullptr; }
    const TConfigServico& Config() const { return FConfig; }
    TBotDAO* Dao() const { return FDao.get(); }
    TBotManager* Manager() const { return FManager.get(); }
    TCobrancaPix* Cobranca() const { return FCobranca.get(); }

    static QString TextoPixNaoConfigurado();

signals:
    void BancoAberto(bool conectado);
    void Iniciado();
    // A line for the operator's notice list (database and provider failures, polling, dialogue errors).
    void Aviso(const QString& texto);
    // A message the operator must acknowledge (the missing PIX configuration, a failed parameter reload).
    void Alerta(const QString& texto);
    void QrCodeCobranca(const QImage& imagem);
    void Conversas(const QList<TResumoConversa>& conversas);
    // Whether no conversation is open, each time that changes (and once when the service starts).
    void Ocioso(bool ocioso);
    void Cobrancas(const QList<TResumoCobranca>& cobrancas);
    void FolderCarregado(bool ok, const QString& mensagem);
    // A batch has been handled and answered: its replies were handed to the bridge, and no conversation
    // still waits for the payment provider's answer to it.
    void LoteTratado();
    void Encerrado();

private:
    void AtualizarConversas();
    void LoteRespondido();
    void AtualizarCobrancas();
    void avisarErro(const QString& texto);

    IBridgeOperations& FBridge;
    TConfigServico FConfig;
    std::unique_ptr<TBotDAO> FDao;
    std::unique_ptr<TAtendimento> FAtendimento;
    std::unique_ptr<TCobrancaPix> FCobranca;
    std::unique_ptr<TBotManager> FManager;
    std::atomic<bool> FWhatsAppConectado{false};
    QTimer* FTimerPainel; // child
    TPainelCobrancas FPainelCobrancas;
    QList<TResumoConversa> FConversasEnviadas;
    QList<TResumoCobranca> FCobrancasEnviadas;
    bool FCobrancasJaEnviadas = false;
    std::optional<bool> FOciosoEnviado;
    bool FLoteSemResposta = false; // handled, while a conversation still waits for the provider
    QString FErroPainel;
};
