// The intro and result screens' pictures: the layers and archive 171's
// pieces, the title banner, the players' panels with their per-line
// offsets, the winners' flash, the balloon counter and the vote's touch
// window. The step machines decide; this file only draws what they decide.
#include "game/plaza_games/minigame_graphics.h"
#include "game/plaza_games/minigame_screens.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scanline/scanline.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/game_log.h"
#include "game/system/frame/system.h"
#include "game/system/frame/vram_transfer.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/touch_sub_window.h"
#include "g2d_resource/g2d_records.h"
#include "reg/reg_display.h"
#include "vram_transfer/vram_transfer_manager.h"

#include <cstring>
#include <initializer_list>

namespace {

// Layers 0 to 3 belong to the main screen and 4 and 5 to the lower one. BG0 and BG1 serve in turn
// for the title banner and for the panels: BannerEnd has to empty both and reset their offsets
// before panels are built on them.
constexpr u32 LAYER_BG0 = 0;
constexpr u32 LAYER_BG1 = 1;
constexpr u32 LAYER_BG2 = 2;
constexpr u32 LAYER_BG3 = 3;
constexpr u32 LAYER_SUB_BG0 = 4;
constexpr u32 LAYER_SUB_BG1 = 5;
// A background offset moves the picture the opposite way, so -255 puts a panel's band 255 dots to
// the right. PlacePanel negates the same offset to get the x of the sprites.
constexpr s32 OFFSCREEN = -255;
constexpr u32 COUNTER_SPRITES = 15;
// Member 25's tiles are loaded from this tile number on, and CounterStart adds the same number to
// each map entry. The two uses must stay equal.
constexpr u32 COUNTER_CHAR_OFFSET = 139;
constexpr u16 DISPSTAT_IN_HBLANK = 1u << 1;

const MinigameLayerRow kIntroLayers[] = {
    { LAYER_BG3, 0x800, 1, 29, 4, 3 },
    { LAYER_BG1, 0x2000, 4, 25, 4, 1 },
    { LAYER_BG2, 0x800, 1, 24, 6, 0 },
    { LAYER_BG0, 0x2000, 4, 20, 0, 2 },
    { LAYER_SUB_BG0, 0x800, 1, 15, 0, 0 },
};

const MinigameLayerRow kResultLayers[] = {
    { LAYER_BG3, 0x800, 1, 29, 0, 3 },
    { LAYER_BG1, 0x1000, 3, 27, 0, 2 },
    { LAYER_BG2, 0x800, 1, 26, 4, 0 },
    { LAYER_BG0, 0x1000, 3, 24, 0, 1 },
    { LAYER_SUB_BG0, 0x800, 1, 15, 1, 0 },
    { LAYER_SUB_BG1, 0x800, 1, 14, 0, 0 },
};

struct TitleColours {
    u8 letter;
    u8 shadow;
    u8 background;
};
// Palette indexes for the title's text, picked by kind. BannerStart packs them as letter << 16,
// shadow << 8, background.
const TitleColours kTitleColours[] = { { 7, 8, 9 }, { 4, 5, 6 }, { 1, 2, 3 } };
// The kind's colour row of member 5.
const u8 kColourRows[] = { 1, 2, 0 };

// The first tile row of a panel's frame in the map of member 9, by player count - 1 and then by
// player index. Each frame is 6 rows high: with three players, index 0 copies rows 18 to 23, index
// 1 rows 0 to 5 and index 2 rows 6 to 11.
const u8 kFrameSourceRows[MINIGAME_PLAYERS][MINIGAME_PLAYERS] = {
    { 0, 0, 0, 0 },
    { 18, 0, 0, 0 },
    { 18, 0, 6, 0 },
    { 18, 0, 6, 12 },
};
// The seat mark by player count - 1 and then by the panel's place. Place 0 gets mark 0 at any
// count; with two players, place 1 gets mark 3. The value also picks the row of kMarkOffsets, so
// it has to stay within 0 to 3.
const u8 kSeatMarks[MINIGAME_PLAYERS][MINIGAME_PLAYERS] = {
    { 0, 0, 0, 0 },
    { 0, 3, 0, 0 },
    { 0, 2, 1, 0 },
    { 0, 2, 3, 1 },
};
struct MarkOffset {
    s16 x;
    s16 y;
};
// Dots from the panel's top left corner, before the slide's offset is added.
const MarkOffset kMarkOffsets[] = { { 128, 44 }, { 236, 24 }, { 4, 24 }, { 128, 4 } };
// Flash palette slot by player index.
const u8 kFlashSlots[MINIGAME_PLAYERS] = { 0, 1, 3, 2 };
// Five columns by three rows; their product must equal COUNTER_SPRITES.
const s16 kCounterX[] = { 74, 98, 122, 146, 170 };
const s16 kCounterY[] = { 40, 76, 112 };

} // namespace

// What one panel holds on screen. A zeroed record means not built; added tells whether the window
// exists and has to be removed, while either sprite may be null even in a built panel.
struct MinigamePanelDraw {
    Window window;
    Sprite *seat;
    Sprite *rank;
    u8 row;
    u8 seatMark;
    u8 added;
};

// Everything the pictures own. The screen and palette pointers go with the file pointers beside
// them, and only the files are freed. The V-blank task and the H-blank callback are handed this
// record's address, so it can't move or go away while they are in place.
struct MinigameDraw {
    MinigameGfx gfx;
    u32 heapId;
    u8 kind;
    u8 results;
    u8 bannerUp;
    u8 offsetsStarted;
    u8 voteShown;
    u8 ownIndex;
    u8 wiping;
    u8 hblankOwned;
    void *frameFile;
    ScreenBlock *frames;
    void *flashFile;
    PaletteBlock *flash;
    void *counterFile;
    ScreenBlock *counterScreen;
    Window banner;
    String *title;
    MinigamePanelDraw panels[MINIGAME_PLAYERS];
    Sprite *counter[COUNTER_SPRITES];
    // Two tables of one offset per screen line: PlacePanel writes one while the H-blank reads the
    // other. The scanline buffer is built on this memory, so it has to be freed before the record.
    s16 lines[2][MINIGAME_SCREEN_LINES];
    ScanlineBuffer *scan;
    TouchSubWindow *vote;
    SysTask *vblankTask;
};

namespace {

// Returns the file the caller must free, with *out set to its screen data. On a missing member or
// a failed load both are null, so callers need to test just one of them.
void *LoadScreen(u32 member, ScreenBlock **out, u32 heapId)
{
    *out = nullptr;
    if (!MinigameGfx_HasMember(member)) {
        return nullptr;
    }
    void *file = Graphics_GetScreenData(MINIGAME_ARCHIVE, member, 0, out, heapId);
    if (file == nullptr || *out == nullptr) {
        GameLog_Print(GAME_LOG_GRAPHICS, "minigame screens: archive %u member %u holds no screen; not drawn",
            MINIGAME_ARCHIVE, member);
        if (file != nullptr) {
            Heap_Free(file);
        }
        *out = nullptr;
        return nullptr;
    }
    return file;
}

void LoadBgPalette(u32 member, u32 target, u32 offset, u32 size, u32 heapId)
{
    if (MinigameGfx_HasMember(member)) {
        Graphics_LoadPalette(MINIGAME_ARCHIVE, member, target, offset, size, heapId);
    }
}

void LoadTiles(MinigameDraw *d, u32 member, u32 layer, u32 firstTile, u32 size = 0)
{
    if (MinigameGfx_HasMember(member)) {
        Graphics_LoadBgTiles(MINIGAME_ARCHIVE, member, d->gfx.bg, layer, firstTile, size, 0, d->heapId);
    }
}

void LoadTilemap(MinigameDraw *d, u32 member, u32 layer)
{
    if (MinigameGfx_HasMember(member)) {
        Graphics_LoadBgTilemap(MINIGAME_ARCHIVE, member, d->gfx.bg, layer, 0, 0, 0, d->heapId);
    }
}

// Copies one 32-byte row of member 5 into palette row 5 of both screens: kind 0 takes source row
// 1, bytes 32 to 63, and writes bytes 160 to 191. It has to run after member 4's palette, whose
// 288 bytes cover rows 0 to 8 and would overwrite it.
void LoadColourRow(MinigameDraw *d)
{
    if (!MinigameGfx_HasMember(5)) {
        return;
    }
    const u32 row = kColourRows[d->kind < 3 ? d->kind : 0];
    Graphics_LoadPaletteWithSrcOffset(MINIGAME_ARCHIVE, 5, GRAPHICS_PALETTE_MAIN_BG, row * 32, 5 * 32, 32, d->heapId);
    Graphics_LoadPaletteWithSrcOffset(MINIGAME_ARCHIVE, 5, GRAPHICS_PALETTE_SUB_BG, row * 32, 5 * 32, 32, d->heapId);
}

void VBlankTask(SysTask *, void *data)
{
    auto *d = static_cast<MinigameDraw *>(data);
    MinigameGfx_VBlank(&d->gfx);
    if (d->offsetsStarted != 0) {
        // The table filled since the last V-blank becomes the shown one. Swapping is then switched
        // off until PlacePanel has written again, so a frame in which no panel is placed keeps its
        // table.
        ScanlineBuffer_Swap(d->scan);
        ScanlineBuffer_SetSwapEnabled(d->scan, 0);
        // A host that composes the frame from the registers as the V-blank
        // leaves them never sees the per-line writes: the layers then take
        // the own panel's band, so the panels show at (near) their places.
        const auto *shown = static_cast<const s16 *>(ScanlineBuffer_GetOther(d->scan));
        // A line inside the own panel's band, clear of its upper edge: row 18 gives 18 * 8 + 8 =
        // 152.
        const u32 line = d->panels[d->ownIndex].row * 8u + 8u;
        Bg_SetOffset(d->gfx.bg, LAYER_BG0, BG_OP_SET_X, shown[line % MINIGAME_SCREEN_LINES]);
        Bg_SetOffset(d->gfx.bg, LAYER_BG1, BG_OP_SET_X, shown[line % MINIGAME_SCREEN_LINES]);
    }
}

// Each line takes its panel's offset from the table shown this frame.
void OffsetsHBlank(void *data)
{
    auto *d = static_cast<MinigameDraw *>(data);
    const u32 line = DisplayRegisters.vcount;
    // H-blanks also occur on the lines of the V-blank, whose numbers lie past the end of the
    // table.
    if (line >= MINIGAME_SCREEN_LINES || (DisplayRegisters.dispstat & DISPSTAT_IN_HBLANK) == 0) {
        return;
    }
    MinigameDraw_ApplyOffsetLine(d, line);
}

void LoadIntroGraphics(MinigameDraw *d)
{
    const u32 heapId = d->heapId;
    LoadBgPalette(4, GRAPHICS_PALETTE_MAIN_BG, 0, 288, heapId);
    LoadTiles(d, 6, LAYER_BG1, 0);
    d->frameFile = LoadScreen(9, &d->frames, heapId);
    LoadTilemap(d, 8, LAYER_BG3);
    LoadColourRow(d);
    MinigameGfx_LoadSet(&d->gfx, 0, { 11, 5, 12, 13, 14 });
    Bg_CopyTilemapToVram(d->gfx.bg, LAYER_BG3);
}

void LoadResultGraphics(MinigameDraw *d)
{
    const u32 heapId = d->heapId;
    LoadBgPalette(4, GRAPHICS_PALETTE_MAIN_BG, 0, 288, heapId);
    LoadBgPalette(4, GRAPHICS_PALETTE_SUB_BG, 0, 288, heapId);
    LoadTiles(d, 6, LAYER_BG1, 0);
    LoadTiles(d, 6, LAYER_SUB_BG1, 0, 0x4000);
    d->frameFile = LoadScreen(9, &d->frames, heapId);
    LoadTilemap(d, 8, LAYER_BG3);
    LoadTilemap(d, 8, LAYER_SUB_BG1);
    LoadColourRow(d);
    MinigameGfx_LoadSet(&d->gfx, 0, { 11, 5, 12, 13, 14 });
    if (MinigameGfx_HasMember(5)) {
        d->flashFile = Graphics_GetPaletteData(MINIGAME_ARCHIVE, 5, &d->flash, heapId);
        // MinigameDraw_Flash reads rows 3 to 10, which takes 11 rows of 32 bytes. With fewer, the
        // file is dropped and flash stays null, which turns the flash off and leaves the rest of
        // the screen working.
        if (d->flashFile == nullptr || d->flash == nullptr || d->flash->size < 11 * 32) {
            GameLog_Print(GAME_LOG_GRAPHICS, "minigame screens: archive %u member 5 has too few rows to flash",
                MINIGAME_ARCHIVE);
            if (d->flashFile != nullptr) {
                Heap_Free(d->flashFile);
            }
            d->flashFile = nullptr;
            d->flash = nullptr;
        }
    }
    // Palette row 14 is the one CounterStart assigns to the counter's map.
    LoadBgPalette(24, GRAPHICS_PALETTE_MAIN_BG, 14 * 32, 32, heapId);
    LoadTiles(d, 25, LAYER_BG2, COUNTER_CHAR_OFFSET);
    d->counterFile = LoadScreen(26, &d->counterScreen, heapId);
    MinigameGfx_LoadSet(&d->gfx, 1, { 15, 1, 16, 17, 18 });
    // Sprites are numbered along the rows: index 7 is row 1, column 2, at (122, 76). All start
    // hidden, and CounterShow reveals them one at a time.
    for (u32 i = 0; i < COUNTER_SPRITES; i++) {
        const u32 row = i / 5;
        d->counter[i] = MinigameGfx_AddSprite(&d->gfx, 1, kCounterX[i % 5], kCounterY[row], row, 0);
        if (d->counter[i] != nullptr) {
            Sprite_SetDrawFlag(d->counter[i], 0);
        }
    }
    Bg_CopyTilemapToVram(d->gfx.bg, LAYER_BG3);
    Bg_CopyTilemapToVram(d->gfx.bg, LAYER_SUB_BG1);
}

// The common guard of the panel calls: a null record or an index out of range gives null, and the
// caller then returns without drawing.
MinigamePanelDraw *PanelOf(MinigameDraw *d, u32 index)
{
    return d != nullptr && index < MINIGAME_PLAYERS ? &d->panels[index] : nullptr;
}

} // namespace

MinigameDraw *MinigameDraw_New(u32 kind, bool results, bool vip, u32 heapId)
{
    if (!Archive_Exists(MINIGAME_ARCHIVE)) {
        GameLog_Print(GAME_LOG_GRAPHICS, "minigame screens: archive %u is missing; nothing is drawn",
            MINIGAME_ARCHIVE);
        return nullptr;
    }
    auto *d = static_cast<MinigameDraw *>(Heap_AllocFromHead(heapId, sizeof(MinigameDraw)));
    if (d == nullptr) {
        GameLog_Print(GAME_LOG_GRAPHICS, "minigame screens: no room for the pictures in heap %u", heapId);
        return nullptr;
    }
    // Zeroed so that each pointer and flag reads as "not there". Loads may fail one by one after
    // this, and MinigameDraw_Free relies on it to tell what exists.
    std::memset(d, 0, sizeof *d);
    d->heapId = heapId;
    d->kind = static_cast<u8>(kind < 3 ? kind : 0);
    d->results = results ? 1 : 0;
    const MinigameLayerRow *rows = results ? kResultLayers : kIntroLayers;
    // Must match the number of rows in the chosen layer table.
    const u32 rowCount = results ? 6 : 5;
    if (!MinigameGfx_Init(&d->gfx, rows, rowCount, results ? 32 : 16, heapId)) {
        Heap_Free(d);
        return nullptr;
    }
    // The wipes cover the main screen only; the lower screen, which carries
    // the vote, shows whatever the screen before left faded.
    ScreenWipe_ResetBrightness(SCREEN_WIPE_SUB);
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 1);
    if (results) {
        LoadResultGraphics(d);
    } else {
        LoadIntroGraphics(d);
    }
    MinigameGfx_InitWindows(&d->gfx, vip, 0);
    // Registered last, once the graphics its callback works on have been set up.
    d->vblankTask = SysTask_CreateOnVBlankList(VBlankTask, d, 0);
    return d;
}

void MinigameDraw_Free(MinigameDraw *d)
{
    if (d == nullptr) {
        return;
    }
    // The task goes first, since it would otherwise run on a record being taken apart. The
    // offsets, banner, panels and vote window follow while the backgrounds they were made on still
    // exist; the graphics and the record itself come last.
    if (d->vblankTask != nullptr) {
        SysTask_Remove(d->vblankTask);
    }
    MinigameDraw_StopOffsets(d);
    MinigameDraw_BannerEnd(d);
    for (u32 i = 0; i < MINIGAME_PLAYERS; i++) {
        MinigameDraw_RemovePanel(d, i);
    }
    if (d->vote != nullptr) {
        TouchSubWindow_Free(d->vote);
    }
    for (void *file : { d->frameFile, d->flashFile, d->counterFile }) {
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    MinigameGfx_Free(&d->gfx);
    Heap_Free(d);
}

void MinigameDraw_Frame(MinigameDraw *d)
{
    if (d == nullptr) {
        return;
    }
    MinigameGfx_Frame(&d->gfx);
    // The backgrounds keep drifting up.
    Bg_ScheduleSetOffset(d->gfx.bg, LAYER_BG3, BG_OP_ADD_Y, 2);
    Bg_ScheduleSetOffset(d->gfx.bg, LAYER_SUB_BG1, BG_OP_ADD_Y, 2);
}

MinigameGfx *MinigameDraw_GetGfx(MinigameDraw *d)
{
    return d != nullptr ? &d->gfx : nullptr;
}

void MinigameDraw_Print(MinigameDraw *d, u32 window, u32 message)
{
    if (d != nullptr) {
        MinigameGfx_PrintMessage(&d->gfx, window, message);
    }
}

void MinigameDraw_Clear(MinigameDraw *d, u32 window)
{
    if (d != nullptr) {
        MinigameGfx_ClearMessage(&d->gfx, window);
    }
}

u32 MinigameDraw_IsPrinted(const MinigameDraw *d, u32 window)
{
    // Without pictures a message counts as printed, so a step waiting for it moves on.
    return d == nullptr ? 1 : MinigameGfx_IsMessagePrinted(&d->gfx, window);
}

void MinigameDraw_BannerStart(MinigameDraw *d, s32 offset)
{
    if (d == nullptr || d->bannerUp != 0) {
        return;
    }
    MinigameGfx *gfx = &d->gfx;
    Window_Init(&d->banner);
    Window_Add(gfx->bg, &d->banner, LAYER_BG1, 6, 11, 20, 10, 8, 513);
    Window_FillColor(&d->banner, 0);
    d->title = String_New(MINIGAME_TEXT_LENGTH, d->heapId);
    MinigameGfx_SetGameNameSlot(gfx, 0, d->kind);
    MinigameGfx_Format(gfx, 16, d->title);
    // BG0 is hidden while its tiles and map are replaced, and shown again once the title is in
    // place.
    Display_ShowMainLayers(DISPLAY_LAYER_BG0, 0);
    LoadTiles(d, 7, LAYER_BG0, 0);
    LoadTilemap(d, 10, LAYER_BG0);
    // Set before the first move, because BannerMove does nothing while the flag is 0.
    d->bannerUp = 1;
    MinigameDraw_BannerMove(d, offset, false);
    Font_Load(2, d->heapId);
    const TitleColours &c = kTitleColours[d->kind];
    const s32 width = Font_GetStringWidth(2, d->title, 0);
    // The window is 20 tiles, or 160 dots, wide, so 80 is its middle. A title 100 dots wide starts
    // at 30; one of 200 would give -20 and starts at 0 instead.
    const s32 x = 80 - width / 2;
    TextPrinter_AddWithColors(&d->banner, 2, d->title, static_cast<u32>(x > 0 ? x : 0), 0,
        TEXT_PRINTER_INSTANT_NO_COPY, static_cast<u32>(c.letter) << 16 | c.shadow << 8 | c.background, nullptr);
    Font_Unload(2);
    Window_PutAndCopy(&d->banner);
    Bg_CopyTilemapToVram(gfx->bg, LAYER_BG0);
    Display_ShowMainLayers(DISPLAY_LAYER_BG0, 1);
}

void MinigameDraw_BannerMove(MinigameDraw *d, s32 offset, bool scheduled)
{
    if (d == nullptr || d->bannerUp == 0) {
        return;
    }
    // The balloon game's banner moves up or down, the others sideways. The frame on BG0 and the
    // text on BG1 take the same offset and so stay together.
    const u32 op = d->kind == MINIGAME_BALLOON_POP ? BG_OP_SET_Y : BG_OP_SET_X;
    for (u32 layer : { LAYER_BG0, LAYER_BG1 }) {
        if (scheduled) {
            Bg_ScheduleSetOffset(d->gfx.bg, layer, op, offset);
        } else {
            Bg_SetOffset(d->gfx.bg, layer, op, offset);
        }
    }
}

void MinigameDraw_BannerEnd(MinigameDraw *d)
{
    if (d == nullptr || d->bannerUp == 0) {
        return;
    }
    Window_ClearAndCopyToVram(&d->banner);
    Display_ShowMainLayers(DISPLAY_LAYER_BG0, 0);
    for (u32 layer : { LAYER_BG0, LAYER_BG1 }) {
        // Both axes are reset, so it doesn't matter which one this kind's banner moved along.
        Bg_SetOffset(d->gfx.bg, layer, BG_OP_SET_X, 0);
        Bg_SetOffset(d->gfx.bg, layer, BG_OP_SET_Y, 0);
        Bg_ClearTilemap(d->gfx.bg, layer);
    }
    Display_ShowMainLayers(DISPLAY_LAYER_BG0, 1);
    Window_Remove(&d->banner);
    String_Free(d->title);
    d->title = nullptr;
    d->bannerUp = 0;
}

// Builds the panel without showing it: the sprites are hidden, and ShowPanel sends the window and
// the frame to the screen. PanelScore, ShowPanel and PlacePanel ignore an index that hasn't been
// through here.
void MinigameDraw_BuildPanel(MinigameDraw *d, u32 index, const MinigamePanel *panel, u32 count,
    const MinigamePanelText &text)
{
    MinigamePanelDraw *p = PanelOf(d, index);
    if (p == nullptr || count == 0 || count > MINIGAME_PLAYERS) {
        return;
    }
    // Building an index again first gives back its old window and sprites.
    MinigameDraw_RemovePanel(d, index);
    MinigameGfx *gfx = &d->gfx;
    p->row = panel->row;
    // Place 0 is the player's own panel; VBlankTask takes its fallback offset from this one.
    if (panel->place == 0) {
        d->ownIndex = static_cast<u8>(index);
    }
    p->seatMark = kSeatMarks[count - 1][panel->place & 3];
    // The lower number is in front, so the names on BG0 lie over the frames on BG1.
    Bg_SetPriority(LAYER_BG1, 2);
    Bg_SetPriority(LAYER_BG0, 1);
    Window_Init(&p->window);
    // Each window takes 26 * 4 = 104 tiles, so the players' tile ranges follow one another without
    // overlap: index 0 starts at 513, index 1 at 617, index 3 at 825.
    Window_Add(gfx->bg, &p->window, LAYER_BG0, 5, static_cast<u8>(p->row + 1), 26, 4, 12,
        static_cast<u16>(513 + 104 * index));
    Window_FillColor(&p->window, 0);
    p->added = 1;
    if (d->frames != nullptr) {
        const u32 sourceRow = kFrameSourceRows[count - 1][index];
        const u32 sourceWidth = d->frames->width / 8u;
        const u32 sourceHeight = d->frames->height / 8u;
        // The map must be at least 32 tiles wide, reach 6 rows past sourceRow and really hold
        // width * height entries of 2 bytes. Otherwise the frame is left out and the panel is
        // built without it.
        if (sourceWidth >= 32 && sourceHeight >= sourceRow + 6
            && d->frames->size >= sourceWidth * sourceHeight * 2) {
            Bg_CopyTilemapRect(gfx->bg, LAYER_BG1, 0, p->row, 32, 6, d->frames->entries, 0,
                static_cast<u8>(sourceRow), static_cast<u8>(sourceWidth), static_cast<u8>(sourceHeight));
        }
    }
    const MarkOffset &mark = kMarkOffsets[p->seatMark & 3];
    // The height wraps at 256: row 29 with a mark 24 dots down gives 232 + 24 = 256, which becomes
    // 0.
    p->seat = MinigameGfx_AddSprite(gfx, 0, mark.x, (p->row * 8 + mark.y) % 256, p->seatMark, 0);
    p->rank = MinigameGfx_AddSprite(gfx, 0, 24, (p->row * 8 + 21) % 256, 0, 0);
    for (Sprite *s : { p->seat, p->rank }) {
        if (s != nullptr) {
            Sprite_SetDrawFlag(s, 0);
        }
    }
    if (p->seat != nullptr) {
        // The colour goes by player index, while the mark's shape and position go by place.
        Sprite_SetPaletteOffsetFromBase(p->seat, index);
        Sprite_SetAutoAnimate(p->seat, 1);
    }
    // Name and home.
    MinigameGfx_SetNameSlot(gfx, 0, text.profile);
    const u32 vipColours = 5u << 16 | 6u << 8 | 0u;
    MinigameGfx_PrintAt(gfx, &p->window, 10, 8, 0, text.vip ? vipColours : 0);
    // The home line goes 16 dots below the name. Any result other than country or region leaves it
    // empty.
    switch (MinigameTool_HomeLine(text.countriesDiffer, text.country)) {
    case MINIGAME_HOME_COUNTRY:
        MinigameGfx_SetCountrySlot(gfx, 0, text.country);
        MinigameGfx_PrintAt(gfx, &p->window, 11, 8, 16);
        break;
    case MINIGAME_HOME_REGION:
        MinigameGfx_SetRegionSlot(gfx, 0, text.country, text.region);
        MinigameGfx_PrintAt(gfx, &p->window, 12, 8, 16);
        break;
    default:
        break;
    }
}

void MinigameDraw_PanelScore(MinigameDraw *d, u32 index, u32 score, u32 rightEdge, u32 digits)
{
    MinigamePanelDraw *p = PanelOf(d, index);
    if (p == nullptr || p->added == 0) {
        return;
    }
    MinigameGfx_SetNumberSlot(&d->gfx, 0, score, digits);
    MinigameGfx_PrintRight(&d->gfx, &p->window, digits == 5 ? 14 : 13, rightEdge, 0);
}

void MinigameDraw_ShowPanel(MinigameDraw *d, u32 index, bool seat, s32 rank)
{
    MinigamePanelDraw *p = PanelOf(d, index);
    if (p == nullptr || p->added == 0) {
        return;
    }
    Window_ScheduleCopyToVram(&p->window);
    Bg_ScheduleTilemapCopy(d->gfx.bg, LAYER_BG1);
    if (seat && p->seat != nullptr) {
        Sprite_SetDrawFlag(p->seat, 1);
    }
    if (rank >= 0 && p->rank != nullptr) {
        // Rank animations start at 4, so rank 0 plays 4 and rank 3 plays 7. A negative rank leaves
        // the sprite hidden.
        Sprite_SetAnimation(p->rank, static_cast<u32>(rank) + 4);
        Sprite_SetAutoAnimate(p->rank, 1);
        Sprite_SetDrawFlag(p->rank, 1);
    }
}

void MinigameDraw_PlacePanel(MinigameDraw *d, u32 index, const MinigamePanel *panel)
{
    MinigamePanelDraw *p = PanelOf(d, index);
    if (p == nullptr || p->added == 0) {
        return;
    }
    // The position is fixed point with 12 fraction bits: -1044480 >> 12 is -255.
    const s32 offset = panel->motion.position >> 12;
    const s32 x = -offset;
    const MarkOffset &mark = kMarkOffsets[p->seatMark & 3];
    MinigameGfx_MoveSprite(p->seat, x + mark.x, (p->row * 8 + mark.y) % 256);
    MinigameGfx_MoveSprite(p->rank, x + 24, (p->row * 8 + 21) % 256);
    if (d->offsetsStarted == 0) {
        return;
    }
    s16 *lines = d->lines[d->scan->current & 1];
    for (s32 i = -1; i <= 46; i++) {
        // The screen height is added before the remainder because row 0 with i = -1 would
        // otherwise give a negative index; it now lands on the last line.
        const s32 line = (static_cast<s32>(p->row) * 8 + i + static_cast<s32>(MINIGAME_SCREEN_LINES))
            % static_cast<s32>(MINIGAME_SCREEN_LINES);
        lines[line] = static_cast<s16>(offset);
    }
    // Asked for only after the whole band is written; VBlankTask switches it off again after the
    // swap.
    ScanlineBuffer_SetSwapEnabled(d->scan, 1);
}

// May be called for a panel that was never built or is already removed: the zeroed record holds
// nothing to give back.
void MinigameDraw_RemovePanel(MinigameDraw *d, u32 index)
{
    MinigamePanelDraw *p = PanelOf(d, index);
    if (p == nullptr) {
        return;
    }
    for (Sprite *s : { p->seat, p->rank }) {
        if (s != nullptr) {
            Sprite_Remove(s);
        }
    }
    if (p->added != 0) {
        Window_Remove(&p->window);
    }
    *p = {};
}

void MinigameDraw_StartOffsets(MinigameDraw *d)
{
    if (d == nullptr || d->offsetsStarted != 0) {
        return;
    }
    Bg_SetOffset(d->gfx.bg, LAYER_BG0, BG_OP_SET_X, OFFSCREEN);
    Bg_SetOffset(d->gfx.bg, LAYER_BG1, BG_OP_SET_X, OFFSCREEN);
    // Both tables start off screen, so a band shows nothing until PlacePanel has written its
    // lines, whichever table is shown.
    for (auto &buffer : d->lines) {
        for (s16 &line : buffer) {
            line = OFFSCREEN;
        }
    }
    d->scan = ScanlineBuffer_New(d->heapId, d->lines[0], d->lines[1]);
    if (d->scan == nullptr) {
        return;
    }
    ScanlineBuffer_SetSwapEnabled(d->scan, 0);
    // Another screen's callback still in place keeps its line work.
    d->hblankOwned = HBlank_SetCallback(OffsetsHBlank, d) != 0 ? 1 : 0;
    // Set last: the H-blank may already fire once the callback is in place, and ApplyOffsetLine
    // returns while this is 0, before it touches the buffer.
    d->offsetsStarted = 1;
}

void MinigameDraw_ApplyOffsetLine(MinigameDraw *d, u32 line)
{
    if (d == nullptr || d->offsetsStarted == 0 || line >= MINIGAME_SCREEN_LINES) {
        return;
    }
    const auto *shown = static_cast<const s16 *>(ScanlineBuffer_GetOther(d->scan));
    Bg_SetOffset(d->gfx.bg, LAYER_BG0, BG_OP_SET_X, shown[line]);
    Bg_SetOffset(d->gfx.bg, LAYER_BG1, BG_OP_SET_X, shown[line]);
}

const s16 *MinigameDraw_GetShownOffsets(MinigameDraw *d)
{
    if (d == nullptr || d->offsetsStarted == 0) {
        return nullptr;
    }
    return static_cast<const s16 *>(ScanlineBuffer_GetOther(d->scan));
}

void MinigameDraw_StopOffsets(MinigameDraw *d)
{
    if (d == nullptr || d->offsetsStarted == 0) {
        return;
    }
    // Clears the callback only if StartOffsets managed to set it, so another screen's callback
    // stays. It goes before the buffer is freed because it reads from that buffer.
    if (d->hblankOwned != 0) {
        HBlank_SetCallback(nullptr, nullptr);
        d->hblankOwned = 0;
    }
    ScanlineBuffer_Free(d->scan);
    d->scan = nullptr;
    d->offsetsStarted = 0;
}

void MinigameDraw_Flash(MinigameDraw *d, u32 step, const u8 *ranks, u32 count)
{
    // Only steps 0 and 8 change colours; calls with other steps do nothing, so the caller can pass
    // its running step each frame.
    if (d == nullptr || d->flash == nullptr || (step != 0 && step != 8)) {
        return;
    }
    for (u32 i = 0; i < count && i < MINIGAME_PLAYERS; i++) {
        if (ranks[i] != 0) {
            continue;
        }
        const u32 slot = kFlashSlots[i];
        // Step 0 takes source rows 3 to 6 and step 8 rows 7 to 10. A winner at index 2 has slot 3:
        // palette row 3 gets source row 6, then row 10. Everyone with rank 0 flashes, so tied
        // winners do so together.
        const u32 row = (step == 0 ? 3 : 7) + slot;
        // The transfer is queued, so the colours must outlive this call; flashFile is kept until
        // MinigameDraw_Free for that.
        if (VramTransfer_Request(VRAM_TRANSFER_MAIN_BG_PALETTE, slot * 32, d->flash->colors + 16 * row, 32) == 0) {
            GameLog_Print(GAME_LOG_GRAPHICS, "minigame screens: the flash of panel %u found the queue full", i);
        }
    }
}

void MinigameDraw_CounterStart(MinigameDraw *d)
{
    if (d == nullptr || d->counterScreen == nullptr) {
        return;
    }
    ScreenBlock *s = d->counterScreen;
    const u32 width = s->width / 8u;
    const u32 height = s->height / 8u;
    if (width < 32 || height < 20 || s->size < width * height * 2) {
        GameLog_Print(GAME_LOG_GRAPHICS, "minigame screens: archive %u member 26 is smaller than 32 x 20; not drawn",
            MINIGAME_ARCHIVE);
        return;
    }
    for (u32 i = 0; i < width * height; i++) {
        // Shifts the loaded map itself, entry 5 becoming 144, so this may run just once per
        // record: a second pass would add the offset again.
        s->entries[i] = static_cast<u16>(s->entries[i] + COUNTER_CHAR_OFFSET);
    }
    Bg_CopyTilemapRect(d->gfx.bg, LAYER_BG2, 0, 0, 32, 20, s->entries, 0, 0, static_cast<u8>(width),
        static_cast<u8>(height));
    Bg_SetTilemapRectPalette(d->gfx.bg, LAYER_BG2, 0, 0, 32, 20, 14);
    Bg_ScheduleTilemapCopy(d->gfx.bg, LAYER_BG2);
}

void MinigameDraw_CounterShow(MinigameDraw *d, u32 index)
{
    if (d != nullptr && index < COUNTER_SPRITES && d->counter[index] != nullptr) {
        Sprite_SetDrawFlag(d->counter[index], 1);
    }
}

// Hides all 15 balloons and gives them the next animation, ready for CounterShow to bring them out
// again from the first.
void MinigameDraw_CounterNextRow(MinigameDraw *d, u32 animation)
{
    if (d == nullptr) {
        return;
    }
    for (Sprite *s : d->counter) {
        if (s != nullptr) {
            Sprite_SetDrawFlag(s, 0);
            Sprite_SetAnimation(s, animation);
        }
    }
}

void MinigameDraw_VoteShow(MinigameDraw *d)
{
    if (d == nullptr || d->voteShown != 0) {
        return;
    }
    // The window object is made on the first vote and kept for later ones; VoteProcess merely
    // stops it. If it can't be made, voteShown stays 0 and VoteProcess keeps answering 0.
    if (d->vote == nullptr) {
        d->vote = TouchSubWindow_New(d->heapId);
    }
    if (d->vote == nullptr) {
        return;
    }
    const TouchSubWindowTemplate t { d->gfx.bg, LAYER_SUB_BG0, 139, 2, 24, 8 };
    TouchSubWindow_Start(d->vote, &t);
    d->voteShown = 1;
}

u32 MinigameDraw_VoteProcess(MinigameDraw *d)
{
    if (d == nullptr || d->voteShown == 0) {
        return 0;
    }
    const u32 result = TouchSubWindow_Process(d->vote);
    // A choice closes the window and is returned once; later calls give 0 until VoteShow opens it
    // again.
    if (result == TOUCH_SUB_WINDOW_CHOSE_0 || result == TOUCH_SUB_WINDOW_CHOSE_1) {
        TouchSubWindow_Stop(d->vote);
        d->voteShown = 0;
    }
    return result;
}

u32 MinigameDraw_IsVoteShown(const MinigameDraw *d)
{
    return d != nullptr ? d->voteShown : 0;
}

void MinigameDraw_Wipe(MinigameDraw *d, u32 mainType, u32 subType, u16 colour)
{
    if (d != nullptr) {
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, mainType, subType, colour, 6, 1, d->heapId);
        d->wiping = 1;
    }
}

u32 MinigameDraw_IsWipeDone(MinigameDraw *d)
{
    // Only a wipe begun through this record is waited for. With no record or no such wipe the
    // answer is 1, so the step machines never stall here.
    if (d == nullptr || d->wiping == 0) {
        return 1;
    }
    if (ScreenWipe_IsDone()) {
        d->wiping = 0;
        return 1;
    }
    return 0;
}
