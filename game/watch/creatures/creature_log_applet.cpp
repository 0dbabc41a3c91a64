/*
 * Shows up to twelve logged creatures as icons in three rows of four under a title and plays a cry
 * when an icon is tapped. Init copies the log out of the save, builds the display record and the
 * buttons, and starts MainTask, which runs one state a frame: set up, run, tear down. Drawing is
 * done by display commands that work on LogDisplay, and the states wait on its task slots before
 * moving on. Exit only raises a flag, so the applet ends some frames later, when MainTask frees
 * everything and tells the device.
 */
#include "game/watch/creatures/creature_applets.h"

#include "game/data/creature/creature_icon.h"
#include "game/data/world/watch_save_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_icons.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"

#include <cstring>

namespace {

constexpr u32 kEntries = 12;
constexpr u32 kIconCells = 5;
constexpr u32 kIconAnims = 6;
constexpr u32 kTitleBank = 458;
constexpr u32 kTitleColours = 1u << 16 | 8u << 8 | 4u;

enum LogCommand : s32 {
    LOG_DISPLAY_SETUP = 0,
    LOG_DISPLAY_TEARDOWN = 1,
};

struct LogEntry {
    u32 species;
    u32 form;
    u32 value;
};

// Holds what the display commands need. The entries pointer leads into the LogWork that owns this
// record, so the display has to be freed before the work.
struct LogDisplay {
    const LogEntry *entries;
    u32 count;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSprite *icons[kEntries];
    WatchSpriteRes res;
    u32 resLoaded;
    u32 members[kEntries];
};

// The state field indexes kStates. Step is 0 until a state has started its command and 1 while it
// waits for it, so a change of state also puts step back to 0.
struct LogWork {
    u8 state;
    u8 step;
    u8 quit;
    LogEntry entries[kEntries];
    u32 count;
    LogDisplay *display;
    WatchDevice *device;
    WatchButtons *buttons;
    u32 lastEvent;
    u32 lastButton;
};

// Button b is entry 11 - b: button 0 is the bottom-right place.
struct LogButtons {
    TouchShape shapes[kEntries];
    constexpr LogButtons()
        : shapes {}
    {
        // The rectangles are centred on the icons Setup places. Button 0 is entry 11, row 2 and
        // column 3, which gives 126 to 162 down and 144 to 192 across, around the icon at 168,
        // 144.
        for (u32 b = 0; b < kEntries; ++b) {
            const u32 e = kEntries - 1 - b;
            const u32 r = e / 4;
            const u32 c = e % 4;
            shapes[b].rect = { static_cast<u8>(30 + 48 * r), static_cast<u8>(66 + 48 * r),
                static_cast<u8>(24 + 40 * c), static_cast<u8>(72 + 40 * c) };
        }
    }
};
const LogButtons kButtons;

LogDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<LogDisplay *>(WatchDisplayTask_GetWork(task));
}

// Sprites go before the resource they were made from. Pointers and the loaded flag are cleared, so
// the second call, from FreeDisplay after Teardown, finds nothing left to do.
void RemoveIcons(LogDisplay *display)
{
    for (WatchSprite *&icon : display->icons) {
        if (icon != nullptr) {
            WatchSpritePool_Remove(display->pool, icon);
            icon = nullptr;
        }
    }
    if (display->resLoaded != 0) {
        WatchSpriteRes_Free(&display->res);
        display->resLoaded = 0;
    }
}

// The title printed once into layer 6's tiles; the window's record goes,
// the picture stays.
void DrawTitle(LogDisplay *display)
{
    Window title;
    Window_Init(&title);
    Window_Add(display->bgConfig, &title, WATCH_APPLET_LAYER, 2, 2, 24, 2, 0, 1);
    if (title.pixels == nullptr) {
        return;
    }
    Window_FillColor(&title, 4);
    Window_WriteTilemap(&title);
    // Both archives are checked before the text is fetched. Without them the window is still
    // filled and loaded, only with no words on it.
    String *text = Archive_Exists(ARCHIVE_ID_MESSAGES) && Archive_Exists(ARCHIVE_ID_FONTS)
        ? MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, kTitleBank, 0, WATCH_APPLET_HEAP)
        : nullptr;
    if (text != nullptr) {
        const s32 width = Font_GetStringWidth(0, text, 0);
        // Centres the text in the window's 24 tiles, 192 pixels: a width of 100 starts at 46.
        // Wider text starts at 0, since a negative difference would become a huge unsigned x.
        const u32 x = width < 192 ? static_cast<u32>(192 - width) / 2 : 0;
        TextPrinter_AddWithColors(&title, 0, text, x, 0, TEXT_PRINTER_INSTANT_NO_COPY, kTitleColours, nullptr);
        String_Free(text);
    }
    Window_LoadPixels(&title);
    Window_Remove(&title);
}

void Setup(WatchDisplayTask *task)
{
    LogDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    Bg_FillTiles(display->bgConfig, WATCH_APPLET_LAYER, 4, 1, 0);
    Bg_FillTilemapRect(display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 0, 32, 24, 0);
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    DrawTitle(display);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDevice_LoadIconPalettes(0);
    if (WatchDevice_HasGraphics()) {
        // Without graphics the flag keeps the 0 from NewDisplay, and the loop below then adds no
        // sprites.
        display->resLoaded = WatchSpriteRes_Load(&display->res, WATCH_ARCHIVE, kIconCells, kIconAnims,
            WATCH_APPLET_HEAP);
    }
    for (u32 e = 0; e < display->count; ++e) {
        const LogEntry &entry = display->entries[e];
        // The member is stored before the species check, because the image load below takes the
        // whole array by entry number. A skipped entry must still fill its place or the later
        // icons would show the wrong pictures.
        display->members[e] = CreatureIcon_GetMemberIndex(entry.species, 0, entry.form);
        if (display->resLoaded == 0 || !WatchIcon_IsSpecies(entry.species)) {
            continue;
        }
        // Entry 5 is column 1 of row 1, so its icon sits at 88, 96. The template wants these as
        // 20.12 fixed point, hence the factor 4096.
        const s32 x = 48 + 40 * static_cast<s32>(e % 4);
        const s32 y = 48 + 48 * static_cast<s32>(e / 4);
        const WatchSpriteTemplate icon = { x * 4096, y * 4096, 4, 0, 2, static_cast<u8>(kEntries - e), 1, { 0, 0 } };
        display->icons[e] = WatchSpritePool_Add(display->pool, &icon, &display->res);
        if (display->icons[e] != nullptr) {
            // Images lie 16 tile numbers apart from tile 0, the same base the image load below is
            // given, so entry 3 starts at 48.
            WatchSprite_SetCharOffset(display->icons[e], 16 * e);
            WatchSprite_SetPaletteOffset(display->icons[e], CreatureIcon_GetPaletteIndex(entry.species, entry.form, 0));
        }
    }
    WatchDevice_LoadIconImages(0, display->members, display->count, 0);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    WatchDisplayTask_End(&display->slots, task);
}

void Teardown(WatchDisplayTask *task)
{
    LogDisplay *display = DisplayOf(task);
    RemoveIcons(display);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDisplayTask_End(&display->slots, task);
}

const WatchDisplayCommand kCommands[] = {
    { LOG_DISPLAY_SETUP, Setup, 0 },
    { LOG_DISPLAY_TEARDOWN, Teardown, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

// The command number given here is also what StateStart asks the slots about when it waits for the
// setup.
void StartCommand(LogWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

void FreeDisplay(LogDisplay *display)
{
    if (display != nullptr) {
        RemoveIcons(display);
        Heap_Free(display);
    }
}

// Call this after the log has been read into the work: the entry count is copied here and is not
// updated later.
LogDisplay *NewDisplay(LogWork *work)
{
    auto *display = static_cast<LogDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(LogDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof *display);
    display->entries = work->entries;
    display->count = work->count;
    display->device = work->device;
    display->bgConfig = WatchDevice_GetBgConfig(work->device);
    display->pool = WatchDevice_GetSpritePool(work->device);
    WatchTaskSlots_Init(&display->slots, 4);
    return display;
}

// Quit is not looked at here. An Exit during the setup stays recorded and StateRun acts on it in
// its first frame, so the teardown never overtakes the setup.
bool StateStart(LogWork *work)
{
    if (work->step == 0) {
        StartCommand(work, LOG_DISPLAY_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, LOG_DISPLAY_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        work->state = 1;
        work->step = 0;
    }
    return false;
}

bool StateRun(LogWork *work)
{
    if (work->quit != 0) {
        work->state = 2;
        work->step = 0;
        return false;
    }
    if (work->lastEvent == WATCH_BUTTON_PRESSED) {
        // Buttons count backwards from the entries: button 11 is entry 0. With five creatures
        // logged, a tap on button 2 gives entry 9, which the check against the count turns away.
        const u32 e = kEntries - 1 - work->lastButton;
        if (e < work->count && WatchIcon_IsSpecies(work->entries[e].species)) {
            WatchDevice_PlayCry(work->device, work->entries[e].species, work->entries[e].form);
        }
        // The event is used up here, otherwise one press would start the cry again on the next
        // frame.
        work->lastEvent = WATCH_BUTTON_NONE;
    }
    return false;
}

bool StateEnd(LogWork *work)
{
    if (work->step == 0) {
        StartCommand(work, LOG_DISPLAY_TEARDOWN);
        work->step = 1;
        return false;
    }
    // Waits for all slots to be empty, not just for one command, because the slots live in the
    // display that MainTask frees next.
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

bool (*const kStates[])(LogWork *) = { StateStart, StateRun, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<LogWork *>(data);
    WatchDevice_UpdateButtons(work->device, work->buttons);
    if (!kStates[work->state](work)) {
        return;
    }
    // The device pointer is kept aside because the work is gone by the time the device is told.
    WatchDevice *device = work->device;
    WatchButtons_Free(work->buttons);
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

// Only notes the event for StateRun. There is room for one, so a later event before the next look
// replaces it.
void OnButton(u32 button, u32 event, u32, void *userData)
{
    auto *work = static_cast<LogWork *>(userData);
    work->lastButton = button;
    work->lastEvent = event;
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<LogWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(LogWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    const WatchSaveData *watch = WatchDevice_GetWatchSaveData(device);
    const u32 count = WatchSaveData_GetCreatureLogCount(watch);
    // The arrays here hold twelve entries, so a larger count from the save is cut down before the
    // loop writes.
    work->count = count < kEntries ? count : kEntries;
    for (u32 e = 0; e < work->count; ++e) {
        WatchSaveData_GetCreatureLogEntry(watch, e, &work->entries[e].species, &work->entries[e].form);
        work->entries[e].value = WatchSaveData_GetCreatureLogValue(watch, e);
    }
    work->display = NewDisplay(work);
    work->buttons = work->display != nullptr
        ? WatchButtons_New(kButtons.shapes, kEntries, OnButton, work, WATCH_APPLET_HEAP)
        : nullptr;
    // Buttons are also null when the display could not be made, so this one test covers both
    // failures as well as a failed task. Nothing is left allocated when 0 is returned.
    if (work->buttons == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        WatchButtons_Free(work->buttons);
        FreeDisplay(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

void Exit(void *work)
{
    static_cast<LogWork *>(work)->quit = 1;
}

} // namespace

void CreatureLogApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
