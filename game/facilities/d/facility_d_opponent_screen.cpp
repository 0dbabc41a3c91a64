// Facility D's opponent screen: start, the menu's steps, the actions and
// their effects, the linked action and exit, and the end. Phases and the
// menu's steps are handler tables chosen by number.
#include "game/facilities/d/facility_d_opponent_screen.h"
#include "game/facilities/d/facility_d_opponent_display.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/comm_timing.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Runs the opponent screen as a process: ScreenInit builds the state on a heap of its own,
// ScreenMain steps one phase handler a frame, and ScreenExit reports the cursor and takes
// everything down. Within a phase, step chooses what runs, and the menu's steps lead from question
// to price to effect. Alone, a purchase is paid and applied at once; linked, it is first agreed
// with the partner and then applied on both consoles. The code here changes only the model of
// windows and sprites, and the display is brought in line with it at the end of the frame.
constexpr u32 kHeap = FACILITY_D_SCREEN_HEAP;
constexpr u32 kSoundCursor = 1500;
constexpr u32 kSoundBought = 1572;
constexpr u32 kSoundRaise = 1587;
constexpr u32 kSoundLower = 1588;
constexpr u32 kSoundRefused = 1523;
constexpr u32 kSoundLinkedApply = 1507;
// Both consoles have to start and await the same number at the same point, or neither gets past
// it.
constexpr u32 kSyncStart = 216;
constexpr u32 kSyncAction = 133;
constexpr u32 kSyncEnd = 134;
constexpr u8 kLinkedWait = 30;
constexpr u8 kEffectFrames = 16;
constexpr u8 kFlashFrames = 16;
constexpr s32 kNothing = -1;
// The last item of both lists has this value too, so picking it with A and pressing B end the same
// way.
constexpr s32 kCancel = -2;
constexpr u16 kRankPrice = 50;
constexpr u8 kRankKindInfo = 2;

// Window ids of set 1.
enum : u8 { W_NAMES, W_EXIT, W_LEVELS, W_HP, W_DETAILS, W_ACTIONS, W_INFO, W_MESSAGE, W_PROMPT, W_HELP, W_YES_NO, W_LEVEL };

// Numbers of the texts that Print puts into a window; some take a species or a price in slot 0.
enum : u16 {
    E_PROMPT = 4,
    E_EXIT = 5,
    E_PARTNER_LEFT = 7,
    E_REVEALED = 20,
    E_LEVEL_ASK = 21,
    E_REVEAL_ASK = 16,
    E_LEVEL_PRICE = 25,
    E_TOO_FEW = 28,
    E_ALREADY_RAISED = 29,
    E_ALREADY_LOWERED = 30,
    E_RAISED = 31,
    E_LOWERED = 32,
    E_INFO_HELP = 37,
    E_MOVES_REFUSED = 42,
    E_STATS_ASK = 43,
    E_STATS_TOO_FEW = 46,
    E_STATS_BOUGHT = 47,
    E_MOVES_ASK = 66,
    E_MOVES_TOO_FEW = 69,
    E_MOVES_BOUGHT = 70,
    E_RANK_ASK = 76,
    E_RANK_RAISED = 80,
};

// List entries and their values.
struct ListItem {
    u16 entry;
    s8 value;
    u16 help;
};
// The value is what the menu steps switch on, and for the second list it is the action's own
// number. The third member is the help text shown while the row is selected.
constexpr ListItem kActionItems[] = { { 8, 0, 12 }, { 9, 1, 13 }, { 10, 2, 14 }, { 11, -2, 15 } };
constexpr ListItem kInfoItems[] = { { 33, 3, 37 }, { 34, 4, 38 }, { 35, 5, 39 }, { 36, -2, 41 } };
constexpr u8 kListItems = 4;

using Screen = FacilityDOpponentScreen;

bool Linked(const Screen *s)
{
    return Facility_IsLinkMode(s->mode);
}

u8 ResumeMode(const Screen *s)
{
    return s->flags & FACILITY_D_RESUME_MASK;
}

void SetResumeMode(Screen *s, u8 mode)
{
    s->flags = static_cast<u8>((s->flags & ~FACILITY_D_RESUME_MASK) | (mode & FACILITY_D_RESUME_MASK));
}

// Gives null for the exit position, for a missing party and for a party shorter than the screen's
// slots, so callers have to test the result or go through Value, which gives 0.
CreatureRecord *CreatureAt(Screen *s, u8 position)
{
    if (s->opponents == nullptr || position >= s->count || position >= Party_GetCount(s->opponents)) {
        return nullptr;
    }
    return Party_GetCreature(s->opponents, position);
}

u32 Value(Screen *s, u8 position, u32 field)
{
    const CreatureRecord *c = CreatureAt(s, position);
    return c != nullptr ? Creature_GetValue(c, field, nullptr) : 0;
}

// Picks one of four arrays by number: 0 revealed, 1 level change, 2 stats bought, 3 moves bought.
// They belong to whoever opened the screen, so purchases outlast it. Out of range it returns a
// scratch byte set back to 0, so a read gives 0 and a write is lost.
u8 &Array(Screen *s, u32 which, u8 position)
{
    static u8 scratch;
    if (s->arrays == nullptr || which >= 4 || position >= FACILITY_D_SIDE) {
        scratch = 0;
        return scratch;
    }
    return s->arrays[which][position];
}

void Print(Screen *s, u8 window, u16 entry, u32 slot0 = 0)
{
    // The frame mark is left alone, so a framed window can change its text without being framed
    // again.
    s->windows[window].entry = entry;
    s->windows[window].slot0 = slot0;
}

void ClearWindow(Screen *s, u8 window)
{
    s->windows[window] = { FACILITY_D_WINDOW_CLEAR, 0, 0 };
}

void Frame(Screen *s, u8 window)
{
    // Clearing comes first because it also drops the frame mark. Print has to follow Frame, not
    // come before it, or its text would be wiped.
    ClearWindow(s, window);
    s->windows[window].framed = 1;
}

// An entry about the creature at a position (its species in slot 0).
void MessageAbout(Screen *s, u16 entry, u8 position, bool frame = true)
{
    if (frame) {
        Frame(s, W_MESSAGE);
    }
    Print(s, W_MESSAGE, entry, Value(s, position, CREATURE_VALUE_SPECIES));
}

// The same about the creature at the cursor.
void Message(Screen *s, u16 entry, bool frame = true)
{
    MessageAbout(s, entry, s->cursor, frame);
}

void ShowPrompt(Screen *s)
{
    Print(s, W_EXIT, E_EXIT);
    Frame(s, W_PROMPT);
    Print(s, W_PROMPT, E_PROMPT);
}

void PlayFlash(Screen *s)
{
    // Visible for 16 ticks; TickSprites then hides it, and nothing waits for it.
    s->flash = { 211, 105, 11, 1, 1, kFlashFrames };
}

const ListItem *ItemsOf(u8 list)
{
    return list == FACILITY_D_OPPONENT_LIST_INFO ? kInfoItems : kActionItems;
}

void PrintListHelp(Screen *s)
{
    const ListItem &item = ItemsOf(s->list)[s->listIndex];
    if (s->list == FACILITY_D_OPPONENT_LIST_ACTIONS) {
        Print(s, W_HELP, item.help);
        return;
    }
    u16 help = item.help;
    // The third row is the rank item, whose help depends on the rank: text 39 at rank 1 and 40
    // above it.
    if (s->listIndex == 2) {
        help = FacilityDOpponentScreen_GetOwnRank(s) == 1 ? 39 : 40;
    }
    Print(s, W_MESSAGE, help);
}

// Frames the list window and prints the first help text. The window for that help, W_HELP or
// W_MESSAGE, has to be framed by the caller beforehand.
void OpenList(Screen *s, u8 list)
{
    s->list = list;
    // The action list opens on the row it was left on, held to the last row, 3; the information
    // list starts at the top.
    s->listIndex = list == FACILITY_D_OPPONENT_LIST_ACTIONS ? static_cast<u8>(std::min<u16>(s->savedRow + s->savedScroll, 3)) : 0;
    s->flags |= FACILITY_D_OPPONENT_FLAG_LIST;
    Frame(s, list == FACILITY_D_OPPONENT_LIST_INFO ? W_INFO : W_ACTIONS);
    PrintListHelp(s);
}

void CloseList(Screen *s)
{
    if (s->list == FACILITY_D_OPPONENT_LIST_ACTIONS) {
        s->savedScroll = 0;
        // Four rows fit without scrolling, so the whole position goes into savedRow: leaving on
        // row 2 stores 2 and scroll 0, and OpenList adds them up again.
        s->savedRow = s->listIndex;
        ClearWindow(s, W_ACTIONS);
        ClearWindow(s, W_HELP);
    } else if (s->list == FACILITY_D_OPPONENT_LIST_INFO) {
        // The message window stays, because the steps that follow often print their question in
        // it.
        ClearWindow(s, W_INFO);
    }
    s->list = FACILITY_D_OPPONENT_LIST_NONE;
    s->flags &= static_cast<u8>(~FACILITY_D_OPPONENT_FLAG_LIST);
}

void ReopenActionList(Screen *s)
{
    Frame(s, W_HELP);
    OpenList(s, FACILITY_D_OPPONENT_LIST_ACTIONS);
}

void OpenInfoList(Screen *s)
{
    Frame(s, W_MESSAGE);
    Print(s, W_MESSAGE, E_INFO_HELP);
    OpenList(s, FACILITY_D_OPPONENT_LIST_INFO);
}

// kNothing, an item's value, or kCancel.
s32 ListInput(Screen *s)
{
    const u32 keys = Input_NewKeys();
    s32 result = kNothing;
    if ((keys & INPUT_KEY_A) != 0) {
        result = ItemsOf(s->list)[s->listIndex].value;
    } else if ((keys & INPUT_KEY_B) != 0) {
        result = kCancel;
    }
    FacilityD_PlayListSound(result, kSoundCursor);
    if (result != kNothing) {
        return result;
    }
    const s32 delta = (keys & INPUT_KEY_UP) != 0 ? -1 : (keys & INPUT_KEY_DOWN) != 0 ? 1 : 0;
    const s32 next = s->listIndex + delta;
    // Stops at both ends of the list, unlike ChoiceInput, which wraps.
    if (delta != 0 && next >= 0 && next < kListItems) {
        s->listIndex = static_cast<u8>(next);
        Sound_PlayEffect(kSoundCursor);
        PrintListHelp(s);
    }
    return kNothing;
}

void OpenChoice(Screen *s, u8 choice)
{
    s->choice = choice;
    s->choiceIndex = 0;
    s->flags |= FACILITY_D_OPPONENT_FLAG_CHOICE;
    Frame(s, choice == FACILITY_D_CHOICE_LEVEL ? W_LEVEL : W_YES_NO);
}

void CloseChoice(Screen *s)
{
    // Callable with no choice open, so the linked paths can close whatever was left on the screen
    // without checking first.
    if (s->choice == FACILITY_D_CHOICE_NONE) {
        return;
    }
    ClearWindow(s, s->choice == FACILITY_D_CHOICE_LEVEL ? W_LEVEL : W_YES_NO);
    s->choice = FACILITY_D_CHOICE_NONE;
    s->flags &= static_cast<u8>(~FACILITY_D_OPPONENT_FLAG_CHOICE);
}

// Wraps; A answers the item's value, B kCancel.
s32 ChoiceInput(Screen *s)
{
    // Raising or lowering a level has three rows, with the last one going back; a yes or no
    // question has two.
    const u8 items = s->choice == FACILITY_D_CHOICE_LEVEL ? 3 : 2;
    const u32 keys = Input_NewKeys();
    if ((keys & INPUT_KEY_A) != 0) {
        Sound_PlayEffect(kSoundCursor);
        return s->choiceIndex;
    }
    if ((keys & INPUT_KEY_B) != 0) {
        Sound_PlayEffect(kSoundCursor);
        return kCancel;
    }
    if ((keys & INPUT_KEY_UP) != 0) {
        // Adding items before taking 1 off keeps the sum from going below zero: from row 0 of 3,
        // Up gives (0 + 3 - 1) % 3 = 2.
        s->choiceIndex = static_cast<u8>((s->choiceIndex + items - 1) % items);
        Sound_PlayEffect(kSoundCursor);
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        s->choiceIndex = static_cast<u8>((s->choiceIndex + 1) % items);
        Sound_PlayEffect(kSoundCursor);
    }
    return kNothing;
}

bool AOrB()
{
    return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

// Prints the price in slot 0 of the text and opens yes or no. Pass frame as false when the message
// window is already framed by the step before.
void PriceQuestion(Screen *s, u16 price, u16 entry, bool frame = true)
{
    if (frame) {
        Frame(s, W_MESSAGE);
    }
    Print(s, W_MESSAGE, entry, price);
    OpenChoice(s, FACILITY_D_CHOICE_YES_NO);
}

// Spends from the save data without asking whether the balance is enough, so the caller has to
// check that first.
void Pay(Screen *s, u16 price)
{
    FacilityD_Spend(s->save, s->mode, price);
    s->payer = FACILITY_D_PAYER_SELF;
    FacilityDOpponentScreen_DrawPoints(s);
}

// Fills the model of the details panel for one creature. The position goes into slot 0, so moving
// to another creature changes the window's content even though the text entry is the same.
void ShowDetails(Screen *s, u8 position, u8 kind)
{
    s->details = kind;
    s->detailsSlot = position;
    s->detailsPanelShown = 1;
    ClearWindow(s, W_MESSAGE);
    Print(s, W_DETAILS, kind == FACILITY_D_DETAILS_STATS ? 48 : 71, position);
    // Cleared first, so a missing creature shows zeros and not the values of the one before it.
    std::fill(std::begin(s->detailValues), std::end(s->detailValues), 0);
    const CreatureRecord *c = CreatureAt(s, position);
    if (c == nullptr) {
        return;
    }
    if (kind == FACILITY_D_DETAILS_STATS) {
        constexpr u32 kStatFields[] = { CREATURE_VALUE_HELD_ITEM, 0, CREATURE_VALUE_ABILITY, 165, 166, 168, 169, 167 };
        for (u32 i = 0; i < std::size(kStatFields); ++i) {
            // The second value is the nature, which is worked out from the creature and not read
            // as a field; the 0 in the table only holds its place.
            s->detailValues[i] = static_cast<u16>(i == 1 ? Creature_GetNature(c) : Value(s, position, kStatFields[i]));
        }
        return;
    }
    for (u32 k = 0; k < 4; ++k) {
        // Twelve values in groups of four: moves at 0 to 3, their PP at 4 to 7 and the highest PP
        // at 8 to 11.
        s->detailValues[k] = static_cast<u16>(Value(s, position, CREATURE_VALUE_MOVE_1 + k));
        s->detailValues[4 + k] = static_cast<u16>(Value(s, position, CREATURE_VALUE_PP_1 + k));
        s->detailValues[8 + k] = static_cast<u16>(Value(s, position, CREATURE_VALUE_MAX_PP_1 + k));
    }
}

void HideDetails(Screen *s)
{
    s->details = FACILITY_D_DETAILS_NONE;
    s->detailsPanelShown = 0;
    ClearWindow(s, W_DETAILS);
}

void FreeEffect(Screen *s)
{
    s->effect = {};
    s->flags &= static_cast<u8>(~FACILITY_D_OPPONENT_FLAG_EFFECT);
}

// Menus, details, the message and the effect go when the phase is cut short.
void CloseAll(Screen *s)
{
    CloseChoice(s);
    CloseList(s);
    ClearWindow(s, W_MESSAGE);
    s->flash.visible = 0;
    HideDetails(s);
    FreeEffect(s);
}

void OnCursorMoved(Screen *s)
{
    Sound_PlayEffect(kSoundCursor);
    if (Linked(s)) {
        FacilityDOpponentScreen_SendLinkMessage(s, 22, s->cursor); // dropped when it cannot go
    }
    FacilityDOpponentScreen_PlaceCursor(&s->ownCursor, s->cursor, s->exitPosition, Linked(s), false);
}

// One key a frame: Left, Right, Up, Down.
void MoveCursor(Screen *s, u32 keys)
{
    // Left and Right wrap along the opponents: with three, Left from 0 goes to 2. Down goes to the
    // exit and notes the position, and Up comes back to it. On the exit itself Left, Right and
    // Down do nothing.
    const bool onExit = s->cursor == s->exitPosition;
    if ((keys & INPUT_KEY_LEFT) != 0) {
        if (onExit) {
            return;
        }
        s->cursor = s->cursor == 0 ? static_cast<u8>(s->count - 1) : static_cast<u8>(s->cursor - 1);
    } else if ((keys & INPUT_KEY_RIGHT) != 0) {
        if (onExit) {
            return;
        }
        s->cursor = s->cursor + 1 >= s->count ? 0 : static_cast<u8>(s->cursor + 1);
    } else if ((keys & INPUT_KEY_UP) != 0) {
        if (!onExit) {
            return;
        }
        s->cursor = s->rememberedCursor;
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        if (onExit) {
            return;
        }
        s->rememberedCursor = s->cursor;
        s->cursor = s->exitPosition;
    } else {
        return;
    }
    OnCursorMoved(s);
}

// The linked exchange takes over: the main step runs phase 2.
bool RequestExchange(Screen *s)
{
    // Nothing is paid yet: the partner may have decided first, so the price is taken in the linked
    // action, once both consoles hold the same decision. Returning true ends the menu phase, and
    // NextPhase finds the request.
    s->linkedActionRequested = 1;
    // The send in RunLinkedAction takes the action from here; for a level change the option must
    // already be in decidedOption.
    s->decidedAction = s->action;
    return true;
}

void DrawAll(Screen *s)
{
    ClearWindow(s, W_NAMES);
    FacilityDOpponentScreen_DrawPoints(s);
    FacilityDOpponentScreen_DrawHp(s);
    FacilityDOpponentScreen_DrawLevels(s);
    ShowPrompt(s);
}

void WipeIn()
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
        SCREEN_WIPE_BLACK, 6, 3, kHeap);
}

void WipeOut()
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
        SCREEN_WIPE_BLACK, 6, 1, kHeap);
}

// Tells whether this console's player made the choice in code; alone that is always so. With four
// opponents, code 5 is the child's, so it gives true on the child and false on the parent.
bool PlayerChose(const Screen *s, u8 code)
{
    if (!Linked(s)) {
        return true;
    }
    const bool child = code >= s->count;
    return child != FacilityDOpponentScreen_IsParent();
}

// Stepped every frame; true when done.
bool RunActionEffect(Screen *s, u8 position, u8 action)
{
    if (action == FACILITY_D_OPPONENT_ACTION_LEVEL) {
        // The first call starts the sprite and later ones wait for TickSprites to run it down, 16
        // frames in all. The flag tells the two apart, so it has to be clear when an effect
        // begins.
        if ((s->flags & FACILITY_D_OPPONENT_FLAG_EFFECT) == 0) {
            s->flags |= FACILITY_D_OPPONENT_FLAG_EFFECT;
            // Alone, the three opponents start at 80, so position 1 lies at 144; linked, the four
            // start at 48 and position 1 lies at 112.
            const s16 x = static_cast<s16>((Linked(s) ? 48 : 80) + 64 * position);
            s->effect = { x, 50, static_cast<u8>(s->decidedOption == 1 ? 9 : 10), 1, 1, kEffectFrames };
            return false;
        }
        if (s->effect.framesLeft > 0) {
            return false;
        }
        FreeEffect(s);
        return true;
    }
    // Alone, the player first dismisses the message with A or B and the details open here. Linked,
    // this is skipped, because only the buyer may see them; FinishLinkedAction opens them there.
    if ((action == FACILITY_D_OPPONENT_ACTION_STATS || action == FACILITY_D_OPPONENT_ACTION_MOVES) && !Linked(s)) {
        if (!AOrB()) {
            return false;
        }
        Sound_PlayEffect(kSoundCursor);
        ShowDetails(s, position, action == FACILITY_D_OPPONENT_ACTION_STATS ? FACILITY_D_DETAILS_STATS : FACILITY_D_DETAILS_MOVES);
    }
    s->flags &= static_cast<u8>(~FACILITY_D_OPPONENT_FLAG_EFFECT);
    return true;
}

// Opens the bought details on the console of the player who paid. The other one keeps the prompt
// as its resume mode and returns to browsing.
bool FinishLinkedAction(Screen *s, u8 position, u8 action)
{
    if ((action == FACILITY_D_OPPONENT_ACTION_STATS || action == FACILITY_D_OPPONENT_ACTION_MOVES) && PlayerChose(s, s->decision)) {
        if ((s->flags & FACILITY_D_OPPONENT_FLAG_EFFECT) != 0) {
            return false;
        }
        SetResumeMode(s, FACILITY_D_RESUME_DETAILS);
        // Puts the cursor on the bought creature, so that browsing starts from the one shown.
        s->cursor = position;
        ShowDetails(s, position, action == FACILITY_D_OPPONENT_ACTION_STATS ? FACILITY_D_DETAILS_STATS : FACILITY_D_DETAILS_MOVES);
    }
    s->flags &= static_cast<u8>(~FACILITY_D_OPPONENT_FLAG_EFFECT);
    return true;
}

// Menu steps. Each returns true when the phase is done.
using MenuStep = bool (*)(Screen *);

// Changes the step and returns false, so a step can leave with it and the menu phase goes on; the
// new step runs in the next frame.
bool Go(Screen *s, u8 step)
{
    s->step = step;
    return false;
}

bool MenuResume(Screen *s)
{
    // The mode left by a linked action says where to go on, and it is cleared at once so it works
    // for one return only. With none set, the menu goes to its key step.
    const u8 resume = ResumeMode(s);
    SetResumeMode(s, 0);
    if (resume == FACILITY_D_RESUME_PROMPT) {
        ClearWindow(s, W_MESSAGE);
        ShowPrompt(s);
        return Go(s, 1);
    }
    if (resume == FACILITY_D_RESUME_INFO) {
        ClearWindow(s, W_MESSAGE);
        OpenInfoList(s);
        PlayFlash(s);
        return Go(s, 6);
    }
    return Go(s, resume == FACILITY_D_RESUME_DETAILS ? 13 : 1);
}

bool MenuKeys(Screen *s)
{
    const u32 keys = Input_NewKeys();
    if ((keys & INPUT_KEY_A) != 0) {
        Sound_PlayEffect(kSoundCursor);
        // Choosing the exit ends the menu phase; NextPhase then picks the plain end or the linked
        // exit.
        if (s->cursor == s->exitPosition) {
            return true;
        }
        ClearWindow(s, W_PROMPT);
        Frame(s, W_HELP);
        OpenList(s, FACILITY_D_OPPONENT_LIST_ACTIONS);
        return Go(s, 2);
    }
    if ((keys & INPUT_KEY_B) != 0) {
        if (s->cursor != s->exitPosition) {
            Sound_PlayEffect(kSoundCursor);
            s->cursor = s->exitPosition;
            OnCursorMoved(s);
        }
        return false;
    }
    MoveCursor(s, keys);
    return false;
}

bool MenuActionList(Screen *s)
{
    const s32 value = ListInput(s);
    if (value == kNothing) {
        return false;
    }
    // Closed before the choice is acted on, which notes the row, so that coming back opens the
    // list where it was left.
    CloseList(s);
    switch (value) {
    case 0:
        s->action = FACILITY_D_OPPONENT_ACTION_REVEAL;
        // A revealed opponent is not sold again: the message is shown and step 15 waits for a key.
        if (Array(s, 0, s->cursor) != 0) {
            Message(s, E_REVEALED);
            return Go(s, 15);
        }
        PriceQuestion(s, FacilityDOpponentScreen_GetPrice(FACILITY_D_OPPONENT_ACTION_REVEAL, 0), E_REVEAL_ASK);
        return Go(s, 3);
    case 1:
        s->action = FACILITY_D_OPPONENT_ACTION_LEVEL;
        Message(s, E_LEVEL_ASK);
        OpenChoice(s, FACILITY_D_CHOICE_LEVEL);
        return Go(s, 4);
    case 2:
        OpenInfoList(s);
        return Go(s, 6);
    default:
        ShowPrompt(s);
        return Go(s, 0);
    }
}

bool BackToActions(Screen *s)
{
    CloseChoice(s);
    ClearWindow(s, W_MESSAGE);
    ReopenActionList(s);
    return Go(s, 2);
}

// Shows a refusal and goes to a step that waits for a key: 15 returns to the prompt, 14 to the
// information list.
bool TooFew(Screen *s, u16 entry, u8 step)
{
    Message(s, entry);
    return Go(s, step);
}

bool MenuRevealAsk(Screen *s)
{
    const s32 answer = ChoiceInput(s);
    if (answer == kNothing) {
        return false;
    }
    if (answer != 0) {
        return BackToActions(s);
    }
    CloseChoice(s);
    ClearWindow(s, W_MESSAGE);
    const u16 price = FacilityDOpponentScreen_GetPrice(FACILITY_D_OPPONENT_ACTION_REVEAL, 0);
    if (FacilityDOpponentScreen_GetBalance(s) < price) {
        return TooFew(s, E_TOO_FEW, 15);
    }
    // Linked play turns off here, before anything is paid; the linked action takes the price on
    // both consoles.
    if (Linked(s)) {
        return RequestExchange(s);
    }
    Pay(s, price);
    FacilityDOpponentScreen_Reveal(s, s->cursor);
    return Go(s, 11);
}

bool MenuLevelChoice(Screen *s)
{
    const s32 answer = ChoiceInput(s);
    if (answer == kNothing) {
        return false;
    }
    if (answer != 0 && answer != 1) {
        return BackToActions(s);
    }
    // Row 0 becomes option 1, raise, and row 1 becomes option 2, lower; these are the values the
    // level array and the link messages use.
    const u8 option = answer == 0 ? 1 : 2;
    CloseChoice(s);
    // The same change cannot be bought twice in a row. The opposite one can, and
    // FacilityDOpponentScreen_ChangeLevel then takes the level back to normal.
    if (Array(s, 1, s->cursor) == option) {
        return TooFew(s, option == 1 ? E_ALREADY_RAISED : E_ALREADY_LOWERED, 15);
    }
    s->levelOption = option;
    PriceQuestion(s, FacilityDOpponentScreen_GetPrice(FACILITY_D_OPPONENT_ACTION_LEVEL, option), E_LEVEL_PRICE, false);
    return Go(s, 5);
}

bool MenuLevelAsk(Screen *s)
{
    const s32 answer = ChoiceInput(s);
    if (answer == kNothing) {
        return false;
    }
    if (answer != 0) {
        return BackToActions(s);
    }
    CloseChoice(s);
    const u16 price = FacilityDOpponentScreen_GetPrice(FACILITY_D_OPPONENT_ACTION_LEVEL, s->levelOption);
    if (FacilityDOpponentScreen_GetBalance(s) < price) {
        return TooFew(s, E_TOO_FEW, 15);
    }
    // Set before the linked branch, because the message carries it; the effect also picks its
    // animation by it, so playing alone needs it too.
    s->decidedOption = s->levelOption;
    if (Linked(s)) {
        return RequestExchange(s);
    }
    ClearWindow(s, W_MESSAGE);
    Pay(s, price);
    FacilityDOpponentScreen_ChangeLevel(s, s->cursor, s->levelOption);
    return Go(s, 11);
}

bool MenuInfoList(Screen *s)
{
    const s32 value = ListInput(s);
    if (value == kNothing) {
        return false;
    }
    const u8 rank = FacilityDOpponentScreen_GetOwnRank(s);
    if (value == FACILITY_D_OPPONENT_ACTION_RANK && rank >= 2) {
        // ListInput has already started the cursor sound for this A press, so it is stopped to let
        // the refusal be heard. The list stays open.
        Sound_StopEffect(kSoundCursor, 0);
        Sound_PlayEffect(kSoundRefused);
        return false;
    }
    switch (value) {
    case FACILITY_D_OPPONENT_ACTION_STATS:
        s->action = FACILITY_D_OPPONENT_ACTION_STATS;
        CloseList(s);
        if (Array(s, 2, s->cursor) != 0) {
            ShowDetails(s, s->cursor, FACILITY_D_DETAILS_STATS);
            return Go(s, 16);
        }
        PriceQuestion(s, FacilityDOpponentScreen_GetPrice(FACILITY_D_OPPONENT_ACTION_STATS, 0), E_STATS_ASK);
        return Go(s, 7);
    case FACILITY_D_OPPONENT_ACTION_MOVES:
        s->action = FACILITY_D_OPPONENT_ACTION_MOVES;
        CloseList(s);
        // Moves cannot be bought at rank 1; the refusal is shown and step 14 goes back to this
        // list.
        if (rank == 1) {
            Print(s, W_MESSAGE, E_MOVES_REFUSED);
            return Go(s, 14);
        }
        if (Array(s, 3, s->cursor) == 0) {
            PriceQuestion(s, FacilityDOpponentScreen_GetPrice(FACILITY_D_OPPONENT_ACTION_MOVES, 0), E_MOVES_ASK);
            return Go(s, 8);
        }
        ShowDetails(s, s->cursor, FACILITY_D_DETAILS_MOVES);
        return Go(s, 17);
    case FACILITY_D_OPPONENT_ACTION_RANK:
        s->action = FACILITY_D_OPPONENT_ACTION_RANK;
        CloseList(s);
        PriceQuestion(s, kRankPrice, E_RANK_ASK, false);
        return Go(s, 9);
    default:
        ClearWindow(s, W_MESSAGE);
        CloseList(s);
        ReopenActionList(s);
        return Go(s, 2);
    }
}

bool BackToInfo(Screen *s)
{
    CloseChoice(s);
    OpenInfoList(s);
    return Go(s, 6);
}

bool PayForDetails(Screen *s, u16 price, u16 entry)
{
    CloseChoice(s);
    if (FacilityDOpponentScreen_GetBalance(s) < price) {
        return TooFew(s, entry, 15);
    }
    if (Linked(s)) {
        return RequestExchange(s);
    }
    ClearWindow(s, W_MESSAGE);
    Pay(s, price);
    // The price alone tells the two purchases apart: 2 buys the stats and 5 the moves. If these
    // prices were ever made equal, moves would be handed out as stats.
    if (price == FacilityDOpponentScreen_GetPrice(FACILITY_D_OPPONENT_ACTION_STATS, 0)) {
        FacilityDOpponentScreen_BuyStats(s, s->cursor);
    } else {
        FacilityDOpponentScreen_BuyMoves(s, s->cursor);
    }
    return Go(s, 12);
}

bool MenuStatsAsk(Screen *s)
{
    const s32 answer = ChoiceInput(s);
    if (answer == kNothing) {
        return false;
    }
    return answer == 0 ? PayForDetails(s, FacilityDOpponentScreen_GetPrice(FACILITY_D_OPPONENT_ACTION_STATS, 0), E_STATS_TOO_FEW)
                       : BackToInfo(s);
}

bool MenuMovesAsk(Screen *s)
{
    const s32 answer = ChoiceInput(s);
    if (answer == kNothing) {
        return false;
    }
    return answer == 0 ? PayForDetails(s, FacilityDOpponentScreen_GetPrice(FACILITY_D_OPPONENT_ACTION_MOVES, 0), E_MOVES_TOO_FEW)
                       : BackToInfo(s);
}

bool MenuRankAsk(Screen *s)
{
    const s32 answer = ChoiceInput(s);
    if (answer == kNothing) {
        return false;
    }
    if (answer != 0) {
        return BackToInfo(s);
    }
    CloseChoice(s);
    if (FacilityDOpponentScreen_GetBalance(s) < kRankPrice) {
        return TooFew(s, E_MOVES_TOO_FEW, 14);
    }
    if (Linked(s)) {
        return RequestExchange(s);
    }
    // No Pay here, since RaiseInfoRank spends the price itself; calling both would charge twice.
    FacilityDOpponentScreen_RaiseInfoRank(s, s->cursor, FACILITY_D_OPPONENT_ACTION_RANK);
    return Go(s, 10);
}

bool MenuRankShown(Screen *s)
{
    if (!AOrB()) {
        return false;
    }
    CloseChoice(s);
    OpenInfoList(s);
    PlayFlash(s);
    return Go(s, 6);
}

// Used after a reveal or a level change. A reveal has no effect to wait for, so its message goes
// to step 15 at once.
bool MenuEffectThenPrompt(Screen *s)
{
    return RunActionEffect(s, s->cursor, s->action) ? Go(s, 15) : false;
}

bool MenuEffectThenDetails(Screen *s)
{
    return RunActionEffect(s, s->cursor, s->action) ? Go(s, 13) : false;
}

bool MenuToDetails(Screen *s)
{
    // Reached after a purchase alone and after a linked one on the buyer's console; action still
    // names what was bought.
    return Go(s, s->action == FACILITY_D_OPPONENT_ACTION_STATS ? 16 : 17);
}

bool MenuBackToInfo(Screen *s)
{
    if (!AOrB()) {
        return false;
    }
    Sound_PlayEffect(kSoundCursor);
    OpenInfoList(s);
    return Go(s, 6);
}

bool MenuBackToPrompt(Screen *s)
{
    if (!AOrB()) {
        return false;
    }
    Sound_PlayEffect(kSoundCursor);
    ClearWindow(s, W_MESSAGE);
    ShowPrompt(s);
    return Go(s, 0);
}

// Shared by both details views: Left and Right look for another bought creature, and A or B closes
// the panel and returns to the action list.
bool Browse(Screen *s, void (*browse)(Screen *, s32))
{
    const u32 keys = Input_NewKeys();
    if ((keys & INPUT_KEY_LEFT) != 0) {
        browse(s, -1);
    } else if ((keys & INPUT_KEY_RIGHT) != 0) {
        browse(s, 1);
    } else if ((keys & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
        Sound_PlayEffect(kSoundCursor);
        HideDetails(s);
        Frame(s, W_HELP);
        OpenList(s, FACILITY_D_OPPONENT_LIST_ACTIONS);
        return Go(s, 2);
    }
    return false;
}

bool MenuStatsView(Screen *s)
{
    return Browse(s, FacilityDOpponentScreen_BrowseStats);
}

bool MenuMovesView(Screen *s)
{
    return Browse(s, FacilityDOpponentScreen_BrowseMoves);
}

// The position in this table is the step number that Go takes, from 0, MenuResume, to 17,
// MenuMovesView. Inserting or moving a row shifts the numbers written in the steps, in MenuResume
// and in RunMenu.
constexpr MenuStep kMenuSteps[] = {
    MenuResume,
    MenuKeys,
    MenuActionList,
    MenuRevealAsk,
    MenuLevelChoice,
    MenuLevelAsk,
    MenuInfoList,
    MenuStatsAsk,
    MenuMovesAsk,
    MenuRankAsk,
    MenuRankShown,
    MenuEffectThenPrompt,
    MenuEffectThenDetails,
    MenuToDetails,
    MenuBackToInfo,
    MenuBackToPrompt,
    MenuStatsView,
    MenuMovesView,
};

// Phases. Each returns true when done.
bool RunStart(Screen *s)
{
    // Alone, steps 0 and 1 pass straight through and step 2 draws and jumps to the wipe. Linked,
    // the consoles meet first, then exchange ranks, and draw only when the exchange is complete.
    const bool linked = Linked(s);
    switch (s->step) {
    case 0:
        if (linked) {
            CommTiming_ClearSharedData();
            CommTiming_StartSync(kSyncStart);
        }
        ++s->step;
        return false;
    case 1:
        if (linked) {
            if (CommTiming_IsSyncReached(kSyncStart) == 0) {
                return false;
            }
            CommTiming_ClearSharedData();
        }
        ++s->step;
        return false;
    case 2:
        if (!linked) {
            DrawAll(s);
            WipeIn();
            s->step = 4;
            return false;
        }
        // A send that was not accepted leaves the step where it is, so it is tried again in the
        // next frame.
        if (FacilityDOpponentScreen_SendLinkMessage(s, 20, 0) != 0) {
            ++s->step;
        }
        return false;
    case 3:
        // Two counted rank messages have to be in before the screen appears; the count then goes
        // back to zero for the next exchange.
        if (s->receiveCount < 2) {
            return false;
        }
        s->receiveCount = 0;
        DrawAll(s);
        WipeIn();
        ++s->step;
        return false;
    default:
        return ScreenWipe_IsDone();
    }
}

bool RunMenu(Screen *s)
{
    if (s->step >= std::size(kMenuSteps)) {
        s->step = 15; // never reached: back to the prompt
    }
    return kMenuSteps[s->step](s);
}

bool RunLinkedAction(Screen *s)
{
    // Worked out anew each frame; it means something only from step 2 on, when the decision has
    // been set.
    const u8 position = FacilityDOpponentScreen_PositionFromChoice(s->count, s->decision);
    switch (s->step) {
    case 0:
        // Both consoles start out returning to the prompt. A rank purchase or bought details later
        // change this on the buyer's console only.
        SetResumeMode(s, FACILITY_D_RESUME_PROMPT);
        // Both consoles pass here: one because its player asked, the other because ScreenMain
        // found a decision. The parent's message carries the settled code, and the child's own is
        // a request that the parent ignores once it has decided.
        if (FacilityDOpponentScreen_SendLinkMessage(s, 21, s->cursor) == 0) {
            return false;
        }
        s->linkedActionRequested = 0;
        ++s->step;
        return false;
    case 1:
        // The child waits here for the parent's answer; the parent already has its decision, at
        // the latest from its own send.
        if (s->decision == FACILITY_D_OPPONENT_NO_DECISION) {
            return false;
        }
        s->receiveCount = 0;
        // The rank is not bought for a position and has a price of its own, so it does not go
        // through the common path.
        if (s->decidedAction == FACILITY_D_OPPONENT_ACTION_RANK) {
            FacilityDOpponentScreen_RaiseInfoRank(s, s->decision, FACILITY_D_OPPONENT_ACTION_RANK);
        } else {
            FacilityDOpponentScreen_ApplyLinkedAction(s, s->decision, s->decidedAction);
        }
        ++s->step;
        return false;
    case 2:
        if (RunActionEffect(s, position, s->decidedAction)) {
            // Keeps the result in view for 30 more frames before the consoles meet again.
            s->frameCounter = kLinkedWait;
            ++s->step;
        }
        return false;
    case 3:
        if (s->frameCounter > 0) {
            --s->frameCounter;
            return false;
        }
        CommTiming_ClearSharedData();
        CommTiming_StartSync(kSyncAction);
        ++s->step;
        return false;
    case 4:
        if (CommTiming_IsSyncReached(kSyncAction) != 0) {
            CommTiming_ClearSharedData();
            ++s->step;
        }
        return false;
    default:
        if (!FinishLinkedAction(s, position, s->decidedAction)) {
            return false;
        }
        CommTiming_ClearSharedData();
        // Cleared as the last act: ScreenMain starts this phase whenever the menu runs with a
        // decision set, so one left behind would apply the purchase again.
        s->decision = FACILITY_D_OPPONENT_NO_DECISION;
        s->partnerFinished = 0;
        return true;
    }
}

// Tells the partner that this side is leaving, waits 30 frames and meets at the end sync. The
// partner's screen follows into the same phase, sends its own notice and meets there too.
bool RunLinkedExit(Screen *s)
{
    switch (s->step) {
    case 0:
        if (FacilityDOpponentScreen_SendLinkMessage(s, 23, 0) != 0) {
            s->frameCounter = kLinkedWait;
            ++s->step;
        }
        return false;
    case 1:
        if (s->frameCounter > 0) {
            --s->frameCounter;
            return false;
        }
        CommTiming_ClearSharedData();
        CommTiming_StartSync(kSyncEnd);
        ++s->step;
        return false;
    default:
        if (CommTiming_IsSyncReached(kSyncEnd) == 0) {
            return false;
        }
        CommTiming_ClearSharedData();
        ClearWindow(s, W_MESSAGE);
        return true;
    }
}

bool RunEnd(Screen *s)
{
    // Starts the wipe once, then waits for it, so the screen is dark before the process ends.
    if (s->step == 0) {
        WipeOut();
        s->step = 1;
        return false;
    }
    return ScreenWipe_IsDone();
}

using PhaseHandler = bool (*)(Screen *);
// Indexed by the phase constants, so the handlers have to stand in the order of those constants.
constexpr PhaseHandler kPhases[FACILITY_D_PHASE_COUNT] = { RunStart, RunMenu, RunLinkedAction, RunLinkedExit, RunEnd };

u8 NextPhase(Screen *s)
{
    switch (s->phase) {
    case FACILITY_D_PHASE_START:
    case FACILITY_D_PHASE_LINKED_ACTION:
        return FACILITY_D_PHASE_MENU;
    case FACILITY_D_PHASE_MENU:
        // RunLinkedAction clears this after its send, so the next time the menu ends without a
        // request it means the player is leaving.
        if (s->linkedActionRequested != 0) {
            return FACILITY_D_PHASE_LINKED_ACTION;
        }
        return Linked(s) ? FACILITY_D_PHASE_LINKED_EXIT : FACILITY_D_PHASE_END;
    default:
        return FACILITY_D_PHASE_END;
    }
}

// Counts down both timed sprites. Only the flash is hidden here, since RunActionEffect watches the
// level effect reach zero and frees it itself.
void TickSprites(Screen *s)
{
    for (FacilityDOpponentSprite *sprite : { &s->effect, &s->flash }) {
        if (sprite->framesLeft > 0) {
            --sprite->framesLeft;
        } else if (sprite == &s->flash) {
            sprite->visible = 0;
        }
    }
}

void UpdateIcons(Screen *s)
{
    for (u8 i = 0; i < s->count; ++i) {
        const u16 hp = static_cast<u16>(Value(s, i, CREATURE_VALUE_HP));
        const u16 max = static_cast<u16>(Value(s, i, CREATURE_VALUE_MAX_HP));
        // Done each frame, because a level change alters HP and with it the colour that the icon's
        // animation stands for.
        s->icons[i].animation = Facility_GetHpColour(hp, max);
    }
}

void CreateSprites(Screen *s)
{
    const bool linked = Linked(s);
    for (u8 i = 0; i < s->count; ++i) {
        // Alone, three opponents are moved in by 32 to sit in the middle; linked, four start at
        // the left edge. Position 1 has its base at 96 or 64, and its icon 32 further right.
        const s16 base = static_cast<s16>((linked ? 0 : 32) + 64 * i);
        const bool revealed = Array(s, 0, i) != 0;
        // Either the marker shows or the icon and its base do. The state comes from the caller's
        // arrays, so opponents revealed earlier open as revealed.
        s->hidden[i] = { static_cast<s16>(base + 28), 62, 7, static_cast<u8>(!revealed), 1, 0 };
        s->bases[i] = { static_cast<s16>(base + 32), 78, 15, static_cast<u8>(revealed), 1, 0 };
        s->icons[i] = { static_cast<s16>(base + 32), 58, 1, static_cast<u8>(revealed), 1, 0 };
    }
    FacilityDOpponentScreen_PlaceCursor(&s->ownCursor, 0, s->exitPosition, linked, false);
    s->ownCursor.exists = 1;
    s->ownCursor.visible = 1;
    FacilityDOpponentScreen_PlaceCursor(&s->partnerCursorSprite, 0, s->exitPosition, linked, true);
    s->partnerCursorSprite.exists = 1;
    s->partnerCursorSprite.visible = linked ? 1 : 0;
    // Markers are made hidden for the full side, and UpdateMarkers then shows those whose stats or
    // moves were bought.
    for (u8 i = 0; i < FACILITY_D_SIDE; ++i) {
        const s16 x = static_cast<s16>((linked ? 64 : 96) + 64 * i);
        s->statsMarkers[i] = { x, 60, 12, 0, 1, 0 };
        s->movesMarkers[i] = { x, 72, 12, 0, 1, 0 };
    }
    FacilityDOpponentScreen_UpdateMarkers(s);
    s->flash = { 20, 20, 11, 0, 1, 0 };
}

Screen *ScreenOf(Process *process)
{
    return static_cast<Screen *>(Process_GetData(process));
}

s32 ScreenInit(Process *process, u32 *phase)
{
    auto *args = static_cast<FacilityDScreenArgs *>(Process_GetArgs(process));
    if (args == nullptr || Heap_Create(HEAP_ID_APPLICATION, kHeap, FACILITY_D_OPPONENT_HEAP_SIZE * HEAP_HOST_SIZE_FACTOR) == 0) {
        Facility_Log("facility D's opponent screen could not start");
        // Returning 1 without data lets the process go on to ScreenMain, which ends at once on a
        // null screen, as ScreenExit does.
        return 1;
    }
    auto *s = static_cast<Screen *>(Process_AllocData(process, sizeof(Screen), kHeap));
    if (s == nullptr) {
        // ScreenExit returns early without data and would not destroy the heap, so it has to go
        // here.
        Heap_Destroy(kHeap);
        return 1;
    }
    std::memset(s, 0, sizeof *s);
    for (FacilityDOpponentWindow &w : s->windows) {
        w.entry = FACILITY_D_WINDOW_CLEAR;
    }
    s->save = args->save;
    s->mode = args->mode;
    s->arrays = args->arrays;
    // Points into the process arguments, so these have to live until ScreenExit has written the
    // cursor there.
    s->result = &args->result;
    s->opponents = args->opponents;
    s->partnerPoints = args->partnerPoints;
    s->decision = FACILITY_D_OPPONENT_NO_DECISION;
    // Rank 1 is the lowest, and it holds until the partner's ranks arrive.
    std::fill(std::begin(s->partnerRanks), std::end(s->partnerRanks), 1);
    s->count = Linked(s) ? 4 : 3;
    // The exit is one past the last opponent, so a position below count is an opponent and the
    // rest is the exit.
    s->exitPosition = s->count;
    s->rememberedCursor = static_cast<u8>(s->count - 1);
    const u32 have = s->opponents != nullptr ? Party_GetCount(s->opponents) : 0;
    if (have < s->count) {
        // Only logged: the empty slots read as zero through Value, and the screen runs.
        Facility_Log("facility D's opponent screen has %u creatures for %u slots", have, s->count);
    }
    CreateSprites(s);
    FacilityDOpponentDisplay_Load(s);
    // The screen is complete before messages can reach it, and the table is installed last, after
    // its entries and the live pointer.
    if (Linked(s)) {
        FacilityDOpponentScreen_RegisterLinkEntries();
        FacilityDOpponentScreen_SetLive(s);
        FacilityLink_SetCommandTable(s);
    }
    if (phase != nullptr) {
        *phase = 0;
    }
    return 1;
}

s32 ScreenMain(Process *process, u32 *)
{
    Screen *s = ScreenOf(process);
    if (s == nullptr) {
        return 1;
    }
    // The partner's notice counts only while the menu runs; in other phases it waits. Open menus
    // are closed first, because the phase is cut short from outside.
    if (s->partnerFinished == 1 && s->phase == FACILITY_D_PHASE_MENU) {
        s->partnerFinished = 0;
        CloseAll(s);
        Frame(s, W_MESSAGE);
        Print(s, W_MESSAGE, E_PARTNER_LEFT);
        s->payer = FACILITY_D_PAYER_PARTNER;
        s->phase = FACILITY_D_PHASE_LINKED_EXIT;
        s->step = 0;
    } else if (s->decision != FACILITY_D_OPPONENT_NO_DECISION
        && (s->phase == FACILITY_D_PHASE_MENU || s->phase == FACILITY_D_PHASE_LINKED_EXIT)) {
        // A decision takes over the menu and even the linked exit, so a purchase settled while a
        // player was leaving is still applied on both consoles.
        s->partnerFinished = 0;
        CloseAll(s);
        s->phase = FACILITY_D_PHASE_LINKED_ACTION;
        s->step = 0;
    }
    const u8 phase = s->phase < FACILITY_D_PHASE_COUNT ? s->phase : static_cast<u8>(FACILITY_D_PHASE_END);
    s->phase = phase;
    if (kPhases[phase](s)) {
        if (phase == FACILITY_D_PHASE_END) {
            // Ends before the lines below, so nothing is drawn after the closing wipe.
            return 1;
        }
        s->phase = NextPhase(s);
        s->step = 0;
    }
    // Icons and timers are updated after the phase and before the display, so the picture shows
    // this frame's state.
    UpdateIcons(s);
    TickSprites(s);
    FacilityDOpponentDisplay_Frame(s);
    return 0;
}

s32 ScreenExit(Process *process, u32 *)
{
    Screen *s = ScreenOf(process);
    if (s == nullptr) {
        return 1;
    }
    if (s->result != nullptr) {
        *s->result = s->cursor;
    }
    // From here a late message finds no live screen, so it cannot reach the data freed below.
    FacilityDOpponentScreen_SetLive(nullptr);
    // The table is released only while it still serves this screen; one installed since for
    // something else is left alone.
    if (FacilityLink_IsInstalledFor(s)) {
        FacilityLink_ReleaseContext(s);
        // The room's exchanges go on with the challenge's table.
        auto *args = static_cast<FacilityDScreenArgs *>(Process_GetArgs(process));
        if (args != nullptr && FacilityD_IsLive(args->challenge)) {
            FacilityLink_SetCommandTable(args->challenge);
        }
    }
    // A screen ended mid-wipe: the wipe's data lives on heap 100.
    if (!ScreenWipe_IsDone()) {
        ScreenWipe_Abort();
    }
    // The display is freed while the screen data still exists, then the data, and last the heap
    // that held it.
    FacilityDOpponentDisplay_Free(s);
    Process_FreeData(process);
    Heap_Destroy(kHeap);
    return 1;
}

} // namespace

const ProcessTemplate FacilityDOpponentScreen_ProcessTemplate = { ScreenInit, ScreenMain, ScreenExit, -1 };

// The single source of prices: reveal 1, raise 1, lower 15, stats 2, moves 5. The rank has its own
// constant, kRankPrice, and gets 0 here, as does a level change with an option other than 1 or 2.
u16 FacilityDOpponentScreen_GetPrice(u8 action, u8 option)
{
    switch (action) {
    case FACILITY_D_OPPONENT_ACTION_REVEAL:
        return 1;
    case FACILITY_D_OPPONENT_ACTION_LEVEL:
        return option == 1 ? 1 : option == 2 ? 15 : 0;
    case FACILITY_D_OPPONENT_ACTION_STATS:
        return 2;
    case FACILITY_D_OPPONENT_ACTION_MOVES:
        return 5;
    default:
        return 0;
    }
}

u8 FacilityDOpponentScreen_PositionFromChoice(u8 count, u8 code)
{
    const u8 position = FacilityD_PositionFromChoice(count, code);
    // A code that leads outside the opponents falls back to position 0, so the result can be used
    // as an index.
    return position < count ? position : 0;
}

bool FacilityDOpponentScreen_IsParent()
{
    return Comm_GetCurrentNetId() == 0;
}

u8 FacilityDOpponentScreen_GetOwnRank(const FacilityDOpponentScreen *s)
{
    // A rank that was never written reads as 1, so the menu meets only 1 and 2.
    return static_cast<u8>(std::clamp<u16>(FacilityD_GetRank(s->save, s->mode, kRankKindInfo), 1, 2));
}

u16 FacilityDOpponentScreen_GetBalance(const FacilityDOpponentScreen *s)
{
    return FacilityD_GetPoints(s->save, s->mode);
}

void FacilityDOpponentScreen_PlaceCursor(FacilityDOpponentSprite *sprite, u8 position, u8 exitPosition, bool linked,
    bool partner)
{
    // Any position from the exit up is drawn at the exit's fixed place, with an animation of its
    // own for the partner. Otherwise position 2 lies at 72 + 128 = 200 alone and at 168 linked.
    if (position >= exitPosition) {
        sprite->x = 224;
        sprite->y = 160;
        sprite->animation = partner ? 17 : 0;
        return;
    }
    sprite->x = static_cast<s16>((linked ? 40 : 72) + 64 * position);
    sprite->y = 88;
    sprite->animation = partner ? 2 : 1;
}

void FacilityDOpponentScreen_DrawPoints(FacilityDOpponentScreen *s)
{
    const u16 own = FacilityDOpponentScreen_GetBalance(s);
    if (!Linked(s)) {
        s->drawnPoints[0] = own;
        s->drawnPoints[1] = 0;
        return;
    }
    const bool parent = FacilityDOpponentScreen_IsParent();
    // Linked, the parent's points stand first and the child's second, so both consoles show the
    // same order.
    s->drawnPoints[0] = parent ? own : s->partnerPoints;
    s->drawnPoints[1] = parent ? s->partnerPoints : own;
}

void FacilityDOpponentScreen_DrawLevels(FacilityDOpponentScreen *s)
{
    for (u8 i = 0; i < s->count; ++i) {
        s->drawnLevels[i] = static_cast<u16>(Value(s, i, CREATURE_VALUE_LEVEL));
        // A missing creature gets 2, because Value would give 0 for it.
        s->drawnGenders[i] = static_cast<u8>(CreatureAt(s, i) != nullptr ? Value(s, i, CREATURE_VALUE_GENDER) : 2);
    }
}

void FacilityDOpponentScreen_DrawHp(FacilityDOpponentScreen *s)
{
    for (u8 i = 0; i < s->count; ++i) {
        // HP of an opponent not yet revealed is kept as zero and marked as not shown, so the
        // display does not give it away.
        s->hpShown[i] = Array(s, 0, i) != 0 ? 1 : 0;
        s->drawnHp[i] = s->hpShown[i] != 0 ? static_cast<u16>(Value(s, i, CREATURE_VALUE_HP)) : 0;
        s->drawnMaxHp[i] = s->hpShown[i] != 0 ? static_cast<u16>(Value(s, i, CREATURE_VALUE_MAX_HP)) : 0;
    }
}

void FacilityDOpponentScreen_UpdateMarkers(FacilityDOpponentScreen *s)
{
    for (u8 i = 0; i < s->count; ++i) {
        s->statsMarkers[i].visible = Array(s, 2, i) != 0 ? 1 : 0;
        s->movesMarkers[i].visible = Array(s, 3, i) != 0 ? 1 : 0;
    }
}

void FacilityDOpponentScreen_Reveal(FacilityDOpponentScreen *s, u8 position)
{
    if (position >= s->count) {
        return;
    }
    MessageAbout(s, E_REVEALED, position);
    // Set before DrawHp below, which shows HP only for revealed positions.
    Array(s, 0, position) = 1;
    s->hidden[position].visible = 0;
    s->icons[position].visible = 1;
    FacilityDOpponentScreen_DrawHp(s);
    FacilityDOpponentScreen_DrawLevels(s);
    s->bases[position].visible = 1;
    Sound_PlayEffect(kSoundBought);
}

void FacilityDOpponentScreen_ChangeLevel(FacilityDOpponentScreen *s, u8 position, u8 option)
{
    if (position >= s->count || option < 1 || option > 2) {
        return;
    }
    MessageAbout(s, option == 1 ? E_RAISED : E_LOWERED, position);
    Sound_PlayEffect(option == 1 ? kSoundRaise : kSoundLower);
    u8 &change = Array(s, 1, position);
    // A second change undoes the first instead of adding to it: lowering a raised opponent sets 1
    // back to 0. The menu refuses the same change twice, so the two are opposites when it comes
    // from there.
    change = change != 0 ? 0 : option;
    CreatureRecord *c = CreatureAt(s, position);
    if (c != nullptr) {
        // No change means level 50, raised 55 and lowered 45. The level is set through the
        // experience it needs, and the stats are then worked out anew, so HP has to be drawn after
        // this.
        const u32 level = change == 1 ? 55 : change == 2 ? 45 : 50;
        u32 exp = Species_GetExpForLevel(Creature_GetValue(c, CREATURE_VALUE_SPECIES, nullptr), level);
        Creature_SetValue(c, CREATURE_VALUE_EXPERIENCE, &exp);
        Creature_CalcStats(c);
    }
    FacilityDOpponentScreen_DrawHp(s);
    FacilityDOpponentScreen_DrawLevels(s);
}

void FacilityDOpponentScreen_BuyStats(FacilityDOpponentScreen *s, u8 position)
{
    if (position >= s->count) {
        return;
    }
    MessageAbout(s, E_STATS_BOUGHT, position);
    Array(s, 2, position) = 1;
    FacilityDOpponentScreen_UpdateMarkers(s);
    Sound_PlayEffect(kSoundBought);
}

void FacilityDOpponentScreen_BuyMoves(FacilityDOpponentScreen *s, u8 position)
{
    if (position >= s->count) {
        return;
    }
    MessageAbout(s, E_MOVES_BOUGHT, position);
    Array(s, 3, position) = 1;
    FacilityDOpponentScreen_UpdateMarkers(s);
    Sound_PlayEffect(kSoundBought);
}

// Raises the information rank for whoever made the choice in code. For the own player it spends
// and writes to the save data; for the partner it only follows along in the copies this screen
// keeps.
void FacilityDOpponentScreen_RaiseInfoRank(FacilityDOpponentScreen *s, u8 code, u8)
{
    u8 oldRank = 0;
    const bool linked = Linked(s);
    if (PlayerChose(s, code)) {
        s->payer = FACILITY_D_PAYER_SELF;
        oldRank = FacilityDOpponentScreen_GetOwnRank(s);
        FacilityD_Spend(s->save, s->mode, kRankPrice);
        FacilityD_WriteRank(s->save, s->mode, kRankKindInfo, static_cast<u16>(oldRank + 1));
        if (linked) {
            // Linked, the buyer comes back to the information list with the flash; alone, the menu
            // step goes there itself.
            SetResumeMode(s, FACILITY_D_RESUME_INFO);
        }
    } else {
        s->payer = FACILITY_D_PAYER_PARTNER;
        oldRank = s->partnerRanks[kRankKindInfo];
        // The copy of the partner's balance stops at 0: 30 points less the price of 50 leave 0,
        // where unsigned arithmetic would wrap.
        s->partnerPoints = s->partnerPoints > kRankPrice ? static_cast<u16>(s->partnerPoints - kRankPrice) : 0;
        s->partnerRanks[kRankKindInfo] = static_cast<u8>(std::min(oldRank + 1, 2));
    }
    CloseChoice(s);
    FacilityDOpponentScreen_DrawPoints(s);
    Frame(s, W_MESSAGE);
    Print(s, W_MESSAGE, oldRank == 0 ? 0 : E_RANK_RAISED);
}

// Applies an agreed purchase, and both consoles run it with the same code, so their opponents stay
// alike. Only the buyer's console spends from its save data.
void FacilityDOpponentScreen_ApplyLinkedAction(FacilityDOpponentScreen *s, u8 code, u8 action)
{
    Sound_PlayEffect(kSoundLinkedApply);
    const u8 position = FacilityDOpponentScreen_PositionFromChoice(s->count, code);
    const u16 price = FacilityDOpponentScreen_GetPrice(action, s->decidedOption);
    const bool byChild = code >= s->count;
    // True when the partner chose: the child did and this is the parent, or the parent did and
    // this is the child.
    if (byChild == FacilityDOpponentScreen_IsParent()) {
        s->payer = FACILITY_D_PAYER_PARTNER;
        s->partnerPoints = s->partnerPoints > price ? static_cast<u16>(s->partnerPoints - price) : 0;
        FacilityDOpponentScreen_DrawPoints(s);
    } else {
        Pay(s, price);
    }
    const u8 payer = s->payer;
    CloseChoice(s);
    switch (action) {
    case FACILITY_D_OPPONENT_ACTION_REVEAL:
        FacilityDOpponentScreen_Reveal(s, position);
        break;
    case FACILITY_D_OPPONENT_ACTION_LEVEL:
        FacilityDOpponentScreen_ChangeLevel(s, position, s->decidedOption);
        break;
    case FACILITY_D_OPPONENT_ACTION_STATS:
        FacilityDOpponentScreen_BuyStats(s, position);
        break;
    case FACILITY_D_OPPONENT_ACTION_MOVES:
        FacilityDOpponentScreen_BuyMoves(s, position);
        break;
    default:
        break;
    }
    s->payer = payer;
}

namespace {

// Looks from the cursor in one direction, around the ends, for the next creature whose details
// were bought. With three opponents, 0 and 2 bought and the cursor on 0, a step right passes 1 and
// stops at 2.
void BrowseDetails(FacilityDOpponentScreen *s, s32 delta, u32 which, u8 kind)
{
    if (s->count == 0) {
        return;
    }
    s32 at = s->cursor < s->count ? s->cursor : 0;
    // The bound ends the search when the cursor stands on the exit, where the test for coming back
    // to it would not stop the loop.
    for (u8 tries = 0; tries < s->count; ++tries) {
        at += delta;
        if (at < 0) {
            at = s->count - 1;
        } else if (at >= s->count) {
            at = 0;
        }
        if (at == s->cursor) {
            return;
        }
        if (Array(s, which, static_cast<u8>(at)) == 1) {
            s->cursor = static_cast<u8>(at);
            // Moves the cursor sprite along and, when linked, tells the partner, just as a move in
            // the menu does.
            OnCursorMoved(s);
            ShowDetails(s, s->cursor, kind);
            return;
        }
    }
}

} // namespace

void FacilityDOpponentScreen_BrowseStats(FacilityDOpponentScreen *s, s32 delta)
{
    BrowseDetails(s, delta, 2, FACILITY_D_DETAILS_STATS);
}

void FacilityDOpponentScreen_BrowseMoves(FacilityDOpponentScreen *s, s32 delta)
{
    BrowseDetails(s, delta, 3, FACILITY_D_DETAILS_MOVES);
}
