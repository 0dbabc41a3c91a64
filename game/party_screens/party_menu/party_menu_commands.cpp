// The command sub-menu of a chosen creature: the 32-entry command table,
// the lists by mode and creature, and the item and mail menus.
#include "game/party_screens/party_menu/party_menu_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/item.h"
#include "game/data/storage/party.h"
#include "game/system/input/input.h"

namespace {

// Builds the list of command ids that suits the menu's mode and the creature under the cursor,
// then turns key presses into a call of the handler for the chosen id. Ids index the handler table
// directly, so the enum values and the table order must agree. The command menu and its item and
// mail sub-menus share one commands array, one position and one input routine. A handler gets the
// menu and the state word, and uses them to open a sub-menu, start another process or end the menu
// with a result.
enum Command : u8 {
    kSwitch = 0,
    kSummary = 1,
    kItemMenu = 2,
    kGive = 3,
    kTakeItem = 4,
    kMailMenu = 5,
    kReadMail = 6,
    kTakeMail = 7,
    kRemoveCapsule = 8,
    kCancel = 9,
    kAdd = 11,
    kRemove = 12,
    kEnter = 13,
    kAttachCapsule = 14,
    kChooseEgg = 15,
    kFieldMoveFirst = 16,
    kHpShareFirst = 29,
    kTableEnd = 31,
};

// The index of a move is its position, and kFieldMoveFirst plus the position is its command id:
// move 57 stands at index 2, so its id is 18 and it runs FieldMove<2>. The last two, at 13 and 14,
// land on the HP sharing handlers, so a reordering here must be matched in the table.
constexpr u16 kFieldMoves[] = { 15, 19, 57, 70, 432, 249, 127, 431, 148, 100, 91, 230, 448, 208, 135 };
constexpr u32 kOverworldMoves = 13;
constexpr u32 kMoveSlots = 4;

// Common exit for commands that are carried out after the menu has closed. The answer is left in
// args, and the state word then leads to the closing state.
void EndWithResult(PartyMenu *menu, u32 *state, u8 result)
{
    PartyMenu_CloseCommandMenu(menu);
    menu->subMenuOpen = false;
    menu->args->resultAction = result;
    *state = PARTY_MENU_STATE_CLOSE;
}

// Resets both open flags, the header and the cursor palette before the mode's prompt returns.
// Cancelling a sub-menu therefore leads straight to the panels, not to the command list it was
// opened from.
void BackToPanels(PartyMenu *menu, u32 *state)
{
    PartyMenu_CloseCommandMenu(menu);
    menu->subMenuOpen = false;
    menu->header = -1;
    menu->cursorPalette = 0;
    PartyMenu_ShowPrompt(menu, PartyMenu_GetModePrompt(menu));
    *state = PARTY_MENU_STATE_INPUT;
}

// Overwrites the command list with two commands and cancel, so the former list is gone and has to
// be built anew. The position restarts at 0 because the longer list may have left it beyond the
// third entry. From here on subMenuOpen alone marks a menu as open.
void OpenSubMenu(PartyMenu *menu, u32 *state, s16 header, u8 first, u8 second)
{
    PartyMenu_CloseCommandMenu(menu);
    menu->header = header;
    menu->commands[0] = first;
    menu->commands[1] = second;
    menu->commands[2] = kCancel;
    menu->commandCount = 3;
    menu->commandPosition = 0;
    menu->subMenuOpen = true;
    *state = PARTY_MENU_STATE_SUB_MENU;
}

void Switch(PartyMenu *menu, u32 *state)
{
    PartyMenu_StartSwitch(menu);
    *state = PARTY_MENU_STATE_SWITCH_CHOICE;
}

void Summary(PartyMenu *menu, u32 *state)
{
    EndWithResult(menu, state, PARTY_MENU_RESULT_SUMMARY);
}

void ItemMenu(PartyMenu *menu, u32 *state)
{
    OpenSubMenu(menu, state, 38, kGive, kTakeItem);
}

void Give(PartyMenu *menu, u32 *state)
{
    EndWithResult(menu, state, PARTY_MENU_RESULT_GIVE);
}

void MailMenu(PartyMenu *menu, u32 *state)
{
    OpenSubMenu(menu, state, 39, kReadMail, kTakeMail);
}

void ReadMail(PartyMenu *menu, u32 *state)
{
    EndWithResult(menu, state, PARTY_MENU_RESULT_READ_MAIL);
}

void EndNone(PartyMenu *menu, u32 *state)
{
    EndWithResult(menu, state, PARTY_MENU_RESULT_NONE);
}

// The template bakes the position into a plain function with the handler signature, since a table
// entry can carry no argument of its own.
template <u32 Position>
void FieldMove(PartyMenu *menu, u32 *state)
{
    PartyMenu_UseFieldMove(menu, state, Position);
}

template <u32 Position>
void HpShare(PartyMenu *menu, u32 *state)
{
    PartyMenu_StartHpShare(menu, state, Position);
}

// Indexed by command id. Field moves fill 16 to 28 and HP sharing 29 and 30. Entry 9, cancel, is
// null on purpose: ReadChoice reads a missing handler as a cancelled menu.
constexpr PartyMenuCommandHandler kHandlers[32] = {
    Switch, Summary, ItemMenu, Give, PartyMenu_TakeItem, MailMenu, ReadMail, PartyMenu_TakeMail,
    PartyMenu_RemoveCapsule, nullptr, nullptr, PartyMenu_AddToSelection, PartyMenu_RemoveFromSelection, EndNone, PartyMenu_AttachCapsule, EndNone, FieldMove<0>, FieldMove<1>, FieldMove<2>, FieldMove<3>, FieldMove<4>, FieldMove<5>,
    FieldMove<6>, FieldMove<7>, FieldMove<8>, FieldMove<9>, FieldMove<10>, FieldMove<11>, FieldMove<12>,
    HpShare<13>, HpShare<14>, nullptr,
};

// Returns the new count. A command that finds the list full is dropped without notice, so callers
// must keep room for cancel, which goes in last.
u32 Add(u8 *commands, u32 count, u8 command)
{
    if (count < PARTY_MENU_MAX_COMMANDS) {
        commands[count++] = command;
    }
    return count;
}

u32 BuildFieldList(const PartyMenu *menu, const CreatureRecord *creature, const PartyMenuPanel &panel, u8 *commands)
{
    u32 n = 0;
    const auto *access = PartyMenu_GetFieldAccess();
    // On the map this callback reports, the list shrinks to summary and cancel. The access table,
    // the callback and the field system may each be null, and the normal list is built then.
    if (access != nullptr && access->isOnMap493 != nullptr && menu->args->fieldSystem != nullptr
        && access->isOnMap493(menu->args->fieldSystem)) {
        n = Add(commands, n, kSummary);
        return Add(commands, n, kCancel);
    }
    n = Add(commands, n, kSummary);
    // An egg gets neither field moves nor an item menu.
    if (panel.egg != 0) {
        n = Add(commands, n, kSwitch);
        return Add(commands, n, kCancel);
    }
    // The first empty move slot ends the search, so moves are taken to be packed from the front. A
    // null creature adds no field moves but still gets the other commands.
    for (u32 i = 0; i < kMoveSlots && creature != nullptr; ++i) {
        const u32 move = Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + i, nullptr);
        if (move == 0) {
            break;
        }
        const s32 position = PartyMenu_GetFieldMovePosition(move);
        // Room is kept for switch, item and cancel.
        if (position >= 0 && n + 3 < PARTY_MENU_MAX_COMMANDS) {
            n = Add(commands, n, static_cast<u8>(kFieldMoveFirst + position));
        }
    }
    n = Add(commands, n, kSwitch);
    n = Add(commands, n, Item_IsMail(panel.heldItem) ? kMailMenu : kItemMenu);
    return Add(commands, n, kCancel);
}

} // namespace

// Gives -1 for a move that is not in the table; callers must test the sign before adding the
// result to a command id.
s32 PartyMenu_GetFieldMovePosition(u32 move)
{
    for (u32 p = 0; p < sizeof(kFieldMoves) / sizeof(kFieldMoves[0]); ++p) {
        if (kFieldMoves[p] == move) {
            return static_cast<s32>(p);
        }
    }
    return -1;
}

// Null stands both for an id of 31 or more, which never reaches the array, and for an id without
// an action.
PartyMenuCommandHandler PartyMenu_GetCommandHandler(u32 id)
{
    return id < kTableEnd ? kHandlers[id] : nullptr;
}

// The commands array must hold PARTY_MENU_MAX_COMMANDS ids. The return value is how many were
// written, with cancel as the last one in each mode.
u32 PartyMenu_BuildCommandList(const PartyMenu *menu, u8 *commands)
{
    // The cursor can stand on a button beyond the six panels, so its range is tested before it
    // indexes them. An empty panel offers cancel alone.
    if (menu->cursor >= PARTY_MENU_SLOTS || menu->panels[menu->cursor].present == 0) {
        commands[0] = kCancel;
        return 1;
    }
    const PartyMenuPanel &panel = menu->panels[menu->cursor];
    const CreatureRecord *creature = menu->args->party != nullptr ? Party_GetCreature(menu->args->party, menu->cursor)
                                                                  : nullptr;
    u32 n = 0;
    switch (menu->mode) {
    case PARTY_MENU_MODE_FIELD:
        return BuildFieldList(menu, creature, panel, commands);
    case PARTY_MENU_MODE_ATTACH_CAPSULE:
        n = Add(commands, n, kAttachCapsule);
        return Add(commands, n, kCancel);
    case PARTY_MENU_MODE_CAPSULE_MENU:
        if (panel.egg == 0) {
            n = Add(commands, n, kRemoveCapsule);
        }
        n = Add(commands, n, kSummary);
        return Add(commands, n, kCancel);
    case PARTY_MENU_MODE_SELECT:
    case PARTY_MENU_MODE_FACILITY:
    case PARTY_MENU_MODE_FACILITY_C:
    case PARTY_MENU_MODE_FACILITY_DE: {
        const u32 status = PartyMenu_GetModeSelectStatus(menu, menu->cursor);
        // Status 1 offers add and 2 offers remove; with another value only summary and cancel
        // remain.
        if (status == 1) {
            n = Add(commands, n, kAdd);
        } else if (status == 2) {
            n = Add(commands, n, kRemove);
        }
        n = Add(commands, n, kSummary);
        return Add(commands, n, kCancel);
    }
    case PARTY_MENU_MODE_CONTEST:
        if ((panel.statusWord & PARTY_MENU_STATUS_CONTEST_ELIGIBLE) != 0) {
            n = Add(commands, n, kEnter);
        }
        n = Add(commands, n, kSummary);
        return Add(commands, n, kCancel);
    case PARTY_MENU_MODE_CHOOSE_EGG:
        n = Add(commands, n, kSummary);
        if (panel.egg != 0) {
            n = Add(commands, n, kChooseEgg);
        }
        return Add(commands, n, kCancel);
    default:
        n = Add(commands, n, kSummary);
        return Add(commands, n, kCancel);
    }
}

void PartyMenu_OpenCommandMenu(PartyMenu *menu)
{
    menu->prompt = -1;
    menu->commandCount = static_cast<u8>(PartyMenu_BuildCommandList(menu, menu->commands));
    menu->commandPosition = 0;
    menu->commandMenuOpen = true;
    menu->fieldMoveLabelCount = 0;
    // Counts ids 16 to 30, HP sharing included: a list of 1, 18, 29, 0, 2 and 9 gives 2.
    for (u32 i = 0; i < menu->commandCount; ++i) {
        if (menu->commands[i] >= kFieldMoveFirst && menu->commands[i] < kTableEnd) {
            menu->fieldMoveLabelCount++;
        }
    }
    if (menu->mode == PARTY_MENU_MODE_ATTACH_CAPSULE) {
        menu->header = 42;
    } else if (menu->mode == PARTY_MENU_MODE_CHOOSE_EGG && PartyMenu_IsEgg(menu, menu->cursor)) {
        menu->header = 198;
    } else {
        menu->header = 37;
    }
    menu->cursorPalette = 1;
    menu->screenDirty = true;
}

void PartyMenu_CloseCommandMenu(PartyMenu *menu)
{
    menu->screenDirty = true;
    menu->commandMenuOpen = false;
}

namespace {

// -1 nothing, -2 cancelled, else the chosen command id.
s32 ReadChoice(PartyMenu *menu)
{
    const u32 keys = Input_NewKeys();
    if (keys != 0) {
        menu->screenDirty = true;
    }
    const u32 count = menu->commandCount;
    // An empty list counts as cancelled even without a key, which also keeps the modulo below from
    // dividing by zero.
    if (count == 0) {
        return -2;
    }
    if ((keys & INPUT_KEY_A) != 0) {
        PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
        const u8 id = menu->commands[menu->commandPosition % count];
        // Choosing cancel gives the same -2 as the B key, and an id that is returned is sure to
        // have a handler.
        return PartyMenu_GetCommandHandler(id) == nullptr ? -2 : id;
    }
    if ((keys & INPUT_KEY_B) != 0) {
        PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
        return -2;
    }
    // Menus of four entries or more wrap at their ends.
    const bool wrap = count >= 4 && !menu->subMenuOpen;
    // With five entries, up from position 0 goes to 4. With three, or in a sub-menu, it stays at 0
    // and no sound plays.
    if ((keys & INPUT_KEY_UP) != 0) {
        if (menu->commandPosition > 0) {
            menu->commandPosition--;
            PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
        } else if (wrap) {
            menu->commandPosition = static_cast<u8>(count - 1);
            PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
        }
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        if (menu->commandPosition + 1u < count) {
            menu->commandPosition++;
            PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
        } else if (wrap) {
            menu->commandPosition = 0;
            PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
        }
    }
    return -1;
}

} // namespace

void PartyMenu_CommandMenuInput(PartyMenu *menu, u32 *state)
{
    const s32 choice = ReadChoice(menu);
    if (choice == -1) {
        return;
    }
    if (choice == -2) {
        BackToPanels(menu, state);
        return;
    }
    // Called without a null test because ReadChoice has already turned ids without a handler into
    // -2.
    PartyMenu_GetCommandHandler(static_cast<u32>(choice))(menu, state);
}

// The sub-menu keeps its entries in the same commands array, so one reader serves both;
// subMenuOpen merely turns off wrapping.
void PartyMenu_SubMenuInput(PartyMenu *menu, u32 *state)
{
    PartyMenu_CommandMenuInput(menu, state);
}
