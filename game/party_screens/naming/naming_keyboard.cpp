// The naming screen's keyboard: the pages' layouts, the cursor and its
// moves, the touch keys, the editing keys and the variant key, the page
// slide, the text field with its underlines, and the screen's sprites and
// windows. A cell move never loops: a move of direction 0 takes the cell
// itself, and a search that finds no cell keeps the old one.
#include "game/party_screens/naming/naming_screen_internal.h"

#include "game/data/creature/creature_icon.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/palette/palette_blink.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "game/graphics/display.h"
#include "gx/gx_window_regs.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = NAMING_SCREEN_HEAP_ID;
constexpr u16 E = NAMING_CODE_EMPTY;
constexpr u16 S = NAMING_SPACE;
constexpr u16 B = NAMING_CODE_BLANK;

// Row 0 of the layout, the keys above the cells. A wide key repeats its code over two or three
// neighbouring columns, and MoveCursor relies on that to step over a whole key at once.
constexpr u16 kButtonRow[NAMING_COLUMNS] = { NAMING_CODE_PAGE_0, NAMING_CODE_PAGE_0, NAMING_CODE_PAGE_1,
    NAMING_CODE_PAGE_1, NAMING_CODE_PAGE_2, NAMING_CODE_PAGE_2, E, E, NAMING_CODE_BACK, NAMING_CODE_BACK,
    NAMING_CODE_BACK, NAMING_CODE_OK, NAMING_CODE_OK };
// Row 0 for page 4. The page keys give way to empty cells, while back and OK keep their columns,
// so the Start key's jump to column 12 finds OK here too.
constexpr u16 kDigitButtonRow[NAMING_COLUMNS] = { E, E, E, E, E, E, E, E, NAMING_CODE_BACK, NAMING_CODE_BACK,
    NAMING_CODE_BACK, NAMING_CODE_OK, NAMING_CODE_OK };

using Rows = u16[5][NAMING_COLUMNS];
// These five rows become rows 1 to 5 of the layout. LoadLayout also falls back to this page for a
// number it has no table for.
constexpr Rows kPage0 = {
    { 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, S, 429, 430 },
    { 309, 310, 311, 312, 313, 314, 315, 316, 317, 318, S, 435, 446 },
    { 319, 320, 321, 322, 323, 324, S, S, S, S, S, 443, 444 },
    { S, S, S, S, S, S, S, S, S, S, S, S, S },
    { 289, 290, 291, 292, 293, 294, 295, 296, 297, 298, S, S, S },
};
constexpr Rows kPage1 = {
    { 325, 326, 327, 328, 329, 330, 331, 332, 333, 334, S, 429, 430 },
    { 335, 336, 337, 338, 339, 340, 341, 342, 343, 344, S, 435, 446 },
    { 345, 346, 347, 348, 349, 350, S, S, S, S, S, 443, 444 },
    { S, S, S, S, S, S, S, S, S, S, S, S, S },
    { 289, 290, 291, 292, 293, 294, 295, 296, 297, 298, S, S, S },
};
constexpr Rows kPage2 = {
    { 429, 430, 452, 453, 427, 428, S, S, S, 443, 444, S, S },
    { 436, 437, 434, 435, 441, 442, S, S, S, S, S, S, S },
    { 431, 432, 451, 464, 448, 466, 445, 446, 447, 433, 449, S, S },
    { 459, 460, 461, 462, 463, 454, 456, 457, 455, 458, 465, S, S },
    { 467, 468, 469, 470, 471, 472, 473, 474, 477, 475, 476, S, S },
};
// The unused cells hold B and not E, so the cursor can rest on them. PressKey refuses that code on
// page 4, so nothing is typed there.
constexpr Rows kPage4 = {
    { 289, 290, 291, 292, 293, B, B, B, B, B, B, B, B },
    { 294, 295, 296, 297, 298, B, B, B, B, B, B, B, B },
    { B, B, B, B, B, B, B, B, B, B, B, B, B },
    { B, B, B, B, B, B, B, B, B, B, B, B, B },
    { B, B, B, B, B, B, B, B, B, B, B, B, B },
};

// Fill and alternate cell colours of pages 0, 1, 2 and 4.
struct PageColours {
    u8 fill;
    u8 alternate;
};
// Indexed by page number. Entry 3 repeats entry 0, in step with LoadLayout, which gives page 3 the
// cells of page 0.
constexpr PageColours kPageColours[5] = { { 4, 3 }, { 7, 6 }, { 13, 12 }, { 4, 3 }, { 10, 9 } };

struct Step {
    s8 dx;
    s8 dy;
};
// Indexed by Direction, so both must keep the same order. Rows count downwards, which makes up a
// dy of -1.
constexpr Step kSteps[5] = { { 0, 0 }, { 0, -1 }, { 0, 1 }, { -1, 0 }, { 1, 0 } };
enum Direction : u32 { kNoMove = 0, kUp = 1, kDown = 2, kLeft = 3, kRight = 4 };

// The first touch keys: the page keys, back and OK; then 65 cells.
struct TouchKey {
    u8 left;
    u8 top;
    u8 width;
    u8 height;
    u8 column;
    u8 row;
};
// Rectangles are in screen pixels; column and row name the first layout cell of the key. The order
// matters: the first kPageKeys entries are the page keys, which FindTouchKey leaves out for
// digits.
constexpr TouchKey kButtonKeys[5] = {
    { 25, 60, 31, 22, 0, 0 }, { 57, 60, 31, 22, 2, 0 }, { 89, 60, 31, 22, 4, 0 }, { 157, 60, 32, 22, 8, 0 },
    { 197, 60, 32, 22, 11, 0 },
};
constexpr u32 kPageKeys = 3;

// One cycle of up to three codes. NextVariant steps from a place to the one on its right and from
// the last back to the first, passing over blank places.
struct Variant {
    u16 places[3];
};
constexpr u32 kVariantRows = 82;

// Builds the table at compile time, so a row too many would stop the build. The groups add up to 5
// + 5 + 6 + 26 + 2 + 12 + 2 + 12 + 2 + 5 + 5 = 82 rows. Apart from the filler 1, no code stands in
// two rows, which matters because NextVariant stops at the first row that holds its code.
constexpr std::array<Variant, kVariantRows> MakeVariants()
{
    std::array<Variant, kVariantRows> rows {};
    u32 n = 0;
    auto add = [&](u32 a, u32 b, u32 c) {
        rows[n++] = { { static_cast<u16>(a), static_cast<u16>(b), static_cast<u16>(c) } };
    };
    // Pairs of neighbours: k = 0 gives 3 and 2, k = 4 gives 11 and 10.
    for (u32 k = 0; k < 5; ++k) {
        add(2 * k + 3, 1, 2 * k + 2);
    }
    for (u32 k = 0; k < 5; ++k) {
        add(83 + 2 * k, 1, 82 + 2 * k);
    }
    add(69, 1, 68);
    add(71, 1, 70);
    add(73, 1, 72);
    add(149, 1, 148);
    add(151, 1, 150);
    add(153, 1, 152);
    // Pairs that lie 26 apart: 172 with 198, up to 197 with 223.
    for (u32 k = 0; k < 26; ++k) {
        add(172 + k, 1, 198 + k);
    }
    // A full cycle of three: 36 leads to 37, 37 to 38, and 38 back to 36.
    add(37, 38, 36);
    add(117, 118, 116);
    for (u32 k = 0; k < 12; ++k) {
        add(12 + 2 * k, 13 + 2 * k, 1);
    }
    add(39, 40, 1);
    add(41, 42, 1);
    for (u32 k = 0; k < 12; ++k) {
        add(92 + 2 * k, 93 + 2 * k, 1);
    }
    add(119, 120, 1);
    add(121, 122, 1);
    // Full cycles again, three codes in a row: 48, 49, 50 first and 60, 61, 62 last.
    for (u32 k = 0; k < 5; ++k) {
        add(48 + 3 * k, 49 + 3 * k, 50 + 3 * k);
    }
    for (u32 k = 0; k < 5; ++k) {
        add(128 + 3 * k, 129 + 3 * k, 130 + 3 * k);
    }
    return rows;
}
constexpr std::array<Variant, kVariantRows> kVariants = MakeVariants();
// The last row is built with k = 4, so its third place is 130 + 12 = 142. With a group missing,
// row 81 would still be zero and this would fail.
static_assert(kVariants[81].places[2] == 142);

// Animations of the sprites.
constexpr u16 kPageButtonAnims[3] = { 3, 8, 13 };
constexpr u16 kBackAnim = 23;
constexpr u16 kBackPressedAnim = 24;
constexpr u16 kOkAnim = 25;
constexpr u16 kOkPressedAnim = 26;
constexpr u16 kBarAnim = 37;
constexpr u16 kCursorCellAnim = 39;
constexpr u16 kCursorPageAnim = 40;
constexpr u16 kCursorWideAnim = 41;
constexpr u16 kCursorPressAnim = 60;
constexpr u16 kUnderlineAnim = 43;
constexpr u16 kUnderlineNextAnim = 44;
constexpr s16 kBarX = 22;
constexpr s16 kBarY = 56;
// Distances from the bar's x, in the order of the button sprites. CreateSprites places the buttons
// by them and FollowBar keeps them there, so the first button rests at 22 + 4 = 26.
constexpr s16 kButtonOffsets[5] = { 4, 36, 68, 136, 176 };
constexpr s16 kButtonY = 68;
// Cursor x on row 0 by code - 0xE002 (0xE005 and 0xE006 are on no cell).
constexpr s16 kRowZeroX[7] = { 25, 57, 89, 25, 25, 158, 198 };

constexpr u32 kSoundMove = 1500;
constexpr u32 kSoundType = 1515;
constexpr u32 kSoundOk = 1506;
constexpr u32 kSoundPage = 1694;
constexpr u32 kSoundSlideEnd = 1691;

constexpr s32 kObjModeNormal = 0;
constexpr s32 kObjModeSemiTransparent = 1;
constexpr u32 kFaceColours = 14u << 16 | 15u << 8 | 0u;
// The low byte is 1, the same colour DrawText fills the field with before it prints.
constexpr u32 kTextColours = 14u << 16 | 15u << 8 | 1u;

// Goes to the opposite end instead of taking a remainder, which is enough for steps of one: with
// 13 columns, 13 becomes 0 and -1 becomes 12.
s32 Wrap(s32 value, s32 count)
{
    if (value >= count) {
        return 0;
    }
    if (value < 0) {
        return count - 1;
    }
    return value;
}

// The layout is indexed row first. A place outside it reads as an empty cell, so callers need no
// range check of their own.
u16 CodeAt(const NamingScreen *screen, s32 x, s32 y)
{
    if (x < 0 || x >= static_cast<s32>(NAMING_COLUMNS) || y < 0 || y >= static_cast<s32>(NAMING_ROWS)) {
        return NAMING_CODE_EMPTY;
    }
    return screen->layout[y][x];
}

Sprite *Cursor(NamingScreen *screen)
{
    return screen->buttonSprites[NAMING_SPRITE_CURSOR];
}

// A missing sprite or an animation the sprite doesn't have is passed over, so the keyboard keeps
// working when the graphics could not be loaded.
void SetAnimation(Sprite *sprite, u16 animation)
{
    if (sprite != nullptr && animation < Sprite_GetAnimationCount(sprite)) {
        Sprite_SetAnimation(sprite, animation);
    }
}

void SetPosition(Sprite *sprite, s32 x, s32 y)
{
    if (sprite != nullptr) {
        // Sprite positions are fixed point with 12 fraction bits, so one pixel is 4096.
        const FixedVec3 position { x * 4096, y * 4096, 0 };
        Sprite_SetPosition(sprite, &position);
    }
}

// The number is recorded even when there is no cursor sprite, so the screen's state doesn't depend
// on the graphics.
void SetCursorAnimation(NamingScreen *screen, u16 animation)
{
    screen->cursorAnimation = animation;
    SetAnimation(Cursor(screen), animation);
}

// Without a cursor sprite this is false, so UpdateCursorAnim ends a press at once instead of
// waiting for an animation that can't finish.
bool CursorAnimRunning(NamingScreen *screen)
{
    Sprite *cursor = Cursor(screen);
    return cursor != nullptr && Sprite_IsAnimating(cursor);
}

void SetButtonAnimation(NamingScreen *screen, u32 button, u16 animation)
{
    screen->buttonAnimations[button] = animation;
    SetAnimation(screen->buttonSprites[button], animation);
}

bool TouchBegan()
{
    return Input_GetState()->touchNew != 0;
}

// The codes from the first page key to OK are commands and not text. NAMING_CODE_BLANK gets its
// own test in PressKey, for page 4.
bool IsCharacter(u16 code)
{
    return code != NAMING_CODE_EMPTY && (code < NAMING_CODE_PAGE_0 || code > NAMING_CODE_OK);
}

// Prints one character at a time so that each is centred in its own cell, whatever its width.
// Empty and end codes are skipped but still take up their cell. Nothing is sent to the screen
// here: the caller finishes with Window_PutAndCopy.
void PrintCodes(Window *window, const u16 *codes, u32 count, u32 x0, u32 y, u32 cellWidth, u32 colours)
{
    // Room for one character and its end code. The same string serves all the cells and is freed
    // after the loop.
    String *one = String_New(2, kHeap);
    if (one == nullptr) {
        return;
    }
    for (u32 i = 0; i < count; ++i) {
        if (codes[i] == NAMING_CODE_EMPTY || codes[i] == CHAR_END) {
            continue;
        }
        const u16 single[2] = { codes[i], CHAR_END };
        String_CopyChars(one, single);
        const s32 width = Font_GetCharsWidth(0, single, 0);
        // Half of the spare width goes to the left: a glyph 6 wide in a cell of 16 starts 5 pixels
        // in. One wider than the first cell would start below 0, which the unsigned x can't hold,
        // so the call below clamps it.
        const s32 x = static_cast<s32>(x0 + i * cellWidth) + (static_cast<s32>(cellWidth) - width) / 2;
        TextPrinter_AddWithColors(window, 0, one, static_cast<u32>(x < 0 ? 0 : x), y, TEXT_PRINTER_INSTANT_NO_COPY,
            colours, nullptr);
    }
    String_Free(one);
}

// Declared early because SlidePage starts the shake, while the body needs the task code that
// follows it.
void StartBarShake(NamingScreen *screen);

} // namespace

// Fills row 0 from a key row and rows 1 to 5 from the page's table in one copy, which works
// because the rows lie one after another in memory. It changes no drawn picture; DrawFace does
// that.
void NamingKeyboard_LoadLayout(u16 layout[NAMING_ROWS][NAMING_COLUMNS], u32 page)
{
    const Rows *rows = page == 1 ? &kPage1 : page == 2 ? &kPage2 : page == 4 ? &kPage4 : &kPage0;
    std::memcpy(layout[0], page == 4 ? kDigitButtonRow : kButtonRow, sizeof(kButtonRow));
    std::memcpy(layout[1], *rows, sizeof(Rows));
}

// Finds the first row that holds the code and returns the next place in it that isn't blank,
// wrapping at the end: 37 gives 38, and 38 gives 36. A code that is in no row, such as 299, comes
// back unchanged, which PressKey takes as nothing to do.
u16 NamingKeyboard_NextVariant(u16 code)
{
    if (code == NAMING_CODE_BLANK) {
        return code;
    }
    for (const Variant &row : kVariants) {
        for (u32 i = 0; i < 3; ++i) {
            if (row.places[i] != code) {
                continue;
            }
            // Two steps reach both of the other places. If both are blank, the character has no
            // variant and stays.
            for (u32 step = 1; step < 3; ++step) {
                const u16 next = row.places[(i + step) % 3];
                if (next != NAMING_CODE_BLANK) {
                    return next;
                }
            }
            return code;
        }
    }
    return code;
}

// Turns a touch into a layout cell, trying the wide keys first and then the cells. Column and row
// are written on a hit alone. The caller must still look at the cell's code, since an empty cell
// can be hit as well.
bool NamingKeyboard_FindTouchKey(u32 kind, u32 x, u32 y, s32 *column, s32 *row)
{
    auto hits = [&](u32 left, u32 top, u32 width, u32 height) {
        // Both edges count, so neighbouring cells share a border line and the first one tried
        // wins. At x = 44, y = 90, column 0 spans 28 to 44 and is taken before column 1, which
        // starts at 44.
        return left <= x && x <= left + width && top <= y && y <= top + height;
    };
    for (u32 i = kind == NAMING_KIND_DIGITS ? kPageKeys : 0; i < 5; ++i) {
        const TouchKey &key = kButtonKeys[i];
        if (hits(key.left, key.top, key.width, key.height)) {
            *column = key.column;
            *row = key.row;
            return true;
        }
    }
    for (u32 r = 1; r < NAMING_ROWS; ++r) {
        for (u32 c = 0; c < NAMING_COLUMNS; ++c) {
            if (hits(28 + 16 * c, 88 + 19 * (r - 1), 16, 19)) {
                *column = static_cast<s32>(c);
                *row = static_cast<s32>(r);
                return true;
            }
        }
    }
    return false;
}

// Walks from the cursor in one direction, wrapping at the edges, until it meets a cell it may stop
// on. It changes the cell alone; PlaceCursor must follow to move the sprite and to update the
// previous row that this walk reads.
void NamingKeyboard_MoveCursor(NamingScreen *screen, u32 direction)
{
    const Step step = kSteps[direction < 5 ? direction : 0];
    if (step.dx == 0 && step.dy == 0) {
        return;
    }
    const u16 c0 = CodeAt(screen, screen->cursorX, screen->cursorY);
    s32 x = Wrap(screen->cursorX + step.dx, NAMING_COLUMNS);
    s32 y = Wrap(screen->cursorY + step.dy, NAMING_ROWS);
    // Every cell once each way is more than any walk needs.
    for (u32 tries = 0; tries < 2 * NAMING_COLUMNS * NAMING_ROWS; ++tries) {
        const u16 code = CodeAt(screen, x, y);
        // Codes above 0xE001 belong to the wide keys, and cells with the starting key's own code
        // are skipped. From back in column 8, a step right passes columns 9 and 10 and lands on OK
        // in column 11. Equal characters, such as two spaces side by side, are not skipped.
        if (code != NAMING_CODE_EMPTY && !(code == c0 && c0 > 0xE001)) {
            screen->cursorX = x;
            screen->cursorY = y;
            return;
        }
        // Coming from row 0, a vertical walk that meets an empty cell turns sideways, in the
        // direction of the last horizontal step. Elsewhere it goes straight on: up from row 1 in
        // column 6 of page 0, it passes the empty cell of row 0 and wraps to row 5.
        if (screen->prevCursorY == 0 && code == NAMING_CODE_EMPTY && step.dy != 0 && screen->lastHorizontalStep != 0) {
            x = Wrap(x + screen->lastHorizontalStep, NAMING_COLUMNS);
        } else {
            x = Wrap(x + step.dx, NAMING_COLUMNS);
            y = Wrap(y + step.dy, NAMING_ROWS);
        }
    }
}

// Completes a move: works out the pixel place of the current cell, picks the frame's animation,
// moves the sprite and records the cell as the previous one. The direction serves only to remember
// the last horizontal step, so kNoMove suits jumps and touches.
void NamingKeyboard_PlaceCursor(NamingScreen *screen, u32 direction)
{
    const Step step = kSteps[direction < 5 ? direction : 0];
    if (screen->cursorY == 0) {
        const u16 code = CodeAt(screen, screen->cursorX, 0);
        // The x comes from the key's code and not from its column, so the frame sits in one place
        // for all of a key's cells. Columns 8 to 10 hold back, 0xE007, which gives index 5 and x =
        // 158.
        const u32 index = code >= NAMING_CODE_PAGE_0 && code <= NAMING_CODE_OK ? code - NAMING_CODE_PAGE_0 : 0;
        screen->cursorPixelX = kRowZeroX[index];
        screen->cursorPixelY = 68;
        SetCursorAnimation(screen, index < kPageKeys ? kCursorPageAnim : kCursorWideAnim);
    } else {
        // Cells are 16 by 19 pixels: column 4 of row 2 gives x = 26 + 64 = 90 and y = 91 + 19 =
        // 110.
        screen->cursorPixelX = static_cast<s16>(26 + 16 * screen->cursorX);
        screen->cursorPixelY = static_cast<s16>(91 + 19 * (screen->cursorY - 1));
        // The cell frame has to be set again only after a wide key's frame. This reads the
        // previous row, so it must come before that is overwritten below.
        if (screen->prevCursorY == 0) {
            SetCursorAnimation(screen, kCursorCellAnim);
        }
    }
    SetPosition(Cursor(screen), screen->cursorPixelX, screen->cursorPixelY);
    // The sine is 0 at 180 degrees and falls after it, so after a move the pulse starts from its
    // middle colour and darkens first.
    screen->pulseAngle = 180;
    if (Cursor(screen) != nullptr) {
        Sprite_RestartAnimation(Cursor(screen));
    }
    screen->prevCursorX = screen->cursorX;
    screen->prevCursorY = screen->cursorY;
    // Vertical moves leave the last horizontal step alone, so MoveCursor can still use it later.
    if (step.dx != 0) {
        screen->lastHorizontalStep = step.dx;
    }
}

// The flag is more than a drawing switch: while it is false, HandleInput places the cursor without
// moving it, and a key press handled by PressKey just brings it back.
void NamingKeyboard_SetCursorShown(NamingScreen *screen, bool shown)
{
    screen->cursorShown = shown;
    if (Cursor(screen) != nullptr) {
        Sprite_SetDrawFlag(Cursor(screen), shown ? 1 : 0);
    }
}

void NamingKeyboard_UpdateUnderlines(NamingScreen *screen)
{
    for (u32 i = 0; i < screen->maxLength && i < NAMING_MAX_LENGTH; ++i) {
        // Marks the place the next character will take. With the text full, no index equals the
        // length and no underline is marked.
        const u16 animation = i == screen->textLength ? kUnderlineNextAnim : kUnderlineAnim;
        screen->underlineAnimations[i] = animation;
        SetAnimation(screen->underlineSprites[i], animation);
    }
}

// Clears and reprints the whole field, so it serves typing, deleting and variants alike. The 12
// pixel cells match the spacing of the underline sprites, which start at x = 80, the field's left
// edge at tile 10.
void NamingKeyboard_DrawText(NamingScreen *screen)
{
    if (!screen->windowsAdded) {
        return;
    }
    Window *field = &screen->windows[NAMING_WINDOW_TEXT];
    Window_FillColor(field, 1);
    PrintCodes(field, screen->text, screen->textLength, 0, 0, 12, kTextColours);
    Window_PutAndCopy(field);
}

// Draws a page's cells into one of the two face windows. The layout is loaded into a local copy,
// so screen->layout, which input reads, is left as it is.
void NamingKeyboard_DrawFace(NamingScreen *screen, u32 window, u32 page)
{
    if (!screen->windowsAdded || window > NAMING_WINDOW_FACE_1) {
        return;
    }
    const PageColours colours = kPageColours[page < 5 ? page : 0];
    u16 layout[NAMING_ROWS][NAMING_COLUMNS];
    NamingKeyboard_LoadLayout(layout, page);
    Window *face = &screen->windows[window];
    Window_FillColor(face, colours.fill);
    for (u32 r = 0; r < 5; ++r) {
        for (u32 c = 0; c < NAMING_COLUMNS; ++c) {
            // Cells whose row and column add up to an odd number get the second colour, which
            // makes a chequerboard over the fill.
            if (((r + c) & 1) != 0) {
                Window_FillRectWithColor(face, colours.alternate, static_cast<u16>(16 * c), static_cast<u16>(19 * r),
                    16, 19);
            }
        }
    }
    for (u32 r = 0; r < 5; ++r) {
        // Skips layout row 0, whose keys are sprites, and prints 4 pixels below the top of the
        // cell.
        PrintCodes(face, layout[r + 1], NAMING_COLUMNS, 0, 19 * r + 4, 16, kFaceColours);
    }
    Window_PutAndCopy(face);
}

// Carries out one key and returns the main state to go on with. Page keys start a slide, the
// editing keys change the text, OK leads to the closing message or the fade, and other codes are
// typed if there is room. keepCursor is 0 for a touch, which hides the cursor after the page, back
// and OK keys.
u32 NamingKeyboard_PressKey(NamingScreen *screen, u16 code, u32 keepCursor)
{
    // With the cursor hidden, a button press brings it back and does nothing else, so nobody types
    // at a place they can't see. A touch needs no cursor and goes on.
    if (!screen->cursorShown && !TouchBegan()) {
        NamingKeyboard_SetCursorShown(screen, true);
        return NAMING_MAIN_KEYBOARD;
    }
    if (code >= NAMING_CODE_PAGE_0 && code <= NAMING_CODE_PAGE_2) {
        const u32 page = code - NAMING_CODE_PAGE_0;
        if (page == screen->page || screen->kind == NAMING_KIND_DIGITS) {
            return NAMING_MAIN_KEYBOARD;
        }
        // The layout changes at once, while the picture catches up over the next calls of
        // SlidePage.
        screen->keyboardState = NAMING_KEYBOARD_SLIDE_LOAD;
        screen->page = page;
        NamingKeyboard_LoadLayout(screen->layout, page);
        screen->buttonPressed[page] = 1;
        Sound_PlayEffect(kSoundPage);
        NamingKeyboard_SetCursorShown(screen, keepCursor != 0);
        return NAMING_MAIN_KEYBOARD;
    }
    switch (code) {
    // Replaces the last character in place. The length stays the same, so the underlines need no
    // update.
    case NAMING_CODE_VARIANT:
        if (screen->textLength > 0) {
            u16 &last = screen->text[screen->textLength - 1];
            const u16 next = NamingKeyboard_NextVariant(last);
            if (next != last) {
                last = next;
                NamingKeyboard_DrawText(screen);
                Sound_PlayEffect(kSoundType);
            }
        }
        return NAMING_MAIN_KEYBOARD;
    case NAMING_CODE_BACK:
        if (screen->textLength == 0) {
            return NAMING_MAIN_KEYBOARD;
        }
        // The end code goes in before the length shrinks, while the index still points at the last
        // character.
        screen->text[screen->textLength - 1] = CHAR_END;
        --screen->textLength;
        NamingKeyboard_DrawText(screen);
        NamingKeyboard_UpdateUnderlines(screen);
        // Entries 0 to 2 of buttonPressed are the page keys, 3 is back and 4 is OK. UpdateButtons
        // turns them into animations and clears them.
        screen->buttonPressed[3] = 1;
        Sound_PlayEffect(kSoundMove);
        NamingKeyboard_SetCursorShown(screen, keepCursor != 0);
        return NAMING_MAIN_KEYBOARD;
    case NAMING_CODE_OK:
        if (screen->blinkTask != nullptr) {
            PaletteBlink_Free(screen->blinkTask);
            screen->blinkTask = nullptr;
        }
        NamingKeyboard_SetCursorShown(screen, keepCursor != 0);
        // With a closing message pending, the main state stays on the keyboard and only
        // keyboardState moves on; the OK sound, the pressed key and the fade are left out.
        if (screen->closingMessagePending == 1) {
            screen->keyboardState = NAMING_KEYBOARD_CLOSING_BUILD;
            return NAMING_MAIN_KEYBOARD;
        }
        Sound_PlayEffect(kSoundOk);
        screen->buttonPressed[4] = 1;
        ScreenWipe_Start(SCREEN_WIPE_MODE_SUB_THEN_MAIN, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
            SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_BLACK, 16, 1, kHeap);
        return NAMING_MAIN_FADE_OUT;
    default:
        break;
    }
    // Codes that aren't text, blank cells of page 4 and anything beyond the maximum length are
    // dropped without a sound.
    if (!IsCharacter(code) || (screen->page == 4 && code == NAMING_CODE_BLANK)
        || screen->textLength >= screen->maxLength) {
        return NAMING_MAIN_KEYBOARD;
    }
    screen->text[screen->textLength] = code;
    ++screen->textLength;
    NamingKeyboard_DrawText(screen);
    NamingKeyboard_UpdateUnderlines(screen);
    Sound_PlayEffect(kSoundType);
    // Shown even after a touch, so that the press animation can be seen. UpdateCursorAnim hides
    // the cursor again once it has ended.
    NamingKeyboard_SetCursorShown(screen, true);
    if (Cursor(screen) != nullptr) {
        Sprite_SetObjMode(Cursor(screen), kObjModeSemiTransparent);
    }
    // Weights of 8 and 8 out of 16 mix the see-through cursor half and half with the layers behind
    // it.
    GX_SetMainBlendAlpha(0, DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2, 8, 8);
    SetCursorAnimation(screen, kCursorPressAnim);
    if (Cursor(screen) != nullptr) {
        Sprite_RestartAnimation(Cursor(screen));
    }
    // Tells UpdateCursorAnim to wait for the end of this animation and then restore the cursor.
    screen->pressEffect = 1;
    return NAMING_MAIN_KEYBOARD;
}

// Handles one frame of input: first the cursor's cell, from the direction keys, Start or a touch,
// then one action on the cell it ends on. Of the actions, Select comes before A, then touch, B and
// R, so two pressed together don't both act.
u32 NamingKeyboard_HandleInput(NamingScreen *screen, u32 mainState)
{
    // Read before the keys below can show the cursor, so that the first direction press only
    // reveals it and doesn't also move it.
    const bool wasShown = screen->cursorShown;
    const u32 repeat = Input_RepeatKeys();
    const u32 pressed = Input_NewKeys();
    u32 direction = kNoMove;
    u32 counted = 0;
    constexpr struct {
        u32 key;
        u32 direction;
    } kDirectionKeys[] = { { INPUT_KEY_UP, kUp }, { INPUT_KEY_DOWN, kDown }, { INPUT_KEY_LEFT, kLeft },
        { INPUT_KEY_RIGHT, kRight } };
    for (const auto &key : kDirectionKeys) {
        if ((repeat & key.key) != 0) {
            Sound_PlayEffect(kSoundMove);
            NamingKeyboard_SetCursorShown(screen, true);
            // With several directions held, the last in the table wins: up and right together move
            // right.
            direction = key.direction;
            ++counted;
        }
    }
    if ((pressed & INPUT_KEY_START) != 0) {
        Sound_PlayEffect(kSoundMove);
        NamingKeyboard_SetCursorShown(screen, true);
        // Start jumps to OK without pressing it. Clearing the direction keeps MoveCursor from
        // stepping away from that cell.
        screen->cursorX = 12;
        screen->cursorY = 0;
        direction = kNoMove;
        ++counted;
    }
    screen->touchedKey = 0;
    const SystemInput *input = Input_GetState();
    s32 column = 0;
    s32 row = 0;
    // Only the start of a touch counts, and a touch on an empty cell is ignored, as if nothing had
    // been hit.
    if (input->touchNew != 0 && NamingKeyboard_FindTouchKey(screen->kind, input->touchX, input->touchY, &column, &row)
        && CodeAt(screen, column, row) != NAMING_CODE_EMPTY) {
        screen->cursorX = column;
        screen->cursorY = row;
        direction = kNoMove;
        ++counted;
        screen->touchedKey = 1;
    }
    // A hidden cursor is put on its cell without a step. A touch has already changed that cell, so
    // it is still placed correctly.
    if (!wasShown) {
        NamingKeyboard_PlaceCursor(screen, kNoMove);
    } else if (counted != 0) {
        NamingKeyboard_MoveCursor(screen, direction);
        NamingKeyboard_PlaceCursor(screen, direction);
    }
    // Read after the move, so A in the same frame acts on the new cell.
    const u16 code = CodeAt(screen, screen->cursorX, screen->cursorY);
    u32 next = mainState;
    if ((pressed & INPUT_KEY_SELECT) != 0) {
        if (!screen->cursorShown) {
            NamingKeyboard_SetCursorShown(screen, true);
            return next;
        }
        if (screen->kind != NAMING_KIND_DIGITS) {
            screen->keyboardState = NAMING_KEYBOARD_SLIDE_LOAD;
            // Goes round pages 0, 1 and 2: from 2, the sum 3 is over the limit and gives 0.
            screen->page = screen->page + 1 > 2 ? 0 : screen->page + 1;
            screen->cursorByKeys = 1;
        }
        // Page 4 has no page key, and its number would mark OK as pressed.
        if (screen->page < kPageKeys) {
            screen->buttonPressed[screen->page] = 1;
        }
        NamingKeyboard_LoadLayout(screen->layout, screen->page);
        Sound_PlayEffect(kSoundPage);
    } else if ((pressed & INPUT_KEY_A) != 0) {
        next = NamingKeyboard_PressKey(screen, code, 1);
        screen->cursorByKeys = 1;
    } else if (screen->touchedKey == 1) {
        next = NamingKeyboard_PressKey(screen, code, 0);
        // Remembers that the last key was touched, so UpdateCursorAnim hides the cursor after the
        // press animation.
        screen->cursorByKeys = 0;
    } else if ((pressed & INPUT_KEY_B) != 0) {
        next = NamingKeyboard_PressKey(screen, NAMING_CODE_BACK, 1);
    } else if ((pressed & INPUT_KEY_R) != 0) {
        next = NamingKeyboard_PressKey(screen, NAMING_CODE_VARIANT, 1);
    }
    return next;
}

// Ends the press effect that PressKey started. It does nothing until the animation has run out,
// then puts back the cursor's normal frame and object mode.
void NamingKeyboard_UpdateCursorAnim(NamingScreen *screen)
{
    // Only the press animation ends; the others loop.
    if (screen->pressEffect == 0 || CursorAnimRunning(screen)) {
        return;
    }
    // Once the text is full, the cursor moves to OK, since no further character would be accepted.
    if (screen->textLength >= screen->maxLength) {
        screen->cursorX = 12;
        screen->cursorY = 0;
    }
    // Must come before PlaceCursor, which sets the cell frame only when leaving row 0 but replaces
    // it with a wide one if the cursor now sits on OK.
    SetCursorAnimation(screen, kCursorCellAnim);
    if (screen->cursorByKeys == 0) {
        NamingKeyboard_SetCursorShown(screen, false);
    } else {
        NamingKeyboard_PlaceCursor(screen, kNoMove);
    }
    screen->pressEffect = 0;
    if (Cursor(screen) != nullptr) {
        Sprite_SetObjMode(Cursor(screen), kObjModeNormal);
    }
}

// Turns the marks left by PressKey and HandleInput into animations and then clears them, so a
// press is started once.
void NamingKeyboard_UpdateButtons(NamingScreen *screen)
{
    for (u32 p = 0; p < kPageKeys; ++p) {
        if (screen->buttonPressed[p] == 0) {
            continue;
        }
        for (u32 q = 0; q < kPageKeys; ++q) {
            // A page key's pressed animation lies 3 before its normal one. Pressing page 1 gives
            // the three keys 3, 5 and 13, which also releases the key that was down before.
            SetButtonAnimation(screen, q, static_cast<u16>(kPageButtonAnims[q] - (q == p ? 3 : 0)));
        }
        break;
    }
    if (screen->buttonPressed[3] != 0) {
        SetButtonAnimation(screen, NAMING_SPRITE_BACK, kBackPressedAnim);
    }
    if (screen->buttonPressed[4] != 0) {
        SetButtonAnimation(screen, NAMING_SPRITE_OK, kOkPressedAnim);
    }
    std::memset(screen->buttonPressed, 0, sizeof(screen->buttonPressed));
}

// Steps the cursor's colour along a sine wave, 20 degrees a call, starting again at 0 after 360.
void NamingKeyboard_PulseCursorColour(NamingScreen *screen)
{
    screen->pulseAngle = static_cast<u16>(screen->pulseAngle + 20);
    if (screen->pulseAngle > 360) {
        screen->pulseAngle = 0;
    }
    // The sine is scaled by 4096, so green swings around 15 and stays within 5 to 25, inside its
    // five bits. Red is fixed at 29 and blue at 0: at angle 0 the colour is 15 * 32 + 29 = 509.
    const s32 g = 10 * Math_SinDegrees(screen->pulseAngle) / 4096 + 15;
    screen->cursorColour = static_cast<u16>(g * 32 + 29);
    // Entry 13 of the second line of 16 object colours.
    PaletteRam_GetMainObj()[16 + 13] = screen->cursorColour;
}

// Runs one step of the page change per call. The new page is drawn on the incoming layer and
// slides in from the left while the old one drops on the other; then the layers swap roles and
// input resumes. Falling offsets move a picture right and down.
void NamingKeyboard_SlidePage(NamingScreen *screen)
{
    const u32 a = screen->incomingLayer & 1;
    const u32 o = a ^ 1;
    NamingLayerOffset &in = screen->layerOffset[a];
    NamingLayerOffset &out = screen->layerOffset[o];
    auto apply = [&]() {
        if (screen->bgConfig != nullptr) {
            Bg_SetOffset(screen->bgConfig, a, BG_OP_SET_X, in.x);
            Bg_SetOffset(screen->bgConfig, a, BG_OP_SET_Y, in.y);
            Bg_SetOffset(screen->bgConfig, o, BG_OP_SET_X, out.x);
            Bg_SetOffset(screen->bgConfig, o, BG_OP_SET_Y, out.y);
        }
    };
    auto drop = [&]() {
        // Clamped at -196, which puts the page below the 192-line screen and gives the last state
        // an exact value to test for.
        out.y -= 10;
        if (out.y < -196) {
            out.y = -196;
        }
    };
    switch (screen->keyboardState) {
    case NAMING_KEYBOARD_SLIDE_LOAD:
        // A missing tilemap is skipped and the slide still runs, so the keyboard can't get stuck
        // halfway.
        if (screen->bgConfig != nullptr && Archive_Exists(NAMING_GRAPHICS_ARCHIVE)
            && screen->page + 6 < Archive_GetMemberCountById(NAMING_GRAPHICS_ARCHIVE)) {
            Graphics_LoadBgTilemap(NAMING_GRAPHICS_ARCHIVE, screen->page + 6, screen->bgConfig, a, 0, 896, 1, kHeap);
        }
        in = { 238, -80 };
        out = { -11, -80 };
        NamingKeyboard_DrawFace(screen, a, screen->page);
        screen->keyboardState = NAMING_KEYBOARD_SLIDE_START;
        break;
    case NAMING_KEYBOARD_SLIDE_START:
        apply();
        screen->keyboardState = NAMING_KEYBOARD_SLIDE_IN;
        break;
    case NAMING_KEYBOARD_SLIDE_IN:
        // From 238 in steps of 24, the ninth call gives 22 and the tenth -2, which snaps to -11
        // and shakes the bar. The old page has then dropped from -80 to -180, so two more calls
        // bring it to -196.
        in.x -= 24;
        if (in.x < -1) {
            StartBarShake(screen);
            in.x = -11;
            screen->keyboardState = NAMING_KEYBOARD_SLIDE_DROP;
        }
        drop();
        apply();
        break;
    case NAMING_KEYBOARD_SLIDE_DROP:
        drop();
        apply();
        if (in.x == -11 && out.y == -196) {
            screen->keyboardState = NAMING_KEYBOARD_INPUT;
            // The layer that dropped out takes the next page. It gets the lower priority number,
            // so that page will slide in front of this one.
            screen->incomingLayer = o;
            Bg_SetPriority(o, 1);
            Bg_SetPriority(a, 2);
            Sound_PlayEffect(kSoundSlideEnd);
        }
        break;
    default:
        break;
    }
}

namespace {

struct FollowData {
    Sprite *bar;
    Sprite *sprite;
    s16 offset;
};

// Keeps a button at its fixed distance from the bar, so the keys shake along with it. The height
// is constant and doesn't follow the bar.
void FollowBar(SysTask *, void *data)
{
    const auto *follow = static_cast<FollowData *>(data);
    if (follow->bar != nullptr && follow->sprite != nullptr) {
        const FixedVec3 *bar = Sprite_GetPosition(follow->bar);
        const FixedVec3 position { bar->x + follow->offset * 4096, kButtonY * 4096, 0 };
        Sprite_SetPosition(follow->sprite, &position);
    }
}

struct ShakeData {
    NamingScreen *screen;
    u32 frame;
    s16 baseX;
    s16 baseY;
};

// Moves the bar on even frames only: x goes through 26, 19, 24 and 22. The last offset is 0, so
// the bar ends where it began.
void ShakeBar(SysTask *task, void *data)
{
    auto *shake = static_cast<ShakeData *>(data);
    constexpr s16 kShake[7] = { 4, 0, -3, 0, 2, 0, 0 };
    Sprite *bar = shake->screen->buttonSprites[NAMING_SPRITE_BAR];
    if (shake->frame % 2 == 0) {
        SetPosition(bar, shake->baseX + kShake[shake->frame], shake->baseY);
    }
    if (++shake->frame > 6) {
        // Clears the screen's pointer first, because the task's data, which leads to the screen,
        // goes with the task. The cleared pointer also allows the next shake.
        shake->screen->shakeTask = nullptr;
        SysTask_RemoveWithData(task);
    }
}

void StartBarShake(NamingScreen *screen)
{
    // One shake at a time: a start during a running shake is ignored.
    if (screen->buttonSprites[NAMING_SPRITE_BAR] == nullptr || screen->shakeTask != nullptr) {
        return;
    }
    screen->shakeTask = SysTask_CreateWithData(ShakeBar, sizeof(ShakeData), 0, kHeap);
    if (screen->shakeTask != nullptr) {
        *static_cast<ShakeData *>(SysTask_GetData(screen->shakeTask)) = { screen, 0, kBarX, kBarY };
    }
}

constexpr u32 kCharMember = 10;
constexpr u32 kPaletteMember = 1;
constexpr u32 kCellMember = 12;
constexpr u32 kAnimMember = 14;
constexpr u32 kPaletteCount = 9;
constexpr u32 kMainScreen = 1;
constexpr u32 kIconOffset = 0x57E0;
constexpr u32 kIconPaletteLine = 6;

// Checks all four members before anything is created, so CreateSprites either has its graphics or
// makes no sprites at all.
bool SpriteMembersReadable()
{
    if (!Archive_Exists(NAMING_GRAPHICS_ARCHIVE)) {
        return false;
    }
    for (u32 member : { kCharMember, kPaletteMember, kCellMember, kAnimMember }) {
        if (member >= Archive_GetMemberCountById(NAMING_GRAPHICS_ARCHIVE)
            || Archive_GetMemberSizeById(NAMING_GRAPHICS_ARCHIVE, member) < 16) {
            std::fprintf(stderr, "naming screen: archive %u member %u is missing or short\n", NAMING_GRAPHICS_ARCHIVE,
                member);
            return false;
        }
    }
    return true;
}

// All sprites here share resource 0 of the first four kinds, matching the one of each that
// CreateSprites makes room for. An animation the bank lacks becomes 0. The result may be null,
// which the setters above accept.
Sprite *AddSprite(NamingScreen *screen, s16 x, s16 y, u16 animation, u32 priority)
{
    SpriteSetTemplate t {};
    t.x = x;
    t.y = y;
    t.animation = animation;
    t.priority = priority;
    t.vramType = kMainScreen;
    for (u32 i = 0; i < 4; ++i) {
        t.resourceIds[i] = 0;
    }
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    Sprite *sprite = SpriteSet_AddSprite(&screen->sprites, &t);
    if (sprite != nullptr) {
        if (animation >= Sprite_GetAnimationCount(sprite)) {
            Sprite_SetAnimation(sprite, 0);
        }
        Sprite_SetAutoAnimate(sprite, 1);
    }
    return sprite;
}

// The player's icon depends on param, other kinds use the table, and kinds beyond it get 53.
u16 IconAnimation(const NamingScreen *screen)
{
    constexpr u16 kIcons[8] = { 48, 50, 47, 51, 53, 54, 55, 53 };
    if (screen->kind == NAMING_KIND_PLAYER) {
        return screen->param == 0 ? 48 : 49;
    }
    return screen->kind < 8 ? kIcons[screen->kind] : 53;
}

} // namespace

// Loads the shared graphics, then makes the buttons, bar, cursor, underlines and icons, and last
// the tasks that tie the buttons to the bar. If the graphics can't be read, it returns with no
// sprites and the keyboard runs without them.
void NamingKeyboard_CreateSprites(NamingScreen *screen)
{
    if (!SpriteMembersReadable()) {
        return;
    }
    const SpriteSetCounts counts { { 1, 1, 1, 1, 0, 0 } };
    if (!SpriteSet_Init(&screen->sprites, &counts, 44, kHeap)) {
        SpriteSet_Free(&screen->sprites);
        return;
    }
    // Set before the loading, so that FreeSprites releases the set from here on.
    screen->spritesMade = true;
    SpriteSet *set = &screen->sprites;
    // In the linear region from its start: the creature's icon is copied to
    // a fixed offset of these characters.
    SpriteResource *chars = SpriteResource_LoadChars(set->collections[SPRITE_RESOURCE_CHARS], NAMING_GRAPHICS_ARCHIVE,
        kCharMember, 0, 0, kMainScreen, kHeap);
    if (chars != nullptr && SpriteResource_TransferChars(chars)) {
        SpriteResourceList_Add(set->lists[SPRITE_RESOURCE_CHARS], chars);
    } else if (chars != nullptr) {
        SpriteResource_Remove(set->collections[SPRITE_RESOURCE_CHARS], chars);
    }
    SpriteSet_LoadPalette(set, NAMING_GRAPHICS_ARCHIVE, kPaletteMember, 0, kPaletteCount, kMainScreen, 0);
    SpriteSet_LoadCellBank(set, NAMING_GRAPHICS_ARCHIVE, kCellMember, 0, 0);
    SpriteSet_LoadCellAnimBank(set, NAMING_GRAPHICS_ARCHIVE, kAnimMember, 0, 0);
    for (u32 i = 0; i < 5; ++i) {
        const u16 animation = i < kPageKeys ? kPageButtonAnims[i] : i == 3 ? kBackAnim : kOkAnim;
        screen->buttonAnimations[i] = animation;
        screen->buttonSprites[i] = AddSprite(screen, static_cast<s16>(kBarX + kButtonOffsets[i]), kButtonY, animation, 1);
        // The digits kind has no page keys in its layout, so their sprites are made but hidden.
        if (screen->kind == NAMING_KIND_DIGITS && i < kPageKeys && screen->buttonSprites[i] != nullptr) {
            Sprite_SetDrawFlag(screen->buttonSprites[i], 0);
        }
    }
    screen->buttonSprites[NAMING_SPRITE_BAR] = AddSprite(screen, kBarX, kBarY, kBarAnim, 2);
    screen->buttonSprites[NAMING_SPRITE_CURSOR] = AddSprite(screen, 26, 91, kCursorCellAnim, 0);
    for (u32 i = 0; i < screen->maxLength; ++i) {
        screen->underlineSprites[i] = AddSprite(screen, static_cast<s16>(80 + 12 * i), 39, kUnderlineAnim, 1);
    }
    screen->iconSprite = AddSprite(screen, 24, 8, IconAnimation(screen), 1);
    // Any gender above 1 gets no sign. The sign stands to the right of the field: with a maximum
    // length of 10, at x = 80 + 130 = 210.
    if (screen->kind == NAMING_KIND_NICKNAME && screen->gender <= 1) {
        screen->genderSprite = AddSprite(screen, static_cast<s16>(80 + 13 * screen->maxLength), 27,
            static_cast<u16>(45 + screen->gender), 1);
        if (screen->genderSprite != nullptr) {
            Sprite_SetAutoAnimate(screen->genderSprite, 0);
        }
    }
    for (u32 i = 0; i < 5; ++i) {
        screen->followTasks[i] = SysTask_CreateWithData(FollowBar, sizeof(FollowData), 5, kHeap);
        if (screen->followTasks[i] != nullptr) {
            *static_cast<FollowData *>(SysTask_GetData(screen->followTasks[i])) = {
                screen->buttonSprites[NAMING_SPRITE_BAR], screen->buttonSprites[i], kButtonOffsets[i]
            };
        }
    }
}

// The creature's icon into the characters and palette line icon animation
// 50 shows.
void NamingKeyboard_LoadCreatureIcon(NamingScreen *screen)
{
    // Call this after CreateSprites, whose character load would otherwise overwrite the icon. If
    // the archive or a member is missing, the characters already there stay.
    const u32 member = CreatureIcon_GetMemberIndex(screen->param, 0, screen->form);
    const u32 palettes = CreatureIcon_GetPaletteMemberIndex();
    if (!Archive_Exists(CREATURE_ICON_ARCHIVE) || member >= Archive_GetMemberCountById(CREATURE_ICON_ARCHIVE)
        || palettes >= Archive_GetMemberCountById(CREATURE_ICON_ARCHIVE)
        || Archive_GetMemberSizeById(CREATURE_ICON_ARCHIVE, member) < 16) {
        return;
    }
    // The first byte tells whether the member is compressed: 0x10 is the type byte of the
    // console's LZ77 format.
    u8 first = 0;
    Archive_ReadMemberPartById(&first, CREATURE_ICON_ARCHIVE, member, 0, 1);
    Graphics_LoadObjTiles(CREATURE_ICON_ARCHIVE, member, GRAPHICS_OBJ_MAIN, kIconOffset, 512, first == 0x10 ? 1 : 0,
        kHeap);
    const u32 palette = CreatureIcon_GetPaletteIndex(screen->param, screen->form, 0);
    Graphics_LoadPaletteWithSrcOffset(CREATURE_ICON_ARCHIVE, palettes, GRAPHICS_PALETTE_MAIN_OBJ,
        (palette < CREATURE_ICON_PALETTE_COUNT ? palette : 0) * 32, kIconPaletteLine * 32, 32, kHeap);
}

void NamingKeyboard_FreeSprites(NamingScreen *screen)
{
    // The tasks go first, because they hold pointers to the sprites freed below. The pointers are
    // then cleared, so later calls find null and a second call frees nothing twice.
    for (SysTask *&task : screen->followTasks) {
        if (task != nullptr) {
            SysTask_RemoveWithData(task);
            task = nullptr;
        }
    }
    if (screen->shakeTask != nullptr) {
        SysTask_RemoveWithData(screen->shakeTask);
        screen->shakeTask = nullptr;
    }
    if (screen->spritesMade) {
        SpriteSet_Free(&screen->sprites);
        screen->spritesMade = false;
    }
    std::memset(screen->buttonSprites, 0, sizeof(screen->buttonSprites));
    std::memset(screen->underlineSprites, 0, sizeof(screen->underlineSprites));
    screen->iconSprite = nullptr;
    screen->genderSprite = nullptr;
}

void NamingKeyboard_AddWindows(NamingScreen *screen)
{
    if (screen->bgConfig == nullptr) {
        return;
    }
    BgConfig *config = screen->bgConfig;
    // The width in tiles of 8 pixels for 12 pixel characters, with one more for the rounding: 7
    // characters need 84 pixels and get 11 tiles, or 88 pixels.
    const u8 fieldWidth = static_cast<u8>(12 * screen->maxLength / 8 + 1);
    // A face is 26 by 12 tiles, or 208 by 96 pixels, which holds 13 columns of 16 and 5 rows of
    // 19. It takes 312 tiles, so the second face starts at 256 + 312 = 568.
    Window_Add(config, &screen->windows[NAMING_WINDOW_FACE_0], 0, 2, 1, 26, 12, 1, 256);
    Window_Add(config, &screen->windows[NAMING_WINDOW_FACE_1], 1, 2, 1, 26, 12, 1, 568);
    Window_Add(config, &screen->windows[NAMING_WINDOW_TEXT], 2, 10, 3, fieldWidth, 2, 0, 924);
    if (screen->kind == NAMING_KIND_GROUP) {
        Window_Add(config, &screen->windows[NAMING_WINDOW_NOTE], 2, static_cast<u8>(fieldWidth + 9), 3, 7, 2, 0, 960);
    }
    Window_Add(config, &screen->windows[NAMING_WINDOW_MESSAGE], 4, 2, 19, 27, 4, 12, 132);
    // The drawing methods do nothing until this is set, so they may be called before the windows
    // exist.
    screen->windowsAdded = true;
}

void NamingKeyboard_RemoveWindows(NamingScreen *screen)
{
    if (!screen->windowsAdded) {
        return;
    }
    for (Window &window : screen->windows) {
        // The note window is added for the group kind alone, so each window is checked before it
        // is removed.
        if (Window_IsInUse(&window)) {
            Window_Remove(&window);
        }
    }
    screen->windowsAdded = false;
}
