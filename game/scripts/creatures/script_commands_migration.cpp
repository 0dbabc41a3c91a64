// The migration park's reception: a visit's start and end, whether six
// migrated creatures wait, their move into the boxes, and the visit's
// points. The move into the boxes happens whole or not at all: when the
// boxes cannot take every waiting creature, none leaves the store.
#include "game/data/creature/creature_met.h"
#include "game/data/creature/obtained_creature.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/migrated_creatures.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/facilities/migration_park.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

namespace {

// Step 0 of the visit command sets this flag and step 1 clears it, so among the saved flags it
// marks a visit that is under way.
constexpr u32 kFlagParkVisit = 2425;
constexpr u32 kMetModeMigrated = 2;
constexpr u32 kMetHeap = HEAP_ID_FIELD_TASKS;
constexpr u32 kBoxPlaces = BOX_STORAGE_BOX_COUNT * BOX_STORAGE_SLOT_COUNT;

// A species of 0 marks an empty record, so this is how the move into the boxes tells filled slots
// from empty ones.
bool HasSpecies(const CreatureRecord *creature)
{
    return Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) != 0;
}

u32 MetLocation(const FieldSystem *fieldSystem)
{
    // Without a location there is no map id to look up, and the met place falls back to 0.
    return fieldSystem->location != nullptr ? MapHeader_GetPlaceNameId(fieldSystem->location->mapId) : 0;
}

} // namespace

s32 ScrCmd_MigrationParkVisit(ScriptContext *context)
{
    const u16 step = ScriptContext_ReadValue(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    // The operand has been read by now, but neither the flag nor the park has been touched when
    // the command gives up here.
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    VarsFlags *flags = SaveData_GetVarsFlags(save);
    switch (step) {
    case 0:
        VarsFlags_SetFlag(flags, kFlagParkVisit);
        MigrationPark_Start(context->fieldSystem);
        break;
    case 1:
        VarsFlags_ClearFlag(flags, kFlagParkVisit);
        MigrationPark_End(context->fieldSystem);
        break;
    default:
        Debug_AssertFailed();
        break;
    }
    return 0;
}

// Answers 1 only when the count equals MIGRATED_CREATURE_COUNT; a partly filled store answers 0.
// The move command below makes no such demand and takes however many wait.
s32 ScrCmd_CheckMigratedCreatures(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr || result == nullptr) {
        return 0;
    }
    *result = MigratedCreatures_CountFilled(SaveData_GetMigratedCreatures(save)) == MIGRATED_CREATURE_COUNT ? 1 : 0;
    return 0;
}

s32 ScrCmd_StoreMigratedCreatures(ScriptContext *context)
{
    SaveData *save = ScriptContext_GetSaveData(context);
    if (save == nullptr) {
        return 0;
    }
    MigratedCreatures *store = SaveData_GetMigratedCreatures(save);
    auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    const u32 waiting = MigratedCreatures_CountFilled(store);
    // Room is counted before any creature is touched, which is what makes the move whole or not at
    // all. With 5 free places and 6 waiting, 5 < 6 stops it; with exactly 6 free it goes on.
    if (kBoxPlaces - BoxStorage_CountOccupied(boxes) < waiting) {
        Debug_AssertFailed();
        Script_Log("migrated creatures: %u wait, the boxes lack room; none moved", waiting);
        return 0;
    }
    const TrainerInfo *trainer = SaveData_GetTrainerInfo(save);
    const u32 location = MetLocation(context->fieldSystem);
    for (u32 slot = 0; slot < MIGRATED_CREATURE_COUNT; ++slot) {
        CreatureRecord creature;
        MigratedCreatures_Get(store, slot, &creature);
        // An empty slot is not a creature to store.
        if (!HasSpecies(&creature)) {
            continue;
        }
        // The met data is written before the box form is taken from the same record, so that the
        // boxes receive a creature that already carries it.
        Creature_SetMetData(&creature, trainer, kMetModeMigrated, location, kMetHeap);
        if (BoxStorage_TryStore(boxes, Creature_GetBoxForm(&creature)) == 0) {
            Debug_AssertFailed();
        }
        SaveData_RecordObtainedCreature(save, &creature);
    }
    // The store is emptied only after the loop has read each slot; clearing it sooner would lose
    // the creatures not yet moved.
    MigratedCreatures_Clear(store);
    return 0;
}

// Kinds 0, 1 and 2 each answer one part of the score and kind 3 the sum of the three. Any other
// kind leaves the result variable as it was.
s32 ScrCmd_GetMigrationParkPoints(ScriptContext *context)
{
    const u16 kind = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context) || result == nullptr) {
        return 0;
    }
    switch (kind) {
    case 0:
        *result = static_cast<u16>(MigrationPark_GetCatchPoints());
        break;
    case 1:
        *result = static_cast<u16>(MigrationPark_GetTimePoints());
        break;
    case 2:
        *result = static_cast<u16>(MigrationPark_GetTypePoints());
        break;
    case 3:
        *result = static_cast<u16>(
            MigrationPark_GetCatchPoints() + MigrationPark_GetTimePoints() + MigrationPark_GetTypePoints());
        break;
    default:
        break;
    }
    return 0;
}
