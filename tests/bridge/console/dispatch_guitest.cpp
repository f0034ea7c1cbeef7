// Every answer of the command script, from a request run by the console in a real Chromium against the
// simulator to the notification or event the owner receives: the dispatch table end to end.
#include "ConsoleFixture.h"

#include "bridge/records/TChatList.h"
#include "bridge/records/TGetMeClass.h"
#include "bridge/records/TResponseCheckIsConnected.h"
#include "bridge/records/TResponseCheckIsValidNumber.h"
#include "bridge/records/TResponseGetProfilePicThumb.h"
#include "bridge/records/TResponseStatusMessage.h"
#include "bridge/records/TRetornoAllGroupAdmins.h"
#include "bridge/records/TRetornoAllGroups.h"
#include "bridge/records/TReturnCheckNumber.h"
#include "bridge/records/TReturnIncomingCall.h"

#include <functional>

namespace {

using T = TTypeHeader;

// The customer's number in the form the chats use as id. The same number without the ending is
// given to the simulator, so its messages land in this chat.
const QString kCustomer = q("5511987654321@c.us");

// What a case needs to send its request and find the answer. It holds references only, so the
// console, simulator and owner must outlive it.
struct Context {
    TFrmConsole& console;
    TWhatsAppSimulator& sim;
    TestOwner& owner;
    std::size_t mark; // notes before the request
    QString group;

    // The first notification of the type after the request.
    const TestOwner::Note* note(T type) const {
        // Starts at the mark, so answers from the login or an earlier case don't count. The
        // returned pointer is good only until the next notification, since adding to the vector
        // may move its notes.
        for (std::size_t i = mark; i < owner.notes.size(); ++i)
            if (owner.notes[i].type == type)
                return &owner.notes[i];
        return nullptr;
    }
    // Null both when no notification has come and when its record is of another class. An answer
    // with the wrong record therefore ends as a timeout of its case.
    template <class R> std::shared_ptr<R> record(T type) const {
        const TestOwner::Note* found = note(type);
        return found ? std::dynamic_pointer_cast<R>(found->record) : nullptr;
    }
};

// One row of the table. The arrived function is polled until it returns true, so it must return
// false without checking anything while the answer is missing; its EXPECTs then run just once.
struct DispatchCase {
    const char* title;
    std::function<void(Context&)> request;
    // True once the expected effect arrived; checks its content with EXPECTs.
    std::function<bool(Context&)> arrived;
};

// The order matters: the group cases use the id of the group that an earlier case creates, and
// c.group is empty until then.
std::vector<DispatchCase> cases() {
    return {
        {"AllChats", [](Context& c) { c.console.Requests().GetAllChats(); },
         [](Context& c) {
             const auto chats = c.record<TChatList>(T::Th_GetAllChats);
             if (!chats)
                 return false;
             EXPECT_FALSE(chats->result.empty());
             // Compares the pointers, so the console must hold the very list it handed to the
             // owner and not an equal one.
             EXPECT_EQ(c.console.ChatList(), chats) << "the console keeps the last full list";
             EXPECT_FALSE(c.console.Requests().gettingChats());
             return true;
         }},
        {"UnreadMessages",
         [](Context& c) {
             // The message goes out before the request. It has emoji and accented letters, so a
             // wrong text conversion anywhere on the way from page to record would show.
             c.sim.customerMessage(q("5511987654321"), q("Maria"), q("Oi 😀 tudo bem? Ação às 10h"));
             c.console.Requests().GetUnreadMessages();
         },
         [](Context& c) {
             const auto chats = c.record<TChatList>(T::Th_GetUnreadMessages);
             if (!chats)
                 return false;
             // The message sent at the start of the test has the same sender, so both belong to
             // one chat and the newest text is the last.
             EXPECT_EQ(chats->result.size(), 1u);
             EXPECT_EQ(chats->result.at(0)->id, kCustomer);
             EXPECT_EQ(chats->result.at(0)->messages.back()->body, q("Oi 😀 tudo bem? Ação às 10h"));
             return true;
         }},
        {"AllContacts", [](Context& c) { c.console.Requests().GetAllContacts(); },
         [](Context& c) { return c.owner.contactLists > 0; }},
        {"CreateGroupThenAllGroups",
         [](Context& c) { c.console.Requests().CreateGroup(q("Clube Brivo Sócios"), kCustomer); },
         [](Context& c) {
             // The creation is answered with the list of all groups, so this case covers both
             // steps.
             const auto groups = c.record<TRetornoAllGroups>(T::Th_getAllGroups);
             if (!groups)
                 return false;
             const auto created = c.sim.actions(q("createGroup"));
             // A failed EXPECT doesn't end the function, so the list is checked again before its
             // first entry is read.
             EXPECT_EQ(created.size(), 1);
             if (!created.isEmpty())
                 EXPECT_TRUE(groups->Numbers.contains(created[0].values.value(q("groupId")).toString()));
             return true;
         }},
        {"GroupMembers", [](Context& c) { c.console.Requests().listGroupContacts(c.group); },
         [](Context& c) { return c.owner.groupContacts > 0; }},
        {"GroupAdmins", [](Context& c) { c.console.Requests().listGroupAdmins(c.group); },
         [](Context& c) { return c.record<TRetornoAllGroupAdmins>(T::Th_getAllGroupAdmins) != nullptr; }},
        {"GroupInviteLink", [](Context& c) { c.console.Requests().getGroupInviteLink(c.group); },
         [](Context& c) { return !c.owner.invites.isEmpty(); }},
        {"BatteryLevel", [](Context& c) { c.console.Requests().GetBatteryLevel(); },
         [](Context& c) {
             // This answer is a plain text in the note's value, so there is no record to cast.
             const TestOwner::Note* found = c.note(T::Th_GetBatteryLevel);
             if (found)
                 EXPECT_EQ(found->value, q("87"));
             return found != nullptr;
         }},
        {"MyNumber", [](Context& c) { c.console.Requests().GetMyNumber(); },
         [](Context& c) {
             // The owner already asks for its own number on Th_Initializing; an answer noted
             // before the mark is passed over.
             const TestOwner::Note* found = c.note(T::Th_GetMyNumber);
             if (found)
                 EXPECT_EQ(found->value, q("5511900000000"));
             return found != nullptr;
         }},
        {"Delivered", [](Context& c) { c.console.Requests().CheckDelivered(); },
         [](Context& c) { return c.note(T::Th_getIsDelivered) != nullptr; }},
        {"IsConnected", [](Context& c) { c.console.Requests().CheckIsConnected(); },
         [](Context& c) {
             const auto answer = c.record<TResponseCheckIsConnected>(T::Th_GetCheckIsConnected);
             if (answer)
                 EXPECT_TRUE(answer->result);
             return answer != nullptr;
         }},
        {"ValidNumber", [](Context& c) { c.console.Requests().CheckIsValidNumber(kCustomer); },
         [](Context& c) {
             const auto answer = c.record<TResponseCheckIsValidNumber>(T::Th_GetCheckIsValidNumber);
             if (answer)
                 EXPECT_TRUE(answer->Result);
             return answer != nullptr;
         }},
        {"NumberStatus", [](Context& c) { c.console.Requests().NewCheckIsValidNumber(kCustomer); },
         [](Context& c) {
             const auto answer = c.record<TReturnCheckNumber>(T::Th_NewCheckIsValidNumber);
             if (answer)
                 EXPECT_TRUE(answer->valid);
             return answer != nullptr;
         }},
        {"StatusMessage", [](Context& c) { c.console.Requests().getStatus(kCustomer); },
         [](Context& c) { return c.record<TResponseStatusMessage>(T::Th_GetStatusMessage) != nullptr; }},
        {"Me", [](Context& c) { c.console.Requests().fGetMe(); },
         [](Context& c) {
             const auto me = c.record<TGetMeClass>(T::Th_GetMe);
             if (me)
                 EXPECT_EQ(me->pushname, q("Clube Brivo"));
             return me != nullptr;
         }},
        {"ProfilePicture", [](Context& c) { c.console.Requests().GetProfilePicThumbURL(kCustomer); },
         [](Context& c) {
             const auto picture = c.record<TResponseGetProfilePicThumb>(T::Th_GetProfilePicThumb);
             if (picture)
                 EXPECT_FALSE(picture->Base64.isEmpty());
             return picture != nullptr;
         }},
        {"IncomingCall", [](Context& c) { c.sim.incomingCall(q("5511912345678")); },
         [](Context& c) {
             // The only case without a request from the console: the simulator starts the call and
             // the page reports it by itself. The contact need only contain the number, and it is
             // printed if it doesn't.
             const auto call = c.record<TReturnIncomingCall>(T::Th_GetIncomingCall);
             if (call)
                 EXPECT_TRUE(call->contact.contains(q("5511912345678"))) << call->contact.toStdString();
             return call != nullptr;
         }},
    };
}

} // namespace

TEST_F(ConsoleFixture, EveryAnswerOfTheScriptReachesTheOwner) {
    // The group list follows a group's creation by a fixed 3 s. The client loads its group module only some
    // seconds after login, and a creation asked for before that waits for it: the list would be taken before
    // the group exists (and an empty list is no answer). With unread messages reported on arrival, the cases
    // reach the creation well within those seconds, so the client here has all its modules at login.
    sim->setLateModuleDelay(0);
    logInAndInitialize();
    sim->customerMessage(q("5511987654321"), q("Maria"), q("oi"));
    // Waits for this message's notification so that it lies before the first mark and isn't taken
    // for the answer to a later request.
    ASSERT_TRUE(waitFor([&] { return owner.has(T::Th_GetUnreadMessages); }));
    // Built after the login, because the console it refers to doesn't exist before.
    Context context{*console, *sim, owner, 0, QString()};
    for (const DispatchCase& c : cases()) {
        // Adds the case's title to failures, including those from the EXPECTs inside the shared
        // lambdas.
        SCOPED_TRACE(c.title);
        // Must be set before the request, or an answer that comes at once would lie before the
        // mark and never be found.
        context.mark = owner.notes.size();
        c.request(context);
        // An EXPECT and not an ASSERT, so one missing answer costs its 20 s and the other cases
        // still run. The message lists what did arrive since the mark.
        EXPECT_TRUE(waitFor([&] { return c.arrived(context); }, 20000))
            << "no answer " << owner.sequence().mid(context.mark).join(u' ').toStdString();
        // Filled once, from the simulator's record of the creation, and then used by the member,
        // admin and invite link cases.
        if (context.group.isEmpty() && !sim->actions(q("createGroup")).isEmpty())
            context.group = sim->actions(q("createGroup"))[0].values.value(q("groupId")).toString();
    }
    // Covers the whole run including the login: no answer may have been reported as an internal
    // error, even if its case passed.
    EXPECT_TRUE(owner.errors.isEmpty()) << owner.errors.join(u'\n').toStdString();
}
