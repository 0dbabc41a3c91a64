/*
 * Loads the effects' models, texture files and animations from one archive and pairs them anew for
 * each piece drawn. A part number picks a row of a compile-time table that names a model, a
 * texture file and up to two animations. Many parts share a model, so a draw binds the part's
 * texture, sets frames, alpha and polygon ID, draws, and undoes the binding. The animation records
 * are shared as well; the last frame set in each is remembered for callers that step by it.
 * Without the archive the record is still made, and its lookups find nothing.
 */
#include "game/plaza_lobby/plaza/plaza_item_effect_graphics.h"

#include "game/graphics/scene3d/model3d.h"
#include "game/plaza_lobby/plaza/plaza_3d_model.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "heap/allocator.h"
#include "model_file/model_file.h"

#include <cstring>

namespace {

constexpr u32 kArchive = 186;
constexpr u32 kModels = 15;
constexpr u32 kTextures = 39;
constexpr u32 kAnims = 16;
// The three ranges lie back to back: models 129 to 143, textures 144 to 182, animations 183 to
// 198.
constexpr u32 kFirstModel = 129;
constexpr u32 kFirstTexture = 144;
constexpr u32 kFirstAnim = 183;
// Marks an empty animation place; it must stay outside 0 to 15, the real animation indices.
constexpr u8 kNone = 17;
constexpr u32 kWhite = 0x7FFF;

// The numbers are indices into the loaded arrays, not archive members.
struct Part {
    u8 model;
    u8 texture;
    u8 anims[2];
};

// Part 14, for example, gets model 8, texture 14 and animation 9, and parts 19 to 36 share model 2
// without an animation. The texture equals the part number except for parts 9, 10 and 11, which
// take 11, 9 and 10.
constexpr Part MakePart(u32 n)
{
    if (n <= 2) {
        return { 0, static_cast<u8>(n), { 0, kNone } };
    }
    if (n <= 5) {
        return { 1, static_cast<u8>(n), { 1, 2 } };
    }
    if (n <= 8) {
        return { 1, static_cast<u8>(n), { 3, kNone } };
    }
    if (n == 9) {
        return { 5, 11, { 6, kNone } };
    }
    if (n == 10) {
        return { 3, 9, { 4, kNone } };
    }
    if (n == 11) {
        return { 4, 10, { 5, kNone } };
    }
    if (n <= 18) {
        return { static_cast<u8>(n - 6), static_cast<u8>(n), { static_cast<u8>(n - 5), kNone } };
    }
    if (n <= 36) {
        return { 2, static_cast<u8>(n), { kNone, kNone } };
    }
    return n == 37 ? Part { 13, 37, { 14, kNone } } : Part { 14, 38, { 15, kNone } };
}

struct PartTable {
    Part rows[PLAZA_EFFECT_PARTS];
    constexpr PartTable()
        : rows {}
    {
        for (u32 n = 0; n < PLAZA_EFFECT_PARTS; n++) {
            rows[n] = MakePart(n);
        }
    }
};
constexpr PartTable kParts;

} // namespace

struct PlazaEffectGraphics {
    Model3DResource models[kModels];
    Model3DResource textures[kTextures];
    Model3DAnim anims[kAnims];
    u8 animLoaded[kAnims];
    // Kept per animation, so parts that use the same animation also share its last frame.
    s32 lastFrames[kAnims];
    Allocator allocator;
    u32 heapId;
};

namespace {

// Goes by parts, because an animation is loaded against a model and a texture file. Parts 3, 4 and
// 5 share animations 1 and 2, and the first of them to load one settles it for all three.
void LoadAnims(PlazaEffectGraphics *g, ArchiveHandle *archive)
{
    for (const Part &part : kParts.rows) {
        Model3DResource &model = g->models[part.model];
        for (u8 a : part.anims) {
            if (a == kNone || g->animLoaded[a] != 0 || model.file == nullptr
                || kFirstAnim + a >= Archive_GetMemberCount(archive)) {
                continue;
            }
            // The animation takes its textures' names from the part's file.
            TextureBlock *own = model.textureBlock;
            model.textureBlock = g->textures[part.texture].textureBlock;
            Model3D_LoadAnim(&g->anims[a], &model, archive, kFirstAnim + a, g->heapId, &g->allocator);
            // The model gets its own block back whether or not the load worked.
            model.textureBlock = own;
            // A failed load leaves 0, so a later part with the same animation tries again.
            g->animLoaded[a] = g->anims[a].file != nullptr ? 1 : 0;
        }
    }
}

const Part *PartOf(u32 part)
{
    return part < PLAZA_EFFECT_PARTS ? &kParts.rows[part] : nullptr;
}

} // namespace

PlazaEffectGraphics *PlazaEffectGraphics_Create(u32 heapId)
{
    auto *g = static_cast<PlazaEffectGraphics *>(Heap_TryAllocFromHead(heapId, sizeof(PlazaEffectGraphics)));
    if (g == nullptr) {
        return nullptr;
    }
    std::memset(static_cast<void *>(g), 0, sizeof *g);
    g->heapId = heapId;
    // Kept in the record because Model3D_FreeAnim needs the same allocator as the load.
    Heap_InitAllocator(&g->allocator, heapId, 4);
    ArchiveHandle *archive = Archive_Exists(kArchive) ? Archive_Open(kArchive, heapId) : nullptr;
    if (archive == nullptr) {
        return g;
    }
    for (u32 m = 0; m < kModels; m++) {
        Plaza3D_LoadModelFile(&g->models[m], archive, kFirstModel + m, heapId);
        if (g->models[m].model != nullptr) {
            // White emission shows the pieces at full brightness whatever the lights are.
            Model_SetAllMaterialsEmission(g->models[m].model, kWhite);
        }
    }
    for (u32 t = 0; t < kTextures; t++) {
        Plaza3D_LoadModelFile(&g->textures[t], archive, kFirstTexture + t, heapId);
    }
    LoadAnims(g, archive);
    Archive_Close(archive);
    return g;
}

// Animations go first, since they were loaded against the models and texture files freed after
// them.
void PlazaEffectGraphics_Delete(PlazaEffectGraphics *g)
{
    if (g == nullptr) {
        return;
    }
    for (u32 a = 0; a < kAnims; a++) {
        if (g->animLoaded[a] != 0) {
            Model3D_FreeAnim(&g->anims[a], &g->allocator);
        }
    }
    for (Model3DResource &texture : g->textures) {
        Plaza3D_FreeModelFile(&texture);
    }
    for (Model3DResource &model : g->models) {
        Plaza3D_FreeModelFile(&model);
    }
    Heap_Free(g);
}

s32 PlazaEffectGraphics_GetFrameCount(const PlazaEffectGraphics *g, u32 part, u32 animation)
{
    const Part *p = PartOf(part);
    if (g == nullptr || p == nullptr || animation > 1) {
        return 0;
    }
    const u8 a = p->anims[animation];
    return a != kNone && g->animLoaded[a] != 0 ? Model3D_GetAnimFrameCount(&g->anims[a]) : 0;
}

s32 PlazaEffectGraphics_GetLastFrame(const PlazaEffectGraphics *g, u32 part)
{
    const Part *p = PartOf(part);
    if (g == nullptr || p == nullptr || p->anims[0] == kNone) {
        return 0;
    }
    return g->lastFrames[p->anims[0]];
}

u32 PlazaEffectGraphics_HasModel(const PlazaEffectGraphics *g, u32 part)
{
    const Part *p = PartOf(part);
    return g != nullptr && p != nullptr && g->models[p->model].model != nullptr ? 1 : 0;
}

// Materials and animation records are shared between pieces, so everything that belongs to one
// piece is written just before its draw. The 3D object is local and lasts for this call only.
u32 PlazaEffectGraphics_DrawPiece(PlazaEffectGraphics *g, const PlazaEffectPieceDraw *piece)
{
    const Part *p = PartOf(piece->part);
    if (g == nullptr || p == nullptr || g->models[p->model].model == nullptr) {
        return 0;
    }
    Model3DResource &model = g->models[p->model];
    TextureBlock *block = g->textures[p->texture].textureBlock;
    // A part without a texture block is still drawn, only with nothing bound.
    const bool bound = block != nullptr && Model_BindTextureByIndex(model.model, block, 0, 0) != 0
        && Model_BindPaletteByIndex(model.model, block, 0, 0) != 0;
    Model3DObject object;
    Model3D_InitObject(&object, &model);
    Model3DAnim *attached[2] = {};
    // Stops at the first animation that is absent or not loaded, so B is not attached without A.
    for (u32 j = 0; j < 2 && p->anims[j] != kNone; j++) {
        const u8 a = p->anims[j];
        if (g->animLoaded[a] == 0) {
            break;
        }
        Model3D_SetAnimFrame(&g->anims[a], piece->frames[j]);
        g->lastFrames[a] = piece->frames[j];
        Model3D_AddAnimToObject(&object, &g->anims[a]);
        attached[j] = &g->anims[a];
    }
    Model_SetAllMaterialsPolygonId(model.model, piece->polygonId);
    Model_SetAllMaterialsAlpha(model.model, piece->alpha);
    Model3D_SetObjectPosition(&object, piece->position.x, piece->position.y, piece->position.z);
    Model3D_SetObjectRotation(&object, piece->angleY, 1);
    const int drawn = Model3D_DrawObject(&object);
    // The animation records outlive the local object, so they are detached before it goes away.
    for (Model3DAnim *anim : attached) {
        if (anim != nullptr) {
            Model3D_RemoveAnimFromObject(&object, anim);
        }
    }
    // Frees the model for the next piece, which may bind another texture file to it.
    if (bound) {
        Model_ReleaseTextures(model.model);
        Model_ReleasePalettes(model.model);
    }
    return drawn != 0 ? 1 : 0;
}
