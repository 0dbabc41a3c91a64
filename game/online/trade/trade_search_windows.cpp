// The search screens' drawing over the exchange's display: their layers,
// the text frames, the lower screen's frame and a few text windows, each
// printed with its bank-671 entry; the trainers on the touch screen are
// the display's. Nothing is drawn without a display.
#include "game/online/trade/trade_search_screens.h"

#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/online/trade/trade_exchange_app.h"
#include "game/online/trade/trade_exchange_display.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <iterator>

namespace {

constexpr u32 kColours = 0xF0E00;

constexpr TradeLayer kLayers[] = { { 0, 31, 0, 0, 0, 0 }, { 1, 30, 2, 1, 0, 0 }, { 2, 29, 2, 2, 0, 0 },
    { 4, 30, 4, 0, 0, 0 }, { 5, 28, 0, 2, 1, 0 } };

// The windows of one drawn screen, allocated by TradeSearch_Draw, held in work->screenData and
// freed by TradeSearch_Undraw. A null screenData means nothing is drawn.
struct SearchWindows {
    Window windows[TRADE_SEARCH_WINDOWS];
    u32 count;
};

SearchWindows *Windows(TradeExchangeWork *work)
{
    return static_cast<SearchWindows *>(work->screenData);
}

// A display whose bg is still null counts as no display, so callers test one pointer only.
TradeExchangeDisplay *Display(TradeExchangeWork *work)
{
    auto *display = static_cast<TradeExchangeDisplay *>(work->display);
    return display != nullptr && display->bg != nullptr ? display : nullptr;
}

} // namespace

void TradeSearch_Draw(TradeExchangeWork *work, const TradeSearchPicture &picture, const TradeTextWindow *windows,
    u32 count)
{
    // A screen already drawn stays as it is; TradeSearch_Undraw has to run before another picture
    // can be drawn.
    if (Display(work) == nullptr || work->screenData != nullptr) {
        return;
    }
    TradeExchange_InitLayers(work, kLayers, std::size(kLayers));
    TradeExchange_LoadPalette(picture.palette, GRAPHICS_PALETTE_MAIN_BG, 0);
    TradeExchange_LoadTiles(work, picture.tiles, 1);
    TradeExchange_LoadTilemap(work, picture.tilemap, 1);
    TradeExchange_LoadTextFrames(work);
    TradeExchange_LoadLowerFrame(work);
    auto *own = static_cast<SearchWindows *>(Heap_AllocFromHead(TRADE_EXCHANGE_HEAP, sizeof(SearchWindows)));
    if (own == nullptr) {
        return;
    }
    own->count = count < TRADE_SEARCH_WINDOWS ? count : TRADE_SEARCH_WINDOWS;
    // Stored, with its count, before the loop: TradeSearch_Print finds the windows through
    // screenData and turns away any index at or past count.
    work->screenData = own;
    for (u32 i = 0; i < own->count; i++) {
        Window_Init(&own->windows[i]);
        Window_AddFromTemplate(Display(work)->bg, &own->windows[i], &windows[i].place);
        TradeSearch_Print(work, i, windows[i].entry, windows[i].alignment, 0, 0, true);
    }
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_OBJ, 1);
    Display_ShowSubLayers(DISPLAY_LAYER_OBJ | DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1, 1);
}

// Prints over what the window holds unless clear is set, so several entries can share a window at
// different positions. Entry 0 prints no text but still clears if asked and copies the window out.
// Values the entry shows must already be in the display's template.
void TradeSearch_Print(TradeExchangeWork *work, u32 window, u32 entry, u32 alignment, u32 x, u32 y, bool clear)
{
    SearchWindows *own = Windows(work);
    TradeExchangeDisplay *display = Display(work);
    if (own == nullptr || display == nullptr || window >= own->count || !Window_IsInUse(&own->windows[window])) {
        return;
    }
    Window *w = &own->windows[window];
    if (clear) {
        Window_FillColor(w, 0);
    }
    if (entry != 0) {
        String *raw = TradeExchange_NewMessage(work, entry);
        String *text = String_New(180, TRADE_EXCHANGE_HEAP);
        // Either string may be null when its allocation fails. The text is then left out, the
        // other string is still freed below and the window is still put on screen.
        if (raw != nullptr && text != nullptr) {
            StringTemplate_Format(display->strings, text, raw);
            Window_PrintAligned(w, text, x, y, alignment, kColours);
        }
        if (text != nullptr) {
            String_Free(text);
        }
        if (raw != nullptr) {
            String_Free(raw);
        }
    }
    Window_PutAndCopy(w);
}

void TradeSearch_Undraw(TradeExchangeWork *work)
{
    // The record is the sign that the screen was drawn, so a call without it, or a second call,
    // frees nothing.
    if (SearchWindows *own = Windows(work); own != nullptr) {
        for (u32 i = 0; i < own->count; i++) {
            if (Window_IsInUse(&own->windows[i])) {
                Window_Remove(&own->windows[i]);
            }
        }
        // The windows are removed first because the loop reads them from this block. The layers go
        // last, with the same kLayers table that set them up.
        Heap_Free(own);
        work->screenData = nullptr;
        TradeExchange_RemoveMessageWindow(work);
        TradeExchange_FreeLayers(work, kLayers, std::size(kLayers));
    }
}
