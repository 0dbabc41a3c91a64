/*
 * Gives effect code one route from a battler number to a place: a battler maps to a type, and a
 * type plus mode, projection and set number maps to a particle position. The battler forms take
 * the system, while the type forms need mode and projection handed in. Results come back through
 * out pointers. The numbered inline forms add no logic; they fix the set argument so that effects
 * can name a set. The rest declares the task record helpers, sprite collection, target codes and
 * register writers.
 */
#pragma once
// What effect tasks share: questions about battlers (type, side, partner,
// the one facing them), where a battler stands on the screen and in the
// particle camera's space, the collection of creature sprites and own
// sprites into a task's array, the common head of a task's work record,
// target codes, and the main screen's blend, window and mosaic register
// helpers. A battler of type 255 (absent) reads no table: its positions
// are (0, 0).
//
// Sources: move_anim_support.cpp, move_anim_registers.cpp.
#include "fx/fx_types.h"
#include "game/move_animation/move_anim.h"
#include "zul/types.h"

struct CreatureSprite;

inline constexpr u32 BATTLER_PARTICLE_ROWS = 8;
// The inline type wrappers below cover sets 0 to 11, so a change of this number needs wrappers to
// match.
inline constexpr u32 BATTLER_PARTICLE_SETS = 12;
// Converts between whole pixels and particle units: 20 pixels are 3440 units. Going back by
// integer division drops the rest, so 1000 units become 5 pixels, which are 860 units again.
inline constexpr s32 PARTICLE_UNITS_PER_PIXEL = 172;

// The common head of a task's record. MoveAnim_InitTaskContext takes the system and this block, so
// a record that embeds it passes the address of the member.
struct MoveAnimTaskContext {
    u8 state[4];
    MoveAnimSystem *system;
    SpriteSystem *spriteSystem;
    SpriteManager *ownSpriteManager;
    SpriteManager *firstSpriteManager;
    BgConfig *bgConfig;
    PaletteData *paletteData;
};

// Callers provide four of these, and the count pointer reports separately how many were collected.
// The position has the same s16 width as ScreenPos, while battler is signed here though battler
// numbers are u32 elsewhere.
struct BattlerSpriteEntry {
    s16 own[2];
    s16 x;
    s16 y;
    CreatureSprite *sprite;
    u8 ownBytes[8];
    s32 battler;
};

// The own-sprite counterpart of BattlerSpriteEntry. It holds a SpriteHandle rather than a
// CreatureSprite, and the two layouts differ, so the arrays can't be exchanged.
struct EffectSpriteEntry {
    u8 own[4];
    s16 x;
    s16 y;
    u8 ownBytes[8];
    SpriteHandle *sprite;
    u8 moreBytes[8];
};

// Whole pixels, signed so that a position left of or above the origin can be held.
struct ScreenPos {
    s16 x;
    s16 y;
};

// Emitter code handles types 0 to 5 and treats the odd ones as mirrored. Test the result against 5
// before using its parity: 255 is odd too, but stands for no battler.
u8 MoveAnim_GetBattlerType(const MoveAnimSystem *system, u32 battler);
// 3 the player's side, 4 the opponent's, 0 for an absent battler.
u32 MoveAnim_GetBattlerSide(const MoveAnimSystem *system, u32 battler);
u32 MoveAnim_FindBattlerOfType(const MoveAnimSystem *system, u32 type);
// Never above 3: a battler without a partner is its own.
u32 MoveAnim_GetPartnerBattler(const MoveAnimSystem *system, u32 battler);
// Works on types, not battler numbers. The emitter callbacks range-check the type before calling
// it.
u32 MoveAnim_GetOpposingType(u32 type);
// (0, 0) for a type above 5.
void MoveAnim_GetTypeScreenPos(u32 type, u32 mode, ScreenPos *out);
void MoveAnim_GetBattlerScreenPos(const MoveAnimSystem *system, u32 battler, ScreenPos *out);
// The general form behind the twelve wrappers below. The out pointer comes second, before mode and
// projection, whereas the battler forms put it after the battler; three of the arguments are plain
// u32, so a swapped order compiles without complaint.
void MoveAnim_GetTypeParticlePos(u32 type, FixedVec3 *out, u32 mode, u32 projection, u32 set);
// Takes no mode or projection, unlike the type form, so callers with a battler at hand need not
// look them up.
void MoveAnim_GetBattlerParticlePosSet(const MoveAnimSystem *system, u32 battler, FixedVec3 *out, u32 set);
void MoveAnim_GetBattlerParticlePos(const MoveAnimSystem *system, u32 battler, FixedVec3 *out);
// The per-set forms the particle effects name.
inline void MoveAnim_GetTypeParticlePosSet0(u32 type, FixedVec3 *out, u32 mode, u32 projection)
{
    MoveAnim_GetTypeParticlePos(type, out, mode, projection, 0);
}
// This and the following type wrappers differ only in the last argument, which must agree with the
// number in the name.
inline void MoveAnim_GetTypeParticlePosSet1(u32 type, FixedVec3 *out, u32 mode, u32 projection)
{
    MoveAnim_GetTypeParticlePos(type, out, mode, projection, 1);
}
inline void MoveAnim_GetTypeParticlePosSet2(u32 type, FixedVec3 *out, u32 mode, u32 projection)
{
    MoveAnim_GetTypeParticlePos(type, out, mode, projection, 2);
}
inline void MoveAnim_GetTypeParticlePosSet3(u32 type, FixedVec3 *out, u32 mode, u32 projection)
{
    MoveAnim_GetTypeParticlePos(type, out, mode, projection, 3);
}
inline void MoveAnim_GetTypeParticlePosSet4(u32 type, FixedVec3 *out, u32 mode, u32 projection)
{
    MoveAnim_GetTypeParticlePos(type, out, mode, projection, 4);
}
inline void MoveAnim_GetTypeParticlePosSet5(u32 type, FixedVec3 *out, u32 mode, u32 projection)
{
    MoveAnim_GetTypeParticlePos(type, out, mode, projection, 5);
}
inline void MoveAnim_GetTypeParticlePosSet6(u32 type, FixedVec3 *out, u32 mode, u32 projection)
{
    MoveAnim_GetTypeParticlePos(type, out, mode, projection, 6);
}
inline void MoveAnim_GetTypeParticlePosSet7(u32 type, FixedVec3 *out, u32 mode, u32 projection)
{
    MoveAnim_GetTypeParticlePos(type, out, mode, projection, 7);
}
inline void MoveAnim_GetTypeParticlePosSet8(u32 type, FixedVec3 *out, u32 mode, u32 projection)
{
    MoveAnim_GetTypeParticlePos(type, out, mode, projection, 8);
}
inline void MoveAnim_GetTypeParticlePosSet9(u32 type, FixedVec3 *out, u32 mode, u32 projection)
{
    MoveAnim_GetTypeParticlePos(type, out, mode, projection, 9);
}
inline void MoveAnim_GetTypeParticlePosSet10(u32 type, FixedVec3 *out, u32 mode, u32 projection)
{
    MoveAnim_GetTypeParticlePos(type, out, mode, projection, 10);
}
inline void MoveAnim_GetTypeParticlePosSet11(u32 type, FixedVec3 *out, u32 mode, u32 projection)
{
    MoveAnim_GetTypeParticlePos(type, out, mode, projection, 11);
}
// A second name for the set 0 wrapper, held as a function pointer constant; calls through it reach
// the same function.
inline constexpr auto MoveAnim_GetTypeParticlePosSet0Alias = MoveAnim_GetTypeParticlePosSet0;
// The battler wrappers start at set 1. For set 0 by number, pass 0 to
// MoveAnim_GetBattlerParticlePosSet.
inline void MoveAnim_GetBattlerParticlePosSet1(const MoveAnimSystem *system, u32 battler, FixedVec3 *out)
{
    MoveAnim_GetBattlerParticlePosSet(system, battler, out, 1);
}
inline void MoveAnim_GetBattlerParticlePosSet2(const MoveAnimSystem *system, u32 battler, FixedVec3 *out)
{
    MoveAnim_GetBattlerParticlePosSet(system, battler, out, 2);
}
inline void MoveAnim_GetBattlerParticlePosSet3(const MoveAnimSystem *system, u32 battler, FixedVec3 *out)
{
    MoveAnim_GetBattlerParticlePosSet(system, battler, out, 3);
}
inline void MoveAnim_GetBattlerParticlePosSet4(const MoveAnimSystem *system, u32 battler, FixedVec3 *out)
{
    MoveAnim_GetBattlerParticlePosSet(system, battler, out, 4);
}
inline void MoveAnim_GetBattlerParticlePosSet5(const MoveAnimSystem *system, u32 battler, FixedVec3 *out)
{
    MoveAnim_GetBattlerParticlePosSet(system, battler, out, 5);
}
inline void MoveAnim_GetBattlerParticlePosSet6(const MoveAnimSystem *system, u32 battler, FixedVec3 *out)
{
    MoveAnim_GetBattlerParticlePosSet(system, battler, out, 6);
}
inline void MoveAnim_GetBattlerParticlePosSet7(const MoveAnimSystem *system, u32 battler, FixedVec3 *out)
{
    MoveAnim_GetBattlerParticlePosSet(system, battler, out, 7);
}
inline void MoveAnim_GetBattlerParticlePosSet8(const MoveAnimSystem *system, u32 battler, FixedVec3 *out)
{
    MoveAnim_GetBattlerParticlePosSet(system, battler, out, 8);
}
inline void MoveAnim_GetBattlerParticlePosSet9(const MoveAnimSystem *system, u32 battler, FixedVec3 *out)
{
    MoveAnim_GetBattlerParticlePosSet(system, battler, out, 9);
}
inline void MoveAnim_GetBattlerParticlePosSet10(const MoveAnimSystem *system, u32 battler, FixedVec3 *out)
{
    MoveAnim_GetBattlerParticlePosSet(system, battler, out, 10);
}
inline void MoveAnim_GetBattlerParticlePosSet11(const MoveAnimSystem *system, u32 battler, FixedVec3 *out)
{
    MoveAnim_GetBattlerParticlePosSet(system, battler, out, 11);
}
// The vertical emitter effect takes only y from this result and keeps the battler's own x.
void MoveAnim_GetTopParticlePos(FixedVec3 *out);
// The emitter callback for battler 0 passes 0 when that battler is the defender and 1 otherwise.
void MoveAnim_GetParticleCameraUp(u32 flip, FixedVec3 *out);
void MoveAnim_GetCreatureSpritePos(const CreatureSprite *sprite, ScreenPos *out);
void MoveAnim_GetSpriteHandlePos(SpriteHandle *handle, ScreenPos *out);

// Zeroed blocks from the system's heap; null when it has no room.
void *MoveAnim_AllocTaskData(MoveAnimSystem *system, u32 size);
// For blocks from MoveAnim_AllocTaskData. Read whatever is still needed from the record before
// freeing it.
void MoveAnim_FreeTaskData(void *block);
void MoveAnim_InitTaskContext(MoveAnimSystem *system, MoveAnimTaskContext *context);
// The array must have room for four entries; read no further than the returned count.
void MoveAnim_CollectBattlerSprites(MoveAnimSystem *system, u32 flags, BattlerSpriteEntry entries[4], u32 *count);
// Takes only own sprites that exist.
void MoveAnim_CollectEffectSprites(MoveAnimSystem *system, u32 flags, EffectSpriteEntry entries[4], u32 *count);
bool MoveAnim_HasFlags(u32 mask, u32 flag);

// Target codes 2, 4, 8, 16: attacker, its partner, defender, its partner;
// any other code is battler 0.
u32 MoveAnim_GetBattlerByTargetCode(const MoveAnimSystem *system, u32 code);
// Codes 0x800 + 2, 4, 8, 16: the first battler of that type group.
u32 MoveAnim_GetBattlerByTypeGroup(const MoveAnimSystem *system, u32 code);

// Main-screen register images.
void MoveAnim_SetSpriteBlend(const MoveAnimSystem *system, s32 eva, s32 evb);
// On this hardware blend weights count in sixteenths: eva 8 with evb 8 mixes the two targets half
// and half.
void MoveAnim_SetSpriteBlendOver(const MoveAnimSystem *system, u32 secondPlanes, s32 eva, s32 evb);
void MoveAnim_SetEffectBgBlend(const MoveAnimSystem *system, s32 eva, s32 evb);
void MoveAnim_SetEffectWindowPlanes(const MoveAnimSystem *system, u32 window, u32 effect);
void MoveAnim_SetWindowInside0(u32 planes, u32 effect);
void MoveAnim_SetWindowInside1(u32 planes, u32 effect);
void MoveAnim_SetWindowOutside(u32 planes, u32 effect);
void MoveAnim_SetObjWindowPlanes(u32 planes, u32 effect);
void MoveAnim_SetWindow0Rect(u32 x1, u32 y1, u32 x2, u32 y2);
void MoveAnim_SetObjMosaicSize(u32 h, u32 v);
void MoveAnim_SetBlendWeights(s32 eva, s32 evb);
void MoveAnim_SetMainBlendAlpha(u32 firstPlanes, u32 secondPlanes, u32 eva, u32 evb);
void MoveAnim_SetWindowEnables(u32 enables);
void MoveAnim_ResetCreatureSpriteScale(CreatureSprite *sprite);
void MoveAnim_TickVisibleSprite(SpriteHandle *handle);
