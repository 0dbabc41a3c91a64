// The party menu's cursor over six panels and two buttons, the lower
// screen's six ball buttons, and the switch of two creatures with its
// sliding panels.
#include "game/party_screens/party_menu/party_menu_internal.h"

#include "game/data/storage/party.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_hit.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

// Moves one cursor over numbered entries, where 0 to 5 are panels and the rest are buttons, by
// following neighbour links in a table picked for the mode and layout. Keys and touch both end in
// the same move routine, which updates highlight, palette and position together, and the input
// functions report the outcome as a code or as the next state. Switching builds on this: the
// source slot is packed into the menu's flags, the cursor picks the target, and a step counter
// then drives the slide. PartyMenu_SetupButtons must choose a table before the cursor is placed or
// moved.
constexpr u8 N = PARTY_MENU_NO_ENTRY;
constexpr u8 kConfirm = PARTY_MENU_SLOT_CONFIRM;
constexpr u8 kCancel = PARTY_MENU_SLOT_CANCEL;
constexpr u32 kEntries = 8;

// Each entry holds x, y and the neighbours up, down, left and right. Entry 0 leads down to 2 and
// right to 1, while up and left lead to 7. No neighbour link names entry 6, so it is left empty.
constexpr PartyMenuCursorEntry kDefaultTable[kEntries] = {
    { 64, 25, 7, 2, 7, 1 }, { 192, 33, 7, 3, 0, 2 }, { 64, 73, 0, 4, 1, 3 }, { 192, 81, 1, 5, 2, 4 },
    { 64, 121, 2, 7, 3, 5 }, { 192, 129, 3, 7, 4, 7 }, {}, { 224, 168, 5, 1, 5, 0 },
};
// Here both buttons are in use: down from 4 or 5 reaches entry 6, and down again reaches 7.
constexpr PartyMenuCursorEntry kSelectionTable[kEntries] = {
    { 64, 25, 7, 2, 7, 1 }, { 192, 33, 7, 3, 0, 2 }, { 64, 73, 0, 4, 1, 3 }, { 192, 81, 1, 5, 2, 4 },
    { 64, 121, 2, 6, 3, 5 }, { 192, 129, 3, 6, 4, 6 }, { 224, 168, 5, 7, 5, 7 }, { 224, 184, 6, 1, 6, 0 },
};
// The links stay among the six panels, so a walk wraps from the last panels to the first and meets
// no button.
constexpr PartyMenuCursorEntry kEggTable[kEntries] = {
    { 64, 25, 5, 2, 5, 1 }, { 192, 33, 5, 3, 0, 2 }, { 64, 73, 0, 4, 1, 3 }, { 192, 81, 1, 5, 2, 4 },
    { 64, 121, 2, 0, 3, 5 }, { 192, 129, 3, 0, 4, 0 }, {}, {},
};
// Left and right stay within a row here. N on entry 7 marks sides with no neighbour, which
// PartyMenu_MoveCursor treats as no move.
constexpr PartyMenuCursorEntry kLayout2Table[kEntries] = {
    { 64, 25, 4, 2, 1, 1 }, { 192, 25, 7, 3, 0, 0 }, { 64, 73, 0, 4, 3, 3 }, { 192, 73, 1, 5, 2, 2 },
    { 64, 121, 2, 0, 5, 5 }, { 192, 121, 3, 7, 4, 4 }, { 224, 168, 0, 0, 0, 0 }, { 224, 168, 5, 1, N, N },
};

// Search orders for leaving a button, chosen by whether the last panel was even or odd. That
// panel's column is searched first, then the other one.
constexpr u8 kBottomFirst[2][PARTY_MENU_SLOTS] = { { 4, 2, 0, 5, 3, 1 }, { 5, 3, 1, 4, 2, 0 } };
constexpr u8 kTopFirst[2][PARTY_MENU_SLOTS] = { { 0, 2, 4, 1, 3, 5 }, { 1, 3, 5, 0, 2, 4 } };

// {top, bottom, left, right} of the lower screen's six buttons.
constexpr TouchShape kButtons[PARTY_MENU_SLOTS + 1] = {
    { { 24, 63, 8, 47 } }, { { 24, 63, 208, 247 } }, { { 80, 119, 8, 47 } }, { { 80, 119, 208, 247 } },
    { { 136, 175, 8, 47 } }, { { 136, 175, 208, 247 } }, { { TOUCH_SHAPE_END, 0, 0, 0 } },
};

// The first four values index the array in Step, so their order must match it. kNone has no
// element there and must be filtered out before.
enum Direction : u8 { kUp, kDown, kLeft, kRight, kNone };

bool IsSelectionMode(u8 mode)
{
    return mode == PARTY_MENU_MODE_SELECT || mode == PARTY_MENU_MODE_FACILITY || mode == PARTY_MENU_MODE_FACILITY_C
        || mode == PARTY_MENU_MODE_FACILITY_DE;
}

// The range test comes first, so button entries and 255 can be passed and simply count as not
// present.
bool IsPresent(const PartyMenu *menu, u32 slot)
{
    return slot < PARTY_MENU_SLOTS && menu->panels[slot].present != 0;
}

bool RefusesEggs(u8 mode)
{
    return mode == PARTY_MENU_MODE_GIVE_STORED_MAIL || mode == PARTY_MENU_MODE_ATTACH_CAPSULE
        || mode == PARTY_MENU_MODE_GIVE_ITEM
        || mode == PARTY_MENU_MODE_CHOOSE_NO_EGG || mode == PARTY_MENU_MODE_FOR_ITEM
        || mode == PARTY_MENU_MODE_TEACH_ITEM || mode == PARTY_MENU_MODE_EVOLUTION_ITEM;
}

// Held keys count through the repeat input. When several directions are down, the order up, down,
// left, right picks one, so a diagonal press moves one step.
Direction ReadDirection()
{
    const u32 keys = Input_NewKeys() | Input_RepeatKeys();
    if ((keys & INPUT_KEY_UP) != 0) {
        return kUp;
    }
    if ((keys & INPUT_KEY_DOWN) != 0) {
        return kDown;
    }
    if ((keys & INPUT_KEY_LEFT) != 0) {
        return kLeft;
    }
    if ((keys & INPUT_KEY_RIGHT) != 0) {
        return kRight;
    }
    return kNone;
}

u8 Step(const PartyMenuCursorEntry &entry, Direction direction)
{
    const u8 next[] = { entry.up, entry.down, entry.left, entry.right };
    return next[direction];
}

// Stops on a button, 255 or a present panel; a walk that comes back to
// an entry it has passed stays where it was.
u8 Walk(const PartyMenu *menu, u8 from, Direction direction)
{
    u32 passed = 1u << from;
    u8 entry = from;
    for (u32 i = 0; i < kEntries; ++i) {
        entry = Step(menu->cursorTable[entry], direction);
        // The 255 test must come before the next table lookup. As an example, take kEggTable with
        // panels 0 to 2 present: down from 1 passes the empty 3 and 5 and stops on 0.
        if (entry == N || entry == kConfirm || entry == kCancel || IsPresent(menu, entry)) {
            return entry;
        }
        // Tested before the entry is used as a shift count or a table index. The bit set of passed
        // entries ends a loop made of empty panels.
        if (entry >= kEntries || (passed & (1u << entry)) != 0) {
            return from;
        }
        passed |= 1u << entry;
    }
    return from;
}

// Gives N when no panel is present, which the caller takes as no move.
u8 FirstPresent(const PartyMenu *menu, const u8 *list)
{
    for (u32 i = 0; i < PARTY_MENU_SLOTS; ++i) {
        if (IsPresent(menu, list[i])) {
            return list[i];
        }
    }
    return N;
}

// Leaving a button leads back to the column the cursor came from. With lastPanel 3 and panels 0 to
// 3 present, up from confirm tries 5, then stops on 3. In selection modes, up from cancel uses the
// table link instead, so the button above it can be reached.
u8 ChooseTarget(const PartyMenu *menu, Direction direction)
{
    const u8 odd = menu->lastPanel & 1;
    if (menu->cursor == kConfirm && direction == kUp) {
        return FirstPresent(menu, kBottomFirst[odd]);
    }
    if (menu->cursor == kCancel) {
        if (direction == kUp && !IsSelectionMode(menu->mode)) {
            return FirstPresent(menu, kBottomFirst[odd]);
        }
        if (direction == kDown) {
            return FirstPresent(menu, kTopFirst[odd]);
        }
    }
    return Walk(menu, menu->cursor, direction);
}

void MoveTo(PartyMenu *menu, u8 entry)
{
    const u8 old = menu->cursor;
    PartyMenu_Highlight(menu, old, false);
    menu->cursor = entry;
    PartyMenu_Highlight(menu, entry, true);
    // Only panels are remembered. A move from one button to the other keeps lastPanel, and with it
    // the column to return to.
    if (old < PARTY_MENU_SLOTS) {
        menu->lastPanel = old;
        PartyMenu_SetPanelPalette(menu, old);
    }
    PartyMenu_PlaceCursor(menu);
}

void EndSwitch(PartyMenu *menu)
{
    PartyMenu_ClearSource(menu);
    PartyMenu_ShowPrompt(menu, 29);
}

// Offsets the two panels by 8 pixels per count, negative in the left column and positive in the
// right. At the full count of 16 they stand at -128 and 128.
void DrawSlide(PartyMenu *menu)
{
    for (u32 i = 0; i < 2; ++i) {
        PartyMenuPanel &panel = menu->panels[menu->switching.slots[i]];
        const s16 pixels = static_cast<s16>(menu->switching.counter * 8);
        panel.slide = menu->switching.column[i] != 0 ? pixels : static_cast<s16>(-pixels);
    }
    menu->screenDirty = true;
}

// Runs while both panels are slid out. The copies are taken before the swap because it overwrites
// both originals.
void SwapPanels(PartyMenu *menu)
{
    PartyMenuPanel &a = menu->panels[menu->switching.slots[0]];
    PartyMenuPanel &b = menu->panels[menu->switching.slots[1]];
    PartyMenuPanel keptA = a;
    PartyMenuPanel keptB = b;
    std::swap(a, b);
    // Each slot keeps its places; the creature's data moves.
    for (auto [panel, kept] : { std::pair { &a, &keptA }, std::pair { &b, &keptB } }) {
        panel->tileX = kept->tileX;
        panel->tileY = kept->tileY;
        panel->iconX = kept->iconX;
        panel->iconY = kept->iconY;
        panel->statusX = kept->statusX;
        panel->statusY = kept->statusY;
        panel->itemX = kept->itemX;
        panel->itemY = kept->itemY;
        panel->slide = kept->slide;
        panel->ballAnimation = kept->ballAnimation;
    }
    PartyMenu_DrawPanelText(menu, menu->switching.slots[0]);
    PartyMenu_DrawPanelText(menu, menu->switching.slots[1]);
}

} // namespace

// Modes listed here ignore touch in PartyMenu_TouchSlot; a mode not listed has the buttons.
bool PartyMenu_HasTouchButtons(u8 mode)
{
    switch (mode) {
    case PARTY_MENU_MODE_FOR_ITEM:
    case PARTY_MENU_MODE_TEACH_ITEM:
    case PARTY_MENU_MODE_LEARN_ITEM:
    case PARTY_MENU_MODE_LEARN_MOVE:
    case PARTY_MENU_MODE_GIVE_ITEM:
    case PARTY_MENU_MODE_MAIL_GIVEN_FROM_BAG:
    case PARTY_MENU_MODE_GIVE_STORED_MAIL:
    case PARTY_MENU_MODE_EVOLUTION_ITEM:
    case PARTY_MENU_MODE_CHOOSE_NO_EGG:
        return false;
    default:
        return true;
    }
}

// Gives 0 for an empty party too, so the result does not prove that a creature is there.
u8 PartyMenu_FirstCreature(const PartyMenu *menu)
{
    for (u8 slot = 0; slot < PARTY_MENU_SLOTS; ++slot) {
        if (IsPresent(menu, slot)) {
            return slot;
        }
    }
    return 0;
}

// Layout 2 is tested first and overrides the table of the mode, while the two shown flags depend
// on the mode alone. The menu points at the constant table and holds no copy.
void PartyMenu_SetupButtons(PartyMenu *menu)
{
    if (menu->layout == 2) {
        menu->cursorTable = kLayout2Table;
    } else if (IsSelectionMode(menu->mode)) {
        menu->cursorTable = kSelectionTable;
    } else if (menu->mode == PARTY_MENU_MODE_CHOOSE_EGG) {
        menu->cursorTable = kEggTable;
    } else {
        menu->cursorTable = kDefaultTable;
    }
    menu->confirmShown = IsSelectionMode(menu->mode);
    menu->cancelShown = menu->mode != PARTY_MENU_MODE_SUMMARY_NO_CANCEL && menu->mode != PARTY_MENU_MODE_CHOOSE_EGG;
}

// The cursor sprite is shown on panels only. Its position still follows the buttons, but an entry
// outside the table leaves it as it was.
void PartyMenu_PlaceCursor(PartyMenu *menu)
{
    menu->cursorShown = menu->cursor < PARTY_MENU_SLOTS;
    if (menu->cursor < kEntries) {
        menu->cursorX = menu->cursorTable[menu->cursor].x;
        menu->cursorY = menu->cursorTable[menu->cursor].y;
    }
}

// Places the cursor directly, without a sound and without testing that a panel is present. An
// entry of 8 or more is ignored.
void PartyMenu_SetCursor(PartyMenu *menu, u8 entry)
{
    if (entry >= kEntries) {
        return;
    }
    const u8 old = menu->cursor;
    PartyMenu_Highlight(menu, old, false);
    menu->cursor = entry;
    PartyMenu_Highlight(menu, entry, true);
    if (old < PARTY_MENU_SLOTS) {
        menu->lastPanel = old;
        PartyMenu_SetPanelPalette(menu, old);
    }
    PartyMenu_PlaceCursor(menu);
}

// Returns 1 only if the cursor has really moved. An entry outside the table is refused before
// ChooseTarget can index with it.
u32 PartyMenu_MoveCursor(PartyMenu *menu)
{
    const Direction direction = ReadDirection();
    if (direction == kNone || menu->cursor >= kEntries) {
        return 0;
    }
    const u8 target = ChooseTarget(menu, direction);
    // A walk that ends where it began and the value 255 both end here, without a sound.
    if (target == menu->cursor || target >= kEntries) {
        return 0;
    }
    MoveTo(menu, target);
    PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
    return 1;
}

// Touching the panel already under the cursor also returns 1, since the touch still counts as a
// choice.
u32 PartyMenu_TouchSlot(PartyMenu *menu)
{
    if (!PartyMenu_HasTouchButtons(menu->mode)) {
        return 0;
    }
    u32 x = 0;
    u32 y = 0;
    if (Touch_GetPressedPosition(&x, &y) == 0) {
        return 0;
    }
    const s32 slot = Touch_FindRectAt(kButtons, x, y);
    // The rectangle is only a first test; the touched pixel must also be a drawn part of the
    // button.
    if (slot < 0 || !IsPresent(menu, static_cast<u32>(slot)) || !PartyMenu_IsButtonPixelDrawn(menu, x, y)) {
        return 0;
    }
    if (static_cast<u8>(slot) != menu->cursor) {
        MoveTo(menu, static_cast<u8>(slot));
    }
    // Starts the two-step button feedback that PartyMenu_UpdateTouchFeedback carries on.
    menu->touchState = 1;
    menu->touchSlot = static_cast<u8>(slot);
    PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_TOUCH);
    return 1;
}

// Yields one outcome per call, trying A, B, the directions and then touch. An egg in a mode that
// refuses it gives the refusal sound and no choice.
u32 PartyMenu_HandleInput(PartyMenu *menu)
{
    const u32 keys = Input_NewKeys();
    const bool cancelAllowed = (menu->flags & PARTY_MENU_FLAG_NO_CANCEL) == 0;
    if ((keys & INPUT_KEY_A) != 0) {
        if (menu->cursor == kConfirm) {
            return PARTY_MENU_INPUT_CONFIRM;
        }
        if (menu->cursor < PARTY_MENU_SLOTS) {
            if (RefusesEggs(menu->mode) && PartyMenu_IsEgg(menu, menu->cursor)) {
                PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_REFUSED);
                return PARTY_MENU_INPUT_NONE;
            }
            PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
            return PARTY_MENU_INPUT_PANEL;
        }
        PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
        if (cancelAllowed) {
            return PARTY_MENU_INPUT_CANCEL;
        }
    }
    // Moves the cursor onto cancel, so the caller finds it on the same entry as when that button
    // is chosen with A.
    if ((keys & INPUT_KEY_B) != 0 && cancelAllowed) {
        PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
        PartyMenu_Highlight(menu, menu->cursor, false);
        menu->cursor = kCancel;
        return PARTY_MENU_INPUT_CANCEL;
    }
    if (PartyMenu_MoveCursor(menu) != 0) {
        return PARTY_MENU_INPUT_MOVED;
    }
    if (PartyMenu_TouchSlot(menu) != 0) {
        // Of the modes that refuse eggs, only attaching a capsule has touch buttons, so this test
        // matters for that one alone. The cursor has already moved onto the egg by now.
        if (RefusesEggs(menu->mode) && PartyMenu_IsEgg(menu, menu->cursor)) {
            PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_REFUSED);
            return PARTY_MENU_INPUT_NONE;
        }
        return PARTY_MENU_INPUT_TOUCHED;
    }
    return PARTY_MENU_INPUT_NONE;
}

// Needs two calls per touch: the first sets the button to 2, the second to 1 and ends the
// feedback. A slot out of range stops it at once.
void PartyMenu_UpdateTouchFeedback(PartyMenu *menu)
{
    if (menu->touchSlot >= PARTY_MENU_SLOTS) {
        menu->touchState = 0;
        return;
    }
    if (menu->touchState != 0) {
        menu->screenDirty = true;
    }
    if (menu->touchState == 1) {
        menu->buttonStates[menu->touchSlot] = 2;
        menu->touchState = 2;
    } else if (menu->touchState == 2) {
        menu->buttonStates[menu->touchSlot] = 1;
        menu->touchState = 0;
    }
}

// Packs the cursor's slot into the low bits of flags and keeps only the no-cancel bit from before.
// The cursor must be on a panel. HP sharing uses the same mark.
void PartyMenu_MarkSource(PartyMenu *menu)
{
    menu->flags = static_cast<u8>((menu->flags & PARTY_MENU_FLAG_NO_CANCEL) | PARTY_MENU_FLAG_SWITCHING
        | (menu->cursor & PARTY_MENU_FLAG_SLOT_MASK));
    menu->cursorPalette = 0;
    menu->switchCursorShown = true;
    PartyMenu_SetPanelPalette(menu, menu->cursor);
}

void PartyMenu_ClearSource(PartyMenu *menu)
{
    // The slot must be read before the mask below wipes it, as its palette is set again at the
    // end.
    const u8 source = menu->flags & PARTY_MENU_FLAG_SLOT_MASK;
    menu->flags = static_cast<u8>(menu->flags & ~(PARTY_MENU_FLAG_SWITCHING | PARTY_MENU_FLAG_SLOT_MASK));
    menu->switchCursorShown = false;
    PartyMenu_SetPanelPalette(menu, menu->cursor);
    PartyMenu_SetPanelPalette(menu, source);
}

void PartyMenu_StartSwitch(PartyMenu *menu)
{
    PartyMenu_CloseCommandMenu(menu);
    PartyMenu_MarkSource(menu);
    PartyMenu_ShowPrompt(menu, 30);
}

// Returns the next state. A on a button, on the source itself, or the B key gives up the switch;
// another panel starts the animation.
u32 PartyMenu_SwitchInput(PartyMenu *menu)
{
    const u32 keys = Input_NewKeys();
    const u8 source = menu->flags & PARTY_MENU_FLAG_SLOT_MASK;
    bool chosen = false;
    if ((keys & INPUT_KEY_A) != 0) {
        if (menu->cursor >= PARTY_MENU_SLOTS || menu->cursor == source) {
            PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
            EndSwitch(menu);
            return PARTY_MENU_STATE_INPUT;
        }
        chosen = true;
    } else if ((keys & INPUT_KEY_B) != 0) {
        PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SELECT);
        EndSwitch(menu);
        return PARTY_MENU_STATE_INPUT;
    } else if (PartyMenu_MoveCursor(menu) != 0) {
        PartyMenu_SetPanelPalette(menu, source);
        return PARTY_MENU_STATE_SWITCH_CHOICE;
    } else if (PartyMenu_TouchSlot(menu) != 0) {
        // PartyMenu_TouchSlot has already moved the cursor, so it names the target here just as it
        // does after A.
        if (menu->cursor == source) {
            EndSwitch(menu);
            return PARTY_MENU_STATE_INPUT;
        }
        chosen = true;
    }
    if (!chosen) {
        return PARTY_MENU_STATE_SWITCH_CHOICE;
    }
    // The reset puts step and counter back to their start. Slot 0 is the target and slot 1 the
    // source; the low bit gives the column, so target 3 and source 0 yield columns 1 and 0.
    menu->switching = PartyMenuSwitch {};
    menu->switching.slots[0] = menu->cursor;
    menu->switching.slots[1] = source;
    menu->switching.column[0] = menu->cursor & 1;
    menu->switching.column[1] = source & 1;
    menu->switching.exchange = 1;
    menu->cursorShown = false;
    menu->switchCursorShown = false;
    return PARTY_MENU_STATE_SWITCH_ANIMATION;
}

// Advances one step per call: one to start, 16 out, one to swap, 16 back and one to finish, 35 in
// all.
u32 PartyMenu_SwitchAnimate(PartyMenu *menu)
{
    PartyMenuSwitch &s = menu->switching;
    constexpr u8 kFullSlide = 16;
    switch (s.step) {
    case 0:
        PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SWITCH);
        s.step = 1;
        break;
    case 1:
        s.counter = static_cast<u8>(s.counter + 1);
        DrawSlide(menu);
        if (s.counter >= kFullSlide) {
            s.step = 2;
        }
        break;
    // Only the panels trade places here. Until the last step the party keeps its old order, so
    // panel and party slots disagree during the slide back.
    case 2:
        SwapPanels(menu);
        PartyMenu_PlaySound(menu, PARTY_MENU_SOUND_SWITCH);
        s.step = 3;
        break;
    case 3:
        s.counter = static_cast<u8>(s.counter - 1);
        DrawSlide(menu);
        if (s.counter == 0) {
            s.step = 4;
        }
        break;
    default:
        // The party is changed once, at the end; without a party only the panels have been
        // swapped.
        if (menu->args->party != nullptr) {
            Party_SwapSlots(menu->args->party, s.slots[0], s.slots[1]);
        }
        s.exchange = 0;
        menu->cursorShown = true;
        PartyMenu_ClearSource(menu);
        PartyMenu_ShowPrompt(menu, 29);
        return PARTY_MENU_STATE_INPUT;
    }
    return PARTY_MENU_STATE_SWITCH_ANIMATION;
}
