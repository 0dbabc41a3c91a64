// The lower screen's 3D: the engine state and orthographic camera, the
// pump drawn band by band from member 29's texture with the palette the
// meter tints, the stand, the puffs of own shots and the stroke's
// particles. Every piece is optional: a missing member leaves that piece
// undrawn while the pump's logic runs on.
#include "game/plaza_games/balloon_pop/balloon_pop.h"

#include "fx/fx.h"
#include "fx/fx_mtx.h"
#include "g3/g3_commands.h"
#include "g3/g3_display_list.h"
#include "g3/g3_engine.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_color.h"
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/memory/heap.h"
#include "game/plaza_games/plaza_games.h"
#include "global3d/global3d.h"
#include "heap/allocator.h"
#include "gx/gx_load.h"
#include "mi/mi_command_list.h"
#include "model_file/model_file.h"
#include "tex_vram/tex_vram.h"

#include <climits>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 ARCHIVE_BALLOON = 173;
constexpr u32 MEMBER_PUMP_TEXTURE = 29;
constexpr u32 MEMBER_PUFF_ANIMATION = 35;
constexpr u32 MEMBER_STAND_PART = 30;
constexpr u32 ARCHIVE_PARTICLES = 190;
constexpr u32 MEMBER_PARTICLES = 10;
constexpr u32 PARTICLE_WORK = ParticleSystem_HostWorkSize(0x9000);
constexpr u32 SE_PUFF = 1401;
constexpr u32 LIST_BYTES = 2048;
constexpr u32 QUADS = 1;
constexpr u32 TEXTURE_256_COLOURS = 4;
// The orthographic view: 24.507 high at its middle, 123 away, 4004 wide.
constexpr s32 CAMERA_DISTANCE = 123 * FX_ONE;
constexpr u16 CAMERA_FOV = 4004;
constexpr s32 CAMERA_TARGET_Y = 0x1881E;
// The bands' 16-bit vertices are in sixteenths of the scene's units, as a
// model file's with a position scale of 16: so kind 0's pump spans its
// grab box and each kind's top at rest meets its top offset.
constexpr s32 VERTEX_UNITS = 16;
constexpr u32 SIZE_128 = 4;  // 8 << 4 texels

// By own present index: the stand, and the four puff sizes.
const u8 kStandMembers[4] = { 32, 33, 34, 31 };
const u8 kPuffMembers[4][BALLOON_POP_PUFF_SIZES] = { { 39, 40, 41, 42 }, { 47, 48, 49, 50 }, { 51, 52, 53, 54 },
    { 43, 44, 45, 46 } };

// A null model.model marks a piece that did not load, and BalloonPop_DrawScene skips it.
struct Piece {
    Model3DResource model;
    Model3DObject object;
};

struct Puff {
    Model3DObject object;
    Model3DAnim anim;
};

// A set block means the texels are in texture memory and the pump can be drawn; it points into
// file. paletteSize is nonzero only if both palette copies exist, so it is the test for tinting.
struct TexturedPump {
    void *file;
    TextureBlock *block;
    u16 *palette;  // as loaded
    u16 *tinted;   // as shown
    u32 paletteSize;
    u32 paletteAddress;
    u32 textureAddress;
    u8 paletteChanged;
};

} // namespace

// Zeroed on opening, so a null pointer stands for a part that is not there. The puffs' counters
// live in the game instead and run on without a scene.
struct BalloonPopScene {
    Render3DState *state;
    Camera *camera;
    TexturedPump pump;
    u8 *list;
    Piece stand, standPart;
    Model3DResource puffModels[BALLOON_POP_PUFF_SIZES];
    void *puffAnimFile;
    Puff puffs[BALLOON_POP_PUFF_SIZES][BALLOON_POP_PUFF_SLOTS];
    u8 puffAnimBound;
    Allocator allocator;
    ParticleSystem *particles;
    void *particleWork;
};

namespace {

void Setup3D()
{
    Render3D_ApplySetup({ .bg0Priority = 1 });
}

// A member shorter than 16 bytes counts as missing.
bool HasMember(u32 archive, u32 member)
{
    return Archive_Exists(archive) && Archive_GetMemberSizeById(archive, member) >= 16;
}

// Uploads the texture, copies its palette twice and cuts the file down to the part still needed. A
// refused file is freed and leaves the struct zeroed. If only a palette copy fails, the pump is
// still drawn in its loaded colours but cannot be tinted.
void LoadPumpTexture(TexturedPump *pump)
{
    if (!HasMember(ARCHIVE_BALLOON, MEMBER_PUMP_TEXTURE)) {
        GameLog_Print(GAME_LOG_GRAPHICS, "balloon pop: archive %u member %u is missing; the pump is not drawn",
            ARCHIVE_BALLOON, MEMBER_PUMP_TEXTURE);
        return;
    }
    const u32 size = Archive_GetMemberSizeById(ARCHIVE_BALLOON, MEMBER_PUMP_TEXTURE);
    void *file = Archive_LoadMemberById(ARCHIVE_BALLOON, MEMBER_PUMP_TEXTURE, HEAP_ID_BALLOON_POP);
    if (file == nullptr) {
        return;
    }
    TextureBlock *block = nullptr;
    if (Render3D_CheckTextureMemberFile(file, size, ARCHIVE_BALLOON, MEMBER_PUMP_TEXTURE, "the pump is not drawn")) {
        block = ModelFile_GetTextureBlock(file);
    }
    // The texels live in texture memory after the upload; only the
    // palette is kept (twice: as loaded, and as the meter tints it).
    const TextureDictItem *texture = block != nullptr ? TextureBlock_GetTexture(block, 0) : nullptr;
    const u32 paletteSize = block != nullptr ? TextureBlock_GetPlttSize(block) : 0;
    // The block's offsets count from its own start, so they are checked against what the file
    // holds from there on.
    const u32 blockSize = block != nullptr ? size - static_cast<u32>(reinterpret_cast<u8 *>(block) - static_cast<u8 *>(file)) : 0;
    // The order of the tests matters: a null texture also covers a null block before it is read,
    // plttOffset is compared before the subtraction that could wrap, and the upload comes last,
    // tried only when the other tests have passed.
    if (texture == nullptr || block->texOffset == 0 || paletteSize == 0 || block->plttOffset > blockSize
        || paletteSize > blockSize - block->plttOffset || Render3D_LoadTexturesToVram(block) == 0) {
        GameLog_Print(GAME_LOG_GRAPHICS, "balloon pop: the pump's texture has no texels or palette; not drawn");
        Heap_Free(file);
        return;
    }
    pump->palette = static_cast<u16 *>(Heap_AllocFromHead(HEAP_ID_BALLOON_POP, paletteSize));
    pump->tinted = static_cast<u16 *>(Heap_AllocFromHead(HEAP_ID_BALLOON_POP, paletteSize));
    if (pump->palette != nullptr && pump->tinted != nullptr) {
        const u8 *colours = reinterpret_cast<const u8 *>(block) + block->plttOffset;
        std::memcpy(pump->palette, colours, paletteSize);
        std::memcpy(pump->tinted, colours, paletteSize);
        pump->paletteSize = paletteSize;
    }
    pump->paletteAddress = PlttVramKey_GetAddress(block->plttKey) & 0x7FFF8;
    // The low 16 bits of imageParam count in units of 8 bytes: 0x0200 means 0x1000 bytes past the
    // address of the block's texels.
    pump->textureAddress = TexVramKey_GetAddress(block->texKey) + ((texture->imageParam & 0xFFFF) << 3);
    pump->block = block;
    // Keeps what lies ahead of the texels, with the block's keys that FreePumpTexture needs. The
    // palette has to be copied before this, as anything behind the texels is cut off with them.
    const u32 keep = static_cast<u32>(reinterpret_cast<u8 *>(block) - static_cast<u8 *>(file)) + block->texOffset;
    Heap_ShrinkBlock(file, keep < size ? keep : size);
    pump->file = file;
}

// The keys are read from the block inside the file, so the video memory is given back before the
// file is freed. A key of 0 has nothing to free. The cleared struct makes a second call do
// nothing.
void FreePumpTexture(TexturedPump *pump)
{
    if (pump->block != nullptr) {
        TexVramKey tex = 0;
        TexVramKey tex4x4 = 0;
        TextureBlock_ReleaseTexKeys(pump->block, &tex, &tex4x4);
        const PlttVramKey pltt = TextureBlock_ReleasePlttKey(pump->block);
        if (tex != 0) {
            Gfd_FreeTexVram(tex);
        }
        if (tex4x4 != 0) {
            Gfd_FreeTexVram(tex4x4);
        }
        if (pltt != 0) {
            Gfd_FreePlttVram(pltt);
        }
    }
    for (void *block : { static_cast<void *>(pump->palette), static_cast<void *>(pump->tinted), pump->file }) {
        if (block != nullptr) {
            Heap_Free(block);
        }
    }
    *pump = {};
}

// A missing member leaves the piece zeroed, which is a valid state for drawing. The object stands
// 25 units down, the same place BalloonPop_SpawnPuff gives the puffs.
void LoadPiece(Piece *piece, u32 member)
{
    if (!HasMember(ARCHIVE_BALLOON, member)) {
        return;
    }
    Model3D_LoadModelFromArchive(&piece->model, ARCHIVE_BALLOON, member, HEAP_ID_BALLOON_POP);
    if (piece->model.model == nullptr) {
        return;
    }
    Model3D_InitObject(&piece->object, &piece->model);
    Model3D_SetObjectPosition(&piece->object, 0, -25 * FX_ONE, 0);
    Model3D_SetObjectScale(&piece->object, FX_ONE, FX_ONE, FX_ONE);
    Model3D_SetObjectVisible(&piece->object, 1);
}

void FreePiece(Piece *piece)
{
    Model3D_FreeModel(&piece->model);
    *piece = {};
}

// own picks a row of kPuffMembers and must be 0 to 3. A size without its model keeps its slots
// unbound, and without the animation file no slot is set up at all; such puffs run only as
// counters in the game.
void LoadPuffs(BalloonPopScene *scene, u32 own)
{
    for (u32 size = 0; size < BALLOON_POP_PUFF_SIZES; size++) {
        if (HasMember(ARCHIVE_BALLOON, kPuffMembers[own][size])) {
            Model3D_LoadModelFromArchive(&scene->puffModels[size], ARCHIVE_BALLOON, kPuffMembers[own][size],
                HEAP_ID_BALLOON_POP);
        }
    }
    if (!HasMember(ARCHIVE_BALLOON, MEMBER_PUFF_ANIMATION)) {
        return;
    }
    const u32 size = Archive_GetMemberSizeById(ARCHIVE_BALLOON, MEMBER_PUFF_ANIMATION);
    void *file = Archive_LoadMemberById(ARCHIVE_BALLOON, MEMBER_PUFF_ANIMATION, HEAP_ID_BALLOON_POP);
    if (file == nullptr) {
        return;
    }
    if (!Render3D_CheckMemberFile(file, size, ARCHIVE_BALLOON, MEMBER_PUFF_ANIMATION, 0, "the puffs stand still")) {
        Heap_Free(file);
        return;
    }
    // Held as long as the animations made from it; FreePuffs releases it after them.
    scene->puffAnimFile = file;
    // One animation file, bound to every slot of every size.
    for (u32 s = 0; s < BALLOON_POP_PUFF_SIZES; s++) {
        if (scene->puffModels[s].model == nullptr) {
            continue;
        }
        for (Puff &puff : scene->puffs[s]) {
            Model3D_InitObject(&puff.object, &scene->puffModels[s]);
            // Binding only prepares the slot. BalloonPop_SpawnPuff attaches the animation to the
            // object when a puff starts.
            Model3D_InitAnimFromData(&puff.anim, &scene->puffModels[s], file, &scene->allocator);
            Model3D_SetAnimFrame(&puff.anim, 0);
        }
    }
    scene->puffAnimBound = 1;
}

// Works from user to used: a size's animations, then the model they were bound to, and the shared
// file last. The tests let it run on a scene that loaded only in part.
void FreePuffs(BalloonPopScene *scene)
{
    for (u32 s = 0; s < BALLOON_POP_PUFF_SIZES; s++) {
        for (Puff &puff : scene->puffs[s]) {
            if (puff.anim.object != nullptr) {
                Model3D_FreeAnim(&puff.anim, &scene->allocator);
            }
            puff = {};
        }
        Model3D_FreeModel(&scene->puffModels[s]);
    }
    if (scene->puffAnimFile != nullptr) {
        Heap_Free(scene->puffAnimFile);
        scene->puffAnimFile = nullptr;
    }
}

// The recorded allocators go together with the two RECORD flags that NewParticles passes to
// ParticleSystem_SetResource.
u32 AllocParticleTexture(u32 size, u32 is4x4)
{
    return ParticleSystem_AllocRecordedTexture(size, is4x4);
}

u32 AllocParticlePalette(u32 size, u32 is4Colour)
{
    return ParticleSystem_AllocRecordedPalette(size, is4Colour);
}

// The slots are cleared even when the particle member is missing. The system works inside
// particleWork, so that memory must outlive it and is freed here only when no system could be
// made.
void NewParticles(BalloonPopScene *scene)
{
    ParticleSystem_ClearSlots();
    if (!HasMember(ARCHIVE_PARTICLES, MEMBER_PARTICLES)) {
        return;
    }
    scene->particleWork = Heap_AllocFromHead(HEAP_ID_BALLOON_POP, PARTICLE_WORK);
    if (scene->particleWork == nullptr) {
        return;
    }
    std::memset(scene->particleWork, 0, PARTICLE_WORK);
    scene->particles = ParticleSystem_New(AllocParticleTexture, AllocParticlePalette, scene->particleWork,
        PARTICLE_WORK, 1, HEAP_ID_BALLOON_POP);
    if (scene->particles == nullptr) {
        Heap_Free(scene->particleWork);
        scene->particleWork = nullptr;
        return;
    }
    if (Camera *camera = ParticleSystem_GetCamera(scene->particles)) {
        Camera_SetClipPlanes(FX_ONE, 900 * FX_ONE, camera);
    }
    void *file = ParticleSystem_LoadResourceFile(ARCHIVE_PARTICLES, MEMBER_PARTICLES, HEAP_ID_BALLOON_POP);
    if (file != nullptr) {
        ParticleSystem_SetResource(scene->particles, file, PARTICLE_VRAM_RECORD_TEXTURES | PARTICLE_VRAM_RECORD_PALETTES,
            1);
    }
}

// The system goes before the memory it works in.
void FreeParticles(BalloonPopScene *scene)
{
    if (scene->particles != nullptr) {
        ParticleSystem_Free(scene->particles);
        scene->particles = nullptr;
    }
    if (scene->particleWork != nullptr) {
        Heap_Free(scene->particleWork);
        scene->particleWork = nullptr;
    }
}

// Takes 64-bit values so that a result too large for s32 is limited before it is narrowed.
s32 Clamp(s64 value, s64 low, s64 high)
{
    return static_cast<s32>(value < low ? low : value > high ? high : value);
}

// Within the shaping's limits this never clips; a damaged pump keeps its
// vertices inside the 16-bit range.
s16 VertexPart(s64 value, s32 offset)
{
    // Pixels come in 20.12, and dividing by 128 turns 128 pixels into 4096, which is 1.0 in a 4.12
    // vertex. With an offset of -2048, x = 0 gives -2048 and x = 128 gives 2048, so the pump is
    // centred on its origin.
    return static_cast<s16>(Clamp(value / 128 + offset, -32768, 32767));
}

// The geometry engine uses the texture coordinate and normal current when a vertex arrives, so the
// vertex comes last. 4095 is just below 1.0, which the 10-bit normal cannot hold. y runs down from
// 0 to about -128 pixels, hence its positive offset.
void AppendCorner(DisplayListWriter *w, s32 s, s32 t, s64 x, s64 y)
{
    DisplayListWriter_AppendTexCoord(w, s, t);
    DisplayListWriter_AppendNormal(w, 0, 0, 4095);
    DisplayListWriter_AppendVertex(w, VertexPart(x, -2048), VertexPart(y, 2048), 0);
}

// A fourth-power curve, (2i + 1)^4 / 2^24: entry 63 is 15 and entry 126 is 244. The last entry
// would come to 252 and is set to 255 so that the strongest highlight is full.
void ShininessTable(u32 *words)
{
    u8 entries[128];
    for (u32 i = 0; i < 127; i++) {
        const u64 base = 2 * i + 1;
        entries[i] = static_cast<u8>((base * base * base * base) >> 24);
    }
    entries[127] = 255;
    std::memcpy(words, entries, sizeof entries);
}

} // namespace

// Writes the pump's drawing commands into buffer and returns their length; sending them is up to
// the caller. The camera must be in place by then, since the pump's translation and scale are
// applied on top of the current matrix.
u32 BalloonPop_WritePumpList(const BalloonPopPump *pump, u32 textureAddress, u32 paletteAddress, void *buffer, u32 size)
{
    DisplayListWriter w;
    GX_BeginMakeDisplayList(&w, buffer, size);
    // 2365 is 4096 divided by the square root of 3, which gives the light's direction a length of
    // 1.
    DisplayListWriter_AppendLightVector(&w, 0, 2365, -2365, -2365);
    DisplayListWriter_AppendLightColor(&w, 0, 0x7FFF);
    // Matched by the pop at the end, so the pump's placement does not carry over to the models
    // drawn after it.
    DisplayListWriter_AppendPushMatrix(&w);
    DisplayListWriter_AppendTranslate(&w, 0, 19 * FX_ONE, -5 * FX_ONE);
    // swell is a percentage added to the width alone: a widthScale of 4096 with a swell of 10
    // gives 4505, and times 16 that is 72080. The products are made in 64 bits and clamped when
    // written.
    const s64 width = (pump->widthScale + static_cast<s64>(pump->widthScale) * pump->swell / 100) * VERTEX_UNITS;
    const s64 height = static_cast<s64>(pump->heightScale) * VERTEX_UNITS;
    DisplayListWriter_AppendScale(&w, Clamp(width, INT_MIN, INT_MAX), Clamp(height, INT_MIN, INT_MAX),
        VERTEX_UNITS * FX_ONE);
    // Mode 3 is the texture matrix, reset so that the corners' coordinates name texels directly.
    // Mode 2 goes back to positions and directions for the vertices.
    DisplayListWriter_AppendMatrixMode(&w, 3);
    DisplayListWriter_AppendIdentity(&w);
    DisplayListWriter_AppendMatrixMode(&w, 2);
    DisplayListWriter_AppendMaterialDiffAmb(&w, 0x5EF7, 0x2108, 1);
    DisplayListWriter_AppendMaterialSpecEmi(&w, 0x7FFF, 0, 1);
    u32 shininess[32];
    ShininessTable(shininess);
    DisplayListWriter_AppendShininess(&w, shininess);
    DisplayListWriter_AppendTexImageParam(&w, TEXTURE_256_COLOURS, 1, SIZE_128, SIZE_128, 0, 0, 1, textureAddress);
    DisplayListWriter_AppendTexPlttBase(&w, paletteAddress, TEXTURE_256_COLOURS);
    // Uses light 0 only and full opacity, and draws both sides, so a band whose edges have turned
    // over still shows.
    DisplayListWriter_AppendPolygonAttr(&w, 1, 0, 3, 0, 31, 0);
    // Each band shows 16 rows of the texture whatever its shape: band 3 takes rows 48 to 64. Its
    // bottom corners are the next band's top corners, so bent bands meet without a gap.
    for (s32 i = 0; i < 8; i++) {
        // Band 6's bottom is band 7's top, which never moves; band 7's
        // bottom lies 16 pixels below it.
        const s64 bottomLeftX = i < 7 ? pump->leftX[i + 1] : pump->leftX[7];
        const s64 bottomLeftY = i < 7 ? pump->leftY[i + 1] : static_cast<s64>(pump->leftY[7]) - 16 * FX_ONE;
        const s64 bottomRightX = i < 7 ? pump->rightX[i + 1] : pump->rightX[7];
        const s64 bottomRightY = i < 7 ? pump->rightY[i + 1] : static_cast<s64>(pump->rightY[7]) - 16 * FX_ONE;
        const s32 top = 16 * i * FX_ONE;
        const s32 bottom = top + 16 * FX_ONE;
        DisplayListWriter_AppendBegin(&w, QUADS);
        // The corners go round the quad, down the left side and up the right; a zigzag order would
        // fold it.
        AppendCorner(&w, 0, top, pump->leftX[i], pump->leftY[i]);
        AppendCorner(&w, 0, bottom, bottomLeftX, bottomLeftY);
        AppendCorner(&w, 128 * FX_ONE, bottom, bottomRightX, bottomRightY);
        AppendCorner(&w, 128 * FX_ONE, top, pump->rightX[i], pump->rightY[i]);
        DisplayListWriter_AppendEnd(&w);
    }
    DisplayListWriter_AppendPopMatrix(&w, 1);
    return GX_EndMakeDisplayList(&w);
}

// Does nothing when a scene is already open or the archive is missing. Only the scene block, the
// 3D state and the list buffer are required. After those, parts may fail one by one, and without a
// camera BalloonPop_DrawScene draws nothing.
void BalloonPop_OpenScene(BalloonPopGame *game)
{
    if (game->scene != nullptr || !Archive_Exists(ARCHIVE_BALLOON)) {
        return;
    }
    auto *scene = static_cast<BalloonPopScene *>(Heap_AllocFromHead(HEAP_ID_BALLOON_POP, sizeof(BalloonPopScene)));
    if (scene == nullptr) {
        return;
    }
    std::memset(scene, 0, sizeof *scene);
    scene->state = Render3D_New(HEAP_ID_BALLOON_POP, 0, 1, 0, 2, Setup3D);
    scene->list = static_cast<u8 *>(Heap_AllocFromHead(HEAP_ID_BALLOON_POP, LIST_BYTES));
    // game->scene is not set yet, so after this the game simply runs without a scene.
    if (scene->state == nullptr || scene->list == nullptr) {
        if (scene->list != nullptr) {
            Heap_Free(scene->list);
        }
        Render3D_Free(scene->state);
        Heap_Free(scene);
        return;
    }
    // The layer set-up moved BG0 back under the lower screen's layers.
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
    Render3D_SetBg0Priority(2);
    // Has to come before LoadPuffs, which makes the animations with this allocator.
    Heap_InitAllocator(&scene->allocator, HEAP_ID_BALLOON_POP, 32);
    scene->camera = Camera_New(HEAP_ID_BALLOON_POP);
    if (scene->camera != nullptr) {
        const FixedVec3 target { 0, CAMERA_TARGET_Y, 0 };
        const CameraAngle angles {};
        Camera_InitWithTarget(&target, CAMERA_DISTANCE, &angles, CAMERA_FOV, CAMERA_ORTHOGRAPHIC, 0, scene->camera);
        Camera_SetClipPlanes(FX_ONE, 900 * FX_ONE, scene->camera);
        Camera_SetActive(scene->camera);
    }
    // BalloonPop_TintPump at the end finds the scene through the game, so it must be stored by
    // then.
    game->scene = scene;
    LoadPumpTexture(&scene->pump);
    // The mask keeps the index within the four rows of the member tables.
    const u32 own = BalloonPop_GetPresentIndex(game, game->ownId) & 3;
    LoadPiece(&scene->stand, kStandMembers[own]);
    LoadPiece(&scene->standPart, MEMBER_STAND_PART);
    LoadPuffs(scene, own);
    NewParticles(scene);
    // The palette was loaded untinted, so the meter's present value is applied now. It reaches the
    // screen with the next BalloonPop_UploadPumpPalette.
    BalloonPop_TintPump(game, game->pump.meter);
}

// Frees the parts before the scene block, because the puffs' animations use the allocator stored
// in it. The null at the end makes a second close do nothing and lets BalloonPop_OpenScene run
// again.
void BalloonPop_CloseScene(BalloonPopGame *game)
{
    BalloonPopScene *scene = game->scene;
    if (scene == nullptr) {
        return;
    }
    FreeParticles(scene);
    FreePuffs(scene);
    FreePiece(&scene->standPart);
    FreePiece(&scene->stand);
    FreePumpTexture(&scene->pump);
    if (scene->camera != nullptr) {
        // Otherwise the active camera would point at freed memory.
        if (Camera_GetActive() == scene->camera) {
            Camera_ClearActive();
        }
        Camera_Free(scene->camera);
    }
    Heap_Free(scene->list);
    Render3D_Free(scene->state);
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 0);
    Heap_Free(scene);
    game->scene = nullptr;
}

// Stores the fraction even without a scene. The blend starts from the palette as loaded, so
// repeated tints do not add up. The target 0x001F is full red in 15-bit colour, and a colour takes
// two bytes, hence the halved size.
void BalloonPop_TintPump(BalloonPopGame *game, s32 value)
{
    game->pump.tint = BalloonPop_GetTintFraction(value);
    BalloonPopScene *scene = game->scene;
    if (scene == nullptr || scene->pump.paletteSize == 0) {
        return;
    }
    Palette_BlendColors(scene->pump.palette, scene->pump.tinted, scene->pump.paletteSize / 2,
        static_cast<u32>(game->pump.tint), 0x001F);
    scene->pump.paletteChanged = 1;
}

// While texture palette memory is open for loading the 3D engine cannot read it, so this belongs
// in the vertical blank. Several tints since the last call cost one upload, and without a tint
// nothing is sent.
void BalloonPop_UploadPumpPalette(BalloonPopGame *game)
{
    BalloonPopScene *scene = game->scene;
    if (scene == nullptr || scene->pump.paletteChanged == 0) {
        return;
    }
    scene->pump.paletteChanged = 0;
    GX_BeginLoadTexPltt();
    GX_LoadTexPltt(scene->pump.tinted, scene->pump.paletteAddress, scene->pump.paletteSize);
    GX_EndLoadTexPltt();
}

u32 BalloonPop_IsPumpPaletteWaiting(const BalloonPopGame *game)
{
    return game->scene != nullptr && game->scene->pump.paletteChanged != 0 ? 1 : 0;
}

// Go by the count and not by the pointer: if one palette copy failed, the pointer may be set while
// the count is 0. The colours belong to the scene and are gone once it closes.
const u16 *BalloonPop_GetPumpColours(const BalloonPopGame *game, u32 *count)
{
    const BalloonPopScene *scene = game->scene;
    *count = scene != nullptr ? scene->pump.paletteSize / 2 : 0;
    return scene != nullptr ? scene->pump.tinted : nullptr;
}

u32 BalloonPop_CountPumpEmitters(const BalloonPopGame *game)
{
    const BalloonPopScene *scene = game->scene;
    return scene != nullptr && scene->particles != nullptr
        ? static_cast<u32>(ParticleSystem_GetActiveEmitterCount(scene->particles))
        : 0;
}

// Takes n from 0 to 2 and ignores larger values, as it does a call without particles.
void BalloonPop_StartPumpParticles(BalloonPopGame *game, u32 n)
{
    if (n > 2 || game->scene == nullptr || game->scene->particles == nullptr) {
        return;
    }
    ParticleSystem_CreateEmitterWithCallback(game->scene->particles, n, nullptr, game);
}

// Takes a free slot of the size that fits the amount and returns 1. When that size's slots are
// busy it returns 0 without a sound, and other sizes are not tried. The result is the same with or
// without a scene.
u32 BalloonPop_SpawnPuff(BalloonPopGame *game, s32 baseAmount)
{
    // Amounts up to 1 give size 0, 2 gives size 1, 3 to 1200 give size 2, and 1201 upwards gives
    // size 3.
    const u32 size = baseAmount > 1200 ? 3 : baseAmount < 2 ? 0 : baseAmount == 2 ? 1 : 2;
    for (u32 slot = 0; slot < BALLOON_POP_PUFF_SLOTS; slot++) {
        if (game->puffFrames[size][slot] != 0) {
            continue;
        }
        // 0 marks a free slot, so a running puff counts from 1.
        game->puffFrames[size][slot] = 1;
        BalloonPopScene *scene = game->scene;
        if (scene != nullptr && scene->puffAnimBound != 0 && scene->puffs[size][slot].anim.object != nullptr) {
            Puff &puff = scene->puffs[size][slot];
            Model3D_SetObjectPosition(&puff.object, 0, -25 * FX_ONE, 0);
            Model3D_SetObjectScale(&puff.object, FX_ONE, FX_ONE, FX_ONE);
            Model3D_SetObjectVisible(&puff.object, 1);
            // A slot used before has its animation at the end, so it is rewound before it is
            // attached.
            Model3D_SetAnimFrame(&puff.anim, 0);
            Model3D_AddAnimToObject(&puff.object, &puff.anim);
        }
        Sound_PlayEffect(SE_PUFF);
        return 1;
    }
    return 0;
}

// Counts each running puff on by one frame. A bound puff ends with its animation, others when
// their counter reaches the fallback length, and a counter of 0 frees the slot for
// BalloonPop_SpawnPuff.
void BalloonPop_AdvancePuffs(BalloonPopGame *game)
{
    BalloonPopScene *scene = game->scene;
    for (u32 size = 0; size < BALLOON_POP_PUFF_SIZES; size++) {
        for (u32 slot = 0; slot < BALLOON_POP_PUFF_SLOTS; slot++) {
            u16 &frames = game->puffFrames[size][slot];
            if (frames == 0) {
                continue;
            }
            Puff *puff = scene != nullptr && scene->puffAnimBound != 0 && scene->puffs[size][slot].anim.object != nullptr
                ? &scene->puffs[size][slot]
                : nullptr;
            // Without its animation a puff lasts as long as the longest
            // one may, so the slots still run out under a flood of shots.
            const bool ended = puff != nullptr ? Model3D_AdvanceAnimFrame(&puff->anim, FX_ONE) != 0
                                               : frames >= BALLOON_POP_PUFF_FALLBACK_FRAMES;
            // Stops at 0xFFFF, because wrapping to 0 would free the slot while its animation is
            // still attached.
            frames = static_cast<u16>(frames < 0xFFFF ? frames + 1 : frames);
            if (ended) {
                frames = 0;
                if (puff != nullptr) {
                    // Detached here so that the next BalloonPop_SpawnPuff does not attach the same
                    // animation twice.
                    Model3D_RemoveAnimFromObject(&puff->object, &puff->anim);
                    Model3D_SetObjectVisible(&puff->object, 0);
                }
            }
        }
    }
}

// Sets camera and light, then draws the pump, the models and the particles, and asks for the
// buffer swap last. Particles advance here too, so they stand still in frames that are not drawn,
// while puffs advance in BalloonPop_AdvancePuffs.
void BalloonPop_DrawScene(BalloonPopGame *game)
{
    BalloonPopScene *scene = game->scene;
    if (scene == nullptr || scene->camera == nullptr) {
        return;
    }
    Render3D_ResetGeometry();
    Camera_SetActive(scene->camera);
    Camera_UpdateActive();
    Global3D_SetLightVector(0, 0, -FX_ONE, 0);
    Global3D_SetLightColor(0, 0x739C);
    Global3D_SetMaterialColorDiffAmb(0x7FFF, 0x7FFF, 0);
    Global3D_SetMaterialColorSpecEmi(0x7FFF, 0x7FFF, 0);
    // The models' draws leave their placement behind: each frame starts
    // from none.
    const FixedVec3 origin {};
    const FixedVec3 unit { FX_ONE, FX_ONE, FX_ONE };
    FixedMtx33 identity;
    FX_Mtx33Identity(&identity);
    Global3D_SetBaseTranslation(&origin);
    Global3D_SetBaseRotation(&identity);
    Global3D_SetBaseScale(&unit);
    // Must come before the pump, whose raw command list relies on the camera and base placement
    // already being sent.
    Global3D_Flush();
    if (scene->pump.block != nullptr) {
        // The list is rebuilt in the same buffer each frame, so a change in the pump's shape shows
        // at once.
        const u32 length = BalloonPop_WritePumpList(&game->pump, scene->pump.textureAddress,
            scene->pump.paletteAddress, scene->list, LIST_BYTES);
        GX_SendCommandList(3, scene->list, length);
    }
    GX_PushMatrix();
    for (Piece *piece : { &scene->standPart, &scene->stand }) {
        if (piece->model.model != nullptr) {
            Model3D_DrawObject(&piece->object);
        }
    }
    for (u32 size = 0; size < BALLOON_POP_PUFF_SIZES; size++) {
        for (u32 slot = 0; slot < BALLOON_POP_PUFF_SLOTS; slot++) {
            // Both tests are needed: a slot may be running on its counter alone and then has no
            // object to draw.
            if (game->puffFrames[size][slot] != 0 && scene->puffs[size][slot].anim.object != nullptr) {
                Model3D_DrawObject(&scene->puffs[size][slot].object);
            }
        }
    }
    GX_PopMatrix(1);
    if (scene->particles != nullptr) {
        Render3D_ResetGeometry();
        // A nonzero result means particles were drawn and the geometry state is reset once more.
        if (ParticleSystem_DrawAll() != 0) {
            Render3D_ResetGeometry();
        }
        ParticleSystem_UpdateAll();
    }
    Render3D_RequestSwapBuffers(0, 0);
}
