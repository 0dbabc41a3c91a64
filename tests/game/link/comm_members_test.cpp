// The parent's watch over its members: a child gone without its notice is
// announced once, one whose notice could not go out stays a member until
// it does, the parent itself and a quiet moment announce nobody, and a
// player new in a slot can be announced again.
#include "game/link/comm_members.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Announcer {
    std::vector<u32> sent;
    bool refuse = false;
};

u32 Announce(u32 netId, void *context)
{
    auto *announcer = static_cast<Announcer *>(context);
    if (announcer->refuse) {
        return 0;
    }
    announcer->sent.push_back(netId);
    return 1;
}

constexpr u32 kPlayers = 5;

TEST(CommMembersTest, AVanishedChildIsAnnouncedOnceAndTheParentNever)
{
    struct Case {
        const char *name;
        u32 members; // as last supervised
        u32 noticed;
        u32 bits;    // with player info now
        bool announcing;
        std::vector<u32> sent;
        u32 membersAfter;
        u32 noticedAfter;
    };
    const Case cases[] = {
        { "child 2 vanished", 0b00111, 0, 0b00011, true, { 2 }, 0b00011, 0b00100 },
        { "two vanished", 0b11111, 0, 0b00101, true, { 1, 3, 4 }, 0b00101, 0b11010 },
        { "already announced", 0b00111, 0b00100, 0b00011, true, {}, 0b00011, 0b00100 },
        { "the parent is not announced", 0b00011, 0, 0b00010, true, {}, 0b00010, 0 },
        { "announcing off", 0b00111, 0, 0b00001, false, {}, 0b00001, 0 },
        { "back in its slot", 0b00011, 0b00100, 0b00111, true, {}, 0b00111, 0 },
        { "nobody went", 0b00111, 0, 0b00111, true, {}, 0b00111, 0 },
    };
    for (const Case &c : cases) {
        CommMembersWatch watch { c.members, c.noticed };
        Announcer announcer;
        CommMembers_AnnounceVanished(&watch, c.bits, c.announcing, kPlayers, Announce, &announcer);
        EXPECT_EQ(announcer.sent, c.sent) << c.name;
        EXPECT_EQ(watch.members, c.membersAfter) << c.name;
        EXPECT_EQ(watch.noticed, c.noticedAfter) << c.name;
    }
}

TEST(CommMembersTest, ARefusedNoticeKeepsTheMemberUntilItGoesOut)
{
    CommMembersWatch watch { 0b00111, 0 };
    Announcer announcer;
    announcer.refuse = true;
    CommMembers_AnnounceVanished(&watch, 0b00011, true, kPlayers, Announce, &announcer);
    EXPECT_EQ(watch.members, 0b00111u);
    EXPECT_EQ(watch.noticed, 0u);

    announcer.refuse = false;
    CommMembers_AnnounceVanished(&watch, 0b00011, true, kPlayers, Announce, &announcer);
    EXPECT_EQ(announcer.sent, std::vector<u32> { 2 });
    EXPECT_EQ(watch.members, 0b00011u);
    EXPECT_EQ(watch.noticed, 0b00100u);

    // Once announced, the next look sends nothing more.
    CommMembers_AnnounceVanished(&watch, 0b00011, true, kPlayers, Announce, &announcer);
    EXPECT_EQ(announcer.sent.size(), 1u);
}

} // namespace
