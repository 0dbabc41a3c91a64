// The recorder's list window and drag scroller (recorder_list.h).
#include "game/recorder/recorder_list.h"

#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_panels.h"

#include "game/data/records/share_profile.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

// Draws a window-sized slice of a longer list and keeps the counters that decide which slice it
// is. The Init calls go through Start, which takes the description, sets the counts and adds the
// window, and then draw the first slice. After that ListWindow_MoveCursor moves the cursor and
// derives the top from it, while ListWindow_Scroll moves the top directly. Neither draws text, so
// a Redraw call or ListWindow_Update has to follow, and lastDrawn tells those whether anything
// changed. The window and the arrow sprites may be absent, and the counters work without them.
constexpr u32 kColours = 15u << 16 | 13u << 8 | 0u;
constexpr u8 kPalette = 14;
constexpr u32 kMoveSound = 1370;
constexpr u32 kArrowChars = 127;
constexpr u32 kArrowCells = 126;
constexpr u32 kArrowAnims = 125;
constexpr u32 kNumberSeparator = 99;
constexpr u32 kPlaceEntry = 16;
constexpr u32 kRankTemplate = 88;
constexpr u32 kNoFavourite = 21;
constexpr u32 kLastSpecies = 493;
constexpr u32 kTextLength = 64;
// The drag strips {top, bottom, left, right}: the touch screen's edges.
constexpr TouchShape kStrips[2] = { { { 8, 128, 8, 32 } }, { { 8, 128, 224, 248 } } };
constexpr s32 kStepPixels = 16;

bool HasWindow(const ListWindow *list)
{
    return list->windowAdded;
}

// Falls back to the application's messages when the list has no loader of its own. The caller owns
// the string and frees it; a missing loader or an entry at or past the bank's count gives null,
// which Print accepts.
String *Entry(RecorderAppContext *app, MessageLoader *loader, u32 entry)
{
    MessageLoader *from = loader != nullptr ? loader : app->messages;
    if (from == nullptr || entry >= MessageLoader_GetCount(from)) {
        return nullptr;
    }
    return MessageLoader_GetNewString(from, entry);
}

void Print(ListWindow *list, const String *text, u32 x, u32 y)
{
    if (HasWindow(list) && text != nullptr) {
        TextPrinter_AddWithColors(&list->window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
    }
}

// The string is freed as soon as Print returns, so the printer must be done with it by then; a
// printing mode that works over several frames would read freed memory.
void PrintEntry(ListWindow *list, RecorderAppContext *app, u32 entry, u32 x, u32 y)
{
    String *text = Entry(app, list->loader, entry);
    Print(list, text, x, y);
    if (text != nullptr) {
        String_Free(text);
    }
}

// A window that is already there is kept with its old place and size, even though Start has just
// stored a new description. Call ListWindow_Free before starting a list of another shape.
void AddWindow(ListWindow *list, RecorderAppContext *app, const ListDescription *d)
{
    if (app->bgConfig == nullptr || list->windowAdded) {
        return;
    }
    Window_Add(app->bgConfig, &list->window, static_cast<u8>(d->layer), static_cast<u8>(d->left),
        static_cast<u8>(d->top), static_cast<u8>(d->width), static_cast<u8>(d->height), kPalette,
        static_cast<u16>(d->firstTile));
    list->windowAdded = true;
}

// BeginRows and EndRows bracket the drawing functions: clear, print the rows, then put and copy
// the window once. Anything printed after EndRows needs a copy of its own to show.
void BeginRows(ListWindow *list)
{
    if (HasWindow(list)) {
        Window_FillColor(&list->window, 0);
    }
}

void EndRows(ListWindow *list)
{
    if (HasWindow(list)) {
        Window_PutAndCopy(&list->window);
    }
}

// Leaves cursor, cursorRow and the centres as they were, so a caller can resume at an earlier
// cursor. With 10 items and 6 visible rows visible is 6; with 4 items it is 4, and the draw loops
// stop there.
void Start(ListWindow *list, RecorderAppContext *app, MessageLoader *loader, const ListDescription *d)
{
    list->description = d;
    list->loader = loader;
    list->count = d->count;
    list->visible = d->count < d->visibleRows ? d->count : d->visibleRows;
    list->pages = d->visibleRows != 0 ? d->count / d->visibleRows + 1 : 1;
    list->top = 0;
    list->lastDrawn = 0;
    AddWindow(list, app, d);
}

// Shorter lists keep the cursor's centre at their last row.
void SetCentres(ListWindow *list, u32 centre)
{
    // With 3 items, 7 visible rows and a centre of 3 the centre becomes 2, so the cursor can reach
    // the last row without the list scrolling. An empty list gets 0 rather than a wrapped
    // subtraction.
    const u32 c = list->count < list->description->visibleRows ? (list->count > 0 ? list->count - 1 : 0) : centre;
    list->lowerCentre = c;
    list->upperCentre = c;
}

// Clamps a top so that the last page stays full. With 10 items and 6 visible, a top of 7 becomes 4
// and a top of -1 becomes 0. The sum is signed so that a negative top can be told apart.
u32 LastPageTop(const ListWindow *list, s32 top)
{
    const s32 last = static_cast<s32>(list->count) - static_cast<s32>(list->visible);
    if (top > last) {
        top = last;
    }
    return top < 0 ? 0 : static_cast<u32>(top);
}

void DrawLabels(ListWindow *list, RecorderAppContext *app, u32 top)
{
    const ListDescription *d = list->description;
    BeginRows(list);
    for (u32 i = 0; i < list->visible && top + i < list->count; i++) {
        const ListItem &item = d->items[top + i];
        PrintEntry(list, app, item.label, 0, 16 * d->rowHeight * i);
        // The place text goes in between BeginRows and EndRows, so it reaches the screen with the
        // same copy as the labels.
        if (item.label == kPlaceEntry) {
            ProfilePanel_DrawPlace(list, app);
        }
    }
    EndRows(list);
}

// Rows are 24 pixels apart, whatever the description's rowHeight says. If the number string can't
// be allocated, the window is still cleared and copied, but stays empty.
void DrawNames(ListWindow *list, RecorderAppContext *app, u32 top)
{
    BeginRows(list);
    String *text = String_New(kTextLength, RECORDER_HEAP);
    for (u32 i = 0; i < list->visible && top + i < list->count && text != nullptr; i++) {
        const u32 k = top + i;
        const u32 y = 24 * i + 4;
        String_Clear(text);
        String_FormatInt(text, static_cast<s32>(k + 1), 2, NUMBER_FILL_SPACES, 1);
        const s32 width = Font_GetStringWidth(0, text, 0);
        // Right-aligns the number in a 16 pixel column: a width of 10 starts at x 6. Wider numbers
        // start at 0, since the unsigned x must not go below it.
        Print(list, text, width < 16 ? static_cast<u32>(16 - width) : 0, y);
        PrintEntry(list, app, kNumberSeparator, 16, y);
        // The list may count more rows than receivedEntries holds; such a row, like one with a
        // null entry, shows its number and separator without a name.
        const u8 *entry = k < RECORDER_RECEIVED_MOST ? app->receivedEntries[k] : nullptr;
        if (entry != nullptr) {
            String *name = ShareProfile_GetName(entry, RECORDER_HEAP);
            RecorderApp_FixName(app, name);
            Print(list, name, 22, y);
            if (name != nullptr) {
                String_Free(name);
            }
        }
    }
    if (text != nullptr) {
        String_Free(text);
    }
    EndRows(list);
}

void DrawPairs(ListWindow *list, u32 top, const String *const *pairs)
{
    const ListDescription *d = list->description;
    BeginRows(list);
    for (u32 i = 0; i < list->visible && top + i < list->count && pairs != nullptr; i++) {
        // The row height counts 8 pixel tiles here, not 16 pixel lines as in DrawLabels: a height
        // of 3 puts row 2 at 8 * 3 * 2 + 4 = 52. Row k of the list takes strings 2k and 2k + 1.
        const u32 y = 8 * d->rowHeight * i + 4;
        Print(list, pairs[(top + i) * 2], 0, y);
        Print(list, pairs[(top + i) * 2 + 1], 136, y);
    }
    EndRows(list);
}

// How many leading items get shared ranks, by group. The largest must not exceed the 20 places of
// the ranks array in DrawRanking.
constexpr u32 kRankRows[3] = { 16, 12, 20 };

void DrawRanking(ListWindow *list, RecorderAppContext *app, u32 top, u32 group, const String *extra)
{
    const ListDescription *d = list->description;
    const u32 n = group < 3 ? kRankRows[group] : 0;
    u32 ranks[20] = {};
    if (d->items != nullptr) {
        // Ranks are worked out from the first item of the list, not from the first visible one, so
        // a tie that begins above the window keeps its number after scrolling.
        ListWindow_Ranks(d->items, n < d->count ? n : d->count, ranks);
    }
    StringTemplate *t = StringTemplate_New(RECORDER_HEAP);
    String *out = String_New(kTextLength * 2, RECORDER_HEAP);
    // The groups' line patterns lie next to each other in the application's messages: group 2
    // reads entry 90. Slot 0 takes the rank, slot 1 the name and slot 2 the value.
    String *pattern = Entry(app, app->messages, kRankTemplate + group);
    BeginRows(list);
    for (u32 i = 0; i < list->visible && top + i < list->count && d->items != nullptr && t != nullptr && out != nullptr;
         i++) {
        const u32 k = top + i;
        const ListItem &item = d->items[k];
        StringTemplate_SetNumber(t, 0, static_cast<s32>((k < 20 ? ranks[k] : k) + 1), 2, NUMBER_FILL_SPACES, 1);
        if (group == 0) {
            String *name = Entry(app, list->loader, item.id);
            if (name != nullptr) {
                StringTemplate_SetStringWithAttributes(t, 1, name, 0, 1, 0);
                String_Free(name);
            }
        } else if (group == 1) {
            StringTemplate_SetMonthName(t, 1, item.id);
        } else if (item.id >= 1 && item.id <= kLastSpecies) {
            StringTemplate_SetSpeciesWord(t, 1, item.id);
        } else if (String *none = Entry(app, app->messages, kNoFavourite)) {
            // A species the table lacks reads as no favourite at all.
            StringTemplate_SetStringWithAttributes(t, 1, none, 0, 1, 0);
            String_Free(none);
        }
        if (pattern != nullptr) {
            StringTemplate_Format(t, out, pattern);
            Print(list, out, 0, 16 * d->rowHeight * i);
        }
        // Two-line rows add the value below the name. The out string is used again for it, so the
        // first line must be printed before this. For row 1 the second line lies at 16 * (2 * 1 +
        // 1) = 48.
        if (d->rowHeight == 2 && extra != nullptr) {
            String *digits = String_New(24, RECORDER_HEAP);
            if (digits != nullptr) {
                String_FormatInt64(digits, item.value, 20, NUMBER_FILL_LEFT_ALIGN, 1);
                StringTemplate_SetStringWithAttributes(t, 2, digits, 0, 1, 0);
                String_Free(digits);
            }
            StringTemplate_Format(t, out, extra);
            Print(list, out, 16, 16 * (d->rowHeight * i + 1));
        }
    }
    EndRows(list);
    if (pattern != nullptr) {
        String_Free(pattern);
    }
    if (out != nullptr) {
        String_Free(out);
    }
    if (t != nullptr) {
        StringTemplate_Free(t);
    }
}

// Compares with the description's rows rather than with visible, which Start has already cut down
// to the count. A list that was never started has no description and counts as short.
bool Longer(const ListWindow *list)
{
    return list->description != nullptr && list->count > list->description->visibleRows;
}

// Positions are fixed point with 12 fraction bits, hence the shifts. Each call also advances the
// arrows' animation, so how often it runs sets their speed.
void SyncArrows(ListWindow *list)
{
    for (u32 k = 0; k < 2; k++) {
        if (list->arrows[k] != nullptr) {
            SpriteHandle_SetPositionFx(list->arrows[k], 128 << 12, list->arrowY[k] << 12);
            SpriteHandle_SetDrawFlag(list->arrows[k], list->arrowShown[k] ? 1 : 0);
            SpriteHandle_TickAnimationTwice(list->arrows[k]);
        }
    }
}

} // namespace

// Keeps the cursor on the centre row except near the ends. With 12 items, 7 visible and a centre
// of 3, cursor 5 gives top 2 and cursor 8 gives top 5, the last page. It reads cursorRow, which
// must therefore be brought up to date first.
u32 ListWindow_TopFromCursor(const ListWindow *list)
{
    const u32 c = list->cursor;
    const u32 l = list->lowerCentre;
    if (list->cursorRow < l) {
        return 0;
    }
    if (static_cast<s32>(c) < static_cast<s32>(list->count) - static_cast<s32>(l) - 1) {
        return c - l;
    }
    return LastPageTop(list, static_cast<s32>(list->count) - static_cast<s32>(list->visible));
}

// Expects the cursor to have moved already; delta gives the direction, not the distance. With 12
// items and a centre of 3, cursor 2 stands on row 2, cursor 7 on row 3, and cursor 9 on row 9 + 6
// - 12 + 1 = 4.
u32 ListWindow_CursorRowAfterMove(const ListWindow *list, s32 delta)
{
    const s32 c = static_cast<s32>(list->cursor);
    const s32 n = static_cast<s32>(list->count);
    s32 row;
    if (delta > 0) {
        const s32 l = static_cast<s32>(list->lowerCentre);
        row = c <= l ? c : (c < n - l ? l : c + 2 * l - n + 1);
    } else {
        const s32 u = static_cast<s32>(list->upperCentre);
        row = c < u ? c : (c < n - u ? u : c + 2 * u - n + 1);
    }
    if (row < 0) {
        Debug_AssertFailed();
        row = 0;
    }
    return static_cast<u32>(row);
}

// Compares neighbours, so equal values must lie next to each other. The values 9, 9, 7 give 0, 0,
// 2: the rank after a tie skips ahead. The caller provides room for n ranks.
void ListWindow_Ranks(const ListItem *items, u32 n, u32 *ranks)
{
    for (u32 i = 0; i < n; i++) {
        ranks[i] = i > 0 && items[i].value == items[i - 1].value ? ranks[i - 1] : i;
    }
}

// Forgets the window and arrow pointers without releasing them, so a list in use needs
// ListWindow_Free and ListWindow_FreeArrows first. It also sends the cursor back to 0.
void ListWindow_Clear(ListWindow *list)
{
    std::memset(list, 0, sizeof(*list));
}

void ListWindow_Init(ListWindow *list, RecorderAppContext *app, const ListDescription *description)
{
    Start(list, app, app->messages, description);
    // Lists that fill the window keep whatever centres they had; this Init sets them for short
    // lists alone.
    if (list->count < description->visibleRows) {
        SetCentres(list, 0);
    }
    if (description->items != nullptr) {
        DrawLabels(list, app, 0);
    }
}

void ListWindow_InitNames(ListWindow *list, RecorderAppContext *app, MessageLoader *loader,
    const ListDescription *description)
{
    Start(list, app, loader, description);
    SetCentres(list, description->visibleRows / 2);
    // The top follows a cursor kept from an earlier visit.
    list->top = static_cast<s16>(list->cursor < list->count ? ListWindow_TopFromCursor(list) : 0);
    // For this kind lastDrawn holds the cursor, because ListWindow_RedrawNames compares against
    // it. The ranking keeps the top there instead.
    list->lastDrawn = static_cast<s32>(list->cursor);
    if (description->items != nullptr) {
        DrawLabels(list, app, static_cast<u32>(list->top));
    } else {
        DrawNames(list, app, static_cast<u32>(list->top));
    }
}

void ListWindow_InitRanking(ListWindow *list, RecorderAppContext *app, MessageLoader *loader,
    const ListDescription *description, u32, u32 group, const String *extra)
{
    // Start leaves top and lastDrawn both at 0, which matches the page drawn below, so
    // ListWindow_RedrawRanking stays idle until the list scrolls.
    Start(list, app, loader, description);
    list->lowerCentre = description->visibleRows / 2;
    list->upperCentre = list->lowerCentre;
    list->rankGroup = group;
    DrawRanking(list, app, 0, group, extra);
}

void ListWindow_InitPairs(ListWindow *list, RecorderAppContext *app, const ListDescription *description,
    const String *const *pairs)
{
    // Draws from the top of the list even if the cursor was kept. As lastDrawn is 0, a longer list
    // with its cursor elsewhere is put right by the next ListWindow_RedrawPairs. The list keeps
    // the pairs pointer, not the strings.
    Start(list, app, nullptr, description);
    SetCentres(list, description->visibleRows / 2);
    list->pairs = 1;
    list->pairTexts = pairs;
    DrawPairs(list, 0, pairs);
}

// Draws once per cursor change and can be called every frame. Short lists are skipped because
// their rows never shift.
void ListWindow_RedrawNames(ListWindow *list, RecorderAppContext *app)
{
    if (!Longer(list) || list->lastDrawn == static_cast<s32>(list->cursor)) {
        return;
    }
    const u32 top = ListWindow_TopFromCursor(list);
    if (list->description->items != nullptr) {
        DrawLabels(list, app, top);
    } else {
        DrawNames(list, app, top);
    }
    list->lastDrawn = static_cast<s32>(list->cursor);
}

void ListWindow_RedrawPairs(ListWindow *list, RecorderAppContext *, const String *const *pairs)
{
    if (!Longer(list) || list->lastDrawn == static_cast<s32>(list->cursor)) {
        return;
    }
    DrawPairs(list, ListWindow_TopFromCursor(list), pairs);
    list->lastDrawn = static_cast<s32>(list->cursor);
}

// Follows the top moved by ListWindow_Scroll and ignores the cursor, unlike the names and pairs.
void ListWindow_RedrawRanking(ListWindow *list, RecorderAppContext *app, u32, u32 group, const String *extra)
{
    if (!Longer(list) || list->lastDrawn == list->top) {
        return;
    }
    DrawRanking(list, app, LastPageTop(list, list->top), group, extra);
    list->lastDrawn = list->top;
}

// Looks for a touched row first and redraws afterwards, so the touch is matched to the rows that
// the current top gives. The first row hit ends the search.
u32 ListWindow_Update(ListWindow *list, RecorderAppContext *app)
{
    u32 id = 0;
    const ListDescription *d = list->description;
    if (d == nullptr) {
        return 0;
    }
    if (d->rows != nullptr) {
        for (u32 i = 0; i < list->visible; i++) {
            const u32 k = static_cast<u32>(list->top) + i;
            if (k < list->count && Touch_IsShapePressed(&d->rows[i]) != 0) {
                RecorderApp_TouchFeedback(app);
                // With items the result is the item's own id, otherwise its index in the whole
                // list: the third visible row at top 4 gives 6.
                id = d->items != nullptr ? d->items[k].id : k;
                break;
            }
        }
    }
    // Here lastDrawn is compared with the top, so lists with items show a scroll on the next
    // update. Lists without items wait for their own redraw call.
    if (Longer(list) && list->lastDrawn != list->top && d->items != nullptr) {
        DrawLabels(list, app, LastPageTop(list, list->top));
        list->lastDrawn = list->top;
    }
    return id;
}

// Moves one row whatever the size of delta, stops at both ends without wrapping, and stays silent
// when nothing moved.
void ListWindow_MoveCursor(ListWindow *list, s16 delta)
{
    bool moved = false;
    if (delta < 0 && list->cursor > 0) {
        list->cursor--;
        moved = true;
    } else if (delta > 0 && list->cursor + 1 < list->count) {
        list->cursor++;
        moved = true;
    }
    if (moved) {
        Sound_PlayEffect(kMoveSound);
        // Must come before the top is worked out below, which depends on the new row.
        list->cursorRow = ListWindow_CursorRowAfterMove(list, delta);
    }
    list->top = static_cast<s16>(ListWindow_TopFromCursor(list));
    ListWindow_UpdateArrowsFull(list);
}

// Moves the top and leaves the cursor alone. With 10 items, 6 visible and a top of 3, a delta of 2
// would pass the end and gives 4. The sound plays when the clamped top really differs.
void ListWindow_Scroll(ListWindow *list, s16 delta)
{
    const s16 before = list->top;
    s32 top = list->top + delta;
    if (top < 0 || list->count <= list->visible) {
        top = 0;
    } else if (top + static_cast<s32>(list->visible) > static_cast<s32>(list->count)) {
        top = static_cast<s32>(list->count - list->visible);
    }
    list->top = static_cast<s16>(top);
    if (list->top != before) {
        Sound_PlayEffect(kMoveSound);
    }
    ListWindow_UpdateArrows(list);
}

void ListWindow_Free(ListWindow *list)
{
    // The cursor and the top stay: a list shown again resumes at them.
    if (list->windowAdded) {
        Window_ClearAndCopyToVram(&list->window);
        Window_Remove(&list->window);
    }
    list->windowAdded = false;
    // Matches no cursor and no top, so a later comparison can't take the removed text for drawn.
    list->lastDrawn = -1;
}

void ListWindow_CreateArrows(ListWindow *list, RecorderAppContext *app, s32 screen)
{
    // Set even if loading fails below, so that ListWindow_FreeArrows also unloads a set that was
    // loaded in part.
    list->arrowsMade = true;
    const bool main = screen == RECORDER_SCREEN_MAIN;
    list->arrowY[0] = main ? 24 : 88;
    list->arrowY[1] = main ? 120 : 184;
    ArchiveHandle *archive = app->archive;
    const auto readable = [archive](u32 member) {
        return archive != nullptr && member < Archive_GetMemberCount(archive)
            && Archive_GetMemberSize(archive, member) >= 8;
    };
    // The checks run in order and stop at the first failure. Characters, cells and animations must
    // be in place before the sprites, which find them by the shared resource number. Without them
    // the arrow states still work.
    if (app->spriteSystem != nullptr && app->spriteManager != nullptr && readable(kArrowChars)
        && readable(kArrowCells) && readable(kArrowAnims)
        && SpriteSystem_LoadCharsFromOpenArchive(app->spriteSystem, app->spriteManager, archive, kArrowChars, 0,
            screen, LIST_ARROW_RESOURCE)
        && SpriteSystem_LoadCellBankFromOpenArchive(app->spriteSystem, app->spriteManager, archive, kArrowCells, 0,
            LIST_ARROW_RESOURCE)
        && SpriteSystem_LoadCellAnimBankFromOpenArchive(app->spriteSystem, app->spriteManager, archive,
            kArrowAnims, 0, LIST_ARROW_RESOURCE)) {
        for (u32 k = 0; k < 2; k++) {
            list->arrows[k] = RecorderApp_NewSprite(app, LIST_ARROW_RESOURCE, main ? 9999 : 10000, screen, 1);
            if (list->arrows[k] != nullptr) {
                SpriteHandle_SetExplicitPalette(list->arrows[k], 2);
                SpriteHandle_SetAnimation(list->arrows[k], 0);
            }
        }
        // Both arrows use the same graphics; the lower one is the upper one flipped.
        if (list->arrows[1] != nullptr) {
            SpriteHandle_SetFlipMode(list->arrows[1], 2);
        }
    }
    ListWindow_UpdateArrows(list);
}

// Call it after ListWindow_CreateArrows, which sets its own heights and would overwrite these.
void ListWindow_PlaceArrows(ListWindow *list, s16 upY, s16 downY)
{
    list->arrowY[0] = upY;
    list->arrowY[1] = downY;
    SyncArrows(list);
}

// With 10 items and 6 visible, top 0 shows the lower arrow, top 2 both, and top 4 the upper one,
// since 4 + 6 reaches the count.
void ListWindow_UpdateArrows(ListWindow *list)
{
    list->arrowShown[0] = list->top != 0;
    list->arrowShown[1] = static_cast<u32>(list->top) + list->visible < list->count;
    SyncArrows(list);
}

void ListWindow_UpdateArrowsFull(ListWindow *list)
{
    ListWindow_UpdateArrows(list);
    if (!Longer(list)) {
        list->arrowShown[0] = false;
        list->arrowShown[1] = false;
        SyncArrows(list);
    }
}

void ListWindow_FreeArrows(ListWindow *list, RecorderAppContext *app)
{
    // The arrowsMade flag keeps a second call from unloading the resources again.
    if (app->spriteManager != nullptr && list->arrowsMade) {
        SpriteSystem_UnloadChars(app->spriteManager, LIST_ARROW_RESOURCE);
        SpriteSystem_UnloadCellBank(app->spriteManager, LIST_ARROW_RESOURCE);
        SpriteSystem_UnloadCellAnimBank(app->spriteManager, LIST_ARROW_RESOURCE);
    }
    for (SpriteHandle *&arrow : list->arrows) {
        if (arrow != nullptr) {
            SpriteHandle_Delete(arrow);
            arrow = nullptr;
        }
    }
    list->arrowsMade = false;
    list->arrowShown[0] = false;
    list->arrowShown[1] = false;
}

void ProfilePanel_DrawPlace(ListWindow *list, RecorderAppContext *app)
{
    const u8 *profile = app->storedProfiles[0];
    const u32 country = profile != nullptr ? ShareProfile_GetCountry(profile) : 0;
    const u32 region = profile != nullptr ? profile[SHARE_PROFILE_REGION] : 0;
    // Picks the sentence by what is known: 125 without a profile or country, 22 for a country
    // alone, 23 for a country with a region. These are message entries, unrelated to the archive
    // members with like numbers.
    const u32 entry = country == 0 ? 125 : (region != 0 ? 23 : 22);
    String *pattern = Entry(app, list->loader, entry);
    StringTemplate *t = StringTemplate_New(RECORDER_HEAP);
    String *out = String_New(kTextLength, RECORDER_HEAP);
    if (pattern != nullptr && t != nullptr && out != nullptr) {
        if (region != 0) {
            StringTemplate_SetRegionName(t, 0, country, region);
        } else if (country != 0) {
            StringTemplate_SetCountryName(t, 0, country);
        }
        StringTemplate_Format(t, out, pattern);
        // Sits on the second 16 pixel line of the window, whatever row asked for it.
        Print(list, out, 0, 16);
    }
    if (out != nullptr) {
        String_Free(out);
    }
    if (t != nullptr) {
        StringTemplate_Free(t);
    }
    if (pattern != nullptr) {
        String_Free(pattern);
    }
}

void DragScroller_Clear(DragScroller *scroller)
{
    std::memset(scroller, 0, sizeof(*scroller));
}

void DragScroller_CreateArrowsWithAnim(DragScroller *scroller, RecorderAppContext *app, u32 animation)
{
    constexpr s16 kX[2] = { 24, 232 };
    for (u32 k = 0; k < 2; k++) {
        scroller->arrows[k] = RecorderApp_NewButtonSprite(app, RECORDER_SCREEN_SUB);
        if (scroller->arrows[k] != nullptr) {
            SpriteHandle_SetAnimation(scroller->arrows[k], animation);
            SpriteHandle_SetPositionFx(scroller->arrows[k], kX[k] << 12, (136 + RECORDER_SUB_OFFSET) << 12);
        }
    }
}

void DragScroller_CreateArrows(DragScroller *scroller, RecorderAppContext *app)
{
    DragScroller_CreateArrowsWithAnim(scroller, app, 5);
}

// Pair lists need just two rows to turn the arrows on, even if both fit in the window; other lists
// need rows out of sight. DragScroller_Step still follows a finger while the arrows are off.
void DragScroller_SetEnabled(DragScroller *scroller, const ListWindow *list)
{
    scroller->arrowsEnabled = list->pairs != 0 ? (list->count > 1 ? 1 : 0) : (list->count > list->visible ? 1 : 0);
    for (SpriteHandle *arrow : scroller->arrows) {
        if (arrow != nullptr) {
            SpriteHandle_SetDrawFlag(arrow, scroller->arrowsEnabled);
        }
    }
}

// Suppose a finger lands at y 60. At 70 it has moved 10 and direction is 0; at 78 it has moved 18,
// so direction is 1 and 78 becomes the new reference. Resting there gives 0 again, so a step lasts
// one call.
void DragScroller_Step(DragScroller *scroller, bool held, s32 x, s32 y)
{
    if (scroller->arrowsEnabled != 0) {
        for (SpriteHandle *arrow : scroller->arrows) {
            if (arrow != nullptr) {
                SpriteHandle_TickAnimationTwice(arrow);
            }
        }
    }
    const auto stop = [scroller] {
        scroller->dragging = 0;
        scroller->holdCounter = 0;
        scroller->startX = 0;
        scroller->referenceY = 0;
    };
    if (!held) {
        stop();
        scroller->direction = 0;
        return;
    }
    const bool inStrip = Touch_IsPointInRect(&kStrips[0], static_cast<u32>(x), static_cast<u32>(y)) != 0
        || Touch_IsPointInRect(&kStrips[1], static_cast<u32>(x), static_cast<u32>(y)) != 0;
    // Leaving the strips ends the drag, and coming back starts a new one from the point of return.
    if (!inStrip) {
        stop();
        return;
    }
    if (scroller->dragging == 0) {
        scroller->dragging = 1;
        scroller->startX = x;
        scroller->referenceY = y;
        scroller->holdCounter = 2;
        return;
    }
    scroller->holdCounter--;
    const s32 d = y - scroller->referenceY;
    // Squaring drops the sign, so one test serves both directions; exactly 16 pixels already
    // count.
    if (d * d < kStepPixels * kStepPixels) {
        scroller->direction = 0;
        return;
    }
    scroller->direction = d < 0 ? -1 : 1;
    // The reference jumps to the finger, not on by 16, so a quick move of 40 pixels in one frame
    // makes one step.
    scroller->referenceY = y;
}

void DragScroller_Update(DragScroller *scroller)
{
    u32 x = 0;
    u32 y = 0;
    const bool held = Touch_GetHeldPosition(&x, &y) != 0;
    DragScroller_Step(scroller, held, static_cast<s32>(x), static_cast<s32>(y));
}

void DragScroller_Free(DragScroller *scroller)
{
    DragScroller_FreeArrows(scroller);
}

// Takes the pointers by reference so that the array itself is cleared and a second call finds
// nothing to delete.
void DragScroller_FreeArrows(DragScroller *scroller)
{
    for (SpriteHandle *&arrow : scroller->arrows) {
        if (arrow != nullptr) {
            SpriteHandle_Delete(arrow);
            arrow = nullptr;
        }
    }
}
