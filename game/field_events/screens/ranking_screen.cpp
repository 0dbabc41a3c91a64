/*
 * Runs the ranking screen as a child field task, one state step per call: load the rows, list the
 * records, show one record's ranked lines and let the player delete saved entries.
 * RankingScreen_BuildRows merges the own line into each saved list, RankingScreen_LayoutLines
 * gives the visible lines their ranks, and PrintRows draws them. A deletion only hides a line
 * while the screen is open; RankingScreen_CommitDeletions applies the hidden lines to the save
 * block when it closes. The screen's data lives in its own heap, destroyed near the end, so no
 * pointer into it may be kept.
 */
#include "game/field_events/screens/ranking_screen.h"

#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field_events/screens/field_message.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>
#include <initializer_list>

namespace {

// Heap 80 is made from heap 3 and holds the screen and its data. The small RankingTask comes from
// heap 11, so it is still valid in the kDone step, after heap 80 is gone.
constexpr u32 kHeap = 80;
constexpr u32 kParentHeap = 3;
constexpr u32 kHeapSize = 0x6000;
constexpr u32 kTaskHeap = 11;
constexpr u32 kStringLength = 76;
constexpr u32 kArchive = 130;
constexpr s32 kResourceId = 13528;
constexpr u32 kMainScreen = 1;
constexpr s32 kFixedOne = 4096;

constexpr u8 kListLayer = 1;
constexpr u8 kMessageLayer = 3;
// The message layer's tiles are packed and must not overlap: the header window takes 837 to 852 (8
// x 2), the yes/no window 853 to 876 (6 x 4), the message window 877 to 984 (27 x 4), then come
// the standard frame from 985 and the message frame from 994. Enlarging a window means moving its
// neighbours.
constexpr u16 kFrameTile = 985;
constexpr u8 kFramePalette = 11;
constexpr u16 kMessageFrameTile = 994;
constexpr u8 kMessageFramePalette = 10;
constexpr u8 kPalette = 13;
constexpr u8 kMessagePalette = 12;
// This is 346 tiles of 32 bytes. The list window starts at tile 1 and is 24 tiles wide, so seven
// items of two tile rows need 336 tiles and fit.
constexpr u32 kLayerCharBytes = 11'072;
constexpr u32 kColours = 0x1020F;
constexpr u32 kHeaderColours = 0x10200;
constexpr u32 kAtOnce = 255;
constexpr u32 kValueRight = 184;

// Messages 0 to 12 are the record names, which ShowList fetches by record number, and 23 to 35 the
// descriptions; both blocks must keep the order of kFormats.
constexpr u32 kMsgClose = 13;
constexpr u32 kMsgLine = 14;
constexpr u32 kMsgListPrompt = 22;
constexpr u32 kMsgFirstDescription = 23;
constexpr u32 kMsgHeader = 36;
constexpr u32 kMsgChooseLine = 37;
constexpr u32 kMsgConfirm = 38;
// Other list items carry the record's index within its type, so this value must stay outside that
// range.
constexpr intptr_t kCloseValue = 0xFFFF;

// How a record's value is printed: the highest value shown, the digits given to the number
// formatter and the message with its unit. Each cap fits in its digits, as 65535 does in 5; a
// higher cap may need more.
struct RecordFormat {
    u32 cap;
    u32 digits;
    u32 unit;
};
constexpr RecordFormat kFormats[RANKING_SCREEN_RECORDS] = {
    { 9999, 4, 15 }, { 9999, 4, 15 }, { 9999, 4, 15 }, { 9999, 4, 15 }, { 9999, 4, 15 },
    { 7, 1, 16 }, { 999999, 6, 19 }, { 999999, 6, 19 }, { 999999, 6, 18 }, { 999999, 6, 19 },
    { 9999, 4, 21 }, { 100, 4, 20 }, { 65535, 5, 17 },
};

// A record past the table gets the last row, so the getters built on this accept any number.
const RecordFormat &Format(u32 record)
{
    return kFormats[record < RANKING_SCREEN_RECORDS ? record : RANKING_SCREEN_RECORDS - 1];
}

// The numeric order matters: RankingScreen_Task updates the sprites while the state lies from
// kShowList to kRefuse. A state that shows them must be numbered inside that range, and one that
// runs after they are freed outside it.
enum State : u32 {
    kInit = 0,
    kSetUp = 1,
    kShowList = 2,
    kListInput = 3,
    kShowDetail = 4,
    kDetailInput = 5,
    kDeleteInput = 6,
    kConfirm = 7,
    kRefuse = 8,
    kTeardown = 10,
    kCommit = 11,
    kDone = 12,
};

// No type may have more records than this, because PrintRows and RankingScreen_CommitDeletions
// index the rows by record without checking against it.
constexpr u32 kMaxRecords = 6;

// Zeroed by Init, which the cleanup relies on: a null pointer or a window not in use means there
// is nothing to release. The fieldSystem, bg and block pointers are borrowed and not freed here.
struct RankingScreen {
    u32 priorities[2];
    u32 type;
    u32 page;
    u32 recordCount;
    // Number of the type's first record across all types. The record field counts within the type,
    // so the sum of both selects the format, name and description.
    u32 firstRecord;
    u32 textSpeed;
    u32 frameStyle;
    u8 printerId;
    u32 record;
    u32 shownLines;
    // Filled in when the list closes, so that coming back from a record reopens it on the same
    // item.
    u16 listScroll;
    u16 listCursor;
    // Index into shown, not into the rows; hidden lines make the two differ.
    u32 cursor;
    MessageLoader *loader;
    StringTemplate *words;
    String *scratch;
    String *text;
    StringList *items;
    ListMenu *list;
    ChoiceMenu *yesNo;
    FieldSystem *fieldSystem;
    BgConfig *bg;
    // Used in turn for the record list and for a record's lines, so one must be closed before the
    // other is added.
    Window listWindow;
    Window messageWindow;
    Window headerWindow;
    SpriteSet sprites;
    bool spritesReady;
    Sprite *sprite[2];
    Rankings *block;
    RankingEntryList *own;
    RankingEntryList *saved[kMaxRecords];
    // The lines point at names held by own and saved, so those lists must outlive any drawing of
    // the rows.
    RankingRows rows[kMaxRecords];
    RankingShownLine shown[RANKING_SCREEN_SHOWN_LINES];
    // Step within kConfirm or kRefuse, which share it; RunDelete resets it to 0 before entering
    // either.
    u32 subState;
    u32 shownMessage;
};

// The task's environment. Its screen is null until kInit succeeds and again after kCommit.
struct RankingTask {
    u32 state;
    u32 argument;
    RankingScreen *screen;
};

// The stored place of each named entry: the mixing code keeps lists
// packed, but a hole must not make a deletion hit the wrong entry.
void NamedPositions(const Rankings *block, u32 list, u8 *positions)
{
    // The list number runs on across pages: the quotient is the page, the remainder the list in
    // it.
    const RankingEntry *entries = block->entries[list / RANKING_LISTS][list % RANKING_LISTS];
    u32 named = 0;
    for (u32 i = 0; i < RANKING_ENTRIES; ++i) {
        // A name beginning with 0xFFFF marks an empty place. With places 0 and 2 named and 1
        // empty, positions starts 0, 2; what follows stays as the caller set it.
        if (entries[i].name[0] != 0xFFFF) {
            positions[named++] = static_cast<u8>(i);
        }
    }
}

// Positions are fixed point with 4096 to the pixel, so y 16 is passed as 65536. A null sprite is
// skipped, which lets the screen work without its sprites.
void SetSpritePosition(Sprite *sprite, s32 x, s32 y)
{
    if (sprite != nullptr) {
        const FixedVec3 position { x * kFixedOne, y * kFixedOne, 0 };
        Sprite_SetPosition(sprite, &position);
    }
}

void ShowSprite(Sprite *sprite, bool shown)
{
    if (sprite != nullptr) {
        Sprite_SetDrawFlag(sprite, shown ? 1 : 0);
    }
}

// The cursor has palette 2 while a confirm or refuse message is up and goes back to 1 when the
// player can move it again.
void SetCursorPalette(RankingScreen *screen, u32 palette)
{
    if (screen->sprite[0] != nullptr) {
        Sprite_SetExplicitPalette(screen->sprite[0], palette);
    }
}

// Sprite 0 is the cursor shared by the list and the delete mode; sprite 1 shows only with a
// record's lines. Failure is not fatal: the sprite pointers stay null and the helpers above ignore
// them.
void CreateSprites(RankingScreen *screen)
{
    const SpriteSetCounts counts { { 1, 1, 1, 1, 0, 0 } };
    screen->spritesReady = SpriteSet_Init(&screen->sprites, &counts, 2, kHeap);
    if (!screen->spritesReady) {
        // spritesReady is false here, so FreeSprites will not free the set a second time.
        SpriteSet_Free(&screen->sprites);
        return;
    }
    SpriteSet *set = &screen->sprites;
    SpriteSet_LoadPalette(set, kArchive, 0, 0, 3, kMainScreen, kResourceId);
    SpriteSet_LoadCellBank(set, kArchive, 2, 0, kResourceId);
    SpriteSet_LoadCellAnimBank(set, kArchive, 3, 0, kResourceId);
    SpriteSet_LoadChars(set, kArchive, 1, 0, kMainScreen, kResourceId);
    struct Place {
        s16 x, y;
        u16 animation;
        u8 priority;
    };
    constexpr Place kPlaces[2] = { { 126, 16, 0, 0 }, { 74, 120, 1, 1 } };
    for (u32 i = 0; i < 2; ++i) {
        SpriteSetTemplate t {};
        t.x = kPlaces[i].x;
        t.y = kPlaces[i].y;
        t.animation = kPlaces[i].animation;
        t.priority = kPlaces[i].priority;
        t.vramType = kMainScreen;
        for (u32 r = 0; r < 4; ++r) {
            t.resourceIds[r] = kResourceId;
        }
        // The set was made with no room for the last two resource kinds, so the template must name
        // none.
        t.resourceIds[4] = SPRITE_RESOURCE_NONE;
        t.resourceIds[5] = SPRITE_RESOURCE_NONE;
        screen->sprite[i] = SpriteSet_AddSprite(set, &t);
    }
    ShowSprite(screen->sprite[1], false);
}

void UpdateSprites(RankingScreen *screen)
{
    if (screen->spritesReady && screen->sprites.spriteList != nullptr) {
        SpriteList_Update(screen->sprites.spriteList);
    }
}

// The sprites go before the set they were added to. Pointers and flag are cleared, so the later
// call from FreeWork does nothing.
void FreeSprites(RankingScreen *screen)
{
    for (Sprite *&sprite : screen->sprite) {
        if (sprite != nullptr) {
            Sprite_Remove(sprite);
            sprite = nullptr;
        }
    }
    if (screen->spritesReady) {
        SpriteSet_Free(&screen->sprites);
        screen->spritesReady = false;
    }
}

const Options *OptionsOf(RankingScreen *screen)
{
    return SaveData_GetOptions(screen->fieldSystem->saveData);
}

// With atOnce the text is printed without delay and its copy to VRAM scheduled here. Otherwise it
// runs at the player's text speed, and the caller polls PrinterDone before going on.
void PrintMessage(RankingScreen *screen, u32 message, bool atOnce)
{
    Window *window = &screen->messageWindow;
    FieldMessage_ClearWindow(window);
    screen->shownMessage = message;
    MessageLoader_GetString(screen->loader, message, screen->text);
    screen->printerId = TextPrinter_AddWithColors(window, 1, screen->text, 0, 0,
        atOnce ? 0 : screen->textSpeed, kColours, nullptr);
    if (atOnce) {
        Window_ScheduleCopyToVram(window);
    }
}

bool PrinterDone(RankingScreen *screen)
{
    return FieldMessage_IsPrinterDone(screen->printerId);
}

// Builds the rows of each record of the type once; later steps only hide lines in them. Entry i of
// the saved list is paired with the i-th named place, so both must run in the same order.
void LoadRows(RankingScreen *screen, SaveData *save)
{
    screen->own = Rankings_NewOwnEntries(save, screen->type, kHeap);
    for (u32 i = 0; i < screen->recordCount && i < kMaxRecords; ++i) {
        const u32 list = screen->firstRecord + i + RANKING_LISTS * screen->page;
        screen->saved[i] = Rankings_NewListEntries(screen->block, list, kHeap);
        u8 positions[RANKING_ENTRIES] {};
        NamedPositions(screen->block, list, positions);
        // The own list can be missing or shorter than the type's records; the line then has value
        // 0 and no name.
        const bool ownKnown = screen->own != nullptr && i < screen->own->count;
        RankingScreen_BuildRows(&screen->rows[i], ownKnown ? screen->own->entries[i].value : 0,
            ownKnown ? screen->own->entries[i].name : nullptr, screen->saved[i], positions);
    }
}

void SetUpLayers(RankingScreen *screen)
{
    BgConfig *bg = screen->bg;
    Bg_ClearTilesRange(kListLayer, kLayerCharBytes, 0, kHeap);
    Bg_FillTilemapRect(bg, kListLayer, 0, 0, 0, 32, 32, 17);
    Bg_ScheduleTilemapCopy(bg, kListLayer);
    Bg_ToggleLayer(kListLayer, 1);
    // Read before the change below, for RestoreLayers. The lower number is drawn in front, so the
    // list layer at 1 covers layer 0 at 2.
    screen->priorities[0] = Bg_GetPriority(bg, 0);
    screen->priorities[1] = Bg_GetPriority(bg, 1);
    Bg_SetPriority(0, 2);
    Bg_SetPriority(1, 1);
    WindowFrame_LoadGraphics(bg, kListLayer, kFrameTile, kFramePalette, 0, kHeap);
    // The header and yes/no windows lie on the message layer, so the standard frame is loaded
    // there as well as on the list layer.
    WindowFrame_LoadGraphics(bg, kMessageLayer, kFrameTile, kFramePalette, 0, kHeap);
    WindowFrame_LoadMessageBoxGraphics(bg, kMessageLayer, kMessageFrameTile, kMessageFramePalette,
        static_cast<u8>(screen->frameStyle), kHeap);
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kPalette * 32, kHeap);
    Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, kMessagePalette * 32, kHeap);
    Window_Add(bg, &screen->messageWindow, kMessageLayer, 2, 19, 27, 4, kMessagePalette, 877);
    Window_FillColor(&screen->messageWindow, 15);
    WindowFrame_DrawMessageBox(&screen->messageWindow, 0, kMessageFrameTile, kMessageFramePalette);
}

// Still passes heap 80 to the tile clearing, so it has to run before kCommit destroys that heap.
void RestoreLayers(RankingScreen *screen)
{
    BgConfig *bg = screen->bg;
    if (Window_IsInUse(&screen->messageWindow)) {
        WindowFrame_ClearMessageBox(&screen->messageWindow, 0);
        Window_ClearAndCopyToVram(&screen->messageWindow);
        Window_Remove(&screen->messageWindow);
    }
    Bg_ClearTilesRange(kListLayer, kLayerCharBytes, 0, kHeap);
    Bg_ClearTilemap(bg, kListLayer);
    Bg_ToggleLayer(kListLayer, 0);
    Bg_SetPriority(0, screen->priorities[0]);
    Bg_SetPriority(1, screen->priorities[1]);
}

// A window not in use is skipped, so FreeWork can close again what kTeardown has already closed.
void RemoveFramed(Window *window)
{
    if (Window_IsInUse(window)) {
        WindowFrame_ClearStandard(window, 0);
        Window_ClearAndCopyToVram(window);
        Window_Remove(window);
    }
}

void ListCursorCallback(ListMenu *menu, intptr_t, u8 onCreate)
{
    auto *screen = reinterpret_cast<RankingScreen *>(ListMenu_GetAttribute(menu, LIST_MENU_ATTRIBUTE_USER_DATA));
    if (screen == nullptr) {
        return;
    }
    // Creating the list also calls this; only real moves make the sound.
    if (onCreate == 0) {
        FieldSound_PlayEffect(RANKING_SCREEN_SOUND);
    }
    u16 scroll = 0;
    u16 cursor = 0;
    ListMenu_GetScrollAndCursor(menu, &scroll, &cursor);
    // Items are 16 pixels apart under a window that starts at y 8, so the first item puts the
    // cursor at y 16 and the seventh at 112.
    SetSpritePosition(screen->sprite[0], 126, 16 * (scroll + cursor + 1));
}

// If the item list or the menu cannot be made, screen->list stays null and RankingScreen_Task goes
// to kTeardown.
void ShowList(RankingScreen *screen)
{
    const u16 count = static_cast<u16>(screen->recordCount + 1);
    screen->items = StringList_New(count, kHeap);
    if (screen->items == nullptr) {
        return;
    }
    for (u32 i = 0; i < screen->recordCount; ++i) {
        StringList_AddFromMessage(screen->items, screen->loader, screen->firstRecord + i, static_cast<intptr_t>(i));
    }
    StringList_AddFromMessage(screen->items, screen->loader, kMsgClose, kCloseValue);
    // Two tile rows an item: five records and the closing item make a window 12 tiles high.
    Window_Add(screen->bg, &screen->listWindow, kListLayer, 4, 1, 24, static_cast<u8>(2 * count), kPalette, 1);
    WindowFrame_DrawStandard(&screen->listWindow, 0, kFrameTile, kFramePalette);
    ListMenuTemplate t {};
    t.items = screen->items;
    t.cursorCallback = ListCursorCallback;
    t.window = &screen->listWindow;
    t.itemCount = count;
    t.rowsShown = 7;
    t.itemX = 8;
    t.letterColor = 1;
    t.backgroundColor = 15;
    t.shadowColor = 2;
    t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
    t.font = 0;
    // Sprite 0, moved by ListCursorCallback, takes the place of the menu's own cursor.
    t.cursorHidden = 1;
    t.userData = screen;
    screen->list = ListMenu_New(&t, screen->listScroll, screen->listCursor, static_cast<u8>(kHeap));
    PrintMessage(screen, kMsgListPrompt, true);
    ShowSprite(screen->sprite[0], true);
}

// The menu is freed first because it was made on the window and the items; freeing it also stores
// the scroll offset and cursor row for the next ShowList.
void CloseList(RankingScreen *screen)
{
    if (screen->list != nullptr) {
        ListMenu_Free(screen->list, &screen->listScroll, &screen->listCursor);
        screen->list = nullptr;
    }
    RemoveFramed(&screen->listWindow);
    if (screen->items != nullptr) {
        StringList_Free(screen->items);
        screen->items = nullptr;
    }
}

void ShowEntryCursor(RankingScreen *screen)
{
    PrintMessage(screen, kMsgChooseLine, true);
    SetSpritePosition(screen->sprite[0], 126, 16 * (screen->cursor + 1));
    ShowSprite(screen->sprite[0], true);
}

void ShowDescription(RankingScreen *screen)
{
    PrintMessage(screen, kMsgFirstDescription + screen->firstRecord + screen->record, true);
    ShowSprite(screen->sprite[0], false);
}

// Lays out the visible lines of the chosen record again and redraws them all, so it serves both
// the first showing and the redraw after a deletion. deleteMode decides whether the choose prompt
// with the cursor or the record's description ends up in the message window.
void PrintRows(RankingScreen *screen, bool deleteMode)
{
    Window *window = &screen->listWindow;
    Window_FillColor(window, 15);
    const u32 record = screen->firstRecord + screen->record;
    const RankingRows *rows = &screen->rows[screen->record];
    const u32 count = RankingScreen_LayoutLines(rows, record, screen->shown);
    for (u32 line = 0; line < count; ++line) {
        const RankingShownLine &shown = screen->shown[line];
        StringTemplate_SetNumber(screen->words, 0, static_cast<s32>(shown.rank), 1, NUMBER_FILL_LEFT_ALIGN, 1);
        if (rows->lines[shown.slot].name != nullptr) {
            StringTemplate_SetSlot(screen->words, 1, rows->lines[shown.slot].name, nullptr);
        }
        MessageLoader_GetString(screen->loader, kMsgLine, screen->scratch);
        StringTemplate_Format(screen->words, screen->text, screen->scratch);
        TextPrinter_AddWithColors(window, 0, screen->text, 8, 16 * line, kAtOnce, kColours, nullptr);
        // Slot 0 held the rank and is now reused for the value, so the rank line has to be
        // formatted and printed before this.
        StringTemplate_SetNumber(screen->words, 0, static_cast<s32>(shown.value), RankingScreen_GetDigits(record),
            NUMBER_FILL_LEFT_ALIGN, 1);
        MessageLoader_GetString(screen->loader, RankingScreen_GetUnitMessage(record), screen->scratch);
        StringTemplate_Format(screen->words, screen->text, screen->scratch);
        const s32 width = Font_GetStringWidth(0, screen->text, 0);
        // Right-aligns the value at x 184: a text 40 pixels wide starts at 144. One wider than 184
        // starts at 0 rather than wrapping below it.
        const s32 x = static_cast<s32>(kValueRight) - width;
        TextPrinter_AddWithColors(window, 0, screen->text, x > 0 ? static_cast<u32>(x) : 0, 16 * line, kAtOnce,
            kColours, nullptr);
    }
    Window_PutAndCopy(window);
    screen->shownLines = count;
    if (screen->cursor != 0 && screen->cursor >= count) {
        screen->cursor--;
    }
    if (deleteMode) {
        ShowEntryCursor(screen);
    } else {
        ShowDescription(screen);
    }
}

// Needs screen->listWindow free, so CloseList must have run. The window is 12 tiles high, room for
// six lines of 16 pixels.
void ShowDetail(RankingScreen *screen)
{
    Window_Add(screen->bg, &screen->listWindow, kListLayer, 4, 1, 24, 12, kPalette, 1);
    WindowFrame_DrawStandard(&screen->listWindow, 0, kFrameTile, kFramePalette);
    PrintRows(screen, false);
    ShowSprite(screen->sprite[1], true);
    Window_Add(screen->bg, &screen->headerWindow, kMessageLayer, 8, 14, 8, 2, kPalette, 837);
    WindowFrame_DrawStandard(&screen->headerWindow, 0, kFrameTile, kFramePalette);
    Window_FillColor(&screen->headerWindow, 0);
    MessageLoader_GetString(screen->loader, kMsgHeader, screen->text);
    TextPrinter_AddWithColors(&screen->headerWindow, 0, screen->text, 0, 0, 0, kHeaderColours, nullptr);
    Window_ScheduleCopyToVram(&screen->headerWindow);
}

void CloseDetail(RankingScreen *screen)
{
    RemoveFramed(&screen->listWindow);
    RemoveFramed(&screen->headerWindow);
    ShowSprite(screen->sprite[0], false);
    ShowSprite(screen->sprite[1], false);
}

u32 NewKeys()
{
    return Input_NewKeys();
}

// On failure nothing is left behind: heap 80 is destroyed again if the screen does not fit in it,
// and task->screen stays null.
bool Init(RankingTask *task, FieldSystem *fieldSystem)
{
    if (Heap_Create(kParentHeap, kHeap, kHeapSize) == 0) {
        return false;
    }
    auto *screen = static_cast<RankingScreen *>(Heap_AllocFromHead(kHeap, sizeof(RankingScreen)));
    if (screen == nullptr) {
        Heap_Destroy(kHeap);
        return false;
    }
    std::memset(screen, 0, sizeof *screen);
    screen->fieldSystem = fieldSystem;
    screen->bg = fieldSystem->bgConfig;
    // The argument packs type and page. With three types, argument 4 is type 1 on page 1.
    screen->type = task->argument % RANKING_TYPES;
    screen->page = task->argument / RANKING_TYPES;
    screen->recordCount = Rankings_GetRecordCount(screen->type);
    screen->firstRecord = Rankings_GetFirstRecord(screen->type);
    screen->block = SaveData_GetRankings(fieldSystem->saveData);
    screen->textSpeed = Options_GetTextFrameDelay(OptionsOf(screen));
    screen->frameStyle = Options_GetFrame(OptionsOf(screen));
    task->screen = screen;
    return true;
}

// Releases what the screen holds but not the screen itself. It copes with a set-up that stopped
// halfway, since each item is checked before it is freed or goes to a helper that checks it.
void FreeWork(RankingScreen *screen)
{
    CloseList(screen);
    CloseDetail(screen);
    if (screen->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(screen->yesNo, kHeap);
        screen->yesNo = nullptr;
    }
    FreeSprites(screen);
    for (RankingEntryList *&list : screen->saved) {
        Rankings_FreeEntries(list);
        list = nullptr;
    }
    Rankings_FreeEntries(screen->own);
    screen->own = nullptr;
    if (screen->loader != nullptr) {
        MessageLoader_Free(screen->loader);
    }
    if (screen->words != nullptr) {
        StringTemplate_Free(screen->words);
    }
    for (String *string : { screen->scratch, screen->text }) {
        if (string != nullptr) {
            String_Free(string);
        }
    }
    screen->loader = nullptr;
    screen->words = nullptr;
    screen->scratch = nullptr;
    screen->text = nullptr;
}

// A failure can leave some of the four made; they stay in the screen for FreeWork to release.
bool LoadStrings(RankingScreen *screen)
{
    screen->loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, RANKING_SCREEN_BANK, kHeap);
    screen->words = StringTemplate_NewEx(2, kStringLength, kHeap);
    screen->scratch = String_New(kStringLength, kHeap);
    screen->text = String_New(kStringLength, kHeap);
    return screen->loader != nullptr && screen->words != nullptr && screen->scratch != nullptr
        && screen->text != nullptr;
}

// Moves the cursor over the shown lines without wrapping. One key is handled per call, with B
// before A, then up, then down.
void RunDelete(RankingScreen *screen, RankingTask *task)
{
    const u32 keys = NewKeys();
    if ((keys & INPUT_KEY_B) != 0) {
        FieldSound_PlayEffect(RANKING_SCREEN_SOUND);
        ShowDescription(screen);
        task->state = kDetailInput;
    } else if ((keys & INPUT_KEY_A) != 0) {
        FieldSound_PlayEffect(RANKING_SCREEN_SOUND);
        if (screen->cursor >= screen->shownLines) {
            return;
        }
        const RankingShownLine &shown = screen->shown[screen->cursor];
        const RankingLine &line = screen->rows[screen->record].lines[shown.slot];
        screen->subState = 0;
        // The own line does not come from the saved list, so it has no stored entry to delete and
        // leads to the refusal.
        task->state = line.source == RANKING_SCREEN_OWN_LINE ? kRefuse : kConfirm;
    } else if ((keys & INPUT_KEY_UP) != 0 && screen->cursor > 0) {
        FieldSound_PlayEffect(RANKING_SCREEN_SOUND);
        screen->cursor--;
        SetSpritePosition(screen->sprite[0], 126, 16 * (screen->cursor + 1));
    } else if ((keys & INPUT_KEY_DOWN) != 0 && screen->cursor + 1 < screen->shownLines) {
        FieldSound_PlayEffect(RANKING_SCREEN_SOUND);
        screen->cursor++;
        SetSpritePosition(screen->sprite[0], 126, 16 * (screen->cursor + 1));
    }
}

// Asks before hiding the chosen line: print the question, wait for the printer, run the yes/no
// menu, then act. Sub-state 255 falls to the default branch, which returns to choosing with
// nothing changed.
void RunConfirm(RankingScreen *screen, RankingTask *task)
{
    switch (screen->subState) {
    case 0:
        PrintMessage(screen, kMsgConfirm, false);
        SetCursorPalette(screen, 2);
        screen->subState = 1;
        break;
    case 1: {
        if (!PrinterDone(screen)) {
            break;
        }
        const WindowTemplate t { kMessageLayer, 25, 13, 6, 4, kPalette, 853 };
        screen->yesNo = ChoiceMenu_NewYesNo(screen->bg, &t, kFrameTile, kFramePalette, kHeap);
        // Without a menu the question counts as answered no.
        screen->subState = screen->yesNo != nullptr ? 2 : 255;
        break;
    }
    case 2: {
        const intptr_t answer = ChoiceMenu_ProcessYesNo(screen->yesNo, kHeap);
        if (answer == MENU_NOTHING_CHOSEN) {
            break;
        }
        // Dropped without a free, counting on ChoiceMenu_ProcessYesNo to have freed the menu once
        // it gives an answer; FreeWork would otherwise free it again.
        screen->yesNo = nullptr;
        screen->subState = answer == 0 ? 3 : 255;
        break;
    }
    case 3: {
        const RankingShownLine &shown = screen->shown[screen->cursor];
        // The cursor counts shown lines, so its slot leads back to the row. The save block is not
        // touched until kCommit.
        screen->rows[screen->record].lines[shown.slot].visible = 0;
        PrintRows(screen, true);
        SetCursorPalette(screen, 1);
        task->state = kDeleteInput;
        break;
    }
    default:
        PrintMessage(screen, kMsgChooseLine, true);
        SetCursorPalette(screen, 1);
        task->state = kDeleteInput;
        break;
    }
}

// Prints the refusal, waits for the printer and then for A or B, so a key pressed during the
// printing does not dismiss it.
void RunRefuse(RankingScreen *screen, RankingTask *task)
{
    switch (screen->subState) {
    case 0:
        FieldSound_PlayEffect(RANKING_SCREEN_REFUSE_SOUND);
        PrintMessage(screen, RANKING_SCREEN_MSG_REFUSE, false);
        SetCursorPalette(screen, 2);
        screen->subState = 1;
        break;
    case 1:
        if (PrinterDone(screen)) {
            screen->subState = 2;
        }
        break;
    default:
        if ((NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
            FieldSound_PlayEffect(RANKING_SCREEN_SOUND);
            PrintMessage(screen, kMsgChooseLine, true);
            SetCursorPalette(screen, 1);
            task->state = kDeleteInput;
        }
        break;
    }
}

} // namespace

u32 RankingScreen_GetCap(u32 record)
{
    return Format(record).cap;
}

u32 RankingScreen_GetDigits(u32 record)
{
    return Format(record).digits;
}

u32 RankingScreen_GetUnitMessage(u32 record)
{
    return Format(record).unit;
}

// Expects the saved values in falling order and puts the own line before the first one that is not
// higher, so it leads a tie: 50, 30, 20 with an own 30 become 50, own 30, 30, 20. Names are kept
// as pointers, not copied. A saved count above RANKING_ENTRIES is treated as an empty list.
void RankingScreen_BuildRows(RankingRows *rows, u32 ownValue, const String *ownName, const RankingEntryList *saved,
    const u8 *positions)
{
    if (rows == nullptr) {
        return;
    }
    std::memset(rows, 0, sizeof *rows);
    const u32 savedCount = saved != nullptr && saved->count <= RANKING_ENTRIES ? saved->count : 0;
    bool placed = false;
    auto add = [rows](u32 value, const String *name, u8 source) {
        rows->lines[rows->count++] = RankingLine { value, name, 1, source };
    };
    for (u32 i = 0; i < savedCount; ++i) {
        if (!placed && saved->entries[i].value <= ownValue) {
            add(ownValue, ownName, RANKING_SCREEN_OWN_LINE);
            placed = true;
        }
        // The place in the save block, which RankingScreen_CommitDeletions needs; without
        // positions the list is taken to have no holes.
        const u8 source = positions != nullptr ? positions[i] : static_cast<u8>(i);
        add(saved->entries[i].value, saved->entries[i].name, source);
    }
    // Reached with no saved entries or when the own value is below them all, so the own line is
    // present in any case.
    if (!placed) {
        add(ownValue, ownName, RANKING_SCREEN_OWN_LINE);
    }
}

// Equal values share a rank and the next lower one gets the next number: 50, 30, 30, 20 rank 1, 2,
// 2, 3. Hidden lines are passed over, so those below move up. Each result keeps its slot, the way
// back to the row.
u32 RankingScreen_LayoutLines(const RankingRows *rows, u32 record, RankingShownLine *out)
{
    if (rows == nullptr || out == nullptr) {
        return 0;
    }
    const u32 cap = RankingScreen_GetCap(record);
    u32 previous = 0;
    u32 rank = 1;
    u32 printed = 0;
    const u32 count = rows->count <= RANKING_SCREEN_MAX_LINES ? rows->count : RANKING_SCREEN_MAX_LINES;
    for (u32 slot = 0; slot < count && printed < RANKING_SCREEN_SHOWN_LINES; ++slot) {
        const RankingLine &line = rows->lines[slot];
        if (line.visible == 0) {
            continue;
        }
        // Capped before comparing, so values that print alike rank alike: with cap 9999, 12000 and
        // 10000 are both 9999 and share a rank.
        const u32 value = line.value < cap ? line.value : cap;
        // previous starts at 0, so the first line cannot be lower and keeps rank 1.
        if (value < previous) {
            rank++;
        }
        out[printed++] = RankingShownLine { slot, rank, value };
        previous = value;
    }
    return printed;
}

// Takes the rows in the order of the type's records, one for each.
void RankingScreen_CommitDeletions(Rankings *block, u32 page, u32 type, const RankingRows *rows)
{
    if (block == nullptr || rows == nullptr || page >= RANKING_PAGES || type >= RANKING_TYPES) {
        return;
    }
    const u32 first = Rankings_GetFirstRecord(type);
    const u32 records = Rankings_GetRecordCount(type);
    for (u32 i = 0; i < records; ++i) {
        const RankingRows &row = rows[i];
        u32 removed = 0;
        const u32 count = row.count <= RANKING_SCREEN_MAX_LINES ? row.count : RANKING_SCREEN_MAX_LINES;
        for (u32 slot = 0; slot < count; ++slot) {
            const RankingLine &line = row.lines[slot];
            if (line.source == RANKING_SCREEN_OWN_LINE || line.visible != 0 || line.source < removed) {
                continue;
            }
            // The subtraction counts on Rankings_DeleteEntry closing the gap: with places 1 and 3
            // hidden, the first call deletes 1 and the second 3 - 1 = 2. It needs the sources in
            // rising order, as RankingScreen_BuildRows leaves them; the check above keeps the
            // difference from going below zero.
            Rankings_DeleteEntry(block, first + i + RANKING_LISTS * page, line.source - removed);
            removed++;
        }
    }
}

// Does one state's step per call and returns 0 until kDone frees the environment and returns 1.
// The local screen pointer is null in kInit and kDone, so those states must not use it.
s32 RankingScreen_Task(FieldTask *fieldTask)
{
    auto *task = static_cast<RankingTask *>(FieldTask_GetEnv(fieldTask));
    if (task == nullptr) {
        return 1;
    }
    RankingScreen *screen = task->screen;
    switch (task->state) {
    case kInit:
        // An argument above 5 names a page past the block's two.
        if (task->argument > RANKING_SCREEN_MAX_ARGUMENT || !Init(task, FieldTask_GetFieldSystem(fieldTask))) {
            task->state = kDone;
            break;
        }
        task->state = kSetUp;
        break;
    case kSetUp:
        LoadRows(screen, screen->fieldSystem->saveData);
        if (!LoadStrings(screen)) {
            task->state = kTeardown;
            break;
        }
        SetUpLayers(screen);
        CreateSprites(screen);
        task->state = kShowList;
        break;
    case kShowList:
        ShowList(screen);
        task->state = screen->list != nullptr ? kListInput : kTeardown;
        break;
    case kListInput: {
        if ((NewKeys() & INPUT_KEY_B) != 0) {
            FieldSound_PlayEffect(RANKING_SCREEN_SOUND);
            CloseList(screen);
            task->state = kTeardown;
            break;
        }
        const intptr_t chosen = ListMenu_ProcessInput(screen->list);
        if (chosen == MENU_NOTHING_CHOSEN) {
            break;
        }
        FieldSound_PlayEffect(RANKING_SCREEN_SOUND);
        CloseList(screen);
        // A negative result, the closing value and an index outside the type all leave the screen;
        // only a real record reaches the rows.
        if (chosen == kCloseValue || chosen < 0 || static_cast<u32>(chosen) >= screen->recordCount) {
            task->state = kTeardown;
            break;
        }
        screen->record = static_cast<u32>(chosen);
        screen->cursor = 0;
        task->state = kShowDetail;
        break;
    }
    case kShowDetail:
        ShowDetail(screen);
        task->state = kDetailInput;
        break;
    case kDetailInput: {
        const u32 keys = NewKeys();
        if ((keys & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
            FieldSound_PlayEffect(RANKING_SCREEN_SOUND);
            CloseDetail(screen);
            task->state = kShowList;
        } else if ((keys & INPUT_KEY_SELECT) != 0) {
            FieldSound_PlayEffect(RANKING_SCREEN_SOUND);
            ShowEntryCursor(screen);
            task->state = kDeleteInput;
        }
        break;
    }
    case kDeleteInput:
        RunDelete(screen, task);
        break;
    case kConfirm:
        RunConfirm(screen, task);
        break;
    case kRefuse:
        RunRefuse(screen, task);
        break;
    case kTeardown:
        FreeSprites(screen);
        CloseList(screen);
        CloseDetail(screen);
        RestoreLayers(screen);
        task->state = kCommit;
        break;
    case kCommit:
        // Must come before FreeWork and Heap_Free, since the rows lie in the screen. A failed
        // set-up also passes here, but with no line hidden it deletes nothing.
        RankingScreen_CommitDeletions(screen->block, screen->page, screen->type, screen->rows);
        FreeWork(screen);
        Heap_Free(screen);
        task->screen = nullptr;
        Heap_Destroy(kHeap);
        task->state = kDone;
        break;
    default:
        Heap_Free(task);
        return 1;
    }
    // Tests the state just set, so the step that moves to kTeardown no longer updates the sprites.
    // task->screen is read afresh because kInit and kCommit change it.
    if (task->state >= kShowList && task->state <= kRefuse && task->screen != nullptr) {
        UpdateSprites(task->screen);
    }
    return 0;
}

// False means a missing field system, save data or layer config, or a task that could not be made.
// An argument above the limit gives true although no task starts, so true alone does not prove
// that the screen runs.
bool RankingScreen_Start(FieldTask *fieldTask, u32 argument)
{
    FieldSystem *fieldSystem = fieldTask != nullptr ? FieldTask_GetFieldSystem(fieldTask) : nullptr;
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr || fieldSystem->bgConfig == nullptr) {
        return false;
    }
    // Refused before anything is made: the page would index past block 28.
    if (argument > RANKING_SCREEN_MAX_ARGUMENT) {
        return true;
    }
    auto *task = static_cast<RankingTask *>(Heap_AllocFromHead(kTaskHeap, sizeof(RankingTask)));
    if (task == nullptr) {
        return false;
    }
    std::memset(task, 0, sizeof *task);
    task->argument = argument;
    if (FieldTask_Call(fieldTask, RankingScreen_Task, task) == nullptr) {
        // The environment passes to the task only when the call succeeds; otherwise it is freed
        // here.
        Heap_Free(task);
        return false;
    }
    return true;
}

u32 RankingScreen_GetShownMessage(FieldTask *fieldTask)
{
    // The environment may be read as a RankingTask only when this task runs RankingScreen_Task, so
    // the function is compared first.
    if (fieldTask == nullptr || fieldTask->function != RankingScreen_Task) {
        return RANKING_SCREEN_NO_MESSAGE;
    }
    const auto *task = static_cast<const RankingTask *>(FieldTask_GetEnv(fieldTask));
    return task != nullptr && task->screen != nullptr ? task->screen->shownMessage : RANKING_SCREEN_NO_MESSAGE;
}

u32 RankingScreen_GetCursorPalette(FieldTask *fieldTask)
{
    if (fieldTask == nullptr || fieldTask->function != RankingScreen_Task) {
        return RANKING_SCREEN_NO_PALETTE;
    }
    const auto *task = static_cast<const RankingTask *>(FieldTask_GetEnv(fieldTask));
    // There is no cursor sprite before CreateSprites, after teardown or when the sprites could not
    // be made.
    if (task == nullptr || task->screen == nullptr || task->screen->sprite[0] == nullptr) {
        return RANKING_SCREEN_NO_PALETTE;
    }
    return Sprite_GetExplicitPalette(task->screen->sprite[0]);
}
