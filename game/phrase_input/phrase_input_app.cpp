/*
 * Runs the phrase screen as a process: PhraseInput_Init builds the work record and waits for the
 * display, PhraseInput_Main runs one frame, and PhraseInput_Exit tears everything down. Control
 * sits in two function pointers, each with its own state number: a handler for the part of the
 * screen in use, and a dialog that runs in its place while set. Both read the keys and the touched
 * button that PhraseInput_Main samples first, change the record, then start a display command and
 * wait for it by polling. The caller's arguments receive a result when the player answers yes to
 * the confirm question, and HandleEnd then closes the screen.
 */
#include "game/phrase_input/phrase_input.h"

#include "game/phrase_input/phrase_input_display.h"
#include "game/phrase_input/phrase_word_table.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kBgmScene = 62;
constexpr u32 kTouchButtonRows = 5;
constexpr u32 kDismissKeys = 0xF3;

// PHRASE_TOUCH_NONE is 4, the first value past these ids, so it can never match a button. A fifth
// button would need that constant moved.
enum TouchButtonId : u32 {
    TOUCH_GROUPS = 0,
    TOUCH_LETTERS = 1,
    TOUCH_PAGE_UP = 2,
    TOUCH_PAGE_DOWN = 3,
};

// The rows follow the order of TouchButtonId. kTouchButtonRows counts the last row too, so five
// rows are passed for four buttons.
constexpr TouchShape kTouchShapes[kTouchButtonRows] = {
    { .rect = { 24, 80, 24, 112 } },
    { .rect = { 112, 168, 24, 112 } },
    { .rect = { 40, 72, 176, 208 } },
    { .rect = { 120, 152, 176, 208 } },
    { .rect = { 255, 0, 0, 0 } },
};

void Command(PhraseInputApp *app, u32 id)
{
    PhraseInputDisplay_StartCommand(app->display, id);
}

bool Idle(const PhraseInputApp *app)
{
    return PhraseInputDisplay_IsIdle(app->display) != 0;
}

void PlayMove()
{
    Sound_PlayEffect(PHRASE_SOUND_MOVE);
}

// Keeps touchedButton as a level, not an event: it holds the button from the press until a release
// or slide-out puts PHRASE_TOUCH_NONE back. The page buttons also change their picture through
// display commands.
void OnTouchButton(u32 button, u32 event, void *userData)
{
    auto *app = static_cast<PhraseInputApp *>(userData);
    switch (event) {
    case TOUCH_BUTTON_PRESSED:
        app->touchedButton = button;
        if (button == TOUCH_PAGE_UP) {
            Command(app, PHRASE_CMD_UP_PRESSED);
        } else if (button == TOUCH_PAGE_DOWN) {
            Command(app, PHRASE_CMD_DOWN_PRESSED);
        }
        break;
    case TOUCH_BUTTON_RELEASED:
    case TOUCH_BUTTON_SLID_OUT:
        if (button == TOUCH_PAGE_UP) {
            Command(app, PHRASE_CMD_UP_NORMAL);
        } else if (button == TOUCH_PAGE_DOWN) {
            Command(app, PHRASE_CMD_DOWN_NORMAL);
        }
        app->touchedButton = PHRASE_TOUCH_NONE;
        break;
    // A hold writes the id again for the page buttons alone; the two list buttons count from their
    // press.
    case TOUCH_BUTTON_HELD:
        if (button == TOUCH_PAGE_UP || button == TOUCH_PAGE_DOWN) {
            app->touchedButton = button;
        }
        break;
    default:
        app->touchedButton = PHRASE_TOUCH_NONE;
        break;
    }
}

// PHRASE_WORD_NONE is let through because an empty slot is a legal value. An index equal to
// PHRASE_WORD_COUNT is already one past the last word and fails.
bool IsKnownWord(u16 word)
{
    return word == PHRASE_WORD_NONE || word < PHRASE_WORD_COUNT;
}

// One word needs slot 0 filled, two words need both. An unknown mode is never complete, so it
// cannot reach the confirm question.
bool IsComplete(const PhraseInputApp *app)
{
    switch (app->mode) {
    case PHRASE_INPUT_ONE_WORD:
        return app->words[0] != PHRASE_WORD_NONE;
    case PHRASE_INPUT_TWO_WORDS:
        return app->words[0] != PHRASE_WORD_NONE && app->words[1] != PHRASE_WORD_NONE;
    case PHRASE_INPUT_SENTENCE:
        return Sentence_IsComplete(&app->sentence) != 0;
    default:
        return false;
    }
}

bool IsChanged(const PhraseInputApp *app)
{
    return PhraseInputArgs_EqualsInitial(app->args, app->words[0], app->words[1], &app->sentence) == 0;
}

// The 1 returned here once the display is idle becomes the return value of PhraseInput_Main, which
// is how the screen ends.
s32 HandleEnd(PhraseInputApp *app, s32 *state)
{
    if (*state == 0) {
        Command(app, PHRASE_CMD_CLOSE);
        *state = 1;
        return 0;
    }
    return Idle(app) ? 1 : 0;
}

// NewApp installs this next to the first handler, so no keys are handled until the opening command
// has finished.
s32 DialogOpen(PhraseInputApp *app, s32 *state)
{
    if (*state == 0) {
        Command(app, PHRASE_CMD_OPEN);
        *state = 1;
    } else if (Idle(app)) {
        PhraseInput_ClearDialog(app);
    }
    return 0;
}

s32 DialogQuit(PhraseInputApp *app, s32 *state)
{
    switch (*state) {
    case 0:
        // The cursor starts on position 1, the "no" answer, so pressing A straight away does not
        // quit.
        app->yesNo[0] = 1;
        app->yesNo[1] = 1;
        Command(app, PHRASE_CMD_QUIT_QUESTION);
        *state = 1;
        break;
    case 1: {
        // Keys are ignored while the last cursor move is still being drawn, which keeps the
        // picture in step with yesNo[0].
        if (PhraseInputDisplay_IsCommandDone(app->display, PHRASE_CMD_MOVE_YES_NO) == 0) {
            break;
        }
        const s32 result = YesNoCursor_HandleKeys(app->yesNo, app->newKeys);
        if (result == 0) {
            PlayMove();
            // The handler can be replaced while this dialog is up because PhraseInput_Main does
            // not call it until the dialog is cleared. HandleEnd therefore sends its close command
            // after state 2 has seen the display idle.
            PhraseInput_SetHandler(app, HandleEnd);
            *state = 2;
        } else if (result == 1 || result == -2) {
            // A on "no" and B end the same way: the handler and its state stay as they were, so
            // the player returns to where the dialog was opened.
            PlayMove();
            Command(app, PHRASE_CMD_CLOSE_QUESTION);
            *state = 2;
        } else if (result == -3) {
            PlayMove();
            Command(app, PHRASE_CMD_MOVE_YES_NO);
        }
        break;
    }
    default:
        if (Idle(app)) {
            PhraseInput_ClearDialog(app);
        }
        break;
    }
    return 0;
}

// State 0 picks one of three ways: an unchanged value that the arguments do not accept turns into
// the quit dialog, a complete value gets the yes/no question, and the rest get the incomplete
// message. State 1 reads the answer, state 2 waits for the message to be dismissed, and state 3
// waits for the display.
s32 DialogConfirm(PhraseInputApp *app, s32 *state)
{
    switch (*state) {
    case 0:
        if (!IsChanged(app) && PhraseInputArgs_AcceptsUnchanged(app->args) == 0) {
            // PhraseInput_SetDialog zeroes dialogState, the same variable state points to. Writing
            // *state after this call would make DialogQuit start partway through.
            PhraseInput_SetDialog(app, DialogQuit);
        } else if (IsComplete(app)) {
            // Unlike the quit question, this one starts on position 0, "yes".
            app->yesNo[0] = 0;
            app->yesNo[1] = 1;
            Command(app, PHRASE_CMD_CONFIRM_QUESTION);
            *state = 1;
        } else {
            Command(app, PHRASE_CMD_INCOMPLETE);
            *state = 2;
        }
        break;
    case 1: {
        if (PhraseInputDisplay_IsCommandDone(app->display, PHRASE_CMD_MOVE_YES_NO) == 0) {
            break;
        }
        const s32 result = YesNoCursor_HandleKeys(app->yesNo, app->newKeys);
        if (result == 0) {
            PlayMove();
            if (app->mode == PHRASE_INPUT_SENTENCE) {
                // This has to come before PhraseInputArgs_SetResult, which is handed the sentence
                // as it stands at that moment.
                Sentence_ClearUnusedWords(&app->sentence);
            }
            // The one place here that writes a result. Leaving through DialogQuit skips it.
            PhraseInputArgs_SetResult(app->args, app->words[0], app->words[1], &app->sentence);
            PhraseInput_SetHandler(app, HandleEnd);
            *state = 3;
        } else if (result == 1 || result == -2) {
            PlayMove();
            Command(app, PHRASE_CMD_CLOSE_QUESTION);
            *state = 3;
        } else if (result == -3) {
            PlayMove();
            Command(app, PHRASE_CMD_MOVE_YES_NO);
        }
        break;
    }
    case 2:
        if ((app->newKeys & kDismissKeys) != 0) {
            Command(app, PHRASE_CMD_SHOW_PROMPT);
            *state = 3;
        }
        break;
    default:
        if (Idle(app)) {
            PhraseInput_ClearDialog(app);
        }
        break;
    }
    return 0;
}

// Switching runs as a dialog so that the handler below is paused with its state kept, and goes on
// in the new list afterwards.
s32 DialogSwitchList(PhraseInputApp *app, s32 *state)
{
    if (*state == 0) {
        Sound_PlayEffect(PHRASE_SOUND_SWITCH);
        // The XOR swaps 0 and 1, so listMode must hold nothing else. It changes before the command
        // starts, so a display query during the redraw gets the new list.
        app->listMode ^= 1;
        Command(app, PHRASE_CMD_SWITCH_CLOSED);
        *state = 1;
    } else if (Idle(app)) {
        PhraseInput_ClearDialog(app);
    }
    return 0;
}

// State 0 reads keys, 1 and 2 open the confirm and quit dialogs, 3 and 4 are where the bar resumes
// after them, and 5 waits to go back to the word slots.
s32 HandleButtonBar(PhraseInputApp *app, s32 *state)
{
    const u32 keys = app->newKeys;
    switch (*state) {
    case 0:
        if (!Idle(app)) {
            break;
        }
        if (PhraseInput_ShouldSwitchList(app)) {
            PhraseInput_SetDialog(app, DialogSwitchList);
        } else if ((keys & (INPUT_KEY_LEFT | INPUT_KEY_RIGHT)) != 0) {
            PlayMove();
            // There are two buttons, 0 and 1, so Left and Right both just swap them.
            app->barCursor ^= 1;
            Command(app, PHRASE_CMD_MOVE_BAR);
        } else if ((keys & INPUT_KEY_START) != 0) {
            PlayMove();
            // Start moves the cursor to button 0 without pressing it; A is still needed to
            // confirm.
            app->barCursor = 0;
            Command(app, PHRASE_CMD_MOVE_BAR);
        } else if ((keys & INPUT_KEY_UP) != 0) {
            PlayMove();
            Command(app, PHRASE_CMD_LEAVE_BAR);
            *state = 5;
        } else if ((keys & INPUT_KEY_A) != 0) {
            // A on button 0 goes to confirm and on button 1 to quit; B below goes to quit wherever
            // the cursor is.
            PlayMove();
            *state = app->barCursor == 0 ? 1 : 2;
        } else if ((keys & INPUT_KEY_B) != 0) {
            PlayMove();
            *state = 2;
        }
        break;
    case 1:
        *state = 3;
        // handlerState is already 3 when the dialog opens. If the player backs out, the bar
        // resumes at 3 and returns to 0; if the dialog installs HandleEnd, state 3 is never
        // reached.
        PhraseInput_SetDialog(app, DialogConfirm);
        break;
    case 2:
        *state = 4;
        PhraseInput_SetDialog(app, DialogQuit);
        break;
    case 3:
    case 4:
        *state = 0;
        break;
    default:
        if (Idle(app)) {
            PhraseInput_SetHandler(app, PhraseInput_HandleMode);
        }
        break;
    }
    return 0;
}

// The caller chooses next and must pass the same number to FinishTransition as barState, or the
// bar never takes over. OpenPanel has the same tie to panelState.
void EnterBar(PhraseInputApp *app, s32 *state, s32 next)
{
    PlayMove();
    app->barCursor = 0;
    Command(app, PHRASE_CMD_ENTER_BAR);
    *state = next;
}

void OpenPanel(PhraseInputApp *app, s32 *state, s32 next)
{
    PlayMove();
    app->panelCursor = 0;
    Command(app, PHRASE_CMD_OPEN_PANEL);
    *state = next;
}

// The states after a transition the word handlers share.
s32 FinishTransition(PhraseInputApp *app, s32 *state, s32 barState, s32 panelState)
{
    // The numbers come from the caller because they differ: HandleWords waits in 1 and 2,
    // HandleSentence in 3 and 4. Until the display is idle nothing changes and the test repeats
    // next frame.
    if (*state == barState && Idle(app)) {
        PhraseInput_SetHandler(app, HandleButtonBar);
    } else if (*state == panelState && Idle(app)) {
        PhraseInput_SetHandler(app, PhraseInput_HandlePanel);
    }
    return 0;
}

// State 0 reads keys, 1 waits for the button bar and 2 for the panel. The key tests are one chain,
// so the first match wins and a list switch comes before everything else.
s32 HandleWords(PhraseInputApp *app, s32 *state, bool twoWords)
{
    if (*state != 0) {
        return FinishTransition(app, state, 1, 2);
    }
    const u32 keys = app->newKeys;
    if (PhraseInput_ShouldSwitchList(app)) {
        PhraseInput_SetDialog(app, DialogSwitchList);
    } else if ((keys & (INPUT_KEY_START | INPUT_KEY_DOWN)) != 0) {
        EnterBar(app, state, 1);
    } else if (twoWords && (keys & INPUT_KEY_LEFT) != 0) {
        // At the edge the key is used up silently: Left on slot 0 gives no sound and no command,
        // and likewise Right on slot 1.
        if (app->slot == 1) {
            PlayMove();
            app->slot = 0;
            Command(app, PHRASE_CMD_MOVE_SLOT);
        }
    } else if (twoWords && (keys & INPUT_KEY_RIGHT) != 0) {
        if (app->slot == 0) {
            PlayMove();
            app->slot = 1;
            Command(app, PHRASE_CMD_MOVE_SLOT);
        }
    } else if ((keys & INPUT_KEY_B) != 0) {
        PlayMove();
        PhraseInput_SetDialog(app, DialogQuit);
    } else if ((keys & INPUT_KEY_A) != 0) {
        OpenPanel(app, state, 2);
    }
    return 0;
}

s32 HandleOneWord(PhraseInputApp *app, s32 *state)
{
    return HandleWords(app, state, false);
}

s32 HandleTwoWords(PhraseInputApp *app, s32 *state)
{
    return HandleWords(app, state, true);
}

void SentenceKeys(PhraseInputApp *app, s32 *state)
{
    const u32 keys = app->newKeys;
    if (PhraseInput_ShouldSwitchList(app)) {
        PhraseInput_SetDialog(app, DialogSwitchList);
        return;
    }
    // Up ends the frame's key handling even when the cursor is already on the first slot.
    if ((keys & INPUT_KEY_UP) != 0) {
        if (app->slotCount != 0 && app->slot != 0) {
            PlayMove();
            app->slot--;
            Command(app, PHRASE_CMD_MOVE_SLOT);
        }
        return;
    }
    if ((keys & INPUT_KEY_DOWN) != 0) {
        PlayMove();
        // With slotCount 2, Down on slot 0 passes 1 < 2 and moves to slot 1; on slot 1 the test 2
        // < 2 fails and the cursor drops to the button bar. A template without slots goes straight
        // to the bar.
        if (app->slotCount != 0 && app->slot + 1 < app->slotCount) {
            app->slot++;
            Command(app, PHRASE_CMD_MOVE_SLOT);
        } else {
            app->barCursor = 0;
            Command(app, PHRASE_CMD_ENTER_BAR);
            *state = 3;
            return;
        }
    }
    // With no slots there is nothing to pick a word for, so A leads to the bar instead of the
    // panel.
    if ((keys & INPUT_KEY_START) != 0 || ((keys & INPUT_KEY_A) != 0 && app->slotCount == 0)) {
        EnterBar(app, state, 3);
    } else if ((app->repeatKeys & INPUT_KEY_LEFT) != 0) {
        PlayMove();
        // The new template may have fewer slots, so the old slot number cannot be kept. State 2
        // then waits for the redraw before slotCount is read again. Left and Right use repeatKeys,
        // so holding one runs through the templates.
        app->slot = 0;
        PhraseTemplateCursor_Prev(&app->templateCursor, &app->sentence);
        Command(app, PHRASE_CMD_REDRAW_SLOTS);
        *state = 2;
    } else if ((app->repeatKeys & INPUT_KEY_RIGHT) != 0) {
        PlayMove();
        app->slot = 0;
        PhraseTemplateCursor_Next(&app->templateCursor, &app->sentence);
        Command(app, PHRASE_CMD_REDRAW_SLOTS);
        *state = 2;
    } else if ((keys & INPUT_KEY_B) != 0) {
        PlayMove();
        PhraseInput_SetDialog(app, DialogQuit);
    } else if ((keys & INPUT_KEY_A) != 0) {
        OpenPanel(app, state, 4);
    }
}

// State 0 fetches the slot count, 1 reads keys, 2 waits for a template redraw and returns to 0,
// and 3 and 4 wait for the bar or the panel.
s32 HandleSentence(PhraseInputApp *app, s32 *state)
{
    switch (*state) {
    case 0:
        // The count comes from the display, so this must run again after each template change. The
        // fall-through lets keys be read in the same frame.
        app->slotCount = static_cast<u8>(PhraseInputDisplay_GetSlotCount(app->display));
        *state = 1;
        [[fallthrough]];
    case 1:
        SentenceKeys(app, state);
        return 0;
    case 2:
        if (PhraseInputDisplay_IsCommandDone(app->display, PHRASE_CMD_REDRAW_SLOTS) != 0) {
            *state = 0;
        }
        return 0;
    default:
        return FinishTransition(app, state, 3, 4);
    }
}

// Indexed by app->mode, so the order must match the mode values. PhraseInput_HandleMode checks the
// range before using it.
constexpr PhraseInputHandler kModeHandlers[] = { HandleOneWord, HandleTwoWords, HandleSentence };

void ReadStartingValue(PhraseInputApp *app)
{
    // Everything is emptied first, so a value that PhraseInputArgs_GetInitialValue leaves alone
    // counts as empty.
    app->words[0] = PHRASE_WORD_NONE;
    app->words[1] = PHRASE_WORD_NONE;
    Sentence_Clear(&app->sentence);
    PhraseInputArgs_GetInitialValue(app->args, &app->words[0], &app->words[1], &app->sentence);
    for (u16 &word : app->words) {
        if (!IsKnownWord(word)) {
            word = PHRASE_WORD_NONE;
        }
    }
    // mode must already be set here. The sentence is replaced before the template cursor copies
    // its kind and template id, so the cursor never starts from an invalid one.
    if (app->mode == PHRASE_INPUT_SENTENCE) {
        if (!Sentence_IsValid(&app->sentence)) {
            Sentence_Init(&app->sentence, 3);
        }
        PhraseTemplateCursor_Init(&app->templateCursor, &app->sentence);
    }
}

// Returns null when the record itself cannot be allocated. A missing table or display is left in
// the record for IsUsable to find.
PhraseInputApp *NewApp(Process *process, PhraseInputArgs *args)
{
    auto *app = static_cast<PhraseInputApp *>(Process_AllocData(process, sizeof(PhraseInputApp), PHRASE_INPUT_HEAP));
    if (app == nullptr) {
        return nullptr;
    }
    std::memset(app, 0, sizeof(*app));
    app->args = args;
    app->mode = PhraseInputArgs_GetMode(args);
    ReadStartingValue(app);
    // The table must exist before the display, which is given it.
    app->table = PhraseWordTable_New(PHRASE_INPUT_HEAP, args);
    app->display = PhraseInputDisplay_New(app, app->table, PHRASE_INPUT_DISPLAY_HEAP);
    app->touchButtons = TouchButtons_New(kTouchShapes, kTouchButtonRows, OnTouchButton, app, PHRASE_INPUT_HEAP);
    app->listMode = 0;
    app->slot = 0;
    app->touchedButton = PHRASE_TOUCH_NONE;
    // Both are set at once, but the dialog has priority, so the opening runs first and the mode
    // handler starts after it.
    PhraseInput_SetHandler(app, PhraseInput_HandleMode);
    PhraseInput_SetDialog(app, DialogOpen);
    return app;
}

// Frees in the reverse of the order in NewApp: the display was built from the table and the
// record, so it goes before them.
void FreeApp(Process *process)
{
    auto *app = static_cast<PhraseInputApp *>(Process_GetData(process));
    if (app == nullptr) {
        return;
    }
    if (app->touchButtons != nullptr) {
        TouchButtons_Free(app->touchButtons);
    }
    PhraseInputDisplay_Free(app->display);
    PhraseWordTable_Free(app->table);
    Process_FreeData(process);
}

// Set even when the record is not usable, and cleared in PhraseInput_Exit before the record is
// freed, so it does not outlive it.
PhraseInputApp *sRunning = nullptr;

// touchButtons is left out on purpose of use: the screen also works from keys alone, and
// PhraseInput_Main skips the touch update when it is null.
bool IsUsable(const PhraseInputApp *app)
{
    return app != nullptr && app->table != nullptr && app->display != nullptr;
}

} // namespace

const ProcessTemplate PhraseInput_ProcessTemplate { PhraseInput_Init, PhraseInput_Main, PhraseInput_Exit, -1 };

// State numbers mean something different in each handler, so a new one must begin at 0. A handler
// that calls this must not write *state afterwards, since that is the same handlerState.
void PhraseInput_SetHandler(PhraseInputApp *app, PhraseInputHandler handler)
{
    app->handler = handler;
    app->handlerState = 0;
}

// handlerState is untouched, so the handler goes on from its own state once the dialog is cleared.
void PhraseInput_SetDialog(PhraseInputApp *app, PhraseInputHandler dialog)
{
    app->dialog = dialog;
    app->dialogState = 0;
}

void PhraseInput_ClearDialog(PhraseInputApp *app)
{
    app->dialog = nullptr;
}

// A list button counts only while the other list is showing. Holding the letters button switches
// listMode from 0 to 1 once, after which its test fails, so the list does not flip back and forth.
// Select switches from either list.
bool PhraseInput_ShouldSwitchList(const PhraseInputApp *app)
{
    return (app->touchedButton == TOUCH_GROUPS && app->listMode == 1)
        || (app->touchedButton == TOUCH_LETTERS && app->listMode == 0) || (app->newKeys & INPUT_KEY_SELECT) != 0;
}

// The way back from the button bar: it restarts the mode's handler at state 0, which for a
// sentence fetches the slot count again.
s32 PhraseInput_HandleMode(PhraseInputApp *app, s32 *state)
{
    if (app->mode >= sizeof(kModeHandlers) / sizeof(kModeHandlers[0])) {
        // A mode no caller makes: nothing to edit, so the player can only
        // quit.
        if ((app->newKeys & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
            PhraseInput_SetDialog(app, DialogQuit);
        }
        return 0;
    }
    return kModeHandlers[app->mode](app, state);
}

// Step 0 builds everything once; later calls return 0 until the setup command is done, then 1.
// Without a usable record it returns 1 as well, leaving PhraseInput_Main to end the screen.
s32 PhraseInput_Init(Process *process, u32 *step)
{
    if (*step == 0) {
        auto *args = static_cast<PhraseInputArgs *>(Process_GetArgs(process));
        Sound_SetSceneAndPlayBgm(kBgmScene, 0, 0);
        // Both heaps must exist before NewApp, which allocates the record, table and touch buttons
        // from the first and the display from the second.
        Heap_Create(3, PHRASE_INPUT_HEAP, PHRASE_INPUT_HEAP_SIZE);
        Heap_Create(3, PHRASE_INPUT_DISPLAY_HEAP, PHRASE_INPUT_DISPLAY_HEAP_SIZE);
        PhraseInputApp *app = args != nullptr ? NewApp(process, args) : nullptr;
        if (IsUsable(app)) {
            Command(app, PHRASE_CMD_SETUP);
        }
        sRunning = app;
        *step = 1;
        return 0;
    }
    auto *app = static_cast<PhraseInputApp *>(Process_GetData(process));
    if (IsUsable(app) && !Idle(app)) {
        return 0;
    }
    if (IsUsable(app)) {
        app->slotCount = app->mode == PHRASE_INPUT_SENTENCE
            ? static_cast<u8>(PhraseInputDisplay_GetSlotCount(app->display))
            : 0;
    }
    return 1;
}

s32 PhraseInput_Main(Process *process, u32 *)
{
    auto *app = static_cast<PhraseInputApp *>(Process_GetData(process));
    if (!IsUsable(app)) {
        // No record or no room for the screen: end as a quit, the caller's
        // record untouched.
        return 1;
    }
    // Keys are sampled once, so the dialog or handler sees one consistent set for the whole frame.
    app->newKeys = static_cast<u16>(Input_NewKeys());
    app->repeatKeys = static_cast<u16>(Input_RepeatKeys());
    if (app->touchButtons != nullptr) {
        // Runs before the dialog or handler so that a touch acts in the same frame.
        TouchButtons_Update(app->touchButtons);
    }
    if (app->dialog != nullptr) {
        // The dialog's return value is dropped, so a dialog cannot end the screen itself; it
        // installs HandleEnd for that. The handler waits at least until the next frame.
        app->dialog(app, &app->dialogState);
        return 0;
    }
    return app->handler(app, &app->handlerState);
}

// The objects are freed before the heaps they live in are destroyed.
s32 PhraseInput_Exit(Process *process, u32 *)
{
    sRunning = nullptr;
    FreeApp(process);
    Heap_Destroy(PHRASE_INPUT_HEAP);
    Heap_Destroy(PHRASE_INPUT_DISPLAY_HEAP);
    return 1;
}

const PhraseInputApp *PhraseInput_GetRunning()
{
    return sRunning;
}

// Lists the states in which keys are read. DialogOpen and DialogSwitchList only wait for the
// display, so they give 0, as does a null record.
u32 PhraseInput_IsWaitingForKeys(const PhraseInputApp *app)
{
    if (!IsUsable(app) || !Idle(app)) {
        return 0;
    }
    if (app->dialog != nullptr) {
        return (app->dialog == DialogQuit && app->dialogState == 1)
                || (app->dialog == DialogConfirm && (app->dialogState == 1 || app->dialogState == 2))
            ? 1
            : 0;
    }
    const s32 state = app->handlerState;
    if (app->handler == PhraseInput_HandleMode) {
        // A sentence normally rests in state 1, and state 0 falls through to it, so both count;
        // state 2 is waiting for a redraw.
        return state == 0 || (app->mode == PHRASE_INPUT_SENTENCE && state == 1) ? 1 : 0;
    }
    if (app->handler == HandleButtonBar || app->handler == PhraseInput_HandlePanel
        || app->handler == PhraseInput_HandleWordList) {
        return state == 0 ? 1 : 0;
    }
    return 0;
}

u32 PhraseInput_GetMode(const PhraseInputApp *app) { return app->mode; }
u32 PhraseInput_GetPromptIndex(const PhraseInputApp *app) { return PhraseInputArgs_GetPromptIndex(app->args); }
u32 PhraseInput_GetListMode(const PhraseInputApp *app) { return app->listMode; }
u32 PhraseInput_GetSentenceKind(const PhraseInputApp *app) { return app->sentence.kind; }
u32 PhraseInput_GetTemplateId(const PhraseInputApp *app) { return app->sentence.templateId; }
u32 PhraseInput_GetSlot(const PhraseInputApp *app) { return app->slot; }
u32 PhraseInput_GetBarCursor(const PhraseInputApp *app) { return app->barCursor; }
u32 PhraseInput_GetPanelCursor(const PhraseInputApp *app) { return app->panelCursor; }
u32 PhraseInput_GetFrameStyle(const PhraseInputApp *app) { return PhraseInputArgs_GetFrame(app->args); }
u32 PhraseInput_GetYesNoPosition(const PhraseInputApp *app) { return app->yesNo[0]; }

u16 PhraseInput_GetSlotWord(const PhraseInputApp *app, u32 slot)
{
    // An out-of-range slot reads as empty rather than past the array.
    if (slot >= SENTENCE_WORD_COUNT) {
        return PHRASE_WORD_NONE;
    }
    return app->mode == PHRASE_INPUT_SENTENCE ? app->sentence.words[slot] : app->words[slot];
}

String *PhraseInput_NewTemplateString(const PhraseInputApp *app, u32 heapId)
{
    return app->mode == PHRASE_INPUT_SENTENCE ? Sentence_NewTemplateString(&app->sentence, heapId) : nullptr;
}

// templateCount caches the count for the current kind and must be refreshed whenever kind changes.
// templateId is a signed byte so that stepping back can reach -1, which limits ids to 127.
void PhraseTemplateCursor_Init(PhraseTemplateCursor *cursor, const Sentence *sentence)
{
    cursor->kind = static_cast<s16>(sentence->kind);
    cursor->templateId = static_cast<s8>(sentence->templateId);
    cursor->templateCount = static_cast<u8>(Sentence_GetTemplateCount(sentence->kind));
}

// Steps through the templates of a kind, then on to the next kind. If a kind had 20 templates, id
// 19 would become 20, fail the range check and turn into id 0 of the next kind; the modulo takes
// the last kind back to kind 0.
void PhraseTemplateCursor_Next(PhraseTemplateCursor *cursor, Sentence *sentence)
{
    cursor->templateId++;
    if (cursor->templateId >= cursor->templateCount) {
        cursor->templateId = 0;
        cursor->kind = static_cast<s16>((cursor->kind + 1) % SENTENCE_KIND_COUNT);
        cursor->templateCount = static_cast<u8>(Sentence_GetTemplateCount(static_cast<u32>(cursor->kind)));
    }
    Sentence_SetKindAndTemplate(sentence, static_cast<u32>(cursor->kind), static_cast<u32>(cursor->templateId));
}

void PhraseTemplateCursor_Prev(PhraseTemplateCursor *cursor, Sentence *sentence)
{
    cursor->templateId--;
    if (cursor->templateId < 0) {
        cursor->kind = static_cast<s16>(cursor->kind == 0 ? SENTENCE_KIND_COUNT - 1 : cursor->kind - 1);
        // The count has to be that of the new kind before the id is taken from it: with 20
        // templates there, stepping back lands on id 19.
        cursor->templateCount = static_cast<u8>(Sentence_GetTemplateCount(static_cast<u32>(cursor->kind)));
        cursor->templateId = static_cast<s8>(cursor->templateCount - 1);
    }
    Sentence_SetKindAndTemplate(sentence, static_cast<u32>(cursor->kind), static_cast<u32>(cursor->templateId));
}

// cursor[0] is the position and cursor[1] the last one. Positions are never negative, so the
// negative codes cannot be mistaken for an answer. From {0, 1}, Down gives {1, 1} and -3, a second
// Down gives -4 without moving, and A then returns 1. Up is tested first, so it wins over A in the
// same frame.
s32 YesNoCursor_HandleKeys(u8 *cursor, u32 newKeys)
{
    if ((newKeys & INPUT_KEY_UP) != 0) {
        if (cursor[0] == 0) {
            return -4;
        }
        cursor[0]--;
        return -3;
    }
    if ((newKeys & INPUT_KEY_DOWN) != 0) {
        if (cursor[0] == cursor[1]) {
            return -4;
        }
        cursor[0]++;
        return -3;
    }
    if ((newKeys & INPUT_KEY_A) != 0) {
        return cursor[0];
    }
    if ((newKeys & INPUT_KEY_B) != 0) {
        return -2;
    }
    return -1;
}
