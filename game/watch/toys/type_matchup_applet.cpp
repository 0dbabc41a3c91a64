/*
 * Runs the matchup as a state machine in one system task and hands the screen work to display
 * tasks. Button events leave the last button and event in the work block; the run state turns a
 * release into a stepped type and a new rating, then starts tasks that rest the arrow and redraw.
 * Those tasks read the record through a pointer into the work block, so the display is freed
 * before the work. Closing just raises a quit flag: running display tasks finish first, then the
 * layer is torn down, the record stored and the memory freed.
 */
#include "game/watch/toys/type_matchup_applet.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/party_screens/scratch_buffer.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/text_printer.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"

#include <cstring>

namespace {

constexpr u32 kTilemap = 60;
constexpr u32 kTiles = 61;
constexpr u32 kCells = 62;
constexpr u32 kAnims = 63;
constexpr u32 kImages = 64;
constexpr u32 kNameBank = 624;
constexpr u32 kMessageBank = 456;
// Follows the rating messages 0-5 in the same bank, so a rating of 6 would print this entry.
constexpr u32 kNoneEntry = 6;
constexpr u32 kPressSound = 1635;
constexpr u32 kColours = 1u << 16 | 8u << 8 | 4u;
constexpr u32 kButtons = 6;
constexpr u32 kMarks = 5;
constexpr u32 kWindows = 4;
constexpr u32 kStringLength = 128;
// A marker, not a value to add: TypeMatchup_GetRating tests for it before summing, since 3 - 10
// would wrap when cast to u16.
constexpr s8 X = -10;

// [attacking][defending]: X no effect, -1 weak, 0 normal, 1 strong.
const s8 kTable[TYPE_MATCHUP_TYPES][TYPE_MATCHUP_TYPES] = {
    { 0, 0, 0, 0, 0, -1, 0, X, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { 1, 0, -1, -1, 0, 1, -1, X, 1, 0, 0, 0, 0, 0, -1, 1, 0, 1 },
    { 0, 1, 0, 0, 0, -1, 1, 0, -1, 0, 0, 0, 1, -1, 0, 0, 0, 0 },
    { 0, 0, 0, -1, -1, -1, 0, -1, X, 0, 0, 0, 1, 0, 0, 0, 0, 0 },
    { 0, 0, X, 1, 0, 1, -1, 0, 1, 0, 1, 0, -1, 1, 0, 0, 0, 0 },
    { 0, -1, 1, 0, -1, 0, 1, 0, -1, 0, 1, 0, 0, 0, 0, 1, 0, 0 },
    { 0, -1, -1, -1, 0, 0, 0, -1, -1, 0, -1, 0, 1, 0, 1, 0, 0, 1 },
    { X, 0, 0, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0, 0, 1, 0, 0, -1 },
    { 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, -1, -1, 0, -1, 0, 1, 0, 0 },
    { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
    { 0, 0, 0, 0, 0, -1, 1, 0, 1, 0, -1, -1, 1, 0, 0, 1, -1, 0 },
    { 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, -1, -1, 0, 0, 0, -1, 0 },
    { 0, 0, -1, -1, 1, 1, -1, 0, -1, 0, -1, 1, -1, 0, 0, 0, -1, 0 },
    { 0, 0, 1, 0, X, 0, 0, 0, 0, 0, 0, 1, -1, -1, 0, 0, -1, 0 },
    { 0, 1, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, -1, 0, 0, X },
    { 0, 0, 1, 0, 1, 0, 0, 0, -1, 0, -1, -1, 1, 0, 0, -1, 1, 0 },
    { 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 1, 0 },
    { 0, -1, 0, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0, 0, 1, 0, 0, -1 },
};

// The order the arrows step through, as type numbers. Type 9 is left out, so no arrow reaches it,
// though it has a row and column in kTable, both all 0.
const u16 kOrder[] = { 0, 10, 11, 13, 12, 15, 1, 3, 4, 2, 14, 6, 5, 7, 16, 17, 8 };
constexpr s32 kOrderCount = sizeof kOrder / sizeof kOrder[0];

// Top, bottom, left and right in pixels, indexed by button like kArrows. Buttons 0 and 1 change
// the attacking type, 2 and 3 the first defending type, 4 and 5 the second; the even one steps
// back. Each arrow sits at the centre of its shape: button 0 spans y 112-144 and x 16-40, which
// gives 28, 128.
const TouchShape kShapes[kButtons] = {
    { { 112, 144, 16, 40 } },
    { { 112, 144, 104, 128 } },
    { { 24, 56, 96, 120 } },
    { { 24, 56, 184, 208 } },
    { { 56, 88, 96, 120 } },
    { { 56, 88, 184, 208 } },
};

struct Arrow {
    s16 x;
    s16 y;
    u8 resting;
    u8 pressed;
};

const Arrow kArrows[kButtons] = {
    { 28, 128, 0, 1 },
    { 116, 128, 2, 3 },
    { 108, 40, 0, 1 },
    { 196, 40, 2, 3 },
    { 108, 72, 0, 1 },
    { 196, 72, 2, 3 },
};

// Positions and sizes are in tiles: three name windows, then the rating message. The 48 pixels
// PrintEntry centres in are the 6-tile width of the first three. The base tile is 0 here because
// Setup works it out.
const WindowTemplate kWindowPlaces[kWindows] = {
    { WATCH_APPLET_LAYER, 6, 15, 6, 2, 0, 0 },
    { WATCH_APPLET_LAYER, 16, 4, 6, 2, 0, 0 },
    { WATCH_APPLET_LAYER, 16, 8, 6, 2, 0, 0 },
    { WATCH_APPLET_LAYER, 3, 19, 22, 2, 0, 0 },
};

enum State : u8 {
    MATCHUP_START = 0,
    MATCHUP_RUN = 1,
    MATCHUP_END = 2,
};

enum Command : s32 {
    CMD_SETUP = 0,
    CMD_TEARDOWN = 1,
    CMD_PRESS = 2,
    CMD_RELEASE = 3,
    CMD_REDRAW = 4,
};

// Zeroed on allocation, so a null pointer or zero flag means that part was not made, and the
// drawing code skips it.
struct TypeMatchupDisplay {
    // Not owned: it points into TypeMatchupWork, so a redraw sees the state machine's changes
    // without a copy.
    const TypeMatchupRecord *record;
    BgConfig *bgConfig;
    WatchDevice *device;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSprite *arrows[kButtons];
    WatchSprite *marks[kMarks];
    WatchSpriteRes res;
    u32 resLoaded;
    Window *windows;
    // Set once the windows have been added to the layer; RemoveWindows removes them one by one
    // only then.
    u32 windowsMade;
    MessageLoader *names;
    MessageLoader *messages;
    String *text;
};

struct TypeMatchupWork {
    u8 state;
    // Its meaning depends on the state. SetState puts it back to 0, which in the start and end
    // states means the display task has yet to be started.
    u8 step;
    u8 quit;
    u32 appletId;
    TypeMatchupRecord record;
    TypeMatchupDisplay *display;
    WatchDevice *device;
    WatchButtons *buttons;
    // Keeps its value until the next button event, so a press that comes while StateRun waits for
    // a redraw is still seen afterwards, unless another event has replaced it.
    u32 lastEvent;
};

TypeMatchupDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<TypeMatchupDisplay *>(WatchDisplayTask_GetWork(task));
}

// These are the slots that StateStart and Idle test, so each command handler calls this last, when
// its work is complete.
void End(WatchDisplayTask *task)
{
    WatchDisplayTask_End(&DisplayOf(task)->slots, task);
}

// Prints entry of the loader (nothing when there is no loader) into the
// window, centred in 48 pixels when centred.
void PrintEntry(TypeMatchupDisplay *display, Window *window, MessageLoader *loader, u32 entry, bool centred)
{
    // The old text is wiped even when there is nothing to print, and the load at the end shows the
    // result either way.
    Window_FillColor(window, 4);
    if (loader != nullptr && display->text != nullptr) {
        MessageLoader_GetString(loader, entry, display->text);
        s32 x = 0;
        if (centred) {
            x = (48 - Font_GetStringWidth(0, display->text, 0)) / 2;
        }
        // Text wider than 48 pixels starts at the left edge: a width of 30 gives x 9, a width of
        // 60 gives -6 and so 0.
        TextPrinter_AddWithColors(window, 0, display->text, static_cast<u32>(x < 0 ? 0 : x), 0,
            TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
    }
    Window_LoadPixels(window);
}

// Draws the whole record again whichever part changed, so it serves the first drawing in Setup as
// well as later choices.
void Redraw(TypeMatchupDisplay *display)
{
    const TypeMatchupRecord *record = display->record;
    if (display->windowsMade != 0) {
        const u16 types[3] = { record->attacking, record->defending1, record->defending2 };
        for (u32 i = 0; i < 3; ++i) {
            if (types[i] >= TYPE_MATCHUP_TYPES) {
                PrintEntry(display, &display->windows[i], display->messages, kNoneEntry, true);
            } else {
                PrintEntry(display, &display->windows[i], display->names, types[i], true);
            }
        }
        PrintEntry(display, &display->windows[3], display->messages, record->rating, false);
    }
    for (u32 i = 0; i < kMarks; ++i) {
        if (display->marks[i] != nullptr) {
            // A rating of 3 puts animation 4 on marks 0-2 and 5 on marks 3 and 4; a rating of 0
            // puts 5 on them all.
            WatchSprite_SetAnim(display->marks[i], i < record->rating ? 4 : 5);
        }
    }
}

void Setup(WatchDisplayTask *task)
{
    TypeMatchupDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    u32 loaded = 0;
    if (WatchDevice_HasGraphics()) {
        loaded = Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    // The windows are written into this buffer. Without it the array stays null and Redraw changes
    // the marks alone.
    if (Bg_GetTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER) != nullptr) {
        display->windows = Window_NewArray(WATCH_APPLET_HEAP, kWindows);
    }
    if (display->windows != nullptr) {
        // A tile takes 32 bytes, so this is the first tile after the loaded ones, or 0 when there
        // are no graphics.
        const u16 first = static_cast<u16>(loaded / 32);
        for (u32 i = 0; i < kWindows; ++i) {
            WindowTemplate place = kWindowPlaces[i];
            // A 6 by 2 window takes 12 tiles, so the bases are first, first + 12, + 24 and + 36.
            // The message window takes 44 and would run into any window placed after it, so it has
            // to stay last.
            place.baseTile = static_cast<u16>(first + 12 * i);
            Window_AddFromTemplate(display->bgConfig, &display->windows[i], &place);
            Window_WriteTilemap(&display->windows[i]);
        }
        display->windowsMade = 1;
    }
    Redraw(display);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    // The layer is shown last, when its tiles, windows and tilemap are in place.
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2, 1);
    End(task);
}

// Runs in Teardown and again in FreeDisplay; clearing the pointer makes the second call do
// nothing.
void RemoveWindows(TypeMatchupDisplay *display)
{
    if (display->windows == nullptr) {
        return;
    }
    if (display->windowsMade != 0) {
        for (u32 i = 0; i < kWindows; ++i) {
            Window_Remove(&display->windows[i]);
        }
    }
    Window_FreeArray(display->windows, kWindows);
    display->windows = nullptr;
    display->windowsMade = 0;
}

void Teardown(WatchDisplayTask *task)
{
    TypeMatchupDisplay *display = DisplayOf(task);
    // The windows belong to this layer, so they go before its tilemap buffer does. The sprites
    // stay until FreeDisplay.
    RemoveWindows(display);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    End(task);
}

void SetArrow(TypeMatchupDisplay *display, bool pressed)
{
    const u32 button = display->record->lastButton;
    if (button < kButtons && display->arrows[button] != nullptr) {
        WatchSprite_SetAnim(display->arrows[button], pressed ? kArrows[button].pressed : kArrows[button].resting);
    }
}

void Press(WatchDisplayTask *task)
{
    TypeMatchupDisplay *display = DisplayOf(task);
    SetArrow(display, true);
    WatchDevice_PlaySound(display->device, kPressSound);
    End(task);
}

void Release(WatchDisplayTask *task)
{
    SetArrow(DisplayOf(task), false);
    End(task);
}

void RedrawTask(WatchDisplayTask *task)
{
    TypeMatchupDisplay *display = DisplayOf(task);
    Redraw(display);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    End(task);
}

const WatchDisplayCommand kCommands[] = {
    { CMD_SETUP, Setup, 0 },
    { CMD_TEARDOWN, Teardown, 0 },
    { CMD_PRESS, Press, 0 },
    { CMD_RELEASE, Release, 0 },
    { CMD_REDRAW, RedrawTask, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

// Takes null or a partly built display, so Init can call it after a failure. Sprites go before the
// resources they were made from.
void FreeDisplay(TypeMatchupDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    RemoveWindows(display);
    for (WatchSprite *sprite : display->arrows) {
        if (sprite != nullptr) {
            WatchSpritePool_Remove(display->pool, sprite);
        }
    }
    for (WatchSprite *sprite : display->marks) {
        if (sprite != nullptr) {
            WatchSpritePool_Remove(display->pool, sprite);
        }
    }
    if (display->resLoaded != 0) {
        WatchSpriteRes_Free(&display->res);
    }
    if (display->names != nullptr) {
        MessageLoader_Free(display->names);
    }
    if (display->messages != nullptr) {
        MessageLoader_Free(display->messages);
    }
    if (display->text != nullptr) {
        String_Free(display->text);
    }
    Heap_Free(display);
}

// Returning early leaves the sprite pointers null; the applet then runs without arrows and marks.
void MakeSprites(TypeMatchupDisplay *display)
{
    if (!WatchDevice_HasGraphics()) {
        return;
    }
    Graphics_LoadObjTiles(WATCH_ARCHIVE, kImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
    display->resLoaded = WatchSpriteRes_Load(&display->res, WATCH_ARCHIVE, kCells, kAnims, WATCH_APPLET_HEAP);
    if (display->resLoaded == 0) {
        return;
    }
    for (u32 i = 0; i < kButtons; ++i) {
        // Positions are fixed point with 12 fraction bits, hence the factor 4096.
        const WatchSpriteTemplate arrow
            = { kArrows[i].x * 4096, kArrows[i].y * 4096, kArrows[i].resting, 0, 2, 0, 0, { 0, 0 } };
        display->arrows[i] = WatchSpritePool_Add(display->pool, &arrow, &display->res);
    }
    for (u32 i = 0; i < kMarks; ++i) {
        // The marks stand at x 44, 52, 60, 68 and 76, and keep animation 5 until the first Redraw
        // applies the rating.
        const WatchSpriteTemplate mark = { static_cast<s32>(44 + 8 * i) * 4096, 48 * 4096, 5, 0, 2, 0, 0, { 0, 0 } };
        display->marks[i] = WatchSpritePool_Add(display->pool, &mark, &display->res);
    }
}

// Returns null only when the block itself cannot be allocated; a loader, string or sprite that
// fails is left null. The record must outlive the result.
TypeMatchupDisplay *NewDisplay(WatchDevice *device, const TypeMatchupRecord *record)
{
    auto *display
        = static_cast<TypeMatchupDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(TypeMatchupDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof *display);
    display->record = record;
    display->device = device;
    display->bgConfig = WatchDevice_GetBgConfig(device);
    display->pool = WatchDevice_GetSpritePool(device);
    WatchTaskSlots_Init(&display->slots, 8);
    display->names = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kNameBank, WATCH_APPLET_HEAP);
    display->messages
        = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kMessageBank, WATCH_APPLET_HEAP);
    display->text = String_New(kStringLength, WATCH_APPLET_HEAP);
    MakeSprites(display);
    return display;
}

void Start(TypeMatchupWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

bool Idle(const TypeMatchupWork *work)
{
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

// Once quit is set, any change leads to MATCHUP_END, so an exit requested during setup takes
// effect as soon as setup is done.
void SetState(TypeMatchupWork *work, u8 state)
{
    work->state = work->quit != 0 ? static_cast<u8>(MATCHUP_END) : state;
    work->step = 0;
}

void SetDefaults(TypeMatchupRecord *record)
{
    *record = { 0, 0, 0, 0, TYPE_MATCHUP_NONE };
    // Type 0 against itself is 0 in kTable, so the starting rating is 3.
    record->rating = TypeMatchup_GetRating(0, 0, TYPE_MATCHUP_NONE);
}

// A record from the buffer is trusted only with its types in range.
bool IsValid(const TypeMatchupRecord *record)
{
    // The second defending type may also be 18, for none. The limit on the rating keeps its
    // message entry within 0-5.
    return record->attacking < TYPE_MATCHUP_TYPES && record->defending1 < TYPE_MATCHUP_TYPES
        && record->defending2 <= TYPE_MATCHUP_NONE && record->lastButton < kButtons && record->rating <= 5;
}

void StepChoice(TypeMatchupRecord *record)
{
    switch (record->lastButton) {
    case 0:
    case 1:
        record->attacking = TypeMatchup_StepType(record->attacking, record->lastButton == 0 ? -1 : 1, false);
        break;
    case 2:
    case 3:
        record->defending1 = TypeMatchup_StepType(record->defending1, record->lastButton == 2 ? -1 : 1, false);
        break;
    default:
        record->defending2 = TypeMatchup_StepType(record->defending2, record->lastButton == 4 ? -1 : 1, true);
        break;
    }
    // Redraw shows the stored rating and does not work it out, so it has to be renewed with each
    // step.
    record->rating = TypeMatchup_GetRating(record->attacking, record->defending1, record->defending2);
}

bool StateStart(TypeMatchupWork *work)
{
    if (work->step == 0) {
        Start(work, CMD_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, CMD_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        SetState(work, MATCHUP_RUN);
    }
    return false;
}

// Step 0 waits for a press, step 1 for the release or slide-off that ends it, step 2 for the
// display tasks to finish. Sliding off rests the arrow and leaves the types alone.
bool StateRun(TypeMatchupWork *work)
{
    if (work->quit != 0) {
        // Teardown must not start while a press or redraw task still uses the windows and sprites.
        if (Idle(work)) {
            SetState(work, MATCHUP_END);
        }
        return false;
    }
    switch (work->step) {
    case 0:
        if (work->lastEvent == WATCH_BUTTON_PRESSED) {
            Start(work, CMD_PRESS);
            work->step = 1;
        }
        break;
    case 1:
        if (work->lastEvent == WATCH_BUTTON_SLID_OFF) {
            Start(work, CMD_RELEASE);
            work->step = 0;
        } else if (work->lastEvent == WATCH_BUTTON_RELEASED) {
            // The record changes before the redraw task is started, because that task reads it
            // through the display.
            StepChoice(&work->record);
            Start(work, CMD_RELEASE);
            Start(work, CMD_REDRAW);
            work->step = 2;
        }
        break;
    default:
        if (Idle(work)) {
            work->step = 0;
        }
        break;
    }
    return false;
}

// The first call starts the teardown; later calls return true once its slot is empty, which tells
// MainTask to free everything.
bool StateEnd(TypeMatchupWork *work)
{
    if (work->step == 0) {
        Start(work, CMD_TEARDOWN);
        work->step = 1;
        return false;
    }
    return Idle(work);
}

// Indexed by State, so the order has to match the enum.
bool (*const kStates[])(TypeMatchupWork *) = { StateStart, StateRun, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<TypeMatchupWork *>(data);
    if (work->state > MATCHUP_END) {
        return;
    }
    WatchDevice_UpdateButtons(work->device, work->buttons);
    if (!kStates[work->state](work)) {
        return;
    }
    ScratchBuffer_Store(static_cast<s32>(work->appletId), &work->record, sizeof work->record);
    // Kept in a local because work is already freed when the device is notified.
    WatchDevice *device = work->device;
    WatchButtons_Free(work->buttons);
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

// Only notes the event; StateRun acts on it, and ignores it in steps that do not wait for it.
void OnButton(u32 button, u32 event, u32, void *userData)
{
    auto *work = static_cast<TypeMatchupWork *>(userData);
    if (button < kButtons) {
        work->record.lastButton = button;
        work->lastEvent = event;
    }
}

// On failure everything made so far is released, workSlot is left unwritten and 0 is returned.
u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32 appletId)
{
    auto *work = static_cast<TypeMatchupWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(TypeMatchupWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    work->appletId = appletId;
    // A failed load and an out-of-range record both lead to the defaults.
    if (ScratchBuffer_Load(static_cast<s32>(appletId), &work->record, sizeof work->record) == 0
        || !IsValid(&work->record)) {
        SetDefaults(&work->record);
    }
    work->display = NewDisplay(device, &work->record);
    work->buttons
        = work->display != nullptr ? WatchButtons_New(kShapes, kButtons, OnButton, work, WATCH_APPLET_HEAP) : nullptr;
    if (work->buttons == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        WatchButtons_Free(work->buttons);
        FreeDisplay(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

// Frees nothing, since display tasks may still be running; MainTask does that after StateEnd.
void Exit(void *work)
{
    static_cast<TypeMatchupWork *>(work)->quit = 1;
}

} // namespace

// Starts at 3 and adds the table entry for each defending type: attacking type 1 gives 3 + 1 + 1 =
// 5 against 0 and 5, and 3 - 1 - 1 = 1 against 2 and 3.
u16 TypeMatchup_GetRating(u16 attacking, u16 defending1, u16 defending2)
{
    if (attacking >= TYPE_MATCHUP_TYPES) {
        return 3;
    }
    const bool first = defending1 < TYPE_MATCHUP_TYPES;
    const bool second = defending2 < TYPE_MATCHUP_TYPES;
    // No effect on one type overrides the other: attacking type 1 against 7 and 0 rates 0,
    // although 0 alone would rate 4.
    if ((first && kTable[attacking][defending1] == X) || (second && kTable[attacking][defending2] == X)) {
        return 0;
    }
    s32 rating = 3 + (first ? kTable[attacking][defending1] : 0);
    // The same type picked twice counts once, so attacking type 1 against 0 and 0 rates 4, not 5.
    if (second && defending2 != defending1) {
        rating += kTable[attacking][defending2];
    }
    return static_cast<u16>(rating);
}

u16 TypeMatchup_StepType(u16 type, s32 direction, bool allowNone)
{
    s32 index = -1;
    for (s32 i = 0; i < kOrderCount; ++i) {
        if (kOrder[i] == type) {
            index = i;
        }
    }
    // Type 9 and none are not in kOrder. Forward from either gives the first entry, 0, and back
    // gives the last, 8, so none links the two ends when allowNone is set.
    if (index < 0) {
        return direction > 0 ? kOrder[0] : kOrder[kOrderCount - 1];
    }
    s32 position = index + direction;
    // Going forward from 8 gives 18 with allowNone and otherwise wraps to 0; going back from 0
    // mirrors this, with 8.
    if (position >= kOrderCount) {
        if (allowNone) {
            return TYPE_MATCHUP_NONE;
        }
        position = 0;
    } else if (position < 0) {
        if (allowNone) {
            return TYPE_MATCHUP_NONE;
        }
        position = kOrderCount - 1;
    }
    return kOrder[position];
}

void TypeMatchupApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
