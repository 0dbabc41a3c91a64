// The contest's side of the timed dressing: time and done reports, and
// the received time and done blocks, including blocks no contestant could
// have sent.
#include "game/contests/contest_link.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<u8> Block(u32 seconds, u32 done)
{
    std::vector<u8> block(8);
    for (u32 i = 0; i < 4; ++i) {
        block[i] = static_cast<u8>(seconds >> (8 * i));
        block[4 + i] = static_cast<u8>(done >> (8 * i));
    }
    return block;
}

TEST(ContestLinkTest, UnlinkedReportsAreKeptAtOnce)
{
    ContestDressUpLink link {};
    EXPECT_EQ(ContestLink_ReportTime(&link, 42), 1u);
    EXPECT_EQ(link.seconds, 42u);
    EXPECT_EQ(ContestLink_ReportDone(&link, 1), 1u);
    EXPECT_EQ(link.doneFlags[0], 1);
    EXPECT_EQ(ContestLink_ReportTime(nullptr, 1), 0u);
    EXPECT_EQ(ContestLink_ReportDone(nullptr, 1), 0u);
}

TEST(ContestLinkTest, LinkedOnlyTheHostReportsTime)
{
    ContestDressUpLink link {};
    link.linked = 1;
    link.players = 2;
    link.hostId = 0;
    link.ownId = 1;
    link.seconds = 60;
    EXPECT_EQ(ContestLink_ReportTime(&link, 30), 0u) << "a guest sends nothing";
    EXPECT_EQ(link.sendSeconds, 0u);
    EXPECT_EQ(link.seconds, 60u) << "and changes nothing it shows";
    link.ownId = 0;
    ContestLink_ReportTime(&link, 30);
    EXPECT_EQ(link.sendSeconds, 30u) << "the host's block carries its seconds";
    EXPECT_EQ(link.seconds, 60u) << "shown only when its own message comes back";
    ContestLink_ReportDone(&link, 1);
    EXPECT_EQ(link.sendDone, 1u);
}

TEST(ContestLinkTest, ReceivedTimeIsTheHostsAndHeldToTheClock)
{
    struct Case {
        u32 sender;
        u32 seconds;
        u32 shown;
    };
    for (const Case &c : std::vector<Case> { { 0, 30, 30 }, { 0, 0, 0 }, { 0, 60, 60 }, { 0, 61, 60 },
             { 0, 99, 60 }, { 0, 0xFFFFFFFB, 0 }, { 0, 0x80000000, 0 }, { 1, 30, 60 }, { 7, 30, 60 },
             { 255, 30, 60 } }) {
        ContestDressUpLink link {};
        link.linked = 1;
        link.seconds = 60;
        const std::vector<u8> block = Block(c.seconds, 5);
        ContestLink_OnTime(c.sender, 8, block.data(), &link);
        EXPECT_EQ(link.seconds, c.shown) << c.sender << " sent " << c.seconds;
        EXPECT_EQ(link.doneEcho, c.sender == 0 ? 5u : 0u);
    }
    ContestDressUpLink link {};
    link.seconds = 60;
    const std::vector<u8> block = Block(10, 0);
    ContestLink_OnTime(0, 7, block.data(), &link);
    ContestLink_OnTime(0, 8, nullptr, &link);
    ContestLink_OnTime(0, 8, block.data(), nullptr);
    EXPECT_EQ(link.seconds, 60u) << "a short block is dropped";
}

TEST(ContestLinkTest, DoneFlagsAreSetBySenderAndIdsPastFourAreIgnored)
{
    ContestDressUpLink link {};
    link.hostId = 9; // the host byte stays as it is
    for (u32 sender : { 0u, 3u, 4u, 7u, 255u, 0x10000u }) {
        const std::vector<u8> block = Block(0, 0x0101);
        ContestLink_OnDone(sender, 8, block.data(), &link);
    }
    EXPECT_EQ(link.doneFlags[0], 1);
    EXPECT_EQ(link.doneFlags[1], 0);
    EXPECT_EQ(link.doneFlags[2], 0);
    EXPECT_EQ(link.doneFlags[3], 1);
    EXPECT_EQ(link.hostId, 9) << "nothing written past the flags";
    EXPECT_EQ(link.ownId, 0);
    const std::vector<u8> undone = Block(0, 0x0100);
    ContestLink_OnDone(3, 8, undone.data(), &link);
    EXPECT_EQ(link.doneFlags[3], 0) << "the done word's low byte";
    ContestLink_OnDone(0, 4, undone.data(), &link);
    EXPECT_EQ(link.doneFlags[0], 1) << "a short block is dropped";
}

} // namespace
