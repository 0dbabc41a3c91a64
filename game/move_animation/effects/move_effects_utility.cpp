/*
 * Small move animation effects that hide or place battler sprites, switch the background palettes,
 * tick the system's own sprites or keep a task alive briefly. Some act at once on arguments read
 * from the animation system and leave nothing running. The others allocate a data block and start
 * a task with it; the task later frees the block and ends itself through the call that matches the
 * way it was started. When the allocation fails, no task is started.
 */
#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/move_anim_internal.h"
#include "game/move_animation/move_anim_support.h"
#include "game/move_animation/effects/move_effects.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

namespace {

constexpr u32 kHoldPriority = 4096;
// Keeps the low eight bits of argument 0 as the target code, so 0x0102 is read as 0x02.
constexpr u32 kTargetCodeMask = 0xFF;

struct HoldData {
    // 0 until the task has run once, then 1.
    u8 state;
    MoveAnimSystem *system;
};

struct OwnSpritesData {
    MoveAnimTaskContext head;
    u32 frames;
};

// The first run only marks the state; the second frees the block and ends the task. The sound and
// uncounted versions below follow the same two steps and differ in their end call.
void RunHold(SysTask *task, void *block)
{
    auto *data = static_cast<HoldData *>(block);
    if (data->state == 0) {
        data->state = 1;
        return;
    }
    // Taken out before the free, because the end call still needs it once the block is gone.
    MoveAnimSystem *system = data->system;
    Heap_Free(data);
    MoveAnim_EndEffectTask(system, task);
}

void RunHoldSound(SysTask *task, void *block)
{
    auto *data = static_cast<HoldData *>(block);
    if (data->state == 0) {
        data->state = 1;
        return;
    }
    MoveAnimSystem *system = data->system;
    Heap_Free(data);
    // Pairs with MoveAnim_StartSoundTaskWithPriority; a task started one way has to end the same
    // way.
    MoveAnim_EndSoundTask(system, task);
}

void RunUncountedHold(SysTask *task, void *block)
{
    auto *data = static_cast<HoldData *>(block);
    if (data->state == 0) {
        data->state = 1;
        return;
    }
    MoveAnimSystem *system = data->system;
    Heap_Free(data);
    MoveAnim_EndUncountedTask(system, task);
}

// Leaves state unwritten, so the two-step wait depends on the block arriving zeroed. A null result
// tells the caller to start no task.
HoldData *NewHold(MoveAnimSystem *system)
{
    auto *data = static_cast<HoldData *>(MoveAnim_AllocTaskData(system, sizeof(HoldData)));
    if (data != nullptr) {
        data->system = system;
    }
    return data;
}

// Returns 0 once its frames are spent.
bool StepOwnSprites(OwnSpritesData *data)
{
    // Tested before the decrement, so the unsigned count cannot wrap below 0.
    if (data->frames == 0) {
        return false;
    }
    data->frames--;
    MoveAnimSystem *system = data->head.system;
    for (u32 i = 0; i < 4; i++) {
        if (system->ownSprites[i] != nullptr) {
            SpriteHandle_TickAnimation(system->ownSprites[i]);
        }
    }
    if (data->head.ownSpriteManager != nullptr) {
        SpriteSystem_UpdateSprites(data->head.ownSpriteManager);
    }
    return true;
}

void RunOwnSprites(SysTask *task, void *block)
{
    auto *data = static_cast<OwnSpritesData *>(block);
    if (StepOwnSprites(data)) {
        return;
    }
    MoveAnimSystem *system = data->head.system;
    Heap_Free(data);
    MoveAnim_EndEffectTask(system, task);
}

} // namespace

void MoveEffect_None(MoveAnimSystem *)
{
}

void MoveEffect_HoldOneFrame(MoveAnimSystem *system)
{
    if (HoldData *data = NewHold(system)) {
        MoveAnim_StartEffectTaskWithPriority(system, RunHold, data, kHoldPriority);
    }
}

void MoveEffect_HoldOneFrameSound(MoveAnimSystem *system)
{
    if (HoldData *data = NewHold(system)) {
        MoveAnim_StartSoundTaskWithPriority(system, RunHoldSound, data, kHoldPriority);
    }
}

void MoveEffect_UncountedOneFrame(MoveAnimSystem *system)
{
    if (HoldData *data = NewHold(system)) {
        MoveAnim_StartUncountedTask(system, RunUncountedHold, data, kHoldPriority);
    }
}

void MoveEffect_SetBattlersHidden(MoveAnimSystem *system)
{
    BattlerSpriteEntry entries[4] {};
    u32 count = 0;
    MoveAnim_CollectBattlerSprites(system, MoveAnim_GetArg(system, 0) & kTargetCodeMask, entries, &count);
    u32 hidden = MoveAnim_GetArg(system, 1);
    for (u32 i = 0; i < count; i++) {
        u32 battler = static_cast<u32>(entries[i].battler);
        // A request to show (0) does not override a battler that is marked hidden: 1 is written
        // for it instead. A nonzero argument is written as it is.
        bool keepHidden = hidden == 0 && MoveAnim_IsBattlerHidden(system, battler);
        CreatureSprite_SetAttribute(entries[i].sprite, CREATURE_SPRITE_HIDDEN, keepHidden ? 1 : static_cast<s32>(hidden));
    }
}

void MoveEffect_PlaceBattlerHome(MoveAnimSystem *system)
{
    u32 code = MoveAnim_GetArg(system, 0) & kTargetCodeMask;
    u32 battler = MoveAnim_GetBattlerByTargetCode(system, code);
    BattlerSpriteEntry entries[4] {};
    u32 count = 0;
    MoveAnim_CollectBattlerSprites(system, code, entries, &count);
    // With nothing collected, entries[0] holds no sprite to move.
    if (count == 0) {
        return;
    }
    ScreenPos pos;
    MoveAnim_GetBattlerScreenPos(system, battler, &pos);
    CreatureSprite_SetAttribute(entries[0].sprite, CREATURE_SPRITE_X, pos.x);
    CreatureSprite_SetAttribute(entries[0].sprite, CREATURE_SPRITE_Y, pos.y + MoveAnim_GetBattlerHeight(system, battler));
}

void MoveEffect_GrayscaleBg(MoveAnimSystem *system)
{
    if (MoveAnim_GetArg(system, 0) != 0) {
        MoveAnim_GrayscaleBgPalettes(system);
    } else {
        MoveAnim_RestoreBgPalettes(system);
    }
}

void MoveEffect_AnimateOwnSprites(MoveAnimSystem *system)
{
    auto *data = static_cast<OwnSpritesData *>(MoveAnim_AllocTaskData(system, sizeof(OwnSpritesData)));
    if (data == nullptr) {
        return;
    }
    // Has to precede StepOwnSprites, which reads the system and the sprite manager from head.
    MoveAnim_InitTaskContext(system, &data->head);
    u32 frames = MoveAnim_GetArg(system, 0);
    // An argument of 0 means 3 frames: the step below spends one, two task runs spend the others,
    // and the third task run finds 0 and ends.
    data->frames = frames == 0 ? 3 : frames;
    static constexpr u16 kPriorities[4] = { 20, 10, 10, 20 };
    for (u32 i = 0; i < 4; i++) {
        if (system->ownSprites[i] != nullptr) {
            SpriteHandle_SetPriority(system->ownSprites[i], kPriorities[i]);
        }
    }
    // The first step shows in the frame of the start.
    StepOwnSprites(data);
    MoveAnim_StartEffectTask(system, RunOwnSprites, data);
}
