/*
 * Starts battles that are played out as a plain countdown: a child field task waits some frames,
 * writes a preset result and ends. Each entry point asks CanStart, builds a zeroed setup, adjusts
 * it and hands it to StartFlow, which owns it from then on; BattleFlow_Run frees it when the
 * countdown is over. The outcome, the length and the record of the last start are shared by all
 * battles. Changes to a setup must come before StartFlow, because Remember takes its snapshot
 * there.
 */
#include "game/field_events/battle_flow_stand_ins.h"

#include "game/data/creature_forms.h"
#include "game/data/creature_init.h"
#include "game/data/game_records.h"
#include "game/data/party.h"
#include "game/field/battle_setup.h"
#include "game/field/field_system.h"
#include "game/field/grass_radar.h"
#include "game/field/primed_trees.h"
#include "game/field_events/field_task.h"
#include "game/scripts/vars_flags.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"

#include <cstring>

namespace {

constexpr u32 kSpeciesOrigin = 487;
constexpr u32 kEventValue = 1;
constexpr u32 kPlayerSlot = 0;
constexpr u32 kWildSlot = 1;
constexpr u32 kChosenSlotCount = 6;
constexpr u16 kStarterVar = 0x4030;
constexpr u32 kDemoWildSpecies = 399;
constexpr u32 kDemoWildLevel = 2;
constexpr u32 kDemoStarterLevel = 5;
constexpr u32 kSpecialTreeFlag = 0x02;
constexpr u32 kTreeLevelBase = 5;
constexpr u16 kTreeLevelRange = 11;

u32 sResult = 1;
// Copied into the flow when a battle starts, while sResult is read when it ends. Changing both in
// mid-battle therefore alters that battle's result but not its length.
u32 sFrames = 2;
BattleFlowRecord sRecord {};

struct BattleFlow {
    BattleSetup *setup;
    u32 *result;
    u32 framesLeft;
};

BattleSetup *NewSetup(FieldSystem *fieldSystem, u32 battleType)
{
    auto *setup = static_cast<BattleSetup *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(BattleSetup)));
    if (setup == nullptr) {
        return nullptr;
    }
    // Zeroing leaves the special flags at 0, so the later |= steps build on a known value, and the
    // trainer ids at 0, since no battle started here sets one.
    std::memset(setup, 0, sizeof *setup);
    setup->battleType = battleType;
    setup->terrain = BATTLE_TERRAIN_NONE;
    setup->saveData = FieldSystem_GetSaveData(fieldSystem);
    // A party may come back null. The setup is still returned, so later steps test the slot they
    // use.
    for (Party *&party : setup->parties) {
        party = Party_New(HEAP_ID_FIELD);
    }
    if (setup->saveData != nullptr && setup->parties[kPlayerSlot] != nullptr) {
        Party_Copy(SaveData_GetParty(setup->saveData), setup->parties[kPlayerSlot]);
    }
    return setup;
}

void FreeSetup(BattleSetup *setup)
{
    for (Party *party : setup->parties) {
        if (party != nullptr) {
            Heap_Free(party);
        }
    }
    Heap_Free(setup);
}

// Gives 0 for a null or empty party, so a 0 in the record can mean that there was no creature to
// ask.
u32 FirstValue(Party *party, u32 field)
{
    if (party == nullptr || Party_GetCount(party) == 0) {
        return 0;
    }
    return Creature_GetValue(Party_GetCreature(party, 0), field, nullptr);
}

void Remember(const BattleSetup *setup)
{
    sRecord.started++;
    sRecord.battleType = setup->battleType;
    sRecord.specialFlags = setup->specialFlags;
    sRecord.terrain = setup->terrain;
    sRecord.trainerId = setup->trainerIds[kWildSlot];
    Party *player = setup->parties[kPlayerSlot];
    Party *wild = setup->parties[kWildSlot];
    sRecord.playerCount = player != nullptr ? Party_GetCount(player) : 0;
    sRecord.playerSpecies = FirstValue(player, CREATURE_VALUE_SPECIES);
    sRecord.wildSpecies = FirstValue(wild, CREATURE_VALUE_SPECIES);
    sRecord.wildLevel = FirstValue(wild, CREATURE_VALUE_LEVEL);
    sRecord.wildForm = FirstValue(wild, CREATURE_VALUE_FORM);
    sRecord.wildEvent = FirstValue(wild, CREATURE_VALUE_EVENT);
}

void AddCreature(BattleSetup *setup, u32 slot, u32 species, u32 level)
{
    CreatureRecord creature;
    Creature_Init(&creature, species, level, CREATURE_IVS_RANDOM, 0, 0, CREATURE_OWNER_ID_RANDOM_NOT_SHINY, 0);
    if (setup->parties[slot] != nullptr) {
        Party_AddCreature(setup->parties[slot], &creature);
    }
}

CreatureRecord *WildCreature(BattleSetup *setup)
{
    Party *wild = setup->parties[kWildSlot];
    return wild != nullptr && Party_GetCount(wild) != 0 ? Party_GetCreature(wild, 0) : nullptr;
}

// Reached only through NewWildSetup, so demonstration and chosen-slot battles do not raise the
// record.
void CountBattle(FieldSystem *fieldSystem, u32 record)
{
    if (SaveData *save = FieldSystem_GetSaveData(fieldSystem)) {
        GameRecords_Increment(SaveData_GetGameRecords(save), record);
    }
}

// Returns 0 to be called again and 1 when done. With framesLeft 2, two calls count down to 0 and
// the third writes the result and frees everything; with 0 the first call already ends the battle.
// The result pointer is kept across frames, so the word must outlive the child.
s32 BattleFlow_Run(FieldTask *task)
{
    auto *flow = static_cast<BattleFlow *>(FieldTask_GetEnv(task));
    if (flow->framesLeft > 0) {
        flow->framesLeft--;
        return 0;
    }
    if (flow->result != nullptr) {
        *flow->result = sResult;
    }
    FreeSetup(flow->setup);
    Heap_Free(flow);
    return 1;
}

// The setup is the flow's from here on, also when nothing starts.
void StartFlow(FieldTask *task, BattleSetup *setup, u32 *result)
{
    auto *flow = static_cast<BattleFlow *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(BattleFlow)));
    if (flow == nullptr) {
        Debug_AssertFailed();
        FreeSetup(setup);
        return;
    }
    *flow = { setup, result, sFrames };
    // No child took the flow, so both blocks are released here and the caller's result word keeps
    // its value.
    if (FieldTask_Call(task, BattleFlow_Run, flow) == nullptr) {
        FreeSetup(setup);
        Heap_Free(flow);
        return;
    }
    // Counts only battles whose child exists. The setup must still be alive, so the child's last
    // step must not run inside FieldTask_Call.
    Remember(setup);
    if (result != nullptr) {
        *result = 0;
    }
}

// The radar is reset before anything is allocated, so it is reset even when null comes back.
BattleSetup *NewWildSetup(FieldTask *task, u32 species, u32 level, u32 flag)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    GrassRadar_Reset(FieldSystem_GetGrassRadar(fieldSystem));
    BattleSetup *setup = NewSetup(fieldSystem, BATTLE_TYPE_WILD);
    if (setup == nullptr) {
        return nullptr;
    }
    AddCreature(setup, kWildSlot, species, level);
    // Any nonzero flag, not just 1, sets special flag 8.
    if (flag != 0) {
        setup->specialFlags |= BATTLE_SPECIAL_SCRIPT_FLAG;
    }
    CountBattle(fieldSystem, GAME_RECORD_WILD_BATTLES);
    return setup;
}

// Only the innermost task may call a child: a second call from a task that
// already waits on one would orphan the first.
bool CanStart(FieldTask *task)
{
    FieldSystem *fieldSystem = task != nullptr ? FieldTask_GetFieldSystem(task) : nullptr;
    return fieldSystem != nullptr && fieldSystem->task == task;
}

} // namespace

void FieldTask_CallWildBattle(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag)
{
    if (!CanStart(task)) {
        return;
    }
    if (BattleSetup *setup = NewWildSetup(task, species, level, flag)) {
        StartFlow(task, setup, result);
    }
}

void FieldTask_CallFatefulWildBattle(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag)
{
    if (!CanStart(task)) {
        return;
    }
    BattleSetup *setup = NewWildSetup(task, species, level, flag);
    if (setup == nullptr) {
        return;
    }
    if (CreatureRecord *creature = WildCreature(setup)) {
        // Set before StartFlow, so the record's wildEvent shows the 1.
        Creature_SetValue(creature, CREATURE_VALUE_EVENT, &kEventValue);
    }
    StartFlow(task, setup, result);
}

void FieldTask_CallSpecialWildBattle(FieldTask *task, u32 species, u32 level, u32 *result, u32 flag)
{
    if (!CanStart(task)) {
        return;
    }
    BattleSetup *setup = NewWildSetup(task, species, level, flag);
    if (setup == nullptr) {
        return;
    }
    if (CreatureRecord *creature = WildCreature(setup); creature != nullptr && species == kSpeciesOrigin) {
        Creature_SetSpecies487Form1(creature);
    }
    // The OR keeps the script flag: with a nonzero flag the total is 0x08 | 0xC0 = 0xC8, without
    // it 0xC0.
    setup->specialFlags |= BATTLE_SPECIAL_SCRIPTED;
    setup->terrain = BATTLE_TERRAIN_SCRIPTED;
    StartFlow(task, setup, result);
}

void FieldTask_CallSpecialEncounterBattle(FieldTask *task, u32 *result)
{
    if (!CanStart(task)) {
        return;
    }
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    // Read before the clear, which wipes the tree's record. The tree is used up even if no setup
    // can be allocated afterwards.
    const u32 species = SpecialTree_GetSpecies(fieldSystem);
    SpecialTree_Clear(fieldSystem);
    // Random_Below(11) gives 0 to 10, so the level is 5 to 15. The flag argument is 0, which
    // leaves 0x02 as the only special flag.
    BattleSetup *setup = NewWildSetup(task, species, kTreeLevelBase + Random_Below(kTreeLevelRange), 0);
    if (setup == nullptr) {
        return;
    }
    setup->terrain = 0;
    setup->specialFlags |= kSpecialTreeFlag;
    StartFlow(task, setup, result);
}

void FieldTask_CallCatchingDemo(FieldTask *task)
{
    if (!CanStart(task)) {
        return;
    }
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    BattleSetup *setup = NewSetup(fieldSystem, BATTLE_TYPE_CATCH_DEMO);
    if (setup == nullptr) {
        return;
    }
    u32 starter = 0;
    if (SaveData *save = FieldSystem_GetSaveData(fieldSystem)) {
        starter = *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kStarterVar);
    }
    // The demonstration is fought with the starter the player did not get
    // before this one in the cycle.
    const u32 demoSpecies = starter == 387 ? 393 : starter == 390 ? 387 : 390;
    // NewSetup filled this side with the saved party; it is emptied so that the starter fights
    // alone.
    if (setup->parties[kPlayerSlot] != nullptr) {
        Party_Init(setup->parties[kPlayerSlot]);
    }
    AddCreature(setup, kPlayerSlot, demoSpecies, kDemoStarterLevel);
    AddCreature(setup, kWildSlot, kDemoWildSpecies, kDemoWildLevel);
    StartFlow(task, setup, nullptr);
}

void FieldTask_CallBattleWithSlots(FieldTask *task, const u8 *chosenSlots, u32 battleType)
{
    if (!CanStart(task)) {
        return;
    }
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    BattleSetup *setup = NewSetup(fieldSystem, battleType);
    if (setup == nullptr) {
        return;
    }
    Party *own = setup->saveData != nullptr ? SaveData_GetParty(setup->saveData) : nullptr;
    Party *side = setup->parties[kPlayerSlot];
    if (own != nullptr && side != nullptr && chosenSlots != nullptr) {
        Party_Init(side);
        // Creatures join in the order of the bytes, and a repeated byte adds its creature again.
        // With three creatures, the bytes 3, 1, 5, 0, 0, 0 give party index 2, then index 0; the 5
        // is skipped.
        for (u32 i = 0; i < kChosenSlotCount; i++) {
            // Slot bytes count from 1; one past the party is no creature.
            if (chosenSlots[i] != 0 && chosenSlots[i] <= Party_GetCount(own)) {
                Party_AddCreature(side, Party_GetCreature(own, chosenSlots[i] - 1u));
            }
        }
        // When no byte was usable, the whole party fights instead of an empty side.
        if (Party_GetCount(side) == 0) {
            Party_Copy(own, side);
        }
    }
    StartFlow(task, setup, nullptr);
}

void BattleFlowStandIn_SetOutcome(u32 result, u32 frames)
{
    sResult = result;
    sFrames = frames;
    sRecord = {};
}

const BattleFlowRecord *BattleFlowStandIn_GetRecord()
{
    return &sRecord;
}
