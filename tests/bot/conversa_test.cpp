/*
 * Exercises the inactivity countdown of a conversation on a running event loop. The timing tests
 * set a period, enter a situation, then let events run until the countdown expires or long enough
 * to show that it does not. A callback set by the fixture records the situation at each change, so
 * a test can check how often it was notified as well as the final state.
 */
#include "bot/TBotConversa.h"

#include "tests/support/WaitFor.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

struct Fixture : ::testing::Test {
    Fixture() {
        // Stores the situation as it is during the call, which lets a test see what a listener
        // would have read at that moment.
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
    // The single entry comes from the first SetSituacao; the period of 100000 ms is too long to
    // add an expiry.
    EXPECT_EQ(notificacoes.size(), 1u);
    EXPECT_TRUE(conversa.TimerAtivo());
}

TEST_F(ConversaTimer, ExpiryNotifiesOnceWithTheConversationAlreadyInactive) {
    conversa.SetTempoInatividade(30);
    conversa.SetSituacao(TSituacaoConversa::saEmAtendimento);
    // The first entry is saEmAtendimento, the second is the expiry.
    ASSERT_TRUE(waitFor([this] { return notificacoes.size() >= 2; }));
    letRun(100); // room for a second notification
    ASSERT_EQ(notificacoes.size(), 2u);
    EXPECT_EQ(notificacoes[1], TSituacaoConversa::saInativa);
    EXPECT_EQ(conversa.Situacao(), TSituacaoConversa::saInativa);
    EXPECT_FALSE(conversa.TimerAtivo());
}

TEST_F(ConversaTimer, ANewConversationTimesOutOnceItsTimerWasRestarted) {
    conversa.SetTempoInatividade(30);
    conversa.SetSituacao(TSituacaoConversa::saNova);
    EXPECT_FALSE(conversa.TimerAtivo()) << "entering saNova stops the countdown";
    // Without this call the conversation would stay in saNova, as no countdown is running.
    conversa.ReiniciarTimer();
    EXPECT_TRUE(waitFor([this] { return conversa.Situacao() == TSituacaoConversa::saInativa; }));
}

TEST_F(ConversaTimer, WaitingConversationsNeverTimeOut) {
    conversa.SetTempoInatividade(20);
    conversa.SetSituacao(TSituacaoConversa::saEmEspera);
    conversa.ReiniciarTimer();
    // Six times the 20 ms period, so a countdown that applied here would have expired.
    letRun(120);
    EXPECT_EQ(conversa.Situacao(), TSituacaoConversa::saEmEspera);
}

// Zero means no limit, not an immediate expiry, even after an explicit restart.
TEST_F(ConversaTimer, APeriodOfZeroNeverFires) {
    conversa.SetTempoInatividade(0);
    conversa.SetSituacao(TSituacaoConversa::saEmAtendimento);
    conversa.ReiniciarTimer();
    letRun(80);
    EXPECT_EQ(conversa.Situacao(), TSituacaoConversa::saEmAtendimento);
}

// Read from the countdown itself, so the answer does not hang on how fast the machine is: the time left after
// a restart is the whole period less what passed since the restart began, never less.
TEST_F(ConversaTimer, ReiniciarTimerStartsAFullPeriodFromNow) {
    constexpr int kPeriodo = 600000;
    conversa.SetTempoInatividade(kPeriodo);
    conversa.SetSituacao(TSituacaoConversa::saEmAtendimento);
    letRun(60); // part of the period goes by
    // Proves that time was used up before the restart; otherwise the check below could pass
    // without any reset.
    ASSERT_LE(conversa.TempoRestante(), kPeriodo - 50);
    QElapsedTimer desdeOReinicio;
    // Started before the restart, so it never shows less than the new countdown has run. With 3 ms
    // elapsed, at least 599995 must remain, the extra 2 ms allowing for rounding; an untouched
    // countdown would be near 599940.
    desdeOReinicio.start();
    conversa.ReiniciarTimer();
    const int restante = conversa.TempoRestante();
    EXPECT_GE(restante, kPeriodo - desdeOReinicio.elapsed() - 2) << "the restart must reset the countdown";
    EXPECT_LE(restante, kPeriodo);
    EXPECT_EQ(conversa.Situacao(), TSituacaoConversa::saEmAtendimento);
}

} // namespace
