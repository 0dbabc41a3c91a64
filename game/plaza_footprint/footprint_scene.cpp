/*
 * Sets up the 3D engine and draws the board with the stamps lying on it. FootprintBoard_New3D
 * zeroes the scene and makes the engine state; loading a model needs that state, and drawing
 * returns early without it. In each draw the camera, light and base transform are set first, then
 * the board goes out, then FootprintBoard_DrawStamps calls back once per object to draw. The
 * stamps share one Model3DObject in the scene, refilled at each callback.
 */
#include "game/plaza_footprint/footprint_scene.h"

#include "game/graphics/scene3d/render3d_display.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "global3d/global3d.h"
#include "model_file/model_file.h"

#include <cstring>

namespace {

// Indexed by board number. FootprintBoard_LoadBoardModel turns a number above 1 into 0, so board 5
// loads member 28.
constexpr u32 BOARD_MODEL_MEMBER[2] = { 28, 27 };
constexpr u16 WHITE = 0x7FFF;
constexpr u16 LIGHT_COLOUR = 0x739C;
// The polygon id and alpha bits of a material's attribute mask: cleared,
// the material takes both from the global polygon attribute.
constexpr u32 POLYGON_ID_AND_ALPHA_BITS = 0x3F000000 | 0x001F0000;

void Setup3D()
{
    Render3D_ApplySetup({ .bg0Priority = 1, .shading = 1 });
}

// Lives on the stack of FootprintBoard_Draw3D, so the pointer holds only while the stamps are
// being drawn.
struct DrawContext {
    FootprintScene *scene;
};

void DrawStampObject(const FootprintStamp *stamp, const FootprintObject *object, u8 polygonId, u8 alpha,
    void *context)
{
    FootprintScene *scene = static_cast<DrawContext *>(context)->scene;
    // A stamp with no file of its own borrows the scene's copy. If that was not loaded either, the
    // object is neither drawn nor counted.
    const Model3DResource *model = stamp->model.file != nullptr ? &stamp->model : &scene->stampModel;
    if (model->file == nullptr) {
        return;
    }
    Model3DObject &drawn = scene->stampObject;
    // The shared object is initialised afresh for each stamp, so its position, scale, angles and
    // visibility must all be set again below.
    Model3D_InitObject(&drawn, model);
    drawn.position = object->position;
    drawn.scale = object->scale;
    for (u32 axis = 0; axis < 3; axis++) {
        drawn.angles[axis] = object->rotation[axis];
    }
    drawn.visible = 1;
    // Only a stamp's own model turns translucent; the scene's copy, shared
    // by stamps without one, keeps its materials.
    if (polygonId != FOOTPRINT_NO_POLYGON_ID && stamp->model.model != nullptr) {
        // The global attribute has to be in place before the draw, because the materials read
        // their id and alpha from it once the mask bits are cleared.
        Global3D_SetPolygonAttr(0, 0, 0, polygonId, alpha, 0);
        Model_SetPolyAttrMask(stamp->model.model, 0, POLYGON_ID_AND_ALPHA_BITS);
    }
    scene->stampsDrawn += static_cast<u32>(Model3D_DrawObject(&drawn));
}

} // namespace

u32 FootprintBoard_New3D(FootprintScene *scene, u32 heapId)
{
    // The null file pointers left by this are what the draw code tests to skip a model that was
    // not loaded.
    std::memset(scene, 0, sizeof *scene);
    // Textures in two 128 KB slots and palettes in two 8 KB units, both
    // handed out block by block.
    scene->render3d = Render3D_New(heapId, 0, 2, 0, 2, Setup3D);
    return scene->render3d != nullptr ? 1 : 0;
}

void FootprintBoard_LoadBoardModel(FootprintScene *scene, ArchiveHandle *boardArchive, u32 board, u32 heapId)
{
    if (scene->render3d == nullptr || boardArchive == nullptr) {
        return;
    }
    Model3D_LoadModel(&scene->boardModel, boardArchive, BOARD_MODEL_MEMBER[board < 2 ? board : 0], heapId);
    if (scene->boardModel.file != nullptr) {
        Model3D_InitObject(&scene->boardObject, &scene->boardModel);
        Model3D_SetObjectPosition(&scene->boardObject, 0, 0, 0);
        Model3D_SetObjectScale(&scene->boardObject, 4096, 4096, 4096);
        Model3D_SetObjectVisible(&scene->boardObject, 1);
    }
    Model3D_LoadModel(&scene->stampModel, boardArchive, FOOTPRINT_STAMP_MODEL_MEMBER, heapId);
}

void FootprintBoard_Draw3D(FootprintScene *scene, const FootprintStampField *field, Camera *camera)
{
    scene->stampsDrawn = 0;
    if (scene->render3d == nullptr) {
        return;
    }
    Render3D_ResetGeometry();
    if (camera != nullptr) {
        Camera_SetActive(camera);
        Camera_SetProjection(CAMERA_PERSPECTIVE, camera);
        Camera_UpdateActive();
    }
    // 4096 stands for 1.0, so the vector (0, -1, 0) points light 0 straight down.
    Global3D_SetLightVector(0, 0, -4096, 0);
    Global3D_SetLightColor(0, LIGHT_COLOUR);
    Global3D_SetMaterialColorDiffAmb(WHITE, WHITE, 0);
    Global3D_SetMaterialColorSpecEmi(WHITE, WHITE, 0);
    // Zero translation, identity rotation and unit scale leave each object at its own place and
    // size.
    const FixedVec3 zero = { 0, 0, 0 };
    const FixedVec3 one = { 4096, 4096, 4096 };
    const FixedMtx33 identity = { { { 4096, 0, 0 }, { 0, 4096, 0 }, { 0, 0, 4096 } } };
    Global3D_SetBaseTranslation(&zero);
    Global3D_SetBaseRotation(&identity);
    Global3D_SetBaseScale(&one);
    if (scene->boardModel.file != nullptr) {
        Model3D_DrawObject(&scene->boardObject);
    }
    DrawContext context = { scene };
    FootprintBoard_DrawStamps(field, DrawStampObject, &context);
    // Translucent stamps sort themselves; depth by Z.
    Render3D_RequestSwapBuffers(0, 0);
}

void FootprintBoard_Free3D(FootprintScene *scene)
{
    Model3D_FreeModel(&scene->stampModel);
    Model3D_FreeModel(&scene->boardModel);
    if (scene->render3d != nullptr) {
        Render3D_Free(scene->render3d);
        // With the pointer cleared, a later draw returns early and a second call does not free the
        // state twice.
        scene->render3d = nullptr;
    }
}
