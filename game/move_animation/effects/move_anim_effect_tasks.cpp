/*
 * Turns the effect numbers in a move animation script into running effects. Two constant tables
 * map an id to its creator function, and a lookup for each answers null for an id past its end.
 * The two opcode handlers read their words from the script in a fixed order, stop if the system
 * has a fault, then look up the creator and call it. The task handler passes on only the system,
 * while the sprite handler first builds one sprite at the defender's home position and hands that
 * over too.
 */
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/effects/battler_motion_effects.h"
#include "game/move_animation/effects/copy_effects.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/move_anim_internal.h"
#include "game/move_animation/effects/move_effects.h"
#include "game/move_animation/effects/sprite_effects.h"

namespace {

// Added to each resource word of opcode 78, so a script word of 3 asks for resource id 5003.
constexpr u32 kResourceIdBase = 5000;

// Each later effect family fills its ids.
constexpr MoveEffectCreator kMoveEffectTaskTable[MOVE_EFFECT_COUNT] = {
    /* 0 */ MoveEffect_None, MoveEffect_HoldOneFrame, MoveEffect_HoldOneFrameSound, MoveEffect_UncountedOneFrame,
    /* 4 */ MoveEffect_RotateBattler, MoveEffect_ResizeAttackerFlashRed, MoveEffect_SquashStretchAttacker, MoveEffect_SlideGreyCopies,
    /* 8 */ MoveEffect_OrbitWithAfterimages, MoveEffect_RearBack, MoveEffect_CircleBattler, MoveEffect_WobbleStretchDefender,
    /* 12 */ MoveEffect_ShearDissolveAttacker, MoveEffect_PulseAttackerWhite, MoveEffect_WobbleScaleAttacker, MoveEffect_ShootUpAttacker,
    /* 16 */ MoveEffect_SilhouetteAttacker, MoveEffect_FadeInShrinkSprite, MoveEffect_ShakeDarkenDefender, MoveEffect_HopAttacker,
    /* 20 */ MoveEffect_WaveDarkCopyDefender, MoveEffect_ShowGreyCopyWindow, MoveEffect_ShrinkGhostCopies,
    MoveEffect_VanishOrbitSprite, MoveEffect_QuakeFlashBg, MoveEffect_WobbleSwings, MoveEffect_DriftFadeSprite,
    MoveEffect_SwingOrShakeBattler,
    /* 28 */ MoveEffect_QuakeByParam, MoveEffect_BobAttacker, MoveEffect_OrbitDashPush, MoveEffect_GrowAttacker,
    MoveEffect_StretchTeleport,
    /* 33 */ MoveEffect_FadeBgPalettes, MoveEffect_FlashBattlerColour, MoveEffect_PulseSpriteScale,
    /* 36 */ MoveEffect_ShakeTargets, MoveEffect_RippleDefender, MoveEffect_FadeOwnSprites, MoveEffect_ShakeSpritePair,
    MoveEffect_SetBattlersHidden, MoveEffect_WindowCloseWhiten,
    /* 42 */ MoveEffect_StretchBattler, MoveEffect_StretchShakeDefender,
    /* 44 */ MoveEffect_ScrollBgOverlay, MoveEffect_ScrollBgOverlayFixed, MoveEffect_FlySideSprite, MoveEffect_ShakeLungeAttacker,
    /* 48 */ MoveEffect_KnockBackDefender, MoveEffect_SpringSprite,
    /* 50 */ MoveEffect_BlinkAttacker, MoveEffect_SlideBattler,
    /* 52 */ MoveEffect_SlideBattlerNow, MoveEffect_ScaleAttackerJiggle, MoveEffect_ScaleAttackerXYJiggle, MoveEffect_AttackerWaveWindow,
    /* 56 */ MoveEffect_ObjWindowFrame, MoveEffect_SlideBattlerXY, MoveEffect_ShrinkSpriteOnDefender, MoveEffect_DashWithAfterimages,
    /* 60 */ MoveEffect_CircleTarget, MoveEffect_SlideBattlerOffScreen, MoveEffect_PlaceBattlerHome, MoveEffect_BlendOwnSpritePalette, MoveEffect_RiseOrSinkBattler,
    /* 65 */ MoveEffect_MoveEmitterLine, MoveEffect_MoveEmitterArc, MoveEffect_RevealBattler,
    /* 68 */ MoveEffect_ShakeBgLayer, MoveEffect_MosaicSprite, MoveEffect_FadeInSquashSprite, MoveEffect_RunAround, MoveEffect_MoveEmitterCircle, MoveEffect_MoveEmitterVertical,
    /* 74 */ MoveEffect_GrayscaleBg, MoveEffect_DropSpriteInWindow,
    /* 76 */ MoveEffect_WaveEffectBg, MoveEffect_SlideBattlerOffOrOn, MoveEffect_AnimateOwnSprites, MoveEffect_ScanLineReveal,
    /* 80 */ MoveEffect_ScrollOverlayDown, MoveEffect_ScrollOverlayUp, MoveEffect_ScrollOverlayDown,
    /* 83 */ MoveEffect_ScrollOverlayUpFast,
};

// An entry's position is the id that scripts use, so inserting one in the middle renumbers those
// after it. A list shorter than the count still compiles and leaves null entries at the end, which
// opcode 78 logs as not built.
constexpr MoveSpriteEffectCreator kMoveSpriteEffectTable[MOVE_SPRITE_EFFECT_COUNT] = {
    /* 0 */ MoveSpriteEffect_DriftCopies, MoveSpriteEffect_BlinkSqueezeFade, MoveSpriteEffect_HalfOrbitTrio, MoveSpriteEffect_SwapArcPair,
    /* 4 */ MoveSpriteEffect_SwingSprite, MoveSpriteEffect_StackOverDefender, MoveSpriteEffect_ArcThereAndBack,
    /* 7 */ MoveSpriteEffect_RiseGrowFade, MoveSpriteEffect_StrokeAroundDefender, MoveSpriteEffect_ZigzagFlash,
    /* 10 */ MoveSpriteEffect_DoublePop, MoveSpriteEffect_PulseShrinkFlash, MoveSpriteEffect_SixAroundAttacker,
    /* 13 */ MoveSpriteEffect_AbsorbAttacker, MoveSpriteEffect_ConvergeShakeExpand, MoveSpriteEffect_RingOrbitWavy,
    /* 16 */ MoveSpriteEffect_WaveStream, MoveSpriteEffect_ArcToDefender, MoveSpriteEffect_FadeInOutSprite, MoveSpriteEffect_FadeGroup,
    /* 20 */ MoveSpriteEffect_ConvergingPairs, MoveSpriteEffect_Sparkles, MoveSpriteEffect_FourCopies,
    /* 23 */ MoveSpriteEffect_FlashCopies, MoveSpriteEffect_LineToDefender, MoveSpriteEffect_MoveAndPlay,
    /* 26 */ MoveSpriteEffect_SwingAroundDefender, MoveSpriteEffect_PlayAtDefender, MoveSpriteEffect_JumpInAndFade,
    /* 29 */ MoveSpriteEffect_RisingPair, MoveSpriteEffect_RowInFront, MoveSpriteEffect_PaletteCycleSprite,
    /* 32 */ MoveSpriteEffect_RingOrbitFlat,
};

} // namespace

MoveEffectCreator MoveEffect_GetCreator(u32 id)
{
    // The id is unsigned, so one compare is enough: a script word of -1 arrives as a huge number
    // and gives null, as does 84, the first id past the table.
    return id < MOVE_EFFECT_COUNT ? kMoveEffectTaskTable[id] : nullptr;
}

MoveSpriteEffectCreator MoveSpriteEffect_GetCreator(u32 id)
{
    return id < MOVE_SPRITE_EFFECT_COUNT ? kMoveSpriteEffectTable[id] : nullptr;
}

// Script layout after the opcode: the effect id, then the argument list. Each read continues where
// the last one stopped, so the order of the calls must match that layout.
void MoveAnimOp_StartEffect(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    u32 id = MoveAnim_NextWord(system);
    // The arguments are read before the id is checked, so an unknown id still leaves the script
    // position past them and the script can go on with its next command.
    MoveAnim_ReadArgList(system, 45);
    if (system->fault != 0) {
        return;
    }
    MoveEffectCreator creator = MoveEffect_GetCreator(id);
    if (creator == nullptr) {
        // Tells two failures apart: an id inside the table whose entry is null is logged as not
        // built, one past the end as a bad effect.
        MoveAnim_LogFault(id < MOVE_EFFECT_COUNT ? MOVE_ANIM_FAULT_EFFECT_NOT_BUILT : MOVE_ANIM_FAULT_BAD_EFFECT, 45, id);
        return;
    }
    creator(system);
}

// Script layout after the opcode: manager slot, effect id, one word for each sprite resource type,
// then the argument list. All are consumed before any check, as with opcode 45.
void MoveAnimOp_StartSpriteEffect(MoveAnimSystem *system)
{
    MoveAnim_AdvancePc(system);
    u32 slot = MoveAnim_NextWord(system);
    u32 id = MoveAnim_NextWord(system);
    s32 resources[SPRITE_RESOURCE_TYPE_COUNT];
    for (s32 &resource : resources) {
        resource = static_cast<s32>(MoveAnim_NextWord(system) + kResourceIdBase);
    }
    MoveAnim_ReadArgList(system, 78);
    if (system->fault != 0) {
        return;
    }
    // Must come before the slot indexes spriteManagers below.
    if (slot >= MOVE_ANIM_SPRITE_MANAGERS) {
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 78, slot);
        return;
    }
    u32 defender = MoveAnim_GetDefender(system);
    // Value-initialised, so the fields not set below stay zero.
    SpriteHandleTemplate handleTemplate {};
    handleTemplate.x = MoveAnim_GetHomeCoord(system, defender, 0);
    handleTemplate.y = MoveAnim_GetHomeCoord(system, defender, 1);
    handleTemplate.priority = 100;
    handleTemplate.screen = SPRITE_SCREEN_MAIN;
    for (u32 i = 0; i < SPRITE_RESOURCE_TYPE_COUNT; i++) {
        handleTemplate.resourceIds[i] = resources[i];
    }
    handleTemplate.bgPriority = 1;
    // Stored before the sprite is created, so it holds this template even when the start fails
    // further down.
    system->lastTemplate = handleTemplate;

    SpriteSystem *spriteSystem = MoveAnim_GetSpriteSystem(system);
    SpriteManager *manager = system->spriteManagers[slot];
    MoveSpriteEffect_BeginEffect(manager);
    SpriteHandle *sprite = sprite_fx::Add(system, spriteSystem, manager, &handleTemplate);
    MoveSpriteEffectCreator creator = MoveSpriteEffect_GetCreator(id);
    // Checked ahead of the manager and the sprite, so when several things are wrong the bad id is
    // the one logged.
    if (creator == nullptr) {
        MoveAnim_LogFault(id < MOVE_SPRITE_EFFECT_COUNT ? MOVE_ANIM_FAULT_EFFECT_NOT_BUILT : MOVE_ANIM_FAULT_BAD_EFFECT,
            78, id);
        // Nothing owns the sprite then.
        sprite_fx::Delete(sprite);
        return;
    }
    // Tested before the null sprite, so an empty slot is logged as a bad slot with its number, and
    // the check below is left to report a sprite that a present manager did not supply.
    if (spriteSystem == nullptr || manager == nullptr) {
        // An empty slot: no sprite for the effect to own.
        MoveAnim_LogFault(MOVE_ANIM_FAULT_BAD_SLOT, 78, slot);
        return;
    }
    if (sprite == nullptr) {
        // The manager is full or lacks the resources.
        MoveAnim_LogFault(MOVE_ANIM_FAULT_MISSING_MEMBER, 78, id);
        return;
    }
    // Creators reached from here get a non-null sprite system, manager and sprite, and the sprite
    // is theirs from now on.
    creator(system, spriteSystem, manager, sprite);
}
