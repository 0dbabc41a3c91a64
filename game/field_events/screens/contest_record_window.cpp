#include "game/field_events/screens/contest_record_window.h"

#include "game/data/records/link_contest_records.h"
#include "game/field/process/field_system.h"
#include "game/field_events/screens/field_message.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>

struct ContestRecordWindow {
    Window window;
    MessageLoader *loader;
    StringTemplate *words;
};

namespace {

constexpr u8 kLayer = 3;
constexpr u8 kLeft = 1;
constexpr u8 kTop = 3;
constexpr u8 kWidth = 30;
constexpr u8 kHeight = 17;
constexpr u8 kPalette = 12;
constexpr u16 kBaseTile = 11;
constexpr u16 kFrameTile = 1;
constexpr u8 kFramePalette = 11;
constexpr u8 kClearColour = 15;
constexpr u32 kFont = 0;
constexpr u32 kAtOnce = 255;
constexpr u32 kWorkLength = 100;
constexpr u32 kHeap = HEAP_ID_FIELD;

constexpr u32 kTitle = 0;
constexpr u32 kSubtitle = 1;
constexpr u32 kRowLabels = 2;
constexpr u32 kColumnLabels = 7;
constexpr u32 kValues = 11;
constexpr u32 kMiddle = 120;
constexpr u32 kRowY[LINK_CONTEST_CATEGORIES] = { 56, 72, 88, 104, 120 };
constexpr u32 kColumnX[LINK_CONTEST_PLACINGS] = { 112, 152, 192, 232 };
constexpr u32 kRowLabelX = 8;
constexpr u32 kColumnLabelY = 40;
constexpr u32 kSubtitleY = 16;
constexpr u32 kDigits = 4;

enum Step : u32 { kOpen, kWait, kEnd };

struct Work {
    ContestRecordWindow *record;
    u32 step;
};

void Print(ContestRecordWindow *record, String *work, u32 entry, u32 alignment, u32 x, u32 y)
{
    String *raw = MessageLoader_GetNewString(record->loader, entry);
    if (raw == nullptr) {
        return;
    }
    StringTemplate_Format(record->words, work, raw);
    String_Free(raw);
    TextPrinter_Add(&record->window, kFont, work, Text_AlignX(work, kFont, alignment, x), y, kAtOnce, nullptr);
}

void PrintAll(ContestRecordWindow *record, SaveData *save)
{
    String *work = String_New(kWorkLength, kHeap);
    if (work == nullptr) {
        return;
    }
    StringTemplate_SetPlayerName(record->words, 0, SaveData_GetTrainerInfo(save));
    Print(record, work, kTitle, TEXT_ALIGN_CENTRE, kMiddle, 0);
    Print(record, work, kSubtitle, TEXT_ALIGN_CENTRE, kMiddle, kSubtitleY);
    for (u32 row = 0; row < LINK_CONTEST_CATEGORIES; row++) {
        Print(record, work, kRowLabels + row, TEXT_ALIGN_LEFT, kRowLabelX, kRowY[row]);
    }
    for (u32 column = 0; column < LINK_CONTEST_PLACINGS; column++) {
        Print(record, work, kColumnLabels + column, TEXT_ALIGN_RIGHT, kColumnX[column], kColumnLabelY);
    }
    for (u32 row = 0; row < LINK_CONTEST_CATEGORIES; row++) {
        for (u32 column = 0; column < LINK_CONTEST_PLACINGS; column++) {
            // A damaged save may hold more than the counters ever reach.
            u32 count = LinkContestRecords_Get(save, row, column);
            if (count > LINK_CONTEST_COUNT_MAX) {
                count = LINK_CONTEST_COUNT_MAX;
            }
            StringTemplate_SetNumber(record->words, 0, static_cast<s32>(count), kDigits, NUMBER_FILL_SPACES, 1);
            Print(record, work, kValues + row * LINK_CONTEST_PLACINGS + column, TEXT_ALIGN_RIGHT, kColumnX[column],
                kRowY[row]);
        }
    }
    String_Free(work);
}

} // namespace

u32 Text_AlignX(const String *string, u32 font, u32 alignment, u32 x)
{
    if (alignment == TEXT_ALIGN_LEFT) {
        return x;
    }
    if (alignment != TEXT_ALIGN_CENTRE && alignment != TEXT_ALIGN_RIGHT) {
        Debug_AssertFailed();
        return x;
    }
    const s32 width = Font_GetStringWidth(font, string, 0);
    const s32 shift = alignment == TEXT_ALIGN_CENTRE ? width / 2 : width;
    const s32 start = static_cast<s32>(x) - shift;
    return start > 0 ? static_cast<u32>(start) : 0;
}

ContestRecordWindow *ContestRecordWindow_Open(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->bgConfig == nullptr || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    auto *record = static_cast<ContestRecordWindow *>(Heap_AllocFromHead(kHeap, sizeof(ContestRecordWindow)));
    if (record == nullptr) {
        return nullptr;
    }
    std::memset(record, 0, sizeof(*record));
    record->loader
        = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, CONTEST_RECORD_WINDOW_BANK, kHeap);
    record->words = StringTemplate_New(kHeap);
    if (record->loader == nullptr || record->words == nullptr) {
        if (record->loader != nullptr) {
            MessageLoader_Free(record->loader);
        }
        if (record->words != nullptr) {
            StringTemplate_Free(record->words);
        }
        Heap_Free(record);
        return nullptr;
    }
    // The field loads no text colours of its own yet: the window brings them.
    FieldMessage_LoadFontPalettes(GRAPHICS_PALETTE_MAIN_BG, 0);
    Window_Add(fieldSystem->bgConfig, &record->window, kLayer, kLeft, kTop, kWidth, kHeight, kPalette, kBaseTile);
    WindowFrame_LoadGraphics(fieldSystem->bgConfig, kLayer, kFrameTile, kFramePalette, 0, kHeap);
    WindowFrame_DrawStandard(&record->window, 0, kFrameTile, kFramePalette);
    Window_FillColor(&record->window, kClearColour);
    PrintAll(record, fieldSystem->saveData);
    Window_PutAndCopy(&record->window);
    return record;
}

void ContestRecordWindow_Close(ContestRecordWindow *record)
{
    if (record == nullptr) {
        return;
    }
    WindowFrame_ClearStandard(&record->window, 1);
    Window_ClearAndCopyToVram(&record->window);
    Window_Remove(&record->window);
    MessageLoader_Free(record->loader);
    StringTemplate_Free(record->words);
    Heap_Free(record);
}

s32 ContestRecordWindow_Task(FieldTask *task)
{
    auto *work = static_cast<Work *>(FieldTask_GetEnv(task));
    if (work == nullptr) {
        return 1;
    }
    switch (work->step) {
    case kOpen:
        work->record = ContestRecordWindow_Open(FieldTask_GetFieldSystem(task));
        // Nothing to wait on without the window.
        work->step = work->record != nullptr ? kWait : kEnd;
        return 0;
    case kWait:
        if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) == 0) {
            return 0;
        }
        ContestRecordWindow_Close(work->record);
        work->record = nullptr;
        work->step = kEnd;
        return 0;
    default:
        Heap_Free(work);
        return 1;
    }
}

bool ContestRecordWindow_StartTask(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->task == nullptr) {
        return false;
    }
    auto *work = static_cast<Work *>(Heap_AllocFromTail(kHeap, sizeof(Work)));
    if (work == nullptr) {
        return false;
    }
    std::memset(work, 0, sizeof(*work));
    if (FieldTask_Call(fieldSystem->task, ContestRecordWindow_Task, work) == nullptr) {
        Heap_Free(work);
        return false;
    }
    return true;
}
