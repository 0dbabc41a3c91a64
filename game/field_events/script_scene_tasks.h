#pragma once
// The field tasks, scenes and set-ups that scripts hand the player to and
// that are not built yet: each has its final name and arguments and does
// the least. The tasks take no frames: nothing is pushed and the caller
// yields one frame in their place (the egg hatches at once); the gimmick
// and prop scenes are done as they start, the prop animations change
// nothing, the special encounters draw no entries, and the roamers and the
// in-game trade keep their records in memory only. A call without
// a field system to act on gives false.
// Sources: script_scene_tasks.cpp.
#include "game/field_events/in_game_trade.h"
#include "zul/types.h"

struct CreatureRecord;
struct FieldSystem;
struct FieldTask;
struct SaveData;

inline constexpr u32 ROAMER_COUNT = 6;
inline constexpr u32 IN_GAME_TRADE_WANTED_OFFSET = 76;
inline constexpr u32 IN_GAME_TRADE_MIN_SIZE = 80;

// A task of no frames (false without a task to hand it to).
bool FieldTask_CallEndingAtOnce(FieldTask *task);

// The first party egg ready to hatch, hatched (false when there is none).
bool FieldTask_CallEggHatch(FieldTask *task);
// The slot machine's play; the play's value (0 until it is built) is
// written to *value.
bool FieldTask_CallSlotMachine(FieldTask *task, u32 machine, u16 *value);
// The accessory exchange, the 22-entry list screen of 599.
bool AccessoryExchange_StartTask(FieldTask *task);
inline constexpr auto FieldTask_CallListScreen = AccessoryExchange_StartTask;
bool FieldTask_CallCommActionScreen(FieldTask *task);
bool FieldTask_CallRankingBoard(FieldTask *task, u32 kind);
bool FieldTask_CallFieldScreen569(FieldTask *task, u16 *result);

// The scene of the map gimmick of that kind (6 or 7) with its two values.
bool FieldTask_CallGimmickScene(FieldTask *task, u32 kind, u32 a, u32 b);
// A map prop's scene; false (reported) when the map has no such prop.
bool FieldTask_CallPropScene(FieldTask *task, u32 prop, u32 a, u32 b);
void PropAnimation_Create(FieldSystem *fieldSystem, u32 tag);
void PropAnimation_Play(FieldSystem *fieldSystem, u32 tag, u32 reverse);
void Prop496_SetAnimations(FieldSystem *fieldSystem);

void SpecialEncounter_NewDailyPair(SaveData *save);
u32 SpecialEncounter_GetDaily(SaveData *save);
void SpecialEncounter_MarkFlag(SaveData *save);
u32 SpecialEncounter_IsFlagMarked(SaveData *save);

struct RoamerRecord {
    u16 species;
    u8 level;
    u8 active;
    u32 personality;
    u32 ivWord;
};
// Roamer 0-5; another changes nothing.
void Roamer_Start(SaveData *save, u32 roamer, u32 species, u32 level, u32 personality, u32 ivWord);
const RoamerRecord *Roamer_Get(SaveData *save, u32 roamer);
void Roamer_ClearStandIn();

// The trade member (heap 11), or null for a trade above 3, a member too
// short or an empty heap.
void *InGameTrade_Load(u32 trade);
u32 InGameTrade_GetOfferedSpecies(const void *trade);
u32 InGameTrade_GetWantedSpecies(const void *trade);
bool InGameTrade_CallTask(FieldTask *task, void *trade, u32 partySlot);
