// Save block 12's visit flags: a new save asks for new dig sites, the trip
// down marks the block active, the visit's end clears it; nothing else of
// the block changes. The packed positions, the dig-site and buried-sphere
// slots, the item bits and record counters, and the daily update.
#include "game/data/blocks/block_access.h"
#include "game/data/underground/base_layout.h"
#include "game/data/underground/underground_block.h"
#include "game/system/records/trainer_info.h"

#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(UndergroundBlock, ANewSaveAsksForNewSitesAndTheTripDownMarksItActive)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    UndergroundBlock *block = UndergroundBlock_Get(save);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->flags & UNDERGROUND_REGENERATE_MASK, 1);
    EXPECT_EQ(block->flags & UNDERGROUND_FIRST_DIG_MASK, 0);
    EXPECT_EQ(block->active, 0);
    // The records are a view into the same block, starting 80 bytes in, not a separate allocation.
    EXPECT_EQ(reinterpret_cast<u8 *>(SaveData_GetUndergroundRecords(save)), reinterpret_cast<u8 *>(block) + 80);
    // Copied before the visit starts, so the later comparison covers the whole visit, byte for
    // byte.
    std::vector<u8> before(reinterpret_cast<u8 *>(block), reinterpret_cast<u8 *>(block) + sizeof *block);
    UndergroundRecord_MarkEntered(save);
    EXPECT_EQ(block->active, 1);
    UndergroundBlock_ClearActive(block);
    EXPECT_EQ(std::memcmp(before.data(), block, sizeof *block), 0) << "only the active flag came and went";
    UndergroundRecord_MarkEntered(nullptr);
    UndergroundBlock_ClearActive(nullptr);
    EXPECT_EQ(UndergroundBlock_Get(nullptr), nullptr);
}

TEST(UndergroundBlock, PositionsPackTwelveBitsEachAsTheSaveKeepsThem)
{
    u8 bytes[3] = {};
    // The middle byte is shared: its low half takes the top four bits of x (A), its high half the
    // top four bits of z (1), giving 0x1A. The outer bytes hold the low eight bits of x (0xBC) and
    // of z (0x23).
    UndergroundBlock_PackPosition(bytes, 0xABC, 0x123);
    EXPECT_EQ(bytes[0], 0xBC);
    EXPECT_EQ(bytes[1], 0x1A);
    EXPECT_EQ(bytes[2], 0x23);
    u16 x = 0;
    u16 z = 0;
    UndergroundBlock_UnpackPosition(bytes, &x, &z);
    EXPECT_EQ(x, 0xABC);
    EXPECT_EQ(z, 0x123);
}

TEST(UndergroundBlock, AFullSiteTableAnswersNoSlotAndOverwritesNothing)
{
    UndergroundBlock block {};
    for (u32 i = 0; i < UNDERGROUND_DIG_SITES; i++) {
        // Every site gets a position of its own: x runs from 40 to 239 and z goes up by one after
        // each 200 sites. None is (0, 0), which would mark a slot as free. The slot returned must
        // equal i, so slots fill in order.
        ASSERT_EQ(UndergroundBlock_AddDigSite(&block, static_cast<u16>(40 + i % 200), static_cast<u16>(70 + i / 200)), i);
    }
    const std::vector<u8> full(block.digSites, block.digSites + sizeof block.digSites);
    EXPECT_EQ(UndergroundBlock_AddDigSite(&block, 300, 300), UNDERGROUND_NO_SLOT);
    EXPECT_EQ(std::vector<u8>(block.digSites, block.digSites + sizeof block.digSites), full);
    // A freed slot is the next one taken.
    UndergroundBlock_SetDigSite(&block, 17, 0, 0);
    EXPECT_EQ(UndergroundBlock_AddDigSite(&block, 300, 300), 17);
    // Both start at 1 so that the zeros below prove that the getter writes its outputs even for a
    // slot past the table.
    u16 x = 1;
    u16 z = 1;
    UndergroundBlock_GetDigSite(&block, UNDERGROUND_DIG_SITES, &x, &z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(z, 0);
}

TEST(UndergroundBlock, TheDailyUpdateGrowsEverySphereStepsTheSeedAndAsksForNewSites)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    UndergroundBlock *block = UndergroundBlock_Get(save);
    // The first-dig flag starts set, while the low bit that a new save carries is clear, so the
    // request for new sites must come from the update.
    block->flags = 0x10;
    block->seed = 7;
    UndergroundBlock_SetBuriedSphere(block, 0, { 100, 200, 30, 0, 1 });
    // The fourth value is the growth and the third the size. Three days would take 97 to 100, but
    // growth stops at 99.
    UndergroundBlock_SetBuriedSphere(block, 1, { 101, 200, 30, 97, 5 });
    UndergroundBlock_SetBuriedSphere(block, 2, { 102, 200, 30, 10, 6 }); // a kind no list knows
    UndergroundRecord_AdvanceDays(save, 3);
    EXPECT_EQ(UndergroundBlock_GetBuriedSphere(block, 0).growth, 3);
    EXPECT_EQ(UndergroundBlock_GetBuriedSphere(block, 1).growth, 99);
    EXPECT_EQ(UndergroundBlock_GetBuriedSphere(block, 2).growth, 10);
    EXPECT_EQ(UndergroundBlock_GetBuriedSphere(block, 0).size, 30);
    u32 seed = 7;
    // The seed moves one step per day, not one per update, so three days must match three steps
    // worked out here in u32 arithmetic that wraps.
    for (int d = 0; d < 3; d++) {
        seed = seed * 0x5D588B65u + 2'531'011u;
    }
    EXPECT_EQ(block->seed, seed);
    EXPECT_TRUE(UndergroundBlock_NeedsRegeneration(block));
    EXPECT_TRUE(UndergroundBlock_HasDug(block)) << "the first-dig flag stays";

    // At most 99 days count; no day changes nothing.
    UndergroundBlock_SetBuriedSphere(block, 0, { 100, 200, 30, 0, 1 });
    block->seed = 7;
    UndergroundRecord_AdvanceDays(save, 500);
    // Of the 500 days 99 count, for the seed as well as for the growth: 99 steps from 7, and
    // growth 0 + 99 = 99.
    u32 seed99 = 7;
    for (int d = 0; d < 99; d++) {
        seed99 = seed99 * 0x5D588B65u + 2'531'011u;
    }
    EXPECT_EQ(block->seed, seed99);
    EXPECT_EQ(UndergroundBlock_GetBuriedSphere(block, 0).growth, 99);
    const std::vector<u8> before(reinterpret_cast<u8 *>(block), reinterpret_cast<u8 *>(block) + sizeof *block);
    UndergroundRecord_AdvanceDays(save, 0);
    UndergroundRecord_AdvanceDays(nullptr, 5);
    EXPECT_EQ(std::memcmp(before.data(), block, sizeof *block), 0);
}

TEST(UndergroundBlock, RecordCountersStopAtTheirCapAndKeepTheWordsUpperBits)
{
    UndergroundBlock block {};
    // The counter is the low 20 bits of its word, which hold up to 1,048,575, enough for the cap
    // of 999,999. Here 999,998 + 5 would be 1,000,003 and stops at the cap, while 0xABC in the
    // upper 12 bits must survive the write.
    block.records[UNDERGROUND_RECORD_SPHERES_DUG] = 0xABC00000u | 999'998u;
    UndergroundBlock_AddRecord(&block, UNDERGROUND_RECORD_SPHERES_DUG, 5);
    EXPECT_EQ(UndergroundBlock_GetRecord(&block, UNDERGROUND_RECORD_SPHERES_DUG), 999'999u);
    EXPECT_EQ(block.records[UNDERGROUND_RECORD_SPHERES_DUG] >> 20, 0xABCu);
    UndergroundBlock_AddRecord(&block, 15, 1); // no such word
    // 43 and 60 lie just outside the accepted ids and must leave both mask entries at 0.
    UndergroundBlock_SetItemBit(&block, 43);
    UndergroundBlock_SetItemBit(&block, 60);
    EXPECT_EQ(block.itemMask[0] | block.itemMask[1], 0);
    UndergroundBlock_SetItemBit(&block, 59);
    EXPECT_TRUE(UndergroundBlock_HasItemBit(&block, 59));
    EXPECT_FALSE(UndergroundBlock_HasItemBit(&block, 44));
    // Id 59 is 15 places past 44. With eight bits to an entry that is bit 7 of entry 1, so 0x80.
    EXPECT_EQ(block.itemMask[1], 0x80);
}

TEST(UndergroundBlock, TheLastFiveCapturedFlagsKeepTheirOwnersNewestFirstEachOnce)
{
    UndergroundBlock block {};
    // Builds owners that can be told apart: name, id and gender all depend on the number passed
    // in, and the low byte of the id gives the number back to the list below.
    auto owner = [](u32 id) {
        TrainerInfo info {};
        info.name[0] = static_cast<u16>(0x120 + id);
        info.name[1] = 0xFFFF;
        info.id = 0x12340000u + id;
        info.gender = static_cast<u8>(id & 1);
        info.language = 2;
        return info;
    };
    auto listed = [&] {
        std::vector<u32> ids;
        TrainerInfo out;
        // Runs one index past the last slot on purpose: an entry answered there would show up as
        // an extra number in the list.
        for (u32 n = 0; n <= UNDERGROUND_CAPTURED_FLAGS; n++) {
            if (UndergroundBlock_GetCapturedFlag(&block, n, &out) != 0) {
                ids.push_back(out.id & 0xFF);
            }
        }
        return ids;
    };
    EXPECT_EQ(listed(), std::vector<u32> {});
    for (u32 id = 1; id <= 3; id++) {
        const TrainerInfo info = owner(id);
        EXPECT_EQ(UndergroundBlock_AddCapturedFlag(&block, &info), 1u);
    }
    // A fresh record with the same identity as owner 2. It is refused, and owner 2 keeps its place
    // instead of moving to the front.
    const TrainerInfo again = owner(2);
    EXPECT_EQ(UndergroundBlock_AddCapturedFlag(&block, &again), 0u) << "an owner already listed";
    EXPECT_EQ(listed(), (std::vector<u32> { 3, 2, 1 }));
    // Four more after three make seven owners for five places, so 1 and 2 drop off the end.
    for (u32 id = 4; id <= 7; id++) {
        const TrainerInfo info = owner(id);
        UndergroundBlock_AddCapturedFlag(&block, &info);
    }
    EXPECT_EQ(listed(), (std::vector<u32> { 7, 6, 5, 4, 3 })) << "the oldest fall out";
    TrainerInfo out;
    ASSERT_EQ(UndergroundBlock_GetCapturedFlag(&block, 0, &out), 1u);
    const TrainerInfo seven = owner(7);
    EXPECT_EQ(TrainerInfo_IsSamePlayer(&out, &seven), 1u);
    EXPECT_EQ(out.name[0], seven.name[0]);
    EXPECT_EQ(out.gender, seven.gender);
    EXPECT_EQ(out.language, seven.language);
    // As the save keeps it: the owner's bytes at block offset 157.
    const u8 *bytes = reinterpret_cast<const u8 *>(&block);
    // The newest owner, 7, lies first. Its first name unit 0x127 is stored low byte first as 0x27,
    // 0x01, and its id 0x12340007 follows 16 bytes in, from 0x07 up to 0x12.
    EXPECT_EQ(bytes[157], 0x27);
    EXPECT_EQ(bytes[158], 0x01);
    EXPECT_EQ(bytes[157 + 16], 0x07);
    EXPECT_EQ(bytes[157 + 19], 0x12);
    EXPECT_EQ(UndergroundBlock_AddCapturedFlag(nullptr, &seven), 0u);
    EXPECT_EQ(UndergroundBlock_AddCapturedFlag(&block, nullptr), 0u);
    EXPECT_EQ(UndergroundBlock_GetCapturedFlag(&block, 0, nullptr), 0u);
}

// The flag count is one word for all its readers: the records' counter 14
// (the flag rank), the base's PC level and limits.
TEST(UndergroundBlock, TheFlagCountIsCounterFourteenThatTheBasesPcReads)
{
    UndergroundBlock block {};
    // Both types look at the same memory, so a count written through the block is what the base's
    // functions read, with no copying between them.
    auto *base = reinterpret_cast<UndergroundBaseRecord *>(&block);
    struct Case {
        u32 flags;
        u32 pcLevel;
    };
    // Each pair is a flag count and the level expected for it; 50 flags give level 5.
    const Case cases[] = { { 0, 1 }, { 2, 2 }, { 3, 3 }, { 10, 4 }, { 50, 5 } };
    for (const Case &c : cases) {
        block.records[UNDERGROUND_RECORD_FLAGS_CAPTURED] = c.flags;
        EXPECT_EQ(UndergroundBaseRecord_GetGoodsId(base, 0), c.pcLevel) << c.flags;
        // The count is the low 20 bits of the word, so the upper bits are masked off before
        // comparing.
        EXPECT_EQ(UndergroundBaseRecord_GetWord(base, BASE_RECORD_WORD_FLAGS_DELIVERED) & 0xFFFFF, c.flags);
    }
    block = {};
    // If word 10 were read as the count, 50 would give level 5 instead of 1.
    block.records[10] = 50;
    EXPECT_EQ(UndergroundBaseRecord_GetGoodsId(base, 0), 1u) << "word 10 is not the flag count";
}

} // namespace
