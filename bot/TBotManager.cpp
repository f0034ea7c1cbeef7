#include "bot/TBotManager.h"

#include "bridge/common/BridgeOperations.h"
#include "bridge/records/TChatList.h"
#include "bridge/records/TMessagesClass.h"
#include "bridge/records/TSenderClass.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <utility>

Q_LOGGING_CATEGORY(lcConversas, "chatbot.conversas")

namespace {

// Counts the batches being handled, so an error while ending a conversation inside a batch goes back to the
// batch's caller, while one from an idle timer (no caller to catch it) is reported instead.
class LoteEmCurso {
public:
    explicit LoteEmCurso(int& contador) : FContador(contador) { ++FContador; }
    ~LoteEmCurso() { --FContador; }
    LoteEmCurso(const LoteEmCurso&) = delete;
    LoteEmCurso& operator=(const LoteEmCurso&) = delete;

private:
    int& FContador;
};

} // namespace

TBotManager::TBotManager(QObject* owner) : QObject(owner) {
    FRetentativa.setSingleShot(true);
    FRetentativa.setInterval(3000);
    connect(&FRetentativa, &QTimer::timeout, this, &TBotManager::RetomarPendentes);
}

TBotManager::~TBotManager() = default;

void TBotManager::AdministrarChatList(IBridgeOperations& bridge, const TChatList& chats) {
    // Chats left over from a failed batch go first: their messages are older.
    std::vector<std::shared_ptr<TChatClass>> fila = std::exchange(FPendentes, {});
    FRetentativa.stop();
    fila.insert(fila.end(), chats.result.begin(), chats.result.end());
    AtenderChats(bridge, std::move(fila));
}

void TBotManager::AtenderChats(IBridgeOperations& bridge, std::vector<std::shared_ptr<TChatClass>> fila) {
    const LoteEmCurso lote(FLotesEmCurso);
    for (auto it = fila.begin(); it != fila.end(); ++it) {
        try {
            if (*it)
                AtenderChat(bridge, **it);
        } catch (...) {
            // The failing chat's message counts as taken; the ones after it wait for another try.
            FPendentes.assign(std::next(it), fila.end());
            if (!FPendentes.empty()) {
                FBridgePendentes = &bridge;
                FRetentativa.start();
            }
            throw;
        }
    }
}

void TBotManager::AtenderChat(IBridgeOperations& bridge, const TChatClass& chat) {
    if (chat.isGroup || !ChatDeCliente(chat.id))
        return;
    bridge.ReadMessages(chat.id);
    if (chat.messages.empty())
        return;
    const TMessagesClass& mensagem = *chat.messages.front();
    // A message without a sender cannot be answered; one of the bot's own account must not be.
    if (!mensagem.sender || mensagem.sender->isMe)
        return;
    ProcessarResposta(mensagem);
}

void TBotManager::RetomarPendentes() {
    if (FPendentes.empty() || !FBridgePendentes)
        return;
    try {
        AtenderChats(*FBridgePendentes, std::exchange(FPendentes, {}));
    } catch (...) {
        // Called from the timer: nobody up the stack can catch it.
        QString mensagem = QStringLiteral("erro desconhecido");
        try {
            throw;
        } catch (const std::exception& e) {
            mensagem = QString::fromUtf8(e.what());
        } catch (...) {
        }
        qCWarning(lcConversas).noquote() << "Erro ao atender mensagens pendentes:" << mensagem;
        if (FOnErro)
            FOnErro(mensagem);
    }
}

void TBotManager::ProcessarResposta(const TMessagesClass& mensagem) {
    if (!mensagem.sender)
        return; // nobody to answer
    TBotConversa* conversa = BuscarConversa(ChatDaMensagem(mensagem));
    const bool nova = conversa == nullptr;
    if (nova)
        conversa = &NovaConversa(mensagem);
    const long double timestamp = mensagem.t;
    // A conversation just opened has taken nothing yet, so its first message is no repeat, whatever its time
    // stamp (one without any reads as 0, the fresh record's value): dropped here it would never be greeted
    // nor timed out, and would hold a slot for good. WhatsApp stamps in whole seconds, so a repeat is the
    // same stamp and the same message id: a "2" and then a "1" within one second are two answers.
    if (!nova && conversa->IDMensagem() == timestamp && conversa->ChaveMensagem() == mensagem.id)
        return; // the same unread message delivered again
    conversa->setIDMensagem(timestamp);
    conversa->setChaveMensagem(mensagem.id);
    if (mensagem.lat != 0 && mensagem.lng != 0) {
        conversa->setLat(mensagem.lat);
        conversa->setLng(mensagem.lng);
    }
    conversa->ReiniciarTimer();
    if (conversa->Aguardando()) {
        conversa->GuardarResposta(mensagem.body); // its turn comes once the bot's answer is in
        return;
    }
    conversa->setResposta(mensagem.body);
    ProcessarInteracao(*conversa);
}

void TBotManager::RetomarGuardadas(TBotConversa& conversa) {
    // Called once the conversation's wait is over, from the answer's own event: nobody up the stack
    // catches an error here.
    try {
        while (!conversa.Aguardando() && BuscarConversa(conversa.ID()) == &conversa &&
               conversa.RetomarResposta())
            ProcessarInteracao(conversa);
    } catch (...) {
        Relatar(std::current_exception());
    }
}

QString TBotManager::ChatDaMensagem(const TMessagesClass& mensagem) {
    if (!mensagem.chatId.isEmpty() && !mensagem.chatId.endsWith(QLatin1String("@g.us")))
        return mensagem.chatId;
    return mensagem.sender ? mensagem.sender->id : QString();
}

bool TBotManager::ChatDeCliente(const QString& chatId) {
    // Status posts (status@broadcast), broadcast lists and channels (@newsletter) are nobody writing to the
    // club: a reply there would be posted as the account's own status.
    return chatId.endsWith(QLatin1String("@c.us")) || chatId.endsWith(QLatin1String("@lid"));
}

QString TBotManager::TelefoneDaMensagem(const TMessagesClass& mensagem) {
    // The web client gives the phone behind an @lid chat when it knows it; the sender then carries it.
    for (const QString& id : {mensagem.sender ? mensagem.sender->id : QString(), mensagem.from}) {
        if (id.endsWith(QLatin1String("@c.us")) || id.endsWith(QLatin1String("@s.whatsapp.net")))
            return id.section(u'@', 0, 0);
    }
    return {};
}

TBotConversa* TBotManager::BuscarConversa(const QString& id) const {
    const auto it = std::find_if(FConversas.begin(), FConversas.end(),
                                 [&id](const auto& conversa) { return conversa->ID() == id; });
    return it == FConversas.end() ? nullptr : it->get();
}

bool TBotManager::AlgumaAguardando() const {
    return std::any_of(FConversas.begin(), FConversas.end(),
                       [](const auto& conversa) { return conversa->Aguardando(); });
}

QList<int> TBotManager::PedidosDeOutrasConversas(const TBotConversa& conversa) const {
    QList<int> pedidos;
    for (const auto& outra : FConversas)
        if (outra.get() != &conversa && outra->IDPedido() > 0)
            pedidos.append(outra->IDPedido());
    return pedidos;
}

TBotConversa& TBotManager::NovaConversa(const TMessagesClass& mensagem) {
    const bool vagaLivre = static_cast<qsizetype>(FConversas.size()) < FSimultaneos;
    auto conversa = std::make_unique<TBotConversa>();
    const bool adm = !FSenhaADM.isEmpty() && mensagem.body == FSenhaADM;
    conversa->setTipoUsuario(adm ? TTipoUsuario::tpAdm : TTipoUsuario::tpCliente);
    conversa->SetTempoInatividade(FTempoInatividade);
    const TSenderClass& sender = *mensagem.sender;
    const QString chat = ChatDaMensagem(mensagem);
    conversa->setID(chat);
    conversa->setNome(!sender.pushname.isEmpty() ? sender.pushname : sender.formattedName);
    const QString telefone = TelefoneDaMensagem(mensagem);
    // Still served, but known by the CPF the dialogue asks for: the chat's own digits are no phone.
    if (telefone.isEmpty() && !FSemTelefoneAvisados.contains(chat)) {
        FSemTelefoneAvisados.insert(chat);
        if (FOnAviso)
            FOnAviso(QStringLiteral("O WhatsApp não informou o telefone de %1 (%2); o cliente é identificado "
                                    "pelo CPF.")
                         .arg(conversa->Nome(), chat));
    }
    conversa->setTelefone(telefone);
    conversa->setOnSituacaoAlterada([this](TBotConversa& c) { ConversaSituacaoAlterada(c); });
    conversa->setOnRespostaRecebida([this](TBotConversa& c) { RetomarGuardadas(c); });
    connect(conversa.get(), &TBotConversa::Liberada, this, &TBotManager::ConversaLiberada);
    TBotConversa& nova = *conversa;
    FConversas.push_back(std::move(conversa));
    nova.SetSituacao(vagaLivre || adm ? TSituacaoConversa::saNova : TSituacaoConversa::saEmEspera);
    return nova;
}

TBotConversa* TBotManager::BuscarConversaEmEspera() const {
    const auto it = std::find_if(FConversas.begin(), FConversas.end(), [](const auto& conversa) {
        return conversa->Situacao() == TSituacaoConversa::saEmEspera;
    });
    return it == FConversas.end() ? nullptr : it->get();
}

TBotConversa* TBotManager::AtenderProximoEmEspera() {
    TBotConversa* conversa = BuscarConversaEmEspera();
    if (!conversa)
        return nullptr;
    conversa->SetSituacao(TSituacaoConversa::saNova);
    conversa->ReiniciarTimer();
    ProcessarInteracao(*conversa);
    return conversa;
}

void TBotManager::ProcessarInteracao(TBotConversa& conversa) {
    conversa.setUltimaInteracao(QDateTime::currentDateTimeUtc());
    if (FOnInteracao)
        FOnInteracao(conversa);
}

void TBotManager::ConversaSituacaoAlterada(TBotConversa& conversa) {
    const TSituacaoConversa situacao = conversa.Situacao();
    if (situacao != TSituacaoConversa::saInativa && situacao != TSituacaoConversa::saFinalizada)
        return;
    std::exception_ptr erro;
    try {
        ProcessarInteracao(conversa); // the closing notice; the conversation is still in the list
    } catch (...) {
        erro = std::current_exception();
    }
    // Whatever the dialogue did, the conversation ends and frees its slot.
    Encerrar(conversa);
    try {
        AtenderProximoEmEspera();
    } catch (...) {
        if (!erro)
            erro = std::current_exception();
    }
    if (erro)
        Relatar(erro);
}

void TBotManager::Encerrar(TBotConversa& conversa) {
    const auto it = std::find_if(FConversas.begin(), FConversas.end(),
                                 [&conversa](const auto& item) { return item.get() == &conversa; });
    if (it == FConversas.end())
        return;
    (*it)->setOnSituacaoAlterada({});
    (*it)->setOnRespostaRecebida({});
    FEncerradas.push_back(std::move(*it));
    FConversas.erase(it);
    // Disposed of once the notification that ended it (possibly its own timer's) has returned.
    QTimer::singleShot(0, this, [this] { FEncerradas.clear(); });
}

void TBotManager::Relatar(const std::exception_ptr& erro) {
    if (FLotesEmCurso > 0)
        std::rethrow_exception(erro);
    QString mensagem;
    try {
        std::rethrow_exception(erro);
    } catch (const std::exception& e) {
        mensagem = QString::fromUtf8(e.what());
    } catch (...) {
        mensagem = QStringLiteral("erro desconhecido");
    }
    // Raised from an idle timer: nobody up the stack can catch it, so it is at least kept in the log.
    qCWarning(lcConversas).noquote() << "Erro ao encerrar a conversa:" << mensagem;
    if (FOnErro)
        FOnErro(mensagem);
}
