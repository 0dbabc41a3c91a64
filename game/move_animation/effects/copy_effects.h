#pragma once
// Effect tasks (opcode 45) and sprite effect tasks (opcode 78) that work
// with copies of the battlers: own sprites (opcode 58's copies of a
// battler's picture) trailing as afterimages, stretching, teleporting and
// squashing; the background copy on BG2 sheared, waved or rippled line by
// line; window 0 closing or opening over the scene; screen quakes; grey
// copies sliding or showing through the OBJ window; and a scrolling
// background laid over the scene and blended out.
//
// A creator whose creature sprite, own sprite or script sprite is missing
// starts no task, and a sprite effect then deletes the sprite it was
// given, so the script goes on. Per-line writes land only inside the
// 192-entry tables. Blend fades are stepped by the effect itself, so that
// a delete of the animation leaves no fade writing into a freed record.
//
// Sources: copy_afterimage_effects.cpp (effects 8, 11, 17, 18, 23, 32, 46,
// 59, 70), scanline_window_effects.cpp (12, 20, 37, 41, 79),
// quake_copy_effects.cpp (7, 21, 22, 24, 26, 28, 39, 49),
// scroll_overlay_effects.cpp (80-83 and sprite effects 1, 3, 17).
#include "game/graphics/sprites/sprite_system.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/move_anim.h"
#include "zul/types.h"

void MoveEffect_OrbitWithAfterimages(MoveAnimSystem *system);
void MoveEffect_WobbleStretchDefender(MoveAnimSystem *system);
void MoveEffect_FadeInShrinkSprite(MoveAnimSystem *system);
void MoveEffect_ShakeDarkenDefender(MoveAnimSystem *system);
void MoveEffect_VanishOrbitSprite(MoveAnimSystem *system);
void MoveEffect_StretchTeleport(MoveAnimSystem *system);
void MoveEffect_FlySideSprite(MoveAnimSystem *system);
void MoveEffect_DashWithAfterimages(MoveAnimSystem *system);
void MoveEffect_FadeInSquashSprite(MoveAnimSystem *system);

void MoveEffect_ShearDissolveAttacker(MoveAnimSystem *system);
void MoveEffect_WaveDarkCopyDefender(MoveAnimSystem *system);
void MoveEffect_RippleDefender(MoveAnimSystem *system);
void MoveEffect_WindowCloseWhiten(MoveAnimSystem *system);
void MoveEffect_ScanLineReveal(MoveAnimSystem *system);
// The per-line table effect 12, 20 or 37 filled this frame (192 words);
// null when none runs. For traces and measurements.
const u32 *MoveEffect_GetLineTable();

void MoveEffect_SlideGreyCopies(MoveAnimSystem *system);
void MoveEffect_ShowGreyCopyWindow(MoveAnimSystem *system);
void MoveEffect_ShrinkGhostCopies(MoveAnimSystem *system);
void MoveEffect_QuakeFlashBg(MoveAnimSystem *system);
void MoveEffect_DriftFadeSprite(MoveAnimSystem *system);
void MoveEffect_QuakeByParam(MoveAnimSystem *system);
void MoveEffect_ShakeSpritePair(MoveAnimSystem *system);
void MoveEffect_SpringSprite(MoveAnimSystem *system);

void MoveEffect_ScrollOverlayDown(MoveAnimSystem *system);
void MoveEffect_ScrollOverlayUp(MoveAnimSystem *system);
void MoveEffect_ScrollOverlayUpFast(MoveAnimSystem *system);
void MoveSpriteEffect_BlinkSqueezeFade(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager,
    SpriteHandle *sprite);
void MoveSpriteEffect_SwapArcPair(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager,
    SpriteHandle *sprite);
void MoveSpriteEffect_ArcToDefender(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager,
    SpriteHandle *sprite);

struct MoveScrollOverlayParams {
    s32 archive;
    s32 bgSet;
    s32 battlerChoice;
    s16 stepX;
    s16 stepY;
    s16 scrollX;
    s16 scrollY;
    s16 eva;
    s16 evb;
};
void MoveEffect_StartScrollOverlay(MoveAnimSystem *system, const MoveScrollOverlayParams *params);

// Sine of a 16-bit angle, 4.12 (the table's entry angle >> 4).
s32 MoveAnim_SinIdx(u32 angle);

namespace copyfx {

// A blend fade owned by its effect: stepped once a frame by Step.
struct Fade {
    AnimMover mover;
    s32 done;
};
void StartFade(Fade *fade, s16 evaFrom, s16 evaTo, s16 evbFrom, s16 evbTo, u16 frames);
// Writes the weights while it runs; true once done.
bool StepFade(Fade *fade);

// The attacker's palette, tinted, into the sprite's main OBJ palette;
// nothing without palette data, a palette or the member.
void LoadTintedCopyPalette(MoveAnimSystem *system, u32 battler, SpriteHandle *sprite, u16 factor);
void UpdateOwnSprites(MoveAnimSystem *system);
void TickAndUpdateOwn(MoveAnimSystem *system, SpriteHandle *const *sprites, u32 count);
// A handle that holds a sprite (an add may give one without).
inline bool Usable(const SpriteHandle *handle)
{
    return handle != nullptr && handle->sprite != nullptr;
}
// True when every own sprite of the first count slots exists.
bool HaveOwnSprites(const MoveAnimSystem *system, u32 count);

} // namespace copyfx
