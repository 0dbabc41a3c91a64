/*
 * Shows a two-button touch panel on a background layer and plays the pressed button's animation.
 * Starting the panel copies the template into it, queues the character and palette loads, patches
 * each button's frames in memory and sets up the touch areas. Each process call then polls for
 * touches until one button is chosen, and from there only advances that button's timeline. The
 * touch callback and the process step meet in the panel's chosenButton and lastEvent. Stopping
 * frees the loaded files and resets the panel, so it can be started again.
 */
#include "game/system/window/touch_sub_window.h"

#include "g2d_resource/resource_file.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_load.h"

#include <algorithm>
#include <iterator>
#include <cstring>

namespace {

constexpr u32 kPaletteMember = 0;
constexpr u32 kCharMember = 1;
// The two buttons' frames alternate from here: button 0 uses members 2, 4, 6 and 8, button 1 uses
// 3, 5, 7 and 9.
constexpr u32 kFirstFrameMember = 2;
// Two palettes of 16 two-byte colours, one for each button.
constexpr u32 kPaletteBytes = 64;
constexpr u32 kDeferredPriority = 128;
// Half a frame in 20.12 fixed point, where 4096 is 1.0, so a frame lasts two steps.
constexpr s32 kAnimationStep = 2048;
constexpr s32 kFrameEnds[TOUCH_SUB_WINDOW_FRAME_COUNT] = { 4096, 8192, 12288, 16384 };
// Four rows of button and one empty row, the distance from one button's top to the next.
constexpr u8 kButtonRows = 5;
constexpr u32 kButtonWidth = 6 * 8;
constexpr u32 kButtonHeight = 4 * 8;
constexpr u32 kSubLayers = 4;
constexpr u8 kShown = 1;
constexpr int kCompressed = 1;

// A character load waiting for its task. It owns the file, and chars is used only while that file
// is allocated; LoadTiles frees both the file and this record.
struct DeferredTiles {
    BgConfig *config;
    u32 layer;
    u32 firstTile;
    void *file;
    CharacterData *chars;
};

// The palette counterpart, with the same ownership: LoadPalette frees the file and the record.
struct DeferredPalette {
    u32 target;
    u32 offset;
    u32 size;
    void *file;
    PaletteBlock *palette;
};

void LoadTiles(DeferredTiles *load)
{
    if (load->chars->size != 0) {
        Bg_LoadTiles(load->config, load->layer, load->chars->data, load->chars->size, load->firstTile);
    }
    Heap_Free(load->file);
    Heap_Free(load);
}

// Runs once: the task takes itself off the list, then the load frees the record it was given.
void LoadTilesTask(SysTask *task, void *data)
{
    SysTask_Remove(task);
    LoadTiles(static_cast<DeferredTiles *>(data));
}

void LoadPalette(DeferredPalette *load)
{
    // The requested size is cut to what the member holds, so the copy does not read past its
    // colours.
    u32 size = std::min(load->size, load->palette->size);
    if (load->target == GRAPHICS_PALETTE_MAIN_BG) {
        GX_LoadMainBgPalette(load->palette->colors, load->offset, size);
    } else {
        GX_LoadSubBgPalette(load->palette->colors, load->offset, size);
    }
    Heap_Free(load->file);
    Heap_Free(load);
}

void LoadPaletteTask(SysTask *task, void *data)
{
    SysTask_Remove(task);
    LoadPalette(static_cast<DeferredPalette *>(data));
}

// The file is read and unpacked now, loaded after the frame's V-blank;
// without a free task slot it is loaded at once.
void Graphics_LoadBgTilesDeferred(u32 archiveId, u32 member, BgConfig *config, u32 layer, u32 firstTile,
    u32 heapId)
{
    auto *load = static_cast<DeferredTiles *>(Heap_AllocFromHead(heapId, sizeof(DeferredTiles)));
    if (load == nullptr) {
        return;
    }
    load->config = config;
    load->layer = layer;
    load->firstTile = firstTile;
    load->file = Graphics_GetCharData(archiveId, member, kCompressed, &load->chars, heapId);
    if (load->file == nullptr) {
        Heap_Free(load);
        return;
    }
    // Once the task exists it owns the record, so nothing here may touch load afterwards.
    if (SysTask_CreateOnVBlankList(LoadTilesTask, load, kDeferredPriority) == nullptr) {
        LoadTiles(load);
    }
}

void Graphics_LoadPaletteDeferred(u32 archiveId, u32 member, u32 target, u32 offset, u32 size, u32 heapId)
{
    auto *load = static_cast<DeferredPalette *>(Heap_AllocFromHead(heapId, sizeof(DeferredPalette)));
    if (load == nullptr) {
        return;
    }
    load->target = target;
    load->offset = offset;
    load->size = size;
    load->file = Graphics_GetPaletteData(archiveId, member, &load->palette, heapId);
    if (load->file == nullptr) {
        Heap_Free(load);
        return;
    }
    if (SysTask_CreateOnVBlankList(LoadPaletteTask, load, kDeferredPriority) == nullptr) {
        LoadPalette(load);
    }
}

// Tilemap entries are two bytes each, so 48 bytes of screen data are 24 entries.
u32 EntryCount(const ScreenBlock *screen)
{
    return screen->size / 2;
}

// Moves the frame's tile numbers to where the characters were loaded. The addition works on the
// whole entry, so a tile number must stay below 1024 or it carries into the flip bits.
void ScreenData_AddTileOffset(ScreenBlock *screen, u32 offset)
{
    for (u32 i = 0; i < EntryCount(screen); i++) {
        screen->entries[i] = static_cast<u16>(screen->entries[i] + offset);
    }
}

// The palette number is the top four bits of an entry; tile and flip bits stay. Entry 0x1005 with
// palette 3 becomes 0x3005.
void ScreenData_SetPalette(ScreenBlock *screen, u32 palette)
{
    for (u32 i = 0; i < EntryCount(screen); i++) {
        screen->entries[i] = static_cast<u16>((screen->entries[i] & 0x0FFF) | (palette & 0xF) << 12);
    }
}

// Tiles of the screen data's rectangle, rows cut off where the member's
// entries end.
void ScreenData_GetDrawnSize(const ScreenBlock *screen, u8 *width, u8 *height)
{
    u32 w = std::min<u32>(screen->width / 8, 255);
    u32 h = std::min<u32>(screen->height / 8, 255);
    // A 48 x 32 pixel screen is 6 x 4 tiles and needs 24 entries; with only 20 present the height
    // becomes 20 / 6 = 3 and the incomplete row is dropped. The test for zero width also guards
    // the division.
    if (w != 0 && w * h > EntryCount(screen)) {
        h = EntryCount(screen) / w;
    }
    *width = static_cast<u8>(w);
    *height = static_cast<u8>(h);
}

void Bg_PutScreenData(BgConfig *config, u32 layer, const ScreenBlock *screen, u8 x, u8 y)
{
    u8 width;
    u8 height;
    ScreenData_GetDrawnSize(screen, &width, &height);
    if (width != 0 && height != 0) {
        Bg_CopyTilemapRect(config, layer, x, y, width, height, screen->entries, 0, 0, width, height);
    }
    Bg_ScheduleTilemapCopy(config, layer);
}

void TouchSubWindowButton_DrawFrame(TouchSubWindowButton *button, u32 frame)
{
    if (button->frames[frame] != nullptr) {
        Bg_PutScreenData(button->bgConfig, button->layer, button->frames[frame], button->tileX, button->tileY);
    }
    // Recorded even when the frame could not be loaded, so the animation passes over it instead of
    // trying it again on each step.
    button->drawnFrame = static_cast<u8>(frame);
}

// Loads and patches all four frames up front, so drawing one later is only a tilemap copy. The
// timeline keeps the frameEnds pointer, which must therefore outlive the button.
void TouchSubWindowButton_Init(TouchSubWindowButton *button, BgConfig *config, u32 layer, u32 firstMember,
    const s32 *frameEnds, u32 charOffset, u32 palette, u8 tileX, u8 tileY, u32 heapId)
{
    FrameTimeline_Init(&button->timeline, frameEnds, TOUCH_SUB_WINDOW_FRAME_COUNT);
    button->bgConfig = config;
    button->layer = layer;
    button->tileX = tileX;
    button->tileY = tileY;
    for (u32 f = 0; f < TOUCH_SUB_WINDOW_FRAME_COUNT; f++) {
        // The file stays allocated because the frame is drawn from it later;
        // TouchSubWindowButton_Clear frees it.
        button->frameFiles[f] = Graphics_GetScreenData(TOUCH_SUB_WINDOW_ARCHIVE_ID, firstMember + 2 * f, kCompressed,
            &button->frames[f], heapId);
        if (button->frames[f] != nullptr) {
            ScreenData_AddTileOffset(button->frames[f], charOffset);
            ScreenData_SetPalette(button->frames[f], palette);
        }
    }
    TouchSubWindowButton_DrawFrame(button, 0);
}

// 1 once the last frame shows.
u32 TouchSubWindowButton_Animate(TouchSubWindowButton *button)
{
    // The frame is read before the time advances. With ends at 4096, 8192, 12288 and steps of
    // 2048, calls 1 to 3 show frame 0, 4 and 5 frame 1, 6 and 7 frame 2, and the eighth shows
    // frame 3 and returns 1. Time then stands still, so later calls return 1 too.
    u32 frame = FrameTimeline_GetFrame(&button->timeline);
    if (frame != button->drawnFrame) {
        TouchSubWindowButton_DrawFrame(button, frame);
    }
    if (frame == TOUCH_SUB_WINDOW_FRAME_COUNT - 1) {
        return 1;
    }
    FrameTimeline_Advance(&button->timeline, kAnimationStep);
    return 0;
}

void TouchSubWindowButton_Clear(TouchSubWindowButton *button)
{
    if (button->bgConfig != nullptr && button->frames[0] != nullptr) {
        u8 width;
        u8 height;
        // The erased area is measured from frame 0, so this has to happen before the files are
        // freed.
        ScreenData_GetDrawnSize(button->frames[0], &width, &height);
        Bg_FillTilemapRect(button->bgConfig, button->layer, 0, button->tileX, button->tileY, width, height, 0);
        Bg_ScheduleTilemapCopy(button->bgConfig, button->layer);
    }
    for (void *file : button->frameFiles) {
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    // Drops the freed pointers; a second clear then finds no config and no files and does nothing.
    std::memset(button, 0, sizeof *button);
}

// Forgets all pointers without freeing them, so whatever the panel owns must be released first.
// The heap id arrives by value and so survives the memset.
void TouchSubWindow_Reset(TouchSubWindow *panel, u32 heapId)
{
    std::memset(panel, 0, sizeof *panel);
    panel->heapId = heapId;
    // Zero would mean button 0, so the empty choice needs its own value after the memset.
    panel->chosenButton = TOUCH_SUB_WINDOW_NONE_CHOSEN;
    panel->state = 0;
    panel->lastEvent = TOUCH_SUB_WINDOW_NO_EVENT;
}

void TouchSubWindow_LoadTiles(TouchSubWindow *panel, u32 charOffset)
{
    Graphics_LoadBgTilesDeferred(TOUCH_SUB_WINDOW_ARCHIVE_ID, kCharMember, panel->bgConfig, panel->layer, charOffset,
        panel->heapId);
}

void TouchSubWindow_LoadPalettes(TouchSubWindow *panel, u32 slot)
{
    // Layers 0 to 3 belong to the main screen, higher ones to the sub screen, and each screen has
    // its own palette memory.
    u32 target = panel->layer < kSubLayers ? GRAPHICS_PALETTE_MAIN_BG : GRAPHICS_PALETTE_SUB_BG;
    Graphics_LoadPaletteDeferred(TOUCH_SUB_WINDOW_ARCHIVE_ID, kPaletteMember, target, slot * 32, kPaletteBytes,
        panel->heapId);
}

void TouchSubWindow_InitButtons(TouchSubWindow *panel, u32 charOffset, u32 slot)
{
    // The timelines point at this copy inside the panel, so the panel must not move while it is
    // shown.
    std::copy(std::begin(kFrameEnds), std::end(kFrameEnds), panel->frameEnds);
    for (u32 i = 0; i < 2; i++) {
        TouchSubWindowButton_Init(&panel->button[i], panel->bgConfig, panel->layer, kFirstFrameMember + i,
            panel->frameEnds, charOffset, slot + i, panel->tileX, static_cast<u8>(panel->tileY + kButtonRows * i),
            panel->heapId);
    }
}

// Keeps a pixel edge within a byte: a button at tile column 28 would end at 224 + 48 = 272 and is
// held at 255 instead of wrapping to 16.
u8 ClampPixel(u32 value)
{
    return static_cast<u8>(std::min<u32>(value, 255));
}

// Records the event for TouchSubWindow_ProcessWithPress. Only the first press sets the choice and
// plays the sound; a later one cannot replace it.
void TouchSubWindow_OnButtonEvent(u32 button, u32 event, void *userData)
{
    auto *panel = static_cast<TouchSubWindow *>(userData);
    panel->lastEvent = static_cast<u8>(event & 0xF);
    if (event == TOUCH_BUTTON_PRESSED && panel->chosenButton == TOUCH_SUB_WINDOW_NONE_CHOSEN) {
        panel->chosenButton = static_cast<u8>(button);
        Sound_PlayEffect(TOUCH_SUB_WINDOW_PRESS_SOUND);
    }
}

void TouchSubWindow_InitTouchButtons(TouchSubWindow *panel)
{
    for (u32 i = 0; i < 2; i++) {
        // With tileY 2, button 1 starts at (2 + 5) * 8 = 56 and ends at 88.
        u32 top = (panel->tileY + kButtonRows * i) * 8u;
        u32 left = panel->tileX * 8u;
        panel->shapes[i].rect.top = ClampPixel(top);
        panel->shapes[i].rect.bottom = ClampPixel(top + kButtonHeight);
        panel->shapes[i].rect.left = ClampPixel(left);
        panel->shapes[i].rect.right = ClampPixel(left + kButtonWidth);
    }
    panel->buttons = TouchButtons_New(panel->shapes, 2, TouchSubWindow_OnButtonEvent, panel, panel->heapId);
}

} // namespace

TouchSubWindow *TouchSubWindow_New(u32 heapId)
{
    auto *panel = static_cast<TouchSubWindow *>(Heap_AllocFromHead(heapId, sizeof(TouchSubWindow)));
    if (panel != nullptr) {
        TouchSubWindow_Reset(panel, heapId);
    }
    return panel;
}

// Stopping first matters because the panel holds the only pointers to its touch handler and frame
// files.
void TouchSubWindow_Free(TouchSubWindow *panel)
{
    if (panel == nullptr) {
        return;
    }
    if (panel->state == kShown) {
        TouchSubWindow_Stop(panel);
    }
    Heap_Free(panel);
}

TouchSubWindow *TouchSubWindow_Start(TouchSubWindow *panel, const TouchSubWindowTemplate *panelTemplate)
{
    // A panel already shown is stopped first, or its files and touch handler would be lost when
    // the fields are overwritten.
    if (panel->state == kShown) {
        TouchSubWindow_Stop(panel);
    }
    // The loaders below read the config, layer and position from the panel, so these are set
    // before them.
    panel->bgConfig = panelTemplate->bgConfig;
    panel->layer = panelTemplate->layer;
    panel->tileX = panelTemplate->tileX;
    panel->tileY = panelTemplate->tileY;
    TouchSubWindow_LoadTiles(panel, panelTemplate->charOffset);
    TouchSubWindow_LoadPalettes(panel, panelTemplate->paletteSlot);
    TouchSubWindow_InitButtons(panel, panelTemplate->charOffset, panelTemplate->paletteSlot);
    TouchSubWindow_InitTouchButtons(panel);
    panel->state = kShown;
    panel->lastEvent = TOUCH_SUB_WINDOW_NO_EVENT;
    return panel;
}

u32 TouchSubWindow_Process(TouchSubWindow *panel)
{
    if (panel->state != kShown) {
        Debug_AssertFailed();
        return TOUCH_SUB_WINDOW_NOT_YET;
    }
    // Polling ends with the choice. A null handler is skipped, and the panel then simply never
    // gets a press.
    if (panel->chosenButton == TOUCH_SUB_WINDOW_NONE_CHOSEN && panel->buttons != nullptr) {
        TouchButtons_Update(panel->buttons);
    }
    // The value for no choice is 3, so this test also keeps it from indexing the two buttons. The
    // finished result repeats on each call until the panel is stopped.
    if (panel->chosenButton < 2 && TouchSubWindowButton_Animate(&panel->button[panel->chosenButton]) != 0) {
        return panel->chosenButton == 0 ? TOUCH_SUB_WINDOW_CHOSE_0 : TOUCH_SUB_WINDOW_CHOSE_1;
    }
    return TOUCH_SUB_WINDOW_NOT_YET;
}

u32 TouchSubWindow_ProcessWithPress(TouchSubWindow *panel)
{
    // Cleared so that only an event from this very call counts. Polling stops after the choice, so
    // the press is reported once, and a finished animation takes precedence over it.
    panel->lastEvent = TOUCH_SUB_WINDOW_NO_EVENT;
    u32 result = TouchSubWindow_Process(panel);
    if (result != TOUCH_SUB_WINDOW_NOT_YET || panel->lastEvent != TOUCH_BUTTON_PRESSED) {
        return result;
    }
    return panel->chosenButton == 0 ? TOUCH_SUB_WINDOW_PRESSED_0 : TOUCH_SUB_WINDOW_PRESSED_1;
}

// The reset comes last, since it wipes the pointers that the steps before it release.
void TouchSubWindow_Stop(TouchSubWindow *panel)
{
    if (panel->buttons != nullptr) {
        TouchButtons_Free(panel->buttons);
    }
    TouchSubWindowButton_Clear(&panel->button[0]);
    TouchSubWindowButton_Clear(&panel->button[1]);
    TouchSubWindow_Reset(panel, panel->heapId);
}

void FrameTimeline_Init(FrameTimeline *timeline, const s32 *ends, u32 count)
{
    timeline->ends = ends;
    timeline->count = count;
    timeline->elapsed = 0;
}

void FrameTimeline_Advance(FrameTimeline *timeline, s32 step)
{
    timeline->elapsed += step;
}

// The ends must be in ascending order. An end belongs to its own frame: 4096 still gives frame 0
// and 6144 gives frame 1, while an empty timeline gives 0.
u32 FrameTimeline_GetFrame(const FrameTimeline *timeline)
{
    for (u32 f = 0; f < timeline->count; f++) {
        if (timeline->ends[f] >= timeline->elapsed) {
            return f;
        }
    }
    return timeline->count != 0 ? timeline->count - 1 : 0;
}
