/*
 * Checks how the bot's manager turns batches of unread chats into conversations: whom it admits,
 * what counts as a repeat, who waits for a slot, and how a conversation ends by idle time or
 * survives an error. Chat writes one chat as JSON, lote parses several into a batch, and the
 * Manager fixture hands it to AdministrarChatList. What comes out is read from the interaction
 * callback, the read marks on the recording bridge and the manager's own list. A test that sets
 * its own callback replaces the recording one. Idle and retry tests run on short real times and
 * wait with waitFor.
 */
#include "bot/TBotManager.h"
#include "bridge/records/TChatList.h"

#include "tests/support/CapturaLog.h"
#include "tests/support/RecordingBridge.h"
#include "tests/support/WaitFor.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// One unread chat of the script's monitor, as JSON.
struct Chat {
    // Tests set only the members they need through designated initializers, which C++ accepts only
    // in declaration order, so moving a member can break them.
    QString id;
    QString senderId; // empty: the chat's id
    QString body = QStringLiteral("oi");
    // In seconds; further messages of the same chat get t + 1, t + 2 and so on.
    double t = 1;
    QString extraMessage; // extra members of the first message
    bool isGroup = false;
    bool isMe = false;
    bool withSender = true;
    bool withT = true; // false: the message has no time stamp at all
    QString pushname = QStringLiteral("Cliente");
    QString formattedName = QStringLiteral("+55 11 9999-0000");
    int messageCount = 1;
    QString messageId; // the web client's id of the first message; empty: none

    // Values go into the text unescaped, so the fields must not hold quotes or backslashes.
    QString json() const {
        QString messages;
        for (int i = 0; i < messageCount; ++i) {
            // Only the first message carries body; the others read "outra 1", "outra 2", which
            // shows which one was handled.
            QString m =
                QStringLiteral("{\"body\":\"%1\"").arg(i == 0 ? body : QStringLiteral("outra %1").arg(i));
            // Fixed notation, because the default format may switch to an exponent and round, and
            // 1765700001 and 1765700002 could then come out alike.
            if (withT)
                m += QStringLiteral(",\"t\":%1").arg(t + i, 0, 'f', 3);
            if (i == 0 && !messageId.isEmpty())
                m += QStringLiteral(",\"id\":\"%1\"").arg(messageId);
            // One arg call with four values replaces them in a single pass, so a percent sign in a
            // name is not taken for a placeholder.
            if (withSender)
                m += QStringLiteral(",\"sender\":{\"id\":\"%1\",\"isMe\":%2,\"pushname\":\"%3\","
                                    "\"formattedName\":\"%4\"}")
                         .arg(senderId.isEmpty() ? id : senderId,
                              isMe ? QStringLiteral("true") : QStringLiteral("false"), pushname,
                              formattedName);
            // Put right after the last member, so a non-empty extraMessage must begin with a
            // comma.
            m += extraMessage + u'}';
            messages += (i ? QStringLiteral(",") : QString()) + m;
        }
        return QStringLiteral("{\"id\":\"%1\",\"isGroup\":%2,\"messages\":[%3]}")
            .arg(id, isGroup ? QStringLiteral("true") : QStringLiteral("false"), messages);
    }
};

// Wraps the chats in the "result" array from which TChatList is built; the caller owns the batch.
std::unique_ptr<TChatList> lote(const std::vector<Chat>& chats) {
    QStringList items;
    for (const Chat& chat : chats)
        items << chat.json();
    return BuildFromText<TChatList>(QStringLiteral("{\"result\":[") + items.join(u',') +
                                    QStringLiteral("]}"));
}

QString numero(int i) {
    return QStringLiteral("55119000%1@c.us").arg(i, 5, 10, QLatin1Char('0'));
}

class Manager : public ::testing::Test {
protected:
    // The limits are wide, 20 conversations and five minutes in milliseconds, so that tests about
    // something else do not run into them.
    Manager() {
        manager.setSimultaneos(20);
        manager.setTempoInatividade(300000);
        // Only records, at the moment of the call, because a conversation may have changed or be
        // gone when the test looks. It leaves the state alone, so a test that needs a conversation
        // to move on must do that itself.
        manager.setOnInteracao([this](TBotConversa& c) {
            atendidos << c.ID();
            situacoes.push_back(c.Situacao());
            respostas << c.Resposta();
        });
    }
    // The batch is destroyed when this statement ends, so chats the manager keeps for later cannot
    // rely on it.
    void entregar(const std::vector<Chat>& chats) { manager.AdministrarChatList(bridge, *lote(chats)); }

    TBotManager manager;
    RecordingBridge bridge;
    QStringList atendidos;
    QStringList respostas;
    std::vector<TSituacaoConversa> situacoes;
};

TEST_F(Manager, OpensOneConversationPerSenderAndPassesItOn) {
    entregar({Chat{.id = numero(1), .body = QStringLiteral("oi")}});
    ASSERT_EQ(manager.Conversas().size(), 1u);
    const TBotConversa& conversa = *manager.Conversas()[0];
    EXPECT_EQ(conversa.ID(), numero(1));
    // The phone is the chat id without its @c.us ending.
    EXPECT_EQ(conversa.Telefone(), QStringLiteral("5511900000001"));
    EXPECT_EQ(conversa.Nome(), QStringLiteral("Cliente"));
    // Still new, since the recording callback does not move the conversation on as a dialogue
    // would.
    EXPECT_EQ(conversa.Situacao(), TSituacaoConversa::saNova);
    EXPECT_EQ(conversa.Resposta(), QStringLiteral("oi"));
    EXPECT_EQ(conversa.TempoInatividade(), 300000);
    EXPECT_EQ(atendidos, QStringList{numero(1)});
    EXPECT_EQ(bridge.Lidos(), QStringList{numero(1)});
}

TEST_F(Manager, SkipsGroupsOwnMessagesAndMessagesWithoutSender) {
    // Each chat fails on one condition alone, so an id that turns up in atendidos points to the
    // check that let it through.
    entregar({Chat{.id = QStringLiteral("120363@g.us"), .isGroup = true}, Chat{.id = numero(2), .isMe = true},
              Chat{.id = numero(3), .withSender = false}, Chat{.id = numero(4), .messageCount = 0}});
    EXPECT_TRUE(atendidos.isEmpty());
    EXPECT_TRUE(manager.Conversas().empty());
    // the group stays unread; the others are marked read
    EXPECT_EQ(bridge.Lidos(), (QStringList{numero(2), numero(3), numero(4)}));
}

TEST_F(Manager, TheSameMessageInTwoBatchesIsHandledOnce) {
    entregar({Chat{.id = numero(1), .t = 1765700001}});
    entregar({Chat{.id = numero(1), .t = 1765700001}});
    // Without a message id the time stamp alone decides: another text with the same t still counts
    // as a repeat.
    entregar({Chat{.id = numero(1), .body = QStringLiteral("outra com o mesmo t"), .t = 1765700001}});
    EXPECT_EQ(atendidos.size(), 1);
    // One second later is enough to be a new message, taken into the same conversation.
    entregar({Chat{.id = numero(1), .body = QStringLiteral("1"), .t = 1765700002}});
    EXPECT_EQ(respostas, (QStringList{QStringLiteral("oi"), QStringLiteral("1")}));
}

// WhatsApp stamps in whole seconds: a customer who answers "2" and then "1" within one second sends two
// messages with one time stamp, and only the message id tells them from a repeat.
TEST_F(Manager, TwoMessagesInOneSecondAreBothHandledAndARepeatOfEitherIsNot) {
    const double t = 1765700001;
    entregar({Chat{.id = numero(1), .body = QStringLiteral("2"), .t = t, .messageId = QStringLiteral("a")}});
    entregar({Chat{.id = numero(1), .body = QStringLiteral("1"), .t = t, .messageId = QStringLiteral("b")}});
    // Same id and same time stamp as the batch before, hence the repeat; the first two differ only
    // in id and text.
    entregar({Chat{.id = numero(1), .body = QStringLiteral("1"), .t = t, .messageId = QStringLiteral("b")}});
    EXPECT_EQ(respostas, (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
}

// Status posts, broadcast lists and channels are nobody writing to the club: neither marked read nor
// answered (a reply to status@broadcast would be posted as the account's own status).
TEST_F(Manager, OnlyPersonChatsAreCustomers) {
    // The first three have ordinary person numbers as senders, so a check on the sender would let
    // them in; the chat's own id has to decide.
    entregar({Chat{.id = QStringLiteral("status@broadcast"), .senderId = numero(5)},
              Chat{.id = QStringLiteral("1765700001@broadcast"), .senderId = numero(6)},
              Chat{.id = QStringLiteral("120363999999999999@newsletter"), .senderId = numero(7)},
              Chat{.id = QStringLiteral("210987654321001@lid")}, Chat{.id = numero(8)}});
    EXPECT_EQ(atendidos, (QStringList{QStringLiteral("210987654321001@lid"), numero(8)}));
    EXPECT_EQ(bridge.Lidos(), (QStringList{QStringLiteral("210987654321001@lid"), numero(8)}));
}

TEST_F(Manager, OnlyTheFirstUnreadMessageOfAChatIsHandled) {
    // Three messages give one interaction; "outra 1" and "outra 2" do not reach the dialogue.
    entregar({Chat{.id = numero(1), .body = QStringLiteral("primeira"), .messageCount = 3}});
    EXPECT_EQ(respostas, QStringList{QStringLiteral("primeira")});
}

TEST_F(Manager, LocationIsCopiedOnlyWhenBothCoordinatesAreSet) {
    entregar({Chat{.id = numero(1), .t = 1, .extraMessage = QStringLiteral(",\"lat\":-23.5,\"lng\":-46.6")}});
    // A latitude of 0 counts as not set, so the whole pair is ignored and the longitude stays at
    // -46.6 instead of becoming -40.1.
    entregar({Chat{.id = numero(1), .t = 2, .extraMessage = QStringLiteral(",\"lat\":0,\"lng\":-40.1")}});
    const TBotConversa& conversa = *manager.Conversas()[0];
    EXPECT_DOUBLE_EQ(static_cast<double>(conversa.Lat()), -23.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(conversa.Lng()), -46.6);
}

TEST_F(Manager, WithoutPushNameTheFormattedNameIsUsed) {
    // The push name is present in the JSON but empty, so the fallback has to look at its content.
    entregar(
        {Chat{.id = numero(1), .pushname = QString(), .formattedName = QStringLiteral("+55 11 90000-0001")}});
    EXPECT_EQ(manager.Conversas()[0]->Nome(), QStringLiteral("+55 11 90000-0001"));
}

TEST_F(Manager, AtTheLimitNewcomersWaitInArrivalOrderAndAreGreetedWhenASlotFrees) {
    manager.setTempoInatividade(60);
    std::vector<Chat> chats;
    for (int i = 0; i < 22; ++i)
        chats.push_back(Chat{.id = numero(i)});
    // 22 customers for 20 slots: numbers 0 to 19 are admitted, 20 and 21 wait.
    entregar(chats);
    ASSERT_EQ(manager.Conversas().size(), 22u);
    EXPECT_EQ(atendidos.size(), 22) << "waiting conversations are passed on too; the dialogue ignores them";
    EXPECT_EQ(manager.Conversas()[20]->Situacao(), TSituacaoConversa::saEmEspera);
    EXPECT_EQ(manager.Conversas()[21]->Situacao(), TSituacaoConversa::saEmEspera);

    // Every customer but the first stays within the idle time; the first one's runs out.
    for (int i = 1; i < 22; ++i)
        manager.Conversas()[static_cast<std::size_t>(i)]->SetTempoInatividade(600000);
    // Done by hand because the recording callback leaves the conversation new; its idle time is
    // the 60 ms set above.
    manager.Conversas()[0]->SetSituacao(TSituacaoConversa::saEmAtendimento);
    // Drops the 22 calls of the batch, so that index 0 below is the closing notice.
    atendidos.clear();
    situacoes.clear();
    ASSERT_TRUE(waitFor([this] { return atendidos.size() >= 2; }));

    // The closing notice went to the first customer, then the longest-waiting one was greeted.
    ASSERT_GE(atendidos.size(), 2);
    EXPECT_EQ(atendidos[0], numero(0));
    EXPECT_EQ(situacoes[0], TSituacaoConversa::saInativa);
    EXPECT_EQ(atendidos[1], numero(20));
    EXPECT_EQ(situacoes[1], TSituacaoConversa::saNova);
    EXPECT_EQ(manager.BuscarConversa(numero(0)), nullptr);
    EXPECT_EQ(manager.BuscarConversa(numero(21))->Situacao(), TSituacaoConversa::saEmEspera);
    // Only the timed-out conversation is gone: 22 - 1 = 21, with number 20 admitted and 21 still
    // waiting.
    EXPECT_EQ(manager.Conversas().size(), 21u);
}

TEST_F(Manager, WhileAnyoneWaitsEveryNewcomerWaitsToo) {
    manager.setSimultaneos(1);
    entregar({Chat{.id = numero(1)}, Chat{.id = numero(2)}});
    entregar({Chat{.id = numero(3)}});
    EXPECT_EQ(manager.BuscarConversa(numero(3))->Situacao(), TSituacaoConversa::saEmEspera);
    // Number 2 came before 3, so it is the one next in line for a free slot.
    EXPECT_EQ(manager.BuscarConversaEmEspera()->ID(), numero(2));
}

// esperado settles both checks: the type of user, and whether the conversation opens at once or
// has to wait.
struct SenhaCase {
    const char* senha;
    const char* primeira;
    TTipoUsuario esperado;
};

class SenhaAdm : public Manager, public ::testing::WithParamInterface<SenhaCase> {};

TEST_P(SenhaAdm, OnlyTheExactPassPhraseAsFirstMessageOpensAnAdministrator) {
    // With no slot at all a customer can only wait, so a conversation that opens as new shows that
    // an administrator is let in past the limit.
    manager.setSimultaneos(0); // all slots taken
    // The literals hold an accented letter, so both sides are read as UTF-8 before they are
    // compared.
    manager.setSenhaADM(QString::fromUtf8(GetParam().senha));
    entregar({Chat{.id = numero(1), .body = QString::fromUtf8(GetParam().primeira)}});
    const TBotConversa& conversa = *manager.Conversas()[0];
    EXPECT_EQ(conversa.TipoUsuario(), GetParam().esperado);
    EXPECT_EQ(conversa.Situacao(), GetParam().esperado == TTipoUsuario::tpAdm
                                       ? TSituacaoConversa::saNova
                                       : TSituacaoConversa::saEmEspera);
}

// The phrase must match to the letter: another case or a blank in front is enough to be treated as
// a customer and wait.
INSTANTIATE_TEST_SUITE_P(
    Senhas, SenhaAdm,
    ::testing::Values(SenhaCase{"Abre-te Sésamo", "Abre-te Sésamo", TTipoUsuario::tpAdm},
                      SenhaCase{"Abre-te Sésamo", "abre-te sésamo", TTipoUsuario::tpCliente},
                      SenhaCase{"Abre-te Sésamo", " Abre-te Sésamo", TTipoUsuario::tpCliente},
                      SenhaCase{"", "", TTipoUsuario::tpCliente}));

TEST_F(Manager, ThePassPhraseLaterInAConversationChangesNothing) {
    manager.setSenhaADM(QStringLiteral("segredo"));
    entregar({Chat{.id = numero(1), .body = QStringLiteral("oi"), .t = 1}});
    // The exact phrase, but as the second message: the type of user was settled when the
    // conversation opened.
    entregar({Chat{.id = numero(1), .body = QStringLiteral("segredo"), .t = 2}});
    EXPECT_EQ(manager.Conversas()[0]->TipoUsuario(), TTipoUsuario::tpCliente);
}

TEST_F(Manager, ADialogueErrorStopsTheBatchAndTheRestComesAgain) {
    manager.setOnInteracao([](TBotConversa& c) {
        if (c.ID() == numero(2))
            throw std::runtime_error("falha do banco");
    });
    EXPECT_THROW(entregar({Chat{.id = numero(1)}, Chat{.id = numero(2)}, Chat{.id = numero(3)}}),
                 std::runtime_error);
    // A chat is marked read before its dialogue runs, so number 2 has its mark despite the error,
    // while number 3 was not reached.
    EXPECT_EQ(bridge.Lidos(), (QStringList{numero(1), numero(2)}));
    EXPECT_EQ(manager.BuscarConversa(numero(3)), nullptr);
    // The failing message is kept as taken: its repeated delivery is ignored. The chat after it is taken up
    // first with the next batch, since the script will not report it again.
    atendidos.clear();
    manager.setOnInteracao([this](TBotConversa& c) { atendidos << c.ID(); });
    // Number 2 comes with the same time stamp as before, which is what makes it a repeat; number 3
    // is not in this batch and yet is handled.
    EXPECT_NO_THROW(entregar({Chat{.id = numero(2)}, Chat{.id = numero(4)}}));
    EXPECT_EQ(atendidos, (QStringList{numero(3), numero(4)}));
    EXPECT_EQ(manager.ChatsPendentes(), 0);
}

TEST_F(Manager, ChatsLeftByAnErrorAreRetriedWhenNoBatchComes) {
    // Short, so that the retry falls within the wait below.
    manager.setIntervaloRetentativa(20);
    bool falhar = true;
    manager.setOnInteracao([&](TBotConversa& c) {
        // Fails once only, on the first chat, so that the retry itself can succeed.
        if (falhar && c.ID() == numero(1)) {
            falhar = false;
            throw std::runtime_error("falha do banco");
        }
        atendidos << c.ID();
    });
    EXPECT_THROW(entregar({Chat{.id = numero(1)}, Chat{.id = numero(2)}, Chat{.id = numero(3)}}),
                 std::runtime_error);
    // Of three chats the failing one counts as taken, which leaves 2.
    EXPECT_EQ(manager.ChatsPendentes(), 2);
    // No further batch is delivered, so only the manager's own retry can empty the list.
    ASSERT_TRUE(waitFor([this] { return manager.ChatsPendentes() == 0; }));
    EXPECT_EQ(atendidos, (QStringList{numero(2), numero(3)}));
    EXPECT_EQ(manager.ChatsPendentes(), 0);
}

TEST_F(Manager, AFailingClosingNoticeStillEndsTheConversationAndAdmitsTheNext) {
    manager.setSimultaneos(1);
    manager.setTempoInatividade(40);
    QStringList erros;
    manager.setOnErro([&erros](const QString& mensagem) { erros << mensagem; });
    manager.setOnInteracao([this](TBotConversa& c) {
        atendidos << c.ID();
        // Raised while the idle time runs out, when no caller of the test is there to catch it;
        // the error handler is where it must arrive.
        if (c.Situacao() == TSituacaoConversa::saInativa)
            throw std::runtime_error("aviso falhou");
        if (c.Situacao() == TSituacaoConversa::saNova)
            c.SetSituacao(TSituacaoConversa::saEmAtendimento);
    });
    entregar({Chat{.id = numero(1)}, Chat{.id = numero(2)}});
    // Set before the wait: once admitted, number 2 would otherwise run out after 40 ms as well and
    // could be gone before the checks below.
    manager.BuscarConversa(numero(2))->SetTempoInatividade(600000);
    ASSERT_TRUE(waitFor([this] { return manager.BuscarConversa(numero(1)) == nullptr; }));
    EXPECT_EQ(manager.BuscarConversa(numero(1)), nullptr);
    ASSERT_NE(manager.BuscarConversa(numero(2)), nullptr);
    // Not compared with saNova, because the callback moves an admitted conversation on to
    // saEmAtendimento at once.
    EXPECT_NE(manager.BuscarConversa(numero(2))->Situacao(), TSituacaoConversa::saEmEspera);
    EXPECT_TRUE(erros.contains(QStringLiteral("aviso falhou")));
}

// Without an error handler, an error of the closing notice raised from an idle timer still reaches the log.
TEST_F(Manager, AClosingNoticeErrorWithoutAHandlerIsLogged) {
    manager.setTempoInatividade(30);
    manager.setOnInteracao([](TBotConversa& c) {
        if (c.Situacao() == TSituacaoConversa::saInativa)
            throw std::runtime_error("aviso de encerramento falhou");
        if (c.Situacao() == TSituacaoConversa::saNova)
            c.SetSituacao(TSituacaoConversa::saEmAtendimento);
    });
    // Has to be in place before the batch, so that the message is caught whenever the timer fires.
    const CapturaLog log;
    entregar({Chat{.id = numero(1)}});
    // The conversation leaves the list even though its notice threw.
    EXPECT_TRUE(waitFor([this] { return manager.Conversas().empty(); }));
    EXPECT_TRUE(log.contem(QStringLiteral("aviso de encerramento falhou"))) << log.texto().toStdString();
}

// A first message without a usable time stamp (none at all, or 0) is still greeted, and its conversation
// ends when the customer goes silent, freeing the slot.
class SemCarimbo : public Manager, public ::testing::WithParamInterface<bool> {};

TEST_P(SemCarimbo, TheFirstMessageIsHandledAndTheSlotFreedWhenIdle) {
    manager.setTempoInatividade(30);
    manager.setOnInteracao([this](TBotConversa& c) {
        atendidos << c.ID();
        if (c.Situacao() == TSituacaoConversa::saNova)
            c.SetSituacao(TSituacaoConversa::saEmAtendimento);
    });
    // With the parameter true the message carries a t of 0.000, with false it has no t member at
    // all.
    entregar({Chat{.id = numero(1), .t = 0, .withT = GetParam()}});
    EXPECT_EQ(atendidos, QStringList{numero(1)});
    EXPECT_TRUE(waitFor([this] { return manager.Conversas().empty(); }));
    // Its repeated delivery is still a repeat.
    atendidos.clear();
    // Another number, because the conversation of the first has ended; the two deliveries follow
    // each other directly, while this one is still open.
    entregar({Chat{.id = numero(2), .t = 0, .withT = GetParam()}});
    entregar({Chat{.id = numero(2), .t = 0, .withT = GetParam()}});
    EXPECT_EQ(atendidos, QStringList{numero(2)});
}

// Names the two runs by what the message holds: a zero stamp or a missing one.
INSTANTIATE_TEST_SUITE_P(Carimbos, SemCarimbo, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Zero" : "Missing"; });

TEST_F(Manager, AConversationOfAnyNumberFreesItsSlotWhenIdle) {
    manager.setTempoInatividade(30);
    manager.setOnInteracao([](TBotConversa& c) {
        if (c.Situacao() == TSituacaoConversa::saNova)
            c.SetSituacao(TSituacaoConversa::saEmAtendimento);
    });
    entregar({Chat{.id = numero(1)}, Chat{.id = numero(2)}});
    // Both must go: an idle time that ended only one of them would leave the list filled and the
    // wait would fail.
    EXPECT_TRUE(waitFor([this] { return manager.Conversas().empty(); }));
}

TEST_F(Manager, DestroyingTheManagerDisposesOfEveryConversation) {
    // A manager of its own, since the fixture's cannot be destroyed inside the test.
    auto proprio = std::make_unique<TBotManager>();
    // One slot for two customers, so the manager is destroyed with one conversation admitted and
    // another waiting.
    proprio->setSimultaneos(1);
    proprio->setTempoInatividade(1000);
    RecordingBridge b;
    proprio->AdministrarChatList(b, *lote({Chat{.id = numero(1)}, Chat{.id = numero(2)}}));
    // Does not own the conversation and turns null when the object is destroyed, so it can be
    // asked after the manager is gone.
    QPointer<TBotConversa> primeira = proprio->Conversas()[0].get();
    proprio.reset();
    EXPECT_TRUE(primeira.isNull());
}

} // namespace

// A customer writing from an @lid chat: the replies and the read mark go to that chat, the club's data is
// keyed by the phone behind it; without a phone the conversation has none (the chat's digits are no phone:
// the dialogue knows the customer by CPF) and the operator hears of it once.
struct LidCase {
    // expectedPhone is empty when no phone can be known; notices is the total over both messages,
    // not per message.
    const char* name;
    QString senderId;
    QString expectedPhone;
    int notices;
};

class ClienteLid : public Manager, public ::testing::WithParamInterface<LidCase> {};

TEST_P(ClienteLid, RepliesGoToTheChatAndTheDataUseThePhone) {
    const LidCase& c = GetParam();
    const QString lid = QStringLiteral("210000111122223@lid");
    QStringList avisos;
    manager.setOnAviso([&](const QString& texto) { avisos << texto; });
    // Both messages name the @lid chat and, as "from", the sender, which is the only place where a
    // phone can appear.
    const QString extra = QStringLiteral(",\"chatId\":\"%1\",\"from\":\"%2\"").arg(lid, c.senderId);
    entregar({Chat{
        .id = lid, .senderId = c.senderId, .body = QStringLiteral("oi"), .t = 1, .extraMessage = extra}});
    // A later t, so that this is a new answer and not a repeat of the first.
    entregar({Chat{
        .id = lid, .senderId = c.senderId, .body = QStringLiteral("1"), .t = 2, .extraMessage = extra}});
    ASSERT_EQ(manager.Conversas().size(), 1u) << "both messages belong to one conversation";
    const TBotConversa& conversa = *manager.Conversas()[0];
    EXPECT_EQ(conversa.ID(), lid);
    EXPECT_EQ(conversa.Telefone(), c.expectedPhone);
    EXPECT_EQ(conversa.Resposta(), QStringLiteral("1"));
    EXPECT_EQ(bridge.Lidos(), (QStringList{lid, lid}));
    // Two messages but at most one notice: the operator is not told again with each answer.
    ASSERT_EQ(avisos.size(), c.notices);
    // The notice must name the chat, so that the operator can tell which customer is meant.
    if (c.notices)
        EXPECT_TRUE(avisos[0].contains(lid)) << avisos[0].toStdString();
}

// A sender ending in @c.us gives its digits as the phone; a sender that is the @lid id itself
// gives none and brings the notice.
INSTANTIATE_TEST_SUITE_P(
    Lid, ClienteLid,
    ::testing::Values(LidCase{"PhoneKnown", QStringLiteral("5511987650001@c.us"),
                              QStringLiteral("5511987650001"), 0},
                      LidCase{"PhoneUnknown", QStringLiteral("210000111122223@lid"), QString(), 1}),
    [](const ::testing::TestParamInfo<LidCase>& info) { return std::string(info.param.name); });
