// The news board's application: set-up of both screens, the header
// windows, the lamps and the frame step around the panels.
#include "game/plaza_lobby/attractions/news_board.h"
#include "game/plaza_lobby/attractions/attraction_frame.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_color.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/char_transfer.h"
#include "game/graphics/sprites/pltt_transfer.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/link/wireless_icon.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/frame/top_screen.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_load.h"
#include "gx/gx_vram.h"
#include "gx/gx_window_regs.h"
#include "g2d_resource/g2d_records.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

namespace {

constexpr u32 kHeap = NEWS_BOARD_HEAP_ID;
constexpr u32 kArchive = NEWS_BOARD_ARCHIVE;
constexpr u32 kSprites = 32;
constexpr u32 kHeaderFont = 0;

// Archive 169's members.
constexpr u32 kPalette = 0;
constexpr u32 kFrameTiles = 1;
constexpr u32 kSubTiles = 2;
constexpr u32 kFrameTilemap = 3;
constexpr u32 kBackgroundTilemap = 4;
constexpr u32 kCellSheet = 5;
constexpr u32 kSubTilemap = 6;

constexpr u8 kHeaderLayer = 0;
constexpr u8 kFrameLayer = 1;
constexpr u8 kBackgroundLayer = 2;
constexpr u8 kPanelLayer = NEWS_BOARD_PANEL_LAYER;
constexpr u8 kSubLayer = 4;
// Background palettes of 16 colours take 32 bytes each, so byte 320 starts palette 10, the number
// the first header window carries.
constexpr u32 kFontPaletteByte = 320;

const VramBankTemplate kBanks = { GX_VRAM_A | GX_VRAM_B, 0, GX_VRAM_C, 0, GX_VRAM_E | GX_VRAM_F | GX_VRAM_G, 0,
    GX_VRAM_I, 0, 0, 0 };
const BgGraphicsModes kModes = { 1, 0, 0, 0 };
// InitBg sets these layers up and NewsBoard_Exit hands the same table to the release, so a row
// added here is handled at both ends.
constexpr BgTextLayer kLayers[] = {
    { kHeaderLayer, 0x800, BG_SCREEN_SIZE_32x32, 29, 0, 0 },
    { kFrameLayer, 0x800, BG_SCREEN_SIZE_32x32, 28, 4, 1 },
    { kBackgroundLayer, 0x800, BG_SCREEN_SIZE_32x32, 27, 4, 3 },
    { kPanelLayer, 0x800, BG_SCREEN_SIZE_32x32, 26, 4, 2 },
    { kSubLayer, 0x800, BG_SCREEN_SIZE_32x32, 29, 0, 0 },
};

// One byte for each colour index: Colours(3, 4, 0) is 0x030400.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    return (letter << 16) | (shadow << 8) | background;
}

enum HeaderAlign : u8 {
    ALIGN_LEFT = 0,
    ALIGN_CENTRE = 1,
};
// textX is the middle of the line for ALIGN_CENTRE and its left edge for ALIGN_LEFT. firstY is the
// top of the first line.
struct HeaderWindow {
    WindowTemplate window;
    u16 textX, firstY;
    u8 align;
    u32 colours;
};
constexpr u32 kHeaders = 4;
// A row's index is also its message entry in LOBBY_NEWS_BANK. The last template number is the
// window's first tile, and the windows are packed without gaps: 1 + 20 x 8 = 161, 161 + 6 x 3 =
// 179, 179 + 6 x 5 = 209. Enlarging a window means moving the start of each one after it.
const HeaderWindow kHeaderWindows[kHeaders] = {
    { { kHeaderLayer, 6, 0, 20, 8, 10, 1 }, 80, 6, ALIGN_CENTRE, Colours(3, 4, 0) },
    { { kHeaderLayer, 0, 6, 6, 3, 7, 161 }, 16, 4, ALIGN_CENTRE, Colours(13, 14, 0) },
    { { kHeaderLayer, 15, 6, 6, 5, 7, 179 }, 24, 4, ALIGN_CENTRE, Colours(13, 14, 0) },
    { { kHeaderLayer, 4, 12, 18, 3, 7, 209 }, 4, 4, ALIGN_LEFT, Colours(13, 14, 0) },
};
constexpr u32 kLineStep = 16;

// The offset is in bytes and a colour takes two, so 24 is colour 12. Row 0 only fills the unused
// lamp 0, which keeps lamp numbers equal to row numbers.
struct LampRow {
    u16 paletteOffset;
    u32 sound;
};
const LampRow kLampRows[NEWS_BOARD_LAMPS] = { { 0, 0 }, { 24, 1501 }, { 26, 1508 }, { 30, 1507 } };
constexpr u16 kLampDark = 0x000E;
constexpr u16 kLampLit = 0x0019;
constexpr u16 kLampFrames = 28;

constexpr u32 kWipeOut = 3;

// The process's data block. args, news and clock belong to the caller and are not released here.
// sheetFile is owned, and canvas.sheet points into it, so the two must be dropped together.
struct NewsBoardWork {
    LobbyNewsBoardArgs *args;
    LobbyNews *news;
    const LobbyTimeOfDay *clock;
    BgConfig *bg;
    SpriteSet sprites;
    u32 spritesMade;
    void *sheetFile;
    NewsBoardCanvas canvas;
    NewsBoardGauge gauge;
    NewsBoardPlayerPanel panel;
    NewsBoardTicker ticker;
    Window headers[kHeaders];
    NewsBoardLamp lamps[NEWS_BOARD_LAMPS];
    u8 vipMarks[NEWS_BOARD_MEMBERS];
    u32 state;
};

// Set as the last step of NewsBoard_Init and cleared early in NewsBoard_Exit, so NewsBoard_GetView
// never reads a board that is half built or half freed.
NewsBoardWork *sShown;

// The tests run from archive to index to size, so the size is only asked for a member that exists.
// Members under 8 bytes count as absent, and callers then skip that graphic while the board runs
// on.
bool HasMember(u32 member)
{
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= 8;
}

// Reads w->bg at each vertical blank, so the callback has to be removed before the background
// configuration is freed.
void VBlank(void *data)
{
    AttractionFrame_VBlank(static_cast<NewsBoardWork *>(data)->bg);
}

// ---- Set-up ----

void InitBg(NewsBoardWork *w)
{
    GX_BlendNone();
    Display_SetVramBanks(&kBanks);
    Bg_SetGraphicsModes(&kModes);
    System_SetTopScreen(0);
    Display_ApplyScreenSwap();
    for (const BgTextLayer &row : kLayers) {
        Bg_InitTextLayer(w->bg, row);
        Bg_ClearTilesRange(row.layer, 32, 0, kHeap);
    }
    // One palette member serves both screens.
    if (HasMember(kPalette)) {
        Graphics_LoadPalette(kArchive, kPalette, GRAPHICS_PALETTE_MAIN_BG, 0, 0, kHeap);
        Graphics_LoadPalette(kArchive, kPalette, GRAPHICS_PALETTE_SUB_BG, 0, 0, kHeap);
    }
    // Must come after the archive palette, which could otherwise overwrite the font colours.
    Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, kFontPaletteByte, kHeap);
    // Tiles and tilemap are loaded as a pair or not at all, since a tilemap without its tiles
    // would show whatever video memory holds.
    if (HasMember(kFrameTiles) && HasMember(kFrameTilemap)) {
        Graphics_LoadBgTiles(kArchive, kFrameTiles, w->bg, kFrameLayer, 0, 0, 0, kHeap);
        Graphics_LoadBgTilemap(kArchive, kFrameTilemap, w->bg, kFrameLayer, 0, 0, 0, kHeap);
    }
    // The background layer gets only a tilemap here; no tiles are loaded for it by name.
    if (HasMember(kBackgroundTilemap)) {
        Graphics_LoadBgTilemap(kArchive, kBackgroundTilemap, w->bg, kBackgroundLayer, 0, 0, 0, kHeap);
    }
    if (HasMember(kSubTiles) && HasMember(kSubTilemap)) {
        Graphics_LoadBgTiles(kArchive, kSubTiles, w->bg, kSubLayer, 0, 0, 0, kHeap);
        Graphics_LoadBgTilemap(kArchive, kSubTilemap, w->bg, kSubLayer, 0, 0, 0, kHeap);
    }
    // The layers are switched on last, once their contents are in place.
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_BG0, 1);
}

void InitSprites(NewsBoardWork *w)
{
    AttractionFrame_InitSpriteTransfers(kSprites, 0x18000, 0x4000, kHeap);
    SpriteRenderer_ReserveObjCharTail(SPRITE_SCREEN_MAIN, G2D_MAPPING_1D_32K);
    SpriteRenderer_ReservePalettes14And15(SPRITE_SCREEN_MAIN);
    WirelessIcon_Show();
    Display_ShowMainLayers(DISPLAY_LAYER_OBJ, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ, 1);
    // Draw updates the sprite list only when this flag is set, so a failed sprite set leaves the
    // rest of the board working.
    w->spritesMade = AttractionFrame_MakeSpriteSet(&w->sprites, kSprites, kHeap) ? 1 : 0;
}

void FreeSprites(NewsBoardWork *w)
{
    AttractionFrame_FreeSprites(&w->sprites, &w->spritesMade);
}

void LoadCellSheet(NewsBoardWork *w)
{
    // The canvas starts with the background and no sheet. Each early return below leaves it in
    // that state.
    w->canvas = NewsBoardCanvas { w->bg, nullptr, 0, 0 };
    if (!HasMember(kCellSheet)) {
        return;
    }
    ScreenBlock *block = nullptr;
    // The file is kept in the work block even if the sheet is then refused, so FreeCellSheet still
    // releases it.
    w->sheetFile = Graphics_GetScreenData(kArchive, kCellSheet, 0, &block, kHeap);
    if (w->sheetFile == nullptr || block == nullptr) {
        return;
    }
    // Sizes come in pixels and the canvas counts 8-pixel tiles. A sheet of 256 x 192 is 32 x 24
    // tiles and needs 32 x 24 x 2 = 1536 bytes of entries; the product is taken in 64 bits so that
    // a large size cannot wrap past the check.
    const u32 width = block->width / 8u;
    const u32 height = block->height / 8u;
    // A sheet whose entries fall short of its size is not used.
    if (u64 { width } * height * 2 > block->size) {
        return;
    }
    w->canvas.sheet = block->entries;
    w->canvas.sheetWidth = width;
    w->canvas.sheetHeight = height;
}

void FreeCellSheet(NewsBoardWork *w)
{
    if (w->sheetFile != nullptr) {
        Heap_Free(w->sheetFile);
        w->sheetFile = nullptr;
    }
    // Drops the sheet pointer, which would dangle once the file is freed.
    w->canvas = NewsBoardCanvas {};
}

// Prints line by line because each line is centred on its own width. line is the caller's scratch
// string and is overwritten on each turn.
void PrintHeader(Window *window, const HeaderWindow &row, const String *text, String *line)
{
    const u32 count = String_CountLines(text);
    for (u32 n = 0; n < count; n++) {
        String_CopyLine(line, text, n);
        const u32 width = Font_GetMaxLineWidth(kHeaderFont, line, 0);
        // A width of 45 around 80 starts at 80 - 23 = 57. A width of 51 around 24 gives -2, which
        // is raised to 0 below, as a negative x would become a huge unsigned one.
        const s32 x = row.align == ALIGN_CENTRE ? static_cast<s32>(row.textX) - static_cast<s32>((width + 1) / 2)
                                                : static_cast<s32>(row.textX);
        TextPrinter_AddWithColors(window, kHeaderFont, line, static_cast<u32>(x < 0 ? 0 : x),
            row.firstY + n * kLineStep, TEXT_PRINTER_INSTANT_NO_COPY, row.colours, nullptr);
    }
}

void InitHeader(NewsBoardWork *w)
{
    MessageLoader *bank = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, LOBBY_NEWS_BANK, kHeap);
    String *text = String_New(NEWS_BOARD_LINE_CHARS, kHeap);
    String *line = String_New(NEWS_BOARD_LINE_CHARS, kHeap);
    for (u32 n = 0; n < kHeaders; n++) {
        Window *window = &w->headers[n];
        Window_AddFromTemplate(w->bg, window, &kHeaderWindows[n].window);
        // A window that could not be made is skipped, and the others are still set up.
        if (!Window_IsInUse(window)) {
            continue;
        }
        Window_FillColor(window, 0);
        // If the bank, a string or the entry is absent, the window is still put on screen, just
        // blank.
        if (bank != nullptr && text != nullptr && line != nullptr && n < MessageLoader_GetCount(bank)) {
            MessageLoader_GetString(bank, n, text);
            PrintHeader(window, kHeaderWindows[n], text, line);
        }
        // Printing leaves the text in the window's own pixels; this sends it to the screen, so it
        // has to follow the print.
        Window_PutAndCopy(window);
    }
    // The text is drawn by now, so neither the strings nor the bank are needed while the board
    // runs.
    for (String *s : { text, line }) {
        if (s != nullptr) {
            String_Free(s);
        }
    }
    if (bank != nullptr) {
        MessageLoader_Free(bank);
    }
}

void FreeHeader(NewsBoardWork *w)
{
    for (Window &window : w->headers) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
}

// Puts each lamp in its dark, inactive state. NewsBoard_Exit calls it too, so no lamp stays active
// during the release.
void InitLamps(NewsBoardWork *w)
{
    for (u32 n = 0; n < NEWS_BOARD_LAMPS; n++) {
        w->lamps[n] = NewsBoardLamp { 0, 0, kLampDark, kLampRows[n].paletteOffset, kLampRows[n].sound };
    }
}

// Without a lobby the marks keep their previous contents.
void CopyVipMarks(NewsBoardWork *w)
{
    if (w->args->lobby != nullptr) {
        LobbySystem_GetVipFlags(w->args->lobby, w->vipMarks);
    }
}

// Runs after each frame step that has not finished, whereas the checks in RunPanels run only
// through RunFrame. The drawing therefore relies on state those checks left behind.
void Draw(NewsBoardWork *w)
{
    NewsBoard_DrawGauge(&w->gauge, &w->canvas);
    NewsBoard_AnimatePlayerPanel(&w->panel, w->news, w->vipMarks, &w->canvas);
    NewsBoard_DrawTicker(&w->ticker);
    // Starts at 1 because lamp 0 is never lit.
    for (u32 n = 1; n < NEWS_BOARD_LAMPS; n++) {
        NewsBoard_StepLamp(&w->lamps[n]);
    }
    if (w->spritesMade != 0) {
        SpriteList_Update(w->sprites.spriteList);
    }
}

// Without a clock the time reads as 0.
LobbyTimeOfDay Clock(const NewsBoardWork *w)
{
    return w->clock != nullptr ? *w->clock : 0;
}

bool ShouldLeave(NewsBoardWork *w)
{
    return (Input_NewKeys() & INPUT_KEY_B) != 0 || AttractionFrame_IsLobbyGone(w->args->lobby);
}

void RunPanels(NewsBoardWork *w)
{
    // The marks are refreshed first because the ticker below and the player panel in Draw both
    // read them.
    CopyVipMarks(w);
    // A nonzero result from a check lights that panel's lamp: 1 for the gauge, 2 for the player
    // panel, 3 for the ticker.
    if (NewsBoard_CheckGauge(&w->gauge, w->news, Clock(w)) != 0) {
        NewsBoard_LightLamp(w->lamps, 1);
    }
    if (NewsBoard_CheckPlayerPanel(&w->panel, w->news) != 0) {
        NewsBoard_LightLamp(w->lamps, 2);
    }
    if (NewsBoard_UpdateTicker(&w->ticker, w->news, w->vipMarks, kHeap) != 0) {
        NewsBoard_LightLamp(w->lamps, 3);
    }
}

// B, a closing lobby or a lost connection ends the board; the panels run
// otherwise.
bool RunFrame(void *work)
{
    auto *w = static_cast<NewsBoardWork *>(work);
    if (ShouldLeave(w)) {
        return true;
    }
    RunPanels(w);
    return false;
}

const AttractionFrame kFrame = { kHeap, kWipeOut, RunFrame };

} // namespace

// ---- Lamps ----

u32 NewsBoard_GetLampFraction(u32 counter)
{
    // The result is the lit colour's share in sixteenths: 0, then 8, then 16 up to counter 14,
    // then a fade back to 0 at counter 28.
    if (counter == 0) {
        return 0;
    }
    if (counter == 1) {
        return 8;
    }
    if (counter <= 13) {
        return 16;
    }
    // Counter 21 gives 16 - 7 x 16 / 14 = 8, and counter 28 gives 16 - 16 = 0. The multiplication
    // has to come before the division, or the fade would stay at 16 until the last step.
    return counter <= kLampFrames ? 16 - (counter - 14) * 16 / 14 : 0;
}

void NewsBoard_LightLamp(NewsBoardLamp *lamps, u32 lamp)
{
    // Lamp 0 is refused along with numbers past the end.
    if (lamps == nullptr || lamp < 1 || lamp >= NEWS_BOARD_LAMPS) {
        Debug_AssertFailed();
        return;
    }
    lamps[lamp].active = 1;
    // Lighting a lamp that is already blinking starts it over, sound included.
    lamps[lamp].counter = 0;
}

void NewsBoard_StepLamp(NewsBoardLamp *lamp)
{
    // Counter 28 has already written the dark colour, so switching off on the following step needs
    // no palette write.
    if (lamp->counter > kLampFrames) {
        lamp->active = 0;
    }
    if (lamp->active == 0) {
        return;
    }
    // The counter is 0 for one step only, so the sound plays once for each lighting.
    if (lamp->counter == 0) {
        Sound_PlayEffect(lamp->sound);
    }
    Palette_BlendColors(&kLampDark, &lamp->colour, 1, NewsBoard_GetLampFraction(lamp->counter), kLampLit);
    // Loads two bytes, the lamp's single colour, and leaves its neighbours in the palette alone.
    GX_LoadMainBgPalette(&lamp->colour, lamp->paletteOffset, 2);
    lamp->counter++;
}

// ---- The application ----

s32 NewsBoard_Init(Process *process, u32 *)
{
    auto *w = static_cast<NewsBoardWork *>(AttractionFrame_Begin(process, kHeap, NEWS_BOARD_HEAP_SIZE, sizeof(NewsBoardWork)));
    // Nothing has been built at this point. NewsBoard_Main and NewsBoard_Exit also return 1
    // without a work block, so a board that could not start passes straight through.
    if (w == nullptr) {
        return 1;
    }
    auto *args = static_cast<LobbyNewsBoardArgs *>(Process_GetArgs(process));
    w->args = args;
    w->news = static_cast<LobbyNews *>(args->news);
    w->clock = static_cast<const LobbyTimeOfDay *>(args->timeOfDay);
    AttractionFrame_ResetDisplay(48, kHeap);
    w->bg = Bg_NewConfig(kHeap);
    // Without a background configuration, the layers and the header windows are skipped.
    if (w->bg != nullptr) {
        InitBg(w);
    }
    InitSprites(w);
    // The sheet and the VIP marks have to be ready before the gauge and the player panel, which
    // are given the canvas and the marks below.
    LoadCellSheet(w);
    CopyVipMarks(w);
    const s64 total = args->lobby != nullptr ? LobbySystem_GetCloseDelay(args->lobby) : 0;
    NewsBoard_InitGauge(&w->gauge, total);
    // The result is ignored, so what is already due when the board opens does not light lamp 1.
    NewsBoard_CheckGauge(&w->gauge, w->news, Clock(w));
    NewsBoard_DrawGauge(&w->gauge, &w->canvas);
    NewsBoard_InitPlayerPanel(&w->panel, w->news, w->vipMarks, &w->canvas);
    NewsBoard_InitTicker(&w->ticker, w->bg, kHeap);
    if (w->bg != nullptr) {
        InitHeader(w);
    }
    InitLamps(w);
    // Registered only after the set-up, because the callback uses the work block's background
    // configuration.
    VBlank_SetCallback(VBlank, w);
    sShown = w;
    return 1;
}

s32 NewsBoard_Main(Process *process, u32 *state)
{
    auto *w = static_cast<NewsBoardWork *>(Process_GetData(process));
    if (w == nullptr) {
        return 1;
    }
    const s32 done = AttractionFrame_Step(kFrame, state, w->args->lobby, w);
    // Kept for NewsBoard_GetView, which has no access to the process's own state.
    w->state = *state;
    // On the finishing frame nothing is drawn any more.
    if (done == 0) {
        Draw(w);
    }
    return done;
}

s32 NewsBoard_Exit(Process *process, u32 *)
{
    auto *w = static_cast<NewsBoardWork *>(Process_GetData(process));
    if (w == nullptr) {
        return 1;
    }
    if (sShown == w) {
        sShown = nullptr;
    }
    // The windows were made on w->bg, so they are removed while it still exists.
    FreeHeader(w);
    InitLamps(w);
    NewsBoard_FreeTicker(&w->ticker);
    FreeCellSheet(w);
    // Has to precede the release of the backgrounds below, as the callback reads w->bg.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    FreeSprites(w);
    Display_ShowSubLayers(DISPLAY_LAYER_BG0, 0);
    AttractionFrame_FreeBg(&w->bg, kLayers, static_cast<u32>(std::size(kLayers)));
    // Comes last because w is the process's data and must not be touched afterwards.
    AttractionFrame_End(process, kHeap);
    return 1;
}

const ProcessTemplate NewsBoard_ProcessTemplate = { NewsBoard_Init, NewsBoard_Main, NewsBoard_Exit, -1 };

u32 NewsBoard_GetView(NewsBoardView *view)
{
    if (sShown == nullptr || view == nullptr) {
        return 0;
    }
    // The view is a snapshot, holding the state as the last NewsBoard_Main call left it.
    const NewsBoardWork *w = sShown;
    *view = NewsBoardView {};
    view->state = w->state;
    view->gauge = w->gauge;
    view->panel = w->panel;
    for (u32 n = 0; n < NEWS_BOARD_LINES; n++) {
        view->lineActive[n] = w->ticker.lines[n].active;
        view->lineCounter[n] = w->ticker.lines[n].counter;
        view->lineText[n] = w->ticker.lines[n].text;
    }
    for (u32 n = 0; n < NEWS_BOARD_LAMPS; n++) {
        view->lampActive[n] = w->lamps[n].active;
        view->lampCounter[n] = w->lamps[n].counter;
    }
    return 1;
}
