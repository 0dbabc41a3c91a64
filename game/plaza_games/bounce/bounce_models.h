#pragma once
// The bounce scene's 3D part from archive 164: the own ball (model by the
// own place in the players' order), the figure with its three pose
// animations, the falling and fallen figures with theirs, the glow and the
// eight decorations, under the camera at (0, 0, 160) looking at the
// origin, and the level-up effect's burst and loop, loaded per level while
// it runs. Each frame draws what the game's poses and the effects' flags
// show: the figure variant, the glow, the decorations looping, the burst
// playing out and the loop behind it. Archive 164 stays open for the
// round: the level-up models load during play.
//
// Bounds: a missing or short member is logged and its object (or
// animation) stays undrawn; without the 3D state nothing is drawn. Main
// thread only.
//
// Sources: bounce_models.cpp, bounce_level_up.cpp.
#include "game/graphics/scene3d/model3d.h"
#include "game/plaza_games/bounce/bounce_game.h"
#include "heap/allocator.h"
#include "zul/types.h"

struct ArchiveHandle;
struct Camera;

inline constexpr u32 BOUNCE_OBJECT_ANIMS = 3;
// Loaded for the whole round; the two level-up objects follow them.
inline constexpr u32 BOUNCE_FIXED_OBJECTS = 5 + BOUNCE_DECORATIONS;
inline constexpr u32 BOUNCE_OBJECTS = BOUNCE_FIXED_OBJECTS + 2;

enum BounceObjectId : u32 {
    BOUNCE_OBJECT_BALL,
    BOUNCE_OBJECT_FIGURE,
    BOUNCE_OBJECT_FALLING,
    BOUNCE_OBJECT_FALLEN,
    BOUNCE_OBJECT_GLOW,
    BOUNCE_OBJECT_DECORATION,
    BOUNCE_OBJECT_LEVEL_LOOP = BOUNCE_FIXED_OBJECTS,
    BOUNCE_OBJECT_LEVEL_BURST,
};

struct BounceObject {
    Model3DObject object;
    Model3DResource model;
    Model3DAnim anims[BOUNCE_OBJECT_ANIMS];
    u8 animLoaded[BOUNCE_OBJECT_ANIMS];
    u8 attached; // the figure's pose animation on the object, 255 none
    u8 attachedMask; // bit per animation on the object
    u8 loaded;
};

// The level-up effect's steps (bounce_level_up.h); levelSeen is the level
// its models were loaded for.
struct BounceLevelUp {
    u8 active;
    u8 step;
    s32 levelSeen;
};

struct BounceModels {
    u32 heapId;
    Camera *camera;
    Allocator allocator;
    ArchiveHandle *archive; // 164, null without it
    u8 large;
    BounceObject objects[BOUNCE_OBJECTS];
    BounceLevelUp levelUp;
};

// Null without memory. ownOrder: the own place in the players' order. The
// game's poses are placed at (0, -20, 0), the ball's and figure's at y -8
// when large.
BounceModels *BounceModels_New(BounceGame *game, s32 ownOrder, u32 heapId);
void BounceModels_Free(BounceModels *models);
// An object from a model member: scale 1.5 when large, at (0, -20, 0),
// shown; nothing loaded when the member is missing or unusable.
void BounceObject_Load(BounceModels *models, BounceObject *object, u32 member);
// Animation slot 0-2 of a loaded object from a member, attached at frame 0.
void BounceObject_LoadAnim(BounceModels *models, BounceObject *object, u32 slot, u32 member);
// Its animations and model freed; the record cleared (loaded 0).
void BounceObject_Free(BounceModels *models, BounceObject *object);
void BounceObject_Show(BounceObject *object, bool shown);
// The figure's pose animation n (0-2) attached in place of the current.
void BounceModels_SetFigurePose(BounceModels *models, u32 pose);
// One frame of the 3D scene and the buffer swap request.
// The burst's playing flag clears once its animations have played out.
void BounceModels_Draw(BounceModels *models, BounceGame *game);
