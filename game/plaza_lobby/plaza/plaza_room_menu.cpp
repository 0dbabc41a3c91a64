// The room's list menu with its scroll arrows, the menu list and the
// yes/no menu over the same window.
#include "game/plaza_lobby/plaza/plaza_room_windows_internal.h"

#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_lobby/plaza/plaza_room_graphics.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/window/window_frame.h"

#include <initializer_list>
#include <utility>

namespace {

// Member numbers in the arrow archive; HasArrowMembers checks these four before anything is
// loaded.
constexpr u32 kArrowArchive = 62;
constexpr u32 kArrowChars = 4;
constexpr u32 kArrowPalette = 10;
constexpr u32 kArrowCells = 5;
constexpr u32 kArrowAnimations = 6;
// One id serves characters, palette, cells and animations, because each kind is kept in its own
// collection.
constexpr s32 kArrowResource = 5000;
constexpr u32 kMainScreen = 1;
// Fixed pixel positions that suit the default window, whose columns 16-30 cover x 128-247. Opening
// a menu elsewhere does not move the arrows.
constexpr s16 kArrowX = 192;
constexpr s16 kUpArrowY = 20;
constexpr s16 kDownArrowY = 136;
constexpr u8 kMenuPalette = 5;
// First tile of the menu window, past the frames' tiles. The default width of 15 with 8 rows needs
// 15 * 16 = 240 tiles, so it takes 202 to 441.
constexpr u16 kMenuTile = 202;
// The same colour index as the yes/no template's background, so the letters' background merges
// with the window.
constexpr u8 kClearColour = 15;
constexpr u8 kMenuX = 16;
constexpr u8 kMenuY = 3;
constexpr u8 kMenuWidth = 15;
// Two rows make a box 4 tiles high, at columns 25-30 and rows 13-16. Column 31 stays free for the
// frame's right edge.
constexpr u8 kYesNoX = 25;
constexpr u8 kYesNoY = 13;
constexpr u8 kYesNoWidth = 6;
constexpr u32 kYesEntry = 67;
constexpr u32 kNoEntry = 66;

PlazaRoomWindows *Of(PlazaRoomWork *room)
{
    return room != nullptr ? PlazaRoom_GetWindows(room) : nullptr;
}

// Every cursor move but the first drawing.
void OnCursorMoved(ListMenu *, intptr_t, u8 onCreate)
{
    if (onCreate == 0) {
        Sound_PlayEffect(PLAZA_MENU_SOUND);
    }
}

void ShowArrow(Sprite *arrow, bool shown)
{
    if (arrow != nullptr) {
        Sprite_SetDrawFlag(arrow, shown ? 1 : 0);
    }
}

// Up shows when the list is scrolled at all, down while rows remain below. The difference is taken
// signed: with fewer items than PLAZA_MENU_ARROW_ROWS it is negative, and the down arrow stays
// hidden instead of the count wrapping round. Without an open menu or with arrowsOn 0 both are
// hidden.
void UpdateArrows(PlazaMenu *menu)
{
    bool up = false;
    bool down = false;
    if (menu->arrowsOn != 0 && menu->listMenu != nullptr) {
        const s32 scroll = menu->listMenu->scrollOffset;
        up = scroll != 0;
        down = scroll < static_cast<s32>(menu->itemCount) - static_cast<s32>(PLAZA_MENU_ARROW_ROWS);
    }
    ShowArrow(menu->upArrow, up);
    ShowArrow(menu->downArrow, down);
}

bool HasArrowMembers()
{
    if (!Archive_Exists(kArrowArchive)) {
        return false;
    }
    const u32 count = Archive_GetMemberCountById(kArrowArchive);
    for (u32 member : { kArrowChars, kArrowPalette, kArrowCells, kArrowAnimations }) {
        if (member >= count) {
            return false;
        }
    }
    return true;
}

// The arrow starts hidden and UpdateArrows decides when it shows. A null result is fine, since
// ShowArrow tests for it.
Sprite *AddArrow(SpriteSet *set, s16 y, u16 animation)
{
    SpriteSetTemplate t {};
    t.x = kArrowX;
    t.y = y;
    t.animation = animation;
    t.vramType = kMainScreen;
    for (u32 i = 0; i < 4; i++) {
        t.resourceIds[i] = kArrowResource;
    }
    t.resourceIds[4] = SPRITE_RESOURCE_NONE;
    t.resourceIds[5] = SPRITE_RESOURCE_NONE;
    Sprite *sprite = SpriteSet_AddSprite(set, &t);
    if (sprite != nullptr) {
        Sprite_SetAutoAnimate(sprite, 1);
        Sprite_SetDrawFlag(sprite, 0);
    }
    return sprite;
}

} // namespace

void PlazaMenu_Create(PlazaRoomWindows *w)
{
    PlazaMenu *menu = &w->menu;
    // Done before the early return, because Window_IsInUse is asked about this window even in a
    // room without arrows. Menus work there as usual, only unmarked.
    Window_Init(&menu->window);
    SpriteSet *set = w->sprites;
    if (set == nullptr || !HasArrowMembers()) {
        return;
    }
    SpriteSet_LoadChars(set, kArrowArchive, kArrowChars, 0, kMainScreen, kArrowResource);
    SpriteSet_LoadPalette(set, kArrowArchive, kArrowPalette, 0, 1, kMainScreen, kArrowResource);
    SpriteSet_LoadCellBank(set, kArrowArchive, kArrowCells, 0, kArrowResource);
    SpriteSet_LoadCellAnimBank(set, kArrowArchive, kArrowAnimations, 0, kArrowResource);
    // Set before the sprites are added, so the resources are unloaded even if an arrow could not
    // be made.
    menu->resourcesLoaded = 1;
    menu->upArrow = AddArrow(set, kUpArrowY, 0);
    menu->downArrow = AddArrow(set, kDownArrowY, 1);
    menu->arrowsOn = 0;
}

// Ends the menu for good, without the clearing of the screen that PlazaRoom_CloseMenu does. The
// arrows go before the resources they draw from, and the room's sprite set must still exist at
// this point.
void PlazaMenu_Release(PlazaRoomWindows *w)
{
    PlazaMenu *menu = &w->menu;
    if (menu->strings != nullptr) {
        StringList_Free(menu->strings);
        menu->strings = nullptr;
    }
    if (menu->listMenu != nullptr) {
        ListMenu_Free(menu->listMenu, nullptr, nullptr);
        menu->listMenu = nullptr;
    }
    if (Window_IsInUse(&menu->window)) {
        Window_Remove(&menu->window);
    }
    for (Sprite **arrow : { &menu->upArrow, &menu->downArrow }) {
        if (*arrow != nullptr) {
            Sprite_Remove(*arrow);
            *arrow = nullptr;
        }
    }
    SpriteSet *set = w->sprites;
    if (menu->resourcesLoaded != 0 && set != nullptr) {
        SpriteResource_UnloadCharsWithList(set->collections[SPRITE_RESOURCE_CHARS], set->lists[SPRITE_RESOURCE_CHARS],
            kArrowResource);
        SpriteResource_UnloadPaletteWithList(set->collections[SPRITE_RESOURCE_PALETTE],
            set->lists[SPRITE_RESOURCE_PALETTE], kArrowResource);
        for (u32 kind : { SPRITE_RESOURCE_CELL_BANK, SPRITE_RESOURCE_CELL_ANIM_BANK }) {
            SpriteResource_RemoveWithList(set->collections[kind], set->lists[kind], kArrowResource);
        }
        menu->resourcesLoaded = 0;
    }
}

// Builds the yes/no list once for the room's life; the opening calls reuse it. Yes has value 0 and
// No value 1, the numbers PlazaRoom_ProcessYesNo answers with. Without the message bank both rows
// are still added, with empty text. If the list could not be made, items stays null and
// PlazaRoom_OpenMenuAt opens nothing.
void PlazaYesNo_Create(PlazaRoomWindows *w)
{
    w->yesNoStrings = StringList_New(2, w->heapId);
    if (w->yesNoStrings != nullptr) {
        const MessageLoader *loader = w->loaders[PLAZA_BANK_673];
        String *text = String_New(64, w->heapId);
        if (text != nullptr) {
            for (const auto &[entry, value] : { std::pair<u32, intptr_t> { kYesEntry, 0 }, { kNoEntry, 1 } }) {
                String_Clear(text);
                if (loader != nullptr) {
                    MessageLoader_GetString(loader, entry, text);
                }
                StringList_AddString(w->yesNoStrings, text, value);
            }
            String_Free(text);
        }
    }
    ListMenuTemplate &t = w->yesNoTemplate;
    t = ListMenuTemplate {};
    t.items = w->yesNoStrings;
    t.itemCount = 2;
    t.rowsShown = 2;
    t.itemX = 8;
    t.letterColor = 1;
    t.backgroundColor = 15;
    t.shadowColor = 2;
}

void PlazaRoom_NewMenuList(PlazaRoomWork *room, u32 count)
{
    PlazaRoom_NewMenuListWithValues(room, count, 0);
}

// There is one list at a time: a second request is reported and the first list kept, so
// PlazaRoom_FreeMenuList has to come between two lists.
void PlazaRoom_NewMenuListWithValues(PlazaRoomWork *room, u32 count, intptr_t value)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr) {
        return;
    }
    if (w->menu.strings != nullptr) {
        PlazaWindows_Report("a second menu list");
        return;
    }
    w->menu.strings = StringList_New(count, w->workHeapId);
    w->menu.stringCount = w->menu.strings != nullptr ? static_cast<u16>(count) : 0;
    // Entries not yet added hold the fill value, and PlazaRoom_MenuHasValue looks at them too.
    // After a new list of 4 with fill 0, asking for 0 answers 1 before any item is added; use a
    // fill that no real item has if that matters.
    for (u32 n = 0; n < w->menu.stringCount; n++) {
        w->menu.strings[n].value = value;
    }
}

void PlazaRoom_AddMenuItem(PlazaRoomWork *room, const String *text, intptr_t value)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr || w->menu.strings == nullptr || text == nullptr) {
        PlazaWindows_Report("an item without a menu list");
        return;
    }
    StringList_AddString(w->menu.strings, text, value);
}

// The list still belongs to the room, and the pointer is dead after PlazaRoom_FreeMenuList.
StringList *PlazaRoom_GetMenuList(PlazaRoomWork *room)
{
    PlazaRoomWindows *w = Of(room);
    return w != nullptr ? w->menu.strings : nullptr;
}

u32 PlazaRoom_MenuHasValue(PlazaRoomWork *room, intptr_t value)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr || w->menu.strings == nullptr) {
        return 0;
    }
    for (u32 n = 0; n < w->menu.stringCount; n++) {
        if (w->menu.strings[n].value == value) {
            return 1;
        }
    }
    return 0;
}

// Does not close a menu that shows this list, so close the menu first. Calling it with no list
// does nothing.
void PlazaRoom_FreeMenuList(PlazaRoomWork *room)
{
    PlazaRoomWindows *w = Of(room);
    if (w != nullptr && w->menu.strings != nullptr) {
        StringList_Free(w->menu.strings);
        w->menu.strings = nullptr;
        w->menu.stringCount = 0;
    }
}

void PlazaRoom_OpenMenu(PlazaRoomWork *room, const ListMenuTemplate *menuTemplate, u16 scroll, u16 cursor)
{
    PlazaRoom_OpenMenuAt(room, menuTemplate, scroll, cursor, kMenuX, kMenuY, kMenuWidth);
}

// Opens the single menu that lists and yes/no share. On any refusal or failure no menu is open,
// and PlazaRoom_ProcessMenu then answers MENU_CANCELLED, so a caller waiting for a choice does not
// hang.
void PlazaRoom_OpenMenuAt(PlazaRoomWork *room, const ListMenuTemplate *menuTemplate, u16 scroll, u16 cursor, u8 x,
    u8 y, u8 width)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr || menuTemplate == nullptr) {
        return;
    }
    PlazaMenu *menu = &w->menu;
    if (menu->listMenu != nullptr) {
        PlazaWindows_Report("a menu while one is open");
        return;
    }
    // Zero rows are refused with the same report, as the window would have no height.
    if (menuTemplate->rowsShown > PLAZA_MENU_MAX_ROWS || menuTemplate->rowsShown == 0) {
        PlazaWindows_Report("a menu of more than 8 rows");
        return;
    }
    if (menuTemplate->items == nullptr || w->bg == nullptr) {
        return;
    }
    // The template is copied, so the caller's may be a temporary, but the items it points to must
    // outlive the menu. The window and cursor callback in the caller's template are replaced.
    menu->menuTemplate = *menuTemplate;
    menu->menuTemplate.window = &menu->window;
    menu->menuTemplate.cursorCallback = OnCursorMoved;
    menu->itemCount = menuTemplate->itemCount;
    // A row is two tiles high: 8 rows give 16 tiles, or 128 pixels.
    Window_Add(w->bg, &menu->window, PLAZA_TEXT_LAYER, x, y, width, static_cast<u8>(2 * menuTemplate->rowsShown),
        kMenuPalette, kMenuTile);
    if (!Window_IsInUse(&menu->window)) {
        return;
    }
    Window_FillColor(&menu->window, kClearColour);
    WindowFrame_DrawStandard(&menu->window, 0, PLAZA_STANDARD_FRAME_TILE, PLAZA_STANDARD_FRAME_PALETTE);
    // The list menu takes the heap id as a u8; the room's heaps 112 and 113 both fit.
    menu->listMenu = ListMenu_New(&menu->menuTemplate, scroll, cursor, static_cast<u8>(w->heapId));
    if (menu->listMenu == nullptr) {
        // Gives the window back, so that a list menu and its window exist together or not at all.
        Window_Remove(&menu->window);
        return;
    }
    // Only queued here; PlazaGraphics_VBlank runs the scheduled updates.
    Window_ScheduleCopyToVram(&menu->window);
    UpdateArrows(menu);
}

// Advances the open menu by one step and leaves it open whatever the answer, so the caller has to
// close it. A choice sounds here, while a cancel is returned silently.
intptr_t PlazaRoom_ProcessMenu(PlazaRoomWork *room)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr || w->menu.listMenu == nullptr) {
        return MENU_CANCELLED;
    }
    const intptr_t result = ListMenu_ProcessInput(w->menu.listMenu);
    if (result == MENU_NOTHING_CHOSEN || result == MENU_CANCELLED) {
        // The step may have scrolled the list, so the arrows are set again.
        UpdateArrows(&w->menu);
    } else {
        Sound_PlayEffect(PLAZA_MENU_SOUND);
    }
    return result;
}

// The position goes out through scroll and cursor, for reopening the menu at the same place. With
// no menu open they are left untouched, so give them starting values.
void PlazaRoom_CloseMenuWithScroll(PlazaRoomWork *room, u16 *scroll, u16 *cursor)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr || w->menu.listMenu == nullptr) {
        return;
    }
    PlazaMenu *menu = &w->menu;
    ListMenu_Free(menu->listMenu, scroll, cursor);
    menu->listMenu = nullptr;
    if (Window_IsInUse(&menu->window)) {
        WindowFrame_ClearStandard(&menu->window, 0);
        Window_ClearAndCopyToVram(&menu->window);
        Window_Remove(&menu->window);
    }
    // Arrows are asked for per menu: the next one shows none until PlazaRoom_SetMenuScrollArrows
    // is called again.
    menu->arrowsOn = 0;
    UpdateArrows(menu);
}

void PlazaRoom_CloseMenu(PlazaRoomWork *room)
{
    PlazaRoom_CloseMenuWithScroll(room, nullptr, nullptr);
}

void PlazaRoom_SetMenuScrollArrows(PlazaRoomWork *room, u32 on)
{
    PlazaRoomWindows *w = Of(room);
    if (w != nullptr) {
        w->menu.arrowsOn = on != 0 ? 1 : 0;
        UpdateArrows(&w->menu);
    }
}

u32 PlazaRoom_IsMenuOpen(PlazaRoomWork *room)
{
    PlazaRoomWindows *w = Of(room);
    return w != nullptr && w->menu.listMenu != nullptr ? 1 : 0;
}

// Arrow 0 is up and 1 is down. The answer comes from the sprite's own draw flag, so it is 0 for an
// arrow that was not made.
u32 PlazaRoom_IsMenuArrowShown(PlazaRoomWork *room, u32 arrow)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr || arrow > 1) {
        return 0;
    }
    const Sprite *sprite = arrow == 0 ? w->menu.upArrow : w->menu.downArrow;
    return sprite != nullptr && Sprite_GetDrawFlag(sprite) != 0 ? 1 : 0;
}

// Takes the same slot as the list menu, which must be closed first, or the request is reported and
// dropped.
void PlazaRoom_OpenYesNo(PlazaRoomWork *room)
{
    PlazaRoomWindows *w = Of(room);
    if (w != nullptr) {
        PlazaRoom_OpenMenuAt(room, &w->yesNoTemplate, 0, 0, kYesNoX, kYesNoY, kYesNoWidth);
    }
}

// Cursor 1 starts on the second row, which is No.
void PlazaRoom_OpenYesNoCursorNo(PlazaRoomWork *room)
{
    PlazaRoomWindows *w = Of(room);
    if (w != nullptr) {
        PlazaRoom_OpenMenuAt(room, &w->yesNoTemplate, 0, 1, kYesNoX, kYesNoY, kYesNoWidth);
    }
}

// Yes gives 0, No gives 1, and cancelling counts as No with the sound that PlazaRoom_ProcessMenu
// leaves out. A yes/no that failed to open arrives as a cancel too, so it also gives 1.
u32 PlazaRoom_ProcessYesNo(PlazaRoomWork *room)
{
    const intptr_t result = PlazaRoom_ProcessMenu(room);
    if (result == MENU_NOTHING_CHOSEN) {
        return PLAZA_YES_NO_BUSY;
    }
    if (result == MENU_CANCELLED) {
        Sound_PlayEffect(PLAZA_MENU_SOUND);
        return 1;
    }
    return result == 0 ? 0 : 1;
}

void PlazaRoom_CloseYesNo(PlazaRoomWork *room)
{
    PlazaRoom_CloseMenu(room);
}

void PlazaRoom_FreeYesNoList(PlazaRoomWork *room)
{
    PlazaRoomWindows *w = Of(room);
    if (w == nullptr || w->yesNoStrings == nullptr) {
        return;
    }
    // An open yes/no menu reads these strings.
    if (w->menu.listMenu != nullptr && w->menu.menuTemplate.items == w->yesNoStrings) {
        PlazaRoom_CloseMenu(room);
    }
    StringList_Free(w->yesNoStrings);
    w->yesNoStrings = nullptr;
    // With items null, a later PlazaRoom_OpenYesNo opens nothing instead of reading the freed
    // list.
    w->yesNoTemplate.items = nullptr;
}
