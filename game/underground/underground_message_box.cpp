#include "game/underground/underground_message_box.h"

#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

constexpr u32 kPendingWords = 4;

struct PendingWord {
    u32 slot;
    u32 bank;
    u32 entry;
    bool capitalise;
    bool set;
};

} // namespace

struct UndergroundMessageBox {
    BgConfig *config;
    Window window;
    String *text;
    StringTemplate *words;
    u32 bank;
    u32 textDelay;
    u32 heapId;
    u8 printerId;
    u8 open;
    u8 printing;
    u8 held;
    u32 lastEntry;
    u32 asked;
    UndergroundBoxCloseCallback closeCallback;
    u32 closeValue;
    // The bank's loader, made at the first show and kept while the bank
    // stays.
    MessageLoader *loader;
    u32 loaderBank;
    // Bank words are read when the message is: a box without a layer opens
    // no bank.
    PendingWord pending[kPendingWords];
};

namespace {

constexpr u8 kLayer = 3;
constexpr u8 kLeft = 2;
constexpr u8 kTop = 19;
constexpr u8 kWidth = 27;
constexpr u8 kHeight = 4;
constexpr u8 kPalette = 10;
constexpr u16 kBaseTile = 1;
constexpr u32 kFont = 1;
constexpr u32 kKeyA = 0x0001;
constexpr u8 kNoPrinter = 0xFF;

// Every live box: a show stops the printers of the others.
constexpr u32 kLiveBoxes = 8;
UndergroundMessageBox *sLive[kLiveBoxes];

void Register(UndergroundMessageBox *box, UndergroundMessageBox *with)
{
    for (UndergroundMessageBox *&slot : sLive) {
        if (slot == box) {
            slot = with;
            return;
        }
    }
}

void ApplyWords(UndergroundMessageBox *box)
{
    for (PendingWord &word : box->pending) {
        if (word.set && box->words != nullptr) {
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
    String *line = MessageLoader_GetNewString(box->loader, entry);
    if (line == nullptr) {
        return false;
    }
    if (box->words != nullptr) {
        StringTemplate_Format(box->words, box->text, line);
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
    std::memset(box, 0, sizeof *box);
    Window_Init(&box->window);
    box->text = String_New(capacity, heapId);
    box->words = StringTemplate_New(heapId);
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
    Register(nullptr, box);
    return box;
}

void UndergroundMessageBox_Free(UndergroundMessageBox *box)
{
    if (box == nullptr) {
        return;
    }
    UndergroundMessageBox_Close(box);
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

u32 UndergroundMessageBox_ShowMessage(UndergroundMessageBox *box, u32 entry)
{
    if (UndergroundMessageBox_ShowMessageHeld(box, entry, false) == 0) {
        return 0;
    }
    box->held = 0;
    return 1;
}

u32 UndergroundMessageBox_ShowMessageHeld(UndergroundMessageBox *box, u32 entry, bool instant)
{
    if (box == nullptr) {
        return 0;
    }
    box->lastEntry = entry;
    box->asked++;
    if (box->config == nullptr || !LoadEntry(box, entry)) {
        return 0;
    }
    UndergroundMessageBox_Close(box);
    box->closeCallback = nullptr;
    for (UndergroundMessageBox *other : sLive) {
        if (other != nullptr && other != box) {
            UndergroundMessageBox_StopPrinting(other);
        }
    }
    Window_Add(box->config, &box->window, kLayer, kLeft, kTop, kWidth, kHeight, kPalette, kBaseTile);
    if (!Window_IsInUse(&box->window)) {
        return 0;
    }
    Window_FillColor(&box->window, 15);
    box->printerId = TextPrinter_Add(&box->window, kFont, box->text, 0, 0, instant ? 0 : box->textDelay, nullptr);
    Window_PutAndCopy(&box->window);
    box->open = 1;
    box->held = 1;
    box->printing = instant ? 0 : 1;
    if (instant) {
        box->printerId = kNoPrinter;
    }
    return 1;
}

u32 UndergroundMessageBox_Update(UndergroundMessageBox *box, u32 newKeys)
{
    if (box == nullptr || box->open == 0) {
        return 0;
    }
    if (box->printing != 0) {
        if (box->printerId != kNoPrinter && TextPrinter_IsActive(box->printerId) != 0) {
            return 0;
        }
        box->printing = 0;
        box->printerId = kNoPrinter;
        return 0;
    }
    if (box->held != 0 || (newKeys & kKeyA) == 0) {
        return 0;
    }
    UndergroundMessageBox_Close(box);
    return 1;
}

u32 UndergroundMessageBox_IsOpen(const UndergroundMessageBox *box)
{
    return box != nullptr ? box->open : 0;
}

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
    if (box == nullptr) {
        return;
    }
    UndergroundMessageBox_StopPrinting(box);
    if (Window_IsInUse(&box->window)) {
        Window_ClearAndCopyToVram(&box->window);
        Window_Remove(&box->window);
    }
    const bool wasOpen = box->open != 0;
    box->open = 0;
    UndergroundBoxCloseCallback callback = box->closeCallback;
    box->closeCallback = nullptr;
    if (wasOpen && callback != nullptr) {
        callback(box->closeValue);
    }
}

u32 UndergroundMessageBox_IsPrinting(const UndergroundMessageBox *box)
{
    return box != nullptr && box->open != 0 ? box->printing : 0;
}

void UndergroundMessageBox_SetNumber(UndergroundMessageBox *box, u32 slot, u32 value, u32 digits)
{
    if (box != nullptr && box->words != nullptr) {
        StringTemplate_SetNumber(box->words, slot, static_cast<s32>(value), digits, NUMBER_FILL_LEFT_ALIGN, 1);
    }
}

void UndergroundMessageBox_SetWord(UndergroundMessageBox *box, u32 slot, u32 bank, u32 entry, bool capitalise)
{
    if (box == nullptr) {
        return;
    }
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
    if (free != nullptr) {
        *free = { slot, bank, entry, capitalise, true };
    }
}

void UndergroundMessageBox_Rebind(UndergroundMessageBox *box, BgConfig *config)
{
    if (box != nullptr) {
        UndergroundMessageBox_Close(box);
        box->config = config;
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

void UndergroundMessageBox_SetPlayerName(UndergroundMessageBox *box, u32 slot, const TrainerInfo *profile)
{
    if (box != nullptr && box->words != nullptr && profile != nullptr) {
        StringTemplate_SetPlayerName(box->words, slot, profile);
    }
}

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

void UndergroundMessageBox_SetCloseCallback(UndergroundMessageBox *box, UndergroundBoxCloseCallback callback, u32 value)
{
    if (box != nullptr) {
        box->closeCallback = callback;
        box->closeValue = value;
    }
}

u8 UndergroundMessageBox_GetPrinterId(const UndergroundMessageBox *box)
{
    return box != nullptr && box->open != 0 && box->printing != 0 ? box->printerId : kNoPrinter;
}

const MessageLoader *UndergroundMessageBox_GetLoader(const UndergroundMessageBox *box)
{
    return box != nullptr ? box->loader : nullptr;
}
