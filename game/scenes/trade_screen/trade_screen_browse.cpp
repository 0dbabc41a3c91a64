// Browsing the two parties and the chain of dialog states: menus, the
// offer, the exchange both offered, the agreement and its refusals, and
// quitting. A decision takes effect only when both players sent the same.
#include "game/scenes/trade_screen/trade_screen_internal.h"

#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_hit.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/string_template.h"
#include "game/system/window/window_frame.h"

namespace {

constexpr u32 kHeap = TRADE_SCREEN_HEAP;
constexpr u32 kExchangeFrames = 21;
constexpr u16 kStandardFrameTile = 503;
constexpr u8 kStandardFramePalette = 11;
constexpr WindowTemplate kYesNoWindow = { 0, 25, 13, 6, 4, 3, 274 };

// Six candidates per slot and direction (up, down, left, right).
const u8 kNavigation[TRADE_SCREEN_SLOTS][4][6] = {
    { { 4, 2, 12, 12, 0, 0 }, { 2, 4, 12, 12, 0, 0 }, { 7, 6, 1, 0, 0, 0 }, { 1, 6, 7, 0, 0, 0 } },
    { { 5, 3, 12, 12, 0, 0 }, { 3, 5, 12, 12, 0, 0 }, { 0, 7, 6, 1, 0, 0 }, { 6, 7, 0, 1, 0, 0 } },
    { { 0, 0, 0, 0, 0, 0 }, { 4, 0, 0, 0, 0, 0 }, { 9, 8, 7, 6, 0, 0 }, { 3, 1, 0, 0, 0, 0 } },
    { { 1, 1, 1, 1, 0, 0 }, { 5, 1, 1, 1, 0, 0 }, { 2, 9, 8, 7, 0, 0 }, { 8, 9, 6, 6, 0, 0 } },
    { { 2, 2, 2, 2, 0, 0 }, { 0, 0, 0, 0, 0, 0 }, { 11, 10, 9, 8, 7, 6 }, { 5, 3, 1, 0, 0, 0 } },
    { { 3, 3, 3, 3, 0, 0 }, { 1, 1, 1, 1, 0, 0 }, { 4, 4, 4, 4, 0, 0 }, { 10, 8, 6, 0, 0, 0 } },
    { { 10, 8, 12, 0, 0, 0 }, { 8, 10, 12, 0, 0, 0 }, { 1, 0, 0, 0, 0, 0 }, { 7, 0, 1, 0, 0, 0 } },
    { { 12, 0, 0, 0, 0, 0 }, { 9, 12, 0, 0, 0, 0 }, { 6, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0, 0 } },
    { { 6, 0, 0, 0, 0, 0 }, { 10, 6, 0, 0, 0, 0 }, { 3, 2, 1, 0, 0, 0 }, { 9, 7, 0, 0, 0, 0 } },
    { { 7, 0, 0, 0, 0, 0 }, { 11, 12, 0, 0, 0, 0 }, { 8, 0, 0, 0, 0, 0 }, { 2, 0, 1, 0, 0, 0 } },
    { { 8, 0, 0, 0, 0, 0 }, { 6, 0, 0, 0, 0, 0 }, { 5, 4, 3, 2, 1, 0 }, { 11, 9, 7, 0, 0, 0 } },
    { { 9, 0, 0, 0, 0, 0 }, { 12, 0, 0, 0, 0, 0 }, { 10, 0, 0, 0, 0, 0 }, { 4, 2, 0, 0, 0, 0 } },
    { { 11, 9, 7, 6, 0, 0 }, { 7, 6, 0, 0, 0, 0 }, { 12, 0, 0, 0, 0, 0 }, { 12, 0, 0, 0, 0, 0 } },
};

// The first shape has index 0, the value TradeScreen_CheckPictureTouch compares with; the
// TOUCH_SHAPE_END entry closes the list and has to stay last.
const TouchShape kPictureRect[] = { { { 56, 136, 24, 104 } }, { { TOUCH_SHAPE_END, 0, 0, 0 } } };

using DialogStep = u32 (*)(TradeScreen *screen);

// A choice word of 0 is TRADE_DECISION_NONE, so both being non-zero means both decisions have
// arrived. The wait states test this first, so that a later mismatch means disagreement and not a
// decision still under way.
bool BothChose(const TradeScreen *screen)
{
    return screen->choices[0] != 0 && screen->choices[1] != 0;
}

bool BothChoseValue(const TradeScreen *screen, u32 value)
{
    return screen->choices[0] == value && screen->choices[1] == value;
}

// Each wait state calls this once it has compared the two words. Left in place, a pair of
// TRADE_DECISION_OFFER values would satisfy BothChose in the next wait, AgreeWait, before either
// player had answered, and would be taken for a refusal.
void ClearChoices(TradeScreen *screen)
{
    screen->choices[0] = 0;
    screen->choices[1] = 0;
}

void Message(TradeScreen *screen, u32 entry, StringTemplate *words)
{
    TradeScreen_ClearMessages(screen);
    TradeScreen_PrintMessage(screen, TRADE_WINDOW_MESSAGE, entry, 1, words);
}

void Decide(TradeScreen *screen, u32 decision)
{
    TradeScreen_SendIfChanged(screen, TRADE_CMD_DECISION, decision);
}

// Only notes the entry and switches the state; RefusalMessage prints it on the next step. The
// choice words are left alone, so the caller still has to clear them.
void Refuse(TradeScreen *screen, u32 entry)
{
    screen->refusalEntry = entry;
    screen->dialogState = TRADE_DIALOG_REFUSAL_MESSAGE;
}

// The own party keeps another non-egg creature when the offered one goes.
bool KeepsAnother(const TradeScreen *screen)
{
    const u32 count = Party_GetCount(screen->own);
    u32 eggs = 0;
    for (u32 slot = 0; slot < count && slot < TRADE_SCREEN_SIDE_SLOTS; slot++) {
        if (slot != screen->cursor && screen->slots[slot].egg != 0) {
            eggs++;
        }
    }
    // The 1 stands for the offered creature, which the loop leaves out. With three in the party,
    // the cursor on slot 0 and eggs in slots 1 and 2, eggs is 2 and 3 equals 2 + 1, so the trade
    // is refused. If slot 2 holds no egg, 3 differs from 1 + 1 and it may go ahead. A party of one
    // always fails.
    return count != eggs + 1;
}

// 1 for the first bad creature in the own party, 2 in the partner's.
u32 FindBadEgg(const TradeScreen *screen)
{
    // Looks through both whole parties and not just the two offered creatures. The own side comes
    // first, so 1 is returned when both sides have a bad one. Side 1, slot 2 reads summary 8; the
    // quit entry 12 is never reached.
    for (u32 side = 0; side < 2; side++) {
        for (u32 slot = 0; slot < TRADE_SCREEN_SIDE_SLOTS; slot++) {
            const TradeSlotSummary &summary = screen->slots[side * TRADE_SCREEN_SIDE_SLOTS + slot];
            if (summary.species != 0 && summary.bad != 0) {
                return side + 1;
            }
        }
    }
    return 0;
}

// Slots 6-11 map to the partner's party positions 0-5, so slot 8 is position 2. For a bad
// creature, or a position past the party count, the template word keeps what it held before, and
// no creature data is read.
void SetNickname(TradeScreen *screen, StringTemplate *words, u32 templateSlot, u32 slot)
{
    Party *party = TradeScreen_PartyOf(screen, slot);
    const u32 index = slot % TRADE_SCREEN_SIDE_SLOTS;
    if (party != nullptr && index < Party_GetCount(party) && screen->slots[slot].bad == 0) {
        StringTemplate_SetNickname(words, templateSlot, Creature_GetBoxForm(Party_GetCreature(party, index)));
    }
}

void OpenMenu(TradeScreen *screen, u32 window, const u32 *entries, u32 count)
{
    screen->choiceList = StringList_New(count, kHeap);
    if (screen->choiceList == nullptr || screen->messages == nullptr || !Window_IsInUse(&screen->windows[window])) {
        return;
    }
    for (u32 i = 0; i < count; i++) {
        // The value of a row is its position, not its message entry, so the answer states compare
        // with 0, 1 and so on. Reordering a caller's entries array means changing its answer state
        // too.
        StringList_AddFromMessage(screen->choiceList, screen->messages, entries[i], static_cast<intptr_t>(i));
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_DrawStandard(&screen->windows[window], 1, kStandardFrameTile, kStandardFramePalette);
    }
    ChoiceMenuTemplate t {};
    t.items = screen->choiceList;
    t.window = &screen->windows[window];
    t.font = 0;
    t.columnCount = 1;
    t.rowCount = static_cast<u8>(count);
    screen->choiceMenu = ChoiceMenu_NewAndCopy(&t, 8, 0, 0, kHeap, INPUT_KEY_B);
}

// The chosen value, MENU_CANCELLED, or MENU_NOTHING_CHOSEN while open. The
// menu and its list are freed once it answered.
intptr_t AnswerMenu(TradeScreen *screen, u32 window)
{
    // This is also the way out when OpenMenu could not build a menu: the answer state sees a
    // cancel and returns to the prompt instead of waiting for input that cannot come.
    if (screen->choiceMenu == nullptr) {
        return MENU_CANCELLED;
    }
    const intptr_t answer = ChoiceMenu_ProcessInput(screen->choiceMenu);
    if (answer == MENU_NOTHING_CHOSEN) {
        return answer;
    }
    // The menu goes before its list because its template was given a pointer to that list.
    ChoiceMenu_Free(screen->choiceMenu, nullptr);
    screen->choiceMenu = nullptr;
    if (screen->choiceList != nullptr) {
        StringList_Free(screen->choiceList);
        screen->choiceList = nullptr;
    }
    WindowFrame_ClearStandard(&screen->windows[window], 0);
    Window_ClearAndCopyToVram(&screen->windows[window]);
    return answer;
}

u32 Browse(TradeScreen *screen)
{
    const u32 pressed = Input_NewKeys();
    // B only moves the cursor to the quit button; the question still needs a press of A there.
    // Returning here also drops any direction or A pressed in the same frame.
    if ((pressed & INPUT_KEY_B) != 0) {
        Sound_PlayEffect(TRADE_SOUND_MOVE);
        screen->cursor = TRADE_SCREEN_QUIT_SLOT;
        TradeScreen_UpdatePanels(screen);
        TradeScreen_PlaceCursors(screen);
        return TRADE_BROWSE_STAY;
    }
    const u32 before = screen->pendingDirection;
    const u32 repeat = Input_RepeatKeys();
    // One direction is kept per frame, with right before left, down and up, so right and down held
    // together move right. TradeScreen_RunBrowse carries out the move after this step.
    if ((repeat & INPUT_KEY_RIGHT) != 0) {
        screen->pendingDirection = 4;
    } else if ((repeat & INPUT_KEY_LEFT) != 0) {
        screen->pendingDirection = 3;
    } else if ((repeat & INPUT_KEY_DOWN) != 0) {
        screen->pendingDirection = 2;
    } else if ((repeat & INPUT_KEY_UP) != 0) {
        screen->pendingDirection = 1;
    }
    // A counts only when no direction is waiting, because the move happens after the state is
    // chosen. With A and right together on slot 5, the own menu would otherwise open while the
    // cursor moved on to a partner slot such as 10.
    if ((pressed & INPUT_KEY_A) != 0 && before == 0 && screen->pendingDirection == 0) {
        screen->dialogState = screen->cursor == TRADE_SCREEN_QUIT_SLOT ? TRADE_DIALOG_QUIT_QUESTION
            : screen->cursor < TRADE_SCREEN_SIDE_SLOTS                 ? TRADE_DIALOG_OWN_MENU
                                                                       : TRADE_DIALOG_PARTNER_MENU;
    }
    return TRADE_BROWSE_STAY;
}

u32 QuitQuestion(TradeScreen *screen)
{
    Message(screen, TRADE_MSG_QUIT_QUESTION, screen->slotWords);
    screen->dialogState = TRADE_DIALOG_QUIT_ANSWER;
    return TRADE_BROWSE_STAY;
}

// An answer of -1 matches neither branch, so the state simply runs again next frame. Yes sends the
// decision but does not leave yet; QuitWait holds until the partner's decision is in.
u32 QuitAnswer(TradeScreen *screen)
{
    const s32 answer = TradeScreen_RunYesNo(screen);
    if (answer == 0) {
        Message(screen, TRADE_MSG_QUITTING, screen->slotWords);
        Decide(screen, TRADE_DECISION_QUIT);
        screen->traded = 0;
        screen->dialogState = TRADE_DIALOG_QUIT_WAIT;
    } else if (answer == -2) {
        TradeScreen_ShowPrompt(screen);
    }
    return TRADE_BROWSE_STAY;
}

// If one player quits while the other offers, the words are 1 and 2. This side then shows the
// refused quit and the partner's OfferWait shows a refusal, so both return to browsing without
// another command.
u32 QuitWait(TradeScreen *screen)
{
    if (!BothChose(screen)) {
        return TRADE_BROWSE_STAY;
    }
    if (BothChoseValue(screen, TRADE_DECISION_QUIT)) {
        screen->dialogState = TRADE_DIALOG_LEAVE;
    } else {
        Refuse(screen, TRADE_MSG_QUIT_REFUSED);
    }
    ClearChoices(screen);
    return TRADE_BROWSE_STAY;
}

u32 OwnMenu(TradeScreen *screen)
{
    SetNickname(screen, screen->smallWords, 0, screen->cursor);
    TradeScreen_ClearMessages(screen);
    TradeScreen_PrintMessage(screen, TRADE_WINDOW_QUESTION, TRADE_MSG_MENU_QUESTION, 1, screen->smallWords);
    const u32 entries[] = { TRADE_MSG_SUMMARY, TRADE_MSG_OFFER, TRADE_MSG_CANCEL };
    OpenMenu(screen, TRADE_WINDOW_OWN_MENU, entries, 3);
    screen->dialogState = TRADE_DIALOG_OWN_ANSWER;
    return TRADE_BROWSE_STAY;
}

// Row 0 is the summary and row 1 the offer; the cancel row and MENU_CANCELLED both fall through to
// the prompt. For the summary the prompt is restored first, which sets the state to browsing, so
// the screen resumes there afterwards.
u32 OwnAnswer(TradeScreen *screen)
{
    const intptr_t answer = AnswerMenu(screen, TRADE_WINDOW_OWN_MENU);
    if (answer == MENU_NOTHING_CHOSEN) {
        return TRADE_BROWSE_STAY;
    }
    if (answer == 0) {
        TradeScreen_ShowPrompt(screen);
        return TRADE_BROWSE_SUMMARY;
    }
    if (answer == 1) {
        Message(screen, TRADE_MSG_WAITING, screen->slotWords);
        screen->dialogState = TRADE_DIALOG_OFFER;
    } else {
        TradeScreen_ShowPrompt(screen);
    }
    return TRADE_BROWSE_STAY;
}

u32 Offer(TradeScreen *screen)
{
    Message(screen, TRADE_MSG_WAITING, screen->slotWords);
    Decide(screen, TRADE_DECISION_OFFER);
    screen->dialogState = TRADE_DIALOG_OFFER_WAIT;
    return TRADE_BROWSE_STAY;
}

u32 OfferWait(TradeScreen *screen)
{
    if (!BothChose(screen)) {
        return TRADE_BROWSE_STAY;
    }
    if (BothChoseValue(screen, TRADE_DECISION_OFFER)) {
        TradeScreen_StartExchange(screen);
        screen->dialogState = TRADE_DIALOG_EXCHANGE;
    } else {
        Refuse(screen, TRADE_MSG_REFUSED);
    }
    ClearChoices(screen);
    return TRADE_BROWSE_STAY;
}

u32 Exchange(TradeScreen *screen)
{
    // Counted up before the step, so from a counter of 0 the path steps receive 1 to 21, and the
    // trade question follows the step for 21.
    screen->exchangeFrame++;
    TradeScreen_StepExchange(screen, screen->exchangeFrame);
    if (screen->exchangeFrame >= kExchangeFrames) {
        screen->dialogState = TRADE_DIALOG_TRADE_QUESTION;
    }
    return TRADE_BROWSE_STAY;
}

u32 TradeQuestion(TradeScreen *screen)
{
    SetNickname(screen, screen->smallWords, 0, screen->cursor);
    SetNickname(screen, screen->smallWords, 1, screen->partnerCursor);
    Message(screen, TRADE_MSG_TRADE_QUESTION, screen->smallWords);
    screen->dialogState = TRADE_DIALOG_TRADE_ANSWER;
    return TRADE_BROWSE_STAY;
}

// Sets traded before the partner's answer is known; AgreeWait takes it back to 0 if the two
// decisions differ.
void Agree(TradeScreen *screen)
{
    Decide(screen, TRADE_DECISION_AGREE);
    screen->traded = 1;
    Message(screen, TRADE_MSG_WAITING, screen->slotWords);
}

void Disagree(TradeScreen *screen)
{
    Message(screen, TRADE_MSG_WAITING, screen->slotWords);
    Decide(screen, TRADE_DECISION_REFUSE);
}

u32 TradeAnswer(TradeScreen *screen)
{
    const s32 answer = TradeScreen_RunYesNo(screen);
    if (answer == -1) {
        return TRADE_BROWSE_STAY;
    }
    // Set up front because every outcome except the capsule question ends in this wait. Each of
    // those paths must also send a decision: the partner's AgreeWait needs two non-zero words, and
    // a silent return would leave both players waiting.
    screen->dialogState = TRADE_DIALOG_AGREE_WAIT;
    if (answer != 0) {
        Disagree(screen);
        return TRADE_BROWSE_STAY;
    }
    // No message is printed here. AgreeWait repeats the test once both decisions are in and then
    // picks TRADE_MSG_LAST_CREATURE.
    if (!KeepsAnother(screen)) {
        Decide(screen, TRADE_DECISION_REFUSE);
        return TRADE_BROWSE_STAY;
    }
    const u32 bad = FindBadEgg(screen);
    if (bad != 0) {
        Message(screen, bad == 1 ? TRADE_MSG_OWN_BAD_EGG : TRADE_MSG_PARTNER_BAD_EGG, screen->slotWords);
        Decide(screen, TRADE_DECISION_REFUSE);
        return TRADE_BROWSE_STAY;
    }
    // Nothing is sent yet on this path; CapsuleAnswer sends the agreement or the refusal, and the
    // partner keeps waiting until then.
    if (screen->slots[screen->cursor].capsule != 0) {
        screen->dialogState = TRADE_DIALOG_CAPSULE_QUESTION;
        return TRADE_BROWSE_STAY;
    }
    Agree(screen);
    return TRADE_BROWSE_STAY;
}

u32 CapsuleQuestion(TradeScreen *screen)
{
    Message(screen, TRADE_MSG_CAPSULE, screen->smallWords);
    screen->dialogState = TRADE_DIALOG_CAPSULE_ANSWER;
    return TRADE_BROWSE_STAY;
}

u32 CapsuleAnswer(TradeScreen *screen)
{
    const s32 answer = TradeScreen_RunYesNo(screen);
    if (answer == -1) {
        return TRADE_BROWSE_STAY;
    }
    if (answer == 0) {
        Agree(screen);
    } else {
        Disagree(screen);
    }
    screen->dialogState = TRADE_DIALOG_AGREE_WAIT;
    return TRADE_BROWSE_STAY;
}

u32 AgreeWait(TradeScreen *screen)
{
    if (!BothChose(screen)) {
        return TRADE_BROWSE_STAY;
    }
    if (BothChoseValue(screen, TRADE_DECISION_AGREE)) {
        screen->dialogState = TRADE_DIALOG_COMMIT;
    } else {
        // Reached with agree against refuse, 3 and 4, as well as when both refused. The flag has
        // to be cleared here because Agree may already have set it on this side.
        screen->traded = 0;
        Refuse(screen, KeepsAnother(screen) ? TRADE_MSG_REFUSED : TRADE_MSG_LAST_CREATURE);
    }
    ClearChoices(screen);
    return TRADE_BROWSE_STAY;
}

u32 RefusalMessage(TradeScreen *screen)
{
    Message(screen, screen->refusalEntry, screen->slotWords);
    screen->dialogState = TRADE_DIALOG_WAIT_FOR_A;
    return TRADE_BROWSE_STAY;
}

u32 WaitForA(TradeScreen *screen)
{
    if ((Input_NewKeys() & INPUT_KEY_A) != 0) {
        // Runs after refused quits and offers as well as refused agreements, so it is also called
        // when no exchange movement took place.
        TradeScreen_RestoreAfterRefusal(screen);
        TradeScreen_ShowPrompt(screen);
    }
    return TRADE_BROWSE_STAY;
}

u32 PartnerMenu(TradeScreen *screen)
{
    SetNickname(screen, screen->smallWords, 0, screen->cursor);
    TradeScreen_ClearMessages(screen);
    TradeScreen_PrintMessage(screen, TRADE_WINDOW_QUESTION, TRADE_MSG_MENU_QUESTION, 1, screen->smallWords);
    const u32 entries[] = { TRADE_MSG_SUMMARY, TRADE_MSG_CANCEL };
    OpenMenu(screen, TRADE_WINDOW_PARTNER_MENU, entries, 2);
    screen->dialogState = TRADE_DIALOG_PARTNER_ANSWER;
    return TRADE_BROWSE_STAY;
}

u32 PartnerAnswer(TradeScreen *screen)
{
    const intptr_t answer = AnswerMenu(screen, TRADE_WINDOW_PARTNER_MENU);
    if (answer == MENU_NOTHING_CHOSEN) {
        return TRADE_BROWSE_STAY;
    }
    // Called before the answer is looked at, so the state is back to browsing on every path,
    // including the one that opens the summary.
    TradeScreen_ShowPrompt(screen);
    // A bad creature has no summary to show.
    if (answer == 0 && screen->slots[screen->cursor].bad == 0) {
        return TRADE_BROWSE_SUMMARY;
    }
    return TRADE_BROWSE_STAY;
}

// Indexed directly by TradeDialogState, so the order must match the enum: entry 14 is
// TRADE_DIALOG_COMMIT. The size is fixed by TRADE_DIALOG_LEAVE, so a state added before it without
// a function here would leave a null pointer to be called.
const DialogStep kDialog[TRADE_DIALOG_LEAVE] = {
    Browse,
    QuitQuestion,
    QuitAnswer,
    QuitWait,
    OwnMenu,
    OwnAnswer,
    Offer,
    OfferWait,
    Exchange,
    TradeQuestion,
    TradeAnswer,
    CapsuleQuestion,
    CapsuleAnswer,
    AgreeWait,
    TradeScreen_RunCommit,
    RefusalMessage,
    WaitForA,
    PartnerMenu,
    PartnerAnswer,
};

u32 RunDialog(TradeScreen *screen)
{
    if (screen->dialogState < TRADE_DIALOG_LEAVE) {
        return kDialog[screen->dialogState](screen);
    }
    // States from TRADE_DIALOG_LEAVE up to TRADE_DIALOG_FINAL_WAIT share one function, which tells
    // them apart itself. Values beyond the enum fall back to browsing.
    if (screen->dialogState < TRADE_DIALOG_COUNT) {
        return TradeScreen_RunLeave(screen);
    }
    screen->dialogState = TRADE_DIALOG_BROWSE;
    return TRADE_BROWSE_STAY;
}

} // namespace

// Directions are 1 up, 2 down, 3 left and 4 right. With any other direction the slot is returned
// unchanged, which the caller treats as no move.
u32 TradeScreen_NextSlot(const TradeScreen *screen, u32 slot, u32 direction)
{
    if (slot >= TRADE_SCREEN_SLOTS || direction < 1 || direction > 4) {
        return slot < TRADE_SCREEN_SLOTS ? slot : 0;
    }
    // Candidates are in order of preference and the first occupied one wins. Up from slot 0 tries
    // 4, 2, 12: with slots 0 to 2 filled it lands on 2, with only slot 0 filled on the quit
    // button, whose species of 1 makes it count. The zeros that fill up a row are not end marks
    // but slot 0 itself.
    for (u8 candidate : kNavigation[slot][direction - 1]) {
        if (screen->slots[candidate].species != 0) {
            return candidate;
        }
    }
    return 0;
}

u32 TradeScreen_RunBrowse(TradeScreen *screen)
{
    screen->browseResult = RunDialog(screen);
    // Leaving or opening the summary skips the cursor work and the cursor command for this frame.
    if (screen->browseResult == TRADE_BROWSE_LEAVE || screen->browseResult == TRADE_BROWSE_SUMMARY) {
        return screen->browseResult;
    }
    if (screen->pendingDirection != 0) {
        // Only the Browse step raises a direction in this file, so the cursor stays on the offered
        // creature while the menu, offer and agreement states run. KeepsAnother and the capsule
        // check depend on that.
        const u32 next = TradeScreen_NextSlot(screen, screen->cursor, screen->pendingDirection);
        if (next != screen->cursor) {
            Sound_PlayEffect(TRADE_SOUND_MOVE);
            screen->cursor = next;
            TradeScreen_UpdatePanels(screen);
        }
        TradeScreen_PlaceCursors(screen);
        screen->pendingDirection = 0;
    }
    TradeScreen_PlaceCursors(screen);
    TradeScreen_PulseCursorColour(screen);
    // Comes after the move, so the partner receives the new position in the same frame's command.
    TradeScreen_SendIfChanged(screen, TRADE_CMD_CURSOR, screen->cursor);
    return TRADE_BROWSE_STAY;
}

// Returns -1 while the question is open, 0 for yes and -2 for no. The first call only builds the
// menu, so an answer takes at least a second call; callers must call again each frame while they
// get -1.
s32 TradeScreen_RunYesNo(TradeScreen *screen)
{
    if (screen->yesNoStep == 0) {
        screen->yesNo = screen->bgConfig != nullptr
            ? ChoiceMenu_NewYesNo(screen->bgConfig, &kYesNoWindow, kStandardFrameTile, kStandardFramePalette, kHeap)
            : nullptr;
        screen->yesNoStep = 1;
        return -1;
    }
    // Without a menu (no layers) the question counts as answered no.
    const intptr_t answer = screen->yesNo != nullptr ? ChoiceMenu_ProcessYesNo(screen->yesNo, kHeap) : MENU_CANCELLED;
    if (answer == MENU_NOTHING_CHOSEN) {
        return -1;
    }
    screen->yesNo = nullptr;
    // Back to 0 so that the next question builds its own menu.
    screen->yesNoStep = 0;
    return answer == 0 ? 0 : -2;
}

// Ends whatever dialog was running as well as printing the prompt, so a caller that wants another
// state must set it afterwards.
void TradeScreen_ShowPrompt(TradeScreen *screen)
{
    TradeScreen_ClearMessages(screen);
    TradeScreen_PrintMessage(screen, TRADE_WINDOW_PROMPT, TRADE_MSG_PROMPT, 0, screen->slotWords);
    screen->dialogState = TRADE_DIALOG_BROWSE;
}

void TradeScreen_CheckPictureTouch(TradeScreen *screen)
{
    // Only the own side reacts to touch: partner slots 6-11 and the quit button 12 return here.
    if (screen->cursor >= TRADE_SCREEN_SIDE_SLOTS) {
        return;
    }
    const TradeSlotSummary &summary = screen->slots[screen->cursor];
    if (summary.species == 0 || summary.egg != 0 || summary.bad != 0) {
        return;
    }
    // 0 is the index of the touched shape, not a result of nothing touched.
    if (Touch_GetPressedRect(kPictureRect) == 0) {
        TradeScreen_PlayPictureVoice(screen);
    }
}
