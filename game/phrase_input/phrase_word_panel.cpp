// The upper screen's word choosing: the panel's two pages side by side on
// layer 1 (12 group names, 27 initials, a back button under each) and the
// word list on layer 2, a 208 x 256 ring of rows 24 pixels apart that the
// layer scrolls over, so a scroll draws only the rows coming into view.
#include "game/phrase_input/phrase_input_screens.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/phrase_input/phrase_input.h"
#include "game/phrase_input/phrase_input_display.h"
#include "game/phrase_input/phrase_word_table.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "gx/gx_display.h"
#include "gx/gx_window_regs.h"
#include "reg/reg_display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kPanelTilemap = 2;
constexpr u32 kPanelTiles = 3;
// A blend target takes six bits: the four backgrounds, the sprites and the backdrop. The window
// planes in kAllLayers take five, because a window has no backdrop bit and its sixth bit switches
// the colour effect on inside it.
constexpr u32 kAllPlanes = 0x3F;
constexpr u32 kAllLayers = 0x1F;
constexpr s32 kDim = -10;
constexpr s32 kAlphaFull = 124;
constexpr s32 kRowPixels = 24;
constexpr s32 kRing = PHRASE_LIST_RING_ROWS;
// 26 tiles of 8 pixels. The right column starts at pixel 112, which leaves 96 pixels for its
// words.
constexpr s32 kListWidth = 208;
// Ring row of the first visible word row while the layer's Y offset is 0. Five rows of 24 pixels
// from here end at 168.
constexpr s32 kRingTop = 48;
constexpr u32 kWordLength = 32;

enum PanelAnimation : u16 {
    ANIM_GROUP_CURSOR = 4,
    ANIM_LETTER_CURSOR = 6,
    ANIM_LIST_CURSOR = 8,
    ANIM_DOWN_ARROW = 10,
    ANIM_UP_ARROW = 11,
    ANIM_BACK_CURSOR = 16,
};

// Phase of the two-part open and close moves. STEP_IDLE is 0, so the memset in PhraseWordPanel_New
// leaves a new panel idle. STEP_RAISE and STEP_DIM mark the second half, where a poll goes
// straight to the second tween instead of starting it again.
enum PanelStep : u32 {
    STEP_IDLE,
    STEP_BRIGHTEN_THEN_RAISE,
    STEP_RAISE,
    STEP_LOWER_THEN_DIM,
    STEP_DIM,
};

// Packs three palette indexes into one word for the printer: Colours(1, 2, 15) gives 0x0001020F.
// The background index has to match the colour the window was filled with, or a box shows behind
// the text.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    return letter << 16 | shadow << 8 | background;
}

// Splits the spare width evenly: a 40 pixel text in a 72 pixel window starts at x 16. The
// comparison is signed, so a text wider than the window starts at 0 rather than at a huge unsigned
// x. A null text or an unloaded font leaves the window's fill as it is.
void PrintCentred(Window *window, const String *text, u32 width, u32 colours)
{
    if (text == nullptr || !Font_IsLoaded(0)) {
        return;
    }
    const s32 w = Font_GetStringWidth(0, text, 0);
    const u32 x = w < static_cast<s32>(width) ? static_cast<u32>(static_cast<s32>(width) - w) / 2 : 0;
    TextPrinter_AddWithColors(window, 0, text, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
}

// Decides between the normal and the greyed label colours. Mode 0 reads cell as a group, any other
// mode as an initial. Without a table every cell counts as empty.
bool HasWords(const PhraseWordPanel *panel, u32 listMode, u32 cell)
{
    if (panel->table == nullptr) {
        return false;
    }
    return (listMode == 0 ? PhraseWordTable_GetGroupCount(panel->table, cell)
                          : PhraseWordTable_GetLetterCount(panel->table, cell))
        != 0;
}

void DrawGroupPage(PhraseWordPanel *panel, MessageLoader *names, u16 firstTile)
{
    BgConfig *config = panel->config;
    for (u32 g = 0; g < PHRASE_GROUP_COUNT; ++g) {
        Window *window = &panel->groups[g];
        // Each window is 9 by 2 tiles and owns 18 tiles, hence the step in firstTile. Group 7 is
        // column 1 of row 2, so it sits at tile (11, 15) and begins 126 tiles after the first.
        Window_Add(config, window, PHRASE_LAYER_PANEL, static_cast<u8>(1 + 10 * (g % 3)), static_cast<u8>(9 + 3 * (g / 3)),
            9, 2, 11, static_cast<u16>(firstTile + 18 * g));
        Window_FillColor(window, 15);
        const bool words = HasWords(panel, 0, g);
        // Entries 0 to 11 are the group names in table order; entry 12 stands in for the name of a
        // group that has no words.
        String *name = names != nullptr ? MessageLoader_GetNewString(names, words ? g : 12) : nullptr;
        PrintCentred(window, name, 72, words ? Colours(1, 2, 15) : Colours(3, 4, 15));
        if (name != nullptr) {
            String_Free(name);
        }
        Window_PutAndCopy(window);
    }
}

void DrawLetterPage(PhraseWordPanel *panel, u16 firstTile)
{
    Window *window = &panel->letters;
    // Tile column 34 lies on the second 32-tile page, out of view until the layer has slid 256
    // pixels. The window takes 25 * 8 = 200 tiles.
    Window_Add(panel->config, window, PHRASE_LAYER_PANEL, 34, 10, 25, 8, 11, firstTile);
    Window_FillColor(window, 15);
    // Room for one character and the terminator. The same string is refilled for each cell, which
    // works because the instant mode draws the text before the call returns.
    String *letter = String_New(2, PhraseInputDisplay_GetHeap(panel->display));
    for (u32 cell = 0; cell < LetterGrid_GetCount() && letter != nullptr && Font_IsLoaded(0); ++cell) {
        String_Clear(letter);
        String_AppendChar(letter, LetterGrid_GetCharacter(cell));
        s32 x = 0;
        s32 y = 0;
        LetterGrid_GetPosition(cell, &x, &y);
        const u32 colours = HasWords(panel, 1, cell) ? Colours(1, 2, 15) : Colours(3, 4, 15);
        TextPrinter_AddWithColors(window, 0, letter, static_cast<u32>(x + 3), static_cast<u32>(y),
            TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    }
    if (letter != nullptr) {
        String_Free(letter);
    }
    Window_PutAndCopy(window);
}

void DrawBackLabels(PhraseWordPanel *panel, MessageLoader *names, u16 firstTile)
{
    String *label = names != nullptr ? MessageLoader_GetNewString(names, 13) : nullptr;
    for (u32 n = 0; n < 2; ++n) {
        Window *window = &panel->back[n];
        // Column 44 is column 12 one page further right, so the button appears at the same place
        // on the screen whichever page is shown.
        Window_Add(panel->config, window, PHRASE_LAYER_PANEL, n == 0 ? 12 : 44, 21, 8, 2, 11,
            static_cast<u16>(firstTile + 16 * n));
        Window_FillColor(window, 15);
        PrintCentred(window, label, 64, Colours(1, 2, 15));
        Window_PutAndCopy(window);
    }
    if (label != nullptr) {
        String_Free(label);
    }
}

void PlaceSprite(SpriteHandle *sprite, s32 x, s32 y, u16 animation)
{
    PhraseSprite_Place(sprite, static_cast<s16>(x), static_cast<s16>(y), animation);
}

// ---- word list ----

u32 ListCount(const PhraseWordListView *view)
{
    return PhraseInput_GetCurrentListCount(view->app);
}

void ClearRows(PhraseWordListView *view, s32 from, s32 to)
{
    // A range that passes the ring's end is two fills.
    from = ((from % kRing) + kRing) % kRing;
    to = ((to % kRing) + kRing) % kRing;
    if (from <= to) {
        Window_FillRectWithColor(&view->list, 0, 0, static_cast<u16>(from), kListWidth, static_cast<u16>(to - from));
    } else {
        Window_FillRectWithColor(&view->list, 0, 0, static_cast<u16>(from), kListWidth, static_cast<u16>(kRing - from));
        Window_FillRectWithColor(&view->list, 0, 0, 0, kListWidth, static_cast<u16>(to));
    }
}

// Draws one list word at a ring row, which may be negative or past the end. The index counts
// through the whole current list, not the screen, and its parity picks the column. An index past
// the list draws nothing, so a short last row keeps its cleared background.
void DrawWord(PhraseWordListView *view, u32 index, s32 row)
{
    if (view->word == nullptr || !Font_IsLoaded(0) || index >= ListCount(view)) {
        return;
    }
    row = ((row % kRing) + kRing) % kRing;
    const u16 x = (index % 2) == 1 ? 112 : 0;
    String_Clear(view->word);
    PhraseInput_GetListWordText(view->app, index, view->word);
    // A word is 16 pixels high, so row 240 is the last one where it fits whole.
    if (row <= kRing - 16) {
        TextPrinter_AddWithColors(&view->list, 0, view->word, x, static_cast<u32>(row), TEXT_PRINTER_INSTANT_NO_COPY,
            Colours(1, 2, 0), nullptr);
        return;
    }
    // Past row 240 the word would cross the ring's end: drawn aside, then
    // its top rows at the end and the rest at the start.
    if (view->scratch.pixels == nullptr) {
        return;
    }
    Window_FillColor(&view->scratch, 0);
    TextPrinter_AddWithColors(&view->scratch, 0, view->word, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, Colours(1, 2, 0),
        nullptr);
    // At row 248, for example, topRows is 8: the first 8 pixel rows go to 248..255 and the other
    // 8, read from row 8 of the scratch, go to 0..7.
    const u16 topRows = static_cast<u16>(kRing - row);
    const u16 width = static_cast<u16>(Window_GetWidth(&view->scratch) * 8);
    const u16 height = static_cast<u16>(Window_GetHeight(&view->scratch) * 8);
    Window_BlitBitmapRect(&view->list, view->scratch.pixels, 0, 0, width, height, x, static_cast<u16>(row), width,
        topRows);
    Window_BlitBitmapRect(&view->list, view->scratch.pixels, 0, topRows, width, height, x, 0, width,
        static_cast<u16>(16 - topRows));
}

// Each arrow needs both the caller's wish and a list that continues in its direction, so a list
// that fits on one page shows neither.
void ShowArrows(PhraseWordListView *view, bool shown)
{
    PhraseSprite_Show(view->upArrow, shown && PhraseInput_IsListScrolled(view->app) != 0);
    PhraseSprite_Show(view->downArrow, shown && PhraseInput_CanListScrollDown(view->app) != 0);
}

} // namespace

// Allocates the panel and copies what it needs from the display; no graphics are touched until
// PhraseWordPanel_Setup. The zeroed memory and the initialised windows let PhraseWordPanel_Free
// run even if setup never did. Returns null when the heap is full.
PhraseWordPanel *PhraseWordPanel_New(PhraseInputDisplay *display, u32 heapId)
{
    auto *panel = static_cast<PhraseWordPanel *>(Heap_AllocFromHead(heapId, sizeof(PhraseWordPanel)));
    if (panel == nullptr) {
        return nullptr;
    }
    std::memset(panel, 0, sizeof(*panel));
    panel->display = display;
    panel->app = display->app;
    panel->table = display->table;
    panel->config = PhraseInputDisplay_GetBgConfig(display);
    for (Window &window : panel->groups) {
        Window_Init(&window);
    }
    Window_Init(&panel->letters);
    Window_Init(&panel->back[0]);
    Window_Init(&panel->back[1]);
    return panel;
}

void PhraseWordPanel_Free(PhraseWordPanel *panel)
{
    if (panel == nullptr) {
        return;
    }
    // The tweens live inside the panel, so their tasks must stop before its memory is freed; a
    // running one would go on using it.
    PhraseTween_Stop(&panel->brightness.task);
    PhraseTween_Stop(&panel->alpha.task);
    PhraseTween_Stop(&panel->scroll.task);
    if (panel->cursor != nullptr) {
        SpriteHandle_Delete(panel->cursor);
    }
    for (Window &window : panel->groups) {
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    for (Window *window : { &panel->letters, &panel->back[0], &panel->back[1] }) {
        if (Window_IsInUse(window)) {
            Window_Remove(window);
        }
    }
    Heap_Free(panel);
}

// Loads the panel's graphics, draws both pages behind the background tiles, and leaves the panel
// dimmed and lowered, ready for StartOpen. The tilemap goes to VRAM last, once the windows have
// been added to it.
void PhraseWordPanel_Setup(PhraseWordPanel *panel)
{
    BgConfig *config = panel->config;
    const u32 heap = PhraseInputDisplay_GetHeap(panel->display);
    u32 tiles = 0;
    if (PhraseGraphics_Readable(kPanelTilemap) && PhraseGraphics_Readable(kPanelTiles)) {
        Graphics_LoadBgTilemap(PHRASE_GRAPHICS_ARCHIVE, kPanelTilemap, config, PHRASE_LAYER_PANEL, 0, 0,
            PhraseGraphics_Compressed(kPanelTilemap), heap);
        // The loader's result is a size in bytes and a 16-colour tile takes 32, so 4096 bytes put
        // the first window tile at 128, the letters at 344 and the back labels at 544. The clamp
        // below keeps tile 0 free when nothing was loaded and keeps the last label tile within
        // 1024.
        tiles = Graphics_LoadBgTiles(PHRASE_GRAPHICS_ARCHIVE, kPanelTiles, config, PHRASE_LAYER_PANEL, 0, 0,
            PhraseGraphics_Compressed(kPanelTiles), heap);
    }
    // 216 group tiles, 200 letter tiles and 32 back-label tiles follow.
    const u16 t = static_cast<u16>(std::clamp<u32>(tiles / 32, 1, 1024 - 448));
    MessageLoader *names = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, PHRASE_GROUP_BANK, heap);
    DrawGroupPage(panel, names, t);
    DrawLetterPage(panel, static_cast<u16>(t + 216));
    DrawBackLabels(panel, names, static_cast<u16>(t + 416));
    if (names != nullptr) {
        MessageLoader_Free(names);
    }
    // An offset of -4 shifts the picture 4 pixels to the right.
    Bg_SetOffset(config, PHRASE_LAYER_PANEL, BG_OP_SET_X, -4);
    Bg_SetOffset(config, PHRASE_LAYER_PANEL, BG_OP_SET_Y, 2);
    panel->cursor = PhraseInputDisplay_AddSprite(panel->display, 0, 48, 54, 2, 1, ANIM_GROUP_CURSOR);
    GX_SetBlendBrightness(&DisplayRegisters.main.blend, DISPLAY_LAYER_BG1, kDim);
    // Window 0 keeps the panel layer out of the rows from 160 down. While the panel is lowered,
    // its back button starts at 168 - 2 = 166 and is hidden; raising it by 24 brings the button to
    // 142..158.
    GX_SetWindow0Rect(0, 0, 255, 160);
    GX_SetWindow0InsidePlanes(kAllLayers, 1);
    GX_SetWindowOutsidePlanes(kAllLayers & ~DISPLAY_LAYER_BG1, 1);
    GX_SetVisibleWindows(1);
    Bg_CopyTilemapToVram(config, PHRASE_LAYER_PANEL);
}

// Positions are screen pixels for the raised panel, whose Y offset is 26. Group 0's window starts
// at (12, 46) there and is 72 by 16, so its centre is (48, 54); the next columns and rows follow
// at 80 and 24 pixels. The letter and back positions rest on the same offsets, so moving a window
// means changing the numbers here too.
void PhraseWordPanel_MoveCursor(PhraseWordPanel *panel, u32 cell)
{
    if (cell == PHRASE_PANEL_BACK) {
        PlaceSprite(panel->cursor, 132, 150, ANIM_BACK_CURSOR);
    } else if (PhraseInput_GetListMode(panel->app) == 1) {
        s32 x = 0;
        s32 y = 0;
        LetterGrid_GetPosition(cell, &x, &y);
        PlaceSprite(panel->cursor, x + 26, y + 62, ANIM_LETTER_CURSOR);
    } else {
        const u32 g = std::min<u32>(cell, PHRASE_GROUP_COUNT - 1);
        PlaceSprite(panel->cursor, static_cast<s32>(80 * (g % 3) + 48), static_cast<s32>(24 * (g / 3) + 54),
            ANIM_GROUP_CURSOR);
    }
}

// Showing the cursor also picks the animation that fits the current list mode, which may have
// changed while it was hidden. On the back button the animation is left alone, as MoveCursor has
// set it.
void PhraseWordPanel_ShowCursor(PhraseWordPanel *panel, u32 shown)
{
    PhraseSprite_Show(panel->cursor, shown != 0);
    if (shown != 0 && PhraseInput_GetPanelCursor(panel->app) != PHRASE_PANEL_BACK) {
        PhraseSprite_SetAnimation(panel->cursor,
            PhraseInput_GetListMode(panel->app) == 1 ? ANIM_LETTER_CURSOR : ANIM_GROUP_CURSOR);
    }
}

// Starts the first half of opening only. IsOpenDone starts the raise, so it has to be polled until
// it returns 1.
void PhraseWordPanel_StartOpen(PhraseWordPanel *panel)
{
    BrightnessTween_Start(&panel->brightness, DISPLAY_LAYER_BG1, kDim, 0, 16);
    panel->step = STEP_BRIGHTEN_THEN_RAISE;
}

u32 PhraseWordPanel_IsOpenDone(PhraseWordPanel *panel)
{
    if (panel->step == STEP_BRIGHTEN_THEN_RAISE) {
        if (BrightnessTween_Poll(&panel->brightness) == 0) {
            return 0;
        }
        // Takes the Y offset from 2 to 26. The poll below runs in this same call, so the raise
        // follows the brightening without an idle frame.
        BgScrollTween_Start(&panel->scroll, panel->config, PHRASE_LAYER_PANEL, BG_OP_SET_Y, 24, 6);
        panel->step = STEP_RAISE;
    }
    if (BgScrollTween_Poll(&panel->scroll) == 0) {
        return 0;
    }
    panel->step = STEP_IDLE;
    return 1;
}

// The reverse of opening: the panel drops by 24 first and IsCloseDone then dims it. It expects the
// panel to be raised, since the tween moves by a distance and not to a fixed offset.
void PhraseWordPanel_StartClose(PhraseWordPanel *panel)
{
    BgScrollTween_Start(&panel->scroll, panel->config, PHRASE_LAYER_PANEL, BG_OP_SET_Y, -24, 6);
    panel->step = STEP_LOWER_THEN_DIM;
}

// Polls whichever half is running. The dimming starts once, on the call that finds the drop
// finished, and step then keeps later calls from restarting it.
u32 PhraseWordPanel_IsCloseDone(PhraseWordPanel *panel)
{
    if (panel->step == STEP_LOWER_THEN_DIM) {
        if (BgScrollTween_Poll(&panel->scroll) == 0) {
            return 0;
        }
        BrightnessTween_Start(&panel->brightness, DISPLAY_LAYER_BG1, 0, kDim, 16);
        panel->step = STEP_DIM;
    }
    if (BrightnessTween_Poll(&panel->brightness) == 0) {
        return 0;
    }
    panel->step = STEP_IDLE;
    return 1;
}

// Dims the panel where it stands, without lowering it and without using step. It shares the
// brightness tween with opening and closing, so it must not overlap them.
void PhraseWordPanel_StartDim(PhraseWordPanel *panel)
{
    BrightnessTween_Start(&panel->brightness, DISPLAY_LAYER_BG1, 0, kDim, 16);
}

u32 PhraseWordPanel_IsDimDone(PhraseWordPanel *panel)
{
    return BrightnessTween_Poll(&panel->brightness);
}

void PhraseWordPanel_StartFadeOut(PhraseWordPanel *panel)
{
    AlphaFadeTween_Start(&panel->alpha, DISPLAY_LAYER_BG1, kAllPlanes, kAlphaFull, 0, 12);
}

u32 PhraseWordPanel_IsFadeOutDone(PhraseWordPanel *panel)
{
    if (AlphaFadeTween_Poll(&panel->alpha) == 0) {
        return 0;
    }
    // The layer goes off only after the fade has ended; sooner would cut the fade short.
    Bg_ToggleLayer(PHRASE_LAYER_PANEL, 0);
    return 1;
}

void PhraseWordPanel_StartFadeIn(PhraseWordPanel *panel)
{
    // The blend is set to fully transparent before the layer comes on, so the panel does not flash
    // at full strength before the tween takes over.
    GX_SetBlendAlpha(&DisplayRegisters.main.blend, DISPLAY_LAYER_BG1, kAllPlanes, 0, 16);
    Bg_ToggleLayer(PHRASE_LAYER_PANEL, 1);
    AlphaFadeTween_Start(&panel->alpha, DISPLAY_LAYER_BG1, kAllPlanes, 0, kAlphaFull, 12);
}

u32 PhraseWordPanel_IsFadeInDone(PhraseWordPanel *panel)
{
    return AlphaFadeTween_Poll(&panel->alpha);
}

// The list mode must already be the new one: mode 1 slides from offset -4 to 252, any other mode
// back again. The scroll tween is the one used for raising and lowering, so the two moves cannot
// run together.
void PhraseWordPanel_StartPageSlide(PhraseWordPanel *panel)
{
    const s32 distance = PhraseInput_GetListMode(panel->app) == 1 ? 256 : -256;
    BgScrollTween_Start(&panel->scroll, panel->config, PHRASE_LAYER_PANEL, BG_OP_SET_X, distance, 16);
}

u32 PhraseWordPanel_IsPageSlideDone(PhraseWordPanel *panel)
{
    return BgScrollTween_Poll(&panel->scroll);
}

// Jumps to the page of the current list mode, at the same two offsets where the slide ends.
void PhraseWordPanel_ShowPage(PhraseWordPanel *panel)
{
    Bg_SetOffset(panel->config, PHRASE_LAYER_PANEL, BG_OP_SET_X, PhraseInput_GetListMode(panel->app) == 1 ? 252 : -4);
}

void PhraseWordPanel_ResetY(PhraseWordPanel *panel)
{
    Bg_SetOffset(panel->config, PHRASE_LAYER_PANEL, BG_OP_SET_Y, 2);
}

// Like the panel, the view is zeroed and its windows initialised so it can be freed before setup.
// If the word string cannot be allocated the view is still returned, and DrawWord then draws
// nothing.
PhraseWordListView *PhraseWordListView_New(PhraseInputDisplay *display, u32 heapId)
{
    auto *view = static_cast<PhraseWordListView *>(Heap_AllocFromHead(heapId, sizeof(PhraseWordListView)));
    if (view == nullptr) {
        return nullptr;
    }
    std::memset(view, 0, sizeof(*view));
    view->display = display;
    view->app = display->app;
    view->table = display->table;
    view->config = PhraseInputDisplay_GetBgConfig(display);
    Window_Init(&view->list);
    Window_Init(&view->scratch);
    view->word = String_New(kWordLength, heapId);
    return view;
}

// Stops the tweens before anything they might use is released, then frees the sprites, string and
// windows that exist, and the view itself last.
void PhraseWordListView_Free(PhraseWordListView *view)
{
    if (view == nullptr) {
        return;
    }
    PhraseTween_Stop(&view->alpha.task);
    PhraseTween_Stop(&view->scroll.task);
    for (SpriteHandle *sprite : { view->cursor, view->upArrow, view->downArrow }) {
        if (sprite != nullptr) {
            SpriteHandle_Delete(sprite);
        }
    }
    if (view->word != nullptr) {
        String_Free(view->word);
    }
    for (Window *window : { &view->list, &view->scratch }) {
        if (window->pixels != nullptr) {
            Window_Remove(window); // the scratch surface is on no layer
        }
    }
    Heap_Free(view);
}

void PhraseWordListView_Setup(PhraseWordListView *view)
{
    BgConfig *config = view->config;
    // Tile 0 is made blank and fills the whole map, so the area around the list stays empty. The
    // list window's own tiles therefore begin at 1.
    Bg_FillTiles(config, PHRASE_LAYER_LIST, 0, 1, 0);
    Bg_FillTilemapRect(config, PHRASE_LAYER_LIST, 0, 0, 0, 32, 32, 12);
    // 32 tiles high is the full 256 pixels of the layer's map. The hardware wraps the layer at the
    // same height as the ring, which is what lets rows be reused while scrolling.
    Window_Add(config, &view->list, PHRASE_LAYER_LIST, 4, 0, 26, 32, 12, 1);
    Window_AddOffscreen(config, &view->scratch, 12, 4, 1, 0);
    Window_FillColor(&view->list, 0);
    Window_WriteTilemap(&view->list);
    Window_LoadPixels(&view->list);
    Bg_CopyTilemapToVram(config, PHRASE_LAYER_LIST);
    view->cursor = PhraseInputDisplay_AddSprite(view->display, 0, 72, 56, 3, 2, ANIM_LIST_CURSOR);
    view->upArrow = PhraseInputDisplay_AddSprite(view->display, 0, 240, 64, 4, 2, ANIM_UP_ARROW);
    view->downArrow = PhraseInputDisplay_AddSprite(view->display, 0, 240, 144, 4, 2, ANIM_DOWN_ARROW);
    Bg_ToggleLayer(PHRASE_LAYER_LIST, 0);
}

// Draws up to ten words, two to a row, at ring rows 48 to 144, and puts the layer, ring and first
// back to their starting values together. From then on ring equals the layer's Y offset plus 48,
// modulo 256, whenever no scroll is running; StartScroll depends on this.
void PhraseWordListView_DrawFirstPage(PhraseWordListView *view)
{
    if (!Window_IsInUse(&view->list)) {
        return;
    }
    Window_FillColor(&view->list, 0);
    view->ring = kRingTop;
    view->first = 0;
    Bg_SetOffset(view->config, PHRASE_LAYER_LIST, BG_OP_SET_Y, 0);
    const u32 count = std::min<u32>(ListCount(view), 10);
    for (u32 i = 0; i < count; ++i) {
        DrawWord(view, i, kRingTop + kRowPixels * static_cast<s32>(i / 2));
    }
    Window_LoadPixels(&view->list);
}

// Must be paired with a fade-out: a second fade-in before that would save the list's own window
// settings over those of the panel.
void PhraseWordListView_StartFadeIn(PhraseWordListView *view)
{
    GX_SetBlendAlpha(&DisplayRegisters.main.blend, DISPLAY_LAYER_BG2, kAllPlanes, 0, 16);
    Bg_ToggleLayer(PHRASE_LAYER_LIST, 1);
    // Confines the list to rows 46 to 175, so ring rows drawn ahead of a scroll stay unseen until
    // they move into this band.
    GX_SetWindow1Rect(0, 46, 255, 176);
    GX_SetWindow1InsidePlanes(kAllLayers, 1);
    // The low six bits of the register are the five outside planes and the effect bit. They are
    // read before the call below overwrites them, and IsFadeOutDone splits them again to restore
    // both.
    view->savedOutside = DisplayRegisters.main.winout & 0x3F;
    view->savedWindows = GX_GetVisibleWindows();
    GX_SetWindowOutsidePlanes(kAllLayers & ~DISPLAY_LAYER_BG2, 1);
    // Value 2 enables window 1 alone, so the panel's window 0 is off while the list is up.
    GX_SetVisibleWindows(2);
    view->fadingOut = 0;
    AlphaFadeTween_Start(&view->alpha, DISPLAY_LAYER_BG2, kAllPlanes, 0, kAlphaFull, 12);
}

u32 PhraseWordListView_IsFadeInDone(PhraseWordListView *view)
{
    return AlphaFadeTween_Poll(&view->alpha);
}

void PhraseWordListView_StartFadeOut(PhraseWordListView *view)
{
    view->fadingOut = 1;
    AlphaFadeTween_Start(&view->alpha, DISPLAY_LAYER_BG2, kAllPlanes, kAlphaFull, 0, 12);
}

u32 PhraseWordListView_IsFadeOutDone(PhraseWordListView *view)
{
    if (AlphaFadeTween_Poll(&view->alpha) == 0) {
        return 0;
    }
    // The flag limits the clean-up to once per fade-out; later polls return 1 without writing old
    // window settings over newer ones.
    if (view->fadingOut != 0) {
        Bg_ToggleLayer(PHRASE_LAYER_LIST, 0);
        GX_SetWindowOutsidePlanes(view->savedOutside & 0x1F, view->savedOutside >> 5 & 1);
        GX_SetVisibleWindows(view->savedWindows);
        view->fadingOut = 0;
    }
    return 1;
}

void PhraseWordListView_ShowSprites(PhraseWordListView *view, u32 shown)
{
    PhraseSprite_Show(view->cursor, shown != 0);
    ShowArrows(view, shown != 0);
}

// Takes a position on the screen, 0 to 9, not an index into the list. Position 5 is the right
// column of the third row: x 184, y 56 + 48 = 104.
void PhraseWordListView_MoveCursor(PhraseWordListView *view, u32 screenIndex)
{
    PlaceSprite(view->cursor, (screenIndex % 2) == 1 ? 184 : 72, static_cast<s32>(56 + 24 * (screenIndex / 2)),
        ANIM_LIST_CURSOR);
}

// Draws the rows about to appear, moves ring and first to the new position at once, then starts
// the layer moving. Five visible rows and five incoming ones take 240 of the 256 ring rows, so a
// full page never overwrites words still on screen. It needs the previous scroll to have finished.
void PhraseWordListView_StartScroll(PhraseWordListView *view, s32 rows)
{
    // The cursor never scrolls more than a page; anything else is clamped
    // so the ring rows drawn stay inside the window.
    const s32 d = std::clamp(rows, -5, 5);
    if (Window_IsInUse(&view->list) && d != 0) {
        const u32 count = ListCount(view);
        if (d < 0) {
            // Rows above the first visible one. Near the top of the list, index can fall below 0;
            // the check must come before the cast, which would turn it into a huge number.
            const s32 from = view->ring + kRowPixels * d;
            ClearRows(view, from, view->ring);
            for (s32 i = 0; i < -2 * d; ++i) {
                const s32 index = view->first + 2 * d + i;
                if (index >= 0) {
                    DrawWord(view, static_cast<u32>(index), from + kRowPixels * (i / 2));
                }
            }
        } else {
            // The row just under the five visible ones. On a fresh page with d = 1, rows 168..191
            // are cleared and words 10 and 11 drawn there; ring becomes 72 and first 2.
            const s32 from = view->ring + 5 * kRowPixels;
            ClearRows(view, from, from + kRowPixels * d);
            for (s32 i = 0; i < 2 * d; ++i) {
                const u32 index = static_cast<u32>(view->first + 10 + i);
                if (index < count) {
                    DrawWord(view, index, from + kRowPixels * (i / 2));
                }
            }
        }
        view->ring = ((view->ring + kRowPixels * d) % kRing + kRing) % kRing;
        view->first += 2 * d;
        Window_LoadPixels(&view->list);
    }
    // The duration grows with the distance, so each row takes equally long.
    BgScrollTween_Start(&view->scroll, view->config, PHRASE_LAYER_LIST, BG_OP_SET_Y, kRowPixels * d,
        4 * std::abs(d));
}

u32 PhraseWordListView_IsScrollDone(PhraseWordListView *view)
{
    if (BgScrollTween_Poll(&view->scroll) == 0) {
        return 0;
    }
    // The arrows are brought up to date only once the list has come to rest.
    ShowArrows(view, true);
    return 1;
}
