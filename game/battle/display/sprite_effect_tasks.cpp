/*
 * Plays move animations and changes how a battler's sprite looks, spread over frames: hiding or
 * showing it, stepping its mosaic, and making or removing a picture copy. Each task keeps its
 * progress in its own record and leaves through End, which acknowledges the command. The animation
 * and visibility tasks share BattleDisplay_StepSwap, called frame after frame until it returns
 * true, to change between a creature's own picture and its shield's. A picture copy passes from
 * the show task to the hide task through the battler's display.
 */
#include "game/battle/display/sprite_effect_tasks.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/move_animation_commands.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/effects/battler_sprite_copies.h"
#include "game/move_animation/effects/move_anim_effects.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

namespace {

constexpr u32 kAlarmPaused = 2;
constexpr u32 kAlarmOn = 0;
// A picture copy of this battler type is taken down this many frames late.
constexpr u8 kLateCopyType = 3;
constexpr u8 kLateCopyFrames = 5;

// The acknowledgement reads the record, so it comes before the free. Callers must return straight
// after, as neither the record nor the task exists any more.
template <typename Record> void End(SysTask *task, Record *r)
{
    BattleDisplay_ForgetCreatureTask(r->system, task);
    BattleChannel_SendDone(r->system, r->battler, r->command);
    Heap_Free(r);
    SysTask_Remove(task);
}

// One frame of a running animation; true once it has stopped (its script
// freed). Without a system it has stopped.
bool AnimDone(MoveAnimSystem *anim)
{
    // The script is freed in the call that finds the animation stopped, one frame or more after
    // its last step. The caller must leave its running state on true, or the script would be freed
    // twice.
    if (MoveAnim_IsRunning(anim)) {
        MoveAnim_RunFrame(anim);
        return false;
    }
    MoveAnim_FreeScript(anim);
    return true;
}

// The null test guards the two reads after it. An inactive sprite counts as not shown, whatever
// its hidden attribute says.
bool SpriteShown(const CreatureSprite *sprite)
{
    return sprite != nullptr && CreatureSprite_IsActive(sprite)
        && CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_HIDDEN) == 0;
}

} // namespace

namespace {

// The order of play is START, SWAP_DOWN if the own picture is needed, PLAY, RUN, then SWAP_UP if
// it is still needed. SWAP_UP is handled by the switch's default.
enum MoveAnimState : u8 {
    ANIM_START,
    ANIM_SWAP_DOWN,
    ANIM_PLAY,
    ANIM_RUN,
    ANIM_SWAP_UP,
};

// A move of a creature behind its shield needs its own picture shown.
bool NeedsOwnPicture(const MoveAnimTaskRecord *r)
{
    return r->request.effectFlag == ANIM_KIND_MOVE && (r->request.flagHalf & 1) != 0 && SpriteShown(r->sprite);
}

} // namespace

void BattleDisplay_MoveAnimTask(SysTask *task, void *data)
{
    auto *r = static_cast<MoveAnimTaskRecord *>(data);
    BattleSystem *system = r->system;
    // Points into the request inside the record, so it is valid until End frees the record.
    const u8 *looks = reinterpret_cast<const u8 *>(&r->request) + ANIM_REQUEST_APPEARANCE;
    switch (r->state) {
    case ANIM_START:
        if (NeedsOwnPicture(r)) {
            // The second member gives the direction: 0 brings the creature's own picture in, 1
            // brings the shield back. The first restarts the swap's steps at 0.
            r->swap = { 0, 0 };
            r->state = ANIM_SWAP_DOWN;
            BattleDisplay_StepSwap(system, r->display, r->anim, looks, &r->swap);
            return;
        }
        r->state = ANIM_PLAY;
        [[fallthrough]];
    case ANIM_PLAY:
        // Alarm, gauges and shadows are set before the animation starts, and ANIM_RUN undoes them
        // under the same two flags. A change to one place needs its match in the other.
        BattleSystem_SetAlarmState(system, kAlarmPaused);
        if (r->hideGauges != 0) {
            BattleDisplay_SetAllGaugesVisible(system, false);
        }
        if (r->hideShadows != 0) {
            BattleDisplay_HideAllShadows(system->creatureSprites);
        }
        BattleDisplay_StartMoveAnimation(system, r->display, r->anim, &r->request);
        r->state = ANIM_RUN;
        return;
    case ANIM_SWAP_DOWN:
        if (BattleDisplay_StepSwap(system, r->display, r->anim, looks, &r->swap)) {
            r->state = ANIM_PLAY;
        }
        return;
    case ANIM_RUN:
        if (!AnimDone(r->anim)) {
            return;
        }
        BattleSystem_SetAlarmState(system, kAlarmOn);
        if (r->hideGauges != 0) {
            BattleDisplay_SetAllGaugesVisible(system, true);
        }
        if (r->hideShadows != 0) {
            BattleDisplay_ShowAllShadows(system->creatureSprites);
        }
        // Asked again because the animation may have hidden the sprite or made it inactive; then
        // there is nothing to swap back and the task ends here.
        if (!NeedsOwnPicture(r)) {
            End(task, r);
            return;
        }
        r->swap = { 0, 1 };
        r->state = ANIM_SWAP_UP;
        BattleDisplay_StepSwap(system, r->display, r->anim, looks, &r->swap);
        return;
    default:
        if (BattleDisplay_StepSwap(system, r->display, r->anim, looks, &r->swap)) {
            End(task, r);
        }
        return;
    }
}

void BattleDisplay_SetVisibleTask(SysTask *task, void *data)
{
    auto *r = static_cast<SetVisibleRecord *>(data);
    BattlerDisplay *display = r->display;
    CreatureSprite *sprite = display->creatureSprite;
    if (r->state == 0) {
        if (sprite == nullptr || !CreatureSprite_IsActive(sprite)) {
            End(task, r);
            return;
        }
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_HIDDEN, r->hidden);
        // Hiding is finished in this first frame. Showing goes on to state 1, a frame later, to
        // see whether the shield has to come back.
        if (r->hidden == 1) {
            End(task, r);
            return;
        }
        r->state = 1;
        return;
    }
    if (r->state == 1) {
        if (r->shield == 0 || display->swapPictureShown != 0) {
            End(task, r);
            return;
        }
        // Sets up the swap once and drops through to its first step in the same frame. Later
        // frames are in state 2 and go straight to that step.
        r->swap = { 0, 1 };
        r->state = 2;
    }
    if (BattleDisplay_StepSwap(r->system, display, r->system->moveAnim, r->appearance, &r->swap)) {
        End(task, r);
    }
}

void BattleDisplay_MosaicStepTask(SysTask *task, void *data)
{
    auto *r = static_cast<MosaicStepRecord *>(data);
    // The sprite went while the task ran: nothing is left to step.
    if (!CreatureSprite_IsActive(r->sprite)) {
        End(task, r);
        return;
    }
    const s32 mosaic = CreatureSprite_GetAttribute(r->sprite, CREATURE_SPRITE_MOSAIC);
    // Tested before the frame count, so the task ends in the frame after the last step without
    // another wait.
    if (mosaic == r->target) {
        End(task, r);
        return;
    }
    // One step is taken every framesPerStep + 1 frames. With framesPerStep 2, a count starting at
    // 0 and a mosaic going from 0 to 3, the steps fall in frames 3, 6 and 9 and the task ends in
    // frame 10.
    if (r->frames != r->framesPerStep) {
        r->frames++;
        return;
    }
    r->frames = 0;
    CreatureSprite_SetAttribute(r->sprite, CREATURE_SPRITE_MOSAIC, mosaic > r->target ? mosaic - 1 : mosaic + 1);
}

void BattleDisplay_PictureCopyShowTask(SysTask *task, void *data)
{
    auto *r = static_cast<PictureCopyRecord *>(data);
    // The copy is made in the first frame and the command acknowledged in the second, also when an
    // earlier copy was kept.
    if (r->state != 0) {
        End(task, r);
        return;
    }
    BattlerDisplay *display = r->display;
    if (display->pictureCopy != nullptr) {
        // Two shows without a hide between: the copy made first is kept.
        Debug_AssertFailed();
    } else {
        BattlerSpriteSource source;
        BattleDisplay_FillSpriteSource(r->system, &source);
        display->pictureCopy = BattlerSpriteCopies_New(&source, BATTLE_HEAP, r->battler);
    }
    r->state = 1;
}

void BattleDisplay_PictureCopyHideTask(SysTask *task, void *data)
{
    auto *r = static_cast<PictureCopyRecord *>(data);
    BattlerDisplay *display = r->display;
    if (display->pictureCopy == nullptr) {
        Debug_AssertFailed();
        // Still acknowledges, so a hide without a copy does not leave its command unanswered.
        End(task, r);
        return;
    }
    // Here state counts frames: a type 3 copy is left alone while it goes from 0 to 5, and is
    // freed in the sixth frame. Other types are freed in the first.
    if (BattlerSpriteCopies_GetType(display->pictureCopy) == kLateCopyType && r->state < kLateCopyFrames) {
        r->state++;
        return;
    }
    BattlerSpriteCopies_Free(display->pictureCopy);
    // The cleared pointer is what lets the next show make a new copy.
    display->pictureCopy = nullptr;
    End(task, r);
}
