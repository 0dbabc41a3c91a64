// Facility B's screen: the rental page (kind 0) and the swap page (kind
// 1), one handler per state. Results go back in the argument block at
// exit; the complex's finish step hands them to the challenge.
#include "game/facilities/b/facility_b_screen_internal.h"

#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/comm_timing.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kHeap = FACILITY_B_SCREEN_HEAP;
constexpr u16 kSoundCursor = 1500;
constexpr u16 kSoundSlide = 1554;
constexpr u16 kSoundArrive = 1657;
// Points at which the two linked rooms wait for each other: after the screen starts, after both
// confirm their rentals, and before the fade at the end. Both rooms must use the same numbers.
constexpr u32 kSyncIntro = 237;
constexpr u32 kSyncConfirm = 164;
constexpr u32 kSyncEnd = 165;
// Compared with a counter that is raised on each call, the drawing call included. The first call
// draws and leaves it at 1, calls 2 to 21 wait, and the 22nd goes on.
constexpr u8 kFadeFrames = 21;
constexpr u8 kSummaryPages[] = { 0, 1, 2, 3, 7 };
// Both are negative so that they can't be mistaken for a menu item, whose values start at 0.
constexpr s32 kMenuNone = -1;
constexpr s32 kMenuCancel = -2;

enum Prompt : u16 {
    PROMPT_RENTAL = 0,
    PROMPT_CONFIRM = 1,
    PROMPT_WAIT = 2,
    PROMPT_OWN_SIDE = 9,
    PROMPT_QUIT = 10,
    PROMPT_OPPONENT_SIDE = 13,
    PROMPT_TAKE = 14,
    PROMPT_FINAL = 15,
    PROMPT_PARTNER_SWAP = 16,
    LABEL_OWN_BUTTON = 19,
    LABEL_BACK_BUTTON = 23,
};

// MenuInput turns values above MENU_TRADE into a cancel, so an item added after it needs that
// bound moved too. The yes/no menus use plain 0 and 1, which overlap the first two values here;
// each caller knows which menu it opened.
enum MenuValue : u8 {
    MENU_SUMMARY = 0,
    MENU_RENT = 1,
    MENU_CANCEL = 2,
    MENU_RETURN = 3,
    MENU_TRADE = 4,
};

bool Linked(const FacilityBScreen *s)
{
    return Facility_IsLinkMode(s->mode);
}

bool Flag(const FacilityBScreen *s, u8 f)
{
    return (s->flags & f) != 0;
}

void SetFlag(FacilityBScreen *s, u8 f, bool on)
{
    s->flags = static_cast<u8>(on ? s->flags | f : s->flags & ~f);
}

u8 CursorPosition(const FacilityBScreen *s)
{
    return s->cursor.position;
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

void FadePicturesToWhite(FacilityBScreen *s)
{
    s->pictureFade = 16;
}

void FadePicturesFromWhite(FacilityBScreen *s)
{
    s->pictureFade = 0;
}

// Menus: a choice menu of the items' values in window 7, and the screen's
// own vertical cursor following the same keys (the menu draws none).
void OpenMenu(FacilityBScreen *s, const u8 *items, u8 count)
{
    // Clearing first leaves zeros behind a two-item menu. The count must fit menuItems, as nothing
    // here checks it.
    std::memset(s->menuItems, 0, sizeof s->menuItems);
    std::copy(items, items + count, s->menuItems);
    s->menuOpen = true;
    s->windows[7] = { FACILITY_B_WINDOW_MENU, 1, count, 0, 0, 0, 0 };
    // The count also selects the cursor's position table: three items mean the action menu, and
    // anything else is laid out as yes/no.
    FacilityBCursor_New(&s->menuCursor, count, 0, FACILITY_B_CURSOR_VERTICAL, 0,
        count == 3 ? FACILITY_B_TABLE_ACTION_MENU : FACILITY_B_TABLE_YES_NO);
    s->menuCursorLive = true;
    s->menu = FacilityBDisplay_NewMenu(s);
}

// The middle item depends on the page and the ball under the cursor. On the rental page a chosen
// ball offers MENU_RETURN and a free one MENU_RENT; the swap page keeps MENU_TRADE. The position
// is checked against FACILITY_B_BALLS before it indexes the balls.
void OpenActionMenu(FacilityBScreen *s)
{
    u8 middle = MENU_TRADE;
    if (s->kind == FACILITY_B_SCREEN_RENTAL) {
        const u8 p = CursorPosition(s);
        middle = p < FACILITY_B_BALLS && s->balls[p].chosen != 0 ? MENU_RETURN : MENU_RENT;
    }
    const u8 items[] = { MENU_SUMMARY, middle, MENU_CANCEL };
    OpenMenu(s, items, 3);
}

// Value 0 is yes. Callers treat every other answer, a cancel included, as no.
void OpenYesNoMenu(FacilityBScreen *s)
{
    const u8 items[] = { 0, 1 };
    OpenMenu(s, items, 2);
}

// Gives the chosen item's value, kMenuNone while the player is still deciding, or kMenuCancel.
// With no menu open it answers with a cancel, so a state that waits here can't hang.
s32 MenuInput(FacilityBScreen *s)
{
    if (!s->menuOpen || !s->menuCursorLive) {
        return kMenuCancel;
    }
    if (s->menu != nullptr) {
        const intptr_t v = ChoiceMenu_ProcessInput(s->menu);
        if (ChoiceMenu_GetLastMove(s->menu) != CHOICE_MENU_MOVED_NONE) {
            FacilityBCursor_SetPosition(&s->menuCursor, ChoiceMenu_GetCursorPos(s->menu));
        }
        // This has to be told apart before the range test below, which takes whatever lies outside
        // 0 to 4 as a cancel and would close the menu.
        if (v == MENU_NOTHING_CHOSEN) {
            return kMenuNone;
        }
        return v == MENU_CANCELLED || v < 0 || v > MENU_TRADE ? kMenuCancel : static_cast<s32>(v);
    }
    // Nothing to draw the menu in: the screen's cursor answers as the menu would.
    const u32 keys = Input_NewKeys();
    if ((keys & INPUT_KEY_A) != 0) {
        Sound_PlayEffect(kSoundCursor);
        // A position past the three item slots falls back to the first item instead of reading
        // beyond the array.
        return s->menuItems[s->menuCursor.position < 3 ? s->menuCursor.position : 0];
    }
    if ((keys & INPUT_KEY_B) != 0) {
        Sound_PlayEffect(kSoundCursor);
        return kMenuCancel;
    }
    if ((keys & (INPUT_KEY_UP | INPUT_KEY_DOWN)) != 0) {
        Sound_PlayEffect(kSoundCursor);
        FacilityBCursor_Update(&s->menuCursor, keys);
    }
    return kMenuNone;
}

// Drops the choice menu, its cursor and the frame of window 7 together. From here MenuInput
// answers with a cancel until OpenMenu runs again.
void CloseMenu(FacilityBScreen *s)
{
    FacilityBDisplay_FreeMenu(s);
    s->menuOpen = false;
    s->menuCursorLive = false;
    FacilityBScreen_ClearWindow(s, 7);
    s->windows[7].framed = 0;
}

void ShowCursorCreature(FacilityBScreen *s, u8 facing)
{
    FacilityBScreen_ShowCreature(s, s->picks, CursorPosition(s), facing, s->playerParty);
}

// The prompt names the pick being made, counted from 1: with one creature already picked it is
// given 2.
void RentalPrompt(FacilityBScreen *s)
{
    FacilityBScreen_PrintPrompt(s, PROMPT_RENTAL, static_cast<u16>(s->picks + 1));
}

// Windows 2 to 4 hold the picks' names in order, and the creature under the cursor uses the slot
// of the next pick. With one pick made that is window 3, so moving the cursor never overwrites a
// name already settled.
void WriteCursorName(FacilityBScreen *s)
{
    FacilityBScreen_PrintCreatureName(s, 2 + s->picks, s->playerParty, CursorPosition(s));
}

void SetBall(FacilityBScreen *s, u32 i, bool chosen, u8 palette, u8 animation)
{
    if (i < FACILITY_B_BALLS) {
        FacilityBBall_SetLook(&s->balls[i], chosen, palette, animation);
    }
}

// Opening the summary: wipe out first, then hand the screen over.
bool OpenSummary(FacilityBScreen *s)
{
    // FACILITY_B_FLAG_WIPE marks an opening under way. The first call starts the wipe and returns
    // false, later calls wait for it, and the one that hands over returns true. Callers must
    // therefore keep calling while the flag is set, without reading the menu.
    if (!Flag(s, FACILITY_B_FLAG_WIPE)) {
        s->menuCursorLive = false;
        SetFlag(s, FACILITY_B_FLAG_WIPE, true);
        WipeOut();
        return false;
    }
    if (!ScreenWipe_IsDone()) {
        return false;
    }
    auto *args = static_cast<SummaryScreenArgs *>(Heap_AllocFromHead(kHeap, sizeof(SummaryScreenArgs)));
    if (args == nullptr) {
        Facility_Log("no room for the summary of facility B's screen");
        SetFlag(s, FACILITY_B_FLAG_WIPE, false);
        return true;
    }
    std::memset(args, 0, sizeof *args);
    args->creatures = s->playerParty;
    args->options = s->options;
    args->kind = 1;
    args->mode = 1;
    args->count = s->ballCount;
    // The summary opens on the creature under the cursor. ReturnFromSummary reads the same field
    // back to learn where the player ended up.
    args->index = CursorPosition(s);
    args->nationalIndex = s->save != nullptr ? SaveData_IsNationalIndexOn(s->save) : 0;
    SummaryScreen_SetPages(args, kSummaryPages, sizeof kSummaryPages);
    if (s->save != nullptr) {
        SummaryScreen_SetPlayerInfo(args, SaveData_GetTrainerInfo(s->save));
    }
    // The screen keeps the block, since the summary works with it while it runs. ReturnFromSummary
    // frees it, or ScreenExit if the screen ends first.
    s->summaryArgs = args;
    // The page's resources go before the summary starts, as both draw on kHeap.
    // FacilityBScreen_Reload brings them back afterwards.
    FacilityBScreen_FreeResources(s);
    s->summary = Process_Create(&SummaryScreen_ProcessTemplate, args, kHeap);
    // NextState reads this flag to enter the summary state. It stays set through the return, so
    // that the page and its input handler know to reopen the menu.
    SetFlag(s, FACILITY_B_FLAG_SUMMARY, true);
    return true;
}

// --- State 0

bool RunIntro(FacilityBScreen *s)
{
    // Like the other handlers, this does one step per frame and returns true when the whole state
    // is finished; ScreenMain then sets the step back to 0. Steps 0 and 1 only pass time without a
    // link, so both kinds of play share the same numbering.
    switch (s->step) {
    case 0:
        if (Linked(s)) {
            // Shared data is cleared before the sync starts and again once it is reached, so that
            // nothing of one sync is left over for the next.
            CommTiming_ClearSharedData();
            CommTiming_StartSync(kSyncIntro);
        }
        ++s->step;
        return false;
    case 1:
        if (Linked(s)) {
            if (CommTiming_IsSyncReached(kSyncIntro) == 0) {
                return false;
            }
            CommTiming_ClearSharedData();
        }
        ++s->step;
        return false;
    case 2:
        // The balls are moved aside and the picture hidden before the wipe in starts; otherwise
        // the page would appear with them already in place and the slide would have nothing to
        // show.
        FacilityBScreen_ShiftBallsRight(s);
        s->cover = 1;
        s->layer2X = 264;
        s->pictures[0].shown = 0;
        WipeIn();
        ++s->step;
        return false;
    case 3:
        if (ScreenWipe_IsDone()) {
            Sound_PlayEffect(kSoundSlide);
            s->frames = 0;
            ++s->step;
        }
        return false;
    case 4:
        if (FacilityBScreen_SlideBallsIn(s)) {
            Sound_StopEffect(kSoundSlide, 0);
            Sound_PlayEffect(kSoundArrive);
            for (FacilityBBall &ball : s->balls) {
                ball.sprite.animation = FACILITY_B_ANIM_ARRIVED;
            }
            FacilityBScreen_PlayPanelAnimation(s, 0);
            s->paletteCounter = 8;
            s->cover = 0;
            ++s->step;
        }
        return false;
    case 5:
        if (!FacilityBScreen_IsPanelAnimating(s)) {
            FacilityBScreen_RemovePanel(s);
            s->frames = 0;
            ++s->step;
        }
        return false;
    default:
        // The last step takes two calls: the first brings up the picture and the first palette,
        // the second sets the final palette and finishes. There is no kFadeFrames wait here,
        // unlike in the later fades.
        if (s->frames++ == 0) {
            s->layer3Tilemap = Linked(s) ? 11 : 5;
            s->panelPalette = 1;
            s->pictures[0].shown = 1;
            FadePicturesFromWhite(s);
            return false;
        }
        s->panelPalette = 2;
        return true;
    }
}

// --- State 1

void DrawRentalPage(FacilityBScreen *s)
{
    // Serves both the first showing and the return from the summary. The cursor starts at
    // summaryIndex, which is 0 from ScreenInit until a summary has been closed, and then the
    // creature last looked at there.
    SetFlag(s, FACILITY_B_FLAG_LEAVE, false);
    FacilityBCursor_New(&s->cursor, 6, 0, FACILITY_B_CURSOR_HORIZONTAL, static_cast<u8>(s->summaryIndex),
        FACILITY_B_TABLE_RENTAL);
    s->cursorLive = true;
    FacilityBScreen_PrintPlayerName(s, 0);
    // The picks outlive the summary in pickList, so their balls and names are rebuilt from it.
    for (u32 i = 0; i < s->picks; ++i) {
        SetBall(s, s->pickList[i], true, 0, FACILITY_B_ANIM_RENTED);
        FacilityBScreen_PrintCreatureName(s, 2 + i, s->playerParty, s->pickList[i]);
    }
    WriteCursorName(s);
    s->windows[5].framed = 1;
    RentalPrompt(s);
    // Coming back from the summary, the player finds the action menu open again and the cursor
    // frozen under it. The flag must not be cleared here: RentalInput tests it next to start at
    // its menu step, and clears it there.
    if (Flag(s, FACILITY_B_FLAG_SUMMARY)) {
        FacilityBCursor_SetFrozen(&s->cursor, true);
        OpenActionMenu(s);
        s->partnerRefresh = 1;
        FacilityBScreen_RefreshPartner(s);
    }
}

void DrawOwnSide(FacilityBScreen *s)
{
    SetFlag(s, FACILITY_B_FLAG_LEAVE, false);
    s->windows[5].framed = 1;
    const bool linked = Linked(s);
    // The cursor has one position more than there are creatures, the last being the quit button: 3
    // positions for 2 creatures when linked, 4 for 3 otherwise.
    FacilityBCursor_New(&s->cursor, s->ownPositions, linked ? 2 : 3, FACILITY_B_CURSOR_MIXED,
        static_cast<u8>(s->summaryIndex), linked ? FACILITY_B_TABLE_OWN_LINKED : FACILITY_B_TABLE_OWN);
    s->cursorLive = true;
    FacilityBScreen_PrintPlayerName(s, 0);
    FacilityBScreen_PrintCreatureName(s, 2, s->playerParty, CursorPosition(s));
    FacilityBScreen_PrintLabel(s, LABEL_OWN_BUTTON);
    FacilityBScreen_PrintPrompt(s, PROMPT_OWN_SIDE, 0);
    if (Flag(s, FACILITY_B_FLAG_SUMMARY)) {
        FacilityBCursor_SetFrozen(&s->cursor, true);
        OpenActionMenu(s);
    }
}

bool ShowPage(FacilityBScreen *s)
{
    if (s->step == 0) {
        if (s->kind == FACILITY_B_SCREEN_RENTAL) {
            DrawRentalPage(s);
        } else {
            DrawOwnSide(s);
        }
        if (Linked(s)) {
            s->windows[1] = { FACILITY_B_WINDOW_PLAYER, 0, 1, 0, 0, 0, 0 };
        }
        // The intro has already wiped in before the first page, so that one is drawn without a
        // wipe. Later pages follow a summary, which left the display wiped out, and need one.
        if (Flag(s, FACILITY_B_FLAG_DRAWN)) {
            WipeIn();
        }
        SetFlag(s, FACILITY_B_FLAG_DRAWN, true);
        ++s->step;
        return false;
    }
    return ScreenWipe_IsDone();
}

// --- State 2

bool ReturnFromSummary(FacilityBScreen *s)
{
    // A result of 0 means the summary is still running. Until it is freed below, ScreenMain leaves
    // out its own drawing.
    if (s->summary != nullptr && Process_Run(s->summary) == 0) {
        return false;
    }
    if (s->summaryArgs != nullptr) {
        // The index is held within the page's balls: with 3 balls an index of 5 becomes 2. The
        // test for zero balls keeps the unsigned subtraction from wrapping round.
        s->summaryIndex = std::min<u32>(s->summaryArgs->index, s->ballCount > 0 ? s->ballCount - 1u : 0u);
        Heap_Free(s->summaryArgs);
        s->summaryArgs = nullptr;
    }
    if (s->summary != nullptr) {
        Process_Free(s->summary);
        s->summary = nullptr;
    }
    // Reloading waits until the summary and its arguments are freed, since they came from the same
    // heap. Only the wipe flag is cleared below; the summary flag is still needed by the page.
    FacilityBScreen_Reload(s);
    SetFlag(s, FACILITY_B_FLAG_WIPE, false);
    return true;
}

// --- State 3

void Pick(FacilityBScreen *s)
{
    // pickList holds ball indexes in the order they were picked, and slots from picks upward are
    // zero. Room for one more is assured by NextState, which leaves this state as soon as the pick
    // count is reached.
    const u8 p = CursorPosition(s);
    SetBall(s, p, true, 0, FACILITY_B_ANIM_RENTED);
    s->pickList[s->picks] = p;
    ++s->picks;
    s->menuCursorLive = false;
    if (s->picks == FacilityBScreen_GetPickCount(s->mode)) {
        return; // the confirmation follows with the cursor frozen
    }
    FacilityBCursor_SetFrozen(&s->cursor, false);
    WriteCursorName(s);
    RentalPrompt(s);
}

// Returns the creature under the cursor, wherever it stands among the picks. With picks 4 and 1,
// returning 4 moves 1 into the first slot, lowers picks to 1 and zeroes the second.
void Unpick(FacilityBScreen *s)
{
    const u8 p = CursorPosition(s);
    SetBall(s, p, false, 1, FACILITY_B_ANIM_BALL);
    if (s->picks == 0) {
        return;
    }
    // Keep the picks in order: an unpicked first pick makes way for the second.
    u8 index = 0;
    while (index < s->picks && s->pickList[index] != p) {
        ++index;
    }
    if (index < s->picks) {
        for (u8 i = index; i + 1 < s->picks; ++i) {
            s->pickList[i] = s->pickList[i + 1];
        }
        if (index == 0) {
            FacilityBScreen_ShowPicture(s, 0, s->playerParty, p, 120, 43, 0);
        }
    }
    --s->picks;
    s->pickList[s->picks] = 0;
    FacilityBCursor_SetFrozen(&s->cursor, false);
    s->menuCursorLive = false;
    // Names may have moved down a slot, so all three name windows are emptied and written again.
    // The cursor's creature then takes the slot after the last pick.
    for (u32 w = 2; w < 5; ++w) {
        FacilityBScreen_ClearWindow(s, w);
    }
    for (u32 i = 0; i < s->picks; ++i) {
        FacilityBScreen_PrintCreatureName(s, 2 + i, s->playerParty, s->pickList[i]);
    }
    WriteCursorName(s);
    RentalPrompt(s);
}

// Drops the latest pick, wherever the cursor is; the caller makes sure there is one. The order
// matters: with two picks, window 4 loses the cursor's name before the count falls, window 3 then
// takes that name over the dropped pick's, and the pick's slot is zeroed only after its ball has
// been reset.
void UndoPick(FacilityBScreen *s)
{
    FacilityBScreen_ClearWindow(s, 2 + s->picks);
    --s->picks;
    WriteCursorName(s);
    RentalPrompt(s);
    SetBall(s, s->pickList[s->picks], false, 1, FACILITY_B_ANIM_BALL);
    s->pickList[s->picks] = 0;
}

// Sends until queued; false while the link layer is full.
bool SendSelection(FacilityBScreen *s)
{
    return !Linked(s) || FacilityBScreen_SendLinkMessage(s, 8) != 0;
}

bool RentalInput(FacilityBScreen *s)
{
    FacilityBScreen_RefreshPartner(s);
    // Step 1 moves the cursor, step 2 runs the action menu, and step 4 sends the changed selection
    // to the partner. Once that is sent, NextState goes on to the confirmation if enough creatures
    // are picked, and otherwise starts this state again.
    switch (s->step) {
    case 0:
        s->step = Flag(s, FACILITY_B_FLAG_SUMMARY) ? 2 : 1;
        SetFlag(s, FACILITY_B_FLAG_SUMMARY, false);
        return false;
    case 1: {
        const u32 keys = Input_NewKeys();
        FacilityBCursor_Update(&s->cursor, keys);
        if ((keys & (INPUT_KEY_LEFT | INPUT_KEY_RIGHT)) != 0) {
            Sound_PlayEffect(kSoundCursor);
            ShowCursorCreature(s, 0);
        }
        if ((keys & INPUT_KEY_A) != 0) {
            Sound_PlayEffect(kSoundCursor);
            FacilityBCursor_SetFrozen(&s->cursor, true);
            OpenActionMenu(s);
            s->step = 2;
        } else if ((keys & INPUT_KEY_B) != 0 && s->picks > 0) {
            Sound_PlayEffect(kSoundCursor);
            UndoPick(s);
            s->step = 4;
        }
        return false;
    }
    case 2: {
        // With the summary opening, the menu gets no input. Finishing with the summary flag set
        // leads to the summary state.
        if (Flag(s, FACILITY_B_FLAG_WIPE)) {
            if (OpenSummary(s)) {
                return true;
            }
            return false;
        }
        const s32 v = MenuInput(s);
        if (v == kMenuNone) {
            return false;
        }
        if (v == MENU_SUMMARY) {
            OpenSummary(s);
            return false;
        }
        CloseMenu(s);
        if (v == MENU_RENT) {
            Pick(s);
        } else if (v == MENU_RETURN) {
            Unpick(s);
        } else {
            // Nothing was changed, so nothing is sent. NextState enters this state again, and step
            // 0 brings the cursor back into use.
            FacilityBCursor_SetFrozen(&s->cursor, false);
            return true;
        }
        s->step = 4;
        return false;
    }
    default:
        return SendSelection(s);
    }
}

// --- State 4

bool ConfirmRentals(FacilityBScreen *s)
{
    const u8 n = FacilityBScreen_GetPickCount(s->mode);
    // Columns for the row of pictures. Linked play picks two creatures and uses only 44 and 128.
    constexpr s16 kRowX[] = { 44, 128, 212 };
    // Replaces the single picture with a row of the picks and asks for confirmation. Yes goes
    // through steps 6 and 7, no through step 8. The answer reaches NextState only through picks:
    // still complete means the screen ends, one short means the rental page comes back.
    switch (s->step) {
    case 0:
        s->cursor.sprite.visible = 0;
        SetFlag(s, FACILITY_B_FLAG_BUSY, true);
        for (u32 w : { 1u, 8u, 9u, 0u }) {
            FacilityBScreen_ClearWindow(s, w);
        }
        for (u32 i = 0; i < n; ++i) {
            FacilityBScreen_ClearWindow(s, 2 + i);
        }
        s->panelPalette = 1;
        FadePicturesToWhite(s);
        s->frames = 0;
        ++s->step;
        return false;
    case 1:
        if (++s->frames < 2) {
            return false;
        }
        s->pictures[0].shown = 0;
        FacilityBScreen_PlayPanelAnimation(s, 1);
        s->panelPalette = 2;
        s->layer3Tilemap = 7;
        ++s->step;
        return false;
    case 2:
        if (FacilityBScreen_IsPanelAnimating(s)) {
            return false;
        }
        FacilityBScreen_RemovePanel(s);
        FacilityBScreen_DeletePicture(s, 0);
        for (u32 i = 0; i < n; ++i) {
            FacilityBScreen_ShowPicture(s, i, s->playerParty, s->pickList[i], kRowX[i], 43, 0);
            // Made hidden, because the panel animation still has to finish; step 4 shows them.
            s->pictures[i].shown = 0;
        }
        FacilityBScreen_PlayPanelAnimation(s, 4);
        ++s->step;
        return false;
    case 3:
        if (!FacilityBScreen_IsPanelAnimating(s)) {
            FacilityBScreen_RemovePanel(s);
            s->frames = 0;
            ++s->step;
        }
        return false;
    case 4:
        if (s->frames++ == 0) {
            s->layer3Tilemap = Linked(s) ? 12 : 10;
            for (u32 i = 0; i < n; ++i) {
                // Copying used leaves a slot without a picture hidden.
                s->pictures[i].shown = s->pictures[i].used;
            }
            s->panelPalette = 1;
            FadePicturesFromWhite(s);
            return false;
        }
        if (s->frames <= kFadeFrames) {
            return false;
        }
        s->panelPalette = 2;
        SetFlag(s, FACILITY_B_FLAG_BUSY, false);
        if (Linked(s)) {
            s->partnerRefresh = 1;
            FacilityBScreen_RefreshPartner(s);
        }
        FacilityBScreen_PrintPrompt(s, PROMPT_CONFIRM, n);
        OpenYesNoMenu(s);
        ++s->step;
        return false;
    case 5: {
        const s32 v = MenuInput(s);
        if (v == kMenuNone) {
            return false;
        }
        CloseMenu(s);
        if (v == 0) {
            s->step = 6;
            return false;
        }
        s->cursor.sprite.visible = 1;
        // Refusing drops only the last pick, so three picks become two and the player chooses just
        // that one again. The cursor still stands on its ball, which CancelConfirm and RedrawPicks
        // rely on. Step 8 then tells a linked partner about the shorter selection.
        --s->picks;
        s->pickList[s->picks] = 0;
        s->step = 8;
        return false;
    }
    case 6:
        if (!Linked(s)) {
            return true;
        }
        // Repeats each frame until the message is taken. The sync starts only after that, so it
        // can't begin with the selection unsent.
        if (FacilityBScreen_SendLinkMessage(s, 8) == 0) {
            return false;
        }
        FacilityBScreen_PrintPrompt(s, PROMPT_WAIT, 0);
        CommTiming_ClearSharedData();
        CommTiming_StartSync(kSyncConfirm);
        ++s->step;
        return false;
    case 7:
        if (CommTiming_IsSyncReached(kSyncConfirm) == 0) {
            return false;
        }
        CommTiming_ClearSharedData();
        return true;
    default:
        return SendSelection(s);
    }
}

// --- State 5

void RedrawPicks(FacilityBScreen *s)
{
    for (u32 i = 0; i < s->picks; ++i) {
        FacilityBScreen_PrintCreatureName(s, 2 + i, s->playerParty, s->pickList[i]);
    }
    WriteCursorName(s);
    FacilityBScreen_PrintPlayerName(s, 0);
    FacilityBCursor_SetFrozen(&s->cursor, false);
    // The cursor has not moved since the last pick was made, so its ball is the one the refusal
    // dropped and has to look free again.
    SetBall(s, CursorPosition(s), false, 1, FACILITY_B_ANIM_BALL);
    RentalPrompt(s);
}

bool CancelConfirm(FacilityBScreen *s)
{
    const u8 n = FacilityBScreen_GetPickCount(s->mode);
    // Plays the confirmation backwards: the row of pictures goes, the single picture under the
    // cursor returns, and the input handler gets a page redrawn from the remaining picks.
    switch (s->step) {
    case 0:
        SetFlag(s, FACILITY_B_FLAG_BUSY, true);
        for (u32 w : { 1u, 8u, 9u }) {
            FacilityBScreen_ClearWindow(s, w);
        }
        s->panelPalette = 1;
        FadePicturesToWhite(s);
        s->frames = 0;
        ++s->step;
        return false;
    case 1:
        if (++s->frames < 2) {
            return false;
        }
        // The full pick count is needed here, not picks, which the refusal has already lowered by
        // one; otherwise the last picture of the row would stay.
        for (u32 i = 0; i < n; ++i) {
            FacilityBScreen_DeletePicture(s, i);
        }
        FacilityBScreen_PlayPanelAnimation(s, 5);
        s->panelPalette = 2;
        s->layer3Tilemap = 7;
        ++s->step;
        return false;
    case 2:
        if (FacilityBScreen_IsPanelAnimating(s)) {
            return false;
        }
        FacilityBScreen_RemovePanel(s);
        FacilityBScreen_ShowPicture(s, 0, s->playerParty, CursorPosition(s), 120, 43, 0);
        s->pictures[0].shown = 0;
        FacilityBScreen_PlayPanelAnimation(s, 0);
        ++s->step;
        return false;
    case 3:
        if (!FacilityBScreen_IsPanelAnimating(s)) {
            FacilityBScreen_RemovePanel(s);
            s->frames = 0;
            ++s->step;
        }
        return false;
    default:
        if (s->frames++ == 0) {
            s->layer3Tilemap = Linked(s) ? 11 : 5;
            s->pictures[0].shown = s->pictures[0].used;
            s->panelPalette = 1;
            FadePicturesFromWhite(s);
            return false;
        }
        if (s->frames <= kFadeFrames) {
            return false;
        }
        s->panelPalette = 2;
        SetFlag(s, FACILITY_B_FLAG_BUSY, false);
        if (Linked(s)) {
            s->partnerRefresh = 1;
            FacilityBScreen_RefreshPartner(s);
        }
        RedrawPicks(s);
        return true;
    }
}

// --- State 6

void ChooseOwn(FacilityBScreen *s)
{
    // The player's own creature goes into pickList[0], as nothing is picked yet at this point.
    // FACILITY_B_FLAG_OWN_CHOSEN then makes SwitchSide bring in the opponent's side.
    const u8 p = CursorPosition(s);
    SetBall(s, p, true, 0, FACILITY_B_ANIM_BALL);
    s->pickList[s->picks] = p;
    ++s->picks;
    s->menuCursorLive = false;
    s->cursorLive = false;
    s->cursor.sprite.visible = 0;
    SetFlag(s, FACILITY_B_FLAG_OWN_CHOSEN, true);
    FacilityBScreen_ClearWindow(s, 2);
}

bool OwnSideInput(FacilityBScreen *s)
{
    switch (s->step) {
    case 0:
        SetFlag(s, FACILITY_B_FLAG_LEAVE, false);
        s->step = Flag(s, FACILITY_B_FLAG_SUMMARY) ? 2 : 1;
        SetFlag(s, FACILITY_B_FLAG_SUMMARY, false);
        return false;
    case 1: {
        const u32 keys = Input_NewKeys();
        FacilityBCursor_Update(&s->cursor, keys);
        if ((keys & (INPUT_KEY_LEFT | INPUT_KEY_RIGHT | INPUT_KEY_UP | INPUT_KEY_DOWN)) != 0) {
            Sound_PlayEffect(kSoundCursor);
            FacilityBScreen_ShowCreature(s, s->picks, CursorPosition(s), 1, s->playerParty);
        }
        if ((keys & INPUT_KEY_A) != 0) {
            Sound_PlayEffect(kSoundCursor);
            // The last position is the quit button. With 4 positions, 0 to 2 are creatures and 3
            // sets the leave flag, which NextState turns into the quit question.
            if (CursorPosition(s) + 1 >= s->cursor.count) {
                SetFlag(s, FACILITY_B_FLAG_LEAVE, true);
                return true;
            }
            FacilityBCursor_SetFrozen(&s->cursor, true);
            OpenActionMenu(s);
            s->step = 2;
        } else if ((keys & INPUT_KEY_B) != 0) {
            Sound_PlayEffect(kSoundCursor);
            SetFlag(s, FACILITY_B_FLAG_LEAVE, true);
            return true;
        }
        return false;
    }
    default: {
        if (Flag(s, FACILITY_B_FLAG_WIPE)) {
            return OpenSummary(s);
        }
        const s32 v = MenuInput(s);
        if (v == kMenuNone) {
            return false;
        }
        if (v == MENU_SUMMARY) {
            OpenSummary(s);
            return false;
        }
        CloseMenu(s);
        if (v == MENU_TRADE) {
            ChooseOwn(s);
            return true;
        }
        // A cancel stays within this state and goes back to the cursor step, so the button's label
        // has to be written again here.
        FacilityBCursor_SetFrozen(&s->cursor, false);
        FacilityBScreen_PrintLabel(s, LABEL_OWN_BUTTON);
        s->step = 1;
        return false;
    }
    }
}

// --- States 7 and 9

void RestoreOwnSide(FacilityBScreen *s)
{
    // Puts the page back after the player chose to stay, with the cursor on the first creature.
    // The leave flag set below means "go back" to NextState, which clears it.
    FacilityBCursor_SetPosition(&s->cursor, 0);
    FacilityBScreen_PrintCreatureName(s, 2, s->playerParty, 0);
    FacilityBScreen_ShowPicture(s, 0, s->playerParty, 0, 120, 43, 1);
    s->cursor.sprite.visible = 1;
    FacilityBCursor_SetFrozen(&s->cursor, false);
    SetFlag(s, FACILITY_B_FLAG_LEAVE, true);
    FacilityBScreen_PrintLabel(s, LABEL_OWN_BUTTON);
    FacilityBScreen_PrintPrompt(s, PROMPT_OWN_SIDE, 0);
}

// Shared by both sides of the swap page. On the way out the leave flag stands for a refusal: set,
// NextState returns to the side that asked; clear, it ends the swap page, by way of the decision
// message when linked.
bool AskQuit(FacilityBScreen *s, bool opponentSide)
{
    switch (s->step) {
    case 0:
        FacilityBScreen_ClearWindow(s, 2);
        FacilityBScreen_DeletePicture(s, 0);
        if (opponentSide) {
            s->windows[5].framed = 1;
        }
        FacilityBScreen_PrintPrompt(s, PROMPT_QUIT, 0);
        s->cursor.sprite.visible = 0;
        if (!opponentSide) {
            FacilityBCursor_SetFrozen(&s->cursor, true);
        }
        OpenYesNoMenu(s);
        s->step = 1;
        return false;
    case 1: {
        const s32 v = MenuInput(s);
        if (v == kMenuNone) {
            return false;
        }
        CloseMenu(s);
        if (v == 0) {
            // Without this flag WriteResults reports no swap of the player's own, even if
            // creatures were already chosen.
            SetFlag(s, FACILITY_B_FLAG_SWAP, false);
            if (Linked(s)) {
                FacilityBScreen_PrintPrompt(s, PROMPT_WAIT, 0);
            }
        } else if (opponentSide) {
            // Only the picture is restored here, because OpponentSideInput builds its cursor, name
            // and prompt again in step 0.
            s->cursorLive = false;
            FacilityBScreen_ShowPicture(s, 0, s->opponentParty, 0, 120, 43, 0);
            SetFlag(s, FACILITY_B_FLAG_LEAVE, true);
        } else {
            RestoreOwnSide(s);
        }
        s->step = 2;
        return false;
    }
    default:
        return true;
    }
}

bool AskQuitOwn(FacilityBScreen *s)
{
    return AskQuit(s, false);
}

bool AskQuitOpponent(FacilityBScreen *s)
{
    return AskQuit(s, true);
}

// --- State 8

void OpponentButtons(FacilityBScreen *s)
{
    FacilityBScreen_PrintLabel(s, LABEL_BACK_BUTTON);
}

// Undoes the choice of the player's own creature. With picks back at 0 NextState goes to
// SwitchSide, and with the own-chosen flag cleared that slides the player's side in again.
void BackToOwnSide(FacilityBScreen *s)
{
    s->cursorLive = false;
    s->cursor.sprite.visible = 0;
    SetFlag(s, FACILITY_B_FLAG_OWN_CHOSEN, false);
    FacilityBScreen_ClearWindow(s, 2);
    FacilityBScreen_DeletePicture(s, 0);
    FacilityBScreen_ClearWindow(s, 7);
    s->windows[7].framed = 0;
    if (s->picks > 0) {
        --s->picks;
    }
    s->pickList[0] = 0;
}

// Adds the opponent's creature as pickList[1], after the player's own in pickList[0]. The swap
// flag is what makes WriteResults hand the pair on.
void ChooseOpponent(FacilityBScreen *s)
{
    SetFlag(s, FACILITY_B_FLAG_SWAP, true);
    s->pickList[s->picks] = CursorPosition(s);
    ++s->picks;
    s->menuCursorLive = false;
    s->cursor.sprite.visible = 0;
    FacilityBScreen_ClearWindow(s, 2);
    FacilityBScreen_DeletePicture(s, 0);
}

bool OpponentSideInput(FacilityBScreen *s)
{
    const bool linked = Linked(s);
    switch (s->step) {
    case 0:
        OpponentButtons(s);
        FacilityBCursor_New(&s->cursor, s->opponentPositions, linked ? 4 : 3, FACILITY_B_CURSOR_MIXED, 0,
            linked ? FACILITY_B_TABLE_OPPONENT_LINKED : FACILITY_B_TABLE_OPPONENT);
        s->cursorLive = true;
        FacilityBScreen_PrintCreatureName(s, 2, s->opponentParty, 0);
        s->windows[5].framed = 1;
        FacilityBScreen_PrintPrompt(s, PROMPT_OPPONENT_SIDE, 0);
        s->step = 1;
        return false;
    case 1: {
        const u32 keys = Input_NewKeys();
        FacilityBCursor_Update(&s->cursor, keys);
        if ((keys & (INPUT_KEY_LEFT | INPUT_KEY_RIGHT | INPUT_KEY_UP | INPUT_KEY_DOWN)) != 0) {
            Sound_PlayEffect(kSoundCursor);
            FacilityBScreen_ShowCreature(s, 0, CursorPosition(s), 0, s->opponentParty);
        }
        if ((keys & INPUT_KEY_A) != 0) {
            Sound_PlayEffect(kSoundCursor);
            // Two buttons follow the creatures: back, then quit. With 5 positions 0 to 2 are
            // creatures, 3 goes back and 4 quits; linked play has 6, so 0 to 3, 4 and 5.
            const u8 p = CursorPosition(s);
            if (p + 1 == s->cursor.count) {
                SetFlag(s, FACILITY_B_FLAG_LEAVE, true);
                return true;
            }
            if (p + 2 == s->cursor.count) {
                BackToOwnSide(s);
                return true;
            }
            FacilityBCursor_SetFrozen(&s->cursor, true);
            OpenYesNoMenu(s);
            FacilityBScreen_PrintPrompt(s, PROMPT_TAKE, 0);
            s->step = 2;
        } else if ((keys & INPUT_KEY_B) != 0) {
            Sound_PlayEffect(kSoundCursor);
            SetFlag(s, FACILITY_B_FLAG_LEAVE, true);
            return true;
        }
        return false;
    }
    case 2: {
        const s32 v = MenuInput(s);
        if (v == kMenuNone) {
            return false;
        }
        CloseMenu(s);
        if (v == 0) {
            ChooseOpponent(s);
            if (linked) {
                FacilityBScreen_PrintPrompt(s, PROMPT_WAIT, 0);
            }
            // Step 3 finishes on the next frame. As picks is no longer 0, NextState then sends the
            // decision or fades out rather than switching sides.
            s->step = 3;
            return false;
        }
        FacilityBCursor_SetFrozen(&s->cursor, false);
        OpponentButtons(s);
        s->windows[5].framed = 1;
        FacilityBScreen_PrintPrompt(s, PROMPT_OPPONENT_SIDE, 0);
        s->step = 1;
        return false;
    }
    default:
        return true;
    }
}

// --- State 10

bool SwitchSide(FacilityBScreen *s)
{
    // Slides the current balls out and the other side's in, with the panel closing before and
    // opening after. FACILITY_B_FLAG_OWN_CHOSEN says which side is coming, so it must be settled
    // before this state begins.
    switch (s->step) {
    case 0:
        SetFlag(s, FACILITY_B_FLAG_BUSY, true);
        std::memset(s->windows, 0, sizeof s->windows);
        s->panelPalette = 1;
        FadePicturesToWhite(s);
        s->frames = 0;
        ++s->step;
        return false;
    case 1:
        if (++s->frames < 2) {
            return false;
        }
        FacilityBScreen_DeletePicture(s, 0);
        FacilityBScreen_PlayPanelAnimation(s, 1);
        s->panelPalette = 2;
        s->layer3Tilemap = 7;
        ++s->step;
        return false;
    case 2:
        if (FacilityBScreen_IsPanelAnimating(s)) {
            return false;
        }
        FacilityBScreen_RemovePanel(s);
        s->layer1Palette = 8;
        s->cover = 1;
        Sound_PlayEffect(kSoundSlide);
        ++s->step;
        return false;
    case 3:
        if (!FacilityBScreen_SlideBallsOut(s)) {
            return false;
        }
        Sound_StopEffect(kSoundSlide, 0);
        Sound_PlayEffect(kSoundArrive);
        s->paletteCounter = 8;
        FacilityBScreen_FreeBalls(s);
        // When linked, the player's side has 2 balls and the opposing side 4, so the count flips
        // with the side. It changes after the old balls are freed and before the new ones are
        // made. Without a link both sides have 3.
        if (Linked(s)) {
            s->ballCount = s->ballCount == 2 ? 4 : 2;
        }
        FacilityBScreen_CreateBalls(s, Flag(s, FACILITY_B_FLAG_OWN_CHOSEN));
        FacilityBScreen_ShiftBallsRight(s);
        Sound_PlayEffect(kSoundSlide);
        ++s->step;
        return false;
    case 4:
        if (!FacilityBScreen_SlideBallsIn(s)) {
            return false;
        }
        Sound_StopEffect(kSoundSlide, 0);
        Sound_PlayEffect(kSoundArrive);
        for (FacilityBBall &ball : s->balls) {
            ball.sprite.animation = FACILITY_B_ANIM_ARRIVED;
        }
        s->paletteCounter = 8;
        s->cover = 0;
        FacilityBScreen_PlayPanelAnimation(s, 0);
        ++s->step;
        return false;
    case 5:
        if (!FacilityBScreen_IsPanelAnimating(s)) {
            FacilityBScreen_RemovePanel(s);
            s->frames = 0;
            ++s->step;
        }
        return false;
    default:
        if (s->frames++ == 0) {
            s->layer3Tilemap = Linked(s) ? 11 : 5;
            if (Flag(s, FACILITY_B_FLAG_OWN_CHOSEN)) {
                FacilityBScreen_ShowPicture(s, 0, s->opponentParty, 0, 120, 43, 0);
            } else {
                // Uses the same index at which DrawOwnSide will place the cursor, so picture and
                // cursor agree.
                FacilityBScreen_ShowPicture(s, 0, s->playerParty, s->summaryIndex, 120, 43, 1);
            }
            FadePicturesFromWhite(s);
            s->panelPalette = 1;
            return false;
        }
        if (s->frames <= kFadeFrames) {
            return false;
        }
        s->panelPalette = 2;
        SetFlag(s, FACILITY_B_FLAG_BUSY, false);
        if (Linked(s)) {
            s->partnerRefresh = 1;
        }
        return true;
    }
}

// --- States 11-14

bool SendDecision(FacilityBScreen *s)
{
    // Step 0 repeats until the message is taken. After that the state waits for decisionCount,
    // which is raised outside this handler, to reach 2, so NextState judges receivedDecision only
    // once both decisions are in.
    if (s->step == 0) {
        if (FacilityBScreen_SendLinkMessage(s, 10) != 0) {
            s->step = 1;
        }
        return false;
    }
    if (s->decisionCount < 2) {
        return false;
    }
    // Reset so that a later exchange would start counting from zero.
    s->decisionCount = 0;
    return true;
}

bool SyncEnd(FacilityBScreen *s)
{
    if (s->step == 0) {
        FacilityBScreen_PrintPrompt(s, PROMPT_FINAL, 0);
        if (Linked(s)) {
            CommTiming_ClearSharedData();
            CommTiming_StartSync(kSyncEnd);
        }
        s->step = 1;
        return false;
    }
    // Without a link nothing is waited for, and the final prompt simply gets its frame before the
    // fade.
    if (Linked(s)) {
        if (CommTiming_IsSyncReached(kSyncEnd) == 0) {
            return false;
        }
        CommTiming_ClearSharedData();
    }
    return true;
}

bool FadeOut(FacilityBScreen *s)
{
    if (s->step == 0) {
        WipeOut();
        s->step = 1;
        return false;
    }
    return ScreenWipe_IsDone();
}

bool ShowPartnerSwap(FacilityBScreen *s)
{
    if (s->step == 0) {
        // ScreenMain can pull the player out of an open question when the partner's decision
        // arrives, so a menu may still be up here.
        if (s->menuOpen) {
            CloseMenu(s);
        }
        // Without options the text falls back to a delay of 1.
        const u8 speed = static_cast<u8>(s->options != nullptr ? Options_GetTextFrameDelay(s->options) : 1);
        // The partner's creature is in the second half of the shared party.
        s->windows[5] = { FACILITY_B_WINDOW_MESSAGE, 1, PROMPT_PARTNER_SWAP, 0, static_cast<u16>(s->pickList[0] + 2),
            s->pickList[1], speed };
        s->step = 1;
        return false;
    }
    return !FacilityBDisplay_IsPrinting(s);
}

using StateHandler = bool (*)(FacilityBScreen *);
// Indexed by the state number, so the order must match the FACILITY_B_STATE values. The array's
// size alone would not reveal two handlers in the wrong order.
constexpr StateHandler kStates[FACILITY_B_STATE_COUNT] = {
    RunIntro,
    ShowPage,
    ReturnFromSummary,
    RentalInput,
    ConfirmRentals,
    CancelConfirm,
    OwnSideInput,
    AskQuitOwn,
    OpponentSideInput,
    AskQuitOpponent,
    SwitchSide,
    SendDecision,
    SyncEnd,
    FadeOut,
    ShowPartnerSwap,
};

// The state after a finished one.
u8 NextState(FacilityBScreen *s)
{
    // Runs once, when a handler reports that it has finished, and decides from what that handler
    // left in picks and the flags. The leave flag is cleared as it is read, so that it can't steer
    // the following state as well.
    const bool linked = Linked(s);
    switch (s->state) {
    case FACILITY_B_STATE_INTRO:
    case FACILITY_B_STATE_SUMMARY:
        return FACILITY_B_STATE_PAGE;
    case FACILITY_B_STATE_PAGE:
        return s->kind == FACILITY_B_SCREEN_RENTAL ? FACILITY_B_STATE_RENTAL : FACILITY_B_STATE_OWN_SIDE;
    case FACILITY_B_STATE_RENTAL:
        if (Flag(s, FACILITY_B_FLAG_SUMMARY)) {
            return FACILITY_B_STATE_SUMMARY;
        }
        // The same comparison separates "pick another" from "confirm" here and "accepted" from
        // "refused" in the next case, which is why a refusal must lower picks.
        return s->picks == FacilityBScreen_GetPickCount(s->mode) ? FACILITY_B_STATE_CONFIRM : FACILITY_B_STATE_RENTAL;
    case FACILITY_B_STATE_CONFIRM:
        return s->picks == FacilityBScreen_GetPickCount(s->mode) ? FACILITY_B_STATE_FADE_OUT
                                                                 : FACILITY_B_STATE_CANCEL_CONFIRM;
    case FACILITY_B_STATE_CANCEL_CONFIRM:
        return FACILITY_B_STATE_RENTAL;
    case FACILITY_B_STATE_OWN_SIDE:
        if (Flag(s, FACILITY_B_FLAG_SUMMARY)) {
            return FACILITY_B_STATE_SUMMARY;
        }
        if (Flag(s, FACILITY_B_FLAG_LEAVE)) {
            SetFlag(s, FACILITY_B_FLAG_LEAVE, false);
            return FACILITY_B_STATE_QUIT_OWN;
        }
        return FACILITY_B_STATE_SWITCH_SIDE;
    case FACILITY_B_STATE_QUIT_OWN:
    case FACILITY_B_STATE_QUIT_OPPONENT:
        if (Flag(s, FACILITY_B_FLAG_LEAVE)) {
            SetFlag(s, FACILITY_B_FLAG_LEAVE, false);
            return s->state == FACILITY_B_STATE_QUIT_OWN ? FACILITY_B_STATE_OWN_SIDE : FACILITY_B_STATE_OPPONENT_SIDE;
        }
        if (linked) {
            SetFlag(s, FACILITY_B_FLAG_SWAP, false);
            return FACILITY_B_STATE_SEND_DECISION;
        }
        return FACILITY_B_STATE_FADE_OUT;
    case FACILITY_B_STATE_OPPONENT_SIDE:
        if (Flag(s, FACILITY_B_FLAG_LEAVE)) {
            SetFlag(s, FACILITY_B_FLAG_LEAVE, false);
            return FACILITY_B_STATE_QUIT_OPPONENT;
        }
        if (s->picks != 0) {
            return linked ? FACILITY_B_STATE_SEND_DECISION : FACILITY_B_STATE_FADE_OUT;
        }
        return FACILITY_B_STATE_SWITCH_SIDE;
    case FACILITY_B_STATE_SWITCH_SIDE:
        if (s->picks != 0) {
            return FACILITY_B_STATE_OPPONENT_SIDE;
        }
        // Returning to the player's side skips ShowPage, so the page is drawn here. The opponent's
        // side needs no such call, as its handler draws itself in step 0.
        DrawOwnSide(s);
        return FACILITY_B_STATE_OWN_SIDE;
    case FACILITY_B_STATE_SEND_DECISION:
        // A received decision of 1 means the partner's swap stands, and its message is shown
        // before the rooms meet at the final sync.
        return s->receivedDecision == 1 ? FACILITY_B_STATE_PARTNER_SWAP : FACILITY_B_STATE_SYNC_END;
    case FACILITY_B_STATE_PARTNER_SWAP:
        return FACILITY_B_STATE_SYNC_END;
    default:
        return FACILITY_B_STATE_FADE_OUT;
    }
}

// Counts both panels down once a frame. ScreenMain leaves this out while the summary runs.
void TickSprites(FacilityBScreen *s)
{
    for (FacilityBPanelSprite *p : { &s->panel, &s->partnerPanel }) {
        if (p->framesLeft > 0) {
            --p->framesLeft;
        }
    }
}

void WriteResults(const FacilityBScreen *s)
{
    if (s->results == nullptr) {
        return;
    }
    if (s->kind == FACILITY_B_SCREEN_RENTAL) {
        // Entries past the picks are not touched and keep the values FacilityB_OpenScreen copied
        // in.
        const u8 n = std::min<u8>(s->picks, FacilityBScreen_GetPickCount(s->mode));
        for (u8 i = 0; i < n; ++i) {
            s->results[i] = s->pickList[i];
        }
        return;
    }
    // For a swap, entry 0 is the player's own creature and entry 1 the one taken. Without one both
    // get FACILITY_B_NO_SWAP, so the choices left in pickList are not mistaken for a swap.
    const bool swap = (s->flags & FACILITY_B_FLAG_SWAP) != 0;
    s->results[0] = swap ? s->pickList[0] : FACILITY_B_NO_SWAP;
    s->results[1] = swap ? s->pickList[1] : FACILITY_B_NO_SWAP;
    // The partner's swap that stood, so this room makes it too: its creature
    // is in the second half of the shared party.
    if (!swap && s->receivedDecision == 1 && Facility_IsLinkMode(s->mode)) {
        // A partner's pick of 1 becomes 3, since the partner's two creatures follow this player's
        // two. The second entry is the creature taken and needs no shift.
        s->results[FACILITY_B_PARTNER_SWAP_RESULT] = static_cast<u16>(s->pickList[0] + 2);
        s->results[FACILITY_B_PARTNER_SWAP_RESULT + 1] = s->pickList[1];
    }
}

FacilityBScreen *ScreenOf(Process *process)
{
    return static_cast<FacilityBScreen *>(Process_GetData(process));
}

s32 ScreenInit(Process *process, u32 *)
{
    auto *args = static_cast<FacilityBScreenArgs *>(Process_GetArgs(process));
    if (args == nullptr || Heap_Create(HEAP_ID_APPLICATION, kHeap, FACILITY_B_SCREEN_HEAP_SIZE) == 0) {
        Facility_Log("facility B's screen could not start");
        return 1;
    }
    auto *s = static_cast<FacilityBScreen *>(Process_AllocData(process, sizeof(FacilityBScreen), kHeap));
    if (s == nullptr) {
        // ScreenExit returns early when there is no screen data, so the heap has to be given back
        // here.
        Heap_Destroy(kHeap);
        return 1;
    }
    // The handlers count on these zeros: no picks, no flags, step 0, the cursor on the first
    // creature and no summary running.
    std::memset(s, 0, sizeof *s);
    s->save = args->save;
    s->mode = args->mode;
    s->level = args->level;
    s->kind = args->kind == FACILITY_B_SCREEN_SWAP ? FACILITY_B_SCREEN_SWAP : FACILITY_B_SCREEN_RENTAL;
    s->playerParty = args->playerParty;
    s->opponentParty = args->opponentParty;
    s->results = args->results;
    s->options = s->save != nullptr ? SaveData_GetOptions(s->save) : nullptr;
    s->paletteCounter = 8;
    const bool linked = Linked(s);
    if (s->kind == FACILITY_B_SCREEN_RENTAL) {
        s->ballCount = 6;
    } else {
        // Positions are the creatures plus the buttons. The player's side adds one button, 2 + 1
        // or 3 + 1; the opponent's adds two, 4 + 2 when linked and 3 + 2 otherwise.
        s->ballCount = linked ? 2 : 3;
        s->ownPositions = linked ? 3 : 4;
        s->opponentPositions = linked ? 6 : 5;
    }
    // Parties shorter than the page keep the cursor on real creatures.
    const u32 have = s->playerParty != nullptr ? Party_GetCount(s->playerParty) : 0;
    if (have < s->ballCount) {
        Facility_Log("facility B's screen has %u creatures for %u balls", have, s->ballCount);
    }
    FacilityBScreen_LoadResources(s);
    if (linked) {
        // The entries and the live screen are in place before the command table is switched to
        // this screen, so a message arriving through it finds both.
        FacilityBScreen_RegisterLinkEntries();
        FacilityBScreen_SetLive(s);
        FacilityLink_SetCommandTable(s);
    }
    s->state = FACILITY_B_STATE_INTRO;
    return 1;
}

s32 ScreenMain(Process *process, u32 *)
{
    FacilityBScreen *s = ScreenOf(process);
    if (s == nullptr) {
        return 1;
    }
    // Once the partner's swap is in, a player still choosing is moved straight on to the decision
    // exchange. The test relies on the four swap page states being numbered in a row. A summary
    // being opened or shown is left to finish first, which the wipe flag tells.
    if (s->receivedDecision == 1 && s->state >= FACILITY_B_STATE_OWN_SIDE
        && s->state <= FACILITY_B_STATE_QUIT_OPPONENT && !Flag(s, FACILITY_B_FLAG_WIPE)) {
        s->state = FACILITY_B_STATE_SEND_DECISION;
        s->step = 0;
    }
    // An unknown state number becomes the fade out, so the table is never read past its end and
    // the screen still closes.
    const u8 state = s->state < FACILITY_B_STATE_COUNT ? s->state : static_cast<u8>(FACILITY_B_STATE_FADE_OUT);
    s->state = state;
    if (kStates[state](s)) {
        // Fading out is the only state that ends the screen; NextState follows each of the others.
        if (state == FACILITY_B_STATE_FADE_OUT) {
            return 1;
        }
        s->state = NextState(s);
        s->step = 0;
    }
    if (s->summary == nullptr) {
        TickSprites(s);
        FacilityBDisplay_Frame(s);
    }
    return 0;
}

s32 ScreenExit(Process *process, u32 *)
{
    FacilityBScreen *s = ScreenOf(process);
    if (s == nullptr) {
        return 1;
    }
    // The results are written first, while the screen's data still exists; the argument block they
    // go into outlives the screen.
    WriteResults(s);
    if (s->summary != nullptr) {
        Process_Free(s->summary);
    }
    if (s->summaryArgs != nullptr) {
        Heap_Free(s->summaryArgs);
    }
    // The live pointer is taken away before the screen is freed, so that it doesn't go on naming
    // memory that is gone.
    FacilityBScreen_SetLive(nullptr);
    if (FacilityLink_IsInstalledFor(s)) {
        FacilityLink_ReleaseContext(s);
        // The room's exchanges go on with the challenge's table.
        auto *args = static_cast<FacilityBScreenArgs *>(Process_GetArgs(process));
        // The table goes back to the challenge only if that challenge is still the live one.
        if (args != nullptr && FacilityB_IsLive(args->challenge)) {
            FacilityLink_SetCommandTable(args->challenge);
        }
    }
    FacilityBScreen_FreeResources(s);
    Process_FreeData(process);
    // The heap goes last, since the resources and the screen's data above were taken from it.
    Heap_Destroy(kHeap);
    return 1;
}

} // namespace

const ProcessTemplate FacilityBScreen_ProcessTemplate = { ScreenInit, ScreenMain, ScreenExit, -1 };

// How many rentals a player picks: two each in linked play, three alone. The rental states compare
// picks with this to know when a selection is complete.
u8 FacilityBScreen_GetPickCount(u8 mode)
{
    return Facility_IsLinkMode(mode) ? 2 : 3;
}

// A null block or an index past the results raises the assertion and gives 0, which is also a
// valid ball index, so callers must not read it as an error.
u16 FacilityBScreenArgs_GetResult(const FacilityBScreenArgs *args, u32 index)
{
    if (args == nullptr || index >= FACILITY_B_RENTALS) {
        Debug_AssertFailed();
        return 0;
    }
    return args->results[index];
}

void FacilityB_StoreScreenResults(FacilityBChallenge *b, const FacilityBScreenArgs *args)
{
    for (u32 i = 0; i < FACILITY_B_RENTALS; ++i) {
        b->screenResults[i] = FacilityBScreenArgs_GetResult(args, i);
    }
}

// Runs when the child app ends and is the end of the argument block's life: the results are copied
// into the challenge before the block is freed.
void FacilityB_OnScreenEnd(void *block)
{
    auto *args = static_cast<FacilityBScreenArgs *>(block);
    if (args == nullptr) {
        return;
    }
    if (args->challenge != nullptr) {
        FacilityB_StoreScreenResults(args->challenge, args);
    }
    Heap_Free(args);
}

// Allocates the argument block that ScreenInit reads and ScreenExit fills in;
// FacilityB_OnScreenEnd frees it. The parties are passed as pointers and stay the challenge's, so
// they must last as long as the screen. Returns false if there is no room for the block.
bool FacilityB_OpenScreen(FacilitySystem *system, FacilityBChallenge *b, u8 kind)
{
    auto *args = static_cast<FacilityBScreenArgs *>(Heap_AllocFromHead(FACILITY_HEAP, sizeof(FacilityBScreenArgs)));
    if (args == nullptr) {
        Facility_Log("no room for facility B's screen");
        return false;
    }
    std::memset(args, 0, sizeof *args);
    args->save = b->save;
    args->mode = b->mode;
    args->level = b->level;
    args->kind = kind;
    args->playerParty = b->playerParty;
    args->opponentParty = b->opponentParty;
    // The screen writes only what it decides; the rest keeps the challenge's.
    std::copy(std::begin(b->screenResults), std::end(b->screenResults), std::begin(args->results));
    // Lets the exit hand the link back to this challenge and the end callback store the results in
    // it.
    args->challenge = b;
    return FacilitySystem_StartChildApp(system, &FacilityBScreen_ProcessTemplate, args, 0, FacilityB_OnScreenEnd);
}
