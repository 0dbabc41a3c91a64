/*
 * Draws the watch's side of the sub screen through short tasks, each started by a command id
 * looked up in kCommands. WatchDisplay_New builds the themes, button tilemaps and sprite pool; the
 * setup command then initialises the two layers, so it has to come before the shutter and button
 * commands that write to them. Those commands change a tilemap buffer and copy it to VRAM, while
 * the applet number is made of pool sprites drawn on the V-blank list. The free command needs
 * bgConfig, so it runs before WatchDisplay_Free.
 */
#include "game/watch/watch_display.h"

#include "game/data/world/watch_save_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/watch/watch_device.h"
#include "g2d_resource/g2d_records.h"
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kFrameLayer = 4;
constexpr u32 kShutterLayer = 5;
constexpr u16 kShutterTile = 228;
constexpr u16 kOpenTile = 64;
constexpr u8 kFramePalette = 15;
constexpr u32 kPriority = 2;
constexpr u32 kSoundDisabled = 1649;
constexpr u32 kSoundPressed = 1647;
constexpr s32 kDigitX[2] = { 176, 192 };
constexpr s32 kDigitY = 40;

WatchDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<WatchDisplay *>(WatchDisplayTask_GetWork(task));
}

void End(WatchDisplayTask *task)
{
    WatchDisplayTask_End(&DisplayOf(task)->slots, task);
}

// Picks the 32-byte palette row that Setup reads for the frame: row 0 for gender 1, row 1 for any
// other gender and also when there is no save data or trainer info.
u32 FramePaletteRow(WatchDevice *device)
{
    const TrainerInfo *info = device->saveData != nullptr ? SaveData_GetTrainerInfo(device->saveData) : nullptr;
    return info != nullptr && TrainerInfo_GetGender(info) == 1 ? 0 : 1;
}

void InitLayer(BgConfig *config, u32 layer, u32 bufferSize, u8 screenBase, u8 priority)
{
    const BgTemplate layerTemplate = { 0, 0, bufferSize, 0, BG_SCREEN_SIZE_32x32, 0, screenBase, 1, 0, priority, 0, 0 };
    Bg_InitLayer(config, layer, &layerTemplate, BG_TYPE_TEXT);
    Bg_ClearTilemap(config, layer);
}

void Setup(WatchDisplayTask *task)
{
    WatchDisplay *display = DisplayOf(task);
    BgConfig *config = display->bgConfig;
    // Without the watch's graphics the lower screen stays as the field had it.
    if (!WatchDevice_HasGraphics()) {
        End(task);
        return;
    }
    GX_SetSubBgMode(0);
    if (GX_GetBankForSubBg() != GX_VRAM_H) {
        GX_SetBankForSubBg(GX_VRAM_H);
    }
    if (GX_GetBankForSubObj() != GX_VRAM_I) {
        GX_SetBankForSubObj(GX_VRAM_I);
    }
    Display_ResetSubLayers();
    Display_ToggleSubLayers(DISPLAY_LAYER_OBJ, 1);
    // The frame layer's buffer is 2,084 bytes, a little more than its screen.
    InitLayer(config, kFrameLayer, 2084, 12, 0);
    InitLayer(config, kShutterLayer, 2048, 13, 1);
    Graphics_LoadBgTiles(WATCH_ARCHIVE, 14, config, kFrameLayer, 64, 0, 1, WATCH_DEVICE_HEAP);
    Graphics_LoadBgTilemap(WATCH_ARCHIVE, 15, config, kFrameLayer, 0, 0, 1, WATCH_DEVICE_HEAP);
    Graphics_LoadPaletteWithSrcOffset(WATCH_ARCHIVE, 13, GRAPHICS_PALETTE_SUB_BG,
        32 * FramePaletteRow(display->device), 32 * kFramePalette, 32, WATCH_DEVICE_HEAP);
    // Covers the whole 32 x 24 tile screen, so the first Open has a closed shutter to cut into.
    Bg_FillTilemapRect(config, kShutterLayer, kShutterTile, 0, 0, 32, 24, kFramePalette);
    Bg_CopyTilemapToVram(config, kFrameLayer);
    Bg_CopyTilemapToVram(config, kShutterLayer);
    Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ, 1);
    End(task);
}

// The shutter's local work: v, 0-40.
void Open(WatchDisplayTask *task)
{
    WatchDisplay *display = DisplayOf(task);
    auto *v = static_cast<u32 *>(WatchDisplayTask_GetLocal(task));
    // Step 0 zeroes v once and falls through, so the first run already moves the shutter. v goes
    // 12, 24, 36, then 40 by the cap, and the command ends on its fourth run.
    if (WatchDisplayTask_GetStep(task) == 0) {
        *v = 0;
        WatchDisplayTask_NextStep(task);
    }
    *v = std::min<u32>(*v + 12, 40);
    // Half the opening's height in tiles: 3, 6, 9, 10. The cleared band grows from the middle,
    // rows 9-14, 6-17, 3-20 and 2-21, always in columns 2-25, so the shutter tiles around it stay.
    const u32 e = *v / 4;
    Bg_FillTilemapRect(display->bgConfig, kShutterLayer, kOpenTile, 2, static_cast<u8>(12 - e), 24,
        static_cast<u8>(2 * e), kFramePalette);
    Bg_CopyTilemapToVram(display->bgConfig, kShutterLayer);
    if (*v == 40) {
        End(task);
    }
}

// Works inwards from both ends, where Open works outwards. v rises by 8, so h is 2, 4, 6, 8, 10
// and closing takes five runs.
void Close(WatchDisplayTask *task)
{
    WatchDisplay *display = DisplayOf(task);
    auto *v = static_cast<u32 *>(WatchDisplayTask_GetLocal(task));
    if (WatchDisplayTask_GetStep(task) == 0) {
        *v = 0;
        WatchDisplayTask_NextStep(task);
    }
    *v = std::min<u32>(*v + 8, 40);
    const u32 h = *v / 4;
    // With h = 4 the bands cover rows 2-5 and 18-21; with h = 10 they meet as rows 2-11 and 12-21
    // without overlapping.
    Bg_FillTilemapRect(display->bgConfig, kShutterLayer, kShutterTile, 2, 2, 24, static_cast<u8>(h), kFramePalette);
    Bg_FillTilemapRect(display->bgConfig, kShutterLayer, kShutterTile, 2, static_cast<u8>(22 - h), 24,
        static_cast<u8>(h), kFramePalette);
    Bg_CopyTilemapToVram(display->bgConfig, kShutterLayer);
    if (*v == 40) {
        End(task);
    }
}

// Serves all six button commands and tells them apart by id, which relies on both buttons' ids
// being consecutive and in the same order of states.
void ShowImage(WatchDisplayTask *task)
{
    WatchDisplay *display = DisplayOf(task);
    const s32 command = task->command;
    const bool lower = command >= WATCH_DISPLAY_LOWER_DISABLED;
    const u32 kind = static_cast<u32>(command - (lower ? WATCH_DISPLAY_LOWER_DISABLED : WATCH_DISPLAY_UPPER_DISABLED));
    // Images are stored released, disabled, pressed; commands run disabled, pressed, released.
    static constexpr u32 kImageOf[3] = { 1, 2, 0 };
    // Command 10 (lower, pressed) has kind 1, so the image is 3 + 2 = 5; command 8 (upper,
    // released) has kind 2 and image 0.
    const u32 image = (lower ? 3 : 0) + kImageOf[kind];
    Bg_WriteTilemapRect(display->bgConfig, kFrameLayer, display->buttonImages[image], 28, lower ? 12 : 4, 4, 8);
    Bg_CopyTilemapToVram(display->bgConfig, kFrameLayer);
    if (kind == 0) {
        Sound_PlayEffect(kSoundDisabled);
    } else if (kind == 1) {
        Sound_PlayEffect(kSoundPressed);
    }
    End(task);
}

// Reads the target through the pointer given to WatchDisplay_New, so the value is the one current
// when the command runs. Target 11 shows 12, as sequences 1 and 2; above 99 the hundreds are
// dropped. A digit is null when the pool could not supply its sprite.
void SetDigits(WatchDisplay *display)
{
    const u32 number = *display->switchTarget + 1;
    if (display->numbers[0] != nullptr) {
        WatchSprite_SetAnim(display->numbers[0], number / 10 % 10);
    }
    if (display->numbers[1] != nullptr) {
        WatchSprite_SetAnim(display->numbers[1], number % 10);
    }
}

// Palette 15: the theme with colours 1 and 4, and 8 and 15, exchanged.
void LoadNumberPalette(WatchDisplay *display)
{
    WatchDevice_CopyThemePalette(display->device, display->scratchPalette);
    std::swap(display->scratchPalette[1], display->scratchPalette[4]);
    std::swap(display->scratchPalette[8], display->scratchPalette[15]);
    GX_LoadSubObjPalette(display->scratchPalette, 15 * 32, 32);
}

void ShowNumber(WatchDisplayTask *task)
{
    WatchDisplay *display = DisplayOf(task);
    // The flag guards numberRes too: loading over a live one would lose its files and banks. After
    // a failed load it stays 0, so a later show tries again.
    if (display->numberShown == 0 && WatchDevice_HasGraphics() && WatchSpriteRes_Load(&display->numberRes, WATCH_ARCHIVE, 3, 4, WATCH_DEVICE_HEAP) != 0) {
        Graphics_LoadObjTiles(WATCH_ARCHIVE, 2, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_DEVICE_HEAP);
        Graphics_LoadPalette(WATCH_ARCHIVE, 0, GRAPHICS_PALETTE_SUB_OBJ, 0, 96, WATCH_DEVICE_HEAP);
        LoadNumberPalette(display);
        for (u32 i = 0; i < 2; ++i) {
            const WatchSpriteTemplate digit = { kDigitX[i] * 4096, kDigitY * 4096, 0, 0, 0, 0, 0, { 0, 0 } };
            display->numbers[i] = WatchSpritePool_Add(display->pool, &digit, &display->numberRes);
            if (display->numbers[i] != nullptr) {
                // The offset is added to the cell's own palette row modulo 16, so a cell using row
                // 0 lands on row 15, which LoadNumberPalette filled.
                WatchSprite_SetPaletteOffset(display->numbers[i], 15);
            }
        }
        // Set even if a digit could not be added, because RemoveNumber goes by it to free
        // numberRes.
        display->numberShown = 1;
        SetDigits(display);
    }
    End(task);
}

void SetNumber(WatchDisplayTask *task)
{
    SetDigits(DisplayOf(task));
    End(task);
}

// Sprites go before the resource, since they point to its banks and the draw task reads those
// through them. A second call finds nothing left to do.
void RemoveNumber(WatchDisplay *display)
{
    for (WatchSprite *&sprite : display->numbers) {
        if (sprite != nullptr) {
            WatchSpritePool_Remove(display->pool, sprite);
            sprite = nullptr;
        }
    }
    if (display->numberShown != 0) {
        WatchSpriteRes_Free(&display->numberRes);
        display->numberShown = 0;
    }
}

void HideNumber(WatchDisplayTask *task)
{
    RemoveNumber(DisplayOf(task));
    End(task);
}

void FreeLayers(WatchDisplayTask *task)
{
    WatchDisplay *display = DisplayOf(task);
    Bg_FreeTilemapBuffer(display->bgConfig, kFrameLayer);
    Bg_FreeTilemapBuffer(display->bgConfig, kShutterLayer);
    End(task);
}

// The last column is the size of the task's local work, needed only for the shutter's v. The end
// marker must stay last, as the table is passed on without a length.
const WatchDisplayCommand kCommands[] = {
    { WATCH_DISPLAY_SETUP, Setup, 0 },
    { WATCH_DISPLAY_OPEN_FIRST, Open, sizeof(u32) },
    { WATCH_DISPLAY_OPEN, Open, sizeof(u32) },
    { WATCH_DISPLAY_CLOSE, Close, sizeof(u32) },
    { WATCH_DISPLAY_UPPER_DISABLED, ShowImage, 0 },
    { WATCH_DISPLAY_UPPER_PRESSED, ShowImage, 0 },
    { WATCH_DISPLAY_UPPER_RELEASED, ShowImage, 0 },
    { WATCH_DISPLAY_LOWER_DISABLED, ShowImage, 0 },
    { WATCH_DISPLAY_LOWER_PRESSED, ShowImage, 0 },
    { WATCH_DISPLAY_LOWER_RELEASED, ShowImage, 0 },
    { WATCH_DISPLAY_NUMBER_SHOW, ShowNumber, 0 },
    { WATCH_DISPLAY_NUMBER_SET, SetNumber, 0 },
    { WATCH_DISPLAY_NUMBER_REMOVE, HideNumber, 0 },
    { WATCH_DISPLAY_FREE, FreeLayers, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

// Rows 32 tiles apart, 4 tiles wide; a repeated row stretches the button to 8 rows.
void BuildButtonImages(WatchDisplay *display)
{
    static constexpr u16 kBase[6] = { 72, 76, 80, 84, 88, 92 };
    static constexpr u8 kUpperRows[8] = { 0, 1, 2, 3, 4, 4, 4, 5 };
    static constexpr u8 kLowerRows[8] = { 0, 1, 2, 2, 2, 3, 4, 5 };
    for (u32 image = 0; image < 6; ++image) {
        const u8 *rows = image < 3 ? kUpperRows : kLowerRows;
        for (u32 y = 0; y < 8; ++y) {
            for (u32 x = 0; x < 4; ++x) {
                // The tile number sits in the low bits and the palette row starts at bit 12. Image
                // 5 at y 7, x 3 gives 92 + 5 * 32 + 3 = 255, and with palette 15 the entry 0xF0FF.
                display->buttonImages[image][y * 4 + x]
                    = static_cast<u16>((kBase[image] + rows[y] * 32 + x) | kFramePalette << 12);
            }
        }
    }
}

void LoadThemes(WatchDisplay *display)
{
    PaletteBlock *palette = nullptr;
    // Cleared first, so colours stay zero where the member is absent or shorter than the 512 bytes
    // of themes.
    std::memset(display->themes, 0, sizeof display->themes);
    if (!WatchDevice_HasGraphics()) {
        return;
    }
    void *file = Graphics_GetPaletteData(WATCH_ARCHIVE, 0, &palette, WATCH_DEVICE_HEAP);
    if (file != nullptr && palette != nullptr && palette->colors != nullptr) {
        std::memcpy(display->themes, palette->colors, std::min<u32>(palette->size, sizeof display->themes));
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
}

void DrawSprites(SysTask *, void *data)
{
    WatchSpritePool_Draw(static_cast<WatchDisplay *>(data)->pool);
}

} // namespace

WatchDisplay *WatchDisplay_New(WatchDevice *device, OamManager *oamManager, const u32 *switchTarget)
{
    auto *display = static_cast<WatchDisplay *>(Heap_AllocFromHead(WATCH_DEVICE_HEAP, sizeof(WatchDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof *display);
    display->switchTarget = switchTarget;
    display->device = device;
    display->oamManager = oamManager;
    display->pool = WatchSpritePool_New(oamManager, WATCH_DEVICE_HEAP);
    // The config is tried only once the pool exists, so the failure path never has a config to
    // free, and freeing a null pool does nothing.
    display->bgConfig = display->pool != nullptr ? Bg_NewConfig(WATCH_DEVICE_HEAP) : nullptr;
    if (display->pool == nullptr || display->bgConfig == nullptr) {
        WatchSpritePool_Free(display->pool);
        Heap_Free(display);
        return nullptr;
    }
    LoadThemes(display);
    WatchTaskSlots_Init(&display->slots, 8);
    BuildButtonImages(display);
    display->drawTask = SysTask_CreateOnVBlankList(DrawSprites, display, 0);
    return display;
}

void WatchDisplay_Free(WatchDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    // The draw task goes first, or it could run on a freed pool. The pool outlasts RemoveNumber,
    // which hands its sprites back to it.
    if (display->drawTask != nullptr) {
        SysTask_Remove(display->drawTask);
    }
    RemoveNumber(display);
    WatchSpritePool_Free(display->pool);
    Heap_Free(display->bgConfig);
    Heap_Free(display);
}

// Does not check whether the same command is still running, unlike WatchDisplay_TryCommand.
void WatchDisplay_StartCommand(WatchDisplay *display, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, display, nullptr, &display->slots, kPriority, WATCH_DEVICE_HEAP);
}

u32 WatchDisplay_TryCommand(WatchDisplay *display, s32 command)
{
    if (WatchTaskSlots_IsDone(&display->slots, command) == 0) {
        return 0;
    }
    return WatchDisplayTask_Start(kCommands, command, display, nullptr, &display->slots, kPriority, WATCH_DEVICE_HEAP);
}

u32 WatchDisplay_IsCommandDone(const WatchDisplay *display, s32 command)
{
    return WatchTaskSlots_IsDone(&display->slots, command);
}

u32 WatchDisplay_IsIdle(const WatchDisplay *display)
{
    return WatchTaskSlots_IsEmpty(&display->slots);
}

// A theme takes 32 colours, main then second: theme 3 with alt 1 starts at 3 * 32 + 16 = 112.
// Numbers from 8 up wrap, so 9 gives theme 1. The pointer is into the display and is valid only as
// long as it is.
const u16 *WatchDisplay_GetThemePalette(const WatchDisplay *display, u32 theme, u32 alt)
{
    return &display->themes[(theme % WATCH_THEME_COUNT) * 32 + (alt != 0 ? 16 : 0)];
}
