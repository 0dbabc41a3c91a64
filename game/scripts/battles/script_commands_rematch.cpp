// Trainer rematches from scripts: the stage the person talked to offers,
// the rematch device, and the end of the person's rematch wish.
#include "game/field/map/map_gimmick.h"
#include "game/field/objects/map_object.h"
#include "game/field/process/field_system.h"
#include "game/field_events/battles/rematch.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/text/string_template.h"

namespace {

constexpr u32 kGimmickKindRotating = 2;
constexpr s32 kGimmickFacing = 2;
constexpr u32 kGimmickMovementType = 3;

// The script field holds a pointer to the object, so the address found here is dereferenced once
// more. Null comes back both when the manager has no such field and when the field itself is
// empty, so callers need one test.
MapObject *Target(ScriptContext *context)
{
    auto **target = static_cast<MapObject **>(ScriptManager_GetFieldAddress(ScriptContext_GetManager(context),
        SCRIPT_FIELD_TARGET_OBJECT));
    return target != nullptr ? *target : nullptr;
}

} // namespace

// Both operands are read before the end check, so the script position has moved past them whatever
// happens next. With a null variable the lookup isn't made at all.
s32 ScriptCmd_GetRematchTrainer(ScriptContext *context)
{
    const u16 trainerId = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (!ScriptContext_HasEnded(context) && result != nullptr) {
        *result = Rematch_GetTrainerForStage(context->fieldSystem, Target(context), trainerId);
    }
    return 0;
}

// The variable's address goes to the called task instead of being written here. Only the path that
// calls the device returns 1 and yields; without a flow task the script carries on at once and the
// variable keeps its old value.
s32 ScriptCmd_UseRematchDevice(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    auto **words = static_cast<StringTemplate **>(ScriptManager_GetFieldAddress(ScriptContext_GetManager(context),
        SCRIPT_FIELD_STRING_TEMPLATE));
    FieldTask_CallRematchDevice(task, words != nullptr ? *words : nullptr, result);
    return 1;
}

s32 ScriptCmd_ClearRematchWish(ScriptContext *context)
{
    MapObject *target = Target(context);
    // A slot no longer in use has no movement to change.
    if (target == nullptr || !MapObject_HasStatus(target, MAP_OBJECT_ACTIVE)) {
        return 0;
    }
    // On this kind of map the person is re-homed where they now stand: the initial position and
    // direction are overwritten along with the current facing and movement type. The early return
    // means Rematch_ClearWish isn't reached here.
    if (FieldSystem_GetMapGimmickKind(context->fieldSystem) == kGimmickKindRotating) {
        target->initialX = target->x;
        target->initialY = target->y;
        target->initialZ = target->z;
        target->initialDirection = kGimmickFacing;
        MapObject_SetDirection(target, kGimmickFacing);
        MapObject_SetMovementType(target, kGimmickMovementType);
        return 0;
    }
    Rematch_ClearWish(context->fieldSystem, target);
    return 0;
}
