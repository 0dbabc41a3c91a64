/*
 * Applies the encounter rules that follow from a battle, a step or the date. After a battle the
 * opponent is matched to an active roamer by species; its record is then updated or cleared, a
 * story variable may be set, and roamers on the player's map are moved. The other functions
 * relocate all roamers, adjust an encounter chance by date and count down the item steps. Roamers
 * and the step counter live in the save's special-encounter block.
 */
#include "game/field_events/encounters/encounter_hooks.h"

#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/data/world/encounter_block.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/player/field_input.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/roaming_creatures.h"
#include "game/field_events/encounters/wild_encounter.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/clock.h"
#include "game/system/numbers/random.h"

#include <cstring>

namespace {

constexpr u32 kOpponentSlot = 1;
constexpr u16 kFateCaught = 1;
constexpr u16 kFateDefeated = 2;
// 30 in 100 battles without a roamer still move those on the map.
constexpr u32 kMoveWithoutRoamer = 29;

struct RoamerStoryVar {
    u16 species;
    u16 var;
};

// A species missing from this table gets 0 from Roamer_GetStoryVar, which SetStoryVar takes as
// nothing to write. A new roamer with a story variable needs a row here.
constexpr RoamerStoryVar kStoryVars[] = {
    { 144, 0x4060 }, { 145, 0x405F }, { 146, 0x405E }, { 481, 0x4059 }, { 488, 0x4058 },
};

void SetStoryVar(SaveData *save, u32 species, u16 value)
{
    const u16 var = Roamer_GetStoryVar(species);
    if (var == 0) {
        return;
    }
    if (u16 *slot = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), var)) {
        *slot = value;
    }
}

u32 CurrentMap(const FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : ROAMER_MAP_NONE;
}

} // namespace

u16 Roamer_GetStoryVar(u32 species)
{
    for (const RoamerStoryVar &entry : kStoryVars) {
        if (entry.species == species) {
            return entry.var;
        }
    }
    return 0;
}

void FieldSystem_UpdateRoamersAfterBattle(FieldSystem *fieldSystem, const BattleSetup *setup)
{
    SaveData *save = fieldSystem->saveData;
    SpecialEncounters *block = SaveData_GetSpecialEncounters(save);
    const Party *opponents = setup->parties[kOpponentSlot];
    const CreatureRecord *opponent = opponents != nullptr && Party_GetCount(opponents) > 0
        ? Party_GetCreature(opponents, 0)
        : nullptr;
    // Species 0 stands for no opponent and keeps the slot search from running, so the battle is
    // handled as one without a roamer.
    const u32 species = opponent != nullptr ? Creature_GetValue(opponent, CREATURE_VALUE_SPECIES, nullptr) : 0;
    RoamerRecord *met = nullptr;
    for (u32 slot = 0; slot < ROAMER_SLOT_COUNT && species != 0; slot++) {
        RoamerRecord *record = SpecialEncounters_GetRoamer(block, slot);
        if (SpecialEncounters_IsRoamerActive(block, slot) && Roamer_GetValue(record, ROAMER_FIELD_SPECIES) == species) {
            met = record;
            break;
        }
    }
    if (met == nullptr) {
        // The comparison includes 29, so the draws 0 to 29 pass.
        if (Random_Below(100) <= kMoveWithoutRoamer) {
            Roamers_MoveAwayFromMap(block, CurrentMap(fieldSystem));
        }
        return;
    }
    const u32 hp = Creature_GetValue(opponent, CREATURE_VALUE_HP, nullptr);
    const u32 status = Creature_GetValue(opponent, CREATURE_VALUE_STATUS, nullptr);
    // Both conditions are needed: a win that leaves the opponent with HP falls through to the last
    // branch, which keeps the roamer and saves its state.
    if (setup->result == BATTLE_RESULT_WON && hp == 0) {
        std::memset(met, 0, sizeof(*met));
        SetStoryVar(save, species, kFateDefeated);
    } else if (setup->result == BATTLE_RESULT_CAUGHT) {
        std::memset(met, 0, sizeof(*met));
        SetStoryVar(save, species, kFateCaught);
    } else {
        // Carries the damage and status from this battle over to the next meeting.
        Roamer_SetValue(met, ROAMER_FIELD_HP, hp);
        Roamer_SetValue(met, ROAMER_FIELD_STATUS, status);
    }
    // A met roamer skips the 30 in 100 draw: the move happens after every such battle, whatever
    // its result.
    Roamers_MoveAwayFromMap(block, CurrentMap(fieldSystem));
}

void Roamers_MoveAll(FieldSystem *fieldSystem)
{
    if (fieldSystem->saveData == nullptr) {
        return;
    }
    Roamers_RelocateAll(SaveData_GetSpecialEncounters(fieldSystem->saveData));
}

u32 Encounter_AdjustRateForDate(u32 chance, u32 suppressed)
{
    // The date comes from the real clock, not from the save clock that the field's date queries
    // read.
    RtcDate date {};
    Clock_GetDate(&date);
    return Encounter_AdjustRateForDay(chance, suppressed, static_cast<u32>(date.month), static_cast<u32>(date.day));
}

u32 FieldSystem_CountItemSteps(SaveData *save, FieldSystem *fieldSystem)
{
    SpecialEncounters *block = SaveData_GetSpecialEncounters(save);
    const u32 steps = SpecialEncounters_GetRepelSteps(block);
    // Leaving at 0 keeps the subtraction below from wrapping and the script from starting again on
    // later steps.
    if (steps == 0) {
        return 0;
    }
    // The new count is stored before the script starts. From 2, one step stores 1 and returns 0;
    // the next stores 0, starts the script and returns 1.
    SpecialEncounters_SetRepelSteps(block, steps - 1);
    if (steps != 1) {
        return 0;
    }
    ScriptManager_Start(fieldSystem, SCRIPT_REPEL_ENDED, nullptr);
    return 1;
}
