#include "bot/TBotConversa.h"

TBotConversa::TBotConversa(QObject* owner) : QObject(owner), FTimerSleep(new QTimer(this)) {
    // Precise: a coarse timer may move the end of a conversation by up to 5 % of the idle time (whole seconds
    // for a period of minutes), and the time left would not be the time the customer has.
    FTimerSleep->setTimerType(Qt::PreciseTimer);
    FTimerSleep->setInterval(FTempoInatividade);
    connect(FTimerSleep, &QTimer::timeout, this, &TBotConversa::TimerSleepExecute);
}

TBotConversa::~TBotConversa() {
    // The timer goes first, so no expiry can reach a half-destroyed conversation.
    delete FTimerSleep;
}

void TBotConversa::SetSituacao(TSituacaoConversa value) {
    if (value == FSituacao)
        return;
    FSituacao = value;
    // A period of 0 would make a Qt timer fire at every event loop pass; here it means "never".
    if (value == TSituacaoConversa::saEmAtendimento && FTempoInatividade > 0)
        FTimerSleep->start();
    else
        FTimerSleep->stop();
    if (FOnSituacaoAlterada) {
        // Copied: the handler may end this conversation, which must not destroy the callable while it runs.
        const TNotifyConversa handler = FOnSituacaoAlterada;
        handler(*this);
    }
}

void TBotConversa::SetTempoInatividade(int milliseconds) {
    FTempoInatividade = milliseconds;
    FTimerSleep->setInterval(milliseconds > 0 ? milliseconds : 0);
    if (milliseconds <= 0)
        FTimerSleep->stop();
}

void TBotConversa::ReiniciarTimer() {
    if (FSituacao != TSituacaoConversa::saNova && FSituacao != TSituacaoConversa::saEmAtendimento)
        return;
    FTimerSleep->stop();
    if (FTempoInatividade > 0)
        FTimerSleep->start();
}

bool TBotConversa::TimerAtivo() const {
    return FTimerSleep->isActive();
}

int TBotConversa::TempoRestante() const {
    return FTimerSleep->remainingTime();
}

void TBotConversa::TimerSleepExecute() {
    if (FAguardando) {
        FTimerSleep->start(); // the bot owes the customer an answer: not their silence
        return;
    }
    SetSituacao(TSituacaoConversa::saInativa);
}

void TBotConversa::Liberar() {
    if (!FAguardando)
        return;
    FAguardando = false;
    ReiniciarTimer();
    if (TemRespostaGuardada() && FOnRespostaRecebida) {
        const TNotifyConversa handler = FOnRespostaRecebida; // may end this conversation
        handler(*this);
    }
    emit Liberada();
}

bool TBotConversa::RetomarResposta() {
    if (FRespostasGuardadas.isEmpty())
        return false;
    FResposta = FRespostasGuardadas.takeFirst();
    return true;
}
