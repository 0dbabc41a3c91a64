/*
 * Answers script requests for scenes and small screens within the call itself: the task is checked
 * for a field system, a result value is written where there is one, and true comes back with no
 * child task pushed. Hatching an egg does its work on the spot. Roamers and special encounters
 * keep their records in static maps keyed by the save's address, so these last until they are
 * cleared or the program ends. An in-game trade is loaded first, then read for its two species and
 * handed to the trade call.
 */
#include "game/field_events/script_scene_tasks.h"

#include "game/data/party.h"
#include "game/field/day_care.h"
#include "game/field/field_system.h"
#include "game/field/map_props.h"
#include "game/field_events/field_task.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <array>
#include <map>

namespace {


// Callers test this first in their conditions, so the reads of task->fieldSystem that follow need
// no null test of their own.
bool CanPush(FieldTask *task)
{
    return task != nullptr && task->fieldSystem != nullptr;
}

struct SpecialEncounterState {
    u32 daily = 0;
    bool flag = false;
};

// Writers index the map with [], which adds a zeroed entry for a new save; readers use find, so
// asking adds nothing.
std::map<const SaveData *, SpecialEncounterState> &EncounterStates()
{
    static std::map<const SaveData *, SpecialEncounterState> states;
    return states;
}

// Indexing a new save adds all six records zeroed: after Roamer_Start for roamer 2 alone,
// Roamer_Get for roamer 4 gives a record with active 0, not null.
std::map<const SaveData *, std::array<RoamerRecord, ROAMER_COUNT>> &Roamers()
{
    static std::map<const SaveData *, std::array<RoamerRecord, ROAMER_COUNT>> roamers;
    return roamers;
}

// Joins four bytes, lowest first, so the offset needs no alignment: hex bytes 34 12 00 80 give
// 0x80001234. The top byte is widened before its shift to stay clear of the sign bit.
u32 ReadWord(const void *trade, u32 offset)
{
    const auto *bytes = static_cast<const u8 *>(trade);
    return static_cast<u32>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16)
        | static_cast<u32>(bytes[offset + 3]) << 24;
}

} // namespace

bool FieldTask_CallEndingAtOnce(FieldTask *task)
{
    // A task of no frames: nothing is pushed, and the caller's yield is
    // the frame it would have taken.
    return CanPush(task);
}

// Hatches one egg per call; a party with two ready eggs needs two calls.
bool FieldTask_CallEggHatch(FieldTask *task)
{
    if (!CanPush(task) || task->fieldSystem->saveData == nullptr) {
        return false;
    }
    CreatureRecord *egg = Party_FindHatchableEgg(SaveData_GetParty(task->fieldSystem->saveData));
    if (egg == nullptr) {
        return false;
    }
    Egg_Hatch(egg, HEAP_ID_FIELD_TASK);
    return true;
}

bool FieldTask_CallSlotMachine(FieldTask *task, u32, u16 *value)
{
    if (!CanPush(task)) {
        return false;
    }
    if (value != nullptr) {
        *value = 0;
    }
    return FieldTask_CallEndingAtOnce(task);
}

bool AccessoryExchange_StartTask(FieldTask *task)
{
    return FieldTask_CallEndingAtOnce(task);
}

bool FieldTask_CallCommActionScreen(FieldTask *task)
{
    return FieldTask_CallEndingAtOnce(task);
}

bool FieldTask_CallRankingBoard(FieldTask *task, u32)
{
    // No board is drawn yet, so there is no press to wait for.
    return FieldTask_CallEndingAtOnce(task);
}

bool FieldTask_CallFieldScreen569(FieldTask *task, u16 *result)
{
    if (!CanPush(task)) {
        return false;
    }
    if (result != nullptr) {
        *result = 0;
    }
    return FieldTask_CallEndingAtOnce(task);
}

bool FieldTask_CallGimmickScene(FieldTask *task, u32, u32, u32)
{
    return FieldTask_CallEndingAtOnce(task);
}

bool FieldTask_CallPropScene(FieldTask *task, u32 prop, u32, u32)
{
    if (!CanPush(task)) {
        return false;
    }
    // The lookup only proves that the map has the prop; the prop itself is left as it was.
    auto *props = static_cast<MapProp *>(task->fieldSystem->mapProps);
    if (props == nullptr || MapProp_FindByModelId(props, prop) == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    return FieldTask_CallEndingAtOnce(task);
}

void PropAnimation_Create(FieldSystem *, u32)
{
}

void PropAnimation_Play(FieldSystem *, u32, u32)
{
}

void Prop496_SetAnimations(FieldSystem *)
{
}

void SpecialEncounter_NewDailyPair(SaveData *save)
{
    EncounterStates()[save].daily = 0;
}

u32 SpecialEncounter_GetDaily(SaveData *save)
{
    auto found = EncounterStates().find(save);
    return found != EncounterStates().end() ? found->second.daily : 0;
}

void SpecialEncounter_MarkFlag(SaveData *save)
{
    EncounterStates()[save].flag = true;
}

u32 SpecialEncounter_IsFlagMarked(SaveData *save)
{
    auto found = EncounterStates().find(save);
    return found != EncounterStates().end() && found->second.flag ? 1 : 0;
}

void Roamer_Start(SaveData *save, u32 roamer, u32 species, u32 level, u32 personality, u32 ivWord)
{
    if (roamer >= ROAMER_COUNT) {
        return;
    }
    Roamers()[save][roamer] = RoamerRecord { static_cast<u16>(species), static_cast<u8>(level), 1, personality,
        ivWord };
}

const RoamerRecord *Roamer_Get(SaveData *save, u32 roamer)
{
    auto found = Roamers().find(save);
    if (found == Roamers().end() || roamer >= ROAMER_COUNT) {
        return nullptr;
    }
    return &found->second[roamer];
}

// Drops the records of every save at once, so pointers got from Roamer_Get are dead afterwards.
void Roamer_ClearStandIn()
{
    Roamers().clear();
    EncounterStates().clear();
}

void *InGameTrade_Load(u32 trade)
{
    // The minimum of 80 bytes covers the wanted-species word at offsets 76 to 79, which the
    // getters read without a check.
    if (trade >= IN_GAME_TRADE_COUNT || Archive_GetMemberCountById(IN_GAME_TRADE_ARCHIVE) <= trade
        || Archive_GetMemberSizeById(IN_GAME_TRADE_ARCHIVE, trade) < IN_GAME_TRADE_MIN_SIZE) {
        return nullptr;
    }
    return Archive_LoadMemberById(IN_GAME_TRADE_ARCHIVE, trade, HEAP_ID_FIELD);
}

u32 InGameTrade_GetOfferedSpecies(const void *trade)
{
    return ReadWord(trade, 0) & 0xFFFF;
}

u32 InGameTrade_GetWantedSpecies(const void *trade)
{
    return ReadWord(trade, IN_GAME_TRADE_WANTED_OFFSET) & 0xFFFF;
}

bool InGameTrade_CallTask(FieldTask *task, void *trade, u32 partySlot)
{
    // Slots count from 0, so an empty party refuses each slot. The trade block is not freed here
    // and stays with the caller.
    if (!CanPush(task) || trade == nullptr || task->fieldSystem->saveData == nullptr
        || partySlot >= Party_GetCount(SaveData_GetParty(task->fieldSystem->saveData))) {
        return false;
    }
    return FieldTask_CallEndingAtOnce(task);
}
