#pragma once
// The mixing game's 2D sprites on the pot's screen: the berries that fly
// into the pot and splash, the ready, countdown and finish signs, the
// other players' cursors, the four direction arrows (whose timing the
// screen keeps), the spill, burn and warning effects, the group-bonus
// sparkles and the treat picture of the result screen.
//
// The motions and slots run whether or not a sprite could be made, so a
// missing or short archive member leaves that sprite out (an error line
// says which; without the default animation file there are no sprites)
// and the game goes on: a missing sign counts its frames, a
// missing splash ends at once. Effects (8) and sparkles (32) reuse fixed
// slots; a ninth effect takes the oldest one's slot.
//
// Sources: mixer_sprites.cpp.
#include "game/graphics/sprites/sprite_set.h"
#include "game/minigames/berry_mixer/mixer_rules.h"
#include "game/minigames/berry_mixer/mixer_screen.h"
#include "zul/types.h"

struct TreatPicture;
struct TreatPictures;

inline constexpr u32 MIXER_BERRY_ARCHIVE = 53;
inline constexpr u32 MIXER_EFFECT_SLOTS = 8;
inline constexpr u32 MIXER_EFFECT_ROWS = 8;
inline constexpr u32 MIXER_SPARKLES = 32;
inline constexpr u32 MIXER_SPRITE_CAPACITY = 72;

enum MixerSign : u32 {
    MIXER_SIGN_READY = 0,
    MIXER_SIGN_COUNTDOWN = 1,
    MIXER_SIGN_FINISH = 2,
    MIXER_SIGN_COUNT = 3,
};

struct MixerEffectRow {
    u32 scaleEnd;
    u32 scaleRange;
    s32 scaleVelocity;
    s32 startSpeed; // 20.12
    u8 radius;
    u8 radiusRange;
    u8 extra;
    u8 extraRange;
    u8 frames;
    u8 set;
    u8 animation;
    u8 lingers;
    u8 scales;
    u8 turnsWithPot;
    u8 priority;
    u8 unused;
};
extern const MixerEffectRow kMixerEffectRows[MIXER_EFFECT_ROWS];

struct MixerEffect {
    u32 active;
    MixerMotion x, y, scale; // 20.12
    u32 lingers;
    u32 scales;
    u32 turnsWithPot;
    u32 settled; // its motions are done
    u32 animationDone;
    s32 distance; // from the centre once settled, pixels
    u16 theta; // direction of the landing point
    u16 offset;
    s32 shownX, shownY; // pixels
    u32 serial;
    Sprite *sprite;
};

struct MixerSparkle {
    u32 active;
    MixerMotion x, y;
    u32 animation;
    Sprite *sprite;
};

struct MixerFlight {
    u32 berry; // item, 0 for none
    u32 stage; // 0 waiting, 1 flying, 2 splashing, 3 landed
    MixerMotion x, y;
    s32 delay;
    Sprite *sprite;
    Sprite *splash;
};

struct MixerSprites {
    u32 loaded;
    u32 heapId;
    u32 playerCount;
    u32 made; // the sprite set exists
    SpriteSet set;
    Sprite *signs[MIXER_SIGN_COUNT];
    s32 signFrames[MIXER_SIGN_COUNT]; // frames left of a sign without its sprite
    u32 signRunning[MIXER_SIGN_COUNT];
    Sprite *cursors[MIXER_PLAYERS_MAX];
    u32 cursorsShown;
    Sprite *arrows[MIXER_ARROWS];
    MixerFlight flights[MIXER_PLAYERS_MAX];
    u32 berryCount;
    u32 nextBerry;
    u32 dropStarted;
    MixerEffect effects[MIXER_EFFECT_SLOTS];
    u32 nextSerial;
    MixerSparkle sparkles[MIXER_SPARKLES];
    u32 nextSparkleAnimation;
    TreatPictures *treatSet;
    TreatPicture *treat;
};

// After the screen's load, which sets the VRAM banks.
void MixerSprites_Load(MixerSprites *sprites, u32 playerCount, u32 heapId);
void MixerSprites_Free(MixerSprites *sprites);
// Animation and drawing of every sprite, once a frame.
void MixerSprites_Draw(MixerSprites *sprites);
void MixerSprites_VBlank(MixerSprites *sprites);

// The start record's berries in link id order, skipping none (0), at most
// the player count; a berry outside the berry items flies undrawn.
void MixerSprites_LoadBerries(MixerSprites *sprites, const u32 berries[MIXER_PLAYERS_MAX]);
void MixerBerryDrop_Start(MixerSprites *sprites);
// 0 while nothing new, k + 2 in the frame berry k starts its flight, 1
// once every berry has landed and its splash has ended.
u32 MixerBerryDrop_Update(MixerSprites *sprites);

// Hides the signs and starts this one (none for MIXER_SIGN_COUNT).
void MixerSprites_StartSign(MixerSprites *sprites, u32 sign);
bool MixerSprites_SignEnded(const MixerSprites *sprites, u32 sign);
// The countdown's animation frame (its frame count without a sprite).
u32 MixerSprites_CountdownFrame(const MixerSprites *sprites);

// The other players' cursors: slots[k] is player k's link id.
void MixerSprites_ShowCursors(MixerSprites *sprites);
void MixerSprites_PlaceCursors(MixerSprites *sprites, const MixerStirState *stir, const u8 *slots, u32 ownNetId);
void MixerSprites_ShowArrows(MixerSprites *sprites, const MixerArrow *arrows);

// Effects from the stir state's spill and burn events, and the lingering
// ones' shrinking once the pot is no longer slow; then a frame of every
// effect.
void MixerSprites_UpdateEffects(MixerSprites *sprites, const MixerStirState *stir);
void MixerEffects_Spawn(MixerSprites *sprites, u32 phase, u32 kind);
void MixerEffects_Step(MixerSprites *sprites, const MixerStirState *stir);
u32 MixerEffects_CountActive(const MixerSprites *sprites);

// Sparkles from a bonus event at the own touch point.
void MixerSprites_UpdateSparkles(MixerSprites *sprites, const MixerStirState *stir, s32 touchX, s32 touchY);
void MixerSparkles_Spawn(MixerSprites *sprites, s32 x, s32 y);
void MixerSparkles_Step(MixerSprites *sprites);

// The result screen's treat: kinds above 28 show as 27.
void MixerSprites_ShowTreat(MixerSprites *sprites, u32 kind);
void MixerSprites_RemoveTreat(MixerSprites *sprites);
