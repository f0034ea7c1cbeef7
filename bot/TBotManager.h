#pragma once

#include "bot/TBotConversa.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class IBridgeOperations;
class TChatClass;
class TChatList;
class TMessagesClass;

// Keeps one conversation per customer chat: admits at most Simultaneos at a time, queues the rest first come
// first served, and hands every conversation that needs the dialogue's attention to OnInteracao.
class TBotManager : public QObject {
    Q_OBJECT
public:
    using TNotifyErro = std::function<void(const QString& mensagem)>;

    explicit TBotManager(QObject* owner = nullptr);
    ~TBotManager() override;

    const QString& SenhaADM() const { return FSenhaADM; }
    void setSenhaADM(const QString& value) { FSenhaADM = value; }
    int Simultaneos() const { return FSimultaneos; }
    void setSimultaneos(int value) { FSimultaneos = value; }
    int TempoInatividade() const { return FTempoInatividade; }
    void setTempoInatividade(int value) { FTempoInatividade = value; }
    const TNotifyConversa& OnInteracao() const { return FOnInteracao; }
    void setOnInteracao(TNotifyConversa handler) { FOnInteracao = std::move(handler); }
    // Receives an error of the dialogue raised while a conversation was being ended by its idle timer, where
    // nobody else could catch it.
    void setOnErro(TNotifyErro handler) { FOnErro = std::move(handler); }
    // Receives a line for the operator: a customer served without a phone, once per chat.
    void setOnAviso(TNotifyErro handler) { FOnAviso = std::move(handler); }

    // The chat a message came from, where the replies go: a customer may write from an @lid chat.
    static QString ChatDaMensagem(const TMessagesClass& mensagem);
    // Whether a chat is a customer's: only person chats (@c.us, @lid) are; groups, status posts, broadcast
    // lists and channels are not.
    static bool ChatDeCliente(const QString& chatId);
    // The customer's phone (digits) as the club's data keys it; empty when the web client could not tell it.
    static QString TelefoneDaMensagem(const TMessagesClass& mensagem);

    // Every open conversation, waiting ones included, in opening order.
    const std::vector<std::unique_ptr<TBotConversa>>& Conversas() const { return FConversas; }

    // Handles one batch of unread chats. An error of the dialogue leaves at once; the chats after the failing
    // one are neither marked read nor handled yet: the command script reports each message only once, so they
    // are kept and taken up first with the next batch, or by the retry timer when no batch comes. The bridge
    // must outlive the manager.
    void AdministrarChatList(IBridgeOperations& bridge, const TChatList& chats);
    // Chats kept after an error, waiting to be handled.
    qsizetype ChatsPendentes() const { return static_cast<qsizetype>(FPendentes.size()); }
    void setIntervaloRetentativa(int ms) { FRetentativa.setInterval(ms); }
    void ProcessarResposta(const TMessagesClass& mensagem);
    TBotConversa* BuscarConversa(const QString& id) const;
    // The orders held by every open conversation but this one.
    QList<int> PedidosDeOutrasConversas(const TBotConversa& conversa) const;
    TBotConversa& NovaConversa(const TMessagesClass& mensagem);
    TBotConversa* BuscarConversaEmEspera() const;
    TBotConversa* AtenderProximoEmEspera();
    void ProcessarInteracao(TBotConversa& conversa);
    void ConversaSituacaoAlterada(TBotConversa& conversa);

    // Whether any conversation waits for an outside answer (the payment provider).
    bool AlgumaAguardando() const;

signals:
    // A conversation's wait for an outside answer ended.
    void ConversaLiberada();

private:
    void AtenderChats(IBridgeOperations& bridge, std::vector<std::shared_ptr<TChatClass>> fila);
    void AtenderChat(IBridgeOperations& bridge, const TChatClass& chat);
    void RetomarPendentes();
    void Encerrar(TBotConversa& conversa);
    // The messages a conversation kept while it waited, one by one, until it waits again or ends.
    void RetomarGuardadas(TBotConversa& conversa);
    void Relatar(const std::exception_ptr& erro);

    QString FSenhaADM;
    int FSimultaneos = 0;
    int FTempoInatividade = 0;
    std::vector<std::unique_ptr<TBotConversa>> FConversas;
    // Ended conversations wait here until the notification that ended them has returned.
    std::vector<std::unique_ptr<TBotConversa>> FEncerradas;
    TNotifyConversa FOnInteracao;
    TNotifyErro FOnErro;
    TNotifyErro FOnAviso;
    QSet<QString> FSemTelefoneAvisados;
    int FLotesEmCurso = 0;
    std::vector<std::shared_ptr<TChatClass>> FPendentes;
    IBridgeOperations* FBridgePendentes = nullptr;
    QTimer FRetentativa;
};
