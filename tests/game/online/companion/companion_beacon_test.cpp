// The child's beacon info, the parents the open scan keeps and when the
// scan ends, and the device number's split.
#include "game/online/companion/companion_beacon.h"
#include "game/online/companion/companion_packet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Drives the parent table of the companion scan with hand-made beacons and checks which ones are
// taken, what an entry then holds and which beacon ends the scan. OwnInfo builds the child's own
// info, and Parent starts from the same bytes, so a beacon matches until a test changes something
// in it. The table tests clear a table, pass beacons to CompanionParents_Evaluate and let frames
// go by with CompanionParents_Tick. The layout of the info and the split of the device number are
// checked on their own, without a table.
std::vector<u8> OwnInfo()
{
    const u16 name[12] = { 1, 2, 3, 4, 5, 6, 7, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF };
    const u16 id[12] = { 0x121, 0x122, 0x123, 0x124, 0x125, 0xFFFF, 0, 0, 0, 0, 0, 0 };
    const CompanionLinkConfig config = { 0x16, 0x01, 0x0015, id, name };
    // The 0xAA fill shows up a byte the builder skips, such as bytes 2 and 3, which must come out
    // as 0.
    std::vector<u8> info(COMPANION_BEACON_INFO_SIZE, 0xAA);
    CompanionLink_BuildBeaconInfo(&config, info.data());
    return info;
}

// A parent's game info as it beacons it.
struct Parent {
    u8 mac[6] = { 0x10, 0x20, 0x30, 0x40, 0x50, 0x60 };
    std::vector<u8> info = OwnInfo();
    u32 groupId = COMPANION_GROUP_ID;
    u32 length = COMPANION_BEACON_INFO_SIZE;

    // The beacon points at this Parent's mac and info but takes groupId and length as they are
    // now. Build it after the changes, and keep the Parent alive and its info unresized while the
    // beacon is in use.
    CompanionBeacon Beacon() const { return { mac, groupId, info.data(), length, 3 }; }
};

TEST(CompanionBeacon, OwnInfoCarriesConfigurationAndBothTexts)
{
    const std::vector<u8> info = OwnInfo();
    const u8 head[] = { 15, 0x11, 0, 0, 0x16, 0x01, 0x15, 0x00, 1, 0, 2, 0 };
    EXPECT_EQ(std::memcmp(info.data(), head, sizeof head), 0);
    // The name starts at byte 8 with two bytes a character, so byte 22 is the low half of the
    // eighth character, the first 0xFFFF.
    EXPECT_EQ(info[8 + 7 * 2], 0xFF) << "name filler";
    // Twelve name characters fill bytes 8 to 31, so the id text starts at 32, with 0x121 stored
    // low byte first.
    EXPECT_EQ(info[32], 0x21);
    EXPECT_EQ(info[33], 0x01);
    EXPECT_EQ(info[55], 0);
}

TEST(CompanionBeacon, ForeignBeaconsNeverEnterTheTable)
{
    struct Case {
        const char *what;
        void (*change)(Parent &);
    };
    const Case cases[] = {
        { "tag 14", [](Parent &p) { p.info[0] = 14; } },
        { "version 2", [](Parent &p) { p.info[1] = 0x12; } },
        { "another info word", [](Parent &p) { p.info[6] = 0x16; } },
        { "info word high byte", [](Parent &p) { p.info[7] = 1; } },
        { "game info of 7 bytes", [](Parent &p) { p.length = 7; } },
        { "another group", [](Parent &p) { p.groupId = 0x400132; } },
    };
    const std::vector<u8> own = OwnInfo();
    for (const Case &c : cases) {
        CompanionParentTable table;
        CompanionParents_Clear(&table);
        Parent parent;
        c.change(parent);
        const CompanionBeacon beacon = parent.Beacon();
        // False only says that the scan goes on, and an accepted beacon returns it too, so the
        // count and the hits have to prove the refusal.
        EXPECT_FALSE(CompanionParents_Evaluate(&table, own.data(), &beacon)) << c.what;
        EXPECT_EQ(CompanionParents_Count(&table), 0u) << c.what;
        EXPECT_EQ(table.hits, 0) << c.what;
    }
    // The lowest accepted: 8 bytes of info and an older version.
    CompanionParentTable table;
    CompanionParents_Clear(&table);
    Parent parent;
    parent.length = 8;
    parent.info[1] = 0x10;
    const CompanionBeacon beacon = parent.Beacon();
    EXPECT_FALSE(CompanionParents_Evaluate(&table, own.data(), &beacon));
    EXPECT_EQ(CompanionParents_Count(&table), 1u);
    // Had byte 8 been copied, this would be 1, the low byte of the name's first character.
    EXPECT_EQ(table.entries[0].info[0], 0) << "nothing beyond the reported length is copied";
}

TEST(CompanionBeacon, OneParentTwiceIsOneEntryAndTwoHits)
{
    const std::vector<u8> own = OwnInfo();
    CompanionParentTable table;
    CompanionParents_Clear(&table);
    Parent parent;
    parent.info[8] = 0x77;
    // A length beyond the description's room is clamped, not trusted.
    parent.info.resize(COMPANION_GAME_INFO_ROOM, 0);
    parent.length = 5000;
    const CompanionBeacon beacon = parent.Beacon();
    EXPECT_FALSE(CompanionParents_Evaluate(&table, own.data(), &beacon));
    EXPECT_FALSE(CompanionParents_Evaluate(&table, own.data(), &beacon));
    EXPECT_EQ(CompanionParents_Count(&table), 1u);
    EXPECT_EQ(table.hits, 2);
    // The id is the last four address bytes, low byte first (30 40 50 60 gives 0x60504030), and
    // macLow is the first two (10 20 gives 0x2010).
    EXPECT_EQ(table.entries[0].id, 0x60504030u);
    EXPECT_EQ(table.entries[0].macLow, 0x2010);
    EXPECT_EQ(table.entries[0].linkLevel, 3);
    EXPECT_EQ(table.entries[0].info[0], 0x77);
}

TEST(CompanionBeacon, NinthParentEndsTheScanAtOnce)
{
    const std::vector<u8> own = OwnInfo();
    CompanionParentTable table;
    CompanionParents_Clear(&table);
    Parent parent;
    for (u8 n = 1; n <= 8; ++n) {
        // The last address byte is the top byte of the entry's id, so each pass is a new parent.
        parent.mac[5] = n;
        const CompanionBeacon beacon = parent.Beacon();
        EXPECT_FALSE(CompanionParents_Evaluate(&table, own.data(), &beacon)) << int(n);
    }
    parent.mac[5] = 9;
    const CompanionBeacon ninth = parent.Beacon();
    // With eight entries held, a ninth address ends the scan without being stored or counted:
    // entries and hits both stay at 8.
    EXPECT_TRUE(CompanionParents_Evaluate(&table, own.data(), &ninth));
    EXPECT_EQ(CompanionParents_Count(&table), 8u);
    EXPECT_EQ(table.hits, 8);
}

TEST(CompanionBeacon, ScanEndsAfter280FramesOrAt29Hits)
{
    const std::vector<u8> own = OwnInfo();
    Parent parent;
    const CompanionBeacon beacon = parent.Beacon();
    {
        CompanionParentTable table;
        CompanionParents_Clear(&table);
        EXPECT_EQ(table.countdown, COMPANION_SCAN_FRAMES);
        // Without a parent the countdown alone ends nothing.
        for (int frame = 0; frame < 300; ++frame) {
            CompanionParents_Tick(&table);
        }
        // The time ran out 20 ticks ago, but the table was still empty when this beacon came, so
        // it is taken and the scan goes on. The next beacon finds an entry and ends it.
        EXPECT_FALSE(CompanionParents_Evaluate(&table, own.data(), &beacon)) << "first parent found";
        EXPECT_TRUE(CompanionParents_Evaluate(&table, own.data(), &beacon));
    }
    {
        CompanionParentTable table;
        CompanionParents_Clear(&table);
        EXPECT_FALSE(CompanionParents_Evaluate(&table, own.data(), &beacon));
        for (int frame = 0; frame < 279; ++frame) {
            CompanionParents_Tick(&table);
        }
        // 279 ticks leave one of the 280 frames, and evaluating a beacon uses up none, so one more
        // tick decides.
        EXPECT_FALSE(CompanionParents_Evaluate(&table, own.data(), &beacon)) << "frame 279";
        CompanionParents_Tick(&table);
        EXPECT_TRUE(CompanionParents_Evaluate(&table, own.data(), &beacon)) << "frame 280";
    }
    {
        CompanionParentTable table;
        CompanionParents_Clear(&table);
        // No tick runs here, so the hits alone end the scan: 28 keep it open and the 29th closes
        // it.
        for (int hit = 1; hit < COMPANION_SCAN_HITS; ++hit) {
            ASSERT_FALSE(CompanionParents_Evaluate(&table, own.data(), &beacon)) << hit;
        }
        EXPECT_TRUE(CompanionParents_Evaluate(&table, own.data(), &beacon));
        EXPECT_EQ(table.hits, COMPANION_SCAN_HITS);
    }
}

TEST(CompanionBeacon, DeviceNumberSplitsIntoTwoFourDigitParts)
{
    struct Case {
        u32 value;
        u16 low;
        u16 high;
    };
    // The low part is the value modulo 10,000 and the high part the next four digits. 123456789
    // gives 6789 and 2345, and the leading 1 is dropped.
    const Case cases[] = { { 123456789, 6789, 2345 }, { 7, 7, 0 }, { 0xFFFFFFFF, 7295, 9496 }, { 10000, 0, 1 } };
    for (const Case &c : cases) {
        // Starting at 1 proves that a part of 0 is really written, as for 7 and 10000.
        u16 low = 1;
        u16 high = 1;
        CompanionLink_SplitId(c.value, &low, &high);
        EXPECT_EQ(low, c.low) << c.value;
        EXPECT_EQ(high, c.high) << c.value;
    }
    const u8 mac[6] = { 0x01, 0x02, 0x03, 0x04, 0x05, 0x06 };
    EXPECT_EQ(CompanionLink_MacToId(mac), 0x06050403u);
    EXPECT_EQ(CompanionLink_MacToShort(mac), 0x0201);
}

}
