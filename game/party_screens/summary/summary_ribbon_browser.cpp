// The summary screen's ribbon browser: the ribbon panel slides down on
// layer 2, a cursor over two visible rows of four steps through the
// creature's ribbons, scrolling a row at a time, with the name,
// description and position of the ribbon under it.
#include "game/party_screens/summary/summary_screen_internal.h"

#include "game/graphics/bg/bg_config.h"
#include "game/party_screens/summary/ribbon_table.h"
#include "game/system/input/input.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

#include <algorithm>

namespace {

constexpr s32 kPanelX = 256;
// The cursor arithmetic below writes the row length 4 and the page size 8 out as literals, so
// changing this constant alone would leave the two disagreeing.
constexpr u32 kVisibleIcons = 8;
constexpr u32 kPositionEnd = 56;

void SetPanel(SummaryScreen *screen, u32 op, s32 value)
{
    if (screen->bgConfig != nullptr) {
        Bg_SetOffset(screen->bgConfig, SUMMARY_PANEL_LAYER, op, value);
    }
}

// The scroll offset doubles as the slide's progress: opening and closing read it back each call
// instead of keeping a frame counter.
s32 PanelY(const SummaryScreen *screen)
{
    return screen->bgConfig != nullptr ? Bg_GetYOffset(screen->bgConfig, SUMMARY_PANEL_LAYER) : 0;
}

void ClearPageWindow(SummaryScreen *screen, u32 id)
{
    if (Window *window = SummaryScreen_GetPageWindow(screen, id)) {
        Window_FillColor(window, 0);
        Window_ClearAndCopyToVram(window);
    }
}

void PrintRibbonText(SummaryScreen *screen, u32 window, u32 entry, u32 colours)
{
    Window *w = SummaryScreen_GetPageWindow(screen, window);
    if (w == nullptr) {
        return;
    }
    Window_FillColor(w, 0);
    // Without a message source or scratch string the window is still blanked and copied, so the
    // previous ribbon's text does not linger.
    if (screen->ribbonMessages != nullptr && screen->scratch != nullptr) {
        MessageLoader_GetString(screen->ribbonMessages, entry, screen->scratch);
        TextPrinter_AddWithColors(w, 0, screen->scratch, 0, 0, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    }
    Window_PutAndCopy(w);
}

// "n / count", its last character at x 56.
void PrintPosition(SummaryScreen *screen, u32 position, u32 count)
{
    Window *w = SummaryScreen_GetPageWindow(screen, 1);
    if (w == nullptr) {
        return;
    }
    Window_FillColor(w, 0);
    // Printed from right to left: each call returns the x where the next piece must end, so a
    // wider count pushes the separator and position further left.
    u32 x = SummaryScreen_PrintNumberEndingAt(screen, w, 186, static_cast<s32>(count), 3, 0, kPositionEnd);
    x = SummaryScreen_PrintNumberEndingAt(screen, w, 185, -1, 0, 0, x);
    SummaryScreen_PrintNumberEndingAt(screen, w, 184, static_cast<s32>(position), 3, 0, x);
    Window_PutAndCopy(w);
}

void RefreshIcons(SummaryScreen *screen)
{
    const u32 n = screen->ribbonCount;
    for (u32 p = 0; p < kVisibleIcons; ++p) {
        // With 10 ribbons and row offset 1, slots 0 to 5 show ribbons 4 to 9, and slots 6 and 7
        // are hidden.
        if (4u * screen->ribbonRowOffset + p < n) {
            SummaryScreen_SetRibbonIcon(screen, SummaryScreen_GetRibbonAt(screen, p), p);
        } else {
            SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_RIBBONS + p, false);
        }
    }
}

} // namespace

// Takes a step of 1, -1, 4 or -4; any other value, such as the 0 used on opening, moves nothing
// but still redraws. ribbonCursor is a slot from 0 to 7 on the visible page, so the ribbon's index
// is 4 * row offset + cursor.
void SummaryScreen_MoveRibbonCursor(SummaryScreen *screen, s32 step)
{
    const u32 n = screen->ribbonCount;
    u32 c = screen->ribbonCursor;
    u32 r = screen->ribbonRowOffset;
    switch (step) {
    case 1:
        // Sideways moves stay within their row, without wrapping, and stop at the last ribbon.
        if (c % 4 != 3 && 4 * r + c + 1 < n) {
            ++c;
        }
        break;
    case -1:
        if (c % 4 != 0) {
            --c;
        }
        break;
    case 4:
        if (c >= 4) {
            if (4 * r + 8 < n) {
                ++r;
                // Scrolling can put the cursor past the end of a short last row, so it falls back
                // to the last ribbon. With 10 ribbons, slot 7 at row 0 becomes index 11 at row 1,
                // and 10 % 4 + 3 = 5 gives index 9.
                if (4 * r + c >= n) {
                    c = n % 4 + 3;
                }
            }
        } else if (4 * r + c + 4 < n) {
            c += 4;
        } else if (n > 4 && n % 4 != 0) {
            // Nothing lies directly below but a shorter lower row exists, so the cursor goes to
            // its last ribbon: with 6 ribbons, slot 3 moves to slot 5.
            c = n % 4 + 3;
        }
        break;
    case -4:
        if (c >= 4) {
            c -= 4;
        } else if (r > 0) {
            --r;
        }
        break;
    default:
        break;
    }
    // Never past the last ribbon, whatever the cursor held before.
    if (n == 0) {
        c = 0;
        r = 0;
    } else if (4 * r + c >= n) {
        // The largest row offset is the number of rows beyond the first two, rounded up: 10
        // ribbons give (10 - 8 + 3) / 4 = 1. The cursor is then fitted to what remains on that
        // page.
        r = n > kVisibleIcons ? std::min<u32>(r, (n - kVisibleIcons + 3) / 4) : 0;
        c = std::min<u32>(n - 1 - 4 * r, kVisibleIcons - 1);
    }
    // Must be worked out before the new offset is stored below, or a scroll would go unnoticed and
    // the icons would stay on the old row.
    const bool rowChanged = r != screen->ribbonRowOffset;
    if (c != screen->ribbonCursor || rowChanged) {
        SummaryScreen_PlaySound(screen, SUMMARY_SOUND_CURSOR);
    }
    // Stored before the icons are refreshed, since RefreshIcons reads the row offset from the
    // screen.
    screen->ribbonCursor = static_cast<u8>(c);
    screen->ribbonRowOffset = static_cast<u8>(r);
    screen->selectedRibbon = static_cast<u8>(SummaryScreen_GetRibbonAt(screen, c));
    // Slot 6, for example, is column 2 of the lower row, at x 196 and y 96.
    SummaryScreen_PlaceSprite(screen, SUMMARY_SPRITE_RIBBON_CURSOR, 132 + 32 * static_cast<s32>(c % 4),
        56 + 40 * static_cast<s32>(c / 4));
    if (rowChanged) {
        RefreshIcons(screen);
    }
    PrintRibbonText(screen, 2, Ribbon_GetInfo(screen->selectedRibbon, RIBBON_COLUMN_NAME), SUMMARY_LIGHT);
    PrintRibbonText(screen, 3, Ribbon_GetDescriptionEntry(screen->args->specialRibbons, screen->selectedRibbon),
        SUMMARY_DARK);
    PrintPosition(screen, 4 * r + c + 1, n);
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_RIBBON_UP, r > 0);
    SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_RIBBON_DOWN, 4 * r + 8 < n);
}

// Runs one step per call and returns true once the browser is ready. It expects subState 0 on the
// first call and leaves it at 2.
bool SummaryScreen_OpenRibbons(SummaryScreen *screen)
{
    switch (screen->subState) {
    case 0:
        SetPanel(screen, BG_OP_SET_X, kPanelX);
        SetPanel(screen, BG_OP_SET_Y, 0);
        SummaryScreen_ShowPageArrows(screen, false);
        for (u32 id : { SUMMARY_WINDOW_ITEM_LABEL, SUMMARY_WINDOW_ITEM, SUMMARY_WINDOW_RIBBON_HINT, SUMMARY_WINDOW_HINT }) {
            SummaryScreen_ClearFixedWindow(screen, id);
        }
        ClearPageWindow(screen, 0);
        SummaryScreen_PlaceHintIcon(screen, -1);
        screen->ribbonCursor = 0;
        screen->ribbonRowOffset = 0;
        screen->subState = 1;
        return false;
    case 1:
        // The offset goes 0, 16, 32, 48 and then straight to 56, which is not a multiple of 16.
        if (PanelY(screen) < 48) {
            SetPanel(screen, BG_OP_ADD_Y, 16);
        } else {
            SetPanel(screen, BG_OP_SET_Y, 56);
            screen->subState = 2;
        }
        return false;
    default:
        SummaryScreen_ShowHint(screen, 181);
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_RIBBON_CURSOR, true);
        SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_RIBBON_MARK, true);
        for (u32 p = kVisibleIcons; p < SUMMARY_RIBBON_ICONS; ++p) {
            SummaryScreen_SetSprite(screen, SUMMARY_SPRITE_RIBBONS + p, false);
        }
        // A step of 0 fills in the name, description, position and arrows for the first ribbon; as
        // the cursor and row were already reset, no sound plays.
        SummaryScreen_MoveRibbonCursor(screen, 0);
        return true;
    }
}

// Mirrors the opening, one step per call until it returns true, and also has to start from
// subState 0.
bool SummaryScreen_CloseRibbons(SummaryScreen *screen)
{
    switch (screen->subState) {
    case 0:
        screen->ribbonCursor = 0;
        screen->ribbonRowOffset = 0;
        for (u32 id : { 1u, 2u, 3u }) {
            ClearPageWindow(screen, id);
        }
        SummaryScreen_ShowHint(screen, -1);
        SummaryScreen_ShowRibbonIcons(screen);
        screen->subState = 1;
        return false;
    case 1:
        // The offset runs 56, 40, 24, 8 and is then set to 0, because another 16 would overshoot.
        if (PanelY(screen) > 8) {
            SetPanel(screen, BG_OP_SUB_Y, 16);
        } else {
            SetPanel(screen, BG_OP_SET_Y, 0);
            screen->subState = 2;
        }
        return false;
    default:
        for (u32 id : { SUMMARY_WINDOW_ITEM_LABEL, SUMMARY_WINDOW_ITEM, SUMMARY_WINDOW_RIBBON_HINT }) {
            SummaryScreen_CopyFixedWindow(screen, id);
        }
        if (Window *w = SummaryScreen_GetPageWindow(screen, 0)) {
            Window_PutAndCopy(w);
        }
        SummaryScreen_ShowHint(screen, 180);
        SummaryScreen_ShowPageArrows(screen, true);
        return true;
    }
}

void SummaryScreen_RunRibbonBrowser(SummaryScreen *screen, u32 *state)
{
    // Directions use key repeat, so holding one keeps moving. The chain allows one move per call,
    // and A or B counts only when no direction fired.
    const u32 repeat = Input_RepeatKeys();
    if ((repeat & INPUT_KEY_LEFT) != 0) {
        SummaryScreen_MoveRibbonCursor(screen, -1);
    } else if ((repeat & INPUT_KEY_RIGHT) != 0) {
        SummaryScreen_MoveRibbonCursor(screen, 1);
    } else if ((repeat & INPUT_KEY_UP) != 0) {
        SummaryScreen_MoveRibbonCursor(screen, -4);
    } else if ((repeat & INPUT_KEY_DOWN) != 0) {
        SummaryScreen_MoveRibbonCursor(screen, 4);
    } else if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
        SummaryScreen_PlaySound(screen, SUMMARY_SOUND_DECIDE);
        // Opening left subState at 2, which would send the close sequence straight to its final
        // step, skipping the slide.
        screen->subState = 0;
        *state = SUMMARY_STATE_CLOSE_RIBBONS;
    }
}
