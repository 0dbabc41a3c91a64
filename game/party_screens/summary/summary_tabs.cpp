// The summary screen's page tabs on the lower screen's first layer: two
// layouts (eight tabs with the contest pages, five without, that one
// shifted 4 pixels left), the touch tests against their squares and the
// short press animation.
#include "game/party_screens/summary/summary_screen_internal.h"

#include "game/graphics/bg/bg_config.h"
#include "game/system/input/touch_hit.h"

namespace {

// Measured in 8-pixel cells: 5 cells make 40 pixels, the side of each square in kRects0 and
// kRects1.
constexpr u32 kTabSize = 5;
constexpr u32 kLayoutShift = 4;
// One bit per colour index with bit 0 clear, so the pixel test in SummaryTabs_GetHeld rejects
// colour 0, the transparent one.
constexpr u16 kOpaque = 0xFFFE;
constexpr u32 kPressWait = 3;

constexpr SummaryTab kLayout0[] = {
    { 0, 1, 1, 4 }, { 1, 1, 2, 10 }, { 2, 2, 5, 15 }, { 3, 3, 10, 18 }, { 4, 2, 17, 18 }, { 5, 3, 22, 15 },
    { 6, 4, 25, 10 }, { 7, 4, 26, 4 },
};
// The order must match kRects1, because a touch result indexes both tables. Pages 4 to 6 are left
// out, so the index is not the page here: tab 4 is page 7.
constexpr SummaryTab kLayout1[] = { { 0, 1, 2, 9 }, { 1, 1, 6, 15 }, { 2, 2, 14, 18 }, { 3, 3, 22, 15 }, { 7, 4, 26, 9 } };

// {top, bottom, left, right}, both ends inclusive.
constexpr u8 kRects0[][4] = { { 32, 71, 8, 47 }, { 80, 119, 16, 55 }, { 120, 159, 40, 79 }, { 144, 183, 80, 119 },
    { 144, 183, 136, 175 }, { 120, 159, 176, 215 }, { 80, 119, 200, 239 }, { 32, 71, 208, 247 } };
// These are screen positions with the shift already taken off: the first tab starts at cell 2, so
// its left edge is 2 x 8 - 4 = 12.
constexpr u8 kRects1[][4] = { { 72, 111, 12, 51 }, { 120, 159, 44, 83 }, { 144, 183, 108, 147 },
    { 120, 159, 172, 211 }, { 72, 111, 204, 243 } };

u8 Layout(const SummaryScreen *screen)
{
    return screen->tabByte & 0x0F;
}

// Any other layout, SUMMARY_NO_TABS included, gives null and a count of 0, which makes the
// drawing, touch and press functions do nothing.
const SummaryTab *Tabs(const SummaryScreen *screen, u32 *count)
{
    switch (Layout(screen)) {
    case 0:
        *count = sizeof kLayout0 / sizeof kLayout0[0];
        return kLayout0;
    case 1:
        *count = sizeof kLayout1 / sizeof kLayout1[0];
        return kLayout1;
    default:
        *count = 0;
        return nullptr;
    }
}

// The layout's squares as the hit tests take them (the right and bottom
// ends one past), closed by the end mark.
void TouchTable(const SummaryScreen *screen, TouchShape *out)
{
    // With no tabs this still picks kRects1, but the count of 0 keeps it from being read and only
    // the end mark is written.
    const u8(*rects)[4] = Layout(screen) == 0 ? kRects0 : kRects1;
    u32 count = 0;
    Tabs(screen, &count);
    for (u32 i = 0; i < count; ++i) {
        out[i].rect = { rects[i][0], static_cast<u8>(rects[i][1] + 1), rects[i][2], static_cast<u8>(rects[i][3] + 1) };
    }
    out[count].rect = { TOUCH_SHAPE_END, 0, 0, 0 };
}

// Decides how a tab looks once its press ends: for an egg only the memo and exit tabs take the
// current look.
bool ShowsAsCurrent(const SummaryScreen *screen, u32 page)
{
    return !SummaryScreen_IsEgg(screen) || page == SUMMARY_PAGE_MEMO || page == SUMMARY_PAGE_EXIT;
}

} // namespace

u32 SummaryTabs_GetCount(const SummaryScreen *screen)
{
    u32 count = 0;
    Tabs(screen, &count);
    return count;
}

// Stores the layout in the low nibble of tabByte and keeps the high one. The other tab functions
// read that nibble, so this has to run before them.
void SummaryTabs_Init(SummaryScreen *screen)
{
    u8 layout = SUMMARY_NO_TABS;
    if (screen->args->mode <= SUMMARY_MODE_VIEW_NO_REORDER) {
        layout = screen->args->contestPages != 0 ? 0 : 1;
    }
    screen->tabByte = static_cast<u8>((screen->tabByte & 0xF0) | layout);
    if (layout == 1 && screen->bgConfig != nullptr) {
        Bg_ScheduleSetOffset(screen->bgConfig, SUMMARY_TAB_LAYER, BG_OP_SET_X, kLayoutShift);
    }
    SummaryTabs_DrawAll(screen);
}

// State picks the picture: 0 plain, 1 current, 2 pressed. Only the tilemap buffer is written; the
// caller schedules the copy that makes it visible.
void SummaryTabs_DrawButton(SummaryScreen *screen, const SummaryTab *tab, u32 state)
{
    if (screen->bgConfig == nullptr || tab == nullptr) {
        return;
    }
    const u32 p = tab->page;
    u16 cells[kTabSize * kTabSize];
    for (u32 i = 0; i < kTabSize; ++i) {
        for (u32 j = 0; j < kTabSize; ++j) {
            // The sheet is 30 tiles wide and starts at tile 30. Two pages share a band of five
            // rows (150 tiles), each with three 5-tile states side by side. Page 3 in state 2
            // starts at 30 + 150 + 15 + 10 = 205.
            const u32 tile = 30 + (p / 2) * 150 + (p % 2) * 15 + state * 5 + i * 30 + j;
            cells[i * kTabSize + j] = static_cast<u16>(tab->palette << 12 | tile);
        }
    }
    Bg_WriteTilemapRect(screen->bgConfig, SUMMARY_TAB_LAYER, cells, tab->x, tab->y, kTabSize, kTabSize);
}

void SummaryTabs_DrawAll(SummaryScreen *screen)
{
    u32 count = 0;
    const SummaryTab *tabs = Tabs(screen, &count);
    if (tabs == nullptr) {
        return;
    }
    for (u32 i = 0; i < count; ++i) {
        SummaryTabs_DrawButton(screen, &tabs[i], 0);
    }
    if (screen->bgConfig != nullptr) {
        Bg_ScheduleTilemapCopy(screen->bgConfig, SUMMARY_TAB_LAYER);
    }
}

s32 SummaryTabs_GetPressed(SummaryScreen *screen)
{
    if (SummaryTabs_GetCount(screen) == 0) {
        return -1;
    }
    // Eight tabs and the end mark: the larger layout fills this exactly.
    TouchShape table[9];
    TouchTable(screen, table);
    return Touch_GetPressedRect(table);
}

// Stricter than SummaryTabs_GetPressed: the touch must also lie on a drawn pixel of the tab, not
// just inside its square. Without a background only the square counts.
s32 SummaryTabs_GetHeld(SummaryScreen *screen)
{
    if (SummaryTabs_GetCount(screen) == 0) {
        return -1;
    }
    TouchShape table[9];
    TouchTable(screen, table);
    const s32 tab = Touch_GetHeldRect(table);
    u32 x = 0;
    u32 y = 0;
    if (tab < 0 || Touch_GetHeldPosition(&x, &y) == 0) {
        return -1;
    }
    if (screen->bgConfig == nullptr) {
        return tab;
    }
    // The layer is drawn shifted in the five-tab layout.
    const u32 layerX = x + (Layout(screen) == 1 ? kLayoutShift : 0);
    return Bg_IsPixelColorInSet(screen->bgConfig, SUMMARY_TAB_LAYER, layerX, y, &kOpaque) ? tab : -1;
}

// Call once a frame until it returns 1. It needs touchedTab set and touchSubState at 0 to start,
// and leaves touchSubState at 2 when done. An index outside the layout ends it at once.
u32 SummaryTabs_UpdatePress(SummaryScreen *screen)
{
    u32 count = 0;
    const SummaryTab *tabs = Tabs(screen, &count);
    if (tabs == nullptr || screen->touchedTab >= count) {
        return 1;
    }
    const SummaryTab *tab = &tabs[screen->touchedTab];
    switch (screen->touchSubState) {
    case 0: {
        SummaryScreen_PlaySound(screen, SUMMARY_SOUND_TAB);
        // Redrawing all tabs as plain first clears the former current tab, so only the touched one
        // stands out.
        SummaryTabs_DrawAll(screen);
        SummaryTabs_DrawButton(screen, tab, 2);
        if (screen->bgConfig != nullptr) {
            Bg_ScheduleTilemapCopy(screen->bgConfig, SUMMARY_TAB_LAYER);
        }
        s32 x = 0;
        s32 y = 0;
        SummaryTabs_GetButtonCentre(screen, &x, &y);
        SummaryScreen_ShowTouchFeedback(screen, Layout(screen) != 0 ? x - static_cast<s32>(kLayoutShift) : x, y);
        screen->touchCounter = 0;
        screen->touchSubState = 1;
        return 0;
    }
    case 1:
        screen->touchSubState = 2;
        return 0;
    default:
        // Three calls are spent counting, so with the two earlier steps the sixth call is the
        // first that can finish, however short the touch.
        if (screen->touchCounter < kPressWait) {
            ++screen->touchCounter;
            return 0;
        }
        SummaryScreen_UpdateTouchFeedback(screen);
        // Holding the tab keeps the animation open; lifting or sliding off its drawn pixels ends
        // it.
        if (SummaryTabs_GetHeld(screen) == static_cast<s32>(screen->touchedTab)) {
            return 0;
        }
        SummaryTabs_DrawButton(screen, tab, ShowsAsCurrent(screen, tab->page) ? 1 : 0);
        if (screen->bgConfig != nullptr) {
            Bg_ScheduleTilemapCopy(screen->bgConfig, SUMMARY_TAB_LAYER);
        }
        return 1;
    }
}

// Gives the centre of touchedTab in layer pixels, without the five-tab shift, which the caller
// takes off itself. Cell (1, 4) gives (28, 52).
void SummaryTabs_GetButtonCentre(const SummaryScreen *screen, s32 *x, s32 *y)
{
    u32 count = 0;
    const SummaryTab *tabs = Tabs(screen, &count);
    if (tabs == nullptr || screen->touchedTab >= count) {
        *x = 0;
        *y = 0;
        return;
    }
    *x = tabs[screen->touchedTab].x * 8 + 20;
    *y = tabs[screen->touchedTab].y * 8 + 20;
}

// Turns a touch result into a page. A result of -1 becomes a huge unsigned index and so gives
// SUMMARY_PAGE_END.
u32 SummaryTabs_GetButtonPage(const SummaryScreen *screen, u32 tab)
{
    u32 count = 0;
    const SummaryTab *tabs = Tabs(screen, &count);
    return tabs != nullptr && tab < count ? tabs[tab].page : static_cast<u32>(SUMMARY_PAGE_END);
}
