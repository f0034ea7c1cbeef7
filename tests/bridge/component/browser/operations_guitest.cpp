// Every operation of the component through the real console and our command script in a real Chromium,
// against the simulator: what the simulated web client did with it, or the answer's event; one chat's sends
// in order with the random delay; bad arguments reported without anything reaching the page.
#include "BrowserFixture.h"

#include "bridge/common/ZEzuvedError.h"
#include "bridge/component/ZEzuvedConfig.h"
#include "bridge/records/TChatList.h"
#include "bridge/records/TClassAllGroupContacts.h"
#include "bridge/records/TResponseStatusMessage.h"
#include "bridge/records/TRetornoAllGroupAdmins.h"
#include "bridge/records/TReturnCheckNumber.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>

namespace {

// The same phone twice: as a person types it, and as the chat id the page has to receive. The
// steps pass the typed form and compare with the id, so "(11) 98765-4321" must lose its
// punctuation, gain the country code 55 and end in "@c.us" on the way.
const char* const typed = "(11) 98765-4321";
const char* const chat = "5511987654321@c.us";

// Encodes a small colour gradient in the given format. The checks call this again instead of
// keeping the bytes, so the picture has to be the same on each call: nothing in it may depend on
// time or chance. The factors keep the channels within a byte: red reaches 47 * 5 = 235 and green
// 31 * 7 = 217.
QByteArray pictureBytes(const char* format) {
    QImage image(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 5, y * 7, 120));
    QByteArray bytes;
    // The buffer writes straight into bytes, which is why bytes is declared first and outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class OperationsTest : public BrowserFixture {
public:
    TWhatsAppSimulator::Options simulatorOptions() const override {
        TWhatsAppSimulator::Options options;
        options.lateModuleDelayMs = 0; // the sending modules at once: these tests are about the operations
        return options;
    }

    // The order matters. The handlers sit on the component object, so it has to exist before
    // recordAnswers, and they are in place before the login so that no event can come too early
    // for them. A fatal failure in here keeps the test body from running.
    void SetUp() override {
        BrowserFixture::SetUp();
        makeComponent();
        // No random delay between sends, so the waits in the steps measure the operation alone;
        // the ordering test turns it on again for itself.
        component->Config().setAutoDelay(0);
        recordAnswers();
        startLogin(TFormQrCodeType::Ft_Http);
        scanAndWaitInitialised();
        customerWrites(u8("5511987654321"), u8("Cliente Teste"), u8("oi"));
        // The login and the first customer message leave actions and answers behind; both records
        // are emptied so that a test sees only what it caused.
        sim->clearActions();
        answers.clear();
    }

    // The customer writes and the page has the message: its chat is listed there with an unread count. A read
    // mark on a chat with nothing unread does nothing in the web client, so the operations wait for this, not
    // for a fixed time a busy machine outlasts.
    void customerWrites(const QString& phone, const QString& name, const QString& text) {
        // The probe below looks for a list entry that has an unread badge and is titled with
        // either the name or the phone. Both values are pasted into single-quoted script strings,
        // so they must not contain an apostrophe or a backslash.
        sim->customerMessage(phone, name, text);
        const QString probe =
            u8("Array.from(document.querySelectorAll('#lista-conversas li')).some(function (li) {"
               " var t = li.querySelector('.nome'); t = t ? t.textContent : '';"
               " return !!li.querySelector('.nao-lidas') && (t === '%1' || t === '%2'); })")
                .arg(name, phone);
        // A script that gave no value in time yields an invalid variant, which reads as false and
        // is simply tried again until the 20 s are over. The assertion leaves only this helper, so
        // a caller that must not go on has to look at HasFatalFailure itself.
        ASSERT_TRUE(waitFor([&] { return runInPage(probe).toBool(); }, 20000)) << text.toStdString();
    }

    void recordAnswers() {
        ZEzuved& z = *component;
        QObject::connect(&z, &ZEzuved::OnGetAllGroupContacts, &z,
                         [this](std::shared_ptr<TClassAllGroupContacts> r) {
                             answers << u8("GroupContacts");
                             groupContacts = std::move(r);
                         });
        QObject::connect(&z, &ZEzuved::OnGetAllGroupAdmins, &z,
                         [this](std::shared_ptr<TRetornoAllGroupAdmins> r) {
                             answers << u8("GroupAdmins");
                             groupAdmins = std::move(r);
                         });
        QObject::connect(&z, &ZEzuved::OnGetInviteGroup, &z,
                         [this](const QString& invite) { answers << u8("Invite ") + invite; });
        QObject::connect(&z, &ZEzuved::OnGetCheckIsValidNumber, &z,
                         [this](QObject*, const QString& number, bool valid) {
                             answers << QStringLiteral("Valid %1 %2").arg(number).arg(valid);
                         });
        QObject::connect(&z, &ZEzuved::OnNewGetNumber, &z, [this](std::shared_ptr<TReturnCheckNumber> r) {
            answers << QStringLiteral("NewNumber %1 %2").arg(r ? r->id : QString()).arg(r && r->valid);
        });
        QObject::connect(&z, &ZEzuved::OnGetStatusMessage, &z,
                         [this](std::shared_ptr<TResponseStatusMessage> r) {
                             answers << u8("Status ") + (r ? r->status : QString());
                         });
        QObject::connect(&z, &ZEzuved::OnGetProfilePicThumb, &z, [this](QObject*, const QString& base64) {
            answers << QStringLiteral("Picture %1").arg(!base64.isEmpty());
        });
        QObject::connect(&z, &ZEzuved::OnGetMe, &z,
                         [this](auto r) { answers << QStringLiteral("Me %1").arg(bool(r)); });
        QObject::connect(&z, &ZEzuved::OnGetChatList, &z, [this](std::shared_ptr<TChatList> r) {
            answers << QStringLiteral("Chats %1").arg(r && !r->result.empty());
        });
        QObject::connect(&z, &ZEzuved::OnGetUnReadMessages, &z, [this](std::shared_ptr<TChatList> r) {
            if (r && !r->result.empty())
                answers << u8("Unread");
        });
        QObject::connect(&z, &ZEzuved::OnGetAllContactList, &z,
                         [this](auto r) { answers << QStringLiteral("Contacts %1").arg(bool(r)); });
        QObject::connect(&z, &ZEzuved::OnGetAllGroupList, &z,
                         [this](auto r) { answers << QStringLiteral("Groups %1").arg(bool(r)); });
        QObject::connect(&z, &ZEzuved::OnIsConnected, &z, [this](QObject*, bool connected) {
            answers << QStringLiteral("Connected %1").arg(connected);
        });
        QObject::connect(&z, &ZEzuved::OnGetIsDelivered, &z,
                         [this](QObject*) { answers << u8("Delivered"); });
        QObject::connect(&z, &ZEzuved::OnLowBattery, &z, [this](QObject*) { answers << u8("LowBattery"); });
        QObject::connect(&z, &ZEzuved::OnGetBatteryLevel, &z, [this](QObject*) { answers << u8("Battery"); });
    }

    // The simulated client's actions of the given types, in order.
    QStringList actionTypes() const {
        QStringList types;
        for (const TSimAction& action : sim->actions())
            types << action.type;
        // Sorting removes the order of arrival, so "send" before "seen" and "seen" before "send"
        // both give seen, send. Repeats stay in the list: a message sent twice still differs from
        // one sent once.
        types.sort();
        return types;
    }
    // The values of the latest action of a type. Without one the object is empty, and a check then
    // compares with an empty text, 0 or false and fails normally.
    QJsonObject last(const char* type) const {
        const QList<TSimAction> found = sim->actions(u8(type));
        return found.isEmpty() ? QJsonObject() : found.last().values;
    }
    // Compares beginnings only: "Valid" accepts either result, while "Chats 1" insists on a list
    // with something in it.
    bool answered(const QString& prefix) const {
        return std::any_of(answers.begin(), answers.end(),
                           [&](const QString& a) { return a.startsWith(prefix); });
    }

    // Emptied before each step, so an answer to an earlier operation cannot satisfy a later wait
    // unless it arrives late.
    QStringList answers;
    // These two are not emptied between steps. The wait in the group list step relies on them
    // being null until its own answers come.
    std::shared_ptr<TClassAllGroupContacts> groupContacts;
    std::shared_ptr<TRetornoAllGroupAdmins> groupAdmins;
    // Id of the group under test, set by the check of CreateGroup and used by the steps up to
    // GroupDelete.
    QString group;
    // The code that came out of revoking the invite; GroupJoinViaLink joins with it.
    QString invite;
};

// One row of the operations table. The rows are filled by position, so a field added or moved here
// shifts the values in the rows; answer comes last so that a row may leave it out.
struct Step {
    const char* name;
    std::function<void(OperationsTest&)> call;
    // What the page's client did. A read mark is a deferred request and a send a direct one, both finished
    // by the page asynchronously: their order there is not fixed, so the actions are compared as a set.
    std::vector<const char*> actions;
    // Runs after the waits and the comparison of the actions, so it can read the recorded values
    // directly.
    std::function<void(OperationsTest&)> check;
    // An answer event to wait for, when the operation asks for one.
    const char* answer = nullptr;
};

QString s(const char* text) {
    return QString::fromUtf8(text);
}

// The rows form one story and their order is part of the test. CreateGroup supplies the group for
// the rows after it, the participant is added before being promoted, listed, demoted and removed,
// and the revoked invite is joined before the group is left and deleted. Moving or dropping a row
// can break later ones.
std::vector<Step> steps() {
    using T = OperationsTest;
    return {
        {"Send",
         [](T& t) { t.component->Send(s(typed), s("Olá \"mundo\"\\nsegunda linha \\ fim")); },
         {"send", "seen"},
         [](T& t) {
             // The read mark has to go to the same chat as the message.
             EXPECT_EQ(t.last("seen")[u8("chatId")].toString(), s(chat));
             EXPECT_EQ(t.last("send")[u8("chatId")].toString(), s(chat));
             EXPECT_EQ(t.last("send")[u8("type")].toString(), s("chat"));
             // The call passed a backslash followed by the letter n, and the page must get a real
             // line break for it. The quotes and the single backslash before "fim" have to come
             // through unchanged.
             EXPECT_EQ(t.last("send")[u8("body")].toString(), s("Olá \"mundo\"\nsegunda linha \\ fim"));
         }},
        {"SendFile",
         [](T& t) {
             QFile file(t.folder() + u8("foto.png"));
             // A failure here leaves only the lambda, so SendFile is not called; the loop notices
             // it after the waits and stops.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(pictureBytes("PNG"));
             // Closed before the send, so that the whole picture is on disk when the component
             // opens it.
             file.close();
             t.component->SendFile(s(typed), file.fileName(), s("Nosso folder"));
         },
         {"send", "seen"},
         [](T& t) {
             const QJsonObject sent = t.last("send");
             EXPECT_EQ(sent[u8("type")].toString(), s("image"));
             EXPECT_EQ(sent[u8("fileName")].toString(), s("foto.png"));
             EXPECT_EQ(sent[u8("mimetype")].toString(), s("image/png"));
             EXPECT_EQ(sent[u8("caption")].toString(), s("Nosso folder"));
             // The lines of 76 were joined again: the page has the whole picture.
             EXPECT_EQ(t.sim->botMessages(s(chat)).last().dataUrl,
                       s("data:image/png;base64,") + QString::fromLatin1(pictureBytes("PNG").toBase64()));
         }},
        {"SendBase64",
         [](T& t) {
             t.component->SendBase64(s("data:image/jpg;base64,") +
                                         QString::fromLatin1(pictureBytes("JPG").toBase64()),
                                     s(typed), s("C:\\fotos\\catalogo.jpg"), s("Catálogo"));
         },
         {"send", "seen"},
         [](T& t) {
             const QJsonObject sent = t.last("send");
             EXPECT_EQ(sent[u8("type")].toString(), s("image"));
             // The call gave a full Windows path; only its last part may arrive as the file name.
             EXPECT_EQ(sent[u8("fileName")].toString(), s("catalogo.jpg"));
             EXPECT_EQ(sent[u8("caption")].toString(), s("Catálogo"));
             // Only the base64 data at the end is compared; the type written in front of it is
             // left open.
             EXPECT_TRUE(t.sim->botMessages(s(chat)).last().dataUrl.endsWith(
                 QString::fromLatin1(pictureBytes("JPG").toBase64())));
         }},
        {"SendLinkPreview",
         [](T& t) {
             t.component->SendLinkPreview(s(typed), s("https://clube.example/passaporte"), s("Veja"));
         },
         {"send", "seen"},
         [](T& t) {
             // The link must be recognised as a link of its own, besides standing in a body that
             // starts with the message text.
             EXPECT_EQ(t.last("send")[u8("matchedText")].toString(), s("https://clube.example/passaporte"));
             EXPECT_TRUE(t.last("send")[u8("body")].toString().startsWith(s("Veja")));
         }},
        {"SendLocation",
         [](T& t) { t.component->SendLocation(s(typed), s("-23.55"), s("-46.63"), s("Clube Brivo")); },
         {"send", "seen"},
         [](T& t) {
             const QJsonObject sent = t.last("send");
             EXPECT_EQ(sent[u8("type")].toString(), s("location"));
             // The coordinates are passed as texts and must arrive as numbers, sign and decimals
             // included.
             EXPECT_DOUBLE_EQ(sent[u8("lat")].toDouble(), -23.55);
             EXPECT_DOUBLE_EQ(sent[u8("lng")].toDouble(), -46.63);
             EXPECT_EQ(sent[u8("loc")].toString(), s("Clube Brivo"));
             EXPECT_EQ(sent[u8("result")].toString(), s("ok"));
         }},
        {"SendContact",
         [](T& t) { t.component->SendContact(s(typed), s("5511911112222@c.us"), s("Recepção")); },
         {"send"},
         [](T& t) {
             // Unlike the sends above, this row lists no read mark, so a "seen" here would fail
             // the comparison of the actions.
             EXPECT_EQ(t.last("send")[u8("type")].toString(), s("vcard"));
             EXPECT_TRUE(t.last("send")[u8("body")].toString().contains(s("5511911112222")));
         }},
        {"SendButtons",
         [](T& t) {
             t.component->SendButtons(s(typed), s("Escolha"), s("[{\"id\":\"1\",\"text\":\"Sim\"}]"),
                                      s("Clube"));
         },
         {"send", "seen"},
         [](T& t) { EXPECT_EQ(t.last("send")[u8("body")].toString(), s("Escolha\n\nSim\n\nClube")); }},
        {"SendButtonList",
         [](T& t) {
             t.component->SendButtonList(s(typed), s("Menu"), s("Passaportes"), s("Abrir"),
                                         s("[{\"title\":\"Hoje\",\"rows\":[{\"title\":\"Adulto\"}]}]"));
         },
         {"send", "seen"},
         [](T& t) {
             const QString body = t.last("send")[u8("body")].toString();
             // Only the title at the start and the row's title somewhere after it are fixed; the
             // layout between them is free.
             EXPECT_TRUE(body.startsWith(s("Menu"))) << body.toStdString();
             EXPECT_TRUE(body.contains(s("Adulto"))) << body.toStdString();
         }},
        {"SendWithStageMarksReadAndDeletes",
         [](T& t) { t.component->Send(s(chat), s("Até logo"), s("9")); },
         // the second read mark finds the chat read already: the client does nothing with it
         {"send", "seen", "delete"},
         [](T& t) { EXPECT_EQ(t.last("delete")[u8("chatId")].toString(), s(chat)); }},
        {"CreateGroup",
         [](T& t) { t.component->createGroup(s("Sócios do clube"), s(typed)); },
         {"createGroup"},
         [](T& t) {
             const QJsonObject created = t.last("createGroup");
             EXPECT_EQ(created[u8("title")].toString(), s("Sócios do clube"));
             EXPECT_TRUE(created[u8("participants")].toArray().contains(s(chat)));
             // Kept for the rows that follow.
             t.group = created[u8("groupId")].toString();
             // Fatal on purpose: without a proper group id the following group rows would fail one
             // after the other for the same reason.
             ASSERT_TRUE(t.group.endsWith(s("@g.us")));
         }},
        {"SendPool",
         [](T& t) { t.component->sendPool(t.group, s("Melhor horário?"), s("[\"9h\",\"10h\"]")); },
         {"send"},
         [](T& t) {
             const QJsonObject sent = t.last("send");
             EXPECT_EQ(sent[u8("chatId")].toString(), t.group);
             EXPECT_EQ(sent[u8("type")].toString(), s("poll_creation"));
             EXPECT_EQ(sent[u8("pollName")].toString(), s("Melhor horário?"));
         }},
        {"GroupAddParticipant",
         [](T& t) { t.component->GroupAddParticipant(t.group, s("(11) 91111-2222")); },
         {"addParticipant"},
         [](T& t) {
             EXPECT_EQ(t.last("addParticipant")[u8("participant")].toString(), s("5511911112222@c.us"));
             EXPECT_EQ(t.last("addParticipant")[u8("code")].toInt(), 200);
         }},
        {"GroupPromoteParticipant",
         [](T& t) { t.component->GroupPromoteParticipant(t.group, s("11911112222")); },
         {"promoteParticipant"},
         [](T& t) { EXPECT_EQ(t.last("promoteParticipant")[u8("code")].toInt(), 200); }},
        {"ListGroupContactsAndAdmins",
         [](T& t) { t.component->listGroupContacts(t.group); },
         {},
         [](T& t) {
             // One call brings two answers, while a row can name only one to wait for, so the wait
             // is done here for both.
             ASSERT_TRUE(waitFor([&] { return t.groupContacts && t.groupAdmins; }, 10000));
             // The participant is expected among the admins because the row before promoted it;
             // the next row takes that away again.
             EXPECT_TRUE(t.groupAdmins->JsonString.contains(s("5511911112222")))
                 << t.groupAdmins->JsonString.toStdString();
         }},
        {"GroupDemoteParticipant",
         [](T& t) { t.component->GroupDemoteParticipant(t.group, s("11911112222")); },
         {"demoteParticipant"},
         [](T& t) { EXPECT_EQ(t.last("demoteParticipant")[u8("code")].toInt(), 200); }},
        {"GroupRemoveParticipant",
         [](T& t) { t.component->GroupRemoveParticipant(t.group, s("11911112222")); },
         {"removeParticipant"},
         [](T& t) { EXPECT_EQ(t.last("removeParticipant")[u8("code")].toInt(), 200); }},
        {"GetGroupInviteLink",
         [](T& t) { t.component->GetGroupInviteLink(t.group); },
         {"inviteCode"},
         [](T& t) {
             // The link is put together from the code the simulator recorded, so the test does not
             // need to know the code beforehand.
             EXPECT_TRUE(t.answers.contains(s("Invite https://chat.whatsapp.com/") +
                                            t.last("inviteCode")[u8("code")].toString()))
                 << t.answers.join(u8("; ")).toStdString();
         },
         "Invite"},
        {"GroupRemoveInviteLink",
         [](T& t) { t.component->GroupRemoveInviteLink(t.group); },
         {"revokeInvite"},
         [](T& t) {
             // Revoking hands out a code, and this is the one the next row has to join with to
             // land in the same group.
             t.invite = t.last("revokeInvite")[u8("code")].toString();
             EXPECT_FALSE(t.invite.isEmpty());
         }},
        {"GroupJoinViaLink",
         [](T& t) { t.component->GroupJoinViaLink(s("https://chat.whatsapp.com/") + t.invite); },
         {"joinGroup"},
         [](T& t) { EXPECT_EQ(t.last("joinGroup")[u8("groupId")].toString(), t.group); }},
        {"GroupLeave",
         [](T& t) { t.component->GroupLeave(t.group); },
         {"leaveGroup"},
         [](T& t) { EXPECT_EQ(t.last("leaveGroup")[u8("code")].toInt(), 200); }},
        {"GroupDelete",
         [](T& t) { t.component->GroupDelete(t.group); },
         {"delete"},
         [](T& t) { EXPECT_EQ(t.last("delete")[u8("chatId")].toString(), t.group); }},
        {"CheckIsValidNumber",
         [](T& t) { t.component->CheckIsValidNumber(s(typed)); },
         {"queryExists"},
         [](T& t) {
             EXPECT_EQ(t.last("queryExists")[u8("id")].toString(), s(chat));
             EXPECT_TRUE(t.answers.contains(s("Valid 5511987654321@c.us 1")))
                 << t.answers.join(u8("; ")).toStdString();
         },
         "Valid"},
        {"NewCheckIsValidNumberOfAnAbsentNumber",
         [](T& t) {
             // The simulator must know the number as absent before the question is asked.
             t.sim->markNumberAbsent(s("5511955550000@c.us"));
             t.component->NewCheckIsValidNumber(s("11955550000"));
         },
         {"queryExists"},
         [](T& t) {
             EXPECT_FALSE(t.last("queryExists")[u8("exists")].toBool());
             // The event has to come for an absent number too, with 0 at the end.
             EXPECT_TRUE(t.answers.contains(s("NewNumber 5511955550000@c.us 0")))
                 << t.answers.join(u8("; ")).toStdString();
         },
         "NewNumber"},
        {"GetStatusContact",
         [](T& t) { t.component->GetStatusContact(s(typed)); },
         {"getStatus"},
         [](T& t) {
             EXPECT_EQ(t.last("getStatus")[u8("id")].toString(), s(chat));
             EXPECT_TRUE(t.answers.contains(s("Status Olá! Eu estou usando o WhatsApp.")))
                 << t.answers.join(u8("; ")).toStdString();
         },
         "Status"},
        {"SetProfileName",
         [](T& t) { t.component->SetProfileName(s("Clube Brivo Lazer")); },
         {"setPushname"},
         [](T& t) { EXPECT_EQ(t.last("setPushname")[u8("name")].toString(), s("Clube Brivo Lazer")); }},
        {"SetStatus",
         [](T& t) { t.component->SetStatus(s("Aberto das 8h às 18h")); },
         {"setStatus"},
         [](T& t) { EXPECT_EQ(t.last("setStatus")[u8("status")].toString(), s("Aberto das 8h às 18h")); }},
        {"CleanALLChat",
         [](T& t) {
             // The stage send above deleted the chat: the customer writes again, so there is one to clear.
             t.customerWrites(s("5511987654321"), s("Cliente Teste"), s("de novo"));
             t.component->CleanALLChat(s(typed));
         },
         {"clear"},
         [](T& t) { EXPECT_EQ(t.last("clear")[u8("chatId")].toString(), s(chat)); }},
        {"GetProfilePicThumb",
         [](T& t) { t.component->getProfilePicThumb(s(chat)); },
         {"profilePic"},
         [](T& t) {
             // The wait accepts any "Picture" line, also "Picture 0" for an empty picture, so the
             // 1 is required here.
             EXPECT_TRUE(t.answers.contains(s("Picture 1"))) << t.answers.join(u8("; ")).toStdString();
         },
         "Picture"},
        {"ReadMessages",
         [](T& t) {
             t.customerWrites(s("5511987654321"), s("Cliente Teste"), s("ainda aqui"));
             t.component->ReadMessages(s(chat));
         },
         {"seen"},
         [](T&) {}},
        {"DeleteConversation",
         [](T& t) { t.component->deleteConversation(s(chat)); },
         {"seen", "delete"},
         [](T&) {}},
        {"GetMe", [](T& t) { t.component->GetMe(); }, {}, [](T&) {}, "Me 1"},
        {"GetAllChats",
         [](T& t) {
             // An empty list is no answer at all: a customer writes again first.
             t.customerWrites(s("5511987654321"), s("Cliente Teste"), s("voltei"));
             t.component->GetAllChats();
         },
         {},
         [](T& t) { EXPECT_NE(t.component->GetChat(0), nullptr); },
         "Chats 1"},
        {"GetAllContacts", [](T& t) { t.component->GetAllContacts(); }, {}, [](T&) {}, "Contacts 1"},
        {"GetAllGroups",
         [](T& t) {
             // The earlier group was left and deleted by now, so the list gets a new one first.
             // The call waits until the client has recorded the creation; asking sooner could find
             // no group yet.
             t.component->createGroup(s("Diretoria"), s(typed));
             ASSERT_TRUE(waitFor([&] { return !t.sim->actions(u8("createGroup")).isEmpty(); }, 10000));
             t.component->GetAllGroups();
         },
         {"createGroup"},
         [](T&) {},
         "Groups 1"},
        {"GetBatteryStatus",
         [](T& t) { t.component->GetBatteryStatus(); },
         {},
         [](T& t) { EXPECT_EQ(t.component->BatteryLevel(), 87); },
         "Battery"},
        {"CheckIsConnected", [](T& t) { t.component->CheckIsConnected(); }, {}, [](T&) {}, "Connected 1"},
        {"CheckDelivered", [](T& t) { t.component->CheckDelivered(); }, {}, [](T&) {}, "Delivered"},
        {"GetUnReadMessages",
         [](T& t) {
             // A second customer with another phone, so the unread message comes from a chat the
             // other rows have not touched.
             t.customerWrites(s("5511933334444"), s("Outra Cliente"), s("bom dia"));
             t.component->GetUnReadMessages();
         },
         {},
         [](T&) {},
         "Unread"},
    };
}

} // namespace

// Runs the rows in a single test because they build on each other's chats and groups. For each row
// the customer writes, the records are emptied, the operation is called, its actions and answer
// are awaited, and only then are the values checked.
TEST_F(OperationsTest, EveryOperationReachesThePageWithItsValues) {
    for (const Step& step : steps()) {
        SCOPED_TRACE(step.name);
        // The customer has just written: the web client ignores a read mark on a chat with nothing unread.
        customerWrites(u8("5511987654321"), u8("Cliente Teste"), u8("oi"));
        if (HasFatalFailure())
            return;
        // Emptied after the customer's message and right before the call, so what is recorded from
        // here on belongs to the operation.
        sim->clearActions();
        answers.clear();
        step.call(*this);
        QStringList expected;
        for (const char* type : step.actions)
            expected << u8(type);
        // Sorted like actionTypes, since the two lists are compared element by element.
        expected.sort();
        // Waits for the number of actions, not their types: a wrong or surplus action ends the
        // wait as well and shows up in the comparison below. A row without actions passes at once,
        // 0 being enough.
        EXPECT_TRUE(waitFor([&] { return actionTypes().size() >= expected.size(); }, 15000));
        if (step.answer)
            EXPECT_TRUE(waitFor([&] { return answered(u8(step.answer)); }, 15000))
                << answers.join(u8("; ")).toStdString();
        // Time for a surplus action to turn up; without it a second send would be missed when the
        // expected count is reached first.
        letRun(200);
        // A query answered by an event may use the client in ways of its own.
        if (!expected.isEmpty() || !step.answer)
            EXPECT_EQ(actionTypes(), expected);
        step.check(*this);
        // An assertion in a row's lambdas or in a helper ends only that function. Stopping here
        // keeps later rows from running on a state that was never reached.
        if (HasFatalFailure())
            return;
    }
    // Errors are not emptied between rows, so this covers the whole run, login included.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u8("; ")).toStdString();
}

TEST_F(OperationsTest, OneChatsSendsArriveInCallOrderWithTheRandomDelay) {
    component->Config().setAutoDelay(1000);
    for (int i = 0; i < 200; ++i)
        component->Send(u8(chat), QStringLiteral("mensagem %1").arg(i));
    // The limit leaves 600 ms on average for each of the 200 messages. The count must be exact,
    // and the customer's message from the set-up is not among the bot's messages.
    ASSERT_TRUE(waitFor([&] { return sim->botMessages(u8(chat)).size() == 200; }, 120000))
        << sim->botMessages(u8(chat)).size();
    const QList<TWhatsAppSimulator::Message> sent = sim->botMessages(u8(chat));
    // Compares each position with its call number, so a swapped, lost or doubled message shows.
    // The assertion stops at the first difference instead of reporting each one after it.
    for (int i = 0; i < sent.size(); ++i)
        ASSERT_EQ(sent[i].text, QStringLiteral("mensagem %1").arg(i));
}

// Four calls report through the error event and the fifth throws, which is why five calls leave
// four entries in the list.
TEST_F(OperationsTest, BadArgumentsAreReportedAndNothingReachesThePage) {
    component->Send(u8(typed), u8("   "));
    // Digits alone with the country code, but without "@c.us", are refused here, although the
    // typed form with the area code is accepted.
    component->Send(u8("5511987654321"), u8("oi"));
    component->SendFile(u8(typed), folder() + u8("nao-existe.png"), u8("m"));
    component->SendBase64(QString(), u8(typed), u8("a.jpg"), u8("m"));
    // An empty recipient is thrown to the caller and must not appear among the reported errors.
    EXPECT_THROW(component->Send(QString(), u8("oi")), EZEzuvedError);
    // Gives a wrongly queued send the time to reach the page before its absence is checked.
    letRun(1000);
    // Each entry is the message, a bar and the recipient, in the order of the calls. Where the
    // number could be converted, the chat id stands after the bar; the refused one is given back
    // as it came.
    EXPECT_EQ(errors,
              (QStringList{u8("Não existe nenhum conteúdo a ser enviado na mensagem|5511987654321@c.us"),
                           u8("Número inválido|5511987654321"),
                           u8("SendFile: O caminho ") + folder() +
                               u8("nao-existe.png é inválido|5511987654321@c.us"),
                           u8("Não existe nenhum conteúdo a ser enviado na mensagem|5511987654321@c.us")}));
    // No action of any type is allowed, so a read mark without a message would fail as well.
    EXPECT_TRUE(sim->actions().isEmpty());
}

TEST_F(OperationsTest, LogoutBringsTheQrCodeBack) {
    component->Logtout();
    // The simulator's code is read anew at each try, so a code that changes during the wait does
    // no harm.
    ASSERT_TRUE(waitFor([&] { return pageQrCode() == sim->qrPayload(); }, 30000));
}
