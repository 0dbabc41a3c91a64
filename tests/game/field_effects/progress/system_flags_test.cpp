/*
 * Checks the accessors for the game's system flags and variables, which share one block in the
 * save: 16-bit variables first, then a bit field of flags. Most tests lay a zeroed byte array
 * under the block, so they can compare its exact bytes after a write or prepare a state without a
 * save. Others cover limits, refused indexes, the random daily pick and the choice of music by
 * map, flag and hour. The last test uses a real save, since the daily updates also read the
 * player's map and the trainer groups.
 */
#include <gtest/gtest.h>

#include "game/data/trainers/trainer_groups.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/vars/event_codes.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/clock.h"
#include "game/system/numbers/random.h"
#include "support/assert_counter.h"
#include "support/host_clock.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <array>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

namespace {

// 576 bytes hold the 288 variables 0x4000 to 0x411F, and the remaining 364 bytes have room for
// 2912 flags.
constexpr u32 kBlockSize = 940;

// Treats raw bytes as a VarsFlags block. The array is aligned to 4 so that the cast pointer suits
// accesses wider than a byte.
class SystemFlagsBlock : public ::testing::Test {
protected:
    void SetUp() override { bytes_.fill(0); }
    VarsFlags *block() { return reinterpret_cast<VarsFlags *>(bytes_.data()); }
    // Reads a variable without the accessors, low byte first: 0x403C lies at bytes 120 and 121.
    // This way a fault in SystemVars_Get cannot hide one in a setter.
    u16 Word(u16 id) const { return static_cast<u16>(bytes_[(id - 0x4000) * 2] | bytes_[(id - 0x4000) * 2 + 1] << 8); }

    alignas(4) std::array<u8, kBlockSize> bytes_ {};
};

// One write and the whole block it must produce. An empty byte list means that the call has to be
// refused without changing anything.
struct ImageCase {
    const char *name;
    std::function<void(VarsFlags *)> write;
    // Expected non-zero bytes of the block afterwards: offset and value.
    std::vector<std::pair<u32, u8>> bytes;
};

// Flag 2407 lies in byte 576 + 300 = 876, and FlagBit gives its bit 7, 0x80.
u32 FlagByte(u32 flag) { return 576 + flag / 8; }
u8 FlagBit(u32 flag) { return static_cast<u8>(1u << (flag % 8)); }
// Two bytes per variable, counted from 0x4000: 0x4030 starts at byte 96.
u32 VarByte(u16 id) { return (id - 0x4000u) * 2; }

TEST_F(SystemFlagsBlock, EachAccessorWritesItsOwnBitsAndWordsOnly)
{
    // The stored codes are taken from the event code tables, so the expected bytes follow those
    // tables instead of repeating their numbers.
    const u16 unlock2 = EventCode_Unlock(2)->code;
    const u16 gift3 = EventCode_Check(3)->code;
    // The entries marked none use an index just past a range or a species without a variable.
    // Contest 5 would fall on 2413, which is the rematch flag, so a missing bound would change
    // another feature's state.
    const ImageCase cases[] = {
        { "bag", SystemFlags_SetBagAvailable, { { FlagByte(2400), FlagBit(2400) } } },
        { "partner", SystemFlags_SetPartnerFollowing, { { FlagByte(2401), FlagBit(2401) } } },
        { "field move", [](VarsFlags *f) { SystemFlags_FieldMoveEffectOp(f, 1); },
            { { FlagByte(2402), FlagBit(2402) } } },
        { "journal", [](VarsFlags *f) { SystemFlags_JournalOp(f, 1); }, { { FlagByte(2403), FlagBit(2403) } } },
        { "cleared", SystemFlags_SetGameCleared, { { FlagByte(2404), FlagBit(2404) } } },
        { "zone", SystemFlags_SetInCatchingZone, { { FlagByte(2407), FlagBit(2407) } } },
        { "contest 4", [](VarsFlags *f) { SystemFlags_SetContestMasterWon(f, 4); },
            { { FlagByte(2412), FlagBit(2412) } } },
        { "contest 5 (none)", [](VarsFlags *f) { SystemFlags_SetContestMasterWon(f, 5); }, {} },
        { "rematch", SystemFlags_SetRematchActive, { { FlagByte(2413), FlagBit(2413) } } },
        { "underground 5", [](VarsFlags *f) { SystemFlags_SetUndergroundStep(f, 5); },
            { { FlagByte(2419), FlagBit(2419) } } },
        { "park", SystemFlags_SetInTransferPark, { { FlagByte(2425), FlagBit(2425) } } },
        { "darkness", [](VarsFlags *f) { SystemFlags_DarknessLiftedOp(f, 1); },
            { { FlagByte(2426), FlagBit(2426) } } },
        { "watch", SystemFlags_SetWatchSuspended, { { FlagByte(2428), FlagBit(2428) } } },
        { "online", SystemFlags_SetOnlineConnected, { { FlagByte(2444), FlagBit(2444) } } },
        { "effect 2", [](VarsFlags *f) { SystemFlags_FieldMoveEffect2Op(f, 1); },
            { { FlagByte(2454), FlagBit(2454) } } },
        { "daily 19", [](VarsFlags *f) { SystemFlags_DailyEventFlagOp(f, 1, 19); },
            { { FlagByte(2474), FlagBit(2474) } } },
        { "daily 20 (none)", [](VarsFlags *f) { SystemFlags_DailyEventFlagOp(f, 1, 20); }, {} },
        { "alt main", [](VarsFlags *f) { SystemFlags_AltWorldMainFlagOp(f, 1); },
            { { FlagByte(2477), FlagBit(2477) } } },
        { "alt 1", [](VarsFlags *f) { SystemFlags_AltWorldFlagOp(f, 1, 1); }, { { FlagByte(2479), FlagBit(2479) } } },
        { "arrived 0", [](VarsFlags *f) { SystemFlags_ArrivalFlagOp(f, 1, 0); },
            { { FlagByte(2480), FlagBit(2480) } } },
        { "arrived 68", [](VarsFlags *f) { SystemFlags_ArrivalFlagOp(f, 1, 68); },
            { { FlagByte(2548), FlagBit(2548) } } },
        { "arrived 69 (none)", [](VarsFlags *f) { SystemFlags_ArrivalFlagOp(f, 1, 69); }, {} },
        { "starter", [](VarsFlags *f) { SystemVars_SetStarterSpecies(f, 0x0183); },
            { { VarByte(0x4030), 0x83 }, { VarByte(0x4030) + 1, 0x01 } } },
        { "unlock 2", [](VarsFlags *f) { SystemVars_SetUnlock(f, 2); },
            { { VarByte(0x4038), static_cast<u8>(unlock2) }, { VarByte(0x4038) + 1, static_cast<u8>(unlock2 >> 8) } } },
        { "unlock 4 (none)", [](VarsFlags *f) { SystemVars_SetUnlock(f, 4); }, {} },
        { "gift 3", [](VarsFlags *f) { SystemVars_SetGiftUnlock(f, 3); },
            { { VarByte(0x4046), static_cast<u8>(gift3) }, { VarByte(0x4046) + 1, static_cast<u8>(gift3 >> 8) } } },
        { "daily 32", [](VarsFlags *f) { SystemVars_SetDailyValue32(f, 0x12345678); },
            { { VarByte(0x403C), 0x78 }, { VarByte(0x403C) + 1, 0x56 }, { VarByte(0x403D), 0x34 },
                { VarByte(0x403D) + 1, 0x12 } } },
        { "step counter", SystemVars_IncrementStepCounter, { { VarByte(0x403A), 1 } } },
        { "shop counter", SystemVars_IncrementShopCounter, { { VarByte(0x4042), 1 } } },
        { "grade 4", [](VarsFlags *f) { SystemVars_SetFacilityGrade(f, 4, 2); }, { { VarByte(0x4053), 2 } } },
        { "roamer 144", [](VarsFlags *f) { SystemVars_SetRoamerOutcome(f, 144, 1); }, { { VarByte(0x4060), 1 } } },
        { "roamer 488", [](VarsFlags *f) { SystemVars_SetRoamerOutcome(f, 488, 2); }, { { VarByte(0x4058), 2 } } },
        { "roamer 150 (none)", [](VarsFlags *f) { SystemVars_SetRoamerOutcome(f, 150, 2); }, {} },
        { "trade mark", [](VarsFlags *f) { SystemVars_SetSpecialTradeMark(f, 1); }, { { VarByte(0x4056), 1 } } },
        { "facility", [](VarsFlags *f) { SystemVars_SetFacilityValue(f, 0x0201); },
            { { VarByte(0x4064), 1 }, { VarByte(0x4064) + 1, 2 } } },
        { "last var", [](VarsFlags *f) { SystemVars_Set(f, 0x411F, 0xBEEF); },
            { { 574, 0xEF }, { 575, 0xBE } } },
        { "no storage", [](VarsFlags *f) { EXPECT_EQ(SystemVars_Set(f, 0x4120, 7), 0u); }, {} },
    };
    test::AssertCounter asserts;
    for (const ImageCase &c : cases) {
        bytes_.fill(0);
        c.write(block());
        std::array<u8, kBlockSize> expected {};
        for (const auto &[offset, value] : c.bytes) {
            expected[offset] = value;
        }
        // Compares all 940 bytes, so a write to a neighbouring bit or word fails as surely as a
        // missing one.
        EXPECT_EQ(std::memcmp(bytes_.data(), expected.data(), kBlockSize), 0) << c.name;
    }
}

TEST_F(SystemFlagsBlock, OpsAndBadArgumentsKeepToTheirRules)
{
    test::AssertCounter asserts;
    // Operation 1 sets and returns 0, 2 reads the flag and 0 clears it. Operation 3 does not
    // exist: it returns 0 and raises the first assert.
    EXPECT_EQ(SystemFlags_Op(block(), 1, 2402), 0u);
    EXPECT_EQ(SystemFlags_Op(block(), 2, 2402), 1u);
    EXPECT_EQ(SystemFlags_Op(block(), 3, 2402), 0u);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(SystemFlags_Op(block(), 0, 2402), 0u);
    EXPECT_EQ(SystemFlags_Op(block(), 2, 2402), 0u);

    // These ids lie on either side of the variable range. Each returns 0 and raises an assert,
    // which brings the total to three; a successful write returns 1.
    EXPECT_EQ(SystemVars_Set(block(), 0x3FFF, 1), 0u);
    EXPECT_EQ(SystemVars_Set(block(), 0x8001, 1), 0u);
    EXPECT_EQ(asserts.count(), 3);
    EXPECT_EQ(SystemVars_Set(block(), 0x4030, 1), 1u);
    EXPECT_EQ(SystemVars_Get(block(), 0x5000), 0u);

    // The next band's flags stay untouched by an index past the band.
    SystemFlags_Set(block(), 2475);
    SystemFlags_Set(block(), 2549);
    // Daily index 20 would be flag 2475 and arrival index 69 flag 2549. Both were just set, so a
    // read past the band would return 1.
    EXPECT_EQ(SystemFlags_DailyEventFlagOp(block(), 2, 20), 0u);
    EXPECT_EQ(SystemFlags_ArrivalFlagOp(block(), 2, 69), 0u);
    // A clear past the band would wipe flag 2475, which the next check still finds set.
    SystemFlags_DailyEventFlagOp(block(), 0, 20);
    EXPECT_TRUE(SystemFlags_Check(block(), 2475));

    // Tier 0 is open with no flag set, while tier 3 needs flag 2433. Tier 6 would fall on 2436 by
    // the same spacing, but it stays closed even with that flag set.
    EXPECT_TRUE(SystemFlags_IsRematchTierUnlocked(block(), 0));
    EXPECT_FALSE(SystemFlags_IsRematchTierUnlocked(block(), 3));
    SystemFlags_Set(block(), 2433);
    EXPECT_TRUE(SystemFlags_IsRematchTierUnlocked(block(), 3));
    SystemFlags_Set(block(), 2436);
    EXPECT_FALSE(SystemFlags_IsRematchTierUnlocked(block(), 6));

    // A null block reads as a cleared flag and a zero variable.
    EXPECT_EQ(SystemFlags_IsGameCleared(nullptr), false);
    EXPECT_EQ(SystemVars_Get(nullptr, 0x4030), 0u);
}

TEST_F(SystemFlagsBlock, VariableRules)
{
    struct Starter {
        u16 starter;
        u32 rival;
        u32 third;
    };
    // Rival and third follow the starter in a ring: 387, 390, 393 and back to 387. A starter of 0,
    // not chosen yet, gives the same answers as 393.
    for (const Starter &s : { Starter { 387, 390, 393 }, Starter { 390, 393, 387 }, Starter { 393, 387, 390 },
             Starter { 0, 387, 390 } }) {
        SystemVars_SetStarterSpecies(block(), s.starter);
        EXPECT_EQ(SystemVars_GetRivalStarter(block()), s.rival) << s.starter;
        EXPECT_EQ(SystemVars_GetThirdStarter(block()), s.third) << s.starter;
    }

    // The counter reaches 10000 and holds there.
    SystemVars_Set(block(), SYSVAR_STEP_COUNTER, 9999);
    SystemVars_IncrementStepCounter(block());
    EXPECT_EQ(SystemVars_GetStepCounter(block()), 10000u);
    SystemVars_IncrementStepCounter(block());
    EXPECT_EQ(SystemVars_GetStepCounter(block()), 10000u);
    // Written past the limit directly, so the increment has to pull the value down to 10000
    // instead of adding to it.
    SystemVars_Set(block(), SYSVAR_SHOP_COUNTER, 60000);
    SystemVars_IncrementShopCounter(block());
    EXPECT_EQ(SystemVars_GetShopCounter(block()), 10000u);

    for (u32 i = 0; i < 4; i++) {
        // A value that is merely non-zero does not unlock anything; the variable must hold the
        // exact code for its index. The normal and the gift unlock are kept apart, so setting one
        // leaves the other closed.
        SystemVars_Set(block(), SYSVAR_UNLOCK_0 + i, 1);
        EXPECT_FALSE(SystemVars_IsUnlockSet(block(), i));
        SystemVars_SetUnlock(block(), i);
        EXPECT_TRUE(SystemVars_IsUnlockSet(block(), i));
        EXPECT_FALSE(SystemVars_IsGiftUnlockSet(block(), i));
        SystemVars_SetGiftUnlock(block(), i);
        EXPECT_TRUE(SystemVars_IsGiftUnlockSet(block(), i));
        SystemVars_ClearUnlock(block(), i);
        EXPECT_FALSE(SystemVars_IsUnlockSet(block(), i));
    }
    std::set<u32> codes;
    for (u32 i = 0; i < 4; i++) {
        codes.insert(SystemVars_GetUnlockValue(i));
        codes.insert(SystemVars_GetGiftUnlockValue(i));
    }
    // Eight different codes mean that no unlock can be opened by the code of another.
    EXPECT_EQ(codes.size(), 8u);

    // 196613 = 3 * 65536 + 5, so the low half 5 goes to 0x403C and the high half 3 to 0x403D.
    SystemVars_SetDailyValue32(block(), 196613);
    EXPECT_EQ(Word(0x403C), 5);
    EXPECT_EQ(Word(0x403D), 3);
    EXPECT_EQ(SystemVars_GetDailyValue32(block()), 196613u);

    SystemVars_SetDaysLeft(block(), 3);
    // Lowering 3 by 5 stops at 0; an unsigned wrap would leave a huge number of days.
    SystemVars_LowerDaysLeft(block(), 5);
    EXPECT_EQ(SystemVars_GetDaysLeft(block()), 0u);

    SystemFlags_SetRematchActive(block());
    SystemVars_SetRematchActiveSteps(block(), 40);
    // Ends the period in both places at once, the active flag and the step count, so the next
    // period starts from 0.
    SystemVars_EndRematchPeriod(block());
    EXPECT_FALSE(SystemFlags_IsRematchActive(block()));
    EXPECT_EQ(SystemVars_GetRematchActiveSteps(block()), 0u);

    SystemVars_RaiseRecordMax(block(), 12);
    // A lower value is ignored, and the record stays at 12.
    SystemVars_RaiseRecordMax(block(), 7);
    EXPECT_EQ(SystemVars_GetRecordMax(block()), 12u);

    SystemVars_Set(block(), SYSVAR_STEP_WRAP_COUNTER, 126);
    EXPECT_FALSE(SystemVars_StepWrapCounter(block()));
    EXPECT_EQ(SystemVars_GetStepWrapCounter(block()), 127u);
    // Counts modulo 128: the step after 127 goes back to 0, and that step alone returns true.
    EXPECT_TRUE(SystemVars_StepWrapCounter(block()));
    EXPECT_EQ(SystemVars_GetStepWrapCounter(block()), 0u);
}

// The number of daily flags set decides how many specials can come up: 4 below 8 flags, 12 from 8
// to 11, and 15 from 12 on. The cases sit on both sides of each boundary.
TEST_F(SystemFlagsBlock, DailySpecialTiers)
{
    struct Tier {
        u32 flagsSet;
        u32 span;
    };
    for (const Tier &t : { Tier { 0, 4 }, Tier { 7, 4 }, Tier { 8, 12 }, Tier { 11, 12 }, Tier { 12, 15 },
             Tier { 20, 15 } }) {
        bytes_.fill(0);
        for (u32 i = 0; i < t.flagsSet; i++) {
            SystemFlags_DailyEventFlagOp(block(), 1, i);
        }
        Random_SetSeed(t.flagsSet * 77 + 1);
        std::set<u32> seen;
        // So many draws that each possible value and the no-special result turn up.
        for (int i = 0; i < 2000; i++) {
            seen.insert(SystemVars_PickDailySpecial(block()));
        }
        EXPECT_TRUE(seen.count(SYSVAR_NO_DAILY_SPECIAL)) << t.flagsSet;
        seen.erase(SYSVAR_NO_DAILY_SPECIAL);
        ASSERT_FALSE(seen.empty());
        // The set is sorted, so rbegin is the largest pick. A largest value of span - 1 and a size
        // of span together prove that every number from 0 up was met.
        EXPECT_EQ(*seen.rbegin(), t.span - 1) << t.flagsSet;
        EXPECT_EQ(seen.size(), t.span) << t.flagsSet;
    }
}

TEST_F(SystemFlagsBlock, PickFollowsTheRandomDraws)
{
    // Tier 0: r = draw mod 100 above 25 gives none, else draw mod 4.
    for (u32 seed = 1; seed < 200; seed++) {
        Random_SetSeed(seed);
        const u32 r = Random_Next() % 100;
        // Drawn even when r rules a special out. The extra draw does no harm, because the seed is
        // set again before the real call.
        const u32 pick = Random_Next() % 4;
        Random_SetSeed(seed);
        // r from 0 to 25 passes, which is 26 chances in 100. The order of the draws matters: the
        // gate comes first, then the pick.
        EXPECT_EQ(SystemVars_PickDailySpecial(block()), r > 25 ? 255 : pick) << seed;
    }
}

TEST(SystemFlagsMusic, EventMusicByMapFlagAndTimeOfDay)
{
    alignas(4) std::array<u8, kBlockSize> bytes {};
    VarsFlags *flags = reinterpret_cast<VarsFlags *>(bytes.data());
    test::HostClock clock { "UTC0" };
    struct Case {
        s32 map;
        std::vector<u32> flagsSet;
        bool night;
        u32 music;
    };
    // The music needs both a flag and a map belonging to it; otherwise the result is 0, as for map
    // 1 with two flags set. On map 305 flag 2437 wins over 2438: with both set the result is 1016,
    // not 1067.
    const Case cases[] = {
        { 305, { 2438 }, false, 1067 },
        { 306, { 2438 }, false, 0 },
        { 305, { 2437, 2438 }, false, 1016 },
        { 310, { 2437 }, true, 1045 },
        { 497, { 2437 }, false, 1016 },
        { 72, { 2439 }, true, 1042 },
        { 75, { 2439 }, false, 1013 },
        { 76, { 2439 }, false, 0 },
        { 185, { 2443 }, true, 1001 },
        { 314, { 2436 }, false, 1070 },
        { 316, { 2436 }, false, 1065 },
        { 399, { 2442 }, true, 1035 },
        { 422, { 2451 }, false, 1098 },
        { 422, {}, false, 0 },
        { 1, { 2436, 2437 }, false, 0 },
    };
    for (const Case &c : cases) {
        bytes.fill(0);
        for (u32 flag : c.flagsSet) {
            SystemFlags_Set(flags, flag);
        }
        // Sets the host time to 23:00 or 12:00, then starts the game clock again. The ASSERT makes
        // sure that both agree on night before the music is asked for.
        clock.SetUtc(2008, 9, 28, c.night ? 23 : 12, 0, 0);
        Clock_Init();
        ASSERT_EQ(Clock_IsNight() != 0, c.night);
        EXPECT_EQ(SystemFlags_GetEventMusic(flags, c.map), c.music) << c.map;
    }
}

TEST(SystemFlagsSave, DailyUpdateKeepsItsTwoMapsAndStoresTheGroupsRandom)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    VarsFlags *flags = SaveData_GetVarsFlags(save);
    FieldSaveState *state = SaveData_GetFieldSaveState(save);
    // On these two maps the update must change nothing. 99 and 77 are values that a new pick
    // cannot produce, so finding them again proves that no pick was stored.
    for (s32 map : { 457, 464 }) {
        state->current.mapId = map;
        SystemFlags_Set(flags, 2475);
        SystemFlags_Set(flags, 2476);
        SystemVars_Set(flags, SYSVAR_DAILY_SPECIAL, 99);
        SystemVars_Set(flags, SYSVAR_DAILY_SPECIAL_SLOT, 77);
        SystemVars_UpdateDailySpecial(save);
        EXPECT_TRUE(SystemFlags_Check(flags, 2475));
        EXPECT_TRUE(SystemFlags_Check(flags, 2476));
        EXPECT_EQ(SystemVars_GetDailySpecial(flags), 99u);
        EXPECT_EQ(SystemVars_GetDailySpecialSlot(flags), 77u);
    }
    state->current.mapId = 3;
    SystemVars_UpdateDailySpecial(save);
    EXPECT_FALSE(SystemFlags_Check(flags, 2475));
    EXPECT_FALSE(SystemFlags_Check(flags, 2476));
    const u32 special = SystemVars_GetDailySpecial(flags);
    // No daily flag is set in this save, so the smallest tier applies and the pick is 0 to 3, or
    // 255 for none.
    EXPECT_TRUE(special < 4 || special == 255) << special;
    EXPECT_LT(SystemVars_GetDailySpecialSlot(flags), 5u);

    // Read before the update, so the expected value starts from the number the update is given.
    const u32 random = TrainerGroups_GetCurrentRandom(SaveData_GetTrainerGroups(save));
    SystemVars_UpdateDailyValue32(save);
    // One step of a linear congruential generator; the unsigned product wraps at 32 bits, as the
    // stored value does.
    EXPECT_EQ(SystemVars_GetDailyValue32(flags), random * 1103515245u + 12345u);

    // The lucky number must stay between 2 and 99, so 0 and 1 never come up in 300 rolls.
    for (int i = 0; i < 300; i++) {
        SystemVars_RollLuckyNumber(save);
        const u32 lucky = SystemVars_GetLuckyNumber(flags);
        EXPECT_GE(lucky, 2u);
        EXPECT_LE(lucky, 99u);
    }
}

} // namespace
