// A berry patch's script: what grows in the patch that started it (the
// run's target object), planting, mulch, the watering walk and picking.
// On an object that is no patch, or whose plot index is out of range, the
// questions answer 0 and nothing changes.
#include "game/data/records/game_records.h"
#include "game/field/process/field_system.h"
#include "game/field_events/berries/berry_patches.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"

namespace {

constexpr u32 kRecordBerriesPlanted = 4;
constexpr u32 kScoreHarvest = 0;

enum WateringStep : u16 { kWateringStart = 0, kWateringEnd = 1 };

// The patch that started the run; null when it is none.
MapObject *Patch(ScriptContext *context)
{
    // The test is made here so that commands which read operands and then call Patch need none of
    // their own.
    if (ScriptContext_HasEnded(context)) {
        return nullptr;
    }
    // The manager gives the address of the slot that holds the object, not the object, so the slot
    // and its content can each be null.
    auto **target = static_cast<MapObject **>(
        ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), SCRIPT_FIELD_TARGET_OBJECT));
    MapObject *object = target != nullptr ? *target : nullptr;
    return BerryPatch_IsPatch(object) ? object : nullptr;
}

// The shared body of the five questions. The variable is read before the patch is looked up, and
// it is written even without a patch, so the script does not go on with an old value. Without a
// variable the question is not asked.
s32 Ask(ScriptContext *context, u32 (*question)(FieldSystem *, const MapObject *))
{
    u16 *dest = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context) || dest == nullptr) {
        return 0;
    }
    MapObject *patch = Patch(context);
    *dest = static_cast<u16>(patch != nullptr ? question(context->fieldSystem, patch) : 0);
    return 0;
}

// The flag chooses the function the id is meant for: planting increments record 4, picking adds
// score 0. The ids of the two are not interchangeable. Without save data the record is skipped,
// but the planting or picking before it stands.
void AddRecord(ScriptContext *context, bool score, u32 id)
{
    if (context->fieldSystem == nullptr || context->fieldSystem->saveData == nullptr) {
        return;
    }
    GameRecords *records = SaveData_GetGameRecords(context->fieldSystem->saveData);
    if (score) {
        GameRecords_AddScore(records, id);
    } else {
        GameRecords_Increment(records, id);
    }
}

} // namespace

s32 ScriptCmd_GetBerryPatchStage(ScriptContext *context)
{
    return Ask(context, BerryPatch_GetGrowthStage);
}

s32 ScriptCmd_GetBerryPatchBerry(ScriptContext *context)
{
    return Ask(context, BerryPatch_GetBerryItem);
}

s32 ScriptCmd_GetBerryPatchMulch(ScriptContext *context)
{
    return Ask(context, BerryPatch_GetMulchItem);
}

s32 ScriptCmd_GetBerryPatchMoisture(ScriptContext *context)
{
    return Ask(context, BerryPatch_GetMoistureLevel);
}

s32 ScriptCmd_GetBerryPatchYield(ScriptContext *context)
{
    return Ask(context, BerryPatch_GetYield);
}

s32 ScriptCmd_SetBerryPatchMulch(ScriptContext *context)
{
    // Read before the patch is looked up, so that the operand is consumed even when the object is
    // no patch.
    const u16 item = ScriptContext_ReadValue(context);
    if (MapObject *patch = Patch(context)) {
        BerryPatch_SetMulch(context->fieldSystem, patch, item);
    }
    return 0;
}

s32 ScriptCmd_PlantBerry(ScriptContext *context)
{
    const u16 item = ScriptContext_ReadValue(context);
    if (MapObject *patch = Patch(context)) {
        BerryPatch_Plant(context->fieldSystem, patch, item);
        // Inside the patch test, so a script started by some other object adds nothing to the
        // record.
        AddRecord(context, false, kRecordBerriesPlanted);
    }
    return 0;
}

s32 ScriptCmd_WaterBerryPatches(ScriptContext *context)
{
    const u16 step = ScriptContext_ReadU16(context);
    if (ScriptContext_HasEnded(context) || context->fieldSystem == nullptr) {
        return 0;
    }
    switch (step) {
    case kWateringStart:
        // Only the start asks for a flow task; without one the walk does not begin and the script
        // goes on in the same frame. The end step works without this test.
        if (ScriptContext_GetFlowTask(context) == nullptr) {
            return 0;
        }
        BerryWatering_Start(context->fieldSystem);
        return 1;
    case kWateringEnd:
        BerryWatering_End(context->fieldSystem);
        return 1;
    // A step of 2 or more changes nothing and does not give up the frame.
    default:
        return 0;
    }
}

s32 ScriptCmd_HarvestBerryPatch(ScriptContext *context)
{
    if (MapObject *patch = Patch(context)) {
        // Nothing is handed back to the script here; the berry and the yield have their own
        // questions.
        BerryPatch_Harvest(context->fieldSystem, patch);
        AddRecord(context, true, kScoreHarvest);
    }
    return 0;
}
