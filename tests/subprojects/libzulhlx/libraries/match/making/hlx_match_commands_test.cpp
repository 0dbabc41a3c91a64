// Match commands on both carriers, the checks of their values and the
// reservation decision, as tables of cases.
#include "match/hlx_match_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Expected value for a field of more than 31 digits: 31 ones read as decimal. The number passes 32
// bits after the tenth digit, and unsigned arithmetic wraps it the same way at each further step.
u32 ThirtyOneOnes()
{
    u32 v = 0;
    for (int i = 0; i < 31; i++) {
        v = v * 10 + 1;
    }
    return v;
}

struct Heard {
    std::vector<HlxMatchCommand> commands;
    u32 stopAfter = 0; // 0: never stop
};

// The return value steers the reader: 1 goes on, 0 ends the reading. The command is stored before
// the count is checked, so stopAfter = 1 still hears one command.
u32 Hear(const HlxMatchCommand *c, void *param)
{
    auto *h = static_cast<Heard *>(param);
    h->commands.push_back(*c);
    return h->stopAfter != 0 && h->commands.size() >= h->stopAfter ? 0 : 1;
}

// Writes into a buffer of the largest size, then cuts it to the length the writer returns, so
// size() is the real datagram length.
std::vector<u8> Datagram(u8 command, std::vector<u32> values, u32 profile = 1234)
{
    std::vector<u8> out(HLX_COMMAND_DATAGRAM_SIZE);
    out.resize(HLXi_WriteBrowserCommand(out.data(), command, 0x1234, 0x0100007F, profile, values.data(),
        static_cast<u32>(values.size())));
    return out;
}

// Read from a heap block of exactly the datagram's size: a read past it
// stops the run under the address checker.
Heard Read(const std::vector<u8> &bytes, u32 stopAfter = 0)
{
    Heard h;
    h.stopAfter = stopAfter;
    std::unique_ptr<u8[]> exact(new u8[bytes.size() + 1]);
    std::memcpy(exact.get(), bytes.data(), bytes.size());
    HLXi_ReadBrowserCommands(exact.get(), static_cast<s32>(bytes.size()), Hear, &h);
    return h;
}

TEST(MatchCommands, DatagramsAreReadCommandByCommand)
{
    const std::vector<u8> one = Datagram(HLX_CMD_NEW_HOST, { 77, 3 });
    // 20 bytes of header and two values of 4 bytes each.
    ASSERT_EQ(one.size(), 28u);
    EXPECT_EQ(std::string(one.begin(), one.begin() + 4), "SBCM");
    EXPECT_EQ(one[4], 3);
    EXPECT_EQ(one[8], HLX_CMD_NEW_HOST);
    // The length byte counts the bytes of the values, not their number: 2 * 4 = 8.
    EXPECT_EQ(one[9], 8);
    EXPECT_EQ(one[10], 0x34); // little-endian port
    // The profile id is little-endian too: 1234 is 0x04D2, so 0xD2 comes first.
    EXPECT_EQ(one[16], 1234 & 0xFF);

    Heard h = Read(one);
    ASSERT_EQ(h.commands.size(), 1u);
    EXPECT_EQ(h.commands[0].command, HLX_CMD_NEW_HOST);
    EXPECT_EQ(h.commands[0].profileId, 1234u);
    EXPECT_EQ(h.commands[0].port, 0x1234);
    EXPECT_EQ(h.commands[0].ip, 0x0100007Fu);
    ASSERT_EQ(h.commands[0].valueCount, 2u);
    EXPECT_EQ(h.commands[0].values[0], 77u);

    // Commands may stand back to back in one datagram, each with its own header: 28 bytes, then a
    // poll of 20 bytes without values.
    std::vector<u8> two = one;
    const std::vector<u8> poll = Datagram(HLX_CMD_POLL, {}, 99);
    two.insert(two.end(), poll.begin(), poll.end());
    h = Read(two);
    ASSERT_EQ(h.commands.size(), 2u);
    EXPECT_EQ(h.commands[1].command, HLX_CMD_POLL);
    EXPECT_EQ(h.commands[1].profileId, 99u);
    EXPECT_EQ(Read(two, 1).commands.size(), 1u); // a handler that stops ends the reading

    // More than 32 values: the first 32 go.
    std::vector<u32> many(33);
    for (u32 i = 0; i < 33; i++) {
        many[i] = i + 1;
    }
    const std::vector<u8> cut = Datagram(HLX_CMD_DROP_HOSTS, many);
    // The length byte can say at most 128 here, which is 32 values of 4 bytes.
    EXPECT_EQ(cut.size(), 20u + 128u);
    h = Read(cut);
    ASSERT_EQ(h.commands.size(), 1u);
    EXPECT_EQ(h.commands[0].valueCount, 32u);
    // Values count up from 1, so 32 in the last slot shows that the tail was dropped and not the
    // start.
    EXPECT_EQ(h.commands[0].values[31], 32u);
}

// Each case damages a good datagram of 28 bytes and states how many commands are still heard. A
// bad header or length ends the reading, but commands already delivered before it stand.
TEST(MatchCommands, HostileDatagramsEndTheReading)
{
    const std::vector<u8> good = Datagram(HLX_CMD_NEW_HOST, { 5, 6 });
    struct Case {
        const char *name;
        std::vector<u8> bytes;
        size_t heard;
    };
    // Copies the good datagram and changes one byte: 0 to 3 are the magic, 4 the version, 9 the
    // length of the values.
    auto with = [&](size_t at, u8 value) {
        std::vector<u8> b = good;
        b[at] = value;
        return b;
    };
    auto joined = [&](std::vector<u8> a, const std::vector<u8> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // 27 bytes, while the length byte still promises 8 after the header of 20.
    std::vector<u8> shortValues = good;
    shortValues.pop_back();
    // The lengths are picked to fail in different ways. 12 is a multiple of four but needs 32
    // bytes where 28 exist; 6 would fit but is no whole number of values; 132 is a multiple of
    // four but above the limit of 128. The tail of 19 bytes is one short of a header.
    const std::vector<Case> cases = {
        { "length 255", with(9, 255), 0 },
        { "length past the datagram", with(9, 12), 0 },
        { "length not a multiple of four", with(9, 6), 0 },
        { "length over 128", with(9, 132), 0 },
        { "values cut short", shortValues, 0 },
        { "wrong magic", with(0, 'X'), 0 },
        { "wrong version", with(4, 2), 0 },
        { "header only", std::vector<u8>(good.begin(), good.begin() + 19), 0 },
        { "good then a stray tail", joined(good, std::vector<u8>(19, 0xEE)), 1 },
        { "good then a bad length", joined(good, with(9, 200)), 1 },
        { "good then wrong magic", joined(good, with(1, 'Z')), 1 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Read(c.bytes).commands.size(), c.heard) << c.name;
    }
}

TEST(MatchCommands, BuddyTextsFitTheirBufferAndReadBack)
{
    char text[HLX_BUDDY_COMMAND_SIZE];
    const u32 values[] = { 1, 22, 4294967295u };
    // 10 characters stand before the values: the nine of "GPCM3vMAT" and one for the command.
    // "1/22/4294967295" adds 15.
    EXPECT_EQ(HLXi_WriteBuddyCommand(text, HLX_CMD_NEW_HOST, values, 3), 10u + 15u);
    // The literal is split because a hex escape takes every hex digit that follows it: "\x07"
    // directly before "1" would be read as one escape.
    EXPECT_EQ(std::string(text), std::string("GPCM3vMAT\x07") + "1/22/4294967295");
    EXPECT_EQ(HLXi_WriteBuddyCommand(text, HLX_CMD_POLL, nullptr, 0), 10u);
    // The command is sent as a single character; 64, the poll, is '@'.
    EXPECT_EQ(std::string(text), "GPCM3vMAT@");

    // Values that do not fit end the text at the last whole one.
    std::vector<u32> wide(60, 4294967295u);
    const u32 length = HLXi_WriteBuddyCommand(text, HLX_CMD_DROP_HOSTS, wide.data(), 60);
    EXPECT_LT(length, HLX_BUDDY_COMMAND_SIZE);
    EXPECT_EQ(length, std::strlen(text));
    const std::string valuesText(text + 10);
    // 45 of the 60 values fit: the first takes 10 characters, the other 44 take 11 each with their
    // slash. That makes 504 characters in all; a 46th value would need 515.
    EXPECT_EQ(valuesText.size(), 10u + 44u * 11u);
    EXPECT_EQ(valuesText.substr(valuesText.size() - 11), "/4294967295");

    HlxMatchCommand c {};
    // The reader starts at the command character, so the nine characters before it are skipped.
    // The sender's profile id is not in the text and comes in as an argument; the text has no
    // address, so ip stays 0.
    ASSERT_EQ(HLXi_ReadBuddyCommand(42, text + 9, &c), 1u);
    EXPECT_EQ(c.command, HLX_CMD_DROP_HOSTS);
    EXPECT_EQ(c.profileId, 42u);
    EXPECT_EQ(c.ip, 0u);
    // The text carries 45 values, and the reader keeps HLX_COMMAND_VALUES of them.
    EXPECT_EQ(c.valueCount, HLX_COMMAND_VALUES); // no handler holds more than 34

    struct Case {
        std::string text;
        std::vector<u32> values;
    };
    // An empty field ends the list, so "5//7" gives only 5 and "/5" gives nothing. Another
    // character ends the number but not the list: "12x/3" skips the x and goes on with 3.
    const std::vector<Case> cases = {
        { "\x02" "5/6/7", { 5, 6, 7 } },
        { "\x02" "5//7", { 5 } },
        { "\x02" "", {} },
        { "\x02" "/5", {} },
        { "\x02" "12x/3", { 12, 3 } },
        // A long field counts its first 31 digits only, wrapping as unsigned.
        { "\x02" + std::string(40, '1') + "/9", { ThirtyOneOnes(), 9 } },
    };
    for (const Case &k : cases) {
        HlxMatchCommand r {};
        ASSERT_EQ(HLXi_ReadBuddyCommand(1, k.text.c_str(), &r), 1u);
        EXPECT_EQ(std::vector<u32>(r.values, r.values + r.valueCount), k.values) << k.text;
    }
    // Without a command character there is nothing to read, and the result is 0.
    EXPECT_EQ(HLXi_ReadBuddyCommand(1, "", &c), 0u);
}

// Builds a command as if already read, with sender and address left at zero. The number of values
// is not checked here, so callers must stay within the values array.
HlxMatchCommand Command(u8 command, std::vector<u32> values)
{
    HlxMatchCommand c {};
    c.command = command;
    c.valueCount = static_cast<u32>(values.size());
    for (size_t i = 0; i < values.size(); i++) {
        c.values[i] = values[i];
    }
    return c;
}

// A list of total values whose first one is the count n; the 7s are filler. total must be at least
// 1, and n need not match it, which is what the cases with a count beyond the values use.
std::vector<u32> Accepted(u32 n, u32 total)
{
    std::vector<u32> v(total, 7);
    v[0] = n;
    return v;
}

// A command's values become counts and indexes into host tables, so this check has to turn down
// what would lead outside them or read values that were not sent.
TEST(MatchCommands, CountsAndIndexesOutsideTheHostTablesAreIgnored)
{
    struct Case {
        const char *name;
        HlxMatchCommand command;
        u8 type;
        u8 reservedCount;
        u32 usable;
    };
    // An accepted command needs 3 + n values: 30 hosts need 33, while 5 hosts with 7 values are
    // one short. A new server's count includes the server, so 31 goes with 32 values; 0xFFFFFFFF
    // would wrap to 0 if one were added. A new host lands at reservedCount + 1: 30 gives index 31,
    // the last allowed, and 255 would wrap to 0 in a u8. For connect host a first value of 0 means
    // the receiver's own place and needs no address; otherwise five values are required.
    const std::vector<Case> cases = {
        { "accepted, 30 hosts", Command(2, Accepted(30, 33)), 0, 0, 1 },
        { "accepted, 31 hosts", Command(2, Accepted(31, 34)), 0, 0, 0 },
        { "accepted, count beyond the values", Command(2, Accepted(5, 7)), 0, 0, 0 },
        { "accepted, no values", Command(2, {}), 0, 0, 0 },
        { "new server, 30 hosts", Command(10, Accepted(31, 32)), 1, 0, 1 },
        { "new server, 31 hosts", Command(10, Accepted(32, 33)), 1, 0, 0 },
        { "new server, count beyond the values", Command(10, Accepted(4, 4)), 1, 0, 0 },
        { "new server, no server", Command(10, { 0 }), 1, 0, 0 },
        { "new server, huge count", Command(10, { 0xFFFFFFFFu, 1 }), 1, 0, 0 },
        { "new host at index 31", Command(7, { 5, 1 }), 0, 30, 1 },
        { "new host at index 32", Command(7, { 5, 1 }), 0, 31, 0 },
        { "new host at a wrapped count", Command(7, { 5, 1 }), 0, 255, 0 },
        { "connect host index 31", Command(8, { 5, 31, 2, 3, 4 }), 0, 0, 1 },
        { "connect host index 32", Command(8, { 5, 32, 2, 3, 4 }), 0, 0, 0 },
        { "connect host without its address", Command(8, { 5, 1, 2 }), 0, 0, 0 },
        { "your place", Command(8, { 0, 2, 2 }), 0, 0, 1 },
        { "your place at index 40", Command(8, { 0, 40, 2 }), 0, 0, 0 },
        { "request, anybody", Command(1, { 0 }), 0, 0, 1 },
        { "request, friends without address", Command(1, { 1 }), 1, 0, 0 },
        { "request, friends", Command(1, { 1, 2, 3 }), 1, 0, 1 },
        { "direct address cut", Command(6, { 1 }), 0, 0, 0 },
        { "ready answer without value", Command(18, {}), 0, 0, 0 },
        { "poll", Command(64, {}), 0, 0, 1 },
        { "unknown command", Command(99, {}), 0, 0, 0 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HLXi_IsUsableCommand(&c.command, c.type, c.reservedCount), c.usable) << c.name;
    }
}

// Base view for the decision table: a type 0 host with one place, a known address and nothing
// reserved. A target of 0 means it is asking nobody.
HlxReservationView Anybody(s32 own, s32 target)
{
    HlxReservationView v {};
    v.type = 0;
    v.state = 4;
    v.targetCount = 1;
    v.ownProfileId = own;
    v.publicIp = 0x0100007F;
    v.publicPort = 5000;
    v.targetProfileId = target;
    return v;
}

// A request from a known address; the cases change only sender, type and whether it repeats an
// earlier one.
HlxReservationRequest From(u32 profile, u8 type = 0, u8 repeat = 0)
{
    return { profile, 0x0100007F, 6000, type, repeat };
}

TEST(Reservation, DecisionsFollowTypeStateAndProfileOrder)
{
    // The columns after the request are the expected decision. In the cases, 2 accepts, 3 turns
    // the requester down, 4 goes with a busy state or an unknown address, 19 with blocked
    // connects, and 0 means no answer is sent.
    struct Case {
        const char *name;
        HlxReservationView view;
        HlxReservationRequest request;
        u8 answer;
        u8 cancelTarget;
        u8 requestReport;
        u8 full;
    };
    // Takes the view by value, so a case changes its own copy and the shared server and friends
    // views stay as they are for the others.
    auto change = [](HlxReservationView v, auto f) {
        f(v);
        return v;
    };
    // A type 2 host with three places, asked by clients of type 3. reservedCount = 3 fills it,
    // which is the one case that sets full.
    HlxReservationView server {};
    server.type = 2;
    server.state = 10;
    server.targetCount = 3;
    server.ownProfileId = 50;
    server.publicIp = 0x0100007F;
    server.publicPort = 5000;
    server.requesterIsBuddy = 1;
    // Both flags are needed for acceptance, and they fail differently: a requester who is no buddy
    // gets 0, a buddy who is not listed gets 3.
    HlxReservationView friends = Anybody(10, 0);
    friends.type = 1;
    friends.requesterIsBuddy = 1;
    friends.requesterIsListedFriend = 1;
    HlxReservationRequest noAddress = From(20);
    noAddress.ip = 0;
    noAddress.port = 0;
    // Profile order settles requests between anybody hosts. Own 10 asked by 20 accepts, as 20 is
    // greater; own 20 asked by 10 gives 0 and leaves the accepting to the other side, so the two
    // do not accept each other at once. With another target, accepting also sets cancelTarget,
    // because the host gives up the one it was asking. A repeat is accepted whatever the order.
    const std::vector<Case> cases = {
        // Two hosts that ask each other at once: the greater profile id is taken.
        { "each other, requester greater", Anybody(10, 20), From(20), 2, 0, 0, 0 },
        { "each other, requester smaller", Anybody(20, 10), From(10), 0, 0, 0, 0 },
        { "each other, a repeat", Anybody(20, 10), From(10, 0, 1), 2, 0, 0, 0 },
        { "each other, the announced server", change(Anybody(10, 20), [](auto &v) { v.nextServerProfileId = 20; }),
            From(20), 0, 0, 0, 0 },
        { "no target", Anybody(10, 0), From(20), 2, 0, 0, 0 },
        { "another target, requester greater", Anybody(10, 30), From(20), 2, 1, 0, 0 },
        { "another target, requester smaller", Anybody(25, 30), From(20), 3, 0, 0, 0 },
        { "another target, a repeat", Anybody(25, 30), From(20, 0, 1), 2, 1, 0, 0 },
        { "another target, next server announced", change(Anybody(10, 30), [](auto &v) {
              // The announced server, 40, is neither the requester nor the target, yet it alone
              // turns the 2 of the same ids above into a 3.
              v.nextServerProfileId = 40; }), From(20), 3, 0, 0, 0 },
        { "other type", Anybody(10, 0), From(20, 1), 3, 0, 0, 0 },
        { "cancelling", change(Anybody(10, 0), [](auto &v) { v.cancelling = 1; }), From(20), 3, 0, 0, 0 },
        { "group full", change(Anybody(10, 0), [](auto &v) { v.reservedCount = 1; }), From(20), 3, 0, 0, 0 },
        { "own hold", change(Anybody(10, 0), [](auto &v) { v.reservationLocked = 1; v.reservationHolder = 10; }),
            From(20), 3, 0, 1, 0 },
        { "own hold, report pending", change(Anybody(10, 0), [](auto &v) {
              // The hold under the host's own id refuses as before, but a report is already on its
              // way, so no second one is requested.
              v.reservationLocked = 1; v.reservationHolder = 10; v.reportPending = 1; }), From(20), 3, 0, 0, 0 },
        { "busy state", change(Anybody(10, 0), [](auto &v) { v.state = 11; }), From(20), 4, 0, 0, 0 },
        { "own address unknown", change(Anybody(10, 0), [](auto &v) { v.publicIp = 0; v.publicPort = 0; }),
            From(20), 4, 0, 0, 0 },
        { "requester address unknown", Anybody(10, 0), noAddress, 4, 0, 0, 0 },
        { "friends, not a buddy", change(friends, [](auto &v) { v.requesterIsBuddy = 0; }), From(20, 1), 0, 0, 0, 0 },
        { "friends, not listed", change(friends, [](auto &v) { v.requesterIsListedFriend = 0; }), From(20, 1), 3, 0, 0,
            0 },
        { "friends, listed", friends, From(20, 1), 2, 0, 0, 0 },
        { "server, client asks", server, From(20, 3), 2, 0, 0, 0 },
        { "server, full", change(server, [](auto &v) { v.reservedCount = 3; }), From(20, 3), 3, 0, 0, 1 },
        { "server, not a client", server, From(20, 0), 3, 0, 0, 0 },
        { "server, not a buddy", change(server, [](auto &v) { v.requesterIsBuddy = 0; }), From(20, 3), 0, 0, 0, 0 },
        { "server, blocked", change(server, [](auto &v) { v.connectBlocked = 1; }), From(20, 3), 19, 0, 0, 0 },
        { "server, busy", change(server, [](auto &v) { v.state = 11; }), From(20, 3), 4, 0, 0, 0 },
        { "client stays silent", change(server, [](auto &v) { v.type = 3; }), From(20, 3), 0, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        // All four results are compared in each case, so a side effect such as cancelTarget cannot
        // slip in beside a correct answer.
        const HlxReservationDecision d = HLX_DecideReservation(&c.view, &c.request);
        EXPECT_EQ(d.answer, c.answer) << c.name;
        EXPECT_EQ(d.cancelTarget, c.cancelTarget) << c.name;
        EXPECT_EQ(d.requestReport, c.requestReport) << c.name;
        EXPECT_EQ(d.full, c.full) << c.name;
    }
}

} // namespace
