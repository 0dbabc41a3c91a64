/*
 * Runs the capsule grid of the editor as state handlers that are called repeatedly and step
 * through editor->subState. The list handler fades in, moves the cursor and opens a menu, whose
 * handlers move the editor on to editing, attaching, detaching or swapping. The shown capsule's
 * seals live in a working copy, so they are stored before the cursor or the capsule changes and
 * loaded again afterwards. Holder or seal changes must be followed by a refresh of the cached
 * icons, because the menu layout is chosen from those. A handler returns 1 to go on; the list and
 * attach handlers return 0 once their closing wipe is done and args->result is set.
 */
#include "game/capsule_editor/capsule_editor_internal.h"

#include "game/data/creature/box_creature.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_hit.h"

#include <cstring>
#include <iterator>

namespace {

constexpr u32 kAnyKeyMask = 0xCF3;
constexpr u32 kWipeDivisions = 6;
constexpr u32 kWipeFrames = 1;

// LIST_INPUT must keep the value 3: the menu handlers pass a literal 3 as the returnSubState of
// CapsuleEditor_SetState.
enum ListSubState : s32 {
    LIST_FIRST_ENTRY,
    LIST_FADE_IN,
    LIST_WAIT_FADE_IN,
    LIST_INPUT,
    LIST_MENU,
    LIST_FADE_OUT,
    LIST_END,
};

// Declared ahead so that kMenuItems can hold their addresses. A handler returns 1 to stay in the
// list and 0 when it has changed the editor's state.
s32 MenuClose(CapsuleEditor *editor);
s32 MenuAttach(CapsuleEditor *editor);
s32 MenuDetach(CapsuleEditor *editor);
s32 MenuSwap(CapsuleEditor *editor);

struct MenuItem {
    u8 entry;
    s32 (*handler)(CapsuleEditor *editor);
};
// Indexed by the row numbers in kMenuLayouts, so the order here must match them: row 2 is attach,
// row 3 detach.
constexpr MenuItem kMenuItems[CAPSULE_EDITOR_MENU_ROWS] = { { 0, CapsuleEditor_MenuEdit }, { 1, MenuClose },
    { 2, MenuAttach }, { 3, MenuDetach }, { 4, MenuSwap } };

struct MenuLayout {
    u8 rows[4];
    u8 top;
    u8 height;
};
// Indexed by CapsuleEditor_GetCapsuleCondition. A row takes two units of height, so height 6 means
// three rows and the fourth byte of the first layout is not used. top + height is 19 in each
// layout, which keeps the bottom edge in place when the row count changes.
constexpr MenuLayout kMenuLayouts[4] = {
    { { 0, 4, 1 }, 13, 6 },
    { { 2, 0, 4, 1 }, 11, 8 },
    { { 3, 0, 4, 1 }, 11, 8 },
    { { 2, 0, 4, 1 }, 11, 8 },
};

void StartWipe(u32 type)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, 0x0000, kWipeDivisions, kWipeFrames, CAPSULE_EDITOR_HEAP);
}

void CloseMenu(CapsuleEditor *editor)
{
    editor->menuOpen = false;
    CapsuleEditor_DrawMenu(editor);
}

// Sorted and written back into the shown capsule, then the grid refreshed.
void StoreShown(CapsuleEditor *editor)
{
    SealPlacements_SortByPriority(editor);
    SealPlacements_WriteBack(editor);
    CapsuleEditor_RefreshCapsules(editor);
}

s32 MenuClose(CapsuleEditor *editor)
{
    CloseMenu(editor);
    return 1;
}

s32 MenuAttach(CapsuleEditor *editor)
{
    StoreShown(editor);
    CapsuleEditor_SetState(editor, CAPSULE_EDITOR_STATE_ATTACH, 0, 0);
    return 0;
}

s32 MenuDetach(CapsuleEditor *editor)
{
    CapsuleEditor_SetState(editor, CAPSULE_EDITOR_STATE_DETACH, 0, 3);
    return 0;
}

s32 MenuSwap(CapsuleEditor *editor)
{
    CapsuleEditor_SetState(editor, CAPSULE_EDITOR_STATE_SWAP, 0, 3);
    return 0;
}

// Seal numbers run from 1 to SEAL_KIND_COUNT; a capsule holding just zeros or larger numbers
// counts as empty, and a refresh then takes it off its holder.
bool CapsuleHasSeals(const BallCapsule *capsule)
{
    for (const SealPlacement &placement : capsule->placements) {
        if (placement.seal != 0 && placement.seal <= SEAL_KIND_COUNT) {
            return true;
        }
    }
    return false;
}

// cursorIndex must already be the new capsule, and the old seals must be stored, since the working
// copy is emptied before loading.
void ShowCapsule(CapsuleEditor *editor)
{
    SealPlacements_RemoveAll(editor);
    SealPlacements_Load(editor);
}

void FirstEntry(CapsuleEditor *editor)
{
    // The loading and the backups happen once per work record; the layout, message and input flag
    // below are set on each entry.
    if (!editor->firstEntryDone) {
        editor->firstEntryDone = true;
        CapsuleEditor_RefreshCapsules(editor);
        SealPlacements_Load(editor);
        CapsuleEditor_TakeBackups(editor);
        CapsuleEditor_FillPage(editor);
    }
    CapsuleEditor_ShowEditingLayout(editor, false);
    CapsuleEditor_ShowMessage(editor, 7);
    editor->inputEnabled = 0;
}

void ListInput(CapsuleEditor *editor)
{
    u32 x = 0;
    u32 y = 0;
    // A touch anywhere opens editing for the current capsule; the position is not looked at.
    if (Touch_GetPressedPosition(&x, &y) != 0) {
        CapsuleEditor_MenuEdit(editor);
        return;
    }
    s32 index = editor->cursorIndex;
    if (CapsuleEditor_MoveGridCursor(&index, Input_RepeatKeys()) != 0) {
        // Stored while cursorIndex still names the old capsule; after the change these seals would
        // be written to the wrong one. The refresh inside can also detach a capsule that has lost
        // its last seal.
        StoreShown(editor);
        editor->cursorIndex = index;
        editor->swapIndex = index;
        ShowCapsule(editor);
        CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_MOVE);
        return;
    }
    const u32 keys = Input_NewKeys();
    if ((keys & INPUT_KEY_A) != 0) {
        CapsuleEditor_ShowMessage(editor, 8);
        CapsuleEditor_OpenMenu(editor);
        CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_MOVE);
        editor->subState = LIST_MENU;
    } else if ((keys & INPUT_KEY_B) != 0) {
        editor->subState = LIST_FADE_OUT;
        CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_BACK);
    }
}

void MenuInput(CapsuleEditor *editor)
{
    // Up and down also react to key repeat, while A and B below need a new press, so holding them
    // does not act twice.
    const u32 keys = Input_NewKeys() | Input_RepeatKeys();
    if ((Input_NewKeys() & INPUT_KEY_A) != 0) {
        CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_MOVE);
        const MenuItem &item = kMenuItems[editor->menuRows[editor->menuCursor]];
        // Only MenuClose returns 1, having closed the menu itself. For the others subState is left
        // alone, because it now belongs to the state that the handler has just set.
        if (item.handler(editor) == 1) {
            CapsuleEditor_ShowMessage(editor, 7);
            editor->subState = LIST_INPUT;
        } else {
            CloseMenu(editor);
        }
    } else if ((Input_NewKeys() & INPUT_KEY_B) != 0) {
        CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_BACK);
        CloseMenu(editor);
        CapsuleEditor_ShowMessage(editor, 7);
        editor->subState = LIST_INPUT;
    } else if ((keys & (INPUT_KEY_UP | INPUT_KEY_DOWN)) != 0) {
        const u32 n = editor->menuRowCount;
        // Adding n before subtracting keeps the unsigned value from going below zero: with 3 rows,
        // up from 0 gives (0 + 3 - 1) % 3 = 2. OpenMenu sets n to 3 or 4, so it is not zero here.
        // Up wins if both keys are down.
        editor->menuCursor = (keys & INPUT_KEY_UP) != 0 ? (editor->menuCursor + n - 1) % n : (editor->menuCursor + 1) % n;
        CapsuleEditor_DrawMenu(editor);
        CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_MOVE);
    }
}

// Tests new presses, so a key still held from the menu does not dismiss a message.
bool AnyKey() { return (Input_NewKeys() & kAnyKeyMask) != 0; }

// Both cursor sprites to a capsule.
void PlaceCursors(CapsuleEditor *editor, s32 index)
{
    editor->cursorIndex = index;
    editor->swapIndex = index;
}

} // namespace

// The grid has rows of four. Left and right run on across row ends and wrap at both ends of the
// grid (3 to 4, last to 0), while up from 0-3 and down from 8 onward stay put. With several keys
// down the first match in the order right, left, up, down counts. Returns 0 when the index is
// unchanged, so callers go on to check A and B in the same call.
u32 CapsuleEditor_MoveGridCursor(s32 *index, u32 keys)
{
    const s32 i = *index;
    s32 next = i;
    if ((keys & INPUT_KEY_RIGHT) != 0) {
        next = (i + 1) % BALL_CAPSULE_COUNT;
    } else if ((keys & INPUT_KEY_LEFT) != 0) {
        next = i == 0 ? BALL_CAPSULE_COUNT - 1 : i - 1;
    } else if ((keys & INPUT_KEY_UP) != 0) {
        next = i < 4 ? i : (i - 4) % BALL_CAPSULE_COUNT;
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        next = i >= 8 ? i : (i + 4) % BALL_CAPSULE_COUNT;
    }
    *index = next;
    return next != i ? 1 : 0;
}

// Rebuilds the cached icons and enforces that an empty capsule has no holder. Each restart through
// CapsuleEditor_DetachCapsule clears one holder, so the mutual recursion ends after at most
// BALL_CAPSULE_COUNT detaches.
void CapsuleEditor_RefreshCapsules(CapsuleEditor *editor)
{
    for (u32 i = 0; i < BALL_CAPSULE_COUNT; ++i) {
        const s32 hasSeals = CapsuleHasSeals(editor->capsules[i].capsule) ? 1 : 0;
        editor->capsuleIcons[i] = { editor->capsules[i].holder, hasSeals };
        if (hasSeals == 0 && editor->capsules[i].holder != CAPSULE_EDITOR_NO_HOLDER) {
            // Detaching refreshes again, from the start.
            CapsuleEditor_DetachCapsule(editor, i);
            return;
        }
    }
}

void CapsuleEditor_DetachCapsule(CapsuleEditor *editor, u32 capsule)
{
    if (capsule >= BALL_CAPSULE_COUNT) {
        return;
    }
    // The creature is looked up before the holder is cleared. The creature stores 0 for no
    // capsule; with no creature found, the holder is still cleared.
    if (CreatureRecord *creature = CapsuleEditor_GetHolderCreature(editor, capsule)) {
        const u32 none = 0;
        Creature_SetValue(creature, CREATURE_VALUE_CAPSULE_ID, &none);
    }
    editor->capsules[capsule].holder = CAPSULE_EDITOR_NO_HOLDER;
    CapsuleEditor_RefreshCapsules(editor);
}

void CapsuleEditor_SwapCapsules(CapsuleEditor *editor, u32 a, u32 b)
{
    if (a == b || a >= BALL_CAPSULE_COUNT || b >= BALL_CAPSULE_COUNT) {
        return;
    }
    if (CreatureRecord *creature = CapsuleEditor_GetHolderCreature(editor, a)) {
        // Creatures store the capsule number counted from 1, as 0 means none. Swapping 2 and 7
        // gives the holder of 2 the number 8 and the holder of 7 the number 3. Both lookups must
        // come before the holders are exchanged.
        const u32 id = b + 1;
        Creature_SetValue(creature, CREATURE_VALUE_CAPSULE_ID, &id);
    }
    if (CreatureRecord *creature = CapsuleEditor_GetHolderCreature(editor, b)) {
        const u32 id = a + 1;
        Creature_SetValue(creature, CREATURE_VALUE_CAPSULE_ID, &id);
    }
    std::swap(editor->capsules[a].holder, editor->capsules[b].holder);
    // The contents are exchanged through a temporary; the capsule pointers stay with their grid
    // positions.
    BallCapsule temporary;
    BallCapsule_Copy(editor->capsules[a].capsule, &temporary);
    BallCapsule_Copy(editor->capsules[b].capsule, editor->capsules[a].capsule);
    BallCapsule_Copy(&temporary, editor->capsules[b].capsule);
    CapsuleEditor_RefreshCapsules(editor);
}

// Gives 0 for empty and free, 1 for sealed and free, 2 for sealed and held, 3 for empty and held.
// It reads the cached icons, not the capsules; a finished refresh leaves none in condition 3.
u32 CapsuleEditor_GetCapsuleCondition(const CapsuleEditor *editor)
{
    const CapsuleEditorIcon &icon = editor->capsuleIcons[editor->cursorIndex];
    const bool held = icon.holder != CAPSULE_EDITOR_NO_HOLDER;
    if (!held) {
        return icon.hasSeals != 0 ? 1 : 0;
    }
    return icon.hasSeals != 0 ? 2 : 3;
}

void CapsuleEditor_OpenMenu(CapsuleEditor *editor)
{
    const MenuLayout &layout = kMenuLayouts[CapsuleEditor_GetCapsuleCondition(editor)];
    // Also the number of bytes copied below, at most 4 of the 5 that menuRows can hold.
    editor->menuRowCount = layout.height / 2u;
    std::memcpy(editor->menuRows, layout.rows, editor->menuRowCount);
    editor->menuTop = layout.top;
    editor->menuHeight = layout.height;
    editor->menuCursor = 0;
    editor->menuOpen = true;
    CapsuleEditor_DrawMenu(editor);
}

s32 CapsuleEditor_MenuEdit(CapsuleEditor *editor)
{
    CapsuleEditor_SetState(editor, CAPSULE_EDITOR_STATE_EDIT, 0, 3);
    return 0;
}

s32 CapsuleEditor_ListState(CapsuleEditor *editor)
{
    switch (editor->subState) {
    case LIST_FIRST_ENTRY:
        FirstEntry(editor);
        editor->subState = LIST_FADE_IN;
        return 1;
    case LIST_FADE_IN:
        StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
        editor->subState = LIST_WAIT_FADE_IN;
        return 1;
    case LIST_WAIT_FADE_IN:
        if (!ScreenWipe_IsDone()) {
            return 1;
        }
        editor->subState = LIST_INPUT;
        // Input is taken in the same call that finds the wipe finished.
        [[fallthrough]];
    case LIST_INPUT:
        ListInput(editor);
        return 1;
    case LIST_MENU:
        MenuInput(editor);
        return 1;
    case LIST_FADE_OUT:
        StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
        editor->subState = LIST_END;
        return 1;
    default:
        if (!ScreenWipe_IsDone()) {
            return 1;
        }
        CapsuleEditor_ShowMessage(editor, -1);
        editor->args->result = CAPSULE_EDITOR_LEFT;
        return 0;
    }
}

// Does not store the seals itself; MenuAttach has done that before entering this state. Sub-states
// 0 and 1 both start the wipe, and later calls wait for it.
s32 CapsuleEditor_AttachExitState(CapsuleEditor *editor)
{
    switch (editor->subState) {
    case 0:
    case 1:
        StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
        editor->subState = 2;
        return 1;
    default:
        if (!ScreenWipe_IsDone()) {
            return 1;
        }
        CapsuleEditor_ShowMessage(editor, -1);
        editor->args->result = CAPSULE_EDITOR_ATTACH;
        return 0;
    }
}

s32 CapsuleEditor_DetachState(CapsuleEditor *editor)
{
    switch (editor->subState) {
    case 0:
        // Done on the first call only, since subState moves on; the next calls wait for a key with
        // the message shown.
        CapsuleEditor_DetachCapsule(editor, static_cast<u32>(editor->cursorIndex));
        CapsuleEditor_ShowMessage(editor, 9);
        editor->subState = 1;
        return 1;
    case 1:
        if (AnyKey()) {
            editor->subState = 2;
        }
        return 1;
    default:
        CapsuleEditor_SetState(editor, CAPSULE_EDITOR_STATE_LIST, 255, 0);
        CapsuleEditor_ShowMessage(editor, 7);
        return 1;
    }
}

s32 CapsuleEditor_SwapState(CapsuleEditor *editor)
{
    switch (editor->subState) {
    case 0:
        editor->cursorPriority = 25;
        editor->swapCursorPriority = 20;
        editor->cursorAnimation = 1;
        editor->swapCursorShown = true;
        CapsuleEditor_ShowMessage(editor, 10);
        editor->subState = 1;
        [[fallthrough]];
    case 1: {
        // Only swapIndex moves while a target is picked; cursorIndex keeps marking the capsule to
        // be swapped.
        s32 index = editor->swapIndex;
        if (CapsuleEditor_MoveGridCursor(&index, Input_RepeatKeys()) != 0) {
            editor->swapIndex = index;
            CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_MOVE);
            return 1;
        }
        const u32 keys = Input_NewKeys();
        if ((keys & INPUT_KEY_A) != 0) {
            // The shown seals go back into their capsule before it moves.
            StoreShown(editor);
            // With both cursors on one capsule this returns without a change, but the message and
            // the key wait still follow.
            CapsuleEditor_SwapCapsules(editor, static_cast<u32>(editor->cursorIndex),
                static_cast<u32>(editor->swapIndex));
            // The cursor follows the contents: after swapping 2 with 7 it stands on 7, and the
            // seals loaded next are the ones shown before.
            PlaceCursors(editor, editor->swapIndex);
            ShowCapsule(editor);
            CapsuleEditor_ShowMessage(editor, 11);
            editor->subState = 2;
            CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_MOVE);
        } else if ((keys & INPUT_KEY_B) != 0) {
            editor->swapCursorShown = false;
            // Cancelling brings the second cursor back to the first, so the next swap starts from
            // the current capsule.
            PlaceCursors(editor, editor->cursorIndex);
            editor->subState = 3;
            CapsuleEditor_PlaySound(editor, CAPSULE_SOUND_BACK);
        }
        return 1;
    }
    case 2:
        if (AnyKey()) {
            editor->subState = 3;
        }
        return 1;
    default:
        // Reached after both a swap and a cancel; undoes the cursor settings made in sub-state 0
        // before the list takes over.
        editor->cursorPriority = 20;
        editor->swapCursorPriority = 25;
        editor->swapCursorShown = false;
        CapsuleEditor_SetState(editor, CAPSULE_EDITOR_STATE_LIST, 255, 0);
        editor->cursorAnimation = 0;
        CapsuleEditor_ShowMessage(editor, 7);
        return 1;
    }
}
