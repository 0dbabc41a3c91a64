#include "game/underground/underground_message_box.h"

#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

#include <cstring>

struct UndergroundMessageBox {
    BgConfig *config;
    Window window;
    String *text;
    u32 bank;
    u32 textDelay;
    u32 heapId;
    u8 printerId;
    u8 open;
    u8 printing;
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

bool LoadEntry(UndergroundMessageBox *box, u32 entry)
{
    MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, box->bank, box->heapId);
    if (loader == nullptr) {
        return false;
    }
    String *line = MessageLoader_GetNewString(loader, entry);
    MessageLoader_Free(loader);
    if (line == nullptr) {
        return false;
    }
    String_Copy(box->text, line);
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
    if (box->text == nullptr) {
        Heap_Free(box);
        return nullptr;
    }
    box->config = config;
    box->bank = bank;
    box->textDelay = textDelay;
    box->heapId = heapId;
    box->printerId = kNoPrinter;
    return box;
}

void UndergroundMessageBox_Free(UndergroundMessageBox *box)
{
    if (box == nullptr) {
        return;
    }
    UndergroundMessageBox_Close(box);
    String_Free(box->text);
    Heap_Free(box);
}

u32 UndergroundMessageBox_ShowMessage(UndergroundMessageBox *box, u32 entry)
{
    if (box == nullptr || box->config == nullptr || !LoadEntry(box, entry)) {
        return 0;
    }
    UndergroundMessageBox_Close(box);
    Window_Add(box->config, &box->window, kLayer, kLeft, kTop, kWidth, kHeight, kPalette, kBaseTile);
    if (!Window_IsInUse(&box->window)) {
        return 0;
    }
    Window_FillColor(&box->window, 15);
    box->printerId = TextPrinter_Add(&box->window, kFont, box->text, 0, 0, box->textDelay, nullptr);
    Window_PutAndCopy(&box->window);
    box->open = 1;
    box->printing = 1;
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
    if ((newKeys & kKeyA) == 0) {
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
    box->open = 0;
}
