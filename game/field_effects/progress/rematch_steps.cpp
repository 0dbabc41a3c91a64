/*
 * Advances two independent counters in the save's variables on a player step. The item's charge
 * rises on possession alone, whether or not a period is running. The period's count moves only
 * while its flag is set, and its last step first clears the saved state and then resets the
 * waiting trainers among the map's objects. FieldSystem_StepCounters just passes the call on.
 */
#include "game/field_effects/progress/rematch_steps.h"

#include "game/data/items/bag.h"
#include "game/field/map/map_events.h"
#include "game/field/objects/map_object.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/vars/vars_flags.h"

namespace {

// Every pocket is looked at so that no item data need be read on each step;
// an item only ever sits in its own pocket, so the answer is the same.
bool BagHoldsRematchItem(const Bag *bag)
{
    for (u32 pocket = 0; bag != nullptr && pocket < BAG_POCKET_COUNT; pocket++) {
        const BagSlot *slots = Bag_GetPocket(bag, pocket);
        if (slots != nullptr && BagPocket_GetItemQuantity(slots, BagPocket_GetSize(pocket), REMATCH_ITEM) > 0) {
            return true;
        }
    }
    return false;
}

// Tries each local id from 0 to the map's event count - 1; an id for which the manager finds no
// object is skipped, so trainers absent at this moment are left alone.
void EndReadyTrainers(FieldSystem *fieldSystem)
{
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    if (manager == nullptr) {
        return;
    }
    const u32 count = MapEvents_GetObjectEventCount(fieldSystem);
    for (u32 localId = 0; localId < count; localId++) {
        MapObject *object = MapObjectManager_FindByLocalId(manager, localId);
        if (object != nullptr && object->movementType == REMATCH_MOVEMENT_READY) {
            MapObject_SetMovementType(object, REMATCH_MOVEMENT_AFTER);
        }
    }
}

} // namespace

void Rematch_OnStep(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return;
    }
    VarsFlags *vars = SaveData_GetVarsFlags(fieldSystem->saveData);
    const u32 charge = SystemVars_GetRematchCharge(vars);
    if (charge < REMATCH_FULL && BagHoldsRematchItem(SaveData_GetBag(fieldSystem->saveData))) {
        SystemVars_SetRematchCharge(vars, charge + 1);
    }
    if (!SystemFlags_IsRematchActive(vars)) {
        return;
    }
    u32 steps = SystemVars_GetRematchActiveSteps(vars);
    if (steps < REMATCH_PERIOD_STEPS) {
        SystemVars_SetRematchActiveSteps(vars, ++steps);
    }
    // Tests the count just raised, so the step that takes it from 99 to 100 ends the period in
    // this same call.
    if (steps == REMATCH_PERIOD_STEPS) {
        SystemVars_EndRematchPeriod(vars);
        EndReadyTrainers(fieldSystem);
    }
}

int FieldSystem_StepCounters(FieldSystem *fieldSystem)
{
    Rematch_OnStep(fieldSystem);
    return 0;
}
