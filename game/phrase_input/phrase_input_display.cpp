#include "game/phrase_input/phrase_input_display.h"

#include "game/graphics/screen_wipe.h"
#include "game/phrase_input/phrase_input.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/phrase.h"

#include <cstring>

namespace {

constexpr u32 kCommandPriority = 1;
constexpr u32 kWipeDivisions = 5;
constexpr u32 kWipeFramesPerDivision = 1;

void LayOutSlots(PhraseInputDisplay *display)
{
    const PhraseInputApp *app = display->app;
    switch (PhraseInput_GetMode(app)) {
    case PHRASE_INPUT_ONE_WORD:
        display->slotCount = 1;
        break;
    case PHRASE_INPUT_TWO_WORDS:
        display->slotCount = 2;
        break;
    default: {
        // A template with more placeholders than the sentence has words
        // lays out two slots and leaves the rest as text.
        const u32 count = Sentence_CountTemplateWords(PhraseInput_GetSentenceKind(app), PhraseInput_GetTemplateId(app));
        display->slotCount = static_cast<u8>(count < SENTENCE_WORD_COUNT ? count : SENTENCE_WORD_COUNT);
        break;
    }
    }
}

// Returns true when the command is finished.
bool RunSetup(PhraseDisplayCommand *command)
{
    LayOutSlots(command->display);
    return true;
}

bool RunWipe(PhraseDisplayCommand *command, u32 type, bool extraFrame)
{
    switch (command->step) {
    case 0:
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, kWipeDivisions, kWipeFramesPerDivision,
            command->display->heapId);
        command->step = 1;
        return false;
    case 1:
        if (!ScreenWipe_IsDone()) {
            return false;
        }
        if (extraFrame) {
            command->step = 2;
            return false;
        }
        return true;
    default:
        return true;
    }
}

bool RunCommand(PhraseDisplayCommand *command)
{
    switch (command->id) {
    case PHRASE_CMD_SETUP:
        return RunSetup(command);
    case PHRASE_CMD_CLOSE:
        return RunWipe(command, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, false);
    case PHRASE_CMD_OPEN:
        return RunWipe(command, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, true);
    case PHRASE_CMD_REDRAW_SLOTS:
        LayOutSlots(command->display);
        return true;
    default:
        return true;
    }
}

void CommandTask(SysTask *task, void *data)
{
    auto *command = static_cast<PhraseDisplayCommand *>(data);
    if (RunCommand(command)) {
        PhraseDisplayCommand_Finish(command, task);
    }
}

bool StartInSlot(PhraseInputDisplay *display, u32 id)
{
    for (u32 slot = 0; slot < PHRASE_DISPLAY_SLOTS; ++slot) {
        if (display->commands[slot] != nullptr) {
            continue;
        }
        auto *command = static_cast<PhraseDisplayCommand *>(
            Heap_AllocFromHead(display->heapId, sizeof(PhraseDisplayCommand)));
        if (command == nullptr) {
            return false;
        }
        *command = { display, display->app, display->table, static_cast<s32>(id), static_cast<s32>(slot), 0 };
        display->commands[slot] = SysTask_Create(CommandTask, command, kCommandPriority);
        if (display->commands[slot] == nullptr) {
            Heap_Free(command);
            return false;
        }
        return true;
    }
    return false;
}

} // namespace

PhraseInputDisplay *PhraseInputDisplay_New(PhraseInputApp *app, PhraseWordTable *table, u32 heapId)
{
    auto *display = static_cast<PhraseInputDisplay *>(Heap_AllocFromHead(heapId, sizeof(PhraseInputDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof(*display));
    display->app = app;
    display->table = table;
    display->heapId = heapId;
    return display;
}

void PhraseInputDisplay_Free(PhraseInputDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    for (SysTask *&task : display->commands) {
        if (task != nullptr) {
            Heap_Free(SysTask_GetData(task));
            SysTask_Remove(task);
            task = nullptr;
        }
    }
    Heap_Free(display);
}

void PhraseInputDisplay_StartCommand(PhraseInputDisplay *display, u32 id)
{
    if (id >= PHRASE_DISPLAY_COMMAND_COUNT) {
        Debug_AssertFailed();
        return;
    }
    if (display->waitingCount == 0 && StartInSlot(display, id)) {
        return;
    }
    // Held until a slot frees, so a poll never reports done too early.
    if (display->waitingCount < PHRASE_DISPLAY_SLOTS) {
        display->waiting[display->waitingCount++] = static_cast<u8>(id);
    }
}

u32 PhraseInputDisplay_IsIdle(const PhraseInputDisplay *display)
{
    if (display->waitingCount != 0) {
        return 0;
    }
    for (const SysTask *task : display->commands) {
        if (task != nullptr) {
            return 0;
        }
    }
    return 1;
}

u32 PhraseInputDisplay_IsCommandDone(const PhraseInputDisplay *display, u32 id)
{
    for (u32 i = 0; i < display->waitingCount; ++i) {
        if (display->waiting[i] == id) {
            return 0;
        }
    }
    for (SysTask *task : display->commands) {
        if (task != nullptr && static_cast<u32>(static_cast<PhraseDisplayCommand *>(SysTask_GetData(task))->id) == id) {
            return 0;
        }
    }
    return 1;
}

u32 PhraseInputDisplay_GetSlotCount(const PhraseInputDisplay *display)
{
    return display->slotCount;
}

void PhraseDisplayCommand_Finish(PhraseDisplayCommand *command, SysTask *task)
{
    PhraseInputDisplay *display = command->display;
    display->commands[command->slot] = nullptr;
    SysTask_Remove(task);
    Heap_Free(command);
    if (display->waitingCount != 0 && StartInSlot(display, display->waiting[0])) {
        std::memmove(display->waiting, display->waiting + 1, --display->waitingCount);
    }
}
