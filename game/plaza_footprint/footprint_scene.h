#pragma once
// The footprint board's 3D scene on the touch screen: the engine set-up,
// the board model (member 28 for board 0, 27 for board 1 of archive 187),
// the stamps drawn with their own copies of the stamp model (member 29,
// the scene's copy for a stamp without one) at their objects' places,
// scales and angles, translucent where they hold a polygon id, under the
// board camera and one light from above.
//
// Without the archive (or with a member that fails its check) the scene
// draws what it has: nothing is drawn for a missing model.
//
// Main thread: made in the board's init step, drawn by its frame task,
// freed in its exit step after every stamp. Sources: footprint_scene.cpp.
#include "game/graphics/scene3d/model3d.h"
#include "game/plaza_footprint/footprint_field.h"
#include "zul/types.h"

struct ArchiveHandle;
struct Render3DState;

struct FootprintScene {
    Render3DState *render3d;
    Model3DResource boardModel;
    Model3DObject boardObject;
    Model3DResource stampModel;
    Model3DObject stampObject;
    u32 stampsDrawn; // objects sent in the last draw
};

// 0 when the 3D engine state could not be made (the board then draws
// nothing in 3D).
u32 FootprintBoard_New3D(FootprintScene *scene, u32 heapId);
void FootprintBoard_LoadBoardModel(FootprintScene *scene, ArchiveHandle *boardArchive, u32 board, u32 heapId);
void FootprintBoard_Draw3D(FootprintScene *scene, const FootprintStampField *field, Camera *camera);
void FootprintBoard_Free3D(FootprintScene *scene);
