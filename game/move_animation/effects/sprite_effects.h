#pragma once
// Sprite effect tasks (opcode 78): the sprite the opcode has just made
// drifts with copies, pops up beside the defender, swings across it,
// jumps in and fades, becomes a group that fades, pairs that meet,
// twelve sparkles, rings and half orbits, a stream, a line and a row of
// copies, or a single sprite that swings, flies, strokes, pulses and
// absorbs. The sprite and its copies belong to the task, which deletes
// them when it ends. An effect whose creature sprite is missing deletes
// its sprite and starts no task. Blend fades and palette blends are
// stepped by their owner's task, so ending the owner early (a delete)
// leaves no task behind on a freed record.
//
// Sources: sprite_effect_tasks.cpp (ids 0, 10, 19-23, 25-28; the end's
// clean-up and the sprites' register),
// multi_sprite_effects.cpp (2, 12, 14, 15, 16, 24, 29, 30, 32),
// single_sprite_effects.cpp (4-9, 11, 13, 18, 31).
#include "game/graphics/sprites/sprite_system.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/move_anim_support.h"
#include "game/system/memory/sys_task.h"
#include "zul/types.h"

void MoveSpriteEffect_DriftCopies(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_DoublePop(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_MoveAndPlay(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_SwingAroundDefender(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_PlayAtDefender(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_JumpInAndFade(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_FadeGroup(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_ConvergingPairs(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_Sparkles(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_FourCopies(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_FlashCopies(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);

void MoveSpriteEffect_HalfOrbitTrio(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_SixAroundAttacker(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_ConvergeShakeExpand(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_RingOrbitWavy(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_WaveStream(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_LineToDefender(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_RisingPair(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_RowInFront(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_RingOrbitFlat(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);

void MoveSpriteEffect_SwingSprite(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_StackOverDefender(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_ArcThereAndBack(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_RiseGrowFade(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_StrokeAroundDefender(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_ZigzagFlash(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_PulseShrinkFlash(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_AbsorbAttacker(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_FadeInOutSprite(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);
void MoveSpriteEffect_PaletteCycleSprite(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite);

// The end's part (also a faulted end's): sprite effect tasks still live
// (sprite effect 0 never ends itself) are ended and every sprite they own
// is deleted before the managers go.
void MoveSpriteEffect_EndAll(MoveAnimSystem *system);

// Before a manager is freed: the live sprite effects started on it or
// owning a sprite of it are ended, every sprite they own deleted first.
void MoveSpriteEffect_EndForManager(MoveAnimSystem *system, SpriteManager *manager);

// Opcode 78's start of one effect: the records and sprites made until the
// next start are one effect, ended together.
void MoveSpriteEffect_BeginEffect(SpriteManager *manager);

namespace sprite_fx {

inline constexpr u8 kObjNormal = 0;
inline constexpr u8 kObjSemiTransparent = 1;
inline constexpr u8 kAffineDouble = 2;

// A blend-weight fade stepped by its owner once a frame.
struct Fade {
    AnimMover mover;
    s32 done;
};

inline void StartFade(Fade *fade, s16 evaFrom, s16 evaTo, s16 evbFrom, s16 evbTo, u16 frames)
{
    AnimMover_InitLinear(&fade->mover, evaFrom, evaTo, evbFrom, evbTo, frames);
    fade->done = 0;
}

// True once done.
inline bool StepFade(Fade *fade)
{
    if (fade->done != 0) {
        return true;
    }
    if (AnimMover_UpdateLinear(&fade->mover) == 0) {
        fade->done = 1;
        return true;
    }
    MoveAnim_SetBlendWeights(fade->mover.x < 0 ? 0 : fade->mover.x, fade->mover.y < 0 ? 0 : fade->mover.y);
    return false;
}

// A palette blend stepped by its owner once a frame, as the blend task
// would step it.
void StartPaletteBlend(PaletteBlendTask *blend, PaletteData *data, u32 kind, u16 firstColor, u16 count, u8 delay,
    u8 step, u8 startLevel, u8 endLevel, u16 targetColor);
void StepPaletteBlend(PaletteBlendTask *blend);

// Every record of a sprite effect task starts with this tag, by which the
// end finds the tasks to end.
inline constexpr u32 kRecordTag = 0x58465053;

// The records of the effect being started, so that freeing its manager
// ends all of its tasks together (sparkles point into their master).
void Track(MoveAnimSystem *system, void *record);
void Untrack(void *record);

// Zeroed record of the animation's heap, tagged; null when it has no room.
template <class T>
T *NewRecord(MoveAnimSystem *system)
{
    auto *record = static_cast<T *>(MoveAnim_AllocTaskData(system, sizeof(T)));
    if (record != nullptr) {
        *reinterpret_cast<u32 *>(record) = kRecordTag;
        Track(system, record);
    }
    return record;
}

// The sprites the effects own, so that an end deletes those of tasks it
// ends.
void Register(MoveAnimSystem *system, SpriteManager *manager, SpriteHandle *sprite);
void Unregister(SpriteHandle *sprite);

inline void Finish(SysTask *task, void *record, MoveAnimSystem *system)
{
    Untrack(record);
    MoveAnim_FreeTaskData(record);
    MoveAnim_EndEffectTask(system, task);
}

inline void Delete(SpriteHandle *&sprite)
{
    if (sprite != nullptr) {
        Unregister(sprite);
        SpriteHandle_Delete(sprite);
        sprite = nullptr;
    }
}

// A sprite of a template, null when the manager is full (the sprite
// system then gives a handle without a sprite, which is dropped).
inline SpriteHandle *Add(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager,
    const SpriteHandleTemplate *t)
{
    if (spriteSystem == nullptr || manager == nullptr) {
        return nullptr;
    }
    SpriteHandle *handle = SpriteSystem_AddSprite(spriteSystem, manager, t);
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        Register(system, manager, handle);
    }
    return handle;
}

// A copy from the last template, null when the manager is full.
inline SpriteHandle *Copy(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager)
{
    SpriteHandleTemplate t {};
    MoveAnim_GetLastSpriteTemplate(&t, system);
    return Add(system, spriteSystem, manager, &t);
}

// Null-safe forms of the handle calls the effects make on copies, which
// may be missing when a manager is full.
inline void Place(SpriteHandle *sprite, s16 x, s16 y)
{
    if (sprite != nullptr) {
        SpriteHandle_SetPosition(sprite, x, y);
    }
}

inline void Show(SpriteHandle *sprite, bool shown)
{
    if (sprite != nullptr) {
        SpriteHandle_SetDrawFlag(sprite, shown ? 1 : 0);
    }
}

inline void Tick(SpriteHandle *sprite)
{
    if (sprite != nullptr) {
        SpriteHandle_TickAnimation(sprite);
    }
}

inline void Update(SpriteManager *manager)
{
    if (manager != nullptr) {
        SpriteSystem_UpdateSprites(manager);
    }
}

// List priority 100, OAM priority 1.
inline void PlaceNormally(SpriteHandle *sprite)
{
    if (sprite != nullptr) {
        SpriteHandle_SetPriority(sprite, 100);
        SpriteHandle_SetOamPriority(sprite, 1);
    }
}

} // namespace sprite_fx
