// The party list's task: the opening, one handler per state chosen by the
// state number, the icon animation step and the press feedback after it,
// and the closing that frees everything and sets the done flag last.
#include "game/battle/party_list/party_list_internal.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_item_use.h"
#include "game/data/creature/creature.h"
#include "game/data/items/item.h"
#include "game/data/kinds/move_data.h"
#include "game/data/storage/party.h"
#include "game/graphics/palette/palette_data.h"
#include "game/party_screens/status_icon.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_hit.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u16 kFadeKinds = (1u << PALETTE_KIND_SUB_BG) | (1u << PALETTE_KIND_SUB_OBJ);
constexpr s8 kFadeDelay = -8;
constexpr u8 kPpAllFlag = 37;

using Screen = BattlePartyListScreen;

// The one list that is open, or null. BattlePartyList_Open sets it and Close clears it, which lets
// the opener end the list early without holding the screen itself.
Screen *sOpenScreen;

// Without palette data nothing ever counts as fading, so the states that wait for a fade go
// straight on.
bool Fading(const Screen *screen)
{
    return screen->paletteData != nullptr && PaletteData_GetFadingKinds(screen->paletteData) != 0;
}

void StartFade(Screen *screen, u8 from, u8 to)
{
    if (screen->paletteData != nullptr) {
        PaletteData_StartFade(screen->paletteData, kFadeKinds, 0xFFFF, kFadeDelay, from, to, 0);
    }
}

// Sound 1501, the press of picture b, and state 22 until it ends.
u32 Press(Screen *screen, u32 button, u32 next)
{
    Sound_PlayEffect(PARTY_LIST_CONFIRM_SOUND);
    PartyList_StartPress(screen, button);
    screen->nextState = static_cast<u8>(next);
    return PARTY_LIST_WAIT_PRESS;
}

// Prints the message already prepared in the screen, so the text must be built before this call.
// WaitPrinter and then WaitInput run before next is entered. They share nextState with WaitPress,
// so only one follow-up can be pending at a time.
u32 ShowMessage(Screen *screen, u32 next)
{
    PartyList_PrintMessage(screen);
    screen->nextState = static_cast<u8>(next);
    return PARTY_LIST_WAIT_PRINTER;
}

u32 OtherCreature(Screen *screen, s32 step, u32 button, u32 stay)
{
    const u32 found = BattlePartyList_FindNextCreature(screen->entries, BattleSystem_GetBattleType(screen->args->system),
        screen->args->slot, step);
    // 0xFF means there is no other creature to show; the page stays as it is, with no sound or
    // press.
    if (found == 0xFF) {
        return stay;
    }
    // The slot changes before the press feedback ends, but the new creature is drawn only
    // afterwards, in Redraw. Redraw picks the state to return to from the page, so stay matters
    // only when nothing was found.
    screen->args->slot = static_cast<u8>(found);
    return Press(screen, button, PARTY_LIST_REDRAW);
}

// Runs once as the first state. The entries are read before the slot is settled, and the page is
// set up before the fade in begins. The party and forget lists ignore input until that fade is
// over.
u32 Init(Screen *screen)
{
    BattlePartyListArgs *args = screen->args;
    const bool forget = args->mode == BATTLE_PARTY_LIST_FORGET_MOVE;
    screen->page = forget ? PARTY_LIST_PAGE_FORGET : PARTY_LIST_PAGE_PARTY;
    screen->cursor = ButtonCursor_New(args->heapId);
    PartyList_ReadEntries(screen);
    if (args->keyCursor != 0 && screen->cursor != nullptr) {
        ButtonCursor_SetActive(screen->cursor, 1);
    }
    // The cursor must not start on a slot that belongs to the partner, so slot 0 moves to 1. The
    // forget list keeps its slot, since there it names the creature learning the move.
    if (!forget && PartyList_IsPartnerSlot(screen, 0) && args->slot == 0) {
        args->slot = 1;
    }
    if (screen->bgConfig != nullptr) {
        PartyList_InitGraphics(screen);
    } else {
        // Without a background config no graphics are set up, but the page is still set so that
        // the states work as usual.
        PartyList_SetPage(screen, screen->page);
    }
    StartFade(screen, 16, 0);
    return forget ? PARTY_LIST_FORGET : PARTY_LIST_PARTY;
}

u32 PartyPage(Screen *screen)
{
    if (Fading(screen)) {
        return PARTY_LIST_PARTY;
    }
    BattlePartyListArgs *args = screen->args;
    const s32 button = PartyList_PollButton(screen);
    if (button >= 0 && button < 6) {
        // An empty slot ignores the press and leaves args->slot untouched.
        if (screen->entries[button].kind == 0) {
            return PARTY_LIST_PARTY;
        }
        args->slot = static_cast<u8>(button);
        if (args->mode != BATTLE_PARTY_LIST_USE_ITEM) {
            screen->menuMemory = 0;
            return Press(screen, static_cast<u32>(button), PARTY_LIST_SET_PAGE_0 + 1);
        }
        Sound_PlayEffect(PARTY_LIST_CONFIRM_SOUND);
        PartyList_StartPress(screen, static_cast<u32>(button));
        // The item is tried at once, while the press feedback has only begun. A result of
        // WAIT_PRINTER means a message is being shown, and the list closes after it; any other
        // state is entered when the press ends.
        const u32 next = PartyList_UseItemOnSelected(screen);
        if (next == PARTY_LIST_WAIT_PRINTER) {
            screen->nextState = PARTY_LIST_FADE_OUT;
            return PARTY_LIST_WAIT_PRINTER;
        }
        screen->nextState = static_cast<u8>(next);
        return PARTY_LIST_WAIT_PRESS;
    }
    if (button == 6 || button == BUTTON_CURSOR_CANCEL) {
        // A forced choice cannot be cancelled: the back button does nothing, not even a sound.
        if (args->mode == BATTLE_PARTY_LIST_FORCED) {
            return PARTY_LIST_PARTY;
        }
        Sound_PlayEffect(PARTY_LIST_CONFIRM_SOUND);
        PartyList_StartPress(screen, 6);
        // BATTLE_PARTY_LIST_NONE in slot tells the opener that no creature was chosen.
        args->slot = BATTLE_PARTY_LIST_NONE;
        return PARTY_LIST_FADE_OUT;
    }
    return PARTY_LIST_PARTY;
}

u32 CreatureMenu(Screen *screen)
{
    const u32 slot = screen->args->slot;
    switch (PartyList_PollButton(screen)) {
    case 0: {
        Sound_PlayEffect(PARTY_LIST_CONFIRM_SOUND);
        PartyList_StartPress(screen, 7);
        // An accepted switch leaves args->slot as the answer and fades out. A refused one goes
        // through Refusal, which prints the message, and ClearMessage, which returns to this menu.
        if (PartyList_CheckSwitch(screen) == BATTLE_PARTY_LIST_SWITCH_OK) {
            return PARTY_LIST_FADE_OUT;
        }
        screen->nextState = PARTY_LIST_REFUSAL;
        return PARTY_LIST_WAIT_PRESS;
    }
    case 1:
        // An egg has neither a summary nor a moves page here, so both buttons leave the menu state
        // unchanged.
        return PartyList_IsEgg(screen, slot) ? u32 { PARTY_LIST_MENU } : Press(screen, 8, PARTY_LIST_SET_PAGE_0 + 2);
    case 2:
        return PartyList_IsEgg(screen, slot) ? u32 { PARTY_LIST_MENU } : Press(screen, 10, PARTY_LIST_SET_PAGE_0 + 3);
    case 3:
    case BUTTON_CURSOR_CANCEL:
        return Press(screen, 6, PARTY_LIST_SET_PAGE_0);
    default:
        return PARTY_LIST_MENU;
    }
}

u32 SummaryPage(Screen *screen)
{
    switch (PartyList_PollButton(screen)) {
    case 0:
        return OtherCreature(screen, -1, 12, PARTY_LIST_SUMMARY);
    case 1:
        return OtherCreature(screen, 1, 13, PARTY_LIST_SUMMARY);
    case 2:
        return Press(screen, 11, PARTY_LIST_SET_PAGE_0 + 3);
    case 3:
    case BUTTON_CURSOR_CANCEL:
        // menuMemory records which page the menu is entered from: 1 for the summary, 2 for the
        // moves, and 0 when a creature is picked on the party page.
        screen->menuMemory = 1;
        return Press(screen, 6, PARTY_LIST_SET_PAGE_0 + 1);
    default:
        return PARTY_LIST_SUMMARY;
    }
}

u32 MovesPage(Screen *screen)
{
    const s32 button = PartyList_PollButton(screen);
    const BattlePartyListEntry &entry = screen->entries[screen->args->slot];
    if (button >= 0 && button < 4) {
        // Empty move slots are ignored, so the detail page is entered only with a slot that holds
        // a move.
        if (entry.moves[button].move == 0) {
            return PARTY_LIST_MOVES;
        }
        screen->args->moveSlot = static_cast<u8>(button);
        return Press(screen, 14 + static_cast<u32>(button), PARTY_LIST_SET_PAGE_0 + 4);
    }
    switch (button) {
    case 4:
        return OtherCreature(screen, -1, 12, PARTY_LIST_MOVES);
    case 5:
        return OtherCreature(screen, 1, 13, PARTY_LIST_MOVES);
    case 6:
        return Press(screen, 9, PARTY_LIST_SET_PAGE_0 + 2);
    case 7:
    case BUTTON_CURSOR_CANCEL:
        screen->menuMemory = 2;
        return Press(screen, 6, PARTY_LIST_SET_PAGE_0 + 1);
    default:
        return PARTY_LIST_MOVES;
    }
}

u32 MoveDetail(Screen *screen)
{
    const s32 button = PartyList_PollButton(screen);
    const BattlePartyListEntry &entry = screen->entries[screen->args->slot];
    if (button >= 0 && button < 4) {
        if (entry.moves[button].move == 0 && button != screen->args->moveSlot) {
            return PARTY_LIST_MOVE_DETAIL;
        }
        Sound_PlayEffect(PARTY_LIST_CONFIRM_SOUND);
        screen->args->moveSlot = static_cast<u8>(button);
        // Goes to the page state directly instead of through Press, so the detail changes without
        // waiting for any feedback.
        return PARTY_LIST_SET_PAGE_0 + 4;
    }
    if (button == 4 || button == BUTTON_CURSOR_CANCEL) {
        return Press(screen, 6, PARTY_LIST_SET_PAGE_0 + 3);
    }
    return PARTY_LIST_MOVE_DETAIL;
}

// Draws the page in one frame and hands over to its input state for the next. The page indexes
// kInput and must be 0-4; the forget and PP pages have their own setters.
u32 SetPage(Screen *screen, u32 page)
{
    PartyList_SetPage(screen, page);
    constexpr u8 kInput[5] = { PARTY_LIST_PARTY, PARTY_LIST_MENU, PARTY_LIST_SUMMARY, PARTY_LIST_MOVES,
        PARTY_LIST_MOVE_DETAIL };
    return kInput[page];
}

// The contest byte holds two flags: the low half says the contest page is shown, the high half
// that it is unlocked. When unlocked it starts as 0x10, and each toggle flips bit 0, giving 0x11
// and then 0x10 again.
bool ContestShown(const Screen *screen)
{
    return (screen->contest & 0x0F) != 0;
}

bool ContestUnlocked(const Screen *screen)
{
    return (screen->contest >> 4) != 0;
}

u32 SetForget(Screen *screen)
{
    PartyList_SetPage(screen, ContestShown(screen) ? PARTY_LIST_PAGE_FORGET_CONTEST : PARTY_LIST_PAGE_FORGET);
    return PARTY_LIST_FORGET;
}

u32 SetForgetDetail(Screen *screen)
{
    PartyList_SetPage(screen,
        ContestShown(screen) ? PARTY_LIST_PAGE_FORGET_CONTEST_DETAIL : PARTY_LIST_PAGE_FORGET_DETAIL);
    return PARTY_LIST_FORGET_DETAIL;
}

u32 SetPpPage(Screen *screen)
{
    PartyList_SetPage(screen, PARTY_LIST_PAGE_PP);
    // An item with this parameter set restores the PP of all moves, so no move is asked for and
    // the list goes straight to the count. RestoreAllPp then starts from subState 0, as the zeroed
    // screen left it.
    return PartyList_ItemParam(screen, kPpAllFlag) != 0 ? u32 { PARTY_LIST_RESTORE_ALL_PP } : u32 { PARTY_LIST_PP };
}

u32 Redraw(Screen *screen)
{
    PartyList_RedrawCreature(screen);
    return screen->page == PARTY_LIST_PAGE_SUMMARY ? PARTY_LIST_SUMMARY : PARTY_LIST_MOVES;
}

u32 Refusal(Screen *screen)
{
    return ShowMessage(screen, PARTY_LIST_CLEAR_MESSAGE);
}

u32 ClearMessage(Screen *screen)
{
    PartyList_ClearMessage(screen);
    return PARTY_LIST_MENU;
}

u32 WaitPrinter(Screen *screen)
{
    // With no printer there is no text to wait for, so the state moves on at once.
    if (screen->printer != TEXT_PRINTER_NONE && TextPrinter_IsActive(screen->printer) != 0) {
        return PARTY_LIST_WAIT_PRINTER;
    }
    return PARTY_LIST_WAIT_INPUT;
}

u32 WaitInput(Screen *screen)
{
    // Keys count only when newly pressed, so a button still held from the choice before does not
    // dismiss the message.
    if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0 || Touch_IsPressed() != 0) {
        return screen->nextState;
    }
    return PARTY_LIST_WAIT_INPUT;
}

u32 ForgetList(Screen *screen)
{
    if (Fading(screen)) {
        return PARTY_LIST_FORGET;
    }
    BattlePartyListArgs *args = screen->args;
    const s32 button = PartyList_PollButton(screen);
    // Buttons 0-3 are the creature's own moves and 4 is the new move, held in args->extra.
    if (button >= 0 && button <= 4) {
        args->moveSlot = static_cast<u8>(button);
        screen->forgetMemory = static_cast<u8>(button);
        screen->forgetDetailMemory = 0;
        return Press(screen, 23 + static_cast<u32>(button), PARTY_LIST_SET_FORGET_DETAIL);
    }
    if (button == 5) {
        if (!ContestUnlocked(screen)) {
            return PARTY_LIST_FORGET;
        }
        // The flag flips before SetForget runs, since that state reads it to choose between the
        // normal and the contest page.
        screen->contest ^= 1;
        screen->forgetMemory = 5;
        return Press(screen, 18, PARTY_LIST_SET_FORGET);
    }
    if (button == 6 || button == BUTTON_CURSOR_CANCEL) {
        // The answer that keeps all four moves. It overwrites a moveSlot left behind by an earlier
        // look at a detail page.
        args->moveSlot = BATTLE_PARTY_LIST_KEEP_MOVES;
        Sound_PlayEffect(PARTY_LIST_CONFIRM_SOUND);
        PartyList_StartPress(screen, 6);
        return PARTY_LIST_FADE_OUT;
    }
    return PARTY_LIST_FORGET;
}

// Confirms or drops the move picked in ForgetList. On confirmation args->moveSlot already holds
// the answer, so nothing more is written before the fade out.
u32 ForgetDetail(Screen *screen)
{
    BattlePartyListArgs *args = screen->args;
    switch (PartyList_PollButton(screen)) {
    case 0: {
        Sound_PlayEffect(PARTY_LIST_CONFIRM_SOUND);
        PartyList_StartPress(screen, ContestShown(screen) ? 29 : 28);
        const u32 slot = args->moveSlot;
        // Slot 4 is not in the creature's move list, so its move comes from args->extra.
        const u32 move = slot < 4 ? screen->entries[args->slot].moves[slot].move : args->extra;
        // A move that cannot be forgotten shows its notice and keeps the state, so the player can
        // still go back and pick another.
        if (Move_IsUnforgettable(move)) {
            PartyList_ShowUnforgettable(screen);
            return PARTY_LIST_FORGET_DETAIL;
        }
        return PARTY_LIST_FADE_OUT;
    }
    case 1:
        if (!ContestUnlocked(screen)) {
            return PARTY_LIST_FORGET_DETAIL;
        }
        screen->contest ^= 1;
        screen->forgetDetailMemory = 1;
        return Press(screen, 18, PARTY_LIST_SET_FORGET_DETAIL);
    case 2:
    case BUTTON_CURSOR_CANCEL:
        screen->forgetDetailMemory = 0;
        return Press(screen, 6, PARTY_LIST_SET_FORGET);
    default:
        return PARTY_LIST_FORGET_DETAIL;
    }
}

u32 PpPage(Screen *screen)
{
    BattlePartyListArgs *args = screen->args;
    const s32 button = PartyList_PollButton(screen);
    if (button >= 0 && button < 4) {
        if (screen->entries[args->slot].moves[button].move == 0) {
            return PARTY_LIST_PP;
        }
        args->moveSlot = static_cast<u8>(button);
        Sound_PlayEffect(PARTY_LIST_CONFIRM_SOUND);
        PartyList_StartPress(screen, 19 + static_cast<u32>(button));
        // The item acts on the battle's creature at once, while the list keeps the old PP in its
        // entry. Restore later counts from that old value to the new one. args->order turns the
        // list's slot into the battle's party slot.
        if (BattleSystem_ApplyItemToCreature(args->system, args->battler, args->order[args->slot],
                static_cast<u32>(button), args->item)
            == 1) {
            screen->subState = 0;
            screen->nextState = PARTY_LIST_RESTORE;
            return PARTY_LIST_WAIT_PRESS;
        }
        // The message is formatted while args->slot still names the creature; only then is the
        // slot replaced by the value that reports no use.
        PartyList_FormatMessage(screen, 81, args->slot);
        args->slot = BATTLE_PARTY_LIST_NONE;
        return ShowMessage(screen, PARTY_LIST_FADE_OUT);
    }
    if (button == 4 || button == BUTTON_CURSOR_CANCEL) {
        return Press(screen, 6, PARTY_LIST_SET_PAGE_0);
    }
    return PARTY_LIST_PP;
}

u32 WaitPress(Screen *screen)
{
    return PartyList_IsPressRunning(screen) ? u32 { PARTY_LIST_WAIT_PRESS } : screen->nextState;
}

// Points the entry at the creature the item acted on, or at the list's own party when the battle
// gives none. The result can still be null, and both restore states check for that.
void RefreshCreature(Screen *screen)
{
    BattlePartyListArgs *args = screen->args;
    // The item changed the battle's own creature, not the list's copy.
    CreatureRecord *creature = BattleSystem_GetPartyCreature(args->system, args->battler, args->order[args->slot]);
    screen->entries[args->slot].creature = creature != nullptr ? creature : Party_GetCreature(args->party, args->slot);
}

// Counts the shown HP or PP to the creature's new value, one point a frame. The sub-states run 0,
// 4, 1, 3 for HP and 0, 2, 3 for PP; 3 is the default case, which uses up the item and shows the
// message.
u32 Restore(Screen *screen)
{
    BattlePartyListArgs *args = screen->args;
    BattlePartyListEntry &entry = screen->entries[args->slot];
    // The HP path can arrive without a chosen move, so moveSlot is capped to stay inside the four
    // move entries.
    const u32 moveSlot = std::min<u32>(args->moveSlot, 3);
    switch (screen->subState) {
    case 0: {
        RefreshCreature(screen);
        PartyList_BuildItemResultMessage(screen);
        // With no creature there is nothing to count, so the state skips to the end; the item is
        // still used up and the message shown.
        if (entry.creature == nullptr) {
            screen->subState = 3;
            break;
        }
        if (screen->page == PARTY_LIST_PAGE_PP) {
            screen->targetPp[moveSlot] = static_cast<u8>(Creature_GetValue(entry.creature, 58 + moveSlot, nullptr));
            screen->subState = 2;
        } else {
            // The old icon has to be read before the next lines overwrite it, or the change could
            // not be noticed.
            const u32 before = PartyList_StatusIcon(screen, args->slot);
            const u32 icon = StatusIcon_GetForCreature(entry.creature);
            // Bits 3-6 of this byte hold the status icon and the other bits are kept. Icon 7 is
            // stored as 0x38.
            entry.genderStatusEgg = static_cast<u8>((entry.genderStatusEgg & ~0x78) | (icon & 0xF) << 3);
            if (icon == 7 && before != 7) {
                PartyList_PlaceSprites(screen);
                PartyList_RedrawStatus(screen, args->slot);
            }
            // Capped at the entry's maximum HP so that the count cannot run past the end of the
            // bar.
            screen->targetHp = static_cast<u16>(
                std::min(Creature_GetValue(entry.creature, CREATURE_VALUE_HP, nullptr), u32 { entry.maxHp }));
            screen->subState = 4;
        }
        Sound_PlayEffect(PARTY_LIST_RESTORE_SOUND);
        break;
    }
    // The first HP step also redraws the buttons, which the later steps do not. A creature at 0 HP
    // reaches 1 here. From 20 to 23 this step shows 21, sub-state 1 shows 22 and 23, and one more
    // frame finds them equal and moves on.
    case 4:
        if (entry.hp != screen->targetHp) {
            entry.hp = static_cast<u16>(entry.hp + (entry.hp < screen->targetHp ? 1 : -1));
            PartyList_DrawPanelHp(screen, args->slot);
            PartyList_DrawButtons(screen);
        }
        screen->subState = 1;
        break;
    case 1:
        if (entry.hp != screen->targetHp) {
            entry.hp = static_cast<u16>(entry.hp + (entry.hp < screen->targetHp ? 1 : -1));
            PartyList_DrawPanelHp(screen, args->slot);
        } else {
            screen->subState = 3;
        }
        break;
    case 2: {
        u8 &pp = entry.moves[moveSlot].pp;
        if (pp != screen->targetPp[moveSlot]) {
            pp = static_cast<u8>(pp + (pp < screen->targetPp[moveSlot] ? 1 : -1));
            PartyList_DrawPp(screen, moveSlot);
        } else {
            screen->subState = 3;
        }
        break;
    }
    default:
        // Reached once, because the state returned next leaves Restore for good. The item is
        // therefore taken only after the count has finished.
        BattleSystem_UseUpItem(args->system, args->item, args->pocket, args->heapId);
        return ShowMessage(screen, PARTY_LIST_FADE_OUT);
    }
    return PARTY_LIST_RESTORE;
}

u32 RestoreAllPp(Screen *screen)
{
    BattlePartyListArgs *args = screen->args;
    BattlePartyListEntry &entry = screen->entries[args->slot];
    switch (screen->subState) {
    case 0:
        RefreshCreature(screen);
        for (u32 i = 0; i < 4; i++) {
            // An empty move slot, or a missing creature, gets its present PP as the target, so
            // that slot is never counted.
            screen->targetPp[i] = entry.moves[i].move != 0 && entry.creature != nullptr
                ? static_cast<u8>(Creature_GetValue(entry.creature, 58 + i, nullptr))
                : entry.moves[i].pp;
        }
        PartyList_BuildItemResultMessage(screen);
        Sound_PlayEffect(PARTY_LIST_RESTORE_SOUND);
        screen->subState = 1;
        break;
    case 1: {
        // All four moves rise together, one point a frame. With 10 going to 12 and 5 going to 6,
        // the first frame gives 11 and 6 and is not done; the second gives 12 and ends the count.
        bool done = true;
        for (u32 i = 0; i < 4; i++) {
            u8 &pp = entry.moves[i].pp;
            if (entry.moves[i].move != 0 && pp < screen->targetPp[i]) {
                pp++;
                PartyList_DrawPp(screen, i);
                done = done && pp >= screen->targetPp[i];
            }
        }
        if (done) {
            screen->subState = 2;
        }
        break;
    }
    default:
        BattleSystem_UseUpItem(args->system, args->item, args->pocket, args->heapId);
        return ShowMessage(screen, PARTY_LIST_FADE_OUT);
    }
    return PARTY_LIST_RESTORE_ALL_PP;
}

// Only starts the fade. Task waits in the exit state until it is over, and closes the list then.
u32 FadeOut(Screen *screen)
{
    StartFade(screen, 0, 16);
    return PARTY_LIST_EXIT;
}

using Handler = u32 (*)(Screen *screen);
u32 SetPage0(Screen *s) { return SetPage(s, 0); }
u32 SetPage1(Screen *s) { return SetPage(s, 1); }
u32 SetPage2(Screen *s) { return SetPage(s, 2); }
u32 SetPage3(Screen *s) { return SetPage(s, 3); }
u32 SetPage4(Screen *s) { return SetPage(s, 4); }
// Task handles the exit state before it looks at this table. The entry serves state numbers above
// the last one, which are capped to it and so lead to closing.
u32 Exit(Screen *) { return PARTY_LIST_EXIT; }

// Indexed by the state number, so the order must match the PARTY_LIST_ states exactly: Init is 0,
// WaitPress 22 and Exit 26. The assertion below checks the count, not the order.
constexpr Handler kHandlers[] = {
    Init, PartyPage, CreatureMenu, SummaryPage, MovesPage, MoveDetail, SetPage0, SetPage1, SetPage2, SetPage3,
    SetPage4, SetForget, SetForgetDetail, SetPpPage, Redraw, Refusal, ClearMessage, WaitPrinter, WaitInput,
    ForgetList, ForgetDetail, PpPage, WaitPress, Restore, RestoreAllPp, FadeOut, Exit,
};
static_assert(sizeof kHandlers / sizeof kHandlers[0] == PARTY_LIST_EXIT + 1);

// Called by Task after the fade out, or by BattlePartyList_Close to end early. Neither may touch
// the screen afterwards, since it is freed here. args is read out first because it outlives the
// screen and is still needed.
void Close(SysTask *task, Screen *screen)
{
    BattlePartyListArgs *args = screen->args;
    PartyList_FreeGraphics(screen);
    if (sOpenScreen == screen) {
        sOpenScreen = nullptr;
    }
    if (screen->cursor != nullptr) {
        // Tells the opener whether the player was using the keys, which has to be read before the
        // cursor is freed.
        args->keyCursor = ButtonCursor_IsActive(screen->cursor);
        ButtonCursor_Free(screen->cursor);
    }
    Heap_Free(screen);
    SysTask_Remove(task);
    // Comes last because the opener may take back args as soon as it sees the flag.
    args->done = 1;
}

void Task(SysTask *task, void *data)
{
    auto *screen = static_cast<Screen *>(data);
    if (screen->state == PARTY_LIST_EXIT) {
        if (!Fading(screen)) {
            Close(task, screen);
            return;
        }
    } else {
        // Each handler returns the state for the next frame, so at most one handler runs a frame.
        screen->state = static_cast<u8>(kHandlers[std::min<u32>(screen->state, PARTY_LIST_EXIT)](screen));
    }
    // These run in the waiting states as well, and during the fade out. A press started just
    // before the fade thus goes on while the screen darkens.
    PartyList_AnimateIcons(screen);
    PartyList_UpdatePress(screen);
}

} // namespace

// The answers come back through args: slot, moveSlot and keyCursor, valid once done is set. args
// must stay alive until then, because the screen keeps the pointer. A null args is ignored, and a
// slot above 5 starts at 0.
void BattlePartyList_Open(BattlePartyListArgs *args)
{
    if (args == nullptr) {
        return;
    }
    if (args->slot > 5) {
        args->slot = 0;
    }
    auto *screen = static_cast<Screen *>(Heap_AllocFromHead(args->heapId, sizeof(Screen)));
    if (screen == nullptr) {
        // Nothing to show: the opener sees the list closed, nothing done.
        args->slot = BATTLE_PARTY_LIST_NONE;
        args->moveSlot = BATTLE_PARTY_LIST_KEEP_MOVES;
        args->done = 1;
        return;
    }
    // The handlers rely on this zeroing: subState, the memories and the press state are not set
    // one by one.
    std::memset(static_cast<void *>(screen), 0, sizeof(Screen));
    screen->args = args;
    BattleSystem *system = args->system;
    // An undrawn battle gives no background config, which makes Init skip the graphics while the
    // states still run.
    screen->bgConfig = system != nullptr && !system->undrawn ? system->bgConfig : nullptr;
    screen->paletteData = system != nullptr ? system->paletteData : nullptr;
    screen->state = PARTY_LIST_INIT;
    // Kept apart because args->slot changes as the player moves through the list.
    screen->openingSlot = args->slot;
    screen->printer = TEXT_PRINTER_NONE;
    screen->contest = static_cast<u8>((system != nullptr && system->contestPagesUnlocked != 0 ? 1 : 0) << 4);
    screen->battlerType = static_cast<u8>(
        system != nullptr && args->battler < BattleSystem_GetBattlerCount(system)
            ? BattleSystem_GetBattlerKind(system, args->battler)
            : 0);
    screen->task = SysTask_Create(Task, screen, 0);
    // Reports the same answer as a failed allocation, so the opener needs no separate case. The
    // pointer is cleared so that sOpenScreen becomes null below.
    if (screen->task == nullptr) {
        Heap_Free(screen);
        screen = nullptr;
        args->slot = BATTLE_PARTY_LIST_NONE;
        args->moveSlot = BATTLE_PARTY_LIST_KEEP_MOVES;
        args->done = 1;
    }
    sOpenScreen = screen;
}

// Ends the list without a fade, and only if it is the one opened with these args. Once done is set
// or the list is gone it does nothing, so a repeated call has no effect.
void BattlePartyList_Close(BattlePartyListArgs *args)
{
    if (args != nullptr && args->done == 0 && sOpenScreen != nullptr && sOpenScreen->args == args) {
        // The battle's graphics may have gone first, and the layers with them.
        if (args->system == nullptr || args->system->bgConfig != sOpenScreen->bgConfig) {
            sOpenScreen->graphics = false;
        }
        Close(sOpenScreen->task, sOpenScreen);
    }
}

BattlePartyListScreen *PartyList_GetOpenScreen()
{
    return sOpenScreen;
}
