#pragma once
// Named accessors for the reserved band of saved flags (2400-2548) and
// variables (0x4030-0x4064) that native code reads and writes all over the
// game. Everything lives in save block 4 (VarsFlags); these add no data.
// Each accessor pins one number, a few add a small rule (saturating
// counters, unlock codes, derived starters, the daily special pick). A null
// block reads 0 and writes nothing. Indexed accessors keep to their band:
// an index past it asserts and changes nothing (tests give 0) rather than
// reaching the next band's flags. Main thread only.
//
// Sources: system_flags.cpp.
#include "zul/types.h"

struct SaveData;
struct VarsFlags;

inline constexpr u32 SYSFLAG_BAG_AVAILABLE = 2400;
inline constexpr u32 SYSFLAG_PARTNER_FOLLOWING = 2401;
inline constexpr u32 SYSFLAG_FIELD_MOVE_EFFECT = 2402;
inline constexpr u32 SYSFLAG_JOURNAL_ON = 2403;
inline constexpr u32 SYSFLAG_GAME_CLEARED = 2404;
inline constexpr u32 SYSFLAG_SCRIPT_STEP_MARK = 2405;
inline constexpr u32 SYSFLAG_CONTINUE_AT_SPECIAL_WARP = 2406;
inline constexpr u32 SYSFLAG_IN_CATCHING_ZONE = 2407;
inline constexpr u32 SYSFLAG_CONTEST_MASTER_WON_0 = 2408;
inline constexpr u32 SYSFLAG_REMATCH_ACTIVE = 2413;
inline constexpr u32 SYSFLAG_UNDERGROUND_STEP_0 = 2414;
inline constexpr u32 SYSFLAG_ALT_WORLD_GATE = 2423;
inline constexpr u32 SYSFLAG_SUMMARY_CONTEST_PAGES = 2424;
inline constexpr u32 SYSFLAG_IN_TRANSFER_PARK = 2425;
inline constexpr u32 SYSFLAG_DARKNESS_LIFTED = 2426;
inline constexpr u32 SYSFLAG_FOG_CLEARED = 2427;
inline constexpr u32 SYSFLAG_WATCH_SUSPENDED = 2428;
inline constexpr u32 SYSFLAG_MAP_OBJECT_496 = 2429;
inline constexpr u32 SYSFLAG_STORAGE_MSG_VARIANT = 2430;
inline constexpr u32 SYSFLAG_REMATCH_TIER_1 = 2431;
inline constexpr u32 SYSFLAG_ONLINE_CONNECTED = 2444;
inline constexpr u32 SYSFLAG_UNDERGROUND_LINK_READY = 2450;
inline constexpr u32 SYSFLAG_MAP_CHANGE_CLEARED = 2452;
inline constexpr u32 SYSFLAG_FIELD_MOVE_EFFECT_2 = 2454;
inline constexpr u32 SYSFLAG_DAILY_EVENT_0 = 2455;
inline constexpr u32 SYSFLAG_DAILY_SPECIAL_SEEN_0 = 2475;
inline constexpr u32 SYSFLAG_ALT_WORLD_MAIN = 2477;
inline constexpr u32 SYSFLAG_ALT_WORLD_0 = 2478;
inline constexpr u32 SYSFLAG_ARRIVED_0 = 2480;

inline constexpr u32 SYSFLAG_CONTEST_CATEGORIES = 5;
inline constexpr u32 SYSFLAG_UNDERGROUND_STEPS = 6;
inline constexpr u32 SYSFLAG_DAILY_EVENTS = 20;
inline constexpr u32 SYSFLAG_ARRIVALS = 69;

inline constexpr u16 SYSVAR_STARTER_SPECIES = 0x4030;
inline constexpr u16 SYSVAR_REMATCH_CHARGE = 0x4033;
inline constexpr u16 SYSVAR_REMATCH_ACTIVE_STEPS = 0x4034;
inline constexpr u16 SYSVAR_SIZE_RECORD = 0x4035;
inline constexpr u16 SYSVAR_UNLOCK_0 = 0x4036;
inline constexpr u16 SYSVAR_STEP_COUNTER = 0x403A;
inline constexpr u16 SYSVAR_DAYS_LEFT = 0x403B;
inline constexpr u16 SYSVAR_DAILY_VALUE_LO = 0x403C;
inline constexpr u16 SYSVAR_DAILY_VALUE_HI = 0x403D;
inline constexpr u16 SYSVAR_UNDERGROUND_COUNT_A = 0x403E;
inline constexpr u16 SYSVAR_PARTNER_TRAINER = 0x403F;
inline constexpr u16 SYSVAR_RECORD_MAX = 0x4040;
inline constexpr u16 SYSVAR_LUCKY_NUMBER = 0x4041;
inline constexpr u16 SYSVAR_SHOP_COUNTER = 0x4042;
inline constexpr u16 SYSVAR_GIFT_UNLOCK_0 = 0x4043;
inline constexpr u16 SYSVAR_UNDERGROUND_COUNT_B = 0x4047;
inline constexpr u16 SYSVAR_UNDERGROUND_COUNT_C = 0x4048;
inline constexpr u16 SYSVAR_UNDERGROUND_COUNT_D = 0x4049;
inline constexpr u16 SYSVAR_STEP_WRAP_COUNTER = 0x404A;
inline constexpr u16 SYSVAR_ALT_WORLD_VALUE = 0x404B;
inline constexpr u16 SYSVAR_LAST_BATTLE_TURNS = 0x404D;
inline constexpr u16 SYSVAR_DAILY_SPECIAL = 0x404E;
inline constexpr u16 SYSVAR_FACILITY_GRADE_0 = 0x404F;
inline constexpr u16 SYSVAR_UNDERGROUND_COUNT_E = 0x4054;
inline constexpr u16 SYSVAR_ALT_WORLD_STAGE = 0x4055;
inline constexpr u16 SYSVAR_SPECIAL_TRADE_MARK = 0x4056;
inline constexpr u16 SYSVAR_GIFT_MARK = 0x4057;
inline constexpr u16 SYSVAR_DAILY_SPECIAL_SLOT = 0x405A;
inline constexpr u16 SYSVAR_ALT_WORLD_STEP = 0x405B;
inline constexpr u16 SYSVAR_FACILITY_VALUE = 0x4064;

inline constexpr u32 SYSVAR_UNLOCKS = 4;
inline constexpr u32 SYSVAR_FACILITY_GRADES = 5;
inline constexpr u32 SYSVAR_COUNTER_MAX = 10000;
inline constexpr u32 SYSVAR_NO_DAILY_SPECIAL = 255;

// Generic operations. Op: 0 clear, 1 set, 2 test; another op asserts and
// gives 0.
void SystemFlags_Set(VarsFlags *flags, u32 n);
void SystemFlags_Clear(VarsFlags *flags, u32 n);
bool SystemFlags_Check(VarsFlags *flags, u32 n);
u32 SystemFlags_Op(VarsFlags *flags, u32 op, u32 n);
// 1 when written; an id outside 0x4000-0x8000 asserts, and one without
// storage (past 0x411F) writes nothing: both give 0.
u32 SystemVars_Set(VarsFlags *flags, u32 id, u32 value);
u32 SystemVars_Get(VarsFlags *flags, u32 id);

void SystemFlags_SetBagAvailable(VarsFlags *flags);
bool SystemFlags_IsBagAvailable(VarsFlags *flags);
void SystemFlags_SetPartnerFollowing(VarsFlags *flags);
void SystemFlags_ClearPartnerFollowing(VarsFlags *flags);
bool SystemFlags_IsPartnerFollowing(VarsFlags *flags);
u32 SystemFlags_FieldMoveEffectOp(VarsFlags *flags, u32 op);
u32 SystemFlags_JournalOp(VarsFlags *flags, u32 op);
void SystemFlags_SetGameCleared(VarsFlags *flags);
bool SystemFlags_IsGameCleared(VarsFlags *flags);
void SystemFlags_SetScriptStepMark(VarsFlags *flags);
void SystemFlags_ClearScriptStepMark(VarsFlags *flags);
bool SystemFlags_IsScriptStepMark(VarsFlags *flags);
void SystemFlags_SetContinueAtSpecialWarp(VarsFlags *flags);
void SystemFlags_ClearContinueAtSpecialWarp(VarsFlags *flags);
bool SystemFlags_IsContinueAtSpecialWarp(VarsFlags *flags);
void SystemFlags_SetInCatchingZone(VarsFlags *flags);
void SystemFlags_ClearInCatchingZone(VarsFlags *flags);
bool SystemFlags_IsInCatchingZone(VarsFlags *flags);
// Category 0-4; others do nothing or give 0.
void SystemFlags_SetContestMasterWon(VarsFlags *flags, u32 category);
bool SystemFlags_IsContestMasterWon(VarsFlags *flags, u32 category);
void SystemFlags_SetRematchActive(VarsFlags *flags);
void SystemFlags_ClearRematchActive(VarsFlags *flags);
bool SystemFlags_IsRematchActive(VarsFlags *flags);
// Step n 0-5; others do nothing.
void SystemFlags_SetUndergroundStep(VarsFlags *flags, u32 n);
bool SystemFlags_IsAltWorldGateOpen(VarsFlags *flags);
bool SystemFlags_IsSummaryContestPages(VarsFlags *flags);
void SystemFlags_SetInTransferPark(VarsFlags *flags);
void SystemFlags_ClearInTransferPark(VarsFlags *flags);
bool SystemFlags_IsInTransferPark(VarsFlags *flags);
u32 SystemFlags_DarknessLiftedOp(VarsFlags *flags, u32 op);
u32 SystemFlags_FogClearedOp(VarsFlags *flags, u32 op);
void SystemFlags_SetWatchSuspended(VarsFlags *flags);
void SystemFlags_ClearWatchSuspended(VarsFlags *flags);
bool SystemFlags_IsWatchSuspended(VarsFlags *flags);
bool SystemFlags_IsMapObject496Shown(VarsFlags *flags);
bool SystemFlags_IsStorageMsgVariant(VarsFlags *flags);
// Tier 0 always passes; tiers 1-5 test their flag; others give 0.
bool SystemFlags_IsRematchTierUnlocked(VarsFlags *flags, u32 tier);
void SystemFlags_SetOnlineConnected(VarsFlags *flags);
bool SystemFlags_IsUndergroundLinkReady(VarsFlags *flags);
void SystemFlags_ClearMapChangeCleared(VarsFlags *flags);
u32 SystemFlags_FieldMoveEffect2Op(VarsFlags *flags, u32 op);
// Index 0-19 / 0-68; a larger index asserts, changes nothing and tests 0.
u32 SystemFlags_DailyEventFlagOp(VarsFlags *flags, u32 op, u32 index);
void SystemFlags_ClearDailySpecialSeen(VarsFlags *flags, u32 n);
u32 SystemFlags_AltWorldMainFlagOp(VarsFlags *flags, u32 op);
// Index 0 or 1; others change nothing.
u32 SystemFlags_AltWorldFlagOp(VarsFlags *flags, u32 op, u32 index);
u32 SystemFlags_ArrivalFlagOp(VarsFlags *flags, u32 op, u32 index);
// The map's event music, or 0 for none.
u32 SystemFlags_GetEventMusic(VarsFlags *flags, s32 map);

u32 SystemVars_GetStarterSpecies(VarsFlags *flags);
void SystemVars_SetStarterSpecies(VarsFlags *flags, u32 species);
u32 SystemVars_GetRivalStarter(VarsFlags *flags);
u32 SystemVars_GetThirdStarter(VarsFlags *flags);
u32 SystemVars_GetRematchCharge(VarsFlags *flags);
void SystemVars_SetRematchCharge(VarsFlags *flags, u32 charge);
u32 SystemVars_GetRematchActiveSteps(VarsFlags *flags);
void SystemVars_SetRematchActiveSteps(VarsFlags *flags, u32 steps);
void SystemVars_EndRematchPeriod(VarsFlags *flags);
u32 SystemVars_GetSizeRecord(VarsFlags *flags);
void SystemVars_SetSizeRecord(VarsFlags *flags, u32 value);
// The four unlock codes (i 0-3; another i asserts and gives 0).
u32 SystemVars_GetUnlockValue(u32 i);
void SystemVars_SetUnlock(VarsFlags *flags, u32 i);
void SystemVars_ClearUnlock(VarsFlags *flags, u32 i);
bool SystemVars_IsUnlockSet(VarsFlags *flags, u32 i);
u32 SystemVars_GetGiftUnlockValue(u32 i);
void SystemVars_SetGiftUnlock(VarsFlags *flags, u32 i);
bool SystemVars_IsGiftUnlockSet(VarsFlags *flags, u32 i);
// Older names of the gift unlocks, kept for their callers.
inline bool SystemVars_IsAtExpectedValue(VarsFlags *flags, u32 i) { return SystemVars_IsGiftUnlockSet(flags, i); }
inline void EventMarker_Set(VarsFlags *flags, u32 i) { SystemVars_SetGiftUnlock(flags, i); }
// Saturate at 10000.
void SystemVars_IncrementStepCounter(VarsFlags *flags);
void SystemVars_ClearStepCounter(VarsFlags *flags);
u32 SystemVars_GetStepCounter(VarsFlags *flags);
void SystemVars_IncrementShopCounter(VarsFlags *flags);
u32 SystemVars_GetShopCounter(VarsFlags *flags);
u32 SystemVars_GetDaysLeft(VarsFlags *flags);
void SystemVars_SetDaysLeft(VarsFlags *flags, u32 days);
// Lowers the countdown by the elapsed days, not below 0.
void SystemVars_LowerDaysLeft(VarsFlags *flags, u32 days);
void SystemVars_SetDailyValue32(VarsFlags *flags, u32 value);
u32 SystemVars_GetDailyValue32(VarsFlags *flags);
void SystemVars_RandomizeDailyValue32(VarsFlags *flags);
void SystemVars_UpdateDailyValue32(SaveData *save);
u32 SystemVars_GetPartnerTrainer(VarsFlags *flags);
void SystemVars_SetPartnerTrainer(VarsFlags *flags, u32 trainer);
u32 SystemVars_GetRecordMax(VarsFlags *flags);
// Raises the record to value when that is higher.
void SystemVars_RaiseRecordMax(VarsFlags *flags, u32 value);
u32 SystemVars_GetLuckyNumber(VarsFlags *flags);
void SystemVars_RollLuckyNumber(SaveData *save);
// 0-127; the step that would reach 128 stores 0 and answers true.
bool SystemVars_StepWrapCounter(VarsFlags *flags);
u32 SystemVars_GetStepWrapCounter(VarsFlags *flags);
void SystemVars_SetLastBattleTurns(VarsFlags *flags, u32 turns);
u32 SystemVars_GetLastBattleTurns(VarsFlags *flags);
// Grade n 0-4; others read 0 and write nothing.
u32 SystemVars_GetFacilityGrade(VarsFlags *flags, u32 n);
void SystemVars_SetFacilityGrade(VarsFlags *flags, u32 n, u32 grade);
u32 SystemVars_GetSpecialTradeMark(VarsFlags *flags);
void SystemVars_SetSpecialTradeMark(VarsFlags *flags, u32 mark);
u32 SystemVars_GetGiftMark(VarsFlags *flags);
void SystemVars_SetGiftMark(VarsFlags *flags, u32 mark);
// Species 144, 145, 146, 481 and 488; others write nothing, read 0.
void SystemVars_SetRoamerOutcome(VarsFlags *flags, u32 species, u32 value);
u32 SystemVars_GetRoamerOutcome(VarsFlags *flags, u32 species);
u32 SystemVars_GetFacilityValue(VarsFlags *flags);
void SystemVars_SetFacilityValue(VarsFlags *flags, u32 value);

// 0-14, or 255 for none, tiered by how many daily-event flags are set.
u32 SystemVars_PickDailySpecial(VarsFlags *flags);
// Clears the two seen flags and rolls the special and its slot (0-4).
void SystemVars_SetDailySpecial(VarsFlags *flags);
// As SetDailySpecial, except on maps 457 and 464, where nothing changes.
void SystemVars_UpdateDailySpecial(SaveData *save);
u32 SystemVars_GetDailySpecial(VarsFlags *flags);
u32 SystemVars_GetDailySpecialSlot(VarsFlags *flags);
