/*
 * Builds the window that sums up a game in progress. New gathers the place, the index count and
 * pointers to the trainer and play-time records. Show makes the window, fills the string template
 * and prints one message per line through it. Hide takes the window down but keeps the template
 * and loader, so Show can run again, and Free hides before releasing the rest. The window pointer
 * is the shared state: null means hidden, and both Show and Hide test it.
 */
#include "game/field/save/save_info_window.h"

#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/play_time.h"
#include "game/system/records/player_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>

namespace {

constexpr u8 kLeft = 1;
constexpr u8 kTop = 1;
constexpr u8 kWidth = 13;
constexpr u8 kHeight = 8;
// Ten tiles give 80 pixels for five lines and eight tiles give 64 for four, so either height
// leaves 16 pixels a line.
constexpr u8 kHeightWithIndex = 10;
constexpr u8 kPalette = 13;
constexpr u16 kBaseTile = 393;
constexpr u16 kFrameTile = 985;
constexpr u8 kFramePalette = 11;
constexpr u32 kFont = 0;
constexpr u32 kAtOnce = 255;
// The window's inner width in pixels, 13 tiles of 8; it has to follow kWidth.
constexpr s32 kValueRight = 104;
constexpr int kCharSet = 1;
constexpr u32 kStringCapacity = 64;

// Slots of the string template: FillTemplate sets them and the formatted messages draw on them, so
// reordering these names renumbers what the messages see.
enum Slot : u32 { kPlace, kPlayer, kBadges, kSeen, kHours, kMinutes };

// Message ids for one line: the label is printed at the left and the value at the right. Message 0
// is the line above the rows and has no entry here.
struct Row {
    u32 label;
    u32 value;
};
constexpr Row kRows[] = { { 1, 5 }, { 2, 6 }, { 3, 7 }, { 4, 8 } };
constexpr u32 kIndexRowLabel = 3;

void SetCount(StringTemplate *stringTemplate, u32 slot, u32 value)
{
    const SaveInfoNumberFormat format = SaveInfo_GetNumberFormat(value);
    StringTemplate_SetNumber(stringTemplate, slot, static_cast<s32>(value), format.digits, format.fillMode, kCharSet);
}

// Must run before anything is formatted. Show calls it, so badges and play time are read anew each
// time the window opens, while the place and the index count stay as New found them.
void FillTemplate(SaveInfoWindow *info)
{
    StringTemplate *t = info->stringTemplate;
    StringTemplate_SetLocationName(t, kPlace, info->placeNameId);
    StringTemplate_SetPlayerName(t, kPlayer, info->trainerInfo);
    StringTemplate_SetNumber(t, kBadges, static_cast<s32>(TrainerInfo_CountBadges(info->trainerInfo)), 1,
        NUMBER_FILL_LEFT_ALIGN, kCharSet);
    SetCount(t, kSeen, info->seenCount);
    SetCount(t, kHours, info->playTime != nullptr ? info->playTime->hours : 0);
    // Minutes are filled with zeros to two digits, so 5 prints as 05; a missing play time prints
    // zero hours and minutes.
    StringTemplate_SetNumber(t, kMinutes, info->playTime != nullptr ? info->playTime->minutes : 0, 2,
        NUMBER_FILL_ZEROS, kCharSet);
}

// The message is loaded into raw and expanded into scratch. Both buffers are overwritten on each
// call, so the caller can share one pair among all lines.
void PrintFormatted(SaveInfoWindow *info, String *scratch, String *raw, u32 message, u32 y, bool rightAligned)
{
    MessageLoader_GetString(info->loader, message, raw);
    StringTemplate_Format(info->stringTemplate, scratch, raw);
    u32 x = 0;
    if (rightAligned) {
        const s32 width = Font_GetStringWidth(kFont, scratch, Font_GetAttribute(kFont, FONT_ATTRIBUTE_LETTER_SPACING));
        // A value 40 pixels wide starts at 104 - 40 = 64. One as wide as the window or wider
        // starts at 0, since the difference would turn into a huge unsigned x.
        x = width < kValueRight ? static_cast<u32>(kValueRight - width) : 0;
    }
    TextPrinter_Add(info->window, kFont, scratch, x, y, kAtOnce, nullptr);
}

} // namespace

// Every value below 100 gets exactly one column of padding: 7 is printed in two columns and 42 in
// three.
SaveInfoNumberFormat SaveInfo_GetNumberFormat(u32 value)
{
    if (value > 99) {
        return { 3, NUMBER_FILL_LEFT_ALIGN };
    }
    if (value >= 10) {
        return { 3, NUMBER_FILL_SPACES };
    }
    return { 2, NUMBER_FILL_SPACES };
}

// Nothing is drawn here. The trainer and play-time pointers are borrowed from the save data, which
// must outlive the window; Free leaves them alone.
SaveInfoWindow *SaveInfoWindow_New(FieldSystem *fieldSystem, u32 heapId, u32 layer)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    auto *info = static_cast<SaveInfoWindow *>(Heap_AllocFromHead(heapId, sizeof(SaveInfoWindow)));
    if (info == nullptr) {
        return nullptr;
    }
    std::memset(info, 0, sizeof(*info));
    SaveData *save = fieldSystem->saveData;
    info->fieldSystem = fieldSystem;
    info->heapId = heapId;
    info->layer = layer;
    info->bgConfig = fieldSystem->bgConfig;
    info->stringTemplate = StringTemplate_New(heapId);
    info->loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, SAVE_INFO_MESSAGE_BANK, heapId);
    const Location *location = FieldSaveState_GetCurrentLocation(SaveData_GetFieldSaveState(save));
    info->placeNameId = MapHeader_GetPlaceNameId(location != nullptr ? static_cast<u32>(location->mapId) : 0);
    const IndexProgress *index = SaveData_GetIndexProgress(save);
    // Zero stands both for an index not yet obtained and for one with nothing to count; either way
    // the row is left out.
    info->seenCount = static_cast<u16>(IndexProgress_IsObtained(index) ? IndexProgress_CountSeenForDisplay(index) : 0);
    info->trainerInfo = SaveData_GetTrainerInfo(save);
    info->playTime = SaveData_GetPlayTime(save);
    info->width = kWidth;
    // The height rests on the same seenCount test that Show uses to skip the row, so the two must
    // change together.
    info->height = info->seenCount != 0 ? kHeightWithIndex : kHeight;
    return info;
}

void SaveInfoWindow_Show(SaveInfoWindow *info)
{
    if (info == nullptr || info->window != nullptr || info->bgConfig == nullptr || info->loader == nullptr
        || info->stringTemplate == nullptr) {
        return;
    }
    // If this allocation fails the pointer stays null, so the window still counts as hidden and a
    // later Show can try again.
    info->window = Window_NewArray(info->heapId, 1);
    if (info->window == nullptr) {
        return;
    }
    Window_Add(info->bgConfig, info->window, static_cast<u8>(info->layer), kLeft, kTop, info->width, info->height,
        kPalette, kBaseTile);
    WindowFrame_LoadGraphics(info->bgConfig, static_cast<u8>(info->layer), kFrameTile, kFramePalette, 0, info->heapId);
    Window_FillColor(info->window, Font_GetAttribute(kFont, FONT_ATTRIBUTE_BACKGROUND_COLOR));
    FillTemplate(info);
    String *scratch = String_New(kStringCapacity, info->heapId);
    String *raw = String_New(kStringCapacity, info->heapId);
    PrintFormatted(info, scratch, raw, 0, 0, false);
    const u32 step = Font_GetAttribute(kFont, FONT_ATTRIBUTE_HEIGHT) + Font_GetAttribute(kFont, FONT_ATTRIBUTE_LINE_SPACING);
    u32 y = 0;
    for (const Row &row : kRows) {
        if (row.label == kIndexRowLabel && info->seenCount == 0) {
            // Skipping before y advances closes the gap: without the index row, labels 1, 2 and 4
            // sit one, two and three steps down.
            continue;
        }
        y += step;
        PrintFormatted(info, scratch, raw, row.label, y, false);
        PrintFormatted(info, scratch, raw, row.value, y, true);
    }
    String_Free(scratch);
    String_Free(raw);
    WindowFrame_DrawStandard(info->window, 0, kFrameTile, kFramePalette);
}

void SaveInfoWindow_Hide(SaveInfoWindow *info)
{
    if (info == nullptr || info->window == nullptr) {
        return;
    }
    // The frame is cleared while the window still exists to say where it lies; only then is the
    // window removed and its memory freed.
    WindowFrame_ClearStandard(info->window, 0);
    Window_Remove(info->window);
    Window_FreeArray(info->window, 1);
    // Null marks the window as hidden, which lets Show draw again and makes a second Hide do
    // nothing.
    info->window = nullptr;
}

void SaveInfoWindow_Free(SaveInfoWindow *info)
{
    if (info == nullptr) {
        return;
    }
    SaveInfoWindow_Hide(info);
    StringTemplate_Free(info->stringTemplate);
    MessageLoader_Free(info->loader);
    Heap_Free(info);
}
