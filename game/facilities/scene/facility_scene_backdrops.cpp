// The moving backdrops of two rooms: scene 10's two tile frames and cycling
// palette, scene 14's blinking tile patch.
#include "game/facilities/scene/facility_scene.h"

#include "g2d_resource/g2d_records.h"
#include "game/facilities/engine/facility_script.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_window_regs.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kLayer = 3;
constexpr u32 kTilemapBytes = 4096;
constexpr u32 kTileBytes = 65536;
constexpr u32 kFlipPriority = 79500;
constexpr u32 kCyclePriority = 79501;
constexpr u32 kBlinkPriority = 79500;
constexpr u8 kFlipWait = 11;  // a flip every 13th frame
constexpr u8 kCycleWait = 7;  // a palette every 9th frame
constexpr u8 kBlinkFrames = 3;
// Counted in colours, 16 to a palette: 80 / 16 = 5 and 96 / 16 = 6. The palette being cycled
// therefore lies inside the saved range, so the task works from a copy.
constexpr u32 kSavedFirstColour = 80;  // palettes 5, 6 and 7
constexpr u32 kCycledFirstColour = 96; // palette 6
constexpr u32 kColours = 16;
constexpr u32 kSavedPalettes = 3;
const u32 kTilemapMembers[2] = { 20, 21 };
const u32 kTileMembers[2] = { 14, 15 };

// Holds both frames whole, about 136 KiB of the scene heap, so a flip only copies memory and reads
// no archive. The task keeps a pointer to this block, which must outlive it.
struct TileFlip {
    SysTask *task;
    BgConfig *config;
    u8 tilemaps[2][kTilemapBytes];
    u8 tiles[2][kTileBytes];
    u8 counter;
    // The frame the next flip will show, not the one on screen.
    u8 frame;
};

struct PaletteCycle {
    SysTask *task;
    PaletteData *palette;
    u16 saved[kSavedPalettes][kColours];
    u8 index;
    u8 counter;
};

void FlipTask(SysTask *, void *data)
{
    auto *flip = static_cast<TileFlip *>(data);
    // Counts 0 to 11 pass here, so twelve calls only count and the thirteenth, finding 12, flips.
    if (flip->counter <= kFlipWait) {
        flip->counter++;
        return;
    }
    flip->counter = 0;
    // The whole buffer is sent even when the member was shorter. Tiles and tilemap change in the
    // same call because each tilemap belongs to its own tile set.
    Bg_LoadTiles(flip->config, kLayer, flip->tiles[flip->frame], kTileBytes, 0);
    Bg_LoadTilemapBuffer(flip->config, kLayer, flip->tilemaps[flip->frame], kTilemapBytes);
    Bg_ScheduleTilemapCopy(flip->config, kLayer);
    flip->frame ^= 1;
}

void CycleTask(SysTask *, void *data)
{
    auto *cycle = static_cast<PaletteCycle *>(data);
    if (cycle->counter <= kCycleWait) {
        cycle->counter++;
        return;
    }
    cycle->counter = 0;
    // Writes one palette of 32 bytes over palette 6. Starting from index 2, the sources run 7, 5,
    // 6, then 7 again, a full round in 27 frames.
    PaletteData_LoadBuffer(cycle->palette, cycle->saved[cycle->index], PALETTE_KIND_MAIN_BG, kCycledFirstColour,
        sizeof cycle->saved[0]);
    cycle->index = static_cast<u8>((cycle->index + 1) % kSavedPalettes);
}

// The member's tile data or tilemap, at most the buffer's size; what is
// missing stays 0.
void ReadTiles(u32 member, u8 *destination)
{
    CharacterData *chars = nullptr;
    void *file = Graphics_GetCharData(FACILITY_GRAPHICS_ARCHIVE, member, 1, &chars, FACILITY_SCENE_HEAP);
    if (file == nullptr || chars == nullptr || chars->data == nullptr) {
        Facility_Log("scene 10: tile frame %u missing", member);
    } else {
        // The clamp keeps an oversized member inside the buffer. A shorter one leaves the tail at
        // the zeros set by the caller, which must clear the buffer first.
        std::memcpy(destination, chars->data, std::min<u32>(chars->size, kTileBytes));
    }
    // The file can be loaded and still lack usable character data, so it is freed on both paths,
    // after the copy.
    if (file != nullptr) {
        Heap_Free(file);
    }
}

void ReadTilemap(u32 member, u8 *destination)
{
    ScreenBlock *screen = nullptr;
    void *file = Graphics_GetScreenData(FACILITY_GRAPHICS_ARCHIVE, member, 1, &screen, FACILITY_SCENE_HEAP);
    if (file == nullptr || screen == nullptr) {
        Facility_Log("scene 10: tilemap %u missing", member);
    } else {
        std::memcpy(destination, screen->entries, std::min<u32>(screen->size, kTilemapBytes));
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
}

} // namespace

struct FacilitySceneBgAnim {
    TileFlip *flip;
    PaletteCycle *cycle;
};

struct FacilityBlinker {
    SysTask *task;
    BgConfig *config;
    u8 toggle;
    u8 counter;
};

// Returns null with nothing left allocated when any block fails. On success the caller owns the
// result and hands it to FacilitySceneBgAnim_Free. BG3 is not touched here: the first tile frame
// arrives with the task's thirteenth call.
FacilitySceneBgAnim *FacilitySceneBgAnim_Create(BgConfig *config, PaletteData *palette)
{
    const u32 heapId = FACILITY_SCENE_HEAP;
    auto *anim = static_cast<FacilitySceneBgAnim *>(Heap_AllocFromHead(heapId, sizeof(FacilitySceneBgAnim)));
    // Each allocation is tried only if the one before it succeeded, so a non-null cycle proves
    // that all three blocks exist.
    auto *flip = anim != nullptr ? static_cast<TileFlip *>(Heap_AllocFromHead(heapId, sizeof(TileFlip))) : nullptr;
    auto *cycle = flip != nullptr ? static_cast<PaletteCycle *>(Heap_AllocFromHead(heapId, sizeof(PaletteCycle)))
                                  : nullptr;
    if (cycle == nullptr) {
        Facility_Log("scene 10: no room for its animated background");
        if (flip != nullptr) {
            Heap_Free(flip);
        }
        if (anim != nullptr) {
            Heap_Free(anim);
        }
        return nullptr;
    }
    // Must come before the reads below, which rely on zeroed buffers for missing or short members.
    // It also starts the counters and the frame at 0.
    std::memset(flip, 0, sizeof *flip);
    std::memset(cycle, 0, sizeof *cycle);
    flip->config = config;
    for (u32 i = 0; i < 2; i++) {
        ReadTilemap(kTilemapMembers[i], flip->tilemaps[i]);
        ReadTiles(kTileMembers[i], flip->tiles[i]);
    }
    flip->task = SysTask_Create(FlipTask, flip, kFlipPriority);
    cycle->palette = palette;
    const u16 *unfaded = PaletteData_GetUnfadedBuffer(palette, PALETTE_KIND_MAIN_BG);
    if (unfaded != nullptr) {
        // Copies 48 colours, palettes 5 to 7, before the cycle task first overwrites palette 6.
        // Without an unfaded buffer the saved colours stay 0.
        std::memcpy(cycle->saved, unfaded + kSavedFirstColour, sizeof cycle->saved);
    }
    // The first change loads saved palette 2, which is palette 7.
    cycle->index = 2;
    cycle->task = SysTask_Create(CycleTask, cycle, kCyclePriority);
    // Blends BG2 at 8/16 with what lies below it at 9/16. The weights add up to 17/16, so the mix
    // comes out slightly brighter than an even blend.
    GX_SetMainBlendAlpha(DISPLAY_LAYER_BG2,
        DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3 | DISPLAY_LAYER_OBJ, 8, 9);
    anim->flip = flip;
    anim->cycle = cycle;
    return anim;
}

void FacilitySceneBgAnim_Free(FacilitySceneBgAnim *anim)
{
    if (anim == nullptr) {
        return;
    }
    // Tasks go before their data, since a task left running would use freed memory. The null tests
    // cover a task that was not created.
    if (anim->flip->task != nullptr) {
        SysTask_Remove(anim->flip->task);
    }
    if (anim->cycle->task != nullptr) {
        SysTask_Remove(anim->cycle->task);
    }
    Heap_Free(anim->flip);
    Heap_Free(anim->cycle);
    Heap_Free(anim);
}

void FacilityScene_RunBgAnimFrame(FacilitySceneBgAnim *anim)
{
    if (anim != nullptr) {
        // The tasks ignore their first argument, so null will do. Each call advances the same
        // counters the task list uses, so running both in one frame would double the speed.
        FlipTask(nullptr, anim->flip);
        CycleTask(nullptr, anim->cycle);
    }
}

namespace {

constexpr u8 kBlinkX = 14;
constexpr u8 kBlinkY = 2;

void BlinkTask(SysTask *, void *data)
{
    auto *blinker = static_cast<FacilityBlinker *>(data);
    // Counts before testing, unlike the two tasks above: calls one and two return and the third
    // draws, so 3 is the exact period.
    if (++blinker->counter < kBlinkFrames) {
        return;
    }
    blinker->counter = 0;
    blinker->toggle ^= 1;
    // The toggle flips before drawing, so the first patch is tiles 110, 111, 126 and 127 and the
    // next 108, 109, 124 and 125. Adding 16 reaches the tile one row down in a sheet 16 tiles
    // wide.
    const u16 first = static_cast<u16>(108 + 2 * blinker->toggle);
    const u16 tiles[4] = { first, static_cast<u16>(first + 1), static_cast<u16>(first + 16),
        static_cast<u16>(first + 17) };
    Bg_WriteTilemapRect(blinker->config, kLayer, tiles, kBlinkX, kBlinkY, 2, 2);
    Bg_ScheduleTilemapCopy(blinker->config, kLayer);
}

} // namespace

FacilityBlinker *FacilityScene_NewBlinker(BgConfig *config)
{
    auto *blinker = static_cast<FacilityBlinker *>(Heap_AllocFromHead(FACILITY_SCENE_HEAP, sizeof(FacilityBlinker)));
    if (blinker == nullptr) {
        Facility_Log("scene 14: no room for its blinker");
        return nullptr;
    }
    // Zeroes toggle and counter, so the first swap comes on the third call.
    std::memset(blinker, 0, sizeof *blinker);
    blinker->config = config;
    blinker->task = SysTask_Create(BlinkTask, blinker, kBlinkPriority);
    return blinker;
}

void FacilityScene_FreeBlinker(FacilityBlinker *blinker)
{
    if (blinker == nullptr) {
        return;
    }
    // The task holds the blinker's pointer and must be gone before the block is freed.
    if (blinker->task != nullptr) {
        SysTask_Remove(blinker->task);
    }
    Heap_Free(blinker);
}
