#pragma once

// How the bot paces its messages so that it sends like a person: WhatsApp bans accounts that send like
// machines, and peers report bans even for a fixed gap between messages. Before each reply the chat shows
// "typing..." for a time that grows with the reply's length, with a random variation; consecutive messages to
// one chat keep a random gap; all messages together stay under a cap per second. Times in milliseconds.
struct TSendPacing {
    bool enabled = true;
    // Typing time: per character of the reply, within these bounds, then varied by up to this share. The
    // bounds are those of an attendant who answers from ready texts: a customer waits at most a few seconds
    // for the first message of a reply, and a purchase's seven or so messages do not add up to minutes.
    int typingPerCharMs = 15;
    int typingMinMs = 800;
    int typingMaxMs = 2500;
    int variationPercent = 20;
    // The gap between two messages to one chat is drawn from this range.
    int chatGapMinMs = 800;
    int chatGapMaxMs = 2000;
    // All chats together: at most this many messages in any second. A guard against bursts, not a cap on a
    // busy hour: twenty customers buying at once need several messages a second.
    int sendsPerSecond = 10;

    // No pacing: messages go at once, without a typing state.
    static TSendPacing Off() {
        TSendPacing pacing;
        pacing.enabled = false;
        return pacing;
    }

    // The same settings with every value inside its sensible range (negative times are 0, maxima are not
    // below minima, at least one message per second).
    TSendPacing Sane() const;

    bool operator==(const TSendPacing&) const = default;
};
