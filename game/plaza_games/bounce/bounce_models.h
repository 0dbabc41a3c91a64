#pragma once
// The bounce scene's 3D part from archive 164: the own ball (model by the
// own place in the players' order), the figure with its three pose
// animations, the falling and fallen figures with theirs, the glow and the
// eight decorations, under the camera at (0, 0, 160) looking at the
// origin. Each frame draws what the game's poses and the effects' flags
// show: the figure variant, the glow, the decorations looping.
//
// Bounds: a missing or short member is logged and its object (or
// animation) stays undrawn; without the 3D state nothing is drawn. Main
// thread only.
//
// Sources: bounce_models.cpp.
#include "game/graphics/scene3d/model3d.h"
#include "game/plaza_games/bounce/bounce_game.h"
#include "heap/allocator.h"
#include "zul/types.h"

struct Camera;

inline constexpr u32 BOUNCE_OBJECT_ANIMS = 3;
inline constexpr u32 BOUNCE_OBJECTS = 5 + BOUNCE_DECORATIONS;

enum BounceObjectId : u32 {
    BOUNCE_OBJECT_BALL,
    BOUNCE_OBJECT_FIGURE,
    BOUNCE_OBJECT_FALLING,
    BOUNCE_OBJECT_FALLEN,
    BOUNCE_OBJECT_GLOW,
    BOUNCE_OBJECT_DECORATION,
};

struct BounceObject {
    Model3DObject object;
    Model3DResource model;
    Model3DAnim anims[BOUNCE_OBJECT_ANIMS];
    u8 animLoaded[BOUNCE_OBJECT_ANIMS];
    u8 attached; // the animation on the object, 255 none
    u8 loaded;
};

struct BounceModels {
    u32 heapId;
    Camera *camera;
    Allocator allocator;
    BounceObject objects[BOUNCE_OBJECTS];
};

// Null without memory. ownOrder: the own place in the players' order. The
// game's poses are placed at (0, -20, 0), the ball's and figure's at y -8
// when large.
BounceModels *BounceModels_New(BounceGame *game, s32 ownOrder, u32 heapId);
void BounceModels_Free(BounceModels *models);
// The figure's pose animation n (0-2) attached in place of the current.
void BounceModels_SetFigurePose(BounceModels *models, u32 pose);
// One frame of the 3D scene and the buffer swap request.
void BounceModels_Draw(BounceModels *models, const BounceGame *game);
