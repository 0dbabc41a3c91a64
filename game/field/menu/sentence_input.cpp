/*
 * Lets the player edit sentences made of phrase words, as tasks called from a running field task.
 * The first dialogue offers four stored sentences in a menu, closes the map, runs the phrase input
 * on a copy of the chosen one, reopens the map, stores the result and asks whether to go on. The
 * second does the same for the single sentence in the misc data, without messages or menus. Each
 * keeps its progress in a heap block that its task frees in the last step, and an edit reaches the
 * save data only if the input was not cancelled.
 */
#include "game/field/menu/sentence_input.h"

#include "game/data/facilities/facility_data.h"
#include "game/field/process/field_system.h"
#include "game/field_events/screens/field_message.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/bg/window.h"
#include "game/phrase_input/phrase_input.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/menu_cursor.h"
#include "game/system/records/game_options.h"
#include "game/system/records/misc_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = SENTENCE_INPUT_HEAP;
constexpr u32 kStringCapacity = 400;
constexpr u32 kSound = 1500;
constexpr u32 kDismissKeys = 0xF3;
constexpr u8 kLayer = 3;
constexpr u8 kMenuPalette = 13;
constexpr u16 kMenuFrameTile = 155;
constexpr u8 kMenuFramePalette = 11;
constexpr u8 kClearColour = 15;
constexpr u32 kStoredSentences = 4;
constexpr s32 kMainEntries = 5;
constexpr s32 kYesNoEntries = 2;
// The menu texts follow one another in the message bank: 9 to 13 are the main menu's five entries,
// and 14 and 15 the two of the yes/no menu.
constexpr u32 kMainFirstEntry = 9;
constexpr u32 kYesNoFirstEntry = 14;
// Three colour numbers packed into one value, 0x1020F; the lowest byte is the same 15 that fills
// the menu windows.
constexpr u32 kMenuColours = 1u << 16 | 2u << 8 | 15u;

// Entries 1 to 4 have no name because they are reached by number: the kChosen state shows chosen +
// 1, so choice 2 shows entry 3.
enum Message : u32 {
    kAskWhich = 0,
    kCancelled = 5,
    kStored = 6,
    kNoWord = 7,
    kShowWord = 8,
};

enum State : u32 {
    kStart,
    kOpenMainMenu,
    kMainMenu,
    kChosen,
    kFadeOut,
    kRunInput,
    kReopenMap,
    kMapOpen,
    kResult,
    kOpenYesNo,
    kYesNo,
    kShowCancelled,
    kWaitDismiss,
    kEnd,
};

// One block for the whole dialogue. menuWindow only points at whichever menu window was opened
// last, chosen is the stored sentence being edited (0 to 3), and sentence is a working copy
// separate from the save data.
struct SentenceInput {
    FieldSystem *fieldSystem;
    String *source;
    String *text;
    StringTemplate *words;
    MessageLoader *loader;
    MenuCursor *cursor;
    Window message;
    Window mainMenu;
    Window yesNoMenu;
    PhraseInputArgs *args;
    u8 printerId;
    u32 state;
    s32 chosen;
    s32 menuCursor;
    s32 menuCount;
    Window *menuWindow;
    Sentence sentence;
};

const Options *OptionsOf(const SentenceInput *work)
{
    return SaveData_GetOptions(work->fieldSystem->saveData);
}

// With format set, the raw entry goes to source and the filled-in text to text; otherwise the
// entry is read straight into text.
void ShowMessage(SentenceInput *work, u32 entry, bool format)
{
    if (format) {
        MessageLoader_GetString(work->loader, entry, work->source);
        StringTemplate_Format(work->words, work->text, work->source);
    } else {
        MessageLoader_GetString(work->loader, entry, work->text);
    }
    // An open message window is cleared and reused. After RemoveWindows has run for the phrase
    // input, the next message adds the window again.
    if (Window_IsInUse(&work->message)) {
        FieldMessage_ClearWindow(&work->message);
        WindowFrame_DrawMessageBox(&work->message, 0, FIELD_MESSAGE_FRAME_TILE, FIELD_MESSAGE_FRAME_PALETTE);
    } else {
        FieldMessage_AddWindow(work->fieldSystem->bgConfig, &work->message, kLayer);
        FieldMessage_DrawFrame(&work->message, OptionsOf(work));
    }
    work->printerId = FieldMessage_PrintText(&work->message, work->text, OptionsOf(work), 1);
}

// Only the leftmost 12 pixels are wiped, over the full height, and the entries' text starts at 12,
// so moving the cursor leaves it untouched. Rows are 16 pixels high: the main menu's 10 tiles give
// 80 pixels, exactly five rows.
void DrawMenuCursor(SentenceInput *work)
{
    Window *window = work->menuWindow;
    Window_FillRectWithColor(window, kClearColour, 0, 0, 12, static_cast<u16>(Window_GetHeight(window) * 8));
    MenuCursor_Draw(work->cursor, window, 0, static_cast<u32>(work->menuCursor) * 16);
    Window_LoadPixels(window);
}

// Fills the window, makes it the current menu and puts the cursor on entry 0. The entry texts pass
// through work->text, which overwrites the message last shown from it.
void OpenMenu(SentenceInput *work, Window *window, u8 left, u8 top, u8 width, u8 height, u16 baseTile,
    u32 firstEntry, s32 count)
{
    BgConfig *bg = work->fieldSystem->bgConfig;
    // CloseMenu leaves a window added, so a menu opened again on the same map is only redrawn.
    if (!Window_IsInUse(window)) {
        Window_Add(bg, window, kLayer, left, top, width, height, kMenuPalette, baseTile);
    }
    WindowFrame_LoadGraphics(bg, kLayer, kMenuFrameTile, kMenuFramePalette, 0, kHeap);
    Window_FillColor(window, kClearColour);
    WindowFrame_DrawStandard(window, 0, kMenuFrameTile, kMenuFramePalette);
    for (s32 i = 0; i < count; ++i) {
        MessageLoader_GetString(work->loader, firstEntry + static_cast<u32>(i), work->text);
        TextPrinter_AddWithColors(window, 0, work->text, 12, static_cast<u32>(i) * 16, 255, kMenuColours, nullptr);
    }
    work->menuWindow = window;
    work->menuCursor = 0;
    work->menuCount = count;
    DrawMenuCursor(work);
    Window_PutAndCopy(window);
}

// Only wipes the menu from the screen; the window stays added until RemoveWindows.
void CloseMenu(Window *window)
{
    if (Window_IsInUse(window)) {
        WindowFrame_ClearStandard(window, 0);
        Window_ClearAndCopyToVram(window);
    }
}

// Answers the chosen entry, or a negative number while there is none.
s32 MenuInput(SentenceInput *work)
{
    const s32 before = work->menuCursor;
    const s32 result = SentenceInput_MenuStep(&work->menuCursor, work->menuCount, Input_NewKeys());
    // A press that leaves the cursor in place, such as Up on the first of two entries, neither
    // redraws nor sounds. Choosing has already played its sound in SentenceInput_MenuStep.
    if (result < 0 && work->menuCursor != before) {
        DrawMenuCursor(work);
        Sound_PlayEffect(kSound);
    }
    return result;
}

void RemoveWindows(SentenceInput *work)
{
    for (Window *window : { &work->message, &work->mainMenu, &work->yesNoMenu }) {
        if (Window_IsInUse(window)) {
            Window_Remove(window);
        }
    }
}

// Also used on a block that NewWork could not complete, which is why the members are tested before
// they are freed.
void FreeWork(SentenceInput *work)
{
    PhraseInputArgs_Free(work->args);
    if (work->cursor != nullptr) {
        MenuCursor_Free(work->cursor);
    }
    for (String *string : { work->source, work->text }) {
        if (string != nullptr) {
            String_Free(string);
        }
    }
    if (work->words != nullptr) {
        StringTemplate_Free(work->words);
    }
    if (work->loader != nullptr) {
        MessageLoader_Free(work->loader);
    }
    RemoveWindows(work);
    Heap_Free(work);
}

bool PrinterDone(const SentenceInput *work)
{
    return FieldMessage_IsPrinterDone(work->printerId) != 0;
}

// The sentence is written to the save data before the yes/no question, so answering that question
// either way does not undo it.
void TakeResult(SentenceInput *work)
{
    PhraseInputArgs_GetSentence(work->args, &work->sentence);
    Records_SetStoredSentence(work->fieldSystem->saveData, static_cast<u32>(work->chosen), &work->sentence);
    ShowMessage(work, kStored, false);
}

// Only the first word of the sentence just edited matters: with none there a fixed message is
// shown, otherwise the word is put into the template's slot 0 and the message is formatted with
// it.
void AfterYesNo(SentenceInput *work)
{
    const u16 word = Sentence_GetWord(&work->sentence, 0);
    if (word == PHRASE_WORD_NONE) {
        ShowMessage(work, kNoWord, false);
    } else {
        StringTemplate_SetPhraseWord(work->words, 0, word);
        ShowMessage(work, kShowWord, true);
    }
}

// Handles one state per call. The calls that fade, run the input and reopen the map are followed
// by the next state without a check, so the order relies on them holding this task back until they
// are done.
s32 RunSentenceInput(FieldTask *task)
{
    auto *work = static_cast<SentenceInput *>(FieldTask_GetEnv(task));
    switch (work->state) {
    case kStart:
        ShowMessage(work, kAskWhich, false);
        work->state = kOpenMainMenu;
        break;
    case kOpenMainMenu:
        // The menu waits for the printer because OpenMenu overwrites work->text, the string the
        // message was printed from.
        if (PrinterDone(work)) {
            // This window takes 13 by 10 tiles from tile 1, so tiles 1 to 130. The yes/no menu
            // follows with 24 tiles from 131 to 154, and the menu frame begins at 155; a larger
            // window would run into its neighbour.
            OpenMenu(work, &work->mainMenu, 1, 1, 13, 10, 1, kMainFirstEntry, kMainEntries);
            work->state = kMainMenu;
        }
        break;
    case kMainMenu: {
        const s32 choice = MenuInput(work);
        if (choice < 0) {
            break;
        }
        CloseMenu(&work->mainMenu);
        work->chosen = choice;
        // Choices 0 to 3 are stored sentences; 4, the last entry and also the answer to the B key,
        // leaves by the cancelled message.
        if (choice < static_cast<s32>(kStoredSentences)) {
            work->sentence = *Records_GetStoredSentence(work->fieldSystem->saveData, static_cast<u32>(choice));
            work->state = kChosen;
        } else {
            work->state = kShowCancelled;
        }
        break;
    }
    case kChosen:
        ShowMessage(work, static_cast<u32>(work->chosen) + 1, false);
        work->state = kFadeOut;
        break;
    case kFadeOut:
        if (PrinterDone(work)) {
            FieldTask_FadeOutAndCloseMap(task);
            work->state = kRunInput;
        }
        break;
    case kRunInput:
        PhraseInputArgs_SetSentence(work->args, &work->sentence);
        PhraseInputArgs_ResetResult(work->args);
        // Dropping the windows here makes the first message and menu after the map reopens add new
        // ones.
        RemoveWindows(work);
        FieldTask_RunChildProcess(task, &PhraseInput_ProcessTemplate, work->args);
        work->state = kReopenMap;
        break;
    case kReopenMap:
        FieldTask_OpenMapAndFadeIn(task);
        work->state = kResult;
        break;
    case kResult:
        // A cancelled input stores nothing and skips the yes/no question.
        if (PhraseInputArgs_IsCancelled(work->args) != 0) {
            ShowMessage(work, kCancelled, false);
            work->state = kWaitDismiss;
        } else {
            TakeResult(work);
            work->state = kOpenYesNo;
        }
        break;
    case kOpenYesNo:
        if (PrinterDone(work)) {
            OpenMenu(work, &work->yesNoMenu, 25, 13, 6, 4, 131, kYesNoFirstEntry, kYesNoEntries);
            work->state = kYesNo;
        }
        break;
    case kYesNo: {
        const s32 choice = MenuInput(work);
        if (choice < 0) {
            break;
        }
        CloseMenu(&work->yesNoMenu);
        // Yes returns straight to the main menu to pick another sentence. No ends the dialogue
        // with the message about the first word, which leaving through the main menu's last entry
        // does not show.
        if (choice == 0) {
            OpenMenu(work, &work->mainMenu, 1, 1, 13, 10, 1, kMainFirstEntry, kMainEntries);
            work->state = kMainMenu;
        } else {
            AfterYesNo(work);
            work->state = kWaitDismiss;
        }
        break;
    }
    case kShowCancelled:
        ShowMessage(work, kCancelled, false);
        work->state = kWaitDismiss;
        break;
    case kWaitDismiss:
        // The key has to be newly pressed in a call where the printer is already done; an earlier
        // press does not count.
        if (PrinterDone(work) && (Input_NewKeys() & kDismissKeys) != 0) {
            WindowFrame_ClearMessageBox(&work->message, 0);
            Window_ClearAndCopyToVram(&work->message);
            work->state = kEnd;
        }
        break;
    // Reached through kEnd, one call after the message box was wiped; the block is gone
    // afterwards, so 1 must end the task.
    default:
        FreeWork(work);
        return 1;
    }
    return 0;
}

// The rest of the code follows these pointers without testing them again.
bool CanStart(FieldTask *task)
{
    return task != nullptr && task->fieldSystem != nullptr && task->fieldSystem->saveData != nullptr;
}

// Answers null with everything released again when the block or one of the members tested below
// cannot be made.
SentenceInput *NewWork(FieldTask *task)
{
    auto *work = static_cast<SentenceInput *>(Heap_AllocFromHead(kHeap, sizeof(SentenceInput)));
    if (work == nullptr) {
        return nullptr;
    }
    std::memset(work, 0, sizeof(*work));
    work->fieldSystem = task->fieldSystem;
    work->source = String_New(kStringCapacity, kHeap);
    work->text = String_New(kStringCapacity, kHeap);
    work->words = StringTemplate_New(kHeap);
    work->loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, SENTENCE_INPUT_BANK, kHeap);
    work->cursor = MenuCursor_New(kHeap);
    work->args = PhraseInputArgs_New(PHRASE_INPUT_SENTENCE, 0, task->fieldSystem->saveData, kHeap);
    // The windows are initialised before the test below because FreeWork asks each of them whether
    // it is in use.
    Window_Init(&work->message);
    Window_Init(&work->mainMenu);
    Window_Init(&work->yesNoMenu);
    if (work->source == nullptr || work->text == nullptr || work->words == nullptr || work->cursor == nullptr
        || work->args == nullptr) {
        FreeWork(work);
        return nullptr;
    }
    PhraseInputArgs_SetAcceptUnchanged(work->args);
    return work;
}

// The task owns this block and args; misc belongs to the save data and result to the caller.
struct SavedSentenceEdit {
    PhraseInputArgs *args;
    MiscData *misc;
    u16 *result;
    u32 state;
};

// The state goes up with every call, so the four steps run in a fixed order: load the sentence and
// close the map, run the input, reopen the map, store and clean up.
s32 RunEditSavedSentence(FieldTask *task)
{
    auto *work = static_cast<SavedSentenceEdit *>(FieldTask_GetEnv(task));
    switch (work->state++) {
    case 0: {
        Sentence sentence;
        Sentence_Init(&sentence, 4);
        MiscData_GetSentence(work->misc, &sentence);
        PhraseInputArgs_SetSentence(work->args, &sentence);
        PhraseInputArgs_ResetResult(work->args);
        FieldTask_CloseMap(task);
        break;
    }
    case 1:
        FieldTask_RunChildProcess(task, &PhraseInput_ProcessTemplate, work->args);
        break;
    case 2:
        FieldTask_OpenMapAndFadeIn(task);
        break;
    default: {
        // A cancelled input leaves the misc data as it was; the caller then reads 0 through
        // result, and 1 after a stored edit.
        const bool stored = PhraseInputArgs_IsCancelled(work->args) == 0;
        if (stored) {
            Sentence sentence;
            PhraseInputArgs_GetSentence(work->args, &sentence);
            MiscData_SetSentence(work->misc, &sentence);
        }
        if (work->result != nullptr) {
            *work->result = stored ? 1 : 0;
        }
        PhraseInputArgs_Free(work->args);
        Heap_Free(work);
        return 1;
    }
    }
    return 0;
}

} // namespace

// Answers the chosen entry or -1. When several keys are pressed at once, Up goes before Down, then
// A, then B.
s32 SentenceInput_MenuStep(s32 *cursor, s32 count, u32 newKeys)
{
    if ((newKeys & INPUT_KEY_UP) != 0) {
        // Menus of three or more entries wrap and shorter ones stop at the ends: Up on entry 0
        // goes to 4 in a menu of five, but stays on 0 in a menu of two.
        if (--*cursor < 0) {
            *cursor = count >= 3 ? count - 1 : 0;
        }
        return -1;
    }
    if ((newKeys & INPUT_KEY_DOWN) != 0) {
        if (++*cursor >= count) {
            *cursor = count >= 3 ? 0 : count - 1;
        }
        return -1;
    }
    if ((newKeys & INPUT_KEY_A) != 0) {
        Sound_PlayEffect(kSound);
        return *cursor;
    }
    // B chooses the last entry without moving the cursor: 4 in the main menu, which cancels, and 1
    // in the yes/no menu, which is no.
    if ((newKeys & INPUT_KEY_B) != 0) {
        Sound_PlayEffect(kSound);
        return count - 1;
    }
    return -1;
}

// On true the called task owns the work and frees it at its end; on false nothing was started and
// nothing is left allocated.
bool SentenceInput_StartForScript(FieldTask *task)
{
    if (!CanStart(task)) {
        return false;
    }
    SentenceInput *work = NewWork(task);
    if (work == nullptr) {
        return false;
    }
    if (FieldTask_Call(task, RunSentenceInput, work) == nullptr) {
        FreeWork(work);
        return false;
    }
    return true;
}

// The result is written only in the task's last step, so the pointer has to stay valid until then.
// It may be null, and it is not written when this answers false.
bool SentenceInput_EditSavedSentence(FieldTask *task, u16 *result)
{
    if (!CanStart(task)) {
        return false;
    }
    auto *work = static_cast<SavedSentenceEdit *>(Heap_AllocFromHead(kHeap, sizeof(SavedSentenceEdit)));
    if (work == nullptr) {
        return false;
    }
    *work = { PhraseInputArgs_New(PHRASE_INPUT_SENTENCE, 0, task->fieldSystem->saveData, kHeap),
        SaveData_GetMiscData(task->fieldSystem->saveData), result, 0 };
    if (work->args == nullptr || FieldTask_Call(task, RunEditSavedSentence, work) == nullptr) {
        PhraseInputArgs_Free(work->args);
        Heap_Free(work);
        return false;
    }
    // The task frees args only in its fourth step, so they can still be set after the call that
    // starts it.
    PhraseInputArgs_SetAcceptUnchanged(work->args);
    return true;
}
