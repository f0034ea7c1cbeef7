#include "bot/TBotConversa.h"

#include "Esperar.h"

#include <gtest/gtest.h>

namespace {

struct Fixture : ::testing::Test {
    Fixture() {
        conversa.setOnSituacaoAlterada([this](TBotConversa& c) { notificacoes.push_back(c.Situacao()); });
    }
    TBotConversa conversa;
    std::vector<TSituacaoConversa> notificacoes;
};

using ConversaTimer = Fixture;

TEST_F(ConversaTimer, AFreshRecordIsEmpty) {
    TBotConversa fresca;
    EXPECT_EQ(fresca.Situacao(), TSituacaoConversa::saIndefinido);
    EXPECT_EQ(fresca.TipoUsuario(), TTipoUsuario::tpCliente);
    EXPECT_EQ(fresca.TempoInatividade(), 0);
    EXPECT_EQ(fresca.IDPedido(), 0);
    EXPECT_TRUE(fresca.ID().isEmpty());
    EXPECT_FALSE(fresca.TimerAtivo());
}

TEST_F(ConversaTimer, SettingTheSameSituationNotifiesNothingAndKeepsTheCountdown) {
    conversa.SetTempoInatividade(100000);
    conversa.SetSituacao(TSituacaoConversa::saEmAtendimento);
    ASSERT_TRUE(conversa.TimerAtivo());
    conversa.SetSituacao(TSituacaoConversa::saEmAtendimento);
    EXPECT_EQ(notificacoes.size(), 1u);
    EXPECT_TRUE(conversa.TimerAtivo());
}

TEST_F(ConversaTimer, ExpiryNotifiesOnceWithTheConversationAlreadyInactive) {
    conversa.SetTempoInatividade(30);
    conversa.SetSituacao(TSituacaoConversa::saEmAtendimento);
    esperar(200);
    ASSERT_EQ(notificacoes.size(), 2u);
    EXPECT_EQ(notificacoes[1], TSituacaoConversa::saInativa);
    EXPECT_EQ(conversa.Situacao(), TSituacaoConversa::saInativa);
    EXPECT_FALSE(conversa.TimerAtivo());
}

TEST_F(ConversaTimer, ANewConversationTimesOutOnceItsTimerWasRestarted) {
    conversa.SetTempoInatividade(30);
    conversa.SetSituacao(TSituacaoConversa::saNova);
    EXPECT_FALSE(conversa.TimerAtivo()) << "entering saNova stops the countdown";
    conversa.ReiniciarTimer();
    esperar(200);
    EXPECT_EQ(conversa.Situacao(), TSituacaoConversa::saInativa);
}

TEST_F(ConversaTimer, WaitingConversationsNeverTimeOut) {
    conversa.SetTempoInatividade(20);
    conversa.SetSituacao(TSituacaoConversa::saEmEspera);
    conversa.ReiniciarTimer();
    esperar(120);
    EXPECT_EQ(conversa.Situacao(), TSituacaoConversa::saEmEspera);
}

TEST_F(ConversaTimer, APeriodOfZeroNeverFires) {
    conversa.SetTempoInatividade(0);
    conversa.SetSituacao(TSituacaoConversa::saEmAtendimento);
    conversa.ReiniciarTimer();
    esperar(80);
    EXPECT_EQ(conversa.Situacao(), TSituacaoConversa::saEmAtendimento);
}

TEST_F(ConversaTimer, ReiniciarTimerStartsAFullPeriodFromNow) {
    conversa.SetTempoInatividade(150);
    conversa.SetSituacao(TSituacaoConversa::saEmAtendimento);
    esperar(100);
    conversa.ReiniciarTimer();
    esperar(100);
    EXPECT_EQ(conversa.Situacao(), TSituacaoConversa::saEmAtendimento)
        << "the restart must reset the countdown";
    esperar(300);
    EXPECT_EQ(conversa.Situacao(), TSituacaoConversa::saInativa);
}

} // namespace
