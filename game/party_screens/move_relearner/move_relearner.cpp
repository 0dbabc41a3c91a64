/*
 * Drives the move relearner as a state machine that handles one state per call of main. Prints and
 * fades don't block: they store the state to go to in nextState and park in a wait state until the
 * text or the wipe is done. When the creature already knows four moves, the screen is torn down,
 * the summary screen runs as a child process to pick a slot, and the screen is rebuilt for the
 * next question. The outcome and the replaced slot go back to the caller through the argument
 * record.
 */
#include "game/party_screens/move_relearner/move_relearner.h"

#include "game/data/creature/creature_moves.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/party_screens/move_relearner/move_relearner_internal.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kHeapSize = 0x20000;
constexpr u32 kSoundCursor = 1501;
// Move slots run from 0 to 3, so 4 means none was chosen; the checks for a slot below 4 or above 3
// depend on it.
constexpr u8 kNoSlot = 4;
constexpr u8 kSummaryPages[] = { 3, 5 };

// The numbers go unchanged into the message log and to the screen's printing, so renumbering an
// entry changes what both receive.
enum MessageKind : u8 {
    KIND_PROMPT = 0,
    KIND_TEACH = 1,
    KIND_GIVE_UP = 2,
    KIND_LEARNED = 3,
    KIND_FORGET_ONE = 4,
    KIND_FORGOT = 5,
    KIND_LEARNED_AFTER_FORGET = 6,
    KIND_GIVE_UP_NEW = 7,
    KIND_NOT_LEARNED = 8,
    KIND_FORGET_THIS = 10,
};

// The log is a ring: message n lands at n % MOVE_RELEARNER_LOG and overwrites the oldest one,
// while messageCount keeps the running total.
void Print(MoveRelearner *relearner, u8 kind)
{
    relearner->messages[relearner->messageCount % MOVE_RELEARNER_LOG] = kind;
    ++relearner->messageCount;
    MoveRelearnerScreen_PrintMessage(relearner, kind);
}

// The yes/no box opens only after the text has finished: WAIT_PRINT leads to OPEN_YES_NO, then to
// YES_NO. questionKind tells Answer which question the reply belongs to.
void Ask(MoveRelearner *relearner, u8 kind, u8 question)
{
    Print(relearner, kind);
    relearner->questionKind = question;
    relearner->nextState = RELEARNER_STATE_OPEN_YES_NO;
    relearner->state = RELEARNER_STATE_WAIT_PRINT;
}

void PrintThen(MoveRelearner *relearner, u8 kind, u32 next)
{
    Print(relearner, kind);
    relearner->nextState = next;
    relearner->state = RELEARNER_STATE_WAIT_PRINT;
}

// Only starts the wipe. The caller must enter WAIT_FADE itself, as FadeThen does, or the next
// state would run while the screen is still changing.
void Fade(bool opening)
{
    const u32 type = opening ? SCREEN_WIPE_TYPE_BRIGHTNESS_IN : SCREEN_WIPE_TYPE_BRIGHTNESS_OUT;
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, 6, 1, MOVE_RELEARNER_HEAP);
}

void FadeThen(MoveRelearner *relearner, bool opening, u32 next)
{
    Fade(opening);
    relearner->nextState = next;
    relearner->state = RELEARNER_STATE_WAIT_FADE;
}

// BackToList undoes this when the player returns to the list: palette 0 for the cursor, and scroll
// arrows worked out afresh.
void HideForQuestion(MoveRelearner *relearner)
{
    relearner->cursorPalette = 1;
    relearner->upArrowShown = false;
    relearner->downArrowShown = false;
}

void BackToList(MoveRelearner *relearner)
{
    Print(relearner, KIND_PROMPT);
    relearner->cursorPalette = 0;
    relearner->pageArrowsShown = true;
    MoveRelearner_UpdateScrollArrows(relearner);
    relearner->state = RELEARNER_STATE_LIST;
}

// Shared by the first opening and the return from the summary. Both callers go on to WAIT_FADE, so
// no input is read until the opening fade ends.
void SetUpScreen(MoveRelearner *relearner)
{
    MoveRelearnerScreen_Setup(relearner);
    Fade(true);
    MoveRelearner_DrawPage(relearner);
}

void ListInput(MoveRelearner *relearner)
{
    MoveRelearnerArgs *args = relearner->args;
    const u32 keys = Input_NewKeys();
    if ((keys & (INPUT_KEY_LEFT | INPUT_KEY_RIGHT)) != 0) {
        Sound_PlayEffect(kSoundCursor);
        // With two pages, left and right both just flip the flag between 0 and 1; Init has already
        // cut it down to that bit.
        args->flag ^= 1;
        MoveRelearner_DrawPage(relearner);
        return;
    }
    if ((keys & (INPUT_KEY_UP | INPUT_KEY_DOWN)) != 0) {
        // Kept because moving the cursor can also change listPosition. The comparison below then
        // redraws the whole list only if it scrolled, while the details are redrawn on any
        // successful move.
        const u32 oldScroll = args->listPosition;
        if (MoveRelearner_MoveCursor(relearner, (keys & INPUT_KEY_DOWN) != 0)) {
            Sound_PlayEffect(kSoundCursor);
            MoveRelearner_ScrollRowIcons(relearner, oldScroll);
            if (args->listPosition != oldScroll) {
                MoveRelearnerScreen_DrawList(relearner);
            }
            MoveRelearner_DrawDetails(relearner);
        }
        MoveRelearner_UpdateScrollArrows(relearner);
        return;
    }
    // B is looked at before A, so pressing both in the same frame counts as cancelling.
    const bool cancel = (keys & INPUT_KEY_B) != 0;
    if (!cancel && (keys & INPUT_KEY_A) == 0) {
        return;
    }
    Sound_PlayEffect(kSoundCursor);
    HideForQuestion(relearner);
    // An id the move table does not hold is never taught.
    if (cancel || !MoveRelearner_IsTeachable(MoveRelearner_SelectedMove(relearner))) {
        Ask(relearner, KIND_GIVE_UP, RELEARNER_ASK_GIVE_UP);
    } else if (MoveRelearner_CountKnownMoves(args->creature) == 4) {
        Ask(relearner, KIND_FORGET_ONE, RELEARNER_ASK_FORGET_ONE);
    } else {
        Ask(relearner, KIND_TEACH, RELEARNER_ASK_TEACH);
    }
}

// Turns a reply into the next state. Answering no to "forget one" asks about giving up the new
// move, and no to that asks "forget one" again, so the two alternate until one gets a yes.
void Answer(MoveRelearner *relearner, bool yes)
{
    relearner->yesNoOpen = false;
    MoveRelearnerArgs *args = relearner->args;
    switch (relearner->questionKind) {
    case RELEARNER_ASK_TEACH:
        if (yes) {
            // Takes the first free slot, counting on known moves filling the slots from 0: with
            // two known, in slots 0 and 1, the new one goes to slot 2.
            args->replacedSlot = static_cast<u8>(MoveRelearner_CountKnownMoves(args->creature));
            PrintThen(relearner, KIND_LEARNED, RELEARNER_STATE_TEACH);
        } else {
            BackToList(relearner);
        }
        break;
    case RELEARNER_ASK_GIVE_UP:
        if (yes) {
            args->result = MOVE_RELEARNER_GAVE_UP;
            relearner->state = RELEARNER_STATE_CLOSE;
        } else {
            BackToList(relearner);
        }
        break;
    case RELEARNER_ASK_FORGET_ONE:
        if (yes) {
            // No fade is started here. WAIT_FADE passes as soon as the last wipe is done, and
            // CLOSE_FOR_SUMMARY then starts the closing fade.
            relearner->nextState = RELEARNER_STATE_CLOSE_FOR_SUMMARY;
            relearner->state = RELEARNER_STATE_WAIT_FADE;
        } else {
            Ask(relearner, KIND_GIVE_UP_NEW, RELEARNER_ASK_GIVE_UP_NEW);
        }
        break;
    case RELEARNER_ASK_GIVE_UP_NEW:
        if (yes) {
            args->result = MOVE_RELEARNER_GAVE_UP;
            PrintThen(relearner, KIND_NOT_LEARNED, RELEARNER_STATE_CLOSE);
        } else {
            Ask(relearner, KIND_FORGET_ONE, RELEARNER_ASK_FORGET_ONE);
        }
        break;
    // RELEARNER_ASK_FORGET_THIS lands here, asked once the summary has returned a slot. A no
    // reopens the summary to choose another move.
    default:
        if (yes) {
            PrintThen(relearner, KIND_FORGOT, RELEARNER_STATE_LEARNED_AFTER_FORGET);
        } else {
            relearner->nextState = RELEARNER_STATE_CLOSE_FOR_SUMMARY;
            relearner->state = RELEARNER_STATE_WAIT_FADE;
        }
        break;
    }
}

void YesNoInput(MoveRelearner *relearner)
{
    if (relearner->yesNo != nullptr) {
        const s32 answer = MoveRelearnerScreen_ProcessYesNo(relearner);
        // A negative value means the player hasn't decided yet; 0 is yes and anything above it is
        // no.
        if (answer >= 0) {
            Answer(relearner, answer == 0);
        }
        return;
    }
    // Without a screen the question still takes its keys.
    const u32 keys = Input_NewKeys();
    if ((keys & (INPUT_KEY_UP | INPUT_KEY_DOWN)) != 0) {
        // Cursor 0 is yes and 1 is no, so up and down both switch between the two.
        relearner->yesNoCursor ^= 1;
        Sound_PlayEffect(kSoundCursor);
        return;
    }
    if ((keys & INPUT_KEY_A) != 0) {
        Sound_PlayEffect(kSoundCursor);
        Answer(relearner, relearner->yesNoCursor == 0);
    } else if ((keys & INPUT_KEY_B) != 0) {
        Sound_PlayEffect(kSoundCursor);
        Answer(relearner, false);
    }
}

// Needs replacedSlot set beforehand, either by Answer for a free slot or by RunSummary for a
// forgotten move. A slot of 4 or an unteachable move reports giving up and leaves the creature
// unchanged.
void TeachMove(MoveRelearner *relearner)
{
    MoveRelearnerArgs *args = relearner->args;
    const u16 move = MoveRelearner_SelectedMove(relearner);
    if (MoveRelearner_IsTeachable(move) && args->replacedSlot < 4) {
        // No PP-ups and the move's base PP.
        Creature_SetMoveSlot(args->creature, move, args->replacedSlot);
        args->result = MOVE_RELEARNER_TAUGHT;
    } else {
        args->result = MOVE_RELEARNER_GAVE_UP;
    }
}

// Runs after the closing fade. The summary's arguments live inside the relearner, not on the
// stack, because the child process uses them over many frames and RunSummary reads the choice from
// them after the child is freed.
void StartSummary(MoveRelearner *relearner)
{
    SummaryScreenArgs *summary = &relearner->summaryArgs;
    std::memset(summary, 0, sizeof *summary);
    summary->creatures = relearner->args->creature;
    summary->options = relearner->args->options;
    summary->kind = SUMMARY_KIND_CREATURES;
    summary->mode = SUMMARY_MODE_LEARN_MOVE;
    summary->count = 1;
    summary->index = 0;
    summary->moveToLearn = MoveRelearner_SelectedMove(relearner);
    summary->recordedCry = nullptr;
    summary->contestPages = 1;
    // Starts as "none", so a summary that ends without choosing reads as no slot.
    summary->chosenSlot = kNoSlot;
    SummaryScreen_SetPages(summary, kSummaryPages, sizeof kSummaryPages);
    // The relearner's screen is given up before the summary process is created, and RunSummary
    // builds it again afterwards.
    MoveRelearnerScreen_Teardown(relearner);
    relearner->summary = Process_Create(&SummaryScreen_ProcessTemplate, summary, MOVE_RELEARNER_HEAP);
}

void RunSummary(MoveRelearner *relearner)
{
    if (relearner->summary != nullptr) {
        // Zero means the summary is still running; the state stays RUN_SUMMARY and it gets another
        // step on the next call. If the process was never created, the code goes straight on to
        // rebuild the screen, with no slot chosen.
        if (Process_Run(relearner->summary) == 0) {
            return;
        }
        Process_Free(relearner->summary);
        relearner->summary = nullptr;
    }
    SetUpScreen(relearner);
    // The screen comes back with a question to follow, not list input, so the cursor takes its
    // question palette and the arrows stay hidden.
    relearner->cursorPalette = 1;
    relearner->pageArrowsShown = false;
    relearner->upArrowShown = false;
    relearner->downArrowShown = false;
    const SummaryScreenArgs &summary = relearner->summaryArgs;
    // A cancelled summary gives 4, a chosen slot 2 stays 2, and anything from 4 up becomes 4,
    // which SUMMARY_RETURN reads as no move given up.
    const u32 slot = summary.cancelled == 0 ? summary.chosenSlot : kNoSlot;
    relearner->args->replacedSlot = static_cast<u8>(slot < kNoSlot ? slot : kNoSlot);
    relearner->nextState = RELEARNER_STATE_SUMMARY_RETURN;
    relearner->state = RELEARNER_STATE_WAIT_FADE;
}

} // namespace

MoveRelearner *MoveRelearner_FromProcess(Process *process)
{
    // The main function pointer serves as the type check: a process running another application
    // gives null instead of its data cast to the wrong type.
    if (process == nullptr || process->steps.main != MoveRelearner_Main) {
        return nullptr;
    }
    return static_cast<MoveRelearner *>(Process_GetData(process));
}

// The heap must exist before the process data, which is allocated from it. Failures still return 1
// and leave it to main to end the application at once.
s32 MoveRelearner_Init(Process *process, u32 *)
{
    Heap_Create(HEAP_ID_APPLICATION, MOVE_RELEARNER_HEAP, kHeapSize);
    auto *relearner = static_cast<MoveRelearner *>(Process_AllocData(process, sizeof(MoveRelearner), MOVE_RELEARNER_HEAP));
    if (relearner == nullptr) {
        return 1;
    }
    std::memset(relearner, 0, sizeof *relearner);
    relearner->printer = MOVE_RELEARNER_NO_PRINTER;
    relearner->args = static_cast<MoveRelearnerArgs *>(Process_GetArgs(process));
    MoveRelearnerArgs *args = relearner->args;
    if (args == nullptr || args->creature == nullptr) {
        // Main has no case for DONE, so its default branch ends the application without a screen
        // ever being set up.
        relearner->state = RELEARNER_STATE_DONE;
        return 1;
    }
    // One row more than there are moves: three moves give four entries.
    relearner->entryCount = static_cast<u8>(MoveRelearner_CountMoves(args->moves) + 1);
    // A stored position past the list starts it again at the top.
    const u32 rows = relearner->entryCount < MOVE_RELEARNER_ROWS ? relearner->entryCount : MOVE_RELEARNER_ROWS;
    // With four entries, a stored cursor of 2 and list position of 3 point at entry 5, so both go
    // back to 0.
    if (args->cursor >= rows || args->listPosition + args->cursor >= relearner->entryCount) {
        args->cursor = 0;
        args->listPosition = 0;
    }
    args->flag &= 1;
    SetUpScreen(relearner);
    Print(relearner, KIND_PROMPT);
    relearner->pageArrowsShown = true;
    MoveRelearner_UpdateScrollArrows(relearner);
    relearner->nextState = RELEARNER_STATE_LIST;
    relearner->state = RELEARNER_STATE_WAIT_FADE;
    return 1;
}

// Returns 0 to be called again and 1 to end. A state set during a call is acted on in the next
// one.
s32 MoveRelearner_Main(Process *process, u32 *)
{
    auto *relearner = static_cast<MoveRelearner *>(Process_GetData(process));
    if (relearner == nullptr) {
        return 1;
    }
    switch (relearner->state) {
    case RELEARNER_STATE_WAIT_FADE:
        if (ScreenWipe_IsDone()) {
            relearner->state = relearner->nextState;
        }
        break;
    case RELEARNER_STATE_LIST:
        ListInput(relearner);
        break;
    case RELEARNER_STATE_WAIT_PRINT:
        if (MoveRelearnerScreen_MessageDone(relearner)) {
            relearner->state = relearner->nextState;
        }
        break;
    case RELEARNER_STATE_OPEN_YES_NO:
        relearner->yesNoOpen = true;
        relearner->yesNoCursor = 0;
        MoveRelearnerScreen_OpenYesNo(relearner);
        relearner->state = RELEARNER_STATE_YES_NO;
        break;
    case RELEARNER_STATE_YES_NO:
        YesNoInput(relearner);
        break;
    case RELEARNER_STATE_TEACH:
        TeachMove(relearner);
        relearner->state = RELEARNER_STATE_CLOSE;
        break;
    case RELEARNER_STATE_LEARNED_AFTER_FORGET:
        PrintThen(relearner, KIND_LEARNED_AFTER_FORGET, RELEARNER_STATE_TEACH);
        break;
    case RELEARNER_STATE_SUMMARY_RETURN:
        // A slot above 3 means the summary was left without a choice, so the player is asked about
        // giving up the new move instead of confirming a forgotten one.
        if (relearner->args->replacedSlot > 3) {
            Ask(relearner, KIND_GIVE_UP_NEW, RELEARNER_ASK_GIVE_UP_NEW);
        } else {
            Ask(relearner, KIND_FORGET_THIS, RELEARNER_ASK_FORGET_THIS);
        }
        break;
    case RELEARNER_STATE_CLOSE:
        FadeThen(relearner, false, RELEARNER_STATE_DONE);
        break;
    case RELEARNER_STATE_CLOSE_FOR_SUMMARY:
        FadeThen(relearner, false, RELEARNER_STATE_START_SUMMARY);
        break;
    case RELEARNER_STATE_START_SUMMARY:
        StartSummary(relearner);
        relearner->state = RELEARNER_STATE_RUN_SUMMARY;
        // Returns before the sprite update below, since StartSummary has just torn the screen
        // down.
        return 0;
    case RELEARNER_STATE_RUN_SUMMARY:
        RunSummary(relearner);
        // An unchanged state means the summary still has the display. Once RunSummary has rebuilt
        // the screen the state is WAIT_FADE, and the sprites are updated in this same call.
        if (relearner->state == RELEARNER_STATE_RUN_SUMMARY) {
            return 0;
        }
        break;
    default:
        return 1;
    }
    MoveRelearnerScreen_UpdateSprites(relearner, true);
    return 0;
}

// Order matters: the summary process and the relearner's data both come from MOVE_RELEARNER_HEAP,
// so they are released before the heap is destroyed.
s32 MoveRelearner_Exit(Process *process, u32 *)
{
    auto *relearner = static_cast<MoveRelearner *>(Process_GetData(process));
    // Still set only if the application is closed while the summary runs; RunSummary clears the
    // pointer when the summary ends by itself.
    if (relearner != nullptr && relearner->summary != nullptr) {
        Process_Free(relearner->summary);
        relearner->summary = nullptr;
    }
    if (relearner != nullptr) {
        // Also reached when Init stopped early or StartSummary has already torn the screen down,
        // so the teardown has to cope with having nothing to release.
        MoveRelearnerScreen_Teardown(relearner);
    }
    Process_FreeData(process);
    Heap_Destroy(MOVE_RELEARNER_HEAP);
    return 1;
}

const ProcessTemplate MoveRelearnerApp { MoveRelearner_Init, MoveRelearner_Main, MoveRelearner_Exit, -1 };
