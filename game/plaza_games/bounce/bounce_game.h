#pragma once
// The bounce game's rules: each player keeps a figure on a ball upright
// by dragging the stylus across a control circle while random pushes tip
// it. One BounceGame per player and game: the own ball's physics runs
// locally (nothing of it is sent), the other players are known only by
// the states of command 24. Orientation arithmetic is in floats, lengths
// in 20.12 fixed point; a float becomes 20.12 by rounding half away from
// zero (Bounce_ToFixed).
//
// Bounds: link ids 0-3; the per-player tables have four entries and a
// state outside 0-2 never reaches them (the receive side drops it); a
// level past 3 uses level 3's row of every per-level table. Main thread
// only. The scene and the effects read the fields the rules keep
// (figurePose, figureVariant, iconPair, the effect counters).
//
// Sources: bounce_game.cpp, bounce_pose.cpp; the effects in bounce_effects.h.
#include "fx/fx_types.h"
#include "game/plaza_games/bounce/bounce_arc.h"
#include "game/plaza_games/bounce/bounce_effects.h"
#include "zul/types.h"

inline constexpr s32 BOUNCE_PLAY_FRAMES = 1200;
inline constexpr u32 BOUNCE_PLAYERS = 4;
inline constexpr u32 BOUNCE_DECORATIONS = 8;
inline constexpr u32 BOUNCE_FALLEN_FRAMES = 90;
inline constexpr u32 BOUNCE_GROUP_LEVELS = 8;
inline constexpr u32 BOUNCE_CMD_STATE = 24;

enum BouncePlayerState : s32 {
    BOUNCE_PLAYING = 0,
    BOUNCE_FALLEN = 1,
    BOUNCE_RECOVERING = 2,
};

// Icon A and B animations: pair 0 (0, 2), 1 (0, 3), 2 (0, 4), 3 (1, 2).
enum BounceIconPair : u8 {
    BOUNCE_ICONS_WAITING = 0,
    BOUNCE_ICONS_PLAYING = 1,
    BOUNCE_ICONS_FALLEN = 3,
};

enum : u32 {
    BOUNCE_SE_DRAG = 1394,
    BOUNCE_SE_LEVEL_UP = 1396,
};

struct BouncePose {
    float mtx[4][4];
    float quat[4]; // w, x, y, z
    float quatPrev[4];
    FixedMtx43 fixedMtx;
    FixedVec3 position;
    u8 effectPlaying;
    u8 effectLoaded;
    s32 coastFrames;
    float rateX;
    float rateY;
    float stepX;
    float stepY;
};


// What the effects and the scene were asked to show; the scene reads it.
struct BounceGameEffects {
    u32 ownFalls;
    u32 ownLevelUps;
    u32 sparks;
    u32 sparksFlying;
    s32 lastSparkX;
    s32 lastSparkY;
    u32 iconDrops[BOUNCE_PLAYERS];
    u32 badges[BOUNCE_PLAYERS];
};

struct BounceGame {
    s32 ownNetId;
    s32 playerCount;
    s32 demoLastFrame;
    s32 demoLoop;
    void *handles;
    u8 playerMask; // bit per link id with a player
    u8 iconPair[BOUNCE_PLAYERS]; // BounceIconPair by link id
    u8 iconSlot[BOUNCE_PLAYERS]; // 0-2 for the other players, 255 otherwise
    s32 figureVariant; // 0 standing, 1 falling, 2 fallen
    s32 figurePose;    // 0-2
    BouncePose ball;
    BouncePose figure;
    BouncePose glow;
    BouncePose decorations[BOUNCE_DECORATIONS];
    // The level-up effect's two models: a burst, then a loop behind the
    // figure (effectPlaying while their animations run).
    BouncePose levelLoop;
    BouncePose levelBurst;
    FixedVec3 top;
    s32 lastTouchX;
    s32 lastTouchY;
    s32 groupRaised;
    s32 pushTimer;
    s32 frame;
    s32 runStage;
    s32 level;
    s32 total;
    s32 groupLevel;
    s32 groupLevelPrev;
    u16 recoverFrames;
    u16 groupFrames;
    s16 runFrames[BOUNCE_PLAYERS];
    s32 otherLevel[BOUNCE_PLAYERS];
    s32 runCounter;
    s16 pushFramesLeft;
    s16 pushFramesDone;
    BounceArc pushArcX;
    BounceArc pushArcZ;
    BounceArc leadArcX;
    BounceArc leadArcZ;
    s32 steered;
    s32 drifting;
    s32 pushDue;
    s32 pushedOnce;
    s32 touched;
    s32 state[BOUNCE_PLAYERS];
    s32 large;
    s32 otherFallShowing;
    // The stylus as the frame's caller read it (the lower screen).
    u8 touchHeld;
    s32 touchX;
    s32 touchY;
    u8 dragSoundOn;
    // The demo hand's animation: cel 0-11 and the frames into it.
    s32 handAnimation;
    s32 handTicks;
    s32 handVisible;
    s32 handX;
    s32 handY;
    // A state message the link refused, sent again next frame (-1: none).
    s32 pendingState;
    BounceGameEffects effects;
    BounceEffectsState fx;
};

// Zeroed and reset; null without memory.
BounceGame *BounceGame_New(s32 playerCount, s32 ownNetId, void *handles, u32 heapId);
void BounceGame_Free(BounceGame *game);
void BounceGame_ResetPoses(BounceGame *game);
// One frame of play; nothing once 1200 frames were played.
void BounceGame_Step(BounceGame *game);
// One frame of the instruction demo; 1 when it has ended.
s32 BounceGame_RunDemo(BounceGame *game);
// The players present (bit per link id): the other players' icon slots
// follow in ascending link id.
void BounceGame_SetPlayers(BounceGame *game, u8 mask);
// The other players' icon x by player count (2-4) and slot; their name
// window's left column. 0 for a count or slot outside the tables.
s32 BounceGame_IconX(s32 playerCount, u32 slot);
s32 BounceGame_NameWindowLeft(s32 playerCount, u32 slot);
// The pair an icon A and B animation combination shows; one outside the
// table counts as waiting.
u8 BounceGame_IconPairOf(u32 animationA, u32 animationB);
// The stored state of another player (command 24, already checked).
void BounceGame_SetPlayerState(BounceGame *game, u32 netId, u32 state);
// The frame's points for a level: 1-4.
s32 BounceGame_PointsForLevel(s32 level);
// Run update alone: 1 when a new level was reached.
s32 BounceGame_UpdateRun(BounceGame *game);
// Push strength for a level and r in 0-99.
s32 BounceGame_PushStrength(s32 level, u32 r);
// The figure's whole height (top.y >> 12), its fall test and pose.
s32 BounceGame_Height(const BounceGame *game);
s32 BounceGame_PoseForHeight(s32 h);

s32 BouncePose_Drag(BouncePose *pose, s32 x, s32 y, s32 prevX, s32 prevY, s32 startCoast, float factor);
void BouncePose_Coast(BouncePose *pose);
void BouncePose_SetIdentity(BouncePose *pose);


s32 Bounce_ToFixed(double v);
u16 Bounce_PeekRandom();
s32 Bounce_RandomSign();
s32 Bounce_SignOf(s32 v);
