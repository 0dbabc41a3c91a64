#pragma once
// The coded effects that scripts start by number: effect tasks (opcode 45,
// ids 0-83) and sprite effect tasks (opcode 78, ids 0-32); every id has its
// creator. An id past a table has none: the opcode consumes its words,
// starts nothing and logs it. A creator that finds a creature sprite it
// needs missing starts no task.
//
// Sources: move_anim_effect_tasks.cpp (the tables and opcodes 45 and 78),
// move_effects_utility.cpp (effects 0-3, 40, 62, 74 and 78),
// emitter_paths.cpp (effects 65, 66, 72 and 73: an emitter carried along a
// line, an arc, a circle or up to the sky; an empty emitter slot starts no
// task),
// bg_effects.cpp (effects 44 and 45: a scrolling background overlay; 64 and
// 67: a picture rising from or sinking into a line; 68: a layer's shake;
// 76: the scanline wave on the battle background),
// window_mosaic_effects.cpp (effects 55 and 56: OBJ-window scenes; 69: a
// mosaic sprite; 75: a sprite dropping in jolts behind window 0).
#include "game/graphics/sprites/sprite_system.h"
#include "zul/types.h"

struct MoveAnimSystem;

inline constexpr u32 MOVE_EFFECT_COUNT = 84;
inline constexpr u32 MOVE_SPRITE_EFFECT_COUNT = 33;

using MoveEffectCreator = void (*)(MoveAnimSystem *system);
using MoveSpriteEffectCreator = void (*)(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager,
    SpriteHandle *sprite);

// Null for an id without a creator.
MoveEffectCreator MoveEffect_GetCreator(u32 id);
MoveSpriteEffectCreator MoveSpriteEffect_GetCreator(u32 id);

void MoveEffect_None(MoveAnimSystem *system);
void MoveEffect_HoldOneFrame(MoveAnimSystem *system);
void MoveEffect_HoldOneFrameSound(MoveAnimSystem *system);
void MoveEffect_UncountedOneFrame(MoveAnimSystem *system);
void MoveEffect_SetBattlersHidden(MoveAnimSystem *system);
void MoveEffect_PlaceBattlerHome(MoveAnimSystem *system);
void MoveEffect_GrayscaleBg(MoveAnimSystem *system);
void MoveEffect_AnimateOwnSprites(MoveAnimSystem *system);
void MoveEffect_MoveEmitterLine(MoveAnimSystem *system);
void MoveEffect_MoveEmitterArc(MoveAnimSystem *system);
void MoveEffect_MoveEmitterCircle(MoveAnimSystem *system);
void MoveEffect_MoveEmitterVertical(MoveAnimSystem *system);
void MoveEffect_RiseOrSinkBattler(MoveAnimSystem *system);
void MoveEffect_ScrollBgOverlay(MoveAnimSystem *system);
void MoveEffect_ScrollBgOverlayFixed(MoveAnimSystem *system);
void MoveEffect_RevealBattler(MoveAnimSystem *system);
void MoveEffect_ShakeBgLayer(MoveAnimSystem *system);
void MoveEffect_WaveEffectBg(MoveAnimSystem *system);
// The line table of effect 76 finished last, which this frame's transfer
// sends (the scroll words of BG3), for traces and debug views; null while
// none runs.
u32 *MoveEffect_GetWaveEffectBgLines(const MoveAnimSystem *system);
void MoveEffect_AttackerWaveWindow(MoveAnimSystem *system);
void MoveEffect_ObjWindowFrame(MoveAnimSystem *system);
void MoveEffect_MosaicSprite(MoveAnimSystem *system);
void MoveEffect_DropSpriteInWindow(MoveAnimSystem *system);
