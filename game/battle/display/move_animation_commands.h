#pragma once
// The display commands that drive the move-animation system for a
// battler: 22 plays a move's or an effect's animation (effect 25 puts the
// shield's swap picture up, 26 takes it down), 29 shows or hides the
// creature sprite, 44 steps its mosaic, 57 and 58 make and remove the
// battler's picture copy, 56 gives the battler its own picture back and 62
// shows its swap picture. Also the launch the creature tasks share: the
// request filled for an effect, the graphics handed to the animation, the
// battler record of a picture swap. The tasks are in sprite_effect_tasks.h.
//
// Bounds: 44, 56 and 62 for a battler without a creature sprite are
// acknowledged at once and counted (creature_sprite_commands.h); a record
// heap 5 cannot hold acknowledges at once; a move outside the move data
// reads as flags 0; without an animation system nothing plays and the
// commands end as if it had. Heap 5; main thread.
//
// Sources: move_animation_commands.cpp.
#include "game/move_animation/effects/battler_sprite_copies.h"
#include "game/move_animation/effects/picture_change.h"
#include "zul/types.h"

struct BattleContext;
struct BattleCreaturePicture;
struct BattleSystem;
struct BattlerDisplay;
struct CreatureSprite;
struct CreatureSpriteManager;
struct MoveAnimParams;
struct MoveAnimSystem;

inline constexpr u32 ANIM_REQUEST_SIZE = 88;
inline constexpr u32 ANIM_REQUEST_APPEARANCE = 24;
inline constexpr u32 ANIM_KIND_MOVE = 0;
inline constexpr u32 ANIM_KIND_EFFECT = 1;
inline constexpr u32 ANIM_EFFECT_SWAP_DOWN = 15;
inline constexpr u32 ANIM_EFFECT_SWAP_UP = 16;
inline constexpr u32 ANIM_EFFECT_SHIELD_UP = 25;
inline constexpr u32 ANIM_EFFECT_SHIELD_DOWN = 26;
// The move data flags that keep the gauges up and hide the shadows.
inline constexpr u32 MOVE_FLAG_KEEPS_GAUGES = 1u << 6;
inline constexpr u32 MOVE_FLAG_HIDES_SHADOWS = 1u << 7;


// A swap picture taken down (effect 15, the battler's own picture, effect
// 16, the display's flag 0) or put up (its swap picture, flag 1), one
// frame at a time; each effect runs to its end.
struct SpriteSwap {
    u8 step;
    u8 up;
};

struct AnimSwapFlags {
    u8 hideGauges;
    u8 hideShadows;
};

// Move (kind 0): gauges hidden unless the move's flags have bit 6,
// shadows hidden when they have bit 7. Effects 18-22, 31, 32, 34, 35, 37,
// 39 hide the gauges, 36 and 38 both, any other neither.
AnimSwapFlags BattleDisplay_GetSwapFlags(const BattleSystem *system, u32 kind, u32 effect, u32 move);
// The request of an effect or a move as the display starts it itself:
// command 22, kind, ids and battlers, the terrain (at most 24); with a
// context its damage, script value and effect flags too. The looks are
// the caller's.
void BattleDisplay_InitAnimRequest(BattleSystem *system, const BattleContext *context, MoveAnimParams *request,
    u32 kind, u32 effect, u32 attacker, u32 defender, u32 move);
// Reads the 36-byte looks block (species, gender, shiny, form,
// personality of battlers 0-3) into the request.
void BattleDisplay_ReadAppearance(MoveAnimParams *request, const u8 *appearance);
// Archive 8 with the request's move, or 63 with its effect, handed the
// battle's graphics and restore background; nothing without a system.
void BattleDisplay_StartMoveAnimation(
    BattleSystem *system, BattlerDisplay *display, MoveAnimSystem *anim, const MoveAnimParams *request);
// An effect of the display's battler (attacker and defender), with the
// looks block when there is one.
void BattleDisplay_StartEffect(
    BattleSystem *system, BattlerDisplay *display, MoveAnimSystem *anim, u32 effect, const u8 *appearance);
// The record for the battler from the looks block and the battle system.
// The battle's graphics for sprite copies of its battlers.
void BattleDisplay_FillSpriteSource(BattleSystem *system, BattlerSpriteSource *source);
void BattleDisplay_BuildPictureChangeRecord(
    BattleSystem *system, const u8 *appearance, PictureChangeRecord *data, u32 battler);
// One frame of the swap for the display's battler; true once it has
// ended (step back at 0).
bool BattleDisplay_StepSwap(BattleSystem *system, BattlerDisplay *display, MoveAnimSystem *anim,
    const u8 *appearance, SpriteSwap *swap);
// Manager flag bit 0: every creature sprite's shadow hidden.
void BattleDisplay_HideAllShadows(CreatureSpriteManager *manager);
void BattleDisplay_ShowAllShadows(CreatureSpriteManager *manager);
// Every battler's gauge, through the gauge's own visibility.
void BattleDisplay_SetAllGaugesVisible(BattleSystem *system, bool visible);

void BattleDisplay_MoveAnimationCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_SpriteVisibilityCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_MosaicStepCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_RestorePictureCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_PictureCopyShowCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_PictureCopyHideCommand(BattleSystem *system, BattlerDisplay *display);
void BattleDisplay_SwapPictureCommand(BattleSystem *system, BattlerDisplay *display);
