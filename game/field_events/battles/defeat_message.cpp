/*
 * Builds, shows and takes down the screen with the defeat message, in a child task of the caller.
 * FieldTask_ShowDefeatMessage allocates the record and BuildScreen fills it before the task
 * exists; DefeatMessageTask then wipes in, waits for a key, wipes out and hands the record to
 * FreeScreen. The record belongs to the task once FieldTask_Call has succeeded; until then the
 * starting function has to free it. FreeScreen frees the record as well as its parts, so nothing
 * may touch it afterwards.
 */
#include "game/field_events/battles/defeat_flow.h"

#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/screens/message_screen.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"

#include <cstring>

namespace {

constexpr u32 kHeap = 11;
constexpr u32 kWipeHeap = 32;
constexpr u32 kLayer = MESSAGE_SCREEN_LAYER;
constexpr u32 kPaletteArchive = 14;
constexpr u32 kPaletteMember = 6;
// 416 bytes are 13 palettes of 32 bytes, so the colours load into palette 13, the number kWindow
// gives.
constexpr u32 kPaletteOffset = 416;
constexpr u32 kPaletteSize = 32;
constexpr u32 kMessageBank = 373;
constexpr u32 kEntryElsewhere = 3;
constexpr u32 kEntryOnMap414 = 4;
constexpr s32 kMapWithOwnMessage = 414;
constexpr u32 kFont = 1;
// The low byte, 0, equals the colour BuildScreen fills the window with.
constexpr u32 kColors = (15u << 16) | (2u << 8) | 0u;
constexpr u32 kWipeSteps = 8;

const WindowTemplate kWindow = { kLayer, 4, 5, 25, 15, 13, 1 };

struct DefeatMessage {
    u32 state;
    FieldSystem *fieldSystem;
    BgConfig *bgConfig;
    Window window;
    MessageLoader *loader;
    StringTemplate *stringTemplate;
};

void PrintMessage(DefeatMessage *message)
{
    const bool ownMessage = message->fieldSystem->location != nullptr
        && message->fieldSystem->location->mapId == kMapWithOwnMessage;
    const u32 entry = ownMessage ? kEntryOnMap414 : kEntryElsewhere;
    // A missing bank or entry leaves the window empty; the screen still appears and still waits
    // for the key.
    if (message->loader == nullptr || entry >= MessageLoader_GetCount(message->loader)) {
        return;
    }
    String *text = MessageLoader_GetNewFormattedString(message->stringTemplate, message->loader, entry, kHeap);
    if (text == nullptr) {
        return;
    }
    const s32 width = Font_GetStringWidth(kFont, text, 0);
    // Centres the line in the 200-pixel window, then moves it 4 pixels left: a width of 100 gives
    // 100 / 2 - 4 = 46. A width of 196 gives -2, which becomes 0 below.
    const s32 centred = static_cast<s32>(((static_cast<u32>(kWindow.width * 8 - width)) & 0xFF) / 2) - 4;
    // A line wider than the window starts at its left edge, not before it.
    const u32 x = centred > 0 ? static_cast<u32>(centred) : 0;
    TextPrinter_AddWithColors(&message->window, kFont, text, x, 0, TEXT_PRINTER_INSTANT, kColors, nullptr);
    // The printer must be done with the text when the call above returns, which is why the text is
    // printed at once.
    String_Free(text);
}

bool BuildScreen(DefeatMessage *message)
{
    message->bgConfig = MessageScreen_New(kHeap);
    // This is the one failure that gives up the screen; without a template or loader it goes on
    // with no text.
    if (message->bgConfig == nullptr) {
        return false;
    }
    Graphics_LoadPalette(kPaletteArchive, kPaletteMember, GRAPHICS_PALETTE_MAIN_BG, kPaletteOffset, kPaletteSize, kHeap);
    message->stringTemplate = StringTemplate_New(kHeap);
    if (message->stringTemplate != nullptr && message->fieldSystem->saveData != nullptr) {
        StringTemplate_SetPlayerName(message->stringTemplate, 0,
            SaveData_GetTrainerInfo(message->fieldSystem->saveData));
    }
    message->loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kMessageBank, kHeap);
    Window_Init(&message->window);
    Window_AddFromTemplate(message->bgConfig, &message->window, &kWindow);
    // The fill has to come before PrintMessage, or it would wipe out the text. The layer is turned
    // on last, when the window is ready.
    Window_FillColor(&message->window, 0);
    if (message->stringTemplate != nullptr) {
        PrintMessage(message);
    }
    Window_PutAndCopy(&message->window);
    Bg_ToggleLayer(kLayer, 1);
    return true;
}

void FreeScreen(DefeatMessage *message)
{
    // The window goes before the background configuration it was added to, and the record that
    // holds them goes last.
    Window_Remove(&message->window);
    if (message->stringTemplate != nullptr) {
        StringTemplate_Free(message->stringTemplate);
    }
    if (message->loader != nullptr) {
        MessageLoader_Free(message->loader);
    }
    if (message->bgConfig != nullptr) {
        Bg_ToggleLayer(kLayer, 0);
        Bg_FreeTilemapBuffer(message->bgConfig, kLayer);
        Heap_Free(message->bgConfig);
    }
    Heap_Free(message);
}

s32 DefeatMessageTask(FieldTask *task)
{
    auto *message = static_cast<DefeatMessage *>(FieldTask_GetEnv(task));
    // A case that breaks moves on to the next state; one that returns 0 runs again at the next
    // call.
    switch (message->state) {
    case 0:
        ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_ONLY, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
            SCREEN_WIPE_BLACK, kWipeSteps, 1, kWipeHeap);
        break;
    case 1:
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        break;
    case 2:
        if ((Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) == 0) {
            return 0;
        }
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
            SCREEN_WIPE_BLACK, kWipeSteps, 1, kWipeHeap);
        break;
    case 3:
        if (!ScreenWipe_IsDone()) {
            return 0;
        }
        Window_ClearAndCopyToVram(&message->window);
        break;
    default:
        FreeScreen(message);
        return 1;
    }
    message->state++;
    return 0;
}

} // namespace

void FieldTask_ShowDefeatMessage(FieldSystem *fieldSystem, FieldTask *task)
{
    auto *message = static_cast<DefeatMessage *>(Heap_AllocFromHead(kHeap, sizeof(DefeatMessage)));
    if (message == nullptr) {
        // Without its record the message is skipped: the flow goes on.
        return;
    }
    // Zeroed so that FreeScreen can tell from the null pointers which parts were not made.
    std::memset(message, 0, sizeof *message);
    message->fieldSystem = fieldSystem;
    if (!BuildScreen(message)) {
        FreeScreen(message);
        return;
    }
    if (FieldTask_Call(task, DefeatMessageTask, message) == nullptr) {
        FreeScreen(message);
    }
}
