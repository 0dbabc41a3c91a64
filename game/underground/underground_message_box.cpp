/*
 * Turns a message entry into text in a framed window: the line is read from the box's bank, its
 * slots are filled in and a text printer writes it out. Numbers and player names go straight into
 * the template, while bank words queue in a short list until LoadEntry applies them. The entry
 * operations all meet in Show, and CloseWithMode is where an open box ends its printer, task and
 * callbacks. A printer's end is noticed by asking, so an owner relying on
 * UndergroundMessageBox_IsPrinting has to keep calling UndergroundMessageBox_Update.
 */
#include "game/underground/underground_message_box.h"

#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>

namespace {

// Counts slots, not calls: a second word for a waiting slot reuses its entry.
constexpr u32 kPendingWords = 4;

// A word known so far by bank and entry alone. The wish to capitalise travels with it, since there
// is no text to change until ApplyWords reads the word.
struct PendingWord {
    u32 slot;
    u32 bank;
    u32 entry;
    bool capitalise;
    bool set;
};

} // namespace

// The box owns its text, words, loader and window, and UndergroundMessageBox_Free releases them;
// the BgConfig stays the caller's.
struct UndergroundMessageBox {
    BgConfig *config;
    Window window;
    String *text;
    StringTemplate *words;
    u32 bank;
    u32 textDelay;
    u32 heapId;
    // kNoPrinter when nothing is being followed; 0 counts as a real printer.
    u8 printerId;
    u8 open;
    u8 printing;
    u32 lastEntry;
    // Shows asked for, including those that failed.
    u32 asked;
    UndergroundBoxCloseCallback closeCallback;
    // One value for both callbacks: whichever of the show or
    // UndergroundMessageBox_SetCloseCallback wrote it last decides what both receive.
    u32 closeValue;
    // The entry shows' callback: kept until the next show, called at every
    // close of an open box.
    UndergroundBoxEntryCallback entryCallback;
    SysTask *autoCloseTask;
    u16 windowTileBase;
    u16 frameTileBase;
    u8 windowPalette;
    // Set by a slot setter: the next show formats the entry.
    u8 slotsChanged;
    u8 mark;
    // The bank's loader, made at the first show and kept while the bank
    // stays.
    MessageLoader *loader;
    u32 loaderBank;
    // Bank words are read when the message is: a box without a layer opens
    // no bank.
    PendingWord pending[kPendingWords];
};

namespace {

// In tiles, the text area covers columns 2 to 28 (2 + 27 - 1) and rows 19 to 22 (19 + 4 - 1); the
// frame is drawn around it.
constexpr u8 kLayer = 3;
constexpr u8 kLeft = 2;
constexpr u8 kTop = 19;
constexpr u8 kWidth = 27;
constexpr u8 kHeight = 4;
constexpr u8 kFramePalette = 10;
constexpr u32 kAutoClosePriority = 100;
constexpr u32 kFont = 1;
constexpr u32 kKeyA = 0x0001;
constexpr u8 kNoPrinter = 0xFF;

// Every live box: a show stops the printers of the others.
constexpr u32 kLiveBoxes = 8;
UndergroundMessageBox *sLive[kLiveBoxes];

// Replaces the first slot holding box by with. Passing null as box therefore claims an empty slot,
// and passing null as with gives one up. When no slot matches, nothing changes.
void Register(UndergroundMessageBox *box, UndergroundMessageBox *with)
{
    for (UndergroundMessageBox *&slot : sLive) {
        if (slot == box) {
            slot = with;
            return;
        }
    }
}

// Moves the queued bank words into the template and empties the queue, even when there is no
// template to take them. Capitalising has to follow the read, as it works on the text already in
// the slot.
void ApplyWords(UndergroundMessageBox *box)
{
    for (PendingWord &word : box->pending) {
        if (word.set && box->words != nullptr) {
            box->slotsChanged = 1;
            StringTemplate_SetFromBank(box->words, word.slot, word.entry, word.bank);
            if (word.capitalise) {
                StringTemplate_CapitalizeSlot(box->words, word.slot);
            }
        }
        word.set = false;
    }
}

// A bank that cannot be read leaves no loader: the box then shows an empty
// message (and tries again at the next show) rather than nothing at all.
bool LoadEntry(UndergroundMessageBox *box, u32 entry)
{
    // A changed bank is noticed here rather than in UndergroundMessageBox_SetBank, so switching
    // banks back and forth between two shows costs no reload.
    if (box->loader != nullptr && box->loaderBank != box->bank) {
        MessageLoader_Free(box->loader);
        box->loader = nullptr;
    }
    if (box->loader == nullptr) {
        box->loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, box->bank, box->heapId);
        box->loaderBank = box->bank;
    }
    ApplyWords(box);
    if (box->loader == nullptr) {
        String_Clear(box->text);
        return true;
    }
    // The line is a new string that belongs to this function; both ways of filling the text end in
    // freeing it.
    String *line = MessageLoader_GetNewString(box->loader, entry);
    if (line == nullptr) {
        return false;
    }
    // With no slot touched since the last formatted message the line is copied as it stands, so
    // words for a quoting entry must be set again before each show.
    if (box->words != nullptr && box->slotsChanged != 0) {
        StringTemplate_Format(box->words, box->text, line);
        box->slotsChanged = 0;
    } else {
        String_Copy(box->text, line);
    }
    String_Free(line);
    return true;
}

} // namespace

UndergroundMessageBox *UndergroundMessageBox_New(BgConfig *config, u32 bank, u32 capacity, u32 textDelay,
    u32 heapId)
{
    auto *box = static_cast<UndergroundMessageBox *>(Heap_AllocFromHead(heapId, sizeof(UndergroundMessageBox)));
    if (box == nullptr) {
        return nullptr;
    }
    // Zeroing gives closed, no callbacks, no task, no loader and an empty word queue; the fields
    // whose idle value is not zero are set further down.
    std::memset(box, 0, sizeof *box);
    Window_Init(&box->window);
    box->text = String_New(capacity, heapId);
    box->words = StringTemplate_New(heapId);
    // The text is indispensable, the template is not: a box without one still shows plain lines,
    // and the slot setters check for it.
    if (box->text == nullptr) {
        if (box->words != nullptr) {
            StringTemplate_Free(box->words);
        }
        Heap_Free(box);
        return nullptr;
    }
    box->config = config;
    box->bank = bank;
    box->textDelay = textDelay;
    box->heapId = heapId;
    box->printerId = kNoPrinter;
    box->lastEntry = UNDERGROUND_BOX_NO_ENTRY;
    box->windowTileBase = UNDERGROUND_BOX_WINDOW_TILE;
    box->frameTileBase = UNDERGROUND_BOX_FRAME_TILE;
    box->windowPalette = UNDERGROUND_BOX_PALETTE;
    Register(nullptr, box);
    return box;
}

void UndergroundMessageBox_Free(UndergroundMessageBox *box)
{
    if (box == nullptr) {
        return;
    }
    // Closing comes first because it can run the callbacks, which still find a whole box, and
    // because it stops the printer before the text and window go.
    UndergroundMessageBox_Close(box);
    // A box closed with its window kept still holds the window.
    if (Window_IsInUse(&box->window)) {
        Window_Remove(&box->window);
    }
    Register(box, nullptr);
    if (box->loader != nullptr) {
        MessageLoader_Free(box->loader);
    }
    String_Free(box->text);
    if (box->words != nullptr) {
        StringTemplate_Free(box->words);
    }
    Heap_Free(box);
}

namespace {

// Runs as long as an auto-closing box is open. It asks the printer directly, so it does not depend
// on the owner calling UndergroundMessageBox_Update.
void AutoCloseTask(SysTask *, void *data)
{
    auto *box = static_cast<UndergroundMessageBox *>(data);
    if (box->printerId != kNoPrinter && TextPrinter_IsActive(box->printerId) != 0) {
        return;
    }
    // Only a key newly pressed after the text has finished counts; a press during printing is
    // ignored here. A message shown at once has no printer to wait for and can be closed on the
    // task's first run.
    if ((Input_NewKeys() & kKeyA) != 0) {
        UndergroundMessageBox_CloseWithMode(box, UNDERGROUND_BOX_CLOSE_REMOVE_SCHEDULED);
    }
}

// The show shared by every entry operation: the box's own earlier message is
// closed with its window kept, every other printer stops, then the entry
// prints in a fresh frame. False when nothing could be shown.
bool Show(UndergroundMessageBox *box, u32 entry, bool atOnce, bool autoClose)
{
    // Noted before anything can fail, so the last entry and the count tell what was asked for, not
    // what appeared.
    box->lastEntry = entry;
    box->asked++;
    // Without a config LoadEntry is not reached, so queued words stay queued for a later show. An
    // entry that cannot be read also ends here, leaving an already open message open with its
    // callbacks.
    if (box->config == nullptr || !LoadEntry(box, entry)) {
        return false;
    }
    // Closing runs the previous message's callbacks, which is why they are cleared only
    // afterwards.
    if (box->open != 0) {
        UndergroundMessageBox_CloseWithMode(box, UNDERGROUND_BOX_CLOSE_KEEP_WINDOW);
    }
    // A close callback set before the show is lost here; it has to be set after the show it
    // belongs to.
    box->closeCallback = nullptr;
    box->entryCallback = nullptr;
    box->closeValue = 0;
    Underground_StopAllMessagePrinters();
    // A window kept by the last close is reused as it is; the palette and tile base are read only
    // when a new one is added.
    if (!Window_IsInUse(&box->window)) {
        Window_Add(box->config, &box->window, kLayer, kLeft, kTop, kWidth, kHeight, box->windowPalette, box->windowTileBase);
    }
    if (!Window_IsInUse(&box->window)) {
        return false;
    }
    // A reused window still holds the pixels of the earlier message, so it is filled before the
    // new text goes in.
    Window_FillColor(&box->window, 15);
    // The frame's tiles are the field's; the box shows no wait arrow.
    WindowFrame_PutMessageBoxAroundWindow(&box->window, box->frameTileBase, kFramePalette);
    if (autoClose) {
        // The close above has removed any earlier task, so a box has one at most.
        box->autoCloseTask = SysTask_Create(AutoCloseTask, box, kAutoClosePriority);
    }
    box->open = 1;
    box->mark = 0;
    box->printerId = TextPrinter_Add(&box->window, kFont, box->text, 0, 0, atOnce ? 0 : box->textDelay, nullptr);
    Window_PutAndCopy(&box->window);
    box->printing = atOnce ? 0 : 1;
    // The printer's id is not kept for an instant message: nothing follows it, and the box counts
    // as finished from the start.
    if (atOnce) {
        box->printerId = kNoPrinter;
    }
    return true;
}

// Answers the printer's id, or kNoPrinter when nothing was shown. An instant message also answers
// kNoPrinter, so for those the result does not tell success from failure.
u8 ShowEntry(UndergroundMessageBox *box, u32 entry, u32 autoClose, UndergroundBoxEntryCallback callback, u32 value,
    bool atOnce)
{
    if (box == nullptr || !Show(box, entry, atOnce, autoClose != 0)) {
        return kNoPrinter;
    }
    // Only the task closes an auto-closing box; the others wait for their
    // owner.
    box->entryCallback = callback;
    // Stored after Show, which resets both the callback and the value.
    box->closeValue = value;
    return box->printerId;
}

} // namespace

u8 UndergroundMessageBox_ShowEntry(UndergroundMessageBox *box, u32 entry, u32 autoClose,
    UndergroundBoxEntryCallback callback)
{
    return ShowEntry(box, entry, autoClose, callback, 0, false);
}

u8 UndergroundMessageBox_ShowEntryWithValue(UndergroundMessageBox *box, u32 entry, u32 autoClose,
    UndergroundBoxEntryCallback callback, u32 value)
{
    return ShowEntry(box, entry, autoClose, callback, value, false);
}

u8 UndergroundMessageBox_ShowEntryAtOnce(UndergroundMessageBox *box, u32 entry, u32 autoClose,
    UndergroundBoxEntryCallback callback)
{
    return ShowEntry(box, entry, autoClose, callback, 0, true);
}

// Does nothing on a closed box. The result is the entry callback's answer, or 0 without one, and
// the close callback runs before it.
s32 UndergroundMessageBox_CloseWithMode(UndergroundMessageBox *box, u32 mode)
{
    if (box == nullptr || box->open == 0) {
        return 0;
    }
    // Cleared before the callbacks run, so a close asked for from inside one returns at once
    // instead of running them again.
    box->open = 0;
    UndergroundMessageBox_StopPrinting(box);
    // Keeping the window skips both branches below: the frame is cleared but the window stays in
    // use, ready for the next show.
    if (Window_IsInUse(&box->window)) {
        WindowFrame_ClearMessageBox(&box->window, 0);
        if (mode == UNDERGROUND_BOX_CLOSE_REMOVE_AT_ONCE) {
            Window_ClearAndCopyToVram(&box->window);
            Window_Remove(&box->window);
        } else if (mode != UNDERGROUND_BOX_CLOSE_KEEP_WINDOW) {
            // Any other mode is the usual one: removed, copied with the frame.
            Window_ClearAndScheduleCopy(&box->window);
            Window_Remove(&box->window);
        }
    }
    box->printerId = kNoPrinter;
    box->printing = 0;
    // This may be the very task that asked for the close; dropping the pointer keeps a later close
    // from removing it twice.
    if (box->autoCloseTask != nullptr) {
        SysTask_Remove(box->autoCloseTask);
        box->autoCloseTask = nullptr;
    }
    UndergroundBoxCloseCallback callback = box->closeCallback;
    // Taken out before the call, so it runs once, and a callback that sets a new one does not have
    // it wiped afterwards.
    box->closeCallback = nullptr;
    if (callback != nullptr) {
        callback(box->closeValue);
    }
    if (box->entryCallback != nullptr) {
        return box->entryCallback(static_cast<s32>(box->closeValue));
    }
    return 0;
}

// Answers 1 while the printer runs. The first call after its end forgets the id, so a later
// printer given the same number is not mistaken for this one.
u32 UndergroundMessageBox_PollPrinter(UndergroundMessageBox *box)
{
    if (box == nullptr || box->printerId == kNoPrinter) {
        return 0;
    }
    if (TextPrinter_IsActive(box->printerId) != 0) {
        return 1;
    }
    box->printerId = kNoPrinter;
    box->printing = 0;
    return 0;
}

// The mark outlives a close and is taken away by the next successful show.
void UndergroundMessageBox_SetMark(UndergroundMessageBox *box)
{
    if (box != nullptr) {
        box->mark = 1;
    }
}

u32 UndergroundMessageBox_HasMark(const UndergroundMessageBox *box)
{
    return box != nullptr ? box->mark : 0;
}

void UndergroundMessageBox_SetGraphics(UndergroundMessageBox *box, BgConfig *config, u16 frameTileBase,
    u16 windowTileBase, u8 windowPalette)
{
    if (box == nullptr) {
        return;
    }
    // The old window must go before the new settings are stored. The close does nothing for a box
    // already shut, so a window kept by an earlier close is removed separately below.
    UndergroundMessageBox_CloseWithMode(box, UNDERGROUND_BOX_CLOSE_REMOVE_AT_ONCE);
    if (Window_IsInUse(&box->window)) {
        Window_ClearAndCopyToVram(&box->window);
        Window_Remove(&box->window);
    }
    box->config = config;
    box->frameTileBase = frameTileBase;
    box->windowTileBase = windowTileBase;
    box->windowPalette = windowPalette;
}

// Empty slots hold null, which UndergroundMessageBox_StopPrinting accepts. The boxes themselves
// stay open; only their printing ends.
void Underground_StopAllMessagePrinters()
{
    for (UndergroundMessageBox *box : sLive) {
        UndergroundMessageBox_StopPrinting(box);
    }
}

// Notices the printer's end and lowers the printing flag; the box stays open.
void UndergroundMessageBox_Update(UndergroundMessageBox *box)
{
    if (box == nullptr || box->open == 0 || box->printing == 0) {
        return;
    }
    if (box->printerId != kNoPrinter && TextPrinter_IsActive(box->printerId) != 0) {
        return;
    }
    box->printing = 0;
    box->printerId = kNoPrinter;
}

u32 UndergroundMessageBox_IsOpen(const UndergroundMessageBox *box)
{
    return box != nullptr ? box->open : 0;
}

// Can be 1 for a closed box, when the close kept its window.
u32 UndergroundMessageBox_HasWindow(const UndergroundMessageBox *box)
{
    return box != nullptr && Window_IsInUse(&box->window) ? 1 : 0;
}

// Works only on a box marked as printing, so calling it twice, or after the text has ended and
// been noticed, removes no printer.
void UndergroundMessageBox_StopPrinting(UndergroundMessageBox *box)
{
    if (box != nullptr && box->printing != 0 && box->printerId != kNoPrinter) {
        TextPrinter_Remove(box->printerId);
        box->printerId = kNoPrinter;
        box->printing = 0;
    }
}

void UndergroundMessageBox_Close(UndergroundMessageBox *box)
{
    UndergroundMessageBox_CloseWithMode(box, UNDERGROUND_BOX_CLOSE_REMOVE_SCHEDULED);
}

// Reads the flag and does not ask the printer, so it stays 1 until an update, a poll, a stop or a
// close lowers it.
u32 UndergroundMessageBox_IsPrinting(const UndergroundMessageBox *box)
{
    return box != nullptr && box->open != 0 ? box->printing : 0;
}

// Written into the template at once. A bank word queued for the same slot is applied later, at the
// show, and replaces the number unless UndergroundMessageBox_ClearSlot drops it first.
void UndergroundMessageBox_SetNumber(UndergroundMessageBox *box, u32 slot, u32 value, u32 digits)
{
    if (box != nullptr && box->words != nullptr) {
        StringTemplate_SetNumber(box->words, slot, static_cast<s32>(value), digits, NUMBER_FILL_LEFT_ALIGN, 1);
        box->slotsChanged = 1;
    }
}


const String *UndergroundMessageBox_GetText(const UndergroundMessageBox *box)
{
    return box != nullptr ? box->text : nullptr;
}

u32 UndergroundMessageBox_GetLastEntry(const UndergroundMessageBox *box)
{
    return box != nullptr ? box->lastEntry : UNDERGROUND_BOX_NO_ENTRY;
}

u32 UndergroundMessageBox_GetAskedCount(const UndergroundMessageBox *box)
{
    return box != nullptr ? box->asked : 0;
}

// Without a profile the slot keeps what it held, and the next show is not made to format.
void UndergroundMessageBox_SetPlayerName(UndergroundMessageBox *box, u32 slot, const TrainerInfo *profile)
{
    if (box != nullptr && box->words != nullptr && profile != nullptr) {
        StringTemplate_SetPlayerName(box->words, slot, profile);
        box->slotsChanged = 1;
    }
}

// Takes effect at the next show; until then UndergroundMessageBox_GetLoader still answers the old
// bank's loader.
void UndergroundMessageBox_SetBank(UndergroundMessageBox *box, u32 bank)
{
    if (box != nullptr && box->bank != bank) {
        box->bank = bank;
    }
}

u32 UndergroundMessageBox_GetBank(const UndergroundMessageBox *box)
{
    return box != nullptr ? box->bank : 0;
}

// Also overwrites the value given to UndergroundMessageBox_ShowEntryWithValue, so the entry
// callback receives this one.
void UndergroundMessageBox_SetCloseCallback(UndergroundMessageBox *box, UndergroundBoxCloseCallback callback, u32 value)
{
    if (box != nullptr) {
        box->closeCallback = callback;
        box->closeValue = value;
    }
}

// Stricter than the stored id: an open box whose text has ended, or a closed one, answers
// kNoPrinter.
u8 UndergroundMessageBox_GetPrinterId(const UndergroundMessageBox *box)
{
    return box != nullptr && box->open != 0 && box->printing != 0 ? box->printerId : kNoPrinter;
}

const MessageLoader *UndergroundMessageBox_GetLoader(const UndergroundMessageBox *box)
{
    return box != nullptr ? box->loader : nullptr;
}

// Call it after the word is set: the bank word setters queue with capitalise off and would undo
// it. A queued word is only marked here, while one already in the template is changed directly.
void UndergroundMessageBox_CapitalizeSlot(UndergroundMessageBox *box, u32 slot)
{
    if (box == nullptr) {
        return;
    }
    for (PendingWord &word : box->pending) {
        if (word.set && word.slot == slot) {
            word.capitalise = true;
            return;
        }
    }
    if (box->words != nullptr) {
        StringTemplate_CapitalizeSlot(box->words, slot);
        box->slotsChanged = 1;
    }
}

void UndergroundMessageBox_ClearSlot(UndergroundMessageBox *box, u32 slot)
{
    if (box == nullptr) {
        return;
    }
    // The queued word has to go as well, or the next show would fill the slot again.
    for (PendingWord &word : box->pending) {
        if (word.set && word.slot == slot) {
            word.set = false;
        }
    }
    if (box->words != nullptr) {
        String *empty = String_New(1, box->heapId);
        if (empty != nullptr) {
            StringTemplate_SetSlot(box->words, slot, empty, nullptr);
            String_Free(empty);
        }
    }
}

namespace {

// Bank words wait for the show that reads them.
void SetWord(UndergroundMessageBox *box, u32 slot, u32 bank, u32 entry, bool capitalise)
{
    if (box == nullptr) {
        return;
    }
    // The scan goes on past a free entry because the slot may wait further along. With slots 2, 3
    // and 5 queued and 2 cleared, a new word for 3 must replace the second entry; put in the freed
    // first one, it would be overwritten when ApplyWords reached the old word.
    PendingWord *free = nullptr;
    for (PendingWord &word : box->pending) {
        if (word.set && word.slot == slot) {
            word = { slot, bank, entry, capitalise, true };
            return;
        }
        if (!word.set && free == nullptr) {
            free = &word;
        }
    }
    // With all entries taken by other slots the new word is dropped, and its slot keeps the
    // template's content.
    if (free != nullptr) {
        *free = { slot, bank, entry, capitalise, true };
    }
}

} // namespace

// The named slots: the words each screen quotes.
void UndergroundMessageBox_SetPlayerNameSlot0(UndergroundMessageBox *box, const TrainerInfo *profile)
{
    UndergroundMessageBox_SetPlayerName(box, 0, profile);
}
void UndergroundMessageBox_SetPlayerNameSlot1(UndergroundMessageBox *box, const TrainerInfo *profile)
{
    UndergroundMessageBox_SetPlayerName(box, 1, profile);
}
void UndergroundMessageBox_SetGoodsNameSlot2(UndergroundMessageBox *box, u32 goods)
{
    SetWord(box, 2, UNDERGROUND_WORDS_GOODS, goods, false);
}
// Shares slot 2 with the goods name, so of the two the last one set before a show is the one
// quoted.
void UndergroundMessageBox_SetBank629WordSlot2(UndergroundMessageBox *box, u32 entry)
{
    SetWord(box, 2, UNDERGROUND_WORDS_629, entry, false);
}
void UndergroundMessageBox_SetTrapNameSlot3(UndergroundMessageBox *box, u32 trap)
{
    SetWord(box, 3, UNDERGROUND_WORDS_TRAPS, trap, false);
}
void UndergroundMessageBox_SetBank633WordSlot5(UndergroundMessageBox *box, u32 entry)
{
    SetWord(box, 5, UNDERGROUND_WORDS_633, entry, false);
}
// Slot 5 is shared with the bank 633 word in the same way.
void UndergroundMessageBox_SetBank632WordSlot5(UndergroundMessageBox *box, u32 entry)
{
    SetWord(box, 5, UNDERGROUND_WORDS_632, entry, false);
}
void UndergroundMessageBox_SetBank632Word(UndergroundMessageBox *box, u32 slot, u32 entry)
{
    SetWord(box, slot, UNDERGROUND_WORDS_632, entry, false);
}
void UndergroundMessageBox_SetItemName(UndergroundMessageBox *box, u32 slot, u32 item)
{
    SetWord(box, slot, UNDERGROUND_WORDS_ITEMS, item, false);
}
void UndergroundMessageBox_SetTrapName(UndergroundMessageBox *box, u32 slot, u32 trap)
{
    SetWord(box, slot, UNDERGROUND_WORDS_TRAPS, trap, false);
}
void UndergroundMessageBox_SetGoodsName(UndergroundMessageBox *box, u32 slot, u32 goods)
{
    SetWord(box, slot, UNDERGROUND_WORDS_GOODS, goods, false);
}
void UndergroundMessageBox_SetBank629Word(UndergroundMessageBox *box, u32 slot, u32 entry)
{
    SetWord(box, slot, UNDERGROUND_WORDS_629, entry, false);
}
void UndergroundMessageBox_SetBank631Word(UndergroundMessageBox *box, u32 slot, u32 entry)
{
    SetWord(box, slot, UNDERGROUND_WORDS_631, entry, false);
}
// The number setters differ from the word setters above in writing straight to the template, so
// they take no place in the queue.
void UndergroundMessageBox_SetNumber1Digit(UndergroundMessageBox *box, u32 slot, u32 n)
{
    UndergroundMessageBox_SetNumber(box, slot, n, 1);
}
void UndergroundMessageBox_SetNumber2Digits(UndergroundMessageBox *box, u32 slot, u32 n)
{
    UndergroundMessageBox_SetNumber(box, slot, n, 2);
}
void UndergroundMessageBox_SetNumber2DigitsSlot6(UndergroundMessageBox *box, u32 n)
{
    UndergroundMessageBox_SetNumber(box, 6, n, 2);
}
void UndergroundMessageBox_SetNumber6DigitsSlot6(UndergroundMessageBox *box, u32 n)
{
    UndergroundMessageBox_SetNumber(box, 6, n, 6);
}
