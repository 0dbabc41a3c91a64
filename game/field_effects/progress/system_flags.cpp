/*
 * Gives named access to the save's event flags and 16-bit variables, and keeps the small rules
 * built on them. Flag helpers end in SystemFlags_Set, SystemFlags_Clear or Check, and variable
 * helpers in SystemVars_Get or SystemVars_Set. Those base functions hold the null test, so with
 * null flags a read gives 0 or false and a write does nothing. Above them sit the choice of event
 * music, the unlock codes, the counters that saturate or wrap, and the daily values. Functions
 * that take SaveData fetch the flags from it themselves and do nothing for a null save.
 */
#include "game/field_effects/progress/system_flags.h"

#include "game/data/trainers/trainer_groups.h"
#include "game/field/save/field_save_state.h"
#include "game/scripts/vars/event_codes.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"

namespace {

constexpr u32 kOpClear = 0;
constexpr u32 kOpSet = 1;
constexpr u32 kOpTest = 2;
// Upper bound of the argument check in SystemVars_Set, not of the storage; HasStorage tests the
// range that is really stored.
constexpr u32 kVarIdLimit = 0x8000;
constexpr u32 kLcgMultiplier = 1103515245u;
constexpr u32 kLcgIncrement = 12345u;
// A draw modulo 98 gives 0 to 97, and adding 2 makes the lucky number 2 to 99.
constexpr u32 kLuckyFirst = 2;
constexpr u32 kLuckySpan = 98;
constexpr u32 kStepWrap = 128;
constexpr u32 kDailySpecialSlots = 5;
constexpr s32 kMapKeepsDailySpecialA = 457;
constexpr s32 kMapKeepsDailySpecialB = 464;

constexpr u32 kSpeciesStarterA = 387;
constexpr u32 kSpeciesStarterB = 390;
constexpr u32 kSpeciesStarterC = 393;

// One row of odds for the daily special: the number of daily event flags needed, the highest draw
// of 0 to 99 that still gives a special, and how many different specials can come out.
struct DailyTier {
    u32 minFlags;
    u32 threshold;
    u32 span;
};
// Highest tier first.
constexpr DailyTier kDailyTiers[] = { { 12, 90, 15 }, { 8, 75, 12 }, { 0, 25, 4 } };

// Ties a species to the variable that holds its outcome. A species without a row, such as 491, has
// its writes ignored and reads 0.
struct RoamerOutcomeVar {
    u16 species;
    u16 variable;
};
constexpr RoamerOutcomeVar kRoamerOutcomes[] = {
    { 144, 0x4060 }, { 145, 0x405F }, { 146, 0x405E }, { 481, 0x4059 }, { 488, 0x4058 },
};

// Music for the maps firstMap to lastMap, both included, while the flag is set.
struct EventMusic {
    s16 firstMap;
    s16 lastMap;
    u16 flag;
    u16 nightMusic; // 0: one music all day
    u16 dayMusic;
};
// The map ranges do not overlap, so at most one row covers a map and the order of the rows does
// not matter. Keep it so when adding one, since the lookup stops at the first row that covers the
// map.
constexpr EventMusic kEventMusic[] = {
    { 72, 75, 2439, 1042, 1013 },
    { 185, 185, 2443, 0, 1001 },
    { 201, 201, 2440, 1052, 1023 },
    { 251, 251, 2453, 0, 1069 },
    { 256, 256, 2441, 1035, 1006 },
    { 305, 310, 2437, 1045, 1016 },
    { 494, 494, 2437, 1045, 1016 },
    { 497, 497, 2437, 1045, 1016 },
    { 312, 312, 2446, 0, 1070 },
    { 314, 314, 2436, 0, 1070 },
    { 316, 316, 2436, 0, 1065 },
    { 318, 318, 2447, 0, 1070 },
    { 399, 399, 2442, 1035, 1006 },
    { 422, 422, 2451, 0, 1098 },
};
constexpr s32 kMapFestival = 305;
constexpr u32 kFlagFestivalAlone = 2438;
constexpr u32 kMusicFestivalAlone = 1067;

bool HasStorage(u32 id)
{
    return id >= VARS_FLAGS_FIRST_VAR && id <= VARS_FLAGS_LAST_VAR;
}

// The && binds tighter than the ?:, so null flags give 0 without the call being made.
u32 Check(VarsFlags *flags, u32 n)
{
    return flags != nullptr && VarsFlags_CheckFlag(flags, n) ? 1 : 0;
}

// Keeps the low 16 bits, so a larger value wraps instead of stopping at the top: 65537 is stored
// as 1.
void SetVar16(VarsFlags *flags, u16 id, u32 value)
{
    SystemVars_Set(flags, id, value & 0xFFFF);
}

// Both SYSVAR_COUNTER_MAX - 1 and anything above it give SYSVAR_COUNTER_MAX, so a full counter
// stays full and never wraps to 0.
u32 IncrementSaturating(VarsFlags *flags, u16 id)
{
    const u32 value = SystemVars_Get(flags, id);
    const u32 next = value >= SYSVAR_COUNTER_MAX - 1 ? SYSVAR_COUNTER_MAX : value + 1;
    SystemVars_Set(flags, id, next);
    return next;
}

// An index past its band changes nothing: the next band's flags are others'.
u32 BandOp(VarsFlags *flags, u32 op, u32 first, u32 count, u32 index)
{
    if (index >= count) {
        Debug_AssertFailed();
        return 0;
    }
    return SystemFlags_Op(flags, op, first + index);
}

// Points into the constant table, so the caller owns nothing; null means that the species has no
// variable.
const RoamerOutcomeVar *RoamerOutcomeOf(u32 species)
{
    for (const RoamerOutcomeVar &row : kRoamerOutcomes) {
        if (row.species == species) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

void SystemFlags_Set(VarsFlags *flags, u32 n)
{
    if (flags != nullptr) {
        VarsFlags_SetFlag(flags, n);
    }
}

void SystemFlags_Clear(VarsFlags *flags, u32 n)
{
    if (flags != nullptr) {
        VarsFlags_ClearFlag(flags, n);
    }
}

bool SystemFlags_Check(VarsFlags *flags, u32 n)
{
    return Check(flags, n) != 0;
}

// One entry for the three operations, with op 0 to clear, 1 to set and 2 to test. Only a test
// gives a meaningful result, 0 or 1; the other two return 0. An unknown op is a failed check and
// leaves the flag as it was.
u32 SystemFlags_Op(VarsFlags *flags, u32 op, u32 n)
{
    switch (op) {
    case kOpClear:
        SystemFlags_Clear(flags, n);
        return 0;
    case kOpSet:
        SystemFlags_Set(flags, n);
        return 0;
    case kOpTest:
        return Check(flags, n);
    default:
        Debug_AssertFailed();
        return 0;
    }
}

u32 SystemVars_Set(VarsFlags *flags, u32 id, u32 value)
{
    // An id outside these bounds is a failed check. An id within them but without storage is
    // quietly refused below, and both cases return 0; 1 means that the value was written.
    if (id < VARS_FLAGS_FIRST_VAR || id > kVarIdLimit) {
        Debug_AssertFailed();
        return 0;
    }
    if (flags == nullptr || !HasStorage(id)) {
        return 0;
    }
    *VarsFlags_GetVarAddress(flags, static_cast<u16>(id)) = static_cast<u16>(value);
    return 1;
}

u32 SystemVars_Get(VarsFlags *flags, u32 id)
{
    // Unlike the setter, a read of an id without storage raises no failed check; its 0 cannot be
    // told from a stored 0.
    if (flags == nullptr || !HasStorage(id)) {
        return 0;
    }
    return *VarsFlags_GetVarAddress(flags, static_cast<u16>(id));
}

// The one-line helpers from here on each fix a single flag number and rely on the base functions
// for null flags. Those ending in Op take the operation 0, 1 or 2 of SystemFlags_Op.
void SystemFlags_SetBagAvailable(VarsFlags *flags) { SystemFlags_Set(flags, SYSFLAG_BAG_AVAILABLE); }
bool SystemFlags_IsBagAvailable(VarsFlags *flags) { return SystemFlags_Check(flags, SYSFLAG_BAG_AVAILABLE); }
void SystemFlags_SetPartnerFollowing(VarsFlags *flags) { SystemFlags_Set(flags, SYSFLAG_PARTNER_FOLLOWING); }
void SystemFlags_ClearPartnerFollowing(VarsFlags *flags) { SystemFlags_Clear(flags, SYSFLAG_PARTNER_FOLLOWING); }
bool SystemFlags_IsPartnerFollowing(VarsFlags *flags) { return SystemFlags_Check(flags, SYSFLAG_PARTNER_FOLLOWING); }
u32 SystemFlags_FieldMoveEffectOp(VarsFlags *flags, u32 op)
{
    return SystemFlags_Op(flags, op, SYSFLAG_FIELD_MOVE_EFFECT);
}
u32 SystemFlags_JournalOp(VarsFlags *flags, u32 op) { return SystemFlags_Op(flags, op, SYSFLAG_JOURNAL_ON); }
void SystemFlags_SetGameCleared(VarsFlags *flags) { SystemFlags_Set(flags, SYSFLAG_GAME_CLEARED); }
bool SystemFlags_IsGameCleared(VarsFlags *flags) { return SystemFlags_Check(flags, SYSFLAG_GAME_CLEARED); }
void SystemFlags_SetScriptStepMark(VarsFlags *flags) { SystemFlags_Set(flags, SYSFLAG_SCRIPT_STEP_MARK); }
void SystemFlags_ClearScriptStepMark(VarsFlags *flags) { SystemFlags_Clear(flags, SYSFLAG_SCRIPT_STEP_MARK); }
bool SystemFlags_IsScriptStepMark(VarsFlags *flags) { return SystemFlags_Check(flags, SYSFLAG_SCRIPT_STEP_MARK); }
void SystemFlags_SetContinueAtSpecialWarp(VarsFlags *flags)
{
    SystemFlags_Set(flags, SYSFLAG_CONTINUE_AT_SPECIAL_WARP);
}
void SystemFlags_ClearContinueAtSpecialWarp(VarsFlags *flags)
{
    SystemFlags_Clear(flags, SYSFLAG_CONTINUE_AT_SPECIAL_WARP);
}
bool SystemFlags_IsContinueAtSpecialWarp(VarsFlags *flags)
{
    return SystemFlags_Check(flags, SYSFLAG_CONTINUE_AT_SPECIAL_WARP);
}
void SystemFlags_SetInCatchingZone(VarsFlags *flags) { SystemFlags_Set(flags, SYSFLAG_IN_CATCHING_ZONE); }
void SystemFlags_ClearInCatchingZone(VarsFlags *flags) { SystemFlags_Clear(flags, SYSFLAG_IN_CATCHING_ZONE); }
bool SystemFlags_IsInCatchingZone(VarsFlags *flags) { return SystemFlags_Check(flags, SYSFLAG_IN_CATCHING_ZONE); }

void SystemFlags_SetContestMasterWon(VarsFlags *flags, u32 category)
{
    // A category out of range is ignored without a failed check; adding it to the first flag would
    // reach a flag beyond this group.
    if (category < SYSFLAG_CONTEST_CATEGORIES) {
        SystemFlags_Set(flags, SYSFLAG_CONTEST_MASTER_WON_0 + category);
    }
}

bool SystemFlags_IsContestMasterWon(VarsFlags *flags, u32 category)
{
    return category < SYSFLAG_CONTEST_CATEGORIES && SystemFlags_Check(flags, SYSFLAG_CONTEST_MASTER_WON_0 + category);
}

void SystemFlags_SetRematchActive(VarsFlags *flags) { SystemFlags_Set(flags, SYSFLAG_REMATCH_ACTIVE); }
void SystemFlags_ClearRematchActive(VarsFlags *flags) { SystemFlags_Clear(flags, SYSFLAG_REMATCH_ACTIVE); }
bool SystemFlags_IsRematchActive(VarsFlags *flags) { return SystemFlags_Check(flags, SYSFLAG_REMATCH_ACTIVE); }

void SystemFlags_SetUndergroundStep(VarsFlags *flags, u32 n)
{
    if (n < SYSFLAG_UNDERGROUND_STEPS) {
        SystemFlags_Set(flags, SYSFLAG_UNDERGROUND_STEP_0 + n);
    }
}

bool SystemFlags_IsAltWorldGateOpen(VarsFlags *flags) { return SystemFlags_Check(flags, SYSFLAG_ALT_WORLD_GATE); }
bool SystemFlags_IsSummaryContestPages(VarsFlags *flags)
{
    return SystemFlags_Check(flags, SYSFLAG_SUMMARY_CONTEST_PAGES);
}
void SystemFlags_SetInTransferPark(VarsFlags *flags) { SystemFlags_Set(flags, SYSFLAG_IN_TRANSFER_PARK); }
void SystemFlags_ClearInTransferPark(VarsFlags *flags) { SystemFlags_Clear(flags, SYSFLAG_IN_TRANSFER_PARK); }
bool SystemFlags_IsInTransferPark(VarsFlags *flags) { return SystemFlags_Check(flags, SYSFLAG_IN_TRANSFER_PARK); }
u32 SystemFlags_DarknessLiftedOp(VarsFlags *flags, u32 op)
{
    return SystemFlags_Op(flags, op, SYSFLAG_DARKNESS_LIFTED);
}
u32 SystemFlags_FogClearedOp(VarsFlags *flags, u32 op) { return SystemFlags_Op(flags, op, SYSFLAG_FOG_CLEARED); }
void SystemFlags_SetWatchSuspended(VarsFlags *flags) { SystemFlags_Set(flags, SYSFLAG_WATCH_SUSPENDED); }
void SystemFlags_ClearWatchSuspended(VarsFlags *flags) { SystemFlags_Clear(flags, SYSFLAG_WATCH_SUSPENDED); }
bool SystemFlags_IsWatchSuspended(VarsFlags *flags) { return SystemFlags_Check(flags, SYSFLAG_WATCH_SUSPENDED); }
bool SystemFlags_IsMapObject496Shown(VarsFlags *flags) { return SystemFlags_Check(flags, SYSFLAG_MAP_OBJECT_496); }
bool SystemFlags_IsStorageMsgVariant(VarsFlags *flags)
{
    return SystemFlags_Check(flags, SYSFLAG_STORAGE_MSG_VARIANT);
}

bool SystemFlags_IsRematchTierUnlocked(VarsFlags *flags, u32 tier)
{
    // Tier 0 needs no flag and is open even with null flags. Tiers 1 to 5 use consecutive flags,
    // so tier 3 reads SYSFLAG_REMATCH_TIER_1 + 2; higher tiers are never open.
    if (tier == 0) {
        return true;
    }
    return tier <= 5 && SystemFlags_Check(flags, SYSFLAG_REMATCH_TIER_1 + tier - 1);
}

void SystemFlags_SetOnlineConnected(VarsFlags *flags) { SystemFlags_Set(flags, SYSFLAG_ONLINE_CONNECTED); }
bool SystemFlags_IsUndergroundLinkReady(VarsFlags *flags)
{
    return SystemFlags_Check(flags, SYSFLAG_UNDERGROUND_LINK_READY);
}
void SystemFlags_ClearMapChangeCleared(VarsFlags *flags) { SystemFlags_Clear(flags, SYSFLAG_MAP_CHANGE_CLEARED); }
u32 SystemFlags_FieldMoveEffect2Op(VarsFlags *flags, u32 op)
{
    return SystemFlags_Op(flags, op, SYSFLAG_FIELD_MOVE_EFFECT_2);
}

u32 SystemFlags_DailyEventFlagOp(VarsFlags *flags, u32 op, u32 index)
{
    return BandOp(flags, op, SYSFLAG_DAILY_EVENT_0, SYSFLAG_DAILY_EVENTS, index);
}

void SystemFlags_ClearDailySpecialSeen(VarsFlags *flags, u32 n)
{
    if (n < 2) {
        SystemFlags_Clear(flags, SYSFLAG_DAILY_SPECIAL_SEEN_0 + n);
    }
}

u32 SystemFlags_AltWorldMainFlagOp(VarsFlags *flags, u32 op)
{
    return SystemFlags_Op(flags, op, SYSFLAG_ALT_WORLD_MAIN);
}

u32 SystemFlags_AltWorldFlagOp(VarsFlags *flags, u32 op, u32 index)
{
    // A band of two flags: index 0 or 1 is passed on, and 2 or more is a failed check that returns
    // 0.
    return BandOp(flags, op, SYSFLAG_ALT_WORLD_0, 2, index);
}

u32 SystemFlags_ArrivalFlagOp(VarsFlags *flags, u32 op, u32 index)
{
    return BandOp(flags, op, SYSFLAG_ARRIVED_0, SYSFLAG_ARRIVALS, index);
}

u32 SystemFlags_GetEventMusic(VarsFlags *flags, s32 map)
{
    for (const EventMusic &row : kEventMusic) {
        if (map < row.firstMap || map > row.lastMap) {
            continue;
        }
        if (SystemFlags_Check(flags, row.flag)) {
            // A row without night music never asks the clock. With its flag set, map 73 gives 1042
            // at night and 1013 by day, while map 251 gives 1069 at all hours.
            return row.nightMusic != 0 && Clock_IsNight() ? row.nightMusic : row.dayMusic;
        }
        // Reached only when the row's own flag is clear, so flag 2437 wins over 2438. Of the row
        // 305 to 310, only map 305 has this second chance.
        if (map == kMapFestival && SystemFlags_Check(flags, kFlagFestivalAlone)) {
            return kMusicFestivalAlone;
        }
        return 0;
    }
    return 0;
}

u32 SystemVars_GetStarterSpecies(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_STARTER_SPECIES); }
void SystemVars_SetStarterSpecies(VarsFlags *flags, u32 species) { SetVar16(flags, SYSVAR_STARTER_SPECIES, species); }

// Steps once round the cycle 387, 390, 393 and back to 387. The default covers 393 and also a
// starter not yet stored, so an unset variable gives 387.
u32 SystemVars_GetRivalStarter(VarsFlags *flags)
{
    switch (SystemVars_GetStarterSpecies(flags)) {
    case kSpeciesStarterA:
        return kSpeciesStarterB;
    case kSpeciesStarterB:
        return kSpeciesStarterC;
    default:
        return kSpeciesStarterA;
    }
}

// Gives the one left over by the player's and the rival's choice: 387 gives 393, 390 gives 387,
// and 393 or an unset starter gives 390.
u32 SystemVars_GetThirdStarter(VarsFlags *flags)
{
    switch (SystemVars_GetStarterSpecies(flags)) {
    case kSpeciesStarterA:
        return kSpeciesStarterC;
    case kSpeciesStarterB:
        return kSpeciesStarterA;
    default:
        return kSpeciesStarterB;
    }
}

u32 SystemVars_GetRematchCharge(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_REMATCH_CHARGE); }
void SystemVars_SetRematchCharge(VarsFlags *flags, u32 charge) { SetVar16(flags, SYSVAR_REMATCH_CHARGE, charge); }
u32 SystemVars_GetRematchActiveSteps(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_REMATCH_ACTIVE_STEPS); }
void SystemVars_SetRematchActiveSteps(VarsFlags *flags, u32 steps)
{
    SetVar16(flags, SYSVAR_REMATCH_ACTIVE_STEPS, steps);
}

// Resets the count together with the flag, so the next period starts from 0. The item's charge is
// a separate variable and is not touched.
void SystemVars_EndRematchPeriod(VarsFlags *flags)
{
    SystemFlags_ClearRematchActive(flags);
    SystemVars_SetRematchActiveSteps(flags, 0);
}

u32 SystemVars_GetSizeRecord(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_SIZE_RECORD); }
void SystemVars_SetSizeRecord(VarsFlags *flags, u32 value) { SetVar16(flags, SYSVAR_SIZE_RECORD, value); }

// An index without an entry in the event codes is a failed check and gives 0.
u32 SystemVars_GetUnlockValue(u32 i)
{
    const EventCode *unlock = EventCode_Unlock(i);
    if (unlock == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    return unlock->code;
}

// Stores the unlock's own code instead of a plain 1. SystemVars_IsUnlockSet compares with the same
// code, so another value left in the variable does not count as unlocked.
void SystemVars_SetUnlock(VarsFlags *flags, u32 i)
{
    if (i < SYSVAR_UNLOCKS) {
        SystemVars_Set(flags, SYSVAR_UNLOCK_0 + i, SystemVars_GetUnlockValue(i));
    }
}

void SystemVars_ClearUnlock(VarsFlags *flags, u32 i)
{
    if (i < SYSVAR_UNLOCKS) {
        SystemVars_Set(flags, SYSVAR_UNLOCK_0 + i, 0);
    }
}

bool SystemVars_IsUnlockSet(VarsFlags *flags, u32 i)
{
    // The range test comes first, so an index past the band answers false before either the
    // variable or the code is looked up.
    return i < SYSVAR_UNLOCKS && SystemVars_Get(flags, SYSVAR_UNLOCK_0 + i) == SystemVars_GetUnlockValue(i);
}

u32 SystemVars_GetGiftUnlockValue(u32 i)
{
    const EventCode *check = EventCode_Check(i);
    if (check == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    return check->code;
}

// Works as SystemVars_SetUnlock does, but with the codes from EventCode_Check and a separate band
// of variables.
void SystemVars_SetGiftUnlock(VarsFlags *flags, u32 i)
{
    if (i < SYSVAR_UNLOCKS) {
        SystemVars_Set(flags, SYSVAR_GIFT_UNLOCK_0 + i, SystemVars_GetGiftUnlockValue(i));
    }
}

bool SystemVars_IsGiftUnlockSet(VarsFlags *flags, u32 i)
{
    return i < SYSVAR_UNLOCKS && SystemVars_Get(flags, SYSVAR_GIFT_UNLOCK_0 + i) == SystemVars_GetGiftUnlockValue(i);
}

void SystemVars_IncrementStepCounter(VarsFlags *flags) { IncrementSaturating(flags, SYSVAR_STEP_COUNTER); }
void SystemVars_ClearStepCounter(VarsFlags *flags) { SystemVars_Set(flags, SYSVAR_STEP_COUNTER, 0); }
u32 SystemVars_GetStepCounter(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_STEP_COUNTER); }
void SystemVars_IncrementShopCounter(VarsFlags *flags) { IncrementSaturating(flags, SYSVAR_SHOP_COUNTER); }
u32 SystemVars_GetShopCounter(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_SHOP_COUNTER); }
u32 SystemVars_GetDaysLeft(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_DAYS_LEFT); }
void SystemVars_SetDaysLeft(VarsFlags *flags, u32 days) { SetVar16(flags, SYSVAR_DAYS_LEFT, days); }

void SystemVars_LowerDaysLeft(VarsFlags *flags, u32 days)
{
    const u32 left = SystemVars_GetDaysLeft(flags);
    // Compares before subtracting because the values are unsigned: 5 left less 3 gives 2, and 3
    // left less 5 gives 0, where a plain subtraction would wrap to a huge count.
    SystemVars_SetDaysLeft(flags, left > days ? left - days : 0);
}

// A variable holds 16 bits, so the value is split over two: 0x12345678 stores 0x5678 in the low
// one and 0x1234 in the high one. SystemVars_GetDailyValue32 joins them again, so both must be
// written together.
void SystemVars_SetDailyValue32(VarsFlags *flags, u32 value)
{
    SystemVars_Set(flags, SYSVAR_DAILY_VALUE_LO, value & 0xFFFF);
    SystemVars_Set(flags, SYSVAR_DAILY_VALUE_HI, value >> 16);
}

u32 SystemVars_GetDailyValue32(VarsFlags *flags)
{
    return (SystemVars_Get(flags, SYSVAR_DAILY_VALUE_HI) << 16) | SystemVars_Get(flags, SYSVAR_DAILY_VALUE_LO);
}

void SystemVars_RandomizeDailyValue32(VarsFlags *flags)
{
    // Two separate statements fix the order of the draws; within one expression C++ would leave
    // open which call runs first.
    const u32 low = Random_Next();
    const u32 high = Random_Next();
    SystemVars_SetDailyValue32(flags, high * 65536u + low);
}

void SystemVars_UpdateDailyValue32(SaveData *save)
{
    if (save == nullptr) {
        return;
    }
    // Makes no new draw: the value follows from the random number kept by the trainer groups, so
    // the same number gives the same value. The arithmetic wraps at 32 bits. For example, 1 gives
    // 1103527590, which is stored as low 32422 and high 16838.
    const u32 random = TrainerGroups_GetCurrentRandom(SaveData_GetTrainerGroups(save));
    SystemVars_SetDailyValue32(SaveData_GetVarsFlags(save), random * kLcgMultiplier + kLcgIncrement);
}

u32 SystemVars_GetPartnerTrainer(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_PARTNER_TRAINER); }
void SystemVars_SetPartnerTrainer(VarsFlags *flags, u32 trainer) { SetVar16(flags, SYSVAR_PARTNER_TRAINER, trainer); }
u32 SystemVars_GetRecordMax(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_RECORD_MAX); }

void SystemVars_RaiseRecordMax(VarsFlags *flags, u32 value)
{
    // The record only ever rises; an equal or smaller value leaves it unchanged.
    if (value > SystemVars_GetRecordMax(flags)) {
        SetVar16(flags, SYSVAR_RECORD_MAX, value);
    }
}

u32 SystemVars_GetLuckyNumber(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_LUCKY_NUMBER); }

void SystemVars_RollLuckyNumber(SaveData *save)
{
    if (save != nullptr) {
        SystemVars_Set(SaveData_GetVarsFlags(save), SYSVAR_LUCKY_NUMBER, Random_Next() % kLuckySpan + kLuckyFirst);
    }
}

// Counts 0 to 127: a stored 126 becomes 127 and returns false, then 127 becomes 0 and returns
// true, so one call in 128 reports a wrap. The >= also brings a stored value above 127 back to 0.
bool SystemVars_StepWrapCounter(VarsFlags *flags)
{
    const u32 next = SystemVars_Get(flags, SYSVAR_STEP_WRAP_COUNTER) + 1;
    const bool wrapped = next >= kStepWrap;
    SystemVars_Set(flags, SYSVAR_STEP_WRAP_COUNTER, wrapped ? 0 : next);
    return wrapped;
}

u32 SystemVars_GetStepWrapCounter(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_STEP_WRAP_COUNTER); }
void SystemVars_SetLastBattleTurns(VarsFlags *flags, u32 turns) { SetVar16(flags, SYSVAR_LAST_BATTLE_TURNS, turns); }
u32 SystemVars_GetLastBattleTurns(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_LAST_BATTLE_TURNS); }

u32 SystemVars_GetFacilityGrade(VarsFlags *flags, u32 n)
{
    // An index past the grades reads 0 and the setter ignores it, neither raising a failed check.
    return n < SYSVAR_FACILITY_GRADES ? SystemVars_Get(flags, SYSVAR_FACILITY_GRADE_0 + n) : 0;
}

void SystemVars_SetFacilityGrade(VarsFlags *flags, u32 n, u32 grade)
{
    if (n < SYSVAR_FACILITY_GRADES) {
        SetVar16(flags, static_cast<u16>(SYSVAR_FACILITY_GRADE_0 + n), grade);
    }
}

u32 SystemVars_GetSpecialTradeMark(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_SPECIAL_TRADE_MARK); }
void SystemVars_SetSpecialTradeMark(VarsFlags *flags, u32 mark) { SetVar16(flags, SYSVAR_SPECIAL_TRADE_MARK, mark); }
u32 SystemVars_GetGiftMark(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_GIFT_MARK); }
void SystemVars_SetGiftMark(VarsFlags *flags, u32 mark) { SetVar16(flags, SYSVAR_GIFT_MARK, mark); }

void SystemVars_SetRoamerOutcome(VarsFlags *flags, u32 species, u32 value)
{
    if (const RoamerOutcomeVar *row = RoamerOutcomeOf(species)) {
        SetVar16(flags, row->variable, value);
    }
}

u32 SystemVars_GetRoamerOutcome(VarsFlags *flags, u32 species)
{
    const RoamerOutcomeVar *row = RoamerOutcomeOf(species);
    return row != nullptr ? SystemVars_Get(flags, row->variable) : 0;
}

u32 SystemVars_GetFacilityValue(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_FACILITY_VALUE); }
void SystemVars_SetFacilityValue(VarsFlags *flags, u32 value) { SetVar16(flags, SYSVAR_FACILITY_VALUE, value); }

u32 SystemVars_PickDailySpecial(VarsFlags *flags)
{
    u32 count = 0;
    for (u32 i = 0; i < SYSFLAG_DAILY_EVENTS; i++) {
        count += SystemFlags_Check(flags, SYSFLAG_DAILY_EVENT_0 + i) ? 1 : 0;
    }
    const DailyTier *tier = &kDailyTiers[0];
    // Needs no end test because the last tier asks for 0 flags and so always stops the loop. With
    // 9 flags set the first tier fails and the second, which needs 8, is taken.
    while (count < tier->minFlags) {
        tier++;
    }
    // The threshold itself still passes: in the middle tier draws 0 to 75 give a special, 76
    // chances in 100, and the second draw then picks 0 to 11.
    if (Random_Next() % 100 > tier->threshold) {
        return SYSVAR_NO_DAILY_SPECIAL;
    }
    return Random_Next() % tier->span;
}

// Starts a new daily special: both seen flags are cleared, and the pick and its slot are stored.
// Only the low byte of the pick is kept, which holds every special from 0 to 14. The slot, 0 to 4,
// is drawn even when no special was picked.
void SystemVars_SetDailySpecial(VarsFlags *flags)
{
    SystemFlags_ClearDailySpecialSeen(flags, 0);
    SystemFlags_ClearDailySpecialSeen(flags, 1);
    SystemVars_Set(flags, SYSVAR_DAILY_SPECIAL, SystemVars_PickDailySpecial(flags) & 0xFF);
    SystemVars_Set(flags, SYSVAR_DAILY_SPECIAL_SLOT, Random_Next() % kDailySpecialSlots);
}

void SystemVars_UpdateDailySpecial(SaveData *save)
{
    if (save == nullptr) {
        return;
    }
    const s32 map = SaveData_GetFieldSaveState(save)->current.mapId;
    // While the saved current map is one of these two, the whole update is skipped, so the
    // special, its slot and the seen flags all stay as they were.
    if (map == kMapKeepsDailySpecialA || map == kMapKeepsDailySpecialB) {
        return;
    }
    SystemVars_SetDailySpecial(SaveData_GetVarsFlags(save));
}

// Reads back the byte stored by SystemVars_SetDailySpecial. Since 0 is itself a valid special,
// null flags look the same as special 0.
u32 SystemVars_GetDailySpecial(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_DAILY_SPECIAL); }
u32 SystemVars_GetDailySpecialSlot(VarsFlags *flags) { return SystemVars_Get(flags, SYSVAR_DAILY_SPECIAL_SLOT); }
