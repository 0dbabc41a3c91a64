/*
 * Decides whether a step, a movement task, a forced encounter or a cast rod leads to a wild
 * battle, and builds the setup for it. Each entry point keeps one Encounter on its stack and hands
 * it from helper to helper: ReadTile fills it, ApplyRepelAndModifiers reshapes the rate, and
 * MakeParty turns it into creatures. Fishing skips ReadTile and fills the few fields it needs
 * itself. Without a partner or a forced radar patch, a roaming creature is tried before the tile's
 * own table. The field's encounterStepCount links one step's roll to the next.
 */
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/encounters/wild_encounter_check.h"

#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/data/world/encounter_block.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/encounters/grass_radar.h"
#include "game/field/map/tile_behavior.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/battles/battle_setup_fill.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/encounters/encounter_slots.h"
#include "game/field_events/encounters/wild_creatures.h"
#include "game/field_events/encounters/wild_roamers.h"
#include "game/field_events/tasks/party_helpers.h"
#include "game/field_events/tasks/terrain_ops.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"
#include "game/system/records/system_data.h"

namespace {

constexpr u32 kCyclingForm = 1;
constexpr u32 kRodCount = 3;

// What every check reads of the field before it rolls.
struct Encounter {
    FieldSystem *fieldSystem;
    s32 x;
    s32 z;
    u32 behavior;
    u32 kind;
    // Starts as the tile's or rod's plain rate and is overwritten with the modified one before the
    // roll.
    u32 rate;
    // Not null once ReadTile has returned true; the later helpers use it without a test.
    CreatureRecord *lead;
    EncounterData data;
    WildEncounterParams params;
    // Zero except after RunRadarStep, so only WildEncounter_CheckStep can see a forced encounter.
    RadarEncounterInfo radar;
    // ReadTile does not set it: each caller must do so before NewSetup and MakeParty read it.
    bool partner;
};

VarsFlags *Vars(FieldSystem *fieldSystem)
{
    return SaveData_GetVarsFlags(fieldSystem->saveData);
}

SpecialEncounters *Block(FieldSystem *fieldSystem)
{
    return SaveData_GetSpecialEncounters(fieldSystem->saveData);
}

// Steps 1 and 2: the tile, its kind and rate, the lead and its params.
bool ReadTile(FieldSystem *fieldSystem, Encounter *e)
{
    auto *avatar = static_cast<PlayerAvatar *>(fieldSystem != nullptr ? fieldSystem->playerAvatar : nullptr);
    if (avatar == nullptr || fieldSystem->saveData == nullptr) {
        return false;
    }
    e->fieldSystem = fieldSystem;
    e->x = PlayerAvatar_GetX(avatar);
    e->z = PlayerAvatar_GetZ(avatar);
    e->behavior = TerrainAttributes_GetBehavior(fieldSystem, e->x, e->z);
    e->rate = WildEncounter_GetTileRate(fieldSystem, e->behavior, &e->kind);
    // Tiles without encounters leave here, before the party and the encounter data are looked at.
    if (e->rate == 0) {
        return false;
    }
    e->lead = WildEncounter_GetLead(fieldSystem);
    if (e->lead == nullptr) {
        return false;
    }
    WildEncounter_GetLoadedData(fieldSystem, &e->data);
    WildEncounterParams_Init(fieldSystem, e->lead, &e->data, &e->params);
    e->radar = {};
    return true;
}

// Steps 3 and 4: the repel and the three rate modifiers.
void ApplyRepelAndModifiers(Encounter *e)
{
    FieldSystem *fieldSystem = e->fieldSystem;
    const SpecialEncounters *block = Block(fieldSystem);
    // The repel compares with the first creature able to battle, while ability and held item come
    // from the lead, the first of the party. The two differ when the lead cannot battle.
    const CreatureRecord *able = Party_GetFirstAbleToBattle(SaveData_GetParty(fieldSystem->saveData));
    const u32 level = able != nullptr ? Creature_GetValue(able, CREATURE_VALUE_LEVEL, nullptr) : 0;
    WildEncounterParams_SetRepel(&e->params, SpecialEncounters_GetRepelSteps(block), level);
    const u32 weather = FieldSaveState_GetWeather(SaveData_GetFieldSaveState(fieldSystem->saveData));
    // The order changes the result because the ability step caps at 100 and the divisions round
    // down. Rate 60 with a doubling ability, flute mode 2 and a rate-lowering item goes 100, 150,
    // 100; with the item first it would go 40, 80, 120.
    u32 rate = WildEncounter_ApplyAbilityToRate(0, e->rate, &e->params, weather);
    rate = WildEncounter_ApplyFluteToRate(rate, SpecialEncounters_GetRateMode(block));
    e->rate = WildEncounter_ApplyHeldItemToRate(rate, Creature_GetValue(e->lead, CREATURE_VALUE_HELD_ITEM, nullptr));
}

void RunRadarStep(Encounter *e)
{
    GrassRadar *radar = FieldSystem_GetGrassRadar(e->fieldSystem);
    if (radar == nullptr) {
        return;
    }
    // A nonzero result forces an encounter whatever the rate roll said. The three outputs later
    // let MakeLandBattle choose between the chain's creature and one from the table.
    if (GrassRadar_OnStepIntoGrass(e->x, e->z, e->fieldSystem, radar, &e->radar.patchKind, &e->radar.chainContinues,
            &e->radar.rare)
        != 0) {
        e->radar.forced = 1;
    }
}

BattleSetup *NewSetup(Encounter *e)
{
    FieldSystem *fieldSystem = e->fieldSystem;
    BattleSetup *setup = nullptr;
    // The partner is tested first, so a partner battle is set up even inside the catching zone.
    if (e->partner) {
        setup = BattleSetup_New(WILD_ENCOUNTER_HEAP, BATTLE_TYPE_WILD_WITH_PARTNER);
    } else if (SystemFlags_IsInCatchingZone(Vars(fieldSystem))) {
        const u16 *balls = FieldSaveState_GetCatchingZoneCounter(SaveData_GetFieldSaveState(fieldSystem->saveData));
        setup = BattleSetup_NewCatchingZone(WILD_ENCOUNTER_HEAP, balls != nullptr ? *balls : 0);
    } else {
        setup = BattleSetup_New(WILD_ENCOUNTER_HEAP, BATTLE_TYPE_WILD);
    }
    // May return null; each caller tests for it before making a party.
    if (setup != nullptr) {
        BattleSetup_InitFromFieldSystem(setup, fieldSystem);
    }
    return setup;
}

u32 MakePartnerBattle(Encounter *e, const EncounterSlot *slots, BattleSetup *setup)
{
    const u16 *partner = VarsFlags_GetVarAddress(Vars(e->fieldSystem), WILD_PARTNER_TRAINER_VAR);
    // The id is stored before the trainers are loaded into the same setup.
    setup->trainerIds[2] = partner != nullptr ? *partner : 0;
    BattleSetup_LoadTrainers(setup, e->fieldSystem->saveData, WILD_ENCOUNTER_HEAP);
    // Both creatures must be made. If either fails the result is 0, and the caller frees the setup
    // with whatever it already holds.
    if (WildEncounter_MakeWildCreature(e->lead, 0, &e->params, slots, e->kind, 1, setup) == 0) {
        return 0;
    }
    return WildEncounter_MakeWildCreature(e->lead, 0, &e->params, slots, e->kind, 3, setup);
}

u32 MakeRadarSlotCreature(Encounter *e, const EncounterSlot *slots, GrassRadar *radar, BattleSetup *setup)
{
    // Only the slot is drawn here. The level is the slot's level1, not a rolled one, and the
    // creature is added directly, without the scare-away and repel tests of
    // WildEncounter_MakeWildCreature.
    const u32 slot = WildEncounter_PickSlot(slots, ENCOUNTER_KIND_LAND, 0, &e->params);
    u32 species = slots[slot].species;
    u32 level = slots[slot].level1;
    u32 chainLevel = 0;
    const u32 chainSpecies = GrassRadar_GetChainSpecies(radar, &chainLevel);
    // No chain yet: the drawn species starts one, with its level stored beside it.
    if (chainSpecies == 0 && species != 0) {
        GrassRadar_SetChainSpecies(radar, species, level);
        GrassRadar_AddChain(e->fieldSystem);
    } else if (species == chainSpecies && species != 0) {
        // The same species again takes the chain's stored level in place of the slot's, so a chain
        // stored at level 12 gives level 12 even from a level 14 slot.
        level = chainLevel;
        GrassRadar_AddChain(e->fieldSystem);
    } else {
        // Another species ends the chain, but its creature is still added below with its own
        // level.
        GrassRadar_Reset(radar);
    }
    return WildEncounter_AddWildCreature(species, level, 1, &e->params, e->lead, setup);
}

u32 MakeLandBattle(Encounter *e, EncounterSlot *slots, BattleSetup *setup)
{
    GrassRadar *radar = FieldSystem_GetGrassRadar(e->fieldSystem);
    // Without a forced patch this is an ordinary encounter. The radar is reset only when a
    // creature was made, so a repelled one leaves the chain as it was.
    if (e->radar.forced == 0 || radar == nullptr) {
        const u32 made = WildEncounter_MakeWildCreature(e->lead, 0, &e->params, slots, ENCOUNTER_KIND_LAND, 1, setup);
        if (made != 0) {
            GrassRadar_Reset(radar);
        }
        return made;
    }
    if (e->radar.patchKind == 1) {
        const u32 radarSlots[4] = { 4, 5, 10, 11 };
        for (u32 i = 0; i < 4; i++) {
            // Only the species change; the slots keep their levels. By the land shares these four
            // slots stand for 10 + 10 + 1 + 1 = 22 draws in 100.
            slots[radarSlots[i]].species = e->data.radarSpecies[i];
        }
    }
    u32 made = 0;
    // A continuing chain takes species and level from the radar, and the slot table is not used.
    if (e->radar.chainContinues != 0) {
        u32 chainLevel = 0;
        const u32 chainSpecies = GrassRadar_GetChainSpecies(radar, &chainLevel);
        made = WildEncounter_AddChainCreature(chainSpecies, chainLevel, 1, e->radar.rare, e->params.trainerId,
            &e->params, e->lead, setup);
    } else {
        made = MakeRadarSlotCreature(e, slots, radar, setup);
    }
    // Placed after the creature, when the chain has already been started, extended or reset, and
    // also when no creature was made.
    GrassRadar_PlacePatches(e->fieldSystem, e->x, e->z, radar);
    return made;
}

// Steps 10-12: the working table of the tile's kind and its party.
u32 MakeParty(Encounter *e, BattleSetup *setup)
{
    EncounterSlot slots[ENCOUNTER_LAND_SLOTS] = {};
    if (e->kind == ENCOUNTER_KIND_LAND) {
        WildEncounter_FillLandSlots(e->fieldSystem, &e->data, slots);
        // Partner battles branch off before the zone changes, so they draw from the table as
        // WildEncounter_FillLandSlots left it.
        if (e->partner) {
            return MakePartnerBattle(e, slots, setup);
        }
        WildEncounter_ApplyZoneSlots(e->fieldSystem, SystemFlags_IsInCatchingZone(Vars(e->fieldSystem)),
            WildEncounter_IsNationalIndexOn(e->fieldSystem), slots);
        return MakeLandBattle(e, slots, setup);
    }
    if (e->kind == ENCOUNTER_KIND_WATER) {
        EncounterData_CopyWaterSlots(&e->data, slots);
        if (e->partner) {
            return MakePartnerBattle(e, slots, setup);
        }
        return WildEncounter_MakeWildCreature(e->lead, 0, &e->params, slots, ENCOUNTER_KIND_WATER, 1, setup);
    }
    // WildEncounter_GetTileRate gives only land or water, and fishing builds its table without
    // coming here.
    Debug_AssertFailed();
    return 0;
}

// Step 8's roamer: a setup with it in party 1, or null (with *refused when
// the repel kept it away).
BattleSetup *TryRoamer(Encounter *e, bool *refused)
{
    *refused = false;
    SpecialEncounters *block = Block(e->fieldSystem);
    const s32 roamer = WildEncounter_PickRoamer(block, WildEncounter_GetMapId(e->fieldSystem));
    // A negative index means that no roamer was picked, and the ordinary encounter may follow.
    if (roamer < 0) {
        return nullptr;
    }
    // The callers must tell the two null results apart: after a refusal the step checks end with
    // no battle, after any other null they go on to the tile's table.
    if (WildEncounter_IsRepelled(WildEncounter_GetRoamerLevel(block, static_cast<u32>(roamer)), &e->params)) {
        *refused = true;
        return nullptr;
    }
    BattleSetup *setup = BattleSetup_New(WILD_ENCOUNTER_HEAP, BATTLE_TYPE_ROAMER);
    if (setup == nullptr) {
        return nullptr;
    }
    BattleSetup_InitFromFieldSystem(setup, e->fieldSystem);
    // A record the creature cannot be made from is passed over.
    if (WildEncounter_AddRoamer(block, static_cast<u32>(roamer), &e->params, setup) == 0) {
        // The caller sees only null, so the setup has to be freed here.
        BattleSetup_Free(setup);
        return nullptr;
    }
    GrassRadar_Reset(FieldSystem_GetGrassRadar(e->fieldSystem));
    return setup;
}

} // namespace

u32 WildEncounter_GetTileRate(FieldSystem *fieldSystem, u32 behavior, u32 *kind)
{
    *kind = ENCOUNTER_KIND_LAND;
    // The kind is written as land even when the rate is 0, so callers never read an unset value.
    if (!TileBehavior_HasEncounters(behavior)) {
        return 0;
    }
    if (TileBehavior_IsWater(behavior)) {
        *kind = ENCOUNTER_KIND_WATER;
        return WildEncounter_GetWaterRate(fieldSystem);
    }
    return WildEncounter_GetLandRate(fieldSystem);
}

bool WildEncounter_TileHasRate(FieldSystem *fieldSystem, u32 behavior)
{
    u32 kind = 0;
    return WildEncounter_GetTileRate(fieldSystem, behavior, &kind) != 0;
}

bool WildEncounter_RollStep(FieldSystem *fieldSystem, u32 rate, u32 behavior)
{
    // The avatar may be null here and then counts as not cycling; fieldSystem and its save data
    // must exist.
    auto *avatar = static_cast<PlayerAvatar *>(fieldSystem->playerAvatar);
    RtcDate date {};
    Clock_GetDate(&date);
    WildEncounterRollInput input {};
    input.rate = rate;
    input.fastTile = TileBehavior_Is03(behavior) || (avatar != nullptr && PlayerAvatar_GetForm(avatar) == kCyclingForm);
    input.datePenalty = SaveClock_HasPenalty(SaveData_GetSaveClock(fieldSystem->saveData)) != 0;
    input.month = static_cast<u32>(date.month);
    input.day = static_cast<u32>(date.day);
    // Passes the address of the field's own counter, so the walked steps add up from call to call.
    return WildEncounter_RollStepWith(&fieldSystem->encounterStepCount, &input);
}

int WildEncounter_CheckStep(FieldSystem *fieldSystem)
{
    Encounter e;
    if (!ReadTile(fieldSystem, &e)) {
        return 0;
    }
    ApplyRepelAndModifiers(&e);
    const bool rolled = WildEncounter_RollStep(fieldSystem, e.rate, e.behavior);
    // Runs after the roll and whatever its result, since a forced patch can turn a failed roll
    // into an encounter.
    RunRadarStep(&e);
    if (!rolled && e.radar.forced == 0) {
        return 0;
    }
    e.partner = SystemFlags_IsPartnerFollowing(Vars(fieldSystem));
    // With nothing forced, the roll must have passed to get here, so a roamer always needs a
    // successful roll.
    if (!e.partner && e.radar.forced == 0) {
        bool refused = false;
        if (BattleSetup *setup = TryRoamer(&e, &refused)) {
            FieldSystem_StartWildBattle(fieldSystem, setup);
            return 1;
        }
        if (refused) {
            return 0;
        }
    }
    BattleSetup *setup = NewSetup(&e);
    if (setup == nullptr) {
        return 0;
    }
    const u32 made = MakeParty(&e, setup);
    // Back to 0 even when no creature was made, so a repelled encounter also starts the count of
    // steps anew.
    fieldSystem->encounterStepCount = 0;
    if (made == 0) {
        BattleSetup_Free(setup);
        return 0;
    }
    FieldSystem_StartWildBattle(fieldSystem, setup);
    return 1;
}

int WildEncounter_CheckAndBuild(FieldSystem *fieldSystem, BattleSetup **setup)
{
    if (setup == nullptr) {
        return 0;
    }
    *setup = nullptr;
    Encounter e;
    if (!ReadTile(fieldSystem, &e)) {
        return 0;
    }
    ApplyRepelAndModifiers(&e);
    const bool rolled = WildEncounter_RollStep(fieldSystem, e.rate, e.behavior);
    // RunRadarStep is not called on this path, so MakeLandBattle takes its ordinary branch.
    e.partner = SystemFlags_IsPartnerFollowing(Vars(fieldSystem));
    if (rolled && !e.partner) {
        bool refused = false;
        if (BattleSetup *roamer = TryRoamer(&e, &refused)) {
            *setup = roamer;
            return 1;
        }
        if (refused) {
            return 0;
        }
    }
    BattleSetup *made = NewSetup(&e);
    if (made == nullptr) {
        return 0;
    }
    // Only land tables are accepted from here on.
    if (e.kind != ENCOUNTER_KIND_LAND) {
        Debug_AssertFailed();
        BattleSetup_Free(made);
        return 0;
    }
    // MakeParty stands first in the test, so it makes its random draws even after a failed roll;
    // the setup is then freed.
    if (MakeParty(&e, made) == 0 || !rolled) {
        BattleSetup_Free(made);
        return 0;
    }
    // Cleared only on success here, unlike in WildEncounter_CheckStep.
    fieldSystem->encounterStepCount = 0;
    *setup = made;
    return 1;
}

int WildEncounter_Force(FieldSystem *fieldSystem, FieldTask *task)
{
    Encounter e;
    if (task == nullptr || !ReadTile(fieldSystem, &e)) {
        return 0;
    }
    // There is no rate roll here: any tile with a nonzero rate will do. These two fields must be
    // set after ReadTile, which fills the params.
    e.params.repelActive = 0;
    e.params.noScareAway = 1;
    e.partner = SystemFlags_IsPartnerFollowing(Vars(fieldSystem));
    if (!e.partner) {
        // Never becomes true, because the repel was switched off above, so it is not tested.
        bool refused = false;
        if (BattleSetup *setup = TryRoamer(&e, &refused)) {
            FieldTask_ChangeToWildBattle(fieldSystem, task, setup);
            return 1;
        }
    }
    BattleSetup *setup = NewSetup(&e);
    if (setup == nullptr) {
        return 0;
    }
    if (MakeParty(&e, setup) == 0) {
        BattleSetup_Free(setup);
        return 0;
    }
    FieldTask_ChangeToWildBattle(fieldSystem, task, setup);
    fieldSystem->encounterStepCount = 0;
    return 1;
}

int WildEncounter_TryFishing(FieldSystem *fieldSystem, u32 rod, BattleSetup **setup)
{
    if (setup == nullptr) {
        return 0;
    }
    *setup = nullptr;
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr || rod >= kRodCount) {
        Debug_AssertFailed();
        return 0;
    }
    // Zeroed in full because ReadTile is not used; partner is therefore false when NewSetup reads
    // it.
    Encounter e {};
    e.fieldSystem = fieldSystem;
    e.rate = WildEncounter_GetFishingRate(fieldSystem, rod);
    e.lead = WildEncounter_GetLead(fieldSystem);
    if (e.rate == 0 || e.lead == nullptr) {
        return 0;
    }
    WildEncounterParams_Init(fieldSystem, e.lead, nullptr, &e.params);
    // The 1 marks fishing, which skips the ability changes and leaves only the cap; the weather
    // argument is not read then.
    e.rate = WildEncounter_ApplyAbilityToRate(1, e.rate, &e.params, 0);
    // A rate of 75 lets the draws 0-74 through.
    if (Random_Below(100) >= e.rate) {
        return 0;
    }
    BattleSetup *made = NewSetup(&e);
    if (made == nullptr) {
        return 0;
    }
    // The setup is handed out before the creature is made, so from here on it belongs to the
    // caller and must not be freed in this function.
    BattleSetup_SetSpecialTerrain(made);
    *setup = made;
    EncounterSlot slots[ENCOUNTER_WATER_SLOTS] = {};
    if (WildEncounter_GetMapId(fieldSystem) == ENCOUNTER_FISHING_SPOT_MAP && FishingSpot_IsActive(fieldSystem) != 0) {
        const u32 species = FishingSpot_GetSpecies();
        // Every slot gets the same species, so the slot draw no longer affects what bites.
        for (EncounterSlot &slot : slots) {
            slot = { species, static_cast<u16>(FISHING_SPOT_LEVEL_HIGH), static_cast<u16>(FISHING_SPOT_LEVEL_LOW) };
        }
    } else {
        WildEncounter_GetLoadedData(fieldSystem, &e.data);
        EncounterData_CopyRodSlots(&e.data, rod, slots);
    }
    // The rod also picks the shares: rod 0 uses those of water, rods 1 and 2 the flatter ones
    // starting 40, 40.
    return WildEncounter_MakeWildCreature(e.lead, rod, &e.params, slots, ENCOUNTER_KIND_FISHING, 1, made) != 0;
}
