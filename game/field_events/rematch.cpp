#include "game/field_events/rematch.h"

#include "game/field/field_system.h"
#include "game/field/map_object.h"
#include "game/field/trainer_sight.h"
#include "game/scripts/field_vars.h"
#include "game/scripts/vars_flags.h"

namespace {

constexpr u32 kFaceMovementUp = 14;

// The rows known so far of the game's table (its first, second, fourth,
// tenth and last); the others ship with the game's data.
constexpr RematchRow kKnownRows[] = {
    { { 14, 14, 0, 0, 0, 0 } },
    { { 21, 627, 628, 0xFFFF, 629, 0 } },
    { { 45, 0xFFFF, 630, 631, 0xFFFF, 632 } },
    { { 554, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 638 } },
    { { 605, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 778 } },
};
constexpr const RematchRow *kRows = kKnownRows;
constexpr u32 kRowCount = sizeof(kKnownRows) / sizeof(kKnownRows[0]);

bool Defeated(VarsFlags *varsFlags, u16 trainerId)
{
    return varsFlags != nullptr && VarsFlags_CheckFlag(varsFlags, TRAINER_FLAG_FIRST + trainerId);
}

bool Unlocked(VarsFlags *varsFlags, u32 stage)
{
    return varsFlags != nullptr && VarsFlags_CheckFlag(varsFlags, REMATCH_UNLOCK_FLAG_BASE + stage);
}

// The nearest stage at or before `stage` that is not skipped; 0 if none.
u32 Usable(const RematchRow &row, u32 stage)
{
    while (stage > 0 && row.trainers[stage] == REMATCH_STAGE_SKIPPED) {
        --stage;
    }
    return stage;
}

} // namespace

u16 Rematch_FindStageTrainer(const RematchRow *rows, u32 rowCount, VarsFlags *varsFlags, u16 trainerId)
{
    const RematchRow *row = nullptr;
    for (u32 i = 0; rows != nullptr && i < rowCount; i++) {
        if (rows[i].trainers[0] == trainerId) {
            row = &rows[i];
            break;
        }
    }
    if (row == nullptr) {
        return 0;
    }
    u32 chosen = REMATCH_STAGES;
    for (u32 stage = 1; stage <= REMATCH_STAGES; stage++) {
        const u16 id = row->trainers[stage];
        if (id == REMATCH_ROW_END) {
            chosen = stage - 1;
            break;
        }
        if (id != REMATCH_STAGE_SKIPPED && !Defeated(varsFlags, id)) {
            chosen = stage;
            break;
        }
    }
    // A stage before a row's end may itself be skipped: never answer 0xFFFF.
    chosen = Usable(*row, chosen);
    if (chosen != 0 && !Unlocked(varsFlags, chosen)) {
        chosen = Usable(*row, chosen - 1);
    }
    return row->trainers[chosen];
}

u16 Rematch_GetTrainerForStage(FieldSystem *fieldSystem, MapObject *object, u16 trainerId)
{
    if (object == nullptr || object->movementType != REMATCH_MOVEMENT_WISH) {
        return 0;
    }
    VarsFlags *varsFlags = fieldSystem != nullptr && fieldSystem->saveData != nullptr
        ? SaveData_GetVarsFlags(fieldSystem->saveData)
        : nullptr;
    return Rematch_FindStageTrainer(kRows, kRowCount, varsFlags, trainerId);
}

void Rematch_ClearWish(FieldSystem *, MapObject *object)
{
    if (object == nullptr || !MapObject_HasStatus(object, MAP_OBJECT_ACTIVE)) {
        return;
    }
    const s32 facing = object->facingDirection;
    const u32 movementType = kFaceMovementUp + static_cast<u32>(facing >= 0 && facing <= 3 ? facing : 1);
    MapObject_SetMovementType(object, movementType);
    MapObject *partner = MapObject_FindTrainerPartner(object);
    if (partner != nullptr) {
        MapObject_SetMovementType(partner, movementType);
    }
}

void FieldTask_CallRematchDevice(FieldTask *, StringTemplate *, u16 *result)
{
    // The device's screen comes later: until then it finds no trainer at
    // once, without a child task.
    if (result != nullptr) {
        *result = 0;
    }
}
