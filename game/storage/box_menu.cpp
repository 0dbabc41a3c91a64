/*
 * Builds the item lists of the storage menus and turns key presses into cursor moves or a chosen
 * command. The BoxMenu_Set functions start by emptying the menu and then append command ids in
 * display order, picking them from the state in BoxMenuContext where the menu depends on it.
 * BoxMenu_HandleInput then works on that list and reports a move, a cancel or the id under the
 * cursor; carrying out the command is left to the caller. Wallpaper and category ids are computed
 * by offset, so their order in the enumeration matters.
 */
#include "game/storage/box_menu.h"

#include "game/data/storage/box_storage.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"

namespace {

constexpr u32 kSelectSound = 1501;
constexpr u32 kWallpapersPerCategory = 4;

} // namespace

void BoxMenu_Clear(BoxMenu *menu)
{
    menu->count = 0;
    menu->cursor = 0;
}

// An id that does not fit is dropped without a sign to the caller, so the last items added,
// usually the cancel item, are the first to be lost.
void BoxMenu_AddItem(BoxMenu *menu, u32 id)
{
    if (menu->count < BOX_MENU_MAX_ITEMS) {
        menu->items[menu->count++] = id;
    }
}

bool BoxMenu_IsCancelItem(u32 id)
{
    return id == BOX_CMD_BOX_CANCEL || id == BOX_CMD_CREATURE_CANCEL || id == BOX_CMD_MARKINGS_CANCEL
        || id == BOX_CMD_ITEM_CANCEL || id == BOX_CMD_NO;
}

void BoxMenu_SetYesNo(BoxMenu *menu, u32 cursor)
{
    BoxMenu_Clear(menu);
    BoxMenu_AddItem(menu, BOX_CMD_YES);
    BoxMenu_AddItem(menu, BOX_CMD_NO);
    menu->cursor = cursor < 2 ? static_cast<u8>(cursor) : 0;
}

// The mode picks the list: 0 stores, 1 withdraws, 4 compares, and the rest get the full move menu.
// There handState 2 replaces MOVE with SWAP or PLACE, depending on whether a creature is under the
// cursor, and an egg gets no ITEM command.
void BoxMenu_SetCreatureCommands(BoxMenu *menu, const BoxMenuContext *context)
{
    BoxMenu_Clear(menu);
    const bool inParty = context->cursorArea != 0;
    switch (context->mode) {
    case 0:
    case 1:
        BoxMenu_AddItem(menu, context->mode == 0 ? BOX_CMD_STORE : BOX_CMD_WITHDRAW);
        BoxMenu_AddItem(menu, BOX_CMD_SUMMARY);
        BoxMenu_AddItem(menu, BOX_CMD_MARK);
        BoxMenu_AddItem(menu, BOX_CMD_RELEASE);
        break;
    case 4:
        BoxMenu_AddItem(menu, context->compareSlot == 1 ? BOX_CMD_LOCK_COMPARE_1 : BOX_CMD_LOCK_COMPARE_0);
        BoxMenu_AddItem(menu, inParty ? BOX_CMD_STORE : BOX_CMD_WITHDRAW);
        BoxMenu_AddItem(menu, BOX_CMD_MARK);
        break;
    default:
        if (context->handState == 2) {
            BoxMenu_AddItem(menu, context->cursorOnCreature ? BOX_CMD_SWAP : BOX_CMD_PLACE);
        } else {
            BoxMenu_AddItem(menu, BOX_CMD_MOVE);
        }
        BoxMenu_AddItem(menu, BOX_CMD_SUMMARY);
        if (!context->creatureIsEgg) {
            BoxMenu_AddItem(menu, BOX_CMD_ITEM);
        }
        BoxMenu_AddItem(menu, inParty ? BOX_CMD_STORE : BOX_CMD_WITHDRAW);
        BoxMenu_AddItem(menu, BOX_CMD_MARK);
        BoxMenu_AddItem(menu, BOX_CMD_RELEASE);
        break;
    }
    BoxMenu_AddItem(menu, BOX_CMD_CREATURE_CANCEL);
}

void BoxMenu_SetItemCommands(BoxMenu *menu, const BoxMenuContext *context)
{
    BoxMenu_Clear(menu);
    const bool hand = context->heldItem != 0;
    const bool creature = context->creatureItem != 0;
    if (!hand && !creature) {
        BoxMenu_AddItem(menu, BOX_CMD_GIVE_ITEM);
        BoxMenu_AddItem(menu, BOX_CMD_ITEM_CANCEL);
        return;
    }
    // With neither item the function has already returned, so the last case means that the
    // creature alone holds one.
    BoxMenu_AddItem(menu, hand && creature ? BOX_CMD_SWAP_ITEMS : (hand ? BOX_CMD_GIVE_ITEM : BOX_CMD_TAKE_ITEM));
    BoxMenu_AddItem(menu, BOX_CMD_ITEM_TO_BAG);
    BoxMenu_AddItem(menu, BOX_CMD_ITEM_INFO);
    BoxMenu_AddItem(menu, BOX_CMD_ITEM_CANCEL);
}

void BoxMenu_SetBoxCommands(BoxMenu *menu, const BoxMenuContext *context)
{
    BoxMenu_Clear(menu);
    BoxMenu_AddItem(menu, BOX_CMD_JUMP);
    if (context->mode != 4) {
        BoxMenu_AddItem(menu, BOX_CMD_WALLPAPER);
        BoxMenu_AddItem(menu, BOX_CMD_RENAME);
    }
    BoxMenu_AddItem(menu, BOX_CMD_BOX_CANCEL);
}

// The second extra category appears only from the fifth unlocked wallpaper on, since one category
// holds four.
void BoxMenu_SetWallpaperCategories(BoxMenu *menu, const BoxMenuContext *context, u32 category)
{
    BoxMenu_Clear(menu);
    for (u32 id = BOX_CMD_FIRST_CATEGORY; id < BOX_CMD_EXTRA_CATEGORY; id++) {
        BoxMenu_AddItem(menu, id);
    }
    const u32 unlocked = context->boxStorage != nullptr ? BoxStorage_CountUnlockedWallpapers(context->boxStorage) : 0;
    if (unlocked > 0) {
        BoxMenu_AddItem(menu, BOX_CMD_EXTRA_CATEGORY);
    }
    if (unlocked > kWallpapersPerCategory) {
        BoxMenu_AddItem(menu, BOX_CMD_EXTRA_CATEGORY_2);
    }
    // The cursor is the id's distance from the first category, which works because the items were
    // added in id order. The lower bound is tested first so the unsigned subtraction cannot wrap.
    // A category not in the list asserts and leaves the cursor at 0.
    if (category >= BOX_CMD_FIRST_CATEGORY && category <= BOX_CMD_EXTRA_CATEGORY_2
        && category - BOX_CMD_FIRST_CATEGORY < menu->count) {
        menu->cursor = static_cast<u8>(category - BOX_CMD_FIRST_CATEGORY);
    } else {
        Debug_AssertFailed();
    }
}

void BoxMenu_SetWallpapers(BoxMenu *menu, const BoxMenuContext *context, u32 category)
{
    BoxMenu_Clear(menu);
    if (category >= BOX_CMD_FIRST_CATEGORY && category < BOX_CMD_EXTRA_CATEGORY) {
        // Category ids map to blocks of four: the second category starts at wallpaper 4 and lists
        // 4 to 7.
        const u32 first = BOX_CMD_FIRST_WALLPAPER + (category - BOX_CMD_FIRST_CATEGORY) * kWallpapersPerCategory;
        for (u32 i = 0; i < kWallpapersPerCategory; i++) {
            BoxMenu_AddItem(menu, first + i);
        }
        return;
    }
    if (context->boxStorage == nullptr) {
        return;
    }
    // Locked extras are passed over and do not use up the skip. With extras 0, 2, 3, 5 and 6
    // unlocked, the first extra category lists 0, 2, 3 and 5, and the second lists 6.
    u32 skip = category == BOX_CMD_EXTRA_CATEGORY_2 ? kWallpapersPerCategory : 0;
    for (u32 extra = 0; extra < BOX_STORAGE_EXTRA_WALLPAPERS && menu->count < kWallpapersPerCategory; extra++) {
        if (BoxStorage_IsWallpaperUnlocked(context->boxStorage, extra) == 0) {
            continue;
        }
        if (skip > 0) {
            skip--;
            continue;
        }
        BoxMenu_AddItem(menu, BOX_CMD_FIRST_EXTRA_WALLPAPER + extra);
    }
}

void BoxMenu_SetMarkings(BoxMenu *menu, const BoxMenuContext *context)
{
    BoxMenu_Clear(menu);
    // The menu edits its own copy of the markings; BoxMenu_ToggleMarking flips bits here and the
    // context keeps the old value.
    menu->markings = context->creatureMarkings;
    for (u32 mark = 0; mark < 6; mark++) {
        BoxMenu_AddItem(menu, BOX_CMD_FIRST_MARK + mark);
    }
    BoxMenu_AddItem(menu, BOX_CMD_MARKINGS_OK);
    BoxMenu_AddItem(menu, BOX_CMD_MARKINGS_CANCEL);
}

void BoxMenu_ToggleMarking(BoxMenu *menu, u32 mark)
{
    if (mark < 6) {
        menu->markings ^= static_cast<u8>(1u << mark);
    }
}

// Handles one key per call, in the order up, down, B, A. Menus of three or more items wrap at the
// ends; a two-item menu does not, and a blocked direction falls through to the keys after it. The
// result is either a BOX_MENU code or a command id, so the two ranges must not overlap.
s32 BoxMenu_HandleInput(BoxMenu *menu, u32 newKeys)
{
    if (menu->count == 0) {
        return (newKeys & INPUT_KEY_B) != 0 ? BOX_MENU_CANCELLED : BOX_MENU_NOTHING;
    }
    if ((newKeys & INPUT_KEY_UP) != 0) {
        if (menu->cursor > 0) {
            menu->cursor--;
            return BOX_MENU_MOVED;
        }
        if (menu->count > 2) {
            menu->cursor = static_cast<u8>(menu->count - 1);
            return BOX_MENU_MOVED;
        }
    }
    if ((newKeys & INPUT_KEY_DOWN) != 0) {
        if (menu->cursor + 1 < menu->count) {
            menu->cursor++;
            return BOX_MENU_MOVED;
        }
        if (menu->count > 2) {
            menu->cursor = 0;
            return BOX_MENU_MOVED;
        }
    }
    if ((newKeys & INPUT_KEY_B) != 0) {
        Sound_PlayEffect(kSelectSound);
        return BOX_MENU_CANCELLED;
    }
    if ((newKeys & INPUT_KEY_A) != 0) {
        Sound_PlayEffect(kSelectSound);
        return static_cast<s32>(BoxMenu_GetSelectedItem(menu));
    }
    return BOX_MENU_NOTHING;
}

// An empty menu or a cursor past the end yields a cancel id, so the caller gets a harmless command
// instead of a stale entry.
u32 BoxMenu_GetSelectedItem(const BoxMenu *menu)
{
    return menu->cursor < menu->count ? menu->items[menu->cursor] : BOX_CMD_CREATURE_CANCEL;
}

u32 BoxMenu_GetFirstItem(const BoxMenu *menu)
{
    return menu->count > 0 ? menu->items[0] : BOX_CMD_CREATURE_CANCEL;
}
