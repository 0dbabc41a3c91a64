// What the town map is told, on the ground field: condition bytes from
// synthetic condition files (and the counts kept to what the file holds
// and the record has room for), the trail ring read back from its second
// newest entry, the corrected position or the escape location, the
// arrivals, unlocks, gender and mode.
#include "game/field_effects/progress/town_map_args.h"

#include "game/field/map/map_header.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "support/archive_builder.h"
#include "support/field_ground.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

// The header rows of these two ids differ in matrixId: the indoor row gets 2, while the world row
// keeps its default. That difference is what the last part of the position test relies on.
constexpr u32 kWorldMap = 415;
constexpr u32 kIndoorMap = 416;

// The count is passed apart from the records, so a test can write a header that disagrees with the
// data behind it. A count of 6 becomes the bytes 06 00 00 00, lowest first, and -3 becomes FD FF
// FF FF.
std::vector<u8> ConditionFile(s32 count, const std::vector<std::array<u8, 4>> &records)
{
    std::vector<u8> bytes(4);
    for (u32 i = 0; i < 4; i++) {
        bytes[i] = static_cast<u8>(static_cast<u32>(count) >> (8 * i));
    }
    for (const auto &record : records) {
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

class TownMapArgsTest : public test::FieldGround {
protected:
    void SetUp() override
    {
        test::FieldGround::SetUp();
        test::MapHeaderRow world {};
        test::MapHeaderRow indoors {};
        indoors.matrixId = 2;
        MapHeader_SetTables(
            test::BuildMapHeaderTable(world, { { kWorldMap, world }, { kIndoorMap, indoors } }).data(), nullptr);
        vars_ = SaveData_GetVarsFlags(save_);
        Place(10, 12, 0);
    }

    // The record is filled with 0xEE first, so a field that TownMapArgs_Fill leaves alone shows up
    // as 0xEE. Without this, the checks for 0 could pass on memory that just happened to be zero.
    TownMapArgs Fill(u32 mode = 0)
    {
        TownMapArgs args;
        std::memset(&args, 0xEE, sizeof args);
        TownMapArgs_Fill(&field_, &args, mode);
        return args;
    }

    VarsFlags *vars_ = nullptr;
};

TEST_F(TownMapArgsTest, ConditionBytesFollowTheirKindsAndFlags)
{
    VarsFlags_SetFlag(vars_, 200);
    SystemFlags_ArrivalFlagOp(vars_, 1, 3);
    // Kind 1 arrival (3 set, 4 clear), kind 2 event flag (200 set, 201 clear), others none.
    test::WriteDataFile(TOWN_MAP_CONDITION_FILE,
        ConditionFile(6, { { 1, 3, 1, 4 }, { 0, 9, 2, 200 }, { 2, 200, 1, 4 }, { 2, 201, 7, 1 }, { 5, 5, 0, 0 },
                             { 1, 68, 2, 255 } }));
    const TownMapArgs args = Fill();
    EXPECT_EQ(args.conditionCount, 6);
    const u8 expected[6] = { 0x1 | 0x4 | 0x10, 0x10 | 0x40, 0x1 | 0x4 | 0x10, 0x1, 0x0, 0x1 | 0x10 };
    for (u32 i = 0; i < 6; i++) {
        EXPECT_EQ(args.conditions[i], expected[i]) << "record " << i;
    }
    // The entry after the last record must be 0 and not 0xEE, so the rest of the room has to be
    // cleared too.
    EXPECT_EQ(args.conditions[6], 0);
}

TEST_F(TownMapArgsTest, TheCountIsKeptToTheFileAndTheRoom)
{
    struct Case {
        const char *name;
        s32 count;
        u32 records;
        u32 kept;
    };
    // The kept count is the smallest of the header's count, the whole records present and the room
    // of 200, with a negative count taken as 0.
    const Case cases[] = {
        { "a negative count", -3, 4, 0 },
        { "more records than room", 300, 300, 200 },
        { "a file cut short", 10, 3, 3 },
        { "no records", 0, 0, 0 },
    };
    // With flag 7 set, every record { 2, 7, 0, 0 } yields 0x1 | 0x4 = 0x5, so a kept entry can be
    // told from a cleared one.
    VarsFlags_SetFlag(vars_, 7);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::array<u8, 4>> records(c.records, std::array<u8, 4> { 2, 7, 0, 0 });
        std::vector<u8> file = ConditionFile(c.count, records);
        // The file is now 4 + 12 + 2 = 18 bytes long. The two spare bytes name a condition that is
        // met, but an incomplete record must not count.
        if (c.records == 3) {
            file.push_back(2); // half a fourth record
            file.push_back(7);
        }
        test::WriteDataFile(TOWN_MAP_CONDITION_FILE, file);
        const TownMapArgs args = Fill();
        EXPECT_EQ(args.conditionCount, c.kept);
        for (u32 i = 0; i < TOWN_MAP_CONDITION_ROOM; i++) {
            ASSERT_EQ(args.conditions[i], i < c.kept ? 0x5 : 0) << i;
        }
        // No arrival is set in this test, so a 0x5 spilling over from the 300 records would show
        // here.
        EXPECT_EQ(args.arrivals[0], 0) << "nothing written past the conditions";
    }
}

TEST_F(TownMapArgsTest, TheTrailIsReadFromTheSecondNewestBackwards)
{
    TownMapTrail *ring = FieldSaveState_GetTownMapTrail(SaveData_GetFieldSaveState(save_));
    struct Case {
        u32 next;
        u8 firstSlot;
    };
    // nextIndex is the slot to be written next, so the newest entry is one behind it and reading
    // starts two behind: (next + 4) % 6. For next 0 that is slot 4, for 3 it is slot 1.
    for (const Case &c : { Case { 0, 4 }, Case { 3, 1 }, Case { 5, 3 } }) {
        SCOPED_TRACE(c.next);
        ring->nextIndex = c.next;
        // The coordinates carry the slot number, so each entry read back tells which slot it came
        // from. Slot 2 gets the out-of-range kind 255.
        for (u8 slot = 0; slot < TOWN_MAP_TRAIL_ENTRIES; slot++) {
            ring->entries[slot] = { static_cast<u8>(10 + slot), static_cast<u8>(20 + slot),
                static_cast<u8>(slot == 2 ? 255 : slot), 1 };
        }
        const TownMapArgs args = Fill();
        u8 slot = c.firstSlot;
        for (u32 i = 0; i < TOWN_MAP_TRAIL_LENGTH; i++) {
            EXPECT_EQ(args.trail[i].blockX, 10 + slot) << i;
            EXPECT_EQ(args.trail[i].blockZ, 20 + slot);
            // Kinds 0 to 3 pass through and anything higher comes out as 4, which covers slots 4
            // and 5 as well as the 255 in slot 2.
            EXPECT_EQ(args.trail[i].kind, slot == 2 ? 4 : (slot < 4 ? slot : 4));
            EXPECT_EQ(args.trail[i].valid, 1);
            // Adding 5 modulo 6 steps back one slot without going below zero: 0 goes to 5.
            slot = static_cast<u8>((slot + 5) % 6);
        }
    }
}

TEST_F(TownMapArgsTest, PositionGenderArrivalsUnlocksAndMode)
{
    TrainerInfo_SetGender(SaveData_GetTrainerInfo(save_), 1);
    SystemFlags_ArrivalFlagOp(vars_, 1, 67);
    SystemFlags_ArrivalFlagOp(vars_, 1, 0);
    SystemVars_SetUnlock(vars_, 2);
    TownMapArgs args = Fill(1);
    EXPECT_EQ(args.playerX, 10);
    EXPECT_EQ(args.playerZ, 12);
    EXPECT_EQ(args.gender, 1u);
    EXPECT_EQ(args.unused, 0u);
    EXPECT_EQ(args.mode, 1);
    EXPECT_EQ(args.unlockMask, 1 << 2);
    // Entries do not follow the flag numbers directly: arrival 0 is entry 0, but arrival 67 is
    // entry 17.
    for (u32 i = 0; i < TOWN_MAP_ARRIVALS; i++) {
        EXPECT_EQ(args.arrivals[i], i == 0 || i == 17 ? 1 : 0) << i;
    }

    // On map 581 the tile (80, 40) is corrected to (6, 8) on the world map.
    FieldSystem_FreePlayerAndObjects(&field_);
    // The player placed by SetUp has to be released before another is placed on the new tile.
    Place(80, 40, 0);
    field_.location->mapId = 581;
    args = Fill(2);
    EXPECT_EQ(args.playerX, 6);
    EXPECT_EQ(args.playerZ, 8);
    EXPECT_EQ(args.mode, 2);

    // Off the world matrix the escape location stands in.
    for (u16 &id : field_.mapMatrix->mapIds) {
        id = kIndoorMap;
    }
    Location_Set(FieldSaveState_GetEscapeLocation(SaveData_GetFieldSaveState(save_)), kWorldMap, -1, 33, 44, 1);
    args = Fill();
    EXPECT_EQ(args.playerX, 33);
    EXPECT_EQ(args.playerZ, 44);

    TownMapArgs *made = TownMapArgs_New(&field_, HEAP_ID_FIELD, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->playerX, 33);
    // The caller owns the record made by TownMapArgs_New and gives it back with Heap_Free.
    Heap_Free(made);
}

} // namespace
