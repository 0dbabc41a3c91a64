// Scenes 0, 2 and 4: painted backgrounds, two processions of 3D models
// passing the camera on the lower screen, and (scene 4) the falling stars.
#include "fx/fx_mtx.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/scenes/ending/ending_internal.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/math_util.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"
#include "game/graphics/sprites/sprite.h"
#include "image_proxy/image_proxy.h"
#include "reg/reg_memory.h"
#include "fx/fx.h"
#include "global3d/global3d.h"
#include "g2d_resource/resource_file.h"
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "model_file/model_file.h"
#include "reg/reg_display.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = ENDING_HEAP;
// 1.0 in 20.12 fixed point. Screen positions, angles in degrees and the models' coordinates are
// all multiplied by it, so 8 * kOne is 8 pixels in one place and 8 degrees in another.
constexpr s32 kOne = 4096;
constexpr u32 kMainBackLayer = 2;
constexpr u32 kSubBackLayer = 7;
// Material flags the flights' own models drop; the fourth model keeps them.
constexpr u32 kClearedMaterialFlags = 64 | 128 | 512 | 1024;
// The gap between neighbours in a procession: 28.5, 43.5 and 71 units once divided by 4096.
// PlaceFlights subtracts it per object, so each model trails the one before it along a straight
// diagonal. The x step has to stay positive, since StepFlights detects the end of the path by x
// alone.
constexpr s32 kXStep = 116736;
constexpr s32 kY0 = -217088;
constexpr s32 kYStep = 178176;
constexpr s32 kZ0 = 28672;
constexpr s32 kZStep = 290816;

// One row per flight scene, one entry per procession. The empty second entry of the middle row has
// a count of 0, which StepFlights skips.
constexpr EndingFlightGroup kFlightSets[3][2] = {
    { { 14, 940, 415744, kXStep, kY0, kYStep, kZ0, kZStep }, { 14, 1560, 634880, kXStep, kY0, kYStep, kZ0, kZStep } },
    { { 14, 440, 415744, kXStep, kY0, kYStep, kZ0, kZStep }, {} },
    { { 16, 940, 415744, kXStep, kY0, kYStep, kZ0, kZStep }, { 14, 1560, 634880, kXStep, kY0, kYStep, kZ0, kZStep } },
};

// Entries 0, 8, 16 and 24 have no effect, because ModelSlotFor answers multiples of 8 before it
// looks here.
constexpr u8 kModelChoice[28] = { 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1,
    1 };

// A light direction in 20.12 of about unit length: for (1897, -3600, -466) the root of the summed
// squares is close to 4096.
struct LightVector {
    s32 x;
    s32 y;
    s32 z;
};

struct SceneLights {
    LightVector light0;
    u16 colour0;
    u16 diffuse;
    u16 ambient;
    u16 specular;
    u16 emission;
};

struct StarStart {
    s16 x;
    s16 y;
};
constexpr StarStart kStarStarts[3] = { { 200, 0 }, { 144, 0 }, { 180, 0 } };
// Values of the ending's frame counter. The three stars share sprite slots 3 and 4 and one pair of
// blend weights, so one must end before the next begins. A star takes 18 frames on the upper
// screen and 20 on the lower, 38 in all, which fits the smallest gap of 60.
constexpr u32 kStarFrames[3] = { 7200, 7380, 7440 };

// A star moves through these in order and stays at the last, so it falls once per scene.
enum StarPhase : u8 {
    kStarIdle,
    kStarUpper,
    kStarLower,
    kStarEnded,
};

struct Star {
    u8 phase;
    u8 upperFrames;
    u8 lowerFrames;
    s32 x;  // 20.12 pixels, on the screen the star is on
    s32 y;
};

// A straight path with a sine wobble on y. The delay and period count frames; dx, dy, angleStep
// and scaleStep are added once a frame.
struct DriftPath {
    s32 delay;
    s32 x0;
    s32 y0;
    s32 dx;
    s32 dy;
    s32 angleStep;
    s32 amplitude;
    float scaleStep;
    u16 period;
};

// The first sprite moves 1536 / 4096 = 0.375 pixels a frame, so crossing from x = -64 to x = 256
// takes about 853 frames after its 900-frame delay. Its scale gains 0.003 for 60 frames, 0.18 in
// all, then loses it over the next 60.
constexpr DriftPath kDrifts[3] = {
    { 900, -64 * kOne, 80 * kOne, 1536, -128, 3584, 8 * kOne, 0.003f, 60 },
    { 1350, -64 * kOne, 190 * kOne, 1920, -160, kOne, 12 * kOne, -0.004f, 50 },
    { 1590, -64 * kOne, 120 * kOne, 1600, -144, 3072, 8 * kOne, -0.0045f, 60 },
};

// StepScene0 fills in x and y alone; the other fields have to be zero when the scene starts. The y
// here is the straight path without the wobble.
struct DriftState {
    s32 frames;
    s32 x;
    s32 y;
    s32 angle;
    u16 pulse;
    u8 flipped;
};

// Scene 4's drifting sprite.
struct Drifter {
    s32 x;
    s32 y;
    s32 angle;
    u16 rotation;
    u16 turn;
    u8 flipped;
};

// The figures for one dancer's three movements: a quarter arc in, a wobble on the spot, and a half
// arc out. Angles and speeds are 20.12 degrees, distances 20.12 pixels; the delay and flipPeriod
// are plain frame counts.
struct DancerPath {
    s32 delay;
    s32 arcX;
    s32 arcY;
    s32 speed;
    s32 startAngle;
    s32 brakingAngle;
    s32 endAngle;
    s32 deceleration;
    s32 minSpeed;
    s32 wobbleX;
    s32 wobbleY;
    s32 wobbleSpeedX;
    s32 wobbleSpeedY;
    s32 exitX;
    s32 exitY;
    s32 exitSpeed;
    s32 centreX;
    s32 centreY;
    s32 rise;
    s32 rotation;
    u16 flipPeriod;
};

// Cuts toward zero, but the steps used below are exact: 0.03125 becomes 128 and 0.015625 becomes
// 64.
constexpr s32 Fx(double v)
{
    return static_cast<s32>(v * 4096);
}

// The two come from opposite sides: the signs of arcX, wobbleX and exitX are mirrored. The first
// starts at x = 74 - 160 = -86, the second at 190 + 160 = 350, both outside a screen 256 pixels
// wide.
constexpr DancerPath kDancers[2] = {
    { 90, Fx(160), Fx(32), Fx(2.4375), 0, Fx(70), Fx(90), Fx(0.125), Fx(1.5), Fx(-24), Fx(7), Fx(1.6875), Fx(7.5),
        Fx(160), Fx(60), Fx(3.0), Fx(74), Fx(112), Fx(0.03125), 80, 30 },
    { 100, Fx(-160), Fx(-48), Fx(2.25), 0, Fx(80), Fx(90), Fx(0.015625), Fx(1.5), Fx(24), Fx(6), Fx(1.8125), Fx(7.0),
        Fx(-160), Fx(-52), Fx(2.5), Fx(190), Fx(106), Fx(0.03125), 70, 35 },
};

// The colour rows of scenes 2 and 4 and the step through them.
struct ColourRows {
    // Each row is 16 colours of 15 bits, 32 bytes, the size of one 16-colour palette.
    u16 rows[8][16];
    // Progress from the source row to the next, 4096 being the whole way. Shifted right by 8 it
    // gives the sixteenths that BlendColour expects.
    s32 accumulator;
    s32 source;
    s32 direction;
    s32 frames;
    u8 stepping;
};

// A scene's private state, laid over app->work. State 0 marks the first step and many counters
// start from zero, so the work has to be cleared before the load hooks run and left alone between
// them and the first step, or the colour rows are lost.
struct FlightWork {
    ColourRows colours;  // first: the background hook fills its rows
    u32 state;
    // The scroll offset in 20.12 pixels, kept with its fraction so that speeds far below one pixel
    // a frame add up.
    s32 background;
    // How many model choices have been handed out; the next one goes to the object that wraps
    // next.
    u32 modelCounter;
    // Star blend weights, 0 to 31. They are shared by both screens and swap roles when the star
    // changes screen, as StepStar shows.
    s32 weightA;
    s32 weightB;
    Star stars[3];
    DriftState drifts[3];
    Drifter drifter;
    EndingDancer dancers[2];
};
static_assert(sizeof(FlightWork) <= ENDING_WORK_SIZE);

// Turns a running count into a model slot. The test for multiples of 8 comes first and holds past
// the table too: 0 gives 3, 5 gives 1, 8 gives 3, 28 gives 1 and 32 gives 3 again.
u32 ModelSlotFor(u32 counter)
{
    if (counter % 8 == 0) {
        return 3;
    }
    return counter < 28 ? kModelChoice[counter] : 1;
}

void LoadBackground(EndingApp *app, u32 k)
{
    if (app->archive == nullptr || app->bg == nullptr) {
        return;
    }
    ArchiveHandle *a = app->archive;
    // The members are stored in runs of three, one for each k from 0 to 2, so k = 2 takes palettes
    // 20 and 23, tiles 11 and 14, and tilemaps 5 and 8.
    Graphics_LoadPaletteFromOpenArchive(a, 18 + k, GRAPHICS_PALETTE_MAIN_BG, 0, 0, kHeap);
    Graphics_LoadPaletteFromOpenArchive(a, 21 + k, GRAPHICS_PALETTE_SUB_BG, 0, 0, kHeap);
    Graphics_LoadBgTilesFromOpenArchive(a, 9 + k, app->bg, kMainBackLayer, 0, 0, 0, kHeap);
    Graphics_LoadBgTilemapFromOpenArchive(a, 3 + k, app->bg, kMainBackLayer, 0, 0, 0, kHeap);
    Graphics_LoadBgTilesFromOpenArchive(a, 12 + k, app->bg, kSubBackLayer, 0, 0, 0, kHeap);
    Graphics_LoadBgTilemapFromOpenArchive(a, 6 + k, app->bg, kSubBackLayer, 0, 0, 0, kHeap);
    // Valid because colours is FlightWork's first member; moving it would make this write over
    // other state.
    auto *colours = reinterpret_cast<ColourRows *>(app->work);
    if (k == 1 || k == 2) {
        // Scene 2 cycles four rows, scene 4 sweeps through eight.
        const u32 size = k == 1 ? 128 : 256;
        u32 fileSize = 0;
        if (void *file = Graphics_LoadMemberFromOpenArchiveWithSize(a, k == 1 ? 16 : 17, 0, kHeap, 1, &fileSize)) {
            PaletteBlock *palette = nullptr;
            if (ResourceFile_GetPaletteData(file, fileSize, &palette)) {
                std::memcpy(colours->rows, palette->colors, palette->size < size ? palette->size : size);
            }
            Heap_Free(file);
        }
    }
    if (k == 2) {
        // Byte offset 32 and length 32 are colours 16-31, the range StepColourSweep writes later.
        // Loading row 0 after the scene's own palettes lets the scene open on the colours the
        // sweep starts from.
        GX_LoadMainBgPalette(colours->rows[0], 32, 32);
        GX_LoadSubBgPalette(colours->rows[0], 32, 32);
    }
}

void ShowBackground(EndingApp *app, u32 k)
{
    LoadBackground(app, k);
    // MoveBackground sets one axis per scene, x in scene 0 and y in scene 2, on the same two
    // layers. Without this reset an offset left on the other axis would stay.
    if (app->bg != nullptr) {
        for (u32 layer : { kMainBackLayer, kSubBackLayer }) {
            Bg_SetOffset(app->bg, layer, BG_OP_SET_X, 0);
            Bg_SetOffset(app->bg, layer, BG_OP_SET_Y, 0);
            Bg_ScheduleTilemapCopy(app->bg, layer);
        }
    }
    Bg_ToggleLayer(kMainBackLayer, 1);
    Bg_ToggleLayer(kSubBackLayer, 1);
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_OBJ, 1);
}

void Background0(EndingApp *app)
{
    ShowBackground(app, 0);
}

void Background1(EndingApp *app)
{
    ShowBackground(app, 1);
}

void Background2(EndingApp *app)
{
    ShowBackground(app, 2);
}

void HideBackground(EndingApp *)
{
    Bg_ToggleLayer(kMainBackLayer, 0);
    Bg_ToggleLayer(kSubBackLayer, 0);
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_OBJ, 0);
}

constexpr s32 kLowerSpritesId = 10002;
// One id for each flight scene, so each scene's upper set is loaded and unloaded on its own.
constexpr s32 kUpperSpriteIds[3] = { 10003, 10004, 10005 };
// The same four members serve the lower set and all three upper sets. What differs is the id, the
// screen and the number of palettes.
constexpr u32 kSpriteChars = 0;
constexpr u32 kSpriteCells = 1;
constexpr u32 kSpriteAnims = 2;
constexpr u32 kSpritePalette = 15;
// Doubles the area a sprite is drawn into, so its corners are not cut off while it turns or grows.
constexpr u8 kDoubleSizeAffine = 2;
constexpr s32 kSemiTransparent = 1;

void LoadSpriteSet(EndingApp *app, s32 id, s32 screen, s32 palettes)
{
    if (app->sprites == nullptr || app->archive == nullptr) {
        return;
    }
    SpriteSystem_LoadCharsFromOpenArchive(app->sprites, app->spriteManager, app->archive, kSpriteChars, 0, screen, id);
    SpriteSystem_LoadPaletteFromOpenArchive(app->sprites, app->spriteManager, app->archive, kSpritePalette, 0,
        palettes, screen, id);
    SpriteSystem_LoadCellBankFromOpenArchive(app->sprites, app->spriteManager, app->archive, kSpriteCells, 0, id);
    SpriteSystem_LoadCellAnimBankFromOpenArchive(app->sprites, app->spriteManager, app->archive, kSpriteAnims, 0, id);
}

// Takes no screen: the id alone names all four resources, which is why the sets of the two screens
// need different ids.
void UnloadSpriteSet(EndingApp *app, s32 id)
{
    if (app->spriteManager == nullptr) {
        return;
    }
    SpriteSystem_UnloadChars(app->spriteManager, id);
    SpriteSystem_UnloadPalette(app->spriteManager, id);
    SpriteSystem_UnloadCellBank(app->spriteManager, id);
    SpriteSystem_UnloadCellAnimBank(app->spriteManager, id);
}

// Fills an empty slot and leaves an occupied one untouched. On failure the slot stays null, so
// every later use of a handle has to test for that.
void AddSprite(EndingApp *app, u32 slot, u16 animation, s32 priority, s32 palette, s32 screen, s32 id,
    s32 bgPriority, s32 vramTransfer = 0)
{
    if (app->sprites == nullptr || app->handles[slot] != nullptr) {
        return;
    }
    SpriteHandleTemplate t {};
    t.sequence = animation;
    t.priority = priority;
    t.palette = palette;
    t.screen = screen;
    for (u32 r = 0; r < 4; ++r) {
        // The first four resources were loaded under one id by LoadSpriteSet or
        // LoadPlayerResources; the last two kinds are not used here.
        t.resourceIds[r] = id;
    }
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    t.bgPriority = bgPriority;
    t.vramTransfer = vramTransfer;
    SpriteHandle *handle = SpriteSystem_AddSprite(app->sprites, app->spriteManager, &t);
    if (handle == nullptr) {
        return;
    }
    // Without its resources (damaged members) the scene goes on without it.
    if (handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return;
    }
    // The animation number is fixed by the caller while the bank comes from a file, so a number
    // past its end falls back to animation 0.
    if (animation >= SpriteHandle_GetAnimationCount(handle)) {
        SpriteHandle_SetAnimation(handle, 0);
    }
    SpriteHandle_SetAutoAnimate(handle, 1);
    SpriteHandle_UpdateAnimation(handle, kOne);
    app->handles[slot] = handle;
}

// Both ends are included. Clearing the slot lets AddSprite fill it again and makes a second call
// do nothing.
void DeleteSprites(EndingApp *app, u32 first, u32 last)
{
    for (u32 slot = first; slot <= last; ++slot) {
        if (app->handles[slot] != nullptr) {
            SpriteHandle_Delete(app->handles[slot]);
            app->handles[slot] = nullptr;
        }
    }
}

// Screen positions in 20.12; the sub screen's relative to the sub surface.
void PlaceSprite(EndingApp *app, u32 slot, s32 xFx, s32 yFx, bool sub)
{
    if (SpriteHandle *handle = app->handles[slot]) {
        SpriteHandle_SetPositionFx(handle, xFx, yFx + (sub ? ENDING_SUB_OFFSET * kOne : 0));
    }
}

void ShowSprite(EndingApp *app, u32 slot, bool shown)
{
    if (app->handles[slot] != nullptr) {
        SpriteHandle_SetDrawFlag(app->handles[slot], shown ? 1 : 0);
    }
}


// The player's figure: id 10001 on the lower screen, one set per gender.
struct FigureMembers {
    u32 overlay;
    u32 chars;
    u32 cells;
    u32 anims;
    u32 palette;
};
constexpr FigureMembers kFigureMembers[2] = { { 27, 28, 29, 30, 31 }, { 32, 33, 34, 35, 36 } };
constexpr u32 kOverlayTileBytes = 32;

// Gives 0 or 1 whatever non-zero value gender holds, so it can index the two-row tables directly.
// Missing arguments select set 0.
u32 FigureSet(const EndingApp *app)
{
    return app->args != nullptr && app->args->gender != 0 ? 1 : 0;
}

u16 BlendColour(u16 from, u16 to, s32 fraction);

// Scene 0 and 4 tint the figure 4/16 toward their sky; 0 keeps it.
void LoadPlayerResources(EndingApp *app, u16 tint)
{
    if (app->sprites == nullptr || app->archive == nullptr) {
        return;
    }
    const FigureMembers &m = kFigureMembers[FigureSet(app)];
    SpriteSystem_LoadCharsFromOpenArchive(app->sprites, app->spriteManager, app->archive, m.chars, 0,
        SPRITE_SCREEN_MAIN, ENDING_FIGURE_ID);
    const s8 index = SpriteSystem_LoadPaletteFromOpenArchive(app->sprites, app->spriteManager, app->archive,
        m.palette, 0, 1, SPRITE_SCREEN_MAIN, ENDING_FIGURE_ID);
    SpriteSystem_LoadCellBankFromOpenArchive(app->sprites, app->spriteManager, app->archive, m.cells, 0,
        ENDING_FIGURE_ID);
    SpriteSystem_LoadCellAnimBankFromOpenArchive(app->sprites, app->spriteManager, app->archive, m.anims, 0,
        ENDING_FIGURE_ID);
    // The load's result is the palette's slot. Outside 0 to 15 it would put the offset below past
    // the 16 object palettes.
    if (tint == 0 || index < 0 || index > 15) {
        return;
    }
    const u32 offset = static_cast<u32>(index) * 32;
    u16 colours[16];
    // The palette is read back from PaletteImage, so this has to follow the load above. Slot 3,
    // for example, is at byte 96.
    std::memcpy(colours, PaletteImage + MAIN_OBJ_PALETTE_OFFSET + offset, sizeof colours);
    for (u16 &c : colours) {
        // Moves each channel a quarter of the way: a red of 8 against a tint red of 28 becomes 8 +
        // 20 * 4 / 16 = 13.
        c = BlendColour(c, tint, 4);
    }
    GX_LoadMainObjPalette(colours, offset, sizeof colours);
}

void LoadPlayerResources0(EndingApp *app)
{
    // The same value as light 0 in this scene's row of kLights (red 28, green 12, blue 6), so the
    // flat figure and the lit models lean toward one hue. Scene 4's tint matches its light in the
    // same way; change them together.
    LoadPlayerResources(app, 0x199C);
}

void LoadPlayerResources2(EndingApp *app)
{
    LoadPlayerResources(app, 0);
}

void UnloadPlayerResources(EndingApp *app)
{
    UnloadSpriteSet(app, ENDING_FIGURE_ID);
}

// The first 256 bytes of the overlay member's pixels; a short or unreadable
// member leaves the rest blank.
void FillOverlay(EndingApp *app, u8 *buffer)
{
    std::memset(buffer, 0, ENDING_FIGURE_OVERLAY_SIZE);
    u32 size = 0;
    void *file = app->archive != nullptr
        ? Graphics_LoadMemberFromOpenArchiveWithSize(app->archive, kFigureMembers[FigureSet(app)].overlay, 0, kHeap, 1,
              &size)
        : nullptr;
    if (file == nullptr) {
        return;
    }
    CharacterData *chars = nullptr;
    if (ResourceFile_GetCharacterData(file, size, &chars) && chars->data != nullptr) {
        // The buffer holds two images of 128 bytes, each four tiles of 32 bytes. Taking the
        // smaller size keeps a larger member from overrunning it.
        std::memcpy(buffer, chars->data, chars->size < ENDING_FIGURE_OVERLAY_SIZE ? chars->size : ENDING_FIGURE_OVERLAY_SIZE);
    }
    Heap_Free(file);
}

// Puts two sprites of the figure in slots 0 and 1 at the same place, and resets the state that
// Ending_UpdatePlayerFigure steps. If the overlay buffer cannot be had, the sprites stay but that
// function returns at once.
void AddPlayerSprites(EndingApp *app)
{
    for (u32 slot : { 0u, 1u }) {
        AddSprite(app, slot, slot == 0 ? 0 : 2, slot == 0 ? 51 : 60, 0, SPRITE_SCREEN_MAIN, ENDING_FIGURE_ID, 1, 1);
        PlaceSprite(app, slot, 192 * kOne, 160 * kOne, false);
    }
    app->figure.state = 0;
    app->figure.countdown = 0;
    app->figure.count = 0;
    app->figure.phase = 0;
    // A buffer still here means DeletePlayerSprites has not run since the last call. The old one
    // is kept, because a new allocation would lose the only pointer to it.
    if (app->figure.overlay != nullptr) {
        Debug_AssertFailed();
        return;
    }
    app->figure.overlay = static_cast<u8 *>(Heap_AllocFromHead(kHeap, ENDING_FIGURE_OVERLAY_SIZE));
    if (app->figure.overlay != nullptr) {
        FillOverlay(app, app->figure.overlay);
    }
}

void DeletePlayerSprites(EndingApp *app)
{
    DeleteSprites(app, 0, 1);
    if (app->figure.overlay != nullptr) {
        Heap_Free(app->figure.overlay);
        app->figure.overlay = nullptr;
    }
}

// Image `phase` of the overlay over four tiles of the figure in OBJ memory;
// skipped where the tiles would lie past the figure's own characters.
void CopyOverlay(EndingApp *app, SpriteHandle *handle, u32 phase)
{
    const ImageProxy *proxy = Sprite_GetImageProxy(handle->sprite);
    const CharacterData *chars = handle->header != nullptr ? handle->header->charData : nullptr;
    if (proxy == nullptr || chars == nullptr || !ImageProxy_HasVramLocation(proxy, VRAM_KIND_MAIN_OBJ)) {
        return;
    }
    const u32 base = ImageProxy_GetVramLocation(proxy, VRAM_KIND_MAIN_OBJ);
    const u32 *offsets = ENDING_FIGURE_OVERLAY_OFFSETS[FigureSet(app)];
    for (u32 k = 0; k < 4; ++k) {
        // Checked per tile, so those that fit are still copied. Offsets count bytes from the start
        // of the figure's characters.
        if (offsets[k] + kOverlayTileBytes > chars->size) {
            continue;
        }
        // With phase 1 and k = 2 the source is byte 128 + 64 = 192 of the buffer, the third tile
        // of the second image.
        GX_LoadMainObjChar(app->figure.overlay + (phase & 1) * 128 + k * kOverlayTileBytes, base + offsets[k],
            kOverlayTileBytes);
    }
}

void LoadUpperSprites0(EndingApp *app)
{
    LoadSpriteSet(app, kUpperSpriteIds[0], SPRITE_SCREEN_SUB, 10);
}

void LoadSpritesOfScene4(EndingApp *app)
{
    LoadPlayerResources(app, 0x416B);
    LoadSpriteSet(app, kLowerSpritesId, SPRITE_SCREEN_MAIN, 4);
}

void LoadUpperSprites4(EndingApp *app)
{
    LoadSpriteSet(app, kUpperSpriteIds[2], SPRITE_SCREEN_SUB, 10);
}

void UnloadUpperSprites0(EndingApp *app)
{
    UnloadSpriteSet(app, kUpperSpriteIds[0]);
}

void UnloadLowerSprites(EndingApp *app)
{
    UnloadPlayerResources(app);
    UnloadSpriteSet(app, kLowerSpritesId);
}

void UnloadUpperSprites4(EndingApp *app)
{
    UnloadSpriteSet(app, kUpperSpriteIds[2]);
}

// Slots 2 to 4 match kDrifts 0 to 2. StepDrift changes their scale, which needs affine mode.
void AddDriftSprites(EndingApp *app)
{
    for (u32 slot = 2; slot <= 4; ++slot) {
        AddSprite(app, slot, 0, 150, 1, SPRITE_SCREEN_SUB, kUpperSpriteIds[0], 2);
        if (app->handles[slot] != nullptr) {
            SpriteHandle_SetAffineMode(app->handles[slot], kDoubleSizeAffine);
        }
    }
}

// Slot 3 is the star's lower half. It stays hidden until StepStar hands the star down from slot 4
// on the upper screen.
void AddLowerStar(EndingApp *app)
{
    AddPlayerSprites(app);
    AddSprite(app, 3, 3, 200, 3, SPRITE_SCREEN_MAIN, kLowerSpritesId, 3);
    ShowSprite(app, 3, false);
}

// Slot 2 is the sprite StepDrifter moves and slot 4 the star's upper half. Slot 3 between them
// belongs to the lower screen, so the matching delete hook has to skip it.
void AddUpperSpritesOfScene4(EndingApp *app)
{
    AddSprite(app, 2, 2, 150, 2, SPRITE_SCREEN_SUB, kUpperSpriteIds[2], 2);
    AddSprite(app, 4, 3, 200, 3, SPRITE_SCREEN_SUB, kUpperSpriteIds[2], 3);
    ShowSprite(app, 4, false);
}

void DeleteSceneSprites(EndingApp *app)
{
    DeleteSprites(app, 2, 4);
}

void DeleteLowerStar(EndingApp *app)
{
    DeletePlayerSprites(app);
    DeleteSprites(app, 3, 3);
}

void DeleteUpperSpritesOfScene4(EndingApp *app)
{
    DeleteSprites(app, 2, 2);
    DeleteSprites(app, 4, 4);
}

void StepDrift(EndingApp *app, DriftState &d, const DriftPath &path, u32 slot)
{
    if (d.frames < path.delay) {
        ++d.frames;
        return;
    }
    d.angle += path.angleStep;
    // One subtraction is enough, since the largest step in kDrifts is one degree a frame.
    if (d.angle >= 360 * kOne) {
        d.angle -= 360 * kOne;
    }
    const s32 wobble = FX_Mul(path.amplitude, Math_SinDegreesFx(d.angle));
    d.x += path.dx;
    d.y += path.dy;
    // The wobble is added to the drawn position and not stored in d.y; stored, it would add up
    // frame after frame and bend the path.
    PlaceSprite(app, slot, d.x, d.y + wobble, true);
    if (SpriteHandle *handle = app->handles[slot]) {
        const float step = d.flipped != 0 ? -path.scaleStep : path.scaleStep;
        SpriteHandle_AddAffineScale(handle, step, step);
    }
    if (++d.pulse >= path.period) {
        d.pulse = 0;
        d.flipped ^= 1;
    }
}

void StepDrifter(EndingApp *app, Drifter &d)
{
    // Waits for frame 7440, then runs until the sprite has left on the left. From x = 304 at 0.875
    // pixels a frame, x falls below -64 after 421 steps.
    if (app->frameCounter < 7440 || d.x < -64 * kOne) {
        return;
    }
    d.angle += 8 * kOne;
    if (d.angle >= 360 * kOne) {
        d.angle -= 360 * kOne;
    }
    d.x -= 3584;
    d.y += 1536;
    PlaceSprite(app, 2, d.x, d.y + FX_Mul(12 * kOne, Math_SinDegreesFx(d.angle)), true);
    // Rocks the sprite: 20 frames of +150 reach 3000, and the next 20 bring it back to where it
    // began.
    d.rotation = static_cast<u16>(d.rotation + (d.flipped != 0 ? -150 : 150));
    if (app->handles[2] != nullptr) {
        SpriteHandle_SetRotation(app->handles[2], d.rotation);
    }
    if (++d.turn >= 20) {
        d.turn = 0;
        d.flipped ^= 1;
    }
}

// Mixes two 15-bit colours channel by channel. The fraction is in sixteenths, 0 giving `from` and
// 16 giving `to` exactly. Division cuts toward zero, so going from 10 to 3 at 8 gives 10 - 3 = 7.
// The top bit of the result is clear.
u16 BlendColour(u16 from, u16 to, s32 fraction)
{
    u16 out = 0;
    for (u32 shift : { 0u, 5u, 10u }) {
        const s32 a = from >> shift & 31;
        const s32 b = to >> shift & 31;
        out = static_cast<u16>(out | ((a + (b - a) * fraction / 16) & 31) << shift);
    }
    return out;
}

void BlendRows(const ColourRows &c, s32 source, s32 target, s32 fraction, u16 *out)
{
    for (u32 i = 0; i < 16; ++i) {
        out[i] = BlendColour(c.rows[source][i], c.rows[target][i], fraction);
    }
}

// Scene 2: colours 32-47 of the upper background move up and down four rows.
void StepColourCycle(ColourRows &c)
{
    // Zero means the first call, since the work starts cleared; a direction of 0 would keep the
    // cycle on one row.
    if (c.direction == 0) {
        c.direction = 1;
    }
    // Turns round at either end, so the rows run 0, 1, 2, 3, 2, 1, 0 and no end row is shown twice
    // in a row.
    auto next = [&](s32 row, s32 &direction) {
        if (row + direction < 0 || row + direction > 3) {
            direction = -direction;
        }
        return row + direction;
    };
    // 512 a frame is two sixteenths, so a row takes 8 frames and the full trip up and back, six
    // changes, takes 48.
    c.accumulator += 512;
    s32 fraction = c.accumulator >> 8;
    // A local copy, because the target is worked out again on every frame of a blend. The turn is
    // stored only once the target row has been reached.
    s32 direction = c.direction;
    const s32 target = next(c.source, direction);
    if (c.accumulator >= 4096) {
        fraction = 16;
    }
    u16 out[16];
    BlendRows(c, c.source, target, fraction, out);
    // Byte offset 64 is colour 32, two bytes per colour.
    GX_LoadSubBgPalette(out, 64, sizeof out);
    if (fraction == 16) {
        c.accumulator = 0;
        c.source = target;
        c.direction = direction;
    }
}

// Scene 4 from 7620: colours 16-31 of both backgrounds step through eight rows.
void StepColourSweep(EndingApp *app, ColourRows &c)
{
    // Source 8 marks the end: after the last step the final row stays on screen and nothing more
    // is written.
    if (app->frameCounter < 7620 || c.source > 7) {
        return;
    }
    if (c.stepping == 0) {
        // Each row change is preceded by one frame in which only the flag is set; the very first
        // call also just counts. A change then takes four frames at 4, 8, 12 and 16 sixteenths, so
        // rows follow each other every five frames.
        if (c.frames != 0) {
            c.stepping = 1;
        }
    } else {
        c.accumulator += 1024;
        const s32 fraction = c.accumulator >> 8;
        u16 out[16];
        // The last row is blended with itself, which keeps the index inside the eight rows.
        BlendRows(c, c.source, c.source + 1 > 7 ? 7 : c.source + 1, fraction, out);
        GX_LoadMainBgPalette(out, 32, sizeof out);
        GX_LoadSubBgPalette(out, 32, sizeof out);
        if (fraction >= 16) {
            c.accumulator = 0;
            ++c.source;
            c.stepping = 0;
        }
    }
    ++c.frames;
}

void LoadUpperSprites2(EndingApp *app)
{
    LoadSpriteSet(app, kUpperSpriteIds[1], SPRITE_SCREEN_SUB, 10);
}

void UnloadUpperSprites2(EndingApp *app)
{
    UnloadSpriteSet(app, kUpperSpriteIds[1]);
}

void AddDancers(EndingApp *app)
{
    for (u32 slot = 2; slot <= 3; ++slot) {
        AddSprite(app, slot, 1, 150, 0, SPRITE_SCREEN_SUB, kUpperSpriteIds[1], 2);
    }
}

void DeleteDancers(EndingApp *app)
{
    DeleteSprites(app, 2, 3);
}

// Handles one turn, so the sum passed in must be below 720 degrees.
s32 Wrap360(s32 angle)
{
    return angle >= 360 * kOne ? angle - 360 * kOne : angle;
}

void PlaceDancer(EndingApp *app, const EndingDancer &d, u32 n)
{
    // The base is where the current movement is anchored and the offset is the movement itself,
    // which lets a new phase start from the old position.
    PlaceSprite(app, 2 + n, d.baseX + d.offsetX, d.baseY + d.offsetY, true);
}

void StepDancerPhase(EndingApp *app, EndingDancer &d, const DancerPath &path)
{
    switch (d.phase) {
    case 0:
        d.phase = 1;
        break;
    case 1:
        // The first dancer takes 29 steps of 2.4375 degrees to pass 70, then slows by 0.125 a
        // frame. The lower limit of 1.5 ensures it still reaches 90, which it does after 11 more
        // steps.
        if (d.angle > path.brakingAngle) {
            d.speed = d.speed - path.deceleration < path.minSpeed ? path.minSpeed : d.speed - path.deceleration;
        }
        d.angle += d.speed;
        if (d.angle >= path.endAngle) {
            d.angle = path.endAngle;
            d.phase = 2;
        }
        d.offsetX = FX_Mul(path.arcX, Math_SinDegreesFx(d.angle));
        d.offsetY = FX_Mul(path.arcY, Math_CosDegreesFx(d.angle));
        break;
    case 2:
        // Folds the end of the arc into the base. The wobble's sines start at 0, so the dancer
        // goes on from where it stopped without a jump.
        d.baseX += d.offsetX;
        d.baseY += d.offsetY;
        d.offsetX = 0;
        d.offsetY = 0;
        d.wobbleSpeedX = path.wobbleSpeedX;
        d.wobbleSpeedY = path.wobbleSpeedY;
        d.phase = 3;
        break;
    case 3:
        d.wobbleAngleX = Wrap360(d.wobbleAngleX + d.wobbleSpeedX);
        d.wobbleAngleY = Wrap360(d.wobbleAngleY + d.wobbleSpeedY);
        d.offsetX = FX_Mul(path.wobbleX, Math_SinDegreesFx(d.wobbleAngleX));
        d.offsetY = FX_Mul(path.wobbleY, Math_SinDegreesFx(d.wobbleAngleY));
        // From this frame both wobble speeds lose a twentieth of their full value each step. For
        // the first dancer x goes from 6912 down by 345 a time, and the twentieth step leaves 12,
        // under the limit of 345. The speeds are copies in the dancer because the path table is
        // constant.
        if (app->frameCounter >= 5970) {
            d.wobbleSpeedX -= path.wobbleSpeedX / 20;
            d.wobbleSpeedY -= path.wobbleSpeedY / 20;
            if (d.wobbleSpeedX <= path.wobbleSpeedX / 20) {
                d.phase = 4;
            }
        }
        break;
    case 4:
        d.baseX = d.baseX + d.offsetX - path.exitX;
        d.baseY += d.offsetY;
        d.angle = 0;
        d.speed = path.exitSpeed;
        d.phase = 5;
        break;
    case 5:
        d.angle += d.speed;
        // Half a turn: the cosine takes x from +exitX to -exitX, 320 pixels in all, while the sine
        // swings y out by exitY and back. At 3 degrees a frame the first dancer needs 60 steps.
        if (d.angle >= 180 * kOne) {
            d.angle = 180 * kOne;
            d.phase = 6;
        }
        d.offsetX = FX_Mul(path.exitX, Math_CosDegreesFx(d.angle));
        d.offsetY = FX_Mul(path.exitY, Math_SinDegreesFx(d.angle));
        break;
    default:
        break;
    }
}

void LoadFlightSet(EndingApp *app, u32 set)
{
    app->groups[0] = kFlightSets[set][0];
    app->groups[1] = kFlightSets[set][1];
}

void PlaceFlights(EndingApp *app)
{
    for (u32 g = 0; g < app->flightGroups && g < 2; ++g) {
        const EndingFlightGroup &group = app->groups[g];
        // The limit of 16 also holds in StepFlights, which indexes the object array by this count
        // alone; it must not exceed ENDING_FLIGHT_OBJECTS.
        const s32 count = group.count < 0 ? 0 : group.count > 16 ? 16 : group.count;
        for (s32 j = 0; j < static_cast<s32>(ENDING_FLIGHT_OBJECTS); ++j) {
            Model3DObject &o = app->flights[g][j];
            o.scale = { kOne, kOne, kOne };
            if (j < count) {
                // Object 0 stands at the end of the path and the others queue behind it: x is
                // 101.5, then 73, then 44.5.
                o.position = { group.x0 - j * group.xStep, group.y0 - j * group.yStep, group.z0 - j * group.zStep };
                o.visible = 1;
            } else {
                o.position = { 0, -64 * kOne, -50 * kOne };
                o.visible = 0;
            }
        }
    }
}

// Attaches the slot's model, keeping the object's place.
void AttachModel(Model3DObject *o, const Model3DResource *model)
{
    const FixedVec3 position = o->position;
    const s32 visible = o->visible;
    Model3D_InitObject(o, model);
    o->position = position;
    o->visible = visible;
}

// Moves both processions one frame and returns 1 if any object went back to the tail. With a slot
// of 0 or more, an object of the first group takes that model as it goes back; -1 leaves the
// models alone.
s32 StepFlights(EndingApp *app, s32 slot)
{
    s32 wrapped = 0;
    for (u32 g = 0; g < app->flightGroups && g < 2; ++g) {
        const EndingFlightGroup &group = app->groups[g];
        const s32 n = group.count < 0 ? 0 : group.count > 16 ? 16 : group.count;
        if (n == 0 || group.period <= 0) {
            continue;
        }
        // Chosen so that the whole queue length passes in one period: 116736 * 14 / 940 gives 1738
        // a frame, the remainder being dropped. The product has to come before the division to
        // keep precision.
        const FixedVec3 v { group.xStep * n / group.period, group.yStep * n / group.period,
            group.zStep * n / group.period };
        for (s32 j = 0; j < n; ++j) {
            Model3DObject &o = app->flights[g][j];
            FixedVec3 p { o.position.x + v.x, o.position.y + v.y, o.position.z + v.z };
            // Going back exactly n steps puts the object one gap behind the current last one and
            // keeps any overshoot, so the spacing holds. Object 0 starts on the limit and
            // therefore goes back on the first step.
            if (p.x >= group.x0) {
                p = { p.x - n * group.xStep, p.y - n * group.yStep, p.z - n * group.zStep };
                wrapped = 1;
                if (slot >= 0 && g == 0) {
                    AttachModel(&o, &app->models[slot]);
                }
            }
            o.position = p;
            o.visible = 1;
        }
    }
    return wrapped;
}

struct ModelsOfSet {
    s16 members[4];
    u8 groupSlots[2];
    u8 groups;
};
// Archive members for the four slots, -1 for none, then the slot each group starts with and the
// number of groups in use.
constexpr ModelsOfSet kModels[3] = {
    { { 80, 81, -1, -1 }, { 0, 1 }, 2 },
    { { 78, -1, -1, -1 }, { 0, 0 }, 1 },
    { { 82, 83, 84, 79 }, { 0, 2 }, 2 },
};

void LoadModels(EndingApp *app, u32 set)
{
    const ModelsOfSet &m = kModels[set];
    for (u32 slot = 0; slot < 4; ++slot) {
        if (m.members[slot] < 0 || app->archive == nullptr) {
            continue;
        }
        Model3D_LoadModel(&app->models[slot], app->archive, static_cast<u32>(m.members[slot]), kHeap);
        if (slot < 3 && app->models[slot].model != nullptr) {
            Model_SetMaterialFlags(app->models[slot].model, 0, kClearedMaterialFlags);
        }
    }
    app->flightGroups = m.groups;
    for (u32 g = 0; g < 2; ++g) {
        for (Model3DObject &o : app->flights[g]) {
            // Gives the object the address of the slot's resource, so the resources have to
            // outlive the objects' use of them.
            Model3D_InitObject(&o, &app->models[m.groupSlots[g]]);
        }
    }
    LoadFlightSet(app, set);
    // Has to come after the objects are initialised and after flightGroups and the groups are set,
    // as it reads both and writes the positions.
    PlaceFlights(app);
    app->threeDActive = 1;
}

void Models0(EndingApp *app)
{
    LoadModels(app, 0);
}

void Models1(EndingApp *app)
{
    LoadModels(app, 1);
}

void Models2(EndingApp *app)
{
    LoadModels(app, 2);
}

void FreeModels(EndingApp *app)
{
    for (Model3DResource &model : app->models) {
        Model3D_FreeModel(&model);
    }
    // Clears the model pointers too. Ending_DrawFlights skips objects without a model, so none is
    // drawn from a freed resource.
    std::memset(static_cast<void *>(app->flights), 0, sizeof app->flights);
    app->flightGroups = 0;
    app->threeDActive = 0;
}

void MoveBackground(EndingApp *app, FlightWork *w, s32 step, u32 op)
{
    w->background += step;
    if (app->bg != nullptr) {
        for (u32 layer : { kMainBackLayer, kSubBackLayer }) {
            // The whole-pixel part alone reaches the layers: at -64 a frame they shift one pixel
            // every 64 frames.
            Bg_SetOffset(app->bg, layer, op, w->background / kOne);
        }
    }
}

// The timeline scenes 0 and 2 share: fade in, wait for the end frame, fade out, then return 1. The
// two callers differ in the comparison: 1830 itself starts the fade-out of scene 0, while 5999
// must be passed in scene 2.
s32 StepFlightScene(EndingApp *app, FlightWork *w, u32 endAfter, bool atLeast)
{
    switch (w->state) {
    case 0:
        Ending_StartFade(24, true);
        w->state = 1;
        break;
    case 1:
        if (atLeast ? app->frameCounter >= endAfter : app->frameCounter > endAfter) {
            Ending_StartFade(24, false);
            w->state = 2;
        }
        break;
    default:
        if (Ending_FadeDone()) {
            return 1;
        }
        break;
    }
    return 0;
}

s32 StepScene0(EndingApp *app, void *data)
{
    auto *w = static_cast<FlightWork *>(data);
    // Has to run before StepFlightScene, which moves the state off 0 in the same step.
    if (w->state == 0) {
        for (u32 i = 0; i < 3; ++i) {
            w->drifts[i].x = kDrifts[i].x0;
            w->drifts[i].y = kDrifts[i].y0;
            PlaceSprite(app, 2 + i, kDrifts[i].x0, kDrifts[i].y0, true);
        }
    }
    if (StepFlightScene(app, w, 1830, true) != 0) {
        return 1;
    }
    Ending_UpdatePlayerFigure(app);
    for (u32 i = 0; i < 3; ++i) {
        StepDrift(app, w->drifts[i], kDrifts[i], 2 + i);
    }
    StepFlights(app, -1);
    MoveBackground(app, w, -64, BG_OP_SET_X);
    return 0;
}

s32 StepScene2(EndingApp *app, void *data)
{
    auto *w = static_cast<FlightWork *>(data);
    // The first frame's setup, done while the state is still 0. Dancer n uses sprite slot 2 + n,
    // and affine mode is needed for the rotation set each step.
    if (w->state == 0) {
        for (u32 n = 0; n < 2; ++n) {
            Ending_StartDancer(&w->dancers[n], n);
            PlaceDancer(app, w->dancers[n], n);
            if (app->handles[2 + n] != nullptr) {
                SpriteHandle_SetAffineMode(app->handles[2 + n], kDoubleSizeAffine);
            }
        }
    }
    if (StepFlightScene(app, w, 5999, false) != 0) {
        return 1;
    }
    Ending_UpdatePlayerFigure(app);
    for (u32 n = 0; n < 2; ++n) {
        Ending_StepDancer(app, &w->dancers[n], n);
    }
    StepFlights(app, -1);
    MoveBackground(app, w, 96, BG_OP_SET_Y);
    StepColourCycle(w->colours);
    return 0;
}

void SetBlend(EngineRegisters &e, s32 a, s32 b)
{
    // An empty first-target mask leaves blending to sprites in semi-transparent mode, which the
    // hardware treats as first target by themselves; 63 allows all six layers behind them. So a is
    // the star's weight and b the background's.
    GX_SetBlendAlpha(&e.blend, 0, 63, static_cast<u32>(a), static_cast<u32>(b));
}

void StartStar(EndingApp *app, FlightWork *w, u32 n)
{
    Star &s = w->stars[n];
    s.phase = kStarUpper;
    s.x = kStarStarts[n].x * kOne;
    s.y = kStarStarts[n].y * kOne;
    PlaceSprite(app, 4, s.x, s.y, true);
    ShowSprite(app, 4, true);
    ShowSprite(app, 3, false);
    w->weightA = 0;
    w->weightB = 31;
    // The upper star starts invisible at 0 against 31. The lower screen gets the reverse, so the
    // star is at full strength when it arrives there.
    SetBlend(DisplayRegisters.sub, w->weightA, w->weightB);
    SetBlend(DisplayRegisters.main, w->weightB, w->weightA);
}

void StepStar(EndingApp *app, FlightWork *w, Star &s)
{
    constexpr s32 kDx = -6 * kOne;
    constexpr s32 kDy = 13 * kOne;
    if (s.phase == kStarUpper) {
        // In steps of 3, held at 31 and 0, the fade-in is complete after 11 of the 18 frames spent
        // on this screen.
        w->weightA = w->weightA + 3 > 31 ? 31 : w->weightA + 3;
        w->weightB = w->weightB - 3 < 0 ? 0 : w->weightB - 3;
        SetBlend(DisplayRegisters.sub, w->weightA, w->weightB);
        s.x += kDx;
        s.y += kDy;
        ++s.upperFrames;
        PlaceSprite(app, 4, s.x, s.y, true);
        if (s.y > 224 * kOne) {
            ShowSprite(app, 4, false);
            s.phase = kStarLower;
            // Reached at y = 18 * 13 = 234. The star goes on from above the lower screen with its
            // x unchanged, so the line of its fall continues.
            s.y = -32 * kOne;
            PlaceSprite(app, 3, s.x, s.y, false);
            ShowSprite(app, 3, true);
        }
    } else if (s.phase == kStarLower) {
        // Here weightA, still the star's, falls from 31 to 0 in 11 frames: the star fades out on
        // its way down the lower screen.
        w->weightB = w->weightB + 3 > 31 ? 31 : w->weightB + 3;
        w->weightA = w->weightA - 3 < 0 ? 0 : w->weightA - 3;
        SetBlend(DisplayRegisters.main, w->weightA, w->weightB);
        s.x += kDx;
        s.y += kDy;
        ++s.lowerFrames;
        PlaceSprite(app, 3, s.x, s.y, false);
        if (s.y > 224 * kOne) {
            ShowSprite(app, 3, false);
            s.phase = kStarEnded;
        }
    }
}

void StepStars(EndingApp *app, FlightWork *w)
{
    for (u32 n = 0; n < 3; ++n) {
        // Needs the exact frame, and the idle test keeps a star from starting again if the counter
        // stands still. A star started here is also moved in the same call.
        if (app->frameCounter == kStarFrames[n] && w->stars[n].phase == kStarIdle) {
            StartStar(app, w, n);
        }
    }
    for (Star &s : w->stars) {
        StepStar(app, w, s);
    }
}

s32 StepScene4(EndingApp *app, void *data)
{
    auto *w = static_cast<FlightWork *>(data);
    if (w->state == 0) {
        for (u32 i = 0; i < ENDING_FLIGHT_OBJECTS; ++i) {
            AttachModel(&app->flights[0][i], &app->models[ModelSlotFor(i)]);
        }
        // The loop gave out choices 0 to 15 to the 16 objects in use, so the first one to go back
        // takes choice 16.
        w->modelCounter = 16;
        w->drifter = { 304 * kOne, -10 * kOne, 0, 0, 0, 0 };
        PlaceSprite(app, 2, w->drifter.x, w->drifter.y, true);
        if (app->handles[2] != nullptr) {
            SpriteHandle_SetAffineMode(app->handles[2], kDoubleSizeAffine);
        }
        for (u32 slot : { 3u, 4u }) {
            if (app->handles[slot] != nullptr) {
                SpriteHandle_SetObjMode(app->handles[slot], kSemiTransparent);
            }
        }
        Ending_StartFade(24, true);
        w->state = 1;
    } else if (w->state == 1) {
        if (Ending_FadeDone()) {
            SetBlend(DisplayRegisters.main, 31, 0);
            w->state = 2;
        }
    } else if (w->state == 2) {
        if (app->frameCounter > 7979) {
            Ending_StartFade(24, false);
            w->state = 3;
        }
    } else if (Ending_FadeDone()) {
        return 1;
    }
    // The slot is worked out before the move and the counter goes up only if something went back,
    // so a choice is held until then.
    if (StepFlights(app, static_cast<s32>(ModelSlotFor(w->modelCounter))) != 0) {
        ++w->modelCounter;
    }
    Ending_UpdatePlayerFigure(app);
    StepDrifter(app, w->drifter);
    StepStars(app, w);
    StepColourSweep(app, w->colours);
    return 0;
}

} // namespace

// Entry i is scene 2 * i. Each load hook has its opposite at the same place in the second list.
// Within the load list the resource hooks stand before the hooks that create sprites from them,
// and that order has to be kept.
const EndingScene kEndingFlightScenes[3] = {
    { { Background0, Models0, LoadPlayerResources0, LoadUpperSprites0, AddPlayerSprites, AddDriftSprites },
        { HideBackground, FreeModels, UnloadPlayerResources, UnloadUpperSprites0, DeletePlayerSprites,
            DeleteSceneSprites },
        StepScene0 },
    { { Background1, Models1, LoadPlayerResources2, LoadUpperSprites2, AddPlayerSprites, AddDancers },
        { HideBackground, FreeModels, UnloadPlayerResources, UnloadUpperSprites2, DeletePlayerSprites, DeleteDancers },
        StepScene2 },
    { { Background2, Models2, LoadSpritesOfScene4, LoadUpperSprites4, AddLowerStar, AddUpperSpritesOfScene4 },
        { HideBackground, FreeModels, UnloadLowerSprites, UnloadUpperSprites4, DeleteLowerStar,
            DeleteUpperSpritesOfScene4 },
        StepScene4 },
};

void Ending_DrawFlights(EndingApp *app)
{
    static const SceneLights kLights[3] = {
        { { 1897, -3600, -466 }, 0x199C, 0x3DEF, 0x318B, 0x4631, 0x1D08 },
        { { -2043, -3548, 110 }, 0x52D6, 0x3DEF, 0x2D69, 0x4210, 0x39CE },
        { { 1897, -3600, -466 }, 0x416B, 0x41CE, 0x294A, 0x41CE, 0x2D08 },
    };
    FixedMtx33 identity;
    FX_Mtx33Identity(&identity);
    const FixedVec3 unit { kOne, kOne, kOne };
    const FixedVec3 zero {};
    Global3D_SetBaseRotation(&identity);
    Global3D_SetBaseScale(&unit);
    Global3D_SetBaseTranslation(&zero);
    Render3D_ResetGeometry();
    Camera_SetActive(app->camera);
    Camera_UpdateActive();
    // Scenes 0, 2 and 4 give rows 0, 1 and 2; the remainder keeps any other scene number inside
    // the table.
    const SceneLights &l = kLights[(app->scene / 2) % 3];
    Global3D_SetLightVector(0, l.light0.x, l.light0.y, l.light0.z);
    Global3D_SetLightColor(0, l.colour0);
    Global3D_SetLightVector(2, 0, 0, kOne);
    Global3D_SetLightColor(2, 0);
    Global3D_SetMaterialColorDiffAmb(l.diffuse, l.ambient, 0);
    Global3D_SetMaterialColorSpecEmi(l.specular, l.emission, 0);
    Global3D_SetLightVector(3, 0, -kOne, 0);
    Global3D_SetLightColor(3, 0x739C);
    for (auto &group : app->flights) {
        for (Model3DObject &o : group) {
            if (o.renderObj.model != nullptr) {
                Model3D_DrawObject(&o);
            }
        }
    }
}

// Steps the figure once a frame. A state of 0 or more counts finished plays of animation 0; -1
// means animation 1 is playing, and during that time the two overlay images are swapped in the
// sprite's tiles. The overlay part runs before the test for a finished animation, so it goes on
// while the sprite animates.
void Ending_UpdatePlayerFigure(EndingApp *app)
{
    EndingFigure &f = app->figure;
    SpriteHandle *handle = app->handles[0];
    if (f.overlay == nullptr || handle == nullptr) {
        return;
    }
    if (f.state == -1) {
        if (f.countdown > 0) {
            --f.countdown;
        } else {
            CopyOverlay(app, handle, f.phase);
            if (f.phase == 1) {
                // Image 1 stays for two frames, as the countdown of 1 is used up before the next
                // copy.
                f.countdown = 1;
            } else if (f.count % 3 == 0) {
                if ((Random_Next() & 1) == 0) {
                    f.countdown = 40;
                } else {
                    f.countdown = Random_Next() % 10;
                    ++f.count;
                }
            } else {
                f.countdown = 40;
                ++f.count;
            }
            f.phase ^= 1;
        }
    }
    if (SpriteHandle_IsAnimating(handle)) {
        return;
    }
    if (f.state == -1) {
        f.state = 0;
        SpriteHandle_SetAnimation(handle, 0);
    } else if (++f.state >= 17 && Random_Next() % 5 == 0) {
        f.state = -1;
        SpriteHandle_SetAnimation(handle, SpriteHandle_GetAnimationCount(handle) > 1 ? 1 : 0);
    } else {
        SpriteHandle_SetAnimation(handle, 0);
    }
}

u32 Ending_ModelSlotFor(u32 counter)
{
    return ModelSlotFor(counter);
}

// Sets the dancer at the start of its arc. The base is chosen so that the arc ends on the centre:
// at 90 degrees the first dancer's x is -86 + 160 = 74, and its y has come from 112 + 32 = 144 to
// 112, less the slow rise.
void Ending_StartDancer(EndingDancer *d, u32 n)
{
    const DancerPath &path = kDancers[n & 1];
    *d = {};
    d->baseX = path.centreX - path.arcX;
    d->baseY = path.centreY;
    d->angle = path.startAngle;
    d->speed = path.speed;
    d->offsetX = FX_Mul(path.arcX, Math_SinDegreesFx(d->angle));
    d->offsetY = FX_Mul(path.arcY, Math_CosDegreesFx(d->angle));
    d->countdown = path.delay;
}

void Ending_StepDancer(EndingApp *app, EndingDancer *d, u32 n)
{
    const DancerPath &path = kDancers[n & 1];
    if (d->countdown > 0) {
        --d->countdown;
        return;
    }
    StepDancerPhase(app, *d, path);
    // Rocks the sprite as StepDrifter does, at the path's own rate: 30 frames of 80 reach 2400 for
    // the first dancer, then 30 bring it back.
    d->rotation = static_cast<u16>(d->rotation + (d->flipped != 0 ? -path.rotation : path.rotation));
    if (app->handles[2 + (n & 1)] != nullptr) {
        SpriteHandle_SetRotation(app->handles[2 + (n & 1)], d->rotation);
    }
    if (++d->flipCount >= path.flipPeriod) {
        d->flipCount = 0;
        d->flipped ^= 1;
    }
    // Kept in the base, so the rise goes on through all phases: 128 / 4096 of a pixel a frame, one
    // pixel every 32 frames.
    d->baseY -= path.rise;
    PlaceDancer(app, *d, n & 1);
}
