// The item and procession pages and their touch button.
#include "game/plaza_lobby/plaza/plaza_lower_screen_internal.h"

#include "g2d_resource/g2d_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

#include <initializer_list>

namespace {

constexpr u32 kPageTilemap = 55;
constexpr u32 kMalePalette = 86;
constexpr u32 kFemalePalette = 87;
// One screen member per look follows from here, so look 1 is member 57. PlazaBoard_Create loads
// them once and PlazaBoard_Draw copies from memory.
constexpr u32 kButtonScreens = 56;
// Item n has its tiles in member n and its tilemap in member 27 + n, so item 26 uses members 26
// and 53.
constexpr u32 kItemScreens = 27;
constexpr u32 kSeatChars = 93;
// Two tilemaps per seat, chosen by kSeatScreenStep: seat 2 has members 100 and 101.
constexpr u32 kSeatScreens = 96;
// The picture's tiles are loaded here and its tilemap is loaded with the same base, so both uses
// must keep the same number.
constexpr u16 kPictureTile = 320;
constexpr u32 kLabelEntry = 63;
constexpr u32 kLabelColours = (15u << 16) | (14u << 8) | 0u;
constexpr u8 kButtonFirstRow = 3;
constexpr u8 kButtonRows = 21;
constexpr u8 kNotPressed = 1;
constexpr u8 kPressed = 2;
constexpr u8 kNoEvent = 0xFF;
const u8 kSeatScreenStep[PLAZA_LOWER_BUTTON_LOOKS] = { 0, 1, 0 };
const s32 kPictureSink[PLAZA_LOWER_BUTTON_LOOKS] = { 0, 9, 6 };
const TouchShape kButtonShape[] = { { { 32, 160, 40, 216 } } };

// Runs inside TouchButtons_Update and just notes the event; PlazaBoard_Step acts on it afterwards.
// The button index is ignored because the board has a single button.
void OnTouch(u32, u32 event, void *data)
{
    static_cast<PlazaTouchBoard *>(data)->event = static_cast<u8>(event);
}

void LoadPictureChars(PlazaLowerScreen *s, u32 member)
{
    if (s->bg != nullptr && PlazaLower_HasMember(s, member)) {
        Graphics_LoadBgTilesFromOpenArchive(s->archive, member, s->bg, PLAZA_LOWER_BG2, kPictureTile, 0, 0, s->heapId);
    }
}

// A profile page loads its own ground (a famous guest's, or the shown
// player's gender's); the button pages go back to the own player's.
void ScheduleOwnPalette(PlazaLowerScreen *s)
{
    // Nothing is loaded here: the member number and the flag are left for a later palette load.
    s->pendingPalette = static_cast<u16>(s->gender == 1 ? kFemalePalette : kMalePalette);
    s->palettePending = 1;
}

void PrintLabel(PlazaLowerScreen *s)
{
    Window *label = &s->board.label;
    // The text needs both the message bank and the font, so without either archive the label keeps
    // its old contents.
    if (!Window_IsInUse(label) || !Archive_Exists(ARCHIVE_ID_MESSAGES) || !Archive_Exists(ARCHIVE_ID_FONTS)) {
        return;
    }
    Window_FillColor(label, 0);
    String *text = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, PLAZA_LOWER_BANK, kLabelEntry, s->heapId);
    if (text != nullptr) {
        TextPrinter_AddWithColors(label, 0, text, 0, 4, TEXT_PRINTER_INSTANT_NO_COPY, kLabelColours, nullptr);
        String_Free(text);
    }
    // The printer was told not to copy, so this one call shows the cleared window and the new text
    // together.
    Window_PutAndCopy(label);
}

// The used state outlives a page change, so a page opened while the last press still counts starts
// with the used look.
void DrawInitialLook(PlazaLowerScreen *s)
{
    PlazaBoard_Draw(s, s->board.used != 0 ? PLAZA_LOWER_BUTTON_USED : PLAZA_LOWER_BUTTON_NORMAL);
}

} // namespace

void PlazaBoard_Create(PlazaLowerScreen *s)
{
    PlazaTouchBoard *b = &s->board;
    b->touchState = kNotPressed;
    b->drawnState = kNotPressed;
    // The board starts locked, so PlazaBoard_Step reports no press until locked is cleared. Equal
    // touch and drawn states keep the first step from drawing.
    b->locked = 1;
    b->event = kNoEvent;
    Window_Init(&b->label);
    if (s->bg != nullptr) {
        Window_Add(s->bg, &b->label, PLAZA_LOWER_BG1, 1, 0, 24, 3, 5, 464);
    }
    for (u32 look = 0; look < PLAZA_LOWER_BUTTON_LOOKS; look++) {
        if (PlazaLower_HasMember(s, kButtonScreens + look)) {
            // screenFiles holds the memory that PlazaBoard_Delete frees, while screens is the
            // block that PlazaBoard_Draw reads. A failed load leaves the block null and that look
            // is skipped.
            b->screenFiles[look] = Graphics_GetScreenDataFromOpenArchive(s->archive, kButtonScreens + look, 0,
                &b->screens[look], s->heapId);
            if (b->screenFiles[look] == nullptr) {
                b->screens[look] = nullptr;
            }
        }
    }
    // The buttons keep the board's address for OnTouch, so the screen must stay in place until
    // they are freed.
    b->buttons = TouchButtons_New(kButtonShape, 1, OnTouch, b, s->heapId);
}

void PlazaBoard_Delete(PlazaLowerScreen *s)
{
    PlazaTouchBoard *b = &s->board;
    if (b->buttons != nullptr) {
        TouchButtons_Free(b->buttons);
        b->buttons = nullptr;
    }
    for (void *&file : b->screenFiles) {
        if (file != nullptr) {
            Heap_Free(file);
            file = nullptr;
        }
    }
    if (Window_IsInUse(&b->label)) {
        Window_Remove(&b->label);
    }
}

// Returns 1 just on the step where a press begins on an unused button. That press sets used and
// latch; further presses change the look but return 0 until latch is 0 again and used has been
// cleared.
u32 PlazaBoard_Step(PlazaLowerScreen *s)
{
    PlazaTouchBoard *b = &s->board;
    if (b->locked != 0) {
        b->touchState = kNotPressed;
    } else if (b->buttons != nullptr) {
        // OnTouch may not run in this update; without the reset the previous event would be
        // handled again.
        b->event = kNoEvent;
        TouchButtons_Update(b->buttons);
        switch (b->event) {
        case TOUCH_BUTTON_PRESSED:
        case TOUCH_BUTTON_HELD:
            b->touchState = kPressed;
            break;
        case TOUCH_BUTTON_RELEASED:
        case TOUCH_BUTTON_SLID_OUT:
            b->touchState = kNotPressed;
            break;
        default:
            break;
        }
    }
    // If the finger is still down here, touchState and drawnState both stay pressed, so the normal
    // look remains and a new press needs a release first.
    if (b->used == 1 && b->latch == 0) {
        b->used = 0;
        PlazaBoard_Draw(s, PLAZA_LOWER_BUTTON_NORMAL);
    }
    if (b->touchState == b->drawnState) {
        return 0;
    }
    b->drawnState = b->touchState;
    if (b->touchState == kPressed) {
        PlazaBoard_Draw(s, PLAZA_LOWER_BUTTON_PRESSED);
    } else {
        PlazaBoard_Draw(s, b->used != 0 ? PLAZA_LOWER_BUTTON_USED : PLAZA_LOWER_BUTTON_NORMAL);
    }
    if (b->used == 0 && b->touchState == kPressed) {
        b->used = 1;
        b->latch = 1;
        return 1;
    }
    return 0;
}

void PlazaBoard_Draw(PlazaLowerScreen *s, u32 look)
{
    PlazaTouchBoard *b = &s->board;
    if (look >= PLAZA_LOWER_BUTTON_LOOKS) {
        return;
    }
    b->look = static_cast<u8>(look);
    if (s->bg == nullptr) {
        return;
    }
    const ScreenBlock *screen = b->screens[look];
    // A look narrower or shorter than the button's rows draws nothing.
    if (screen != nullptr && screen->width >= 32 * 8 && screen->height >= 24 * 8
        && screen->size >= 32u * 24u * 2u) {
        // Rows 3 to 23 are copied. Rows 0 to 2 of this layer belong to the label window and would
        // be overwritten by a full copy.
        Bg_CopyTilemapRect(s->bg, PLAZA_LOWER_BG1, 0, kButtonFirstRow, 32, kButtonRows, screen->entries, 0,
            kButtonFirstRow, 32, 24);
        Bg_ScheduleTilemapCopy(s->bg, PLAZA_LOWER_BG1);
    }
    // A seat's tilemap depends on the look, so it is reloaded with every draw; an item's tilemap
    // is loaded once by PlazaLower_OpenItemPage.
    if (b->pageKind == 1) {
        PlazaLower_LoadTilemap(s, kSeatScreens + 2u * b->picture + kSeatScreenStep[look], PLAZA_LOWER_BG2,
            kPictureTile);
    }
    Bg_ScheduleSetOffset(s->bg, PLAZA_LOWER_BG2, BG_OP_SET_Y, kPictureSink[look]);
}

void PlazaLower_OpenItemPage(PlazaLowerScreen *s, u32 item)
{
    if (s->page == PLAZA_LOWER_PAGE_ITEM || s->page == PLAZA_LOWER_PAGE_PROCESSION
        || s->page == PLAZA_LOWER_PAGE_OPENING_ITEM) {
        PlazaLower_CloseItemPage(s);
    }
    if (item >= PLAZA_LOWER_ITEM_COUNT) {
        PlazaLower_Report("an item above 26");
        item = 0;
    }
    ScheduleOwnPalette(s);
    PlazaLower_LoadTilemap(s, kPageTilemap, PLAZA_LOWER_BG0, 0);
    // Kind and picture must be set before DrawInitialLook, since PlazaBoard_Draw picks the BG2
    // tilemap by them.
    s->board.pageKind = 0;
    s->board.picture = static_cast<u16>(item);
    LoadPictureChars(s, item);
    PlazaLower_LoadTilemap(s, kItemScreens + item, PLAZA_LOWER_BG2, kPictureTile);
    PrintLabel(s);
    DrawInitialLook(s);
    s->page = PLAZA_LOWER_PAGE_ITEM;
}

void PlazaLower_OpenProcessionPage(PlazaLowerScreen *s, u32 seatInRide)
{
    if (s->page == PLAZA_LOWER_PAGE_PROCESSION) {
        PlazaLower_CloseItemPage(s);
    }
    // Seats 0 to 2 have pictures; a larger number shows seat 0 without a report.
    const u32 seat = seatInRide < 3 ? seatInRide : 0;
    ScheduleOwnPalette(s);
    PlazaLower_LoadTilemap(s, kPageTilemap, PLAZA_LOWER_BG0, 0);
    s->board.pageKind = 1;
    s->board.picture = static_cast<u16>(seat);
    LoadPictureChars(s, kSeatChars + seat);
    DrawInitialLook(s);
    s->page = PLAZA_LOWER_PAGE_PROCESSION;
}

// Clears just the layers of the two button pages. A profile page also holds sprites and must be
// closed with PlazaProfile_Close.
void PlazaLower_CloseItemPage(PlazaLowerScreen *s)
{
    if (s->bg != nullptr) {
        for (u32 layer : { PLAZA_LOWER_BG0, PLAZA_LOWER_BG1, PLAZA_LOWER_BG2 }) {
            Bg_FillTilemap(s->bg, layer, 0);
            Bg_ScheduleTilemapCopy(s->bg, layer);
        }
        // The last look may have left BG2 shifted by 9 or 6, which would also shift the profile
        // page's windows on that layer.
        Bg_SetOffset(s->bg, PLAZA_LOWER_BG2, BG_OP_SET_Y, 0);
    }
    s->page = PLAZA_LOWER_PAGE_NONE;
}
