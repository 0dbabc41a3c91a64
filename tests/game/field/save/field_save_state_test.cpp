/*
 * Pins the byte layout of the saved field state and the rules of the heal spots. The layout tests
 * write through the accessors and read raw bytes back, because a moved field would make stored
 * saves unreadable. The heal spot tests look spots up by number, by inside or outside map and by
 * position, and check which arrivals are recorded in the save's flags. Spot numbers start at 1,
 * and 0 from a search means none.
 */
#include "game/data/blocks/save_blocks.h"
#include "game/field/map/heal_spot.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/scripts/vars/vars_flags.h"
#include "support/assert_counter.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Puts the value together from single bytes, low byte first, so it works at any offset whatever
// the alignment.
u16 ReadU16(const u8 *bytes, u32 offset)
{
    return static_cast<u16>(bytes[offset] | bytes[offset + 1] << 8);
}

u32 ReadU32(const u8 *bytes, u32 offset)
{
    return ReadU16(bytes, offset) | static_cast<u32>(ReadU16(bytes, offset + 2)) << 16;
}

TEST(FieldSaveState, ANewBlockIsZeroButHealSpotOne)
{
    // Filled with a value other than zero, so a byte that the init leaves out shows up in the
    // comparison.
    std::vector<u8> block(FieldSaveState_GetSize(), 0xAB);
    EXPECT_EQ(FieldSaveState_GetSize(), 160u);
    FieldSaveState_Init(block.data());
    std::vector<u8> expected(160, 0);
    // Byte 104 is the low byte of the 16-bit heal spot number.
    expected[104] = 1;
    EXPECT_EQ(block, expected);
    EXPECT_EQ(FieldSaveState_GetHealSpot(reinterpret_cast<FieldSaveState *>(block.data())), HealSpot_DefaultId());
    std::vector<u8> objects(SavedMapObjects_GetSize(), 0xCD);
    EXPECT_EQ(SavedMapObjects_GetSize(), 5120u);
    SavedMapObjects_Init(objects.data());
    EXPECT_EQ(objects, std::vector<u8>(5120, 0));
}

TEST(FieldSaveState, AccessorsReachTheirBytes)
{
    // Aligned to 4 because the block is accessed as a structure with 32-bit fields.
    alignas(4) u8 bytes[160] = {};
    auto *state = reinterpret_cast<FieldSaveState *>(bytes);
    // A location is five 32-bit fields: map, warp, x, z and direction, 20 bytes in all. The five
    // locations therefore begin at 0, 20, 40, 60 and 80, and a direction lies 16 bytes into its
    // own.
    Location_Set(FieldSaveState_GetCurrentLocation(state), 415, -1, 4, 6, 0);
    *FieldSaveState_GetEntranceLocation(state) = { 21, 2, 3, 4, 5 };
    *FieldSaveState_GetPreviousLocation(state) = { 41, 0, 0, 0, 0 };
    const Location special { 61, 1, 2, 3, 1 };
    FieldSaveState_SetSpecialLocation(state, &special);
    Location_SetHomeEscape(FieldSaveState_GetEscapeLocation(state));
    *FieldSaveState_GetMusicOverride(state) = 0x1234;
    FieldSaveState_SetWeather(state, 0x2345);
    FieldSaveState_SetHealSpot(state, 17);
    FieldSaveState_SetCameraId(state, 0x3456);
    TownMapTrail *trail = FieldSaveState_GetTownMapTrail(state);
    trail->nextIndex = 5;
    trail->lastBlockX = 0x71;
    trail->lastBlockZ = 0x72;
    // Trail entries take 4 bytes from offset 114, so entry 5 starts at 114 + 5 * 4 = 134 and the
    // trail's data ends at 138.
    trail->entries[0] = { 1, 2, 255, 1 };
    trail->entries[5] = { 3, 4, 5, 6 };
    PlayerSaveState *player = FieldSaveState_GetPlayerAvatarState(state);
    player->bicycleGear = 0x0102;
    player->runningShoes = 1;
    player->form = 0x0A0B0C0D;
    *FieldSaveState_GetStepCounter(state) = 3;
    *FieldSaveState_GetCatchingZoneSteps(state) = 0x4567;
    *FieldSaveState_GetCatchingZoneCounter(state) = 30;

    EXPECT_EQ(ReadU32(bytes, 0), 415u);
    EXPECT_EQ(ReadU32(bytes, 4), 0xFFFFFFFFu);
    EXPECT_EQ(ReadU32(bytes, 12), 6u);
    EXPECT_EQ(ReadU32(bytes, 20), 21u);
    EXPECT_EQ(ReadU32(bytes, 36), 5u);
    EXPECT_EQ(ReadU32(bytes, 40), 41u);
    EXPECT_EQ(ReadU32(bytes, 60), 61u);
    EXPECT_EQ(ReadU32(bytes, 76), 1u);
    EXPECT_EQ(ReadU32(bytes, 80), 411u);
    EXPECT_EQ(ReadU32(bytes, 88), 116u);
    EXPECT_EQ(ReadU32(bytes, 92), 886u);
    EXPECT_EQ(ReadU32(bytes, 96), 1u);
    EXPECT_EQ(ReadU16(bytes, 100), 0x1234);
    EXPECT_EQ(ReadU16(bytes, 102), 0x2345);
    EXPECT_EQ(ReadU16(bytes, 104), 17);
    EXPECT_EQ(ReadU16(bytes, 106), 0x3456);
    EXPECT_EQ(ReadU32(bytes, 108), 5u);
    EXPECT_EQ(bytes[112], 0x71);
    EXPECT_EQ(bytes[113], 0x72);
    const u8 firstEntry[4] = { 1, 2, 255, 1 };
    EXPECT_EQ(std::memcmp(bytes + 114, firstEntry, 4), 0);
    const u8 lastEntry[4] = { 3, 4, 5, 6 };
    EXPECT_EQ(std::memcmp(bytes + 134, lastEntry, 4), 0);
    // Two bytes of padding bring the player's state to 140, which puts its 32-bit form on 144, a
    // multiple of 4.
    EXPECT_EQ(ReadU16(bytes, 138), 0);
    EXPECT_EQ(ReadU16(bytes, 140), 0x0102);
    EXPECT_EQ(ReadU16(bytes, 142), 1);
    EXPECT_EQ(ReadU32(bytes, 144), 0x0A0B0C0Du);
    EXPECT_EQ(ReadU16(bytes, 148), 3);
    EXPECT_EQ(ReadU16(bytes, 150), 0x4567);
    EXPECT_EQ(ReadU16(bytes, 152), 30);
    // The used bytes end at 153; the tail up to the block's 160 must stay untouched by the
    // setters.
    for (u32 i = 154; i < 160; i++) {
        EXPECT_EQ(bytes[i], 0) << i;
    }
    EXPECT_EQ(FieldSaveState_GetWeather(state), 0x2345);
    EXPECT_EQ(FieldSaveState_GetCameraId(state), 0x3456);
}

TEST(FieldSaveState, BlocksSixAndElevenOfTheSaveHoldTheStates)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    FieldSaveState *state = SaveData_GetFieldSaveState(save);
    EXPECT_EQ(FieldSaveState_GetHealSpot(state), 1);
    FieldSaveState_SetNewGameLocation(state);
    const Location *home = FieldSaveState_GetCurrentLocation(state);
    EXPECT_EQ(home->mapId, 415);
    EXPECT_EQ(home->warpId, -1);
    EXPECT_EQ(home->x, 4);
    EXPECT_EQ(home->z, 6);
    EXPECT_EQ(home->direction, 0);
    SavedMapObjects *objects = SaveData_GetSavedMapObjects(save);
    ASSERT_NE(objects, nullptr);
    // The last byte of the last slot: 64 slots of 80 bytes make up the 5120 bytes of the block.
    EXPECT_EQ(objects->slots[63][79], 0);
}

TEST(HealSpot, LocationsAndSearches)
{
    Location out {};
    HealSpot_GetExitLocation(6, &out);
    EXPECT_EQ(out.mapId, 3);
    EXPECT_EQ(out.warpId, -1);
    EXPECT_EQ(out.x, 180);
    EXPECT_EQ(out.z, 777);
    EXPECT_EQ(out.direction, 1);
    HealSpot_GetInsideLocation(20, &out);
    EXPECT_EQ(out.mapId, 175);
    EXPECT_EQ(out.x, 4);
    EXPECT_EQ(out.z, 3);
    EXPECT_EQ(out.direction, 0);
    EXPECT_EQ(HealSpot_FindByInsideMap(414), 1u);
    EXPECT_EQ(HealSpot_FindByInsideMap(175), 20u);
    // Spots 15 and 20 both lie on map 172; a search by map alone answers 15, so telling them apart
    // needs the position.
    EXPECT_EQ(HealSpot_FindByExitMap(172), 15u);
    EXPECT_EQ(HealSpot_FindByInsideMap(999), 0u);
    // Spot 19 is not usable: never found by map.
    EXPECT_EQ(HealSpot_FindByInsideMap(393), 0u);
    EXPECT_EQ(HealSpot_FindByExitMap(392), 0u);
    struct Case {
        u32 map;
        s32 x, z;
        u32 spot;
    };
    // On map 172 the position is taken in blocks of 32 tiles. Block 26, 18 gives spot 15, checked
    // at its first and last tile, and the other positions here give 20. Map 392 yields spot 19
    // although the searches by map pass over it.
    const Case cases[] = {
        { 172, 26 * 32 + 5, 17 * 32 + 9, 20 },
        { 172, 26 * 32, 18 * 32, 15 },
        { 172, 26 * 32 + 31, 18 * 32 + 31, 15 },
        { 172, 3, 3, 20 },
        { 172, 27 * 32, 17 * 32, 20 },
        { 392, 0, 0, 19 },
        { 3, 180, 777, 6 },
        { 500, 1, 1, 0 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HealSpot_FindByExitPosition(c.map, c.x, c.z), c.spot) << c.map << " " << c.x << "," << c.z;
    }
    // Valid numbers run from 1 to 20. A number outside raises an assert and counts as index 0, so
    // spot 21 answers with the exit of spot 1, map 411. The three bad calls give one assert each.
    test::AssertCounter asserts;
    EXPECT_EQ(HealSpot_ToIndex(0), 0u);
    EXPECT_EQ(HealSpot_ToIndex(21), 0u);
    HealSpot_GetExitLocation(21, &out);
    EXPECT_EQ(out.mapId, 411);
    EXPECT_EQ(asserts.count(), 3);
    EXPECT_EQ(HealSpot_ToIndex(20), 19u);
}

TEST(HealSpot, ArrivalFlagsOfTheOutsideMap)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    FieldSystem fieldSystem {};
    fieldSystem.saveData = save;
    VarsFlags *flags = SaveData_GetVarsFlags(save);
    // Takes the outside map, not a spot number: map 3 is the exit map of spot 6. The flag that is
    // set is 7 past the first, so the flag's offset is not the spot number.
    HealSpot_MarkArrival(&fieldSystem, 3);
    EXPECT_TRUE(HealSpot_HasArrived(&fieldSystem, 6));
    EXPECT_TRUE(VarsFlags_CheckFlag(flags, ARRIVAL_FLAG_FIRST + 7));
    EXPECT_FALSE(HealSpot_HasArrived(&fieldSystem, 7));
    // Map 172's spots do not mark arrival; map 392's spot 19 neither.
    HealSpot_MarkArrival(&fieldSystem, 172);
    HealSpot_MarkArrival(&fieldSystem, 392);
    EXPECT_FALSE(HealSpot_HasArrived(&fieldSystem, 15));
    EXPECT_FALSE(HealSpot_HasArrived(&fieldSystem, 20));
    EXPECT_FALSE(HealSpot_HasArrived(&fieldSystem, 19));
}

} // namespace
