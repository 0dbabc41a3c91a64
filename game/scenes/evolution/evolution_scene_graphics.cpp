// The evolution scene's screens: VRAM banks and layers, the background,
// frames and palettes, the letterbox window over the 3D layer, blending,
// the 3D state with the VRAM kept for the pictures, the old and new
// pictures, the particle bursts and the V-blank work.
#include "game/scenes/evolution/evolution_scene_internal.h"

#include "fx/fx_types.h"
#include "g3/g3_engine.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/creature/creature_stats.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_display.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"
#include "soft_sprite/soft_sprite.h"
#include "tex_vram/tex_vram.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kBackgroundArchive = 118;
constexpr u32 kSubArchive = 12;
constexpr u32 kFontArchive = 14;
constexpr u32 kTextureBytes = 0x8000;
constexpr u32 kTexturePaletteBytes = 160;
constexpr s32 kEmitterLift = 1376;
constexpr u8 kMessageLayer = 1;
constexpr u8 kWindowFill = 15;
constexpr u16 kMessageBaseTile = 31;
constexpr u8 kParticleVramFlags = 10;
constexpr u8 kOrthographic = 1;
// The values are bit masks: 31 is 1 + 2 + 4 + 8 + 16 and 18 is 2 + 16. Outside the letterbox BG0
// with the 3D picture, BG2 and the background on BG3 vanish, while the message text on BG1 stays
// visible.
constexpr u32 kInsideWindow = 31;   // BG0-BG3 and sprites
constexpr u32 kOutsideWindow = 18;  // BG1 and sprites

const VramBankTemplate kBanks = { 4, 0, 128, 0, 16, 0, 256, 0, 3, 96 };
const BgGraphicsModes kModes = { 1, 0, 0, 1 };

struct LayerRow {
    u32 layer;
    u32 bufferSize;
    u8 screenSize;
    u8 screenBase;
    u8 charBase;
    u8 priority;
};
// BG0 has no row because it shows the 3D output. A buffer holds two bytes per map entry, so 64x32
// needs 4,096. The screen base counts blocks of 2,048 bytes: layer 2 fills blocks 2 to 5 and layer
// 3 blocks 6 and 7. The three main maps thus end at 16 KB, where character base 1 begins; a larger
// map would run into layer 1's tiles.
constexpr LayerRow kLayers[] = {
    { 1, 2'048, BG_SCREEN_SIZE_32x32, 0, 1, 0 },
    { 2, 8'192, BG_SCREEN_SIZE_64x64, 2, 3, 1 },
    { 3, 4'096, BG_SCREEN_SIZE_64x32, 6, 4, 3 },
    { 4, 2'048, BG_SCREEN_SIZE_32x32, 13, 0, 0 },
};

bool HasMember(u32 archive, u32 member)
{
    if (!Archive_HasMemberById(archive, member, 4)) {
        std::fprintf(stderr, "evolution: member %u of archive %u is missing\n", member, archive);
        return false;
    }
    return true;
}

// LZ-compressed members start with 0x10.
int Compression(u32 archive, u32 member)
{
    // Starting from 0 makes a read that stores nothing count as uncompressed.
    u8 first = 0;
    Archive_ReadMemberPartById(&first, archive, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

void LoadTiles(BgConfig *config, u32 archive, u32 member, u32 layer)
{
    if (HasMember(archive, member)) {
        Graphics_LoadBgTiles(archive, member, config, layer, 0, 0, Compression(archive, member), Bg_GetHeapId(config));
    }
}

void LoadTilemap(BgConfig *config, u32 archive, u32 member, u32 layer)
{
    if (HasMember(archive, member)) {
        Graphics_LoadBgTilemap(archive, member, config, layer, 0, 0, Compression(archive, member),
            Bg_GetHeapId(config));
    }
}

// The size is in bytes, the colour an index into the whole palette: 32 bytes at 160 fill colours
// 160 to 175, which is row 10. The colours reach the screen through the transfer in
// EvolutionScene_VBlank.
void LoadPalette(EvolutionScene *scene, u32 archive, u32 member, u32 kind, u32 size, u32 colour)
{
    if (scene->paletteData != nullptr && HasMember(archive, member)) {
        PaletteData_LoadFromArchive(scene->paletteData, archive, member, scene->heapId, kind, size, colour);
    }
}

void InitLayers(BgConfig *config)
{
    for (const LayerRow &row : kLayers) {
        BgTemplate t {};
        t.bufferSize = row.bufferSize;
        t.screenSize = row.screenSize;
        t.screenBase = row.screenBase;
        t.charBase = row.charBase;
        t.priority = row.priority;
        Bg_InitLayer(config, row.layer, &t, BG_TYPE_TEXT);
        Bg_ClearTilemap(config, row.layer);
    }
}

// Without options the frame style is 0, so tiles and palette still come from the same style.
u32 FrameStyle(const EvolutionScene *scene)
{
    return scene->options != nullptr ? Options_GetFrame(scene->options) : 0;
}

void LoadGraphics(EvolutionScene *scene)
{
    BgConfig *config = scene->bgConfig;
    const u32 style = FrameStyle(scene);
    // The two frame loaders are called only with their archive present; the other loads below
    // check their own members. The recoloured tiles get kWindowFill, the same colour
    // EvolutionScene_DrawMessageFrame fills the window with, so the frame and its inside match.
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadRecolouredMessageBoxTiles(config, kMessageLayer, EVOLUTION_MESSAGE_FRAME_TILE, kWindowFill,
            static_cast<u8>(style), scene->heapId);
        WindowFrame_LoadTiles(config, 2, 1, 0, scene->heapId);
    }
    LoadTiles(config, kBackgroundArchive, 0, 3);
    LoadTilemap(config, kBackgroundArchive, 1, 3);
    LoadPalette(scene, kBackgroundArchive, 8, PALETTE_KIND_MAIN_BG, 64, 0);
    LoadPalette(scene, ARCHIVE_ID_WINDOW_FRAMES, WindowFrame_GetMessageBoxPaletteMember(style), PALETTE_KIND_MAIN_BG,
        32, 160);
    LoadPalette(scene, kFontArchive, 7, PALETTE_KIND_MAIN_BG, 32, 176);
    LoadPalette(scene, ARCHIVE_ID_WINDOW_FRAMES, WindowFrame_GetStandardPaletteMember(), PALETTE_KIND_MAIN_BG, 32,
        128);
    LoadTiles(config, kSubArchive, 10, 4);
    LoadTilemap(config, kSubArchive, 11, 4);
    LoadPalette(scene, kSubArchive, 12, PALETTE_KIND_SUB_BG, 32, 0);
}

// Render3D_New takes this as its setup callback. The priority must agree with the Bg_SetPriority
// call in EvolutionScene_InitGraphics, or remaking the 3D state would move the pictures to another
// depth.
void Setup3D()
{
    Render3D_ApplySetup({ .bg0Priority = 1 });
}

// Adds to the emitter's height instead of setting it, so differences between the emitters' own
// positions are kept.
void LiftEmitter(ParticleEmitter *emitter)
{
    emitter->position.y += kEmitterLift;
}

} // namespace

void EvolutionScene_InitBlending()
{
    // The first-target mask passed below is 0, so no layer is blended as a whole; these layers
    // only serve as what lies beneath a blended pixel. The weights are sixteenths: 11 + 7 makes
    // the main screen's result slightly brighter than a plain mix, 7 + 8 the sub screen's slightly
    // darker.
    const u32 second = DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3;
    GX_SetMainBlendAlpha(0, second, 11, 7);
    GX_SetBlendAlpha(&DisplayRegisters.sub.blend, 0, second, 7, 8);
}

void EvolutionScene_InitGraphics(EvolutionScene *scene)
{
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3
        | DISPLAY_LAYER_OBJ, 0);
    Display_SetVramBanks(&kBanks);
    // Clearing follows the bank setup and precedes the loads, so tiles of the previous screen
    // cannot show through and the new graphics are not wiped.
    std::memset(MainBgImage, 0, sizeof MainBgImage);
    std::memset(SubBgImage, 0, sizeof SubBgImage);
    std::memset(MainObjImage, 0, sizeof MainObjImage);
    std::memset(SubObjImage, 0, sizeof SubObjImage);
    Bg_SetGraphicsModes(&kModes);
    if (scene->bgConfig != nullptr) {
        InitLayers(scene->bgConfig);
        // BG0 shares priority 1 with BG2, and at equal priority the lower layer number is in
        // front. The pictures therefore lie over BG2 and BG3 but under the messages on BG1, which
        // has priority 0.
        Bg_SetPriority(0, 1);
        Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
        LoadGraphics(scene);
    }
    EvolutionScene_InitBlending();
    GX_SetVisibleWindows(1);
    ScreenWipe_DisableWindows(1);
    GX_SetWindow0InsidePlanes(kInsideWindow, 0);
    GX_SetWindowOutsidePlanes(kOutsideWindow, 0);
    scene->letterbox = { 0, 0, 255, 160 };
    Display_EnableBothScreens();
    Display_ToggleMainLayers(DISPLAY_LAYER_OBJ, 1);
    // The callback keeps the scene pointer, so it has to be replaced before the scene's memory is
    // freed.
    VBlank_SetCallback(EvolutionScene_VBlank, scene);
}

// May be called again at any time: the window is added only when not yet in use, then cleared and
// redrawn with its frame.
void EvolutionScene_DrawMessageFrame(EvolutionScene *scene)
{
    if (scene->window == nullptr || scene->bgConfig == nullptr) {
        return;
    }
    if (!Window_IsInUse(scene->window)) {
        // 27 by 4 tiles take 108 tiles, 31 to 138 of the layer's character data. The frame's tiles
        // share that layer and must stay out of this range.
        Window_Add(scene->bgConfig, scene->window, kMessageLayer, 2, 19, 27, 4, EVOLUTION_MESSAGE_PALETTE,
            kMessageBaseTile);
    }
    if (!Window_IsInUse(scene->window)) {
        return;
    }
    Window_FillColor(scene->window, kWindowFill);
    // Without the archive LoadGraphics has loaded no frame tiles, so the plain window is shown
    // instead of a border of empty tiles.
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_DrawMessageBox(scene->window, 0, EVOLUTION_MESSAGE_FRAME_TILE, EVOLUTION_MESSAGE_FRAME_PALETTE);
    } else {
        Window_PutAndCopy(scene->window);
    }
}

void EvolutionScene_FreeLayers(BgConfig *config)
{
    if (config == nullptr) {
        return;
    }
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 0);
    // Going through the same table as InitLayers frees exactly the buffers made there, including
    // the sub screen's. The config itself stays with its owner.
    for (const LayerRow &row : kLayers) {
        Bg_FreeTilemapBuffer(config, row.layer);
    }
}

// The caller owns the result and gives it back through EvolutionScene_Free3D. It takes a heap
// instead of the scene, and the other functions here accept a null state.
Render3DState *EvolutionScene_Init3D(u32 heapId)
{
    return Render3D_New(heapId, 0, 2, 0, 2, Setup3D);
}

void EvolutionScene_ReserveVram(EvolutionScene *scene)
{
    // The VRAM managers live with the 3D state, so nothing can be allocated without one; the keys
    // then stay as they were.
    if (scene->render3d != nullptr) {
        scene->textureKey = Gfd_AllocTexVram(kTextureBytes, 0, 0);
        scene->paletteKey = Gfd_AllocPlttVram(kTexturePaletteBytes, 0, 0);
        // A key of 0 means no VRAM. After the assertion the scene goes on, and the functions that
        // use or free the keys skip a 0.
        if (scene->textureKey == 0 || scene->paletteKey == 0) {
            Debug_AssertFailed();
        }
    }
    ParticleSystem_ClearSlots();
}

// Each key is set to 0 once freed, so a second call does nothing and a stale key never reaches the
// managers.
void EvolutionScene_ReleaseVram(EvolutionScene *scene)
{
    if (scene->textureKey != 0) {
        Gfd_FreeTexVram(scene->textureKey);
        scene->textureKey = 0;
    }
    if (scene->paletteKey != 0) {
        Gfd_FreePlttVram(scene->paletteKey);
        scene->paletteKey = 0;
    }
}

void EvolutionScene_Free3D(EvolutionScene *scene)
{
    // The keys must go back first, while the managers that issued them still exist; freeing the
    // state takes their memory away.
    EvolutionScene_ReleaseVram(scene);
    if (scene->render3d != nullptr) {
        Render3D_Free(scene->render3d);
        scene->render3d = nullptr;
        // The VRAM managers' memory goes with the state.
        Gfd_ResetVramHooks();
    }
}

// Builds the 3D side anew while the picture manager and its sprites live on. The order is fixed:
// the new state brings the managers, these issue new keys, and the pictures must then be told the
// new addresses because the old ones were released.
void EvolutionScene_Remake3D(EvolutionScene *scene)
{
    EvolutionScene_Free3D(scene);
    scene->render3d = EvolutionScene_Init3D(scene->heapId);
    EvolutionScene_ReserveVram(scene);
    EvolutionScene_GivePicturesVram(scene);
}

void EvolutionScene_GivePicturesVram(EvolutionScene *scene)
{
    if (scene->pictures == nullptr) {
        return;
    }
    if (scene->textureKey != 0) {
        CreatureSprite_SetTextureVram(scene->pictures, TexVramKey_GetAddress(scene->textureKey),
            TexVramKey_GetSize(scene->textureKey));
    }
    if (scene->paletteKey != 0) {
        CreatureSprite_SetPaletteVram(scene->pictures, PlttVramKey_GetAddress(scene->paletteKey),
            PlttVramKey_GetSize(scene->paletteKey));
    }
}

void EvolutionScene_CreatePictures(EvolutionScene *scene)
{
    if (scene->pictures == nullptr) {
        return;
    }
    EvolutionScene_GivePicturesVram(scene);
    CreaturePictureSpec picture {};
    // The old picture comes from the creature itself, whose kind has not changed yet.
    Creature_MakeSpriteTemplate(&picture, scene->creature, 2);
    // A picture's files load while drawing: without them there is none.
    if (!Archive_Exists(picture.archive)) {
        std::fprintf(stderr, "evolution: no pictures of kind %u\n", scene->oldKind);
        return;
    }
    scene->oldPicture = CreatureSprite_Add(scene->pictures, &picture, EVOLUTION_PICTURE_X, EVOLUTION_PICTURE_Y, 0, 0,
        nullptr, nullptr);
    // The new kind is set on a temporary copy, so the real creature stays untouched if the
    // evolution is stopped. Other values carry over from the original, and the new picture is
    // built from them too. If the copy fails, only the old picture exists.
    CreatureRecord *copy = Creature_New(scene->heapId);
    if (copy == nullptr) {
        return;
    }
    Creature_Copy(scene->creature, copy);
    const u32 kind = scene->newKind;
    Creature_SetValue(copy, CREATURE_VALUE_SPECIES, &kind);
    Creature_CalcStats(copy);
    Creature_MakeSpriteTemplate(&picture, copy, 2);
    // The template is already filled, so the copy is no longer needed when the sprite is added.
    Heap_Free(copy);
    scene->newPicture = CreatureSprite_Add(scene->pictures, &picture, EVOLUTION_PICTURE_X, EVOLUTION_PICTURE_Y, 0, 0,
        nullptr, nullptr);
    if (scene->newPicture != nullptr) {
        // Both pictures stand at the same spot; scale 0 keeps the new one invisible until its
        // scale is raised.
        CreatureSprite_SetAttribute(scene->newPicture, CREATURE_SPRITE_SCALE_X, 0);
        CreatureSprite_SetAttribute(scene->newPicture, CREATURE_SPRITE_SCALE_Y, 0);
    }
}

// Gives either a complete particle set or null with everything released. Null is a normal result:
// the other EvolutionParticles functions accept it.
EvolutionParticles *EvolutionParticles_New(u32 heapId)
{
    if (!HasMember(EVOLUTION_PARTICLE_ARCHIVE, 0)) {
        return nullptr;
    }
    auto *particles = static_cast<EvolutionParticles *>(Heap_AllocFromHead(heapId, sizeof(EvolutionParticles)));
    if (particles == nullptr) {
        return nullptr;
    }
    const u32 workSize = ParticleSystem_HostWorkSize(EVOLUTION_PARTICLE_WORK);
    void *work = Heap_AllocFromHead(heapId, workSize);
    ParticleSystem *system = work != nullptr
        ? ParticleSystem_New(
            ParticleSystem_AllocRecordedTexture, ParticleSystem_AllocRecordedPalette, work, workSize, 1, heapId)
        : nullptr;
    void *file = system != nullptr ? ParticleSystem_LoadResourceFile(EVOLUTION_PARTICLE_ARCHIVE, 0, heapId) : nullptr;
    // Each step above runs only if the one before worked, so a null file stands for any failure.
    // The system is freed before the work buffer it was built in.
    if (file == nullptr) {
        if (system != nullptr) {
            ParticleSystem_Free(system);
        }
        if (work != nullptr) {
            Heap_Free(work);
        }
        Heap_Free(particles);
        return nullptr;
    }
    // The clip planes are fixed-point distances, from 1.0 to 900.0.
    if (Camera *camera = ParticleSystem_GetCamera(system)) {
        Camera_SetClipPlanes(FX_ONE, 900 * FX_ONE, camera);
    }
    ParticleSystem_SetResource(system, file, kParticleVramFlags, 1);
    ParticleSystem_SetCameraProjection(system, kOrthographic);
    particles->heapId = heapId;
    particles->resourceMember = 0;
    particles->system = system;
    return particles;
}

void EvolutionParticles_Start(EvolutionParticles *particles, u32 emitter)
{
    if (particles == nullptr) {
        return;
    }
    ParticleSystem_CreateEmitterWithCallback(particles->system, emitter, LiftEmitter, nullptr);
    ParticleSystem_SetCameraProjection(particles->system, kOrthographic);
}

// Null counts as inactive, so waiting for a burst to end finishes at once when there are no
// particles.
bool EvolutionParticles_IsActive(const EvolutionParticles *particles)
{
    return particles != nullptr && ParticleSystem_GetActiveEmitterCount(particles->system) > 0;
}

void EvolutionParticles_Free(EvolutionParticles *particles)
{
    if (particles == nullptr) {
        return;
    }
    // The buffer's address is fetched from the system, so this has to happen before the system is
    // freed; the buffer itself must outlast it.
    void *work = ParticleSystem_GetWorkBuffer(particles->system);
    ParticleSystem_Free(particles->system);
    if (work != nullptr) {
        Heap_Free(work);
    }
    Heap_Free(particles);
}

// Particles are drawn before they advance, so a frame shows the state the previous update left.
// The swap is requested even when nothing was drawn, because the pictures on the same 3D layer
// need it too, and it comes last as it closes the frame's geometry.
void EvolutionScene_DrawParticles()
{
    Render3D_ResetGeometry();
    if (ParticleSystem_DrawAll() != 0) {
        // Drawing particles changes the matrices, so the flat view for the pictures is set up
        // again; when nothing was drawn the first reset is enough.
        Render3D_ResetGeometry();
        Sprite2D_SetupView();
    }
    ParticleSystem_UpdateAll();
    Render3D_RequestSwapBuffers(1, 0);
}

// Runs in the V-blank, when registers, VRAM and palettes can change without tearing the picture.
// The main code only prepares buffers and fields. Each part is checked for null because the scene
// may run without it.
void EvolutionScene_VBlank(void *data)
{
    auto *scene = static_cast<EvolutionScene *>(data);
    const EvolutionLetterbox &box = scene->letterbox;
    GX_SetWindow0Rect(box.left, box.top, box.right, box.bottom);
    if (scene->pictures != nullptr) {
        CreatureSprite_UploadToVram(scene->pictures);
    }
    VramTransfer_RunAll();
    if (scene->paletteData != nullptr) {
        PaletteData_TransferToVram(scene->paletteData);
    }
    if (scene->bgConfig != nullptr) {
        Bg_RunScheduledUpdates(scene->bgConfig);
    }
}
