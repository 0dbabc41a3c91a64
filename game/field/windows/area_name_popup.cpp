/*
 * Draws a place-name banner into a window on background layer 3 and moves it by scrolling that
 * layer: offset 0 shows it and the hidden offset puts it out of sight. Show draws the banner and
 * starts a task, which slides it in, holds it, slides it out and then hides it, ending itself. A
 * Show during that run only leaves a request, which the task draws once the old banner is out.
 * Hide keeps the window, loader and string for the next Show; Free releases them.
 */
#include "game/field/windows/area_name_popup.h"

#include "game/field/map/map_header.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/bitmap.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

#include <cstring>

// The record owns its window, loader, string and task; the background config is borrowed.
struct AreaNamePopup {
    // Set from a successful Show until Hide, which is also when the task exists.
    u32 active;
    u8 state;
    SysTask *task;
    s32 scrollOffset;
    u16 holdCounter;
    // A single flag and not a queue: placeNameId and style hold only the newest request.
    s32 pending;
    s32 placeNameId;
    BgConfig *bgConfig;
    Window window;
    u8 textX;
    u8 style;
    CharacterData *charData;
    // Held only while DrawFrame runs, as is charData; both are null between draws.
    void *graphicFile;
    MessageLoader *loader;
    String *name;
};

namespace {

constexpr u32 kHeap = HEAP_ID_FIELD_MAP;
constexpr u32 kFrameArchive = 160;
constexpr u8 kLayer = 3;
constexpr u8 kWidthTiles = 32;
constexpr u8 kHeightTiles = 5;
constexpr u8 kPalette = 7;
// The window takes 32 x 5 = 160 tiles, 407 to 566, which keeps clear of the frame's tiles from 729
// on.
constexpr u16 kBaseTile = 407;
constexpr u32 kFrameFirstTile = 729;
constexpr u32 kFrameColumns = 17;
constexpr u32 kFrameRows = AREA_NAME_FRAME_TILES / kFrameColumns;
constexpr u32 kTileBytes = 32;
constexpr u32 kPaletteBytes = 32;
constexpr u32 kFont = 0;
constexpr u32 kTextY = 16;
constexpr u32 kTextColors = (3u << 16) | (2u << 8) | 0u;
constexpr s32 kSlideStep = 4;
constexpr s32 kHidden = static_cast<s32>(AREA_NAME_HIDDEN_OFFSET);

// Loads the name into popup->name as well as measuring it, so it must run before PrintName. The
// loader is opened on first use and kept until Free; if opening fails, the next call tries again.
s32 MeasureName(AreaNamePopup *popup)
{
    if (popup->loader == nullptr) {
        popup->loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, AREA_NAME_BANK, kHeap);
    }
    if (popup->loader == nullptr) {
        String_Clear(popup->name);
        return 0;
    }
    return MessageLoader_GetStringWidth(popup->loader, static_cast<u32>(popup->placeNameId), popup->name);
}

void SetScroll(AreaNamePopup *popup, s32 offset)
{
    popup->scrollOffset = offset;
    Bg_SetOffset(popup->bgConfig, kLayer, BG_OP_SET_Y, offset);
}

// The 85 tiles laid out 17 x 5; a member that is missing or too short for
// them leaves the window blank.
void DrawFrame(AreaNamePopup *popup, s32 width)
{
    popup->textX = AreaNamePopup_TextXForWidth(width);
    // Each style has two archive members, tiles and then palette: style 3 uses members 6 and 7.
    const u32 member = 2u * popup->style;
    popup->graphicFile = Graphics_GetCharData(kFrameArchive, member, 0, &popup->charData, kHeap);
    const CharacterData *chars = popup->charData;
    const bool framed = chars != nullptr && chars->data != nullptr
        && chars->size >= AREA_NAME_FRAME_TILES * kTileBytes;
    if (framed) {
        Bg_LoadTiles(popup->bgConfig, kLayer, chars->data, AREA_NAME_FRAME_TILES * kTileBytes, kFrameFirstTile);
        PaletteBlock *palette = nullptr;
        void *paletteFile = Graphics_GetPaletteData(kFrameArchive, member + 1, &palette, kHeap);
        if (palette != nullptr && palette->colors != nullptr && palette->size >= kPaletteBytes) {
            // The last argument is a byte offset: palette 7 starts at 7 * 32 = 224.
            Bg_LoadPalette(kLayer, palette->colors, kPaletteBytes, kPalette * kPaletteBytes);
        }
        if (paletteFile != nullptr) {
            Heap_Free(paletteFile);
        }
    }
    // Wipes the previous banner; without it, an old name would show through when no frame can be
    // drawn.
    Window_FillColor(&popup->window, 0);
    if (framed) {
        const u16 w = static_cast<u16>(kFrameColumns * 8);
        const u16 h = static_cast<u16>(kFrameRows * 8);
        Window_BlitBitmapRectWithColorKey(&popup->window, chars->data, 0, 0, w, h, 0, 0, w, h, BITMAP_NO_COLOR_KEY);
    }
    Window_PutAndCopy(&popup->window);
    // Freed only after the last use of chars, and both pointers are cleared so that none outlasts
    // the file.
    if (popup->graphicFile != nullptr) {
        Heap_Free(popup->graphicFile);
    }
    popup->graphicFile = nullptr;
    popup->charData = nullptr;
}

void PrintName(AreaNamePopup *popup)
{
    if (!Font_IsLoaded(kFont)) {
        return;
    }
    TextPrinter_AddWithColors(&popup->window, kFont, popup->name, popup->textX, kTextY, TEXT_PRINTER_INSTANT,
        kTextColors, nullptr);
}

void DrawBanner(AreaNamePopup *popup)
{
    DrawFrame(popup, MeasureName(popup));
    PrintName(popup);
}

void SlideIn(AreaNamePopup *popup)
{
    const s32 offset = popup->scrollOffset - kSlideStep;
    // Clamped at 0 so the test below is sure to match, even if the hidden offset is no multiple of
    // the step.
    SetScroll(popup, offset < 0 ? 0 : offset);
    if (popup->scrollOffset == 0) {
        popup->holdCounter = 0;
        popup->state = AREA_NAME_HOLDING;
    }
}

void Hold(AreaNamePopup *popup)
{
    // Counts before comparing, so the slide out begins on the run numbered AREA_NAME_HOLD_FRAMES.
    if (++popup->holdCounter >= AREA_NAME_HOLD_FRAMES) {
        popup->holdCounter = 0;
        popup->state = AREA_NAME_SLIDING_OUT;
    }
}

void SlideOut(AreaNamePopup *popup)
{
    const s32 offset = popup->scrollOffset + kSlideStep;
    SetScroll(popup, offset > kHidden ? kHidden : offset);
    if (popup->scrollOffset < kHidden) {
        return;
    }
    // The old banner is out of sight here, so the new one can be drawn over it unseen. The same
    // task carries on, with the scroll already at the hidden offset.
    if (popup->pending) {
        popup->pending = 0;
        DrawBanner(popup);
        popup->state = AREA_NAME_SLIDING_IN;
        return;
    }
    AreaNamePopup_Hide(popup);
}

void AreaNamePopup_Run(SysTask *, void *data)
{
    auto *popup = static_cast<AreaNamePopup *>(data);
    switch (popup->state) {
    case AREA_NAME_SLIDING_IN:
        SlideIn(popup);
        break;
    case AREA_NAME_HOLDING:
        Hold(popup);
        break;
    case AREA_NAME_SLIDING_OUT:
        SlideOut(popup);
        break;
    default:
        // Nothing to move: the banner goes rather than stay half-drawn.
        Debug_AssertFailed();
        AreaNamePopup_Hide(popup);
        break;
    }
}

} // namespace

// Finds the left edge of the name inside the frame. For ordinary positive widths the result runs
// from 12 to 15 and depends only on the width's remainder by 8; a width of 0 gives 4.
u8 AreaNamePopup_TextXForWidth(s32 width)
{
    s32 x = 0;
    if (width > 0) {
        // Pixels up to the next tile edge, from 1 to 8; a width that is already a multiple of 8
        // gets a full 8.
        const s32 pad = ((width + 8) / 8) * 8 - width;
        const s32 half = pad / 2;
        // Comes to 1 for a half of 0 to 3 and to 0 for 4, which only multiples of 8 reach. Width
        // 60: pad 4, half 2, extra 1, tiles 9, x = (80 - 60) / 2 = 10, result 14. Width 64: pad 8,
        // half 4, extra 0, tiles 9, x = 8, result 12.
        const s32 extra = half > 3 ? 0 : (2 * (8 - half) - 1) / 8;
        const s32 tiles = (width + 8) / 8 + extra;
        x = ((tiles + 1) * 8 - width) / 2;
    }
    x += 4;
    if (x < 0) {
        x = 0;
    }
    return static_cast<u8>(x > 255 ? 255 : x);
}

AreaNamePopup *AreaNamePopup_New(BgConfig *config)
{
    auto *popup = static_cast<AreaNamePopup *>(Heap_AllocFromHead(kHeap, sizeof(AreaNamePopup)));
    if (popup == nullptr) {
        return nullptr;
    }
    // Has to come before Window_Init and the allocations below, whose results it would wipe.
    std::memset(popup, 0, sizeof *popup);
    popup->bgConfig = config;
    Window_Init(&popup->window);
    popup->name = String_New(AREA_NAME_LENGTH, kHeap);
    // Without a config the window is never added, and Show then refuses to run.
    if (config != nullptr) {
        Window_Add(config, &popup->window, kLayer, 0, 0, kWidthTiles, kHeightTiles, kPalette, kBaseTile);
    }
    return popup;
}

void AreaNamePopup_Free(AreaNamePopup *popup)
{
    if (popup == nullptr) {
        return;
    }
    // The task runs on the main list: it must not outlive the record.
    if (popup->task != nullptr) {
        SysTask_Remove(popup->task);
        popup->task = nullptr;
    }
    if (popup->loader != nullptr) {
        MessageLoader_Free(popup->loader);
    }
    if (Window_IsInUse(&popup->window)) {
        Window_Remove(&popup->window);
    }
    if (popup->name != nullptr) {
        String_Free(popup->name);
    }
    Heap_Free(popup);
}

// Starts a banner, or leaves a request if one is already running. Style counts from 0 here.
void AreaNamePopup_Show(AreaNamePopup *popup, u32 placeNameId, u32 style)
{
    if (popup == nullptr || popup->name == nullptr || !Window_IsInUse(&popup->window)) {
        return;
    }
    // Changing the id under a visible banner is fine, since its name is already drawn; the id is
    // next read when the pending banner is measured.
    popup->placeNameId = static_cast<s32>(placeNameId);
    if (popup->active) {
        switch (popup->state) {
        case AREA_NAME_SLIDING_IN:
        case AREA_NAME_HOLDING:
            // A banner still coming in or holding is cut short and turns back from its present
            // offset.
            popup->state = AREA_NAME_SLIDING_OUT;
            popup->holdCounter = 0;
            [[fallthrough]];
        case AREA_NAME_SLIDING_OUT:
            // The newest request wins: if B and then C are asked for while A slides out, only C is
            // drawn.
            popup->pending = 1;
            popup->style = static_cast<u8>(style);
            return;
        default:
            Debug_AssertFailed();
            AreaNamePopup_Hide(popup);
            break;
        }
    }
    popup->task = SysTask_Create(AreaNamePopup_Run, popup, 0);
    if (popup->task == nullptr) {
        return;
    }
    // Set only once the task exists; an active banner with no task would never move, and later
    // calls would wait on it for good.
    popup->active = 1;
    // Scrolled out of sight before drawing, so the banner is not seen until it slides in.
    SetScroll(popup, kHidden);
    popup->state = AREA_NAME_SLIDING_IN;
    const s32 width = MeasureName(popup);
    // DrawFrame picks its archive members by style, so this has to be set first.
    popup->style = static_cast<u8>(style);
    DrawFrame(popup, width);
    PrintName(popup);
}

void AreaNamePopup_ShowForMap(FieldSystem *fieldSystem)
{
    AreaNamePopup *popup = FieldSystem_GetAreaNamePopup(fieldSystem);
    // A popup that isn't null also proves that fieldSystem isn't, which makes reading its location
    // valid.
    if (popup == nullptr || fieldSystem->location == nullptr) {
        return;
    }
    const u32 mapId = static_cast<u32>(fieldSystem->location->mapId);
    const u32 style = MapHeader_GetPopupStyle(mapId);
    // Style 0 in the map header means no banner. The others count from 1 and the popup's from 0,
    // so header style 4 is passed as 3.
    if (style != 0 && !MapHeader_IsBuilding(mapId)) {
        AreaNamePopup_Show(popup, MapHeader_GetPlaceNameId(mapId), style - 1);
    }
}

// Can be called in any state, also from inside the task and more than once. Text position and
// style are kept, so their getters still report the last banner.
void AreaNamePopup_Hide(AreaNamePopup *popup)
{
    if (popup == nullptr) {
        return;
    }
    if (popup->task != nullptr) {
        SysTask_Remove(popup->task);
    }
    // The window is cleared before the scroll returns to 0, as offset 0 is where a banner is fully
    // visible.
    if (Window_IsInUse(&popup->window)) {
        Window_ClearAndCopyToVram(&popup->window);
    }
    if (popup->bgConfig != nullptr) {
        Bg_SetOffset(popup->bgConfig, kLayer, BG_OP_SET_Y, 0);
    }
    popup->active = 0;
    popup->state = AREA_NAME_IDLE;
    popup->task = nullptr;
    popup->scrollOffset = 0;
    popup->holdCounter = 0;
    popup->pending = 0;
    popup->placeNameId = 0;
}

u32 AreaNamePopup_IsActive(const AreaNamePopup *popup)
{
    return popup != nullptr ? popup->active : 0;
}

u8 AreaNamePopup_GetState(const AreaNamePopup *popup)
{
    return popup != nullptr ? popup->state : 0;
}

s32 AreaNamePopup_GetScrollOffset(const AreaNamePopup *popup)
{
    return popup != nullptr ? popup->scrollOffset : 0;
}

u8 AreaNamePopup_GetTextX(const AreaNamePopup *popup)
{
    return popup != nullptr ? popup->textX : 0;
}

u8 AreaNamePopup_GetStyle(const AreaNamePopup *popup)
{
    return popup != nullptr ? popup->style : 0;
}

s32 AreaNamePopup_GetPlaceNameId(const AreaNamePopup *popup)
{
    return popup != nullptr ? popup->placeNameId : 0;
}

u32 AreaNamePopup_IsPending(const AreaNamePopup *popup)
{
    return popup != nullptr ? static_cast<u32>(popup->pending) : 0;
}

bool AreaNamePopup_HasTask(const AreaNamePopup *popup)
{
    return popup != nullptr && popup->task != nullptr;
}

AreaNamePopup *FieldSystem_GetAreaNamePopup(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->mapContext == nullptr) {
        return nullptr;
    }
    return static_cast<AreaNamePopup *>(fieldSystem->mapContext->areaNameWindow);
}

void FieldSystem_HideAreaNamePopup(FieldSystem *fieldSystem)
{
    AreaNamePopup_Hide(FieldSystem_GetAreaNamePopup(fieldSystem));
}

// Fills the string even when no font is loaded and the width returned is 0; without a loader the
// string is emptied.
s32 MessageLoader_GetStringWidth(const MessageLoader *loader, u32 messageId, String *string)
{
    if (string == nullptr) {
        return 0;
    }
    if (loader == nullptr) {
        String_Clear(string);
        return 0;
    }
    MessageLoader_GetString(loader, messageId, string);
    // A field opened without the text system has no font to measure with.
    return Font_IsLoaded(kFont) ? Font_GetStringWidth(kFont, string, 0) : 0;
}

// Opens and frees a loader of its own on the caller's heap, so it works without a popup. If the
// loader can't be opened the string is left empty.
void MapHeader_LoadPlaceName(u32 mapId, u32 heapId, String *string)
{
    if (string == nullptr) {
        return;
    }
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, AREA_NAME_BANK, heapId);
    if (loader == nullptr) {
        String_Clear(string);
        return;
    }
    MessageLoader_GetString(loader, MapHeader_GetPlaceNameId(mapId), string);
    MessageLoader_Free(loader);
}
