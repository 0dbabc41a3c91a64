/*
 * Scans for beacons and shows on the watch how many were counted in each category. MainTask first
 * lets StepLink follow the scan, then runs one of six phases; the phases ask for a stop through
 * stopRequest and leave the stopping to StepLink. Counts land in GroupWork, and the display reads
 * them through a const pointer when a command redraws the window. The link has a state of its own,
 * so the screen can be back at idle while a scan is still going down. Exit sets a flag, and the
 * teardown waits until the link is idle.
 */
#include "game/watch/maps/map_applets.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"

#include <cstring>

namespace {

constexpr u32 kTilemap = 95;
constexpr u32 kTiles = 96;
constexpr u32 kCells = 97;
constexpr u32 kAnims = 98;
constexpr u32 kImages = 99;
constexpr u32 kBank = 461;
constexpr u32 kColours = 1u << 16 | 8u << 8 | 4u;
constexpr u32 kStringLength = 96;
constexpr u32 kOkSound = 1635;
constexpr u32 kRefuseSound = 1646;
constexpr u32 kSearchFrames = 60;
// Compared with > after the increment, so a recount comes on every 30th frame.
constexpr u32 kRecountFrames = 29;
constexpr u32 kSprites = 4;
// The 24 tiles of 8 pixels that Setup gives to Window_Add; if one changes without the other, the
// centring is off.
constexpr u32 kWindowWidth = 192;

enum GroupState : u8 {
    GROUP_START = 0,
    GROUP_IDLE = 1,
    GROUP_SEARCH = 2,
    GROUP_NOT_HERE = 3,
    GROUP_INTERRUPTED = 4,
    GROUP_END = 5,
};

enum GroupLink : u8 {
    LINK_IDLE = 0,
    LINK_STARTING = 1,
    LINK_SCANNING = 2,
    LINK_STOPPING = 3,
};

enum GroupCommand : s32 {
    GROUP_DISPLAY_SETUP = 0,
    GROUP_DISPLAY_TEARDOWN = 1,
    GROUP_DISPLAY_IDLE = 2,
    GROUP_DISPLAY_SEARCHING = 3,
    GROUP_DISPLAY_NOT_HERE = 4,
    GROUP_DISPLAY_INTERRUPTED = 5,
    GROUP_DISPLAY_RESULTS = 6,
};

// The activity codes each category counts, as beacons carry them.
struct Category {
    const u8 *codes;
    u32 count;
};
constexpr u8 kBattleCodes[] = { 9, 13, 7, 18, 26 };
constexpr u8 kMixCodes[] = { 10 };
constexpr u8 kPlayCodes[] = { 1, 2, 3, 4, 5 };
constexpr u8 kOtherCodes[] = { 0, 6, 8, 11, 12, 14, 16, 27, 28, 30, 31, 32 };
// The index is the category number, which DrawText also uses to pick message entry 6 + i. No code
// stands in two lists, so nothing is counted in two rows; codes such as 15 and 17 are in none.
// sizeof serves as the length because a code is one byte.
constexpr Category kCategories[GROUP_FINDER_CATEGORIES] = {
    { kBattleCodes, sizeof kBattleCodes },
    { kMixCodes, sizeof kMixCodes },
    { kPlayCodes, sizeof kPlayCodes },
    { kOtherCodes, sizeof kOtherCodes },
};

struct SpritePlace {
    s16 x;
    s16 y;
    u16 sequence;
};
// The masks in ShowSprites go by the index here, not by the sequence: sprite 0 plays sequence 3
// and sprite 3 plays sequence 0. Sprites 0 and 3 share one spot, 1 and 2 the other, and the masks
// in use show at most one of each pair.
constexpr SpritePlace kSpritePlaces[kSprites] = { { 112, 150, 3 }, { 112, 102, 1 }, { 112, 102, 2 },
    { 112, 150, 0 } };

// messages, text, number and the sprites may each be null if making them failed; their users check
// for it and the applet goes on with less on the screen. counts points into GroupWork, which
// therefore has to outlive this block.
struct GroupDisplay {
    const u32 *counts;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    Window window;
    u32 windowMade;
    WatchSpritePool *pool;
    WatchSprite *sprites[kSprites];
    WatchSpriteRes res;
    u32 resLoaded;
    MessageLoader *messages;
    String *text;
    String *number;
};

struct GroupWork {
    u8 state;
    u8 step;
    u8 quit;
    u8 link;
    // Raised by the phases and cleared by StepLink when it acts on it, or by StartLink if it was
    // left over.
    u8 stopRequest;
    u32 counts[GROUP_FINDER_CATEGORIES];
    GroupDisplay *display;
    WatchDevice *device;
    u32 counter;
};

GroupDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<GroupDisplay *>(WatchDisplayTask_GetWork(task));
}

void End(WatchDisplayTask *task)
{
    WatchDisplayTask_End(&DisplayOf(task)->slots, task);
}

// The entry at (x, y) of the window; false without the text.
bool Load(GroupDisplay *display, u32 entry)
{
    if (display->messages == nullptr || display->text == nullptr) {
        return false;
    }
    // display->text is one shared buffer, so an entry has to be measured and printed before the
    // next Load replaces it.
    MessageLoader_GetString(display->messages, entry, display->text);
    return true;
}

void PrintAt(GroupDisplay *display, const String *text, s32 x, s32 y)
{
    // A negative x would become a huge unsigned column in the cast, so it is held at 0. y gets no
    // such check here, which is why PrintBlock clamps it.
    TextPrinter_AddWithColors(&display->window, 0, text, static_cast<u32>(x < 0 ? 0 : x), static_cast<u32>(y),
        TEXT_PRINTER_INSTANT_NO_COPY, kColours, nullptr);
}

void PrintEntry(GroupDisplay *display, u32 entry, s32 x, s32 y)
{
    if (Load(display, entry)) {
        PrintAt(display, display->text, x, y);
    }
}

void PrintCentred(GroupDisplay *display, u32 entry, s32 y)
{
    if (Load(display, entry)) {
        // Half of the free width goes to the left: a text 100 wide starts at (192 - 100) / 2 = 46.
        PrintAt(display, display->text, (static_cast<s32>(kWindowWidth) - Font_GetStringWidth(0, display->text, 0)) / 2,
            y);
    }
}

// The block's widest line centred; y may depend on the line count.
void PrintBlock(GroupDisplay *display, u32 entry, s32 y, bool raisedByLines)
{
    if (!Load(display, entry)) {
        return;
    }
    const s32 width = static_cast<s32>(Font_GetMaxLineWidth(0, display->text, 0));
    // Each line lifts the start by 8, so a longer text begins higher: from y = 64, two lines start
    // at 48 and four at 32. More than eight would go above the window and are held at 0.
    if (raisedByLines) {
        y -= 8 * static_cast<s32>(String_CountLines(display->text));
    }
    PrintAt(display, display->text, (static_cast<s32>(kWindowWidth) - width) / 2, y < 0 ? 0 : y);
}

enum GroupText : u8 {
    TEXT_IDLE,
    TEXT_SEARCHING,
    TEXT_NOT_HERE,
    TEXT_INTERRUPTED,
    TEXT_RESULTS,
};

void DrawText(GroupDisplay *display, GroupText text)
{
    if (display->windowMade == 0) {
        return;
    }
    // Clears the whole window, since the text of the screen before would otherwise remain under
    // the new one.
    Window_FillColor(&display->window, 4);
    switch (text) {
    case TEXT_IDLE:
        PrintCentred(display, 0, 8);
        PrintBlock(display, 10, 64, true);
        break;
    case TEXT_SEARCHING:
        PrintBlock(display, 1, 16, false);
        break;
    case TEXT_NOT_HERE:
        PrintCentred(display, 2, 8);
        PrintEntry(display, 3, 16, 24);
        break;
    case TEXT_INTERRUPTED:
        PrintCentred(display, 2, 8);
        PrintBlock(display, 4, 24, false);
        break;
    case TEXT_RESULTS:
        PrintCentred(display, 5, 8);
        for (u32 i = 0; i < GROUP_FINDER_CATEGORIES; ++i) {
            // The heading sits at 8, so the first row goes to 16 * (0 + 2) = 32 and the next to
            // 48.
            const s32 y = static_cast<s32>(16 * (i + 2));
            PrintEntry(display, 6 + i, 8, y);
            if (display->number != nullptr) {
                // Two digits are all the face has room for.
                const u32 count = display->counts[i] > 99 ? 99 : display->counts[i];
                String_FormatInt(display->number, static_cast<s32>(count), 2, 2, 1);
                PrintAt(display, display->number, 160, y);
            }
        }
        break;
    }
    Window_LoadPixels(&display->window);
}

// Which of the four sprites show; the shown sequence restarts.
void ShowSprites(GroupDisplay *display, u32 shownMask, s32 restarted)
{
    for (u32 i = 0; i < kSprites; ++i) {
        WatchSprite *sprite = display->sprites[i];
        if (sprite == nullptr) {
            continue;
        }
        // ShowIdle passes -1, which matches no index and so restarts nothing.
        if (static_cast<s32>(i) == restarted) {
            WatchSprite_SetAnim(sprite, kSpritePlaces[i].sequence);
        }
        // Bit i stands for sprite i: mask 3 shows sprites 0 and 1 and hides 2 and 3.
        WatchSprite_SetHidden(sprite, (shownMask >> i & 1) != 0 ? 0 : 1);
    }
}

// Draws the idle text without a sound and without ShowSprites, as MakeSprites has already left
// sprite 0 as the one shown. The window's tilemap entries have to be written before the buffer is
// copied to VRAM.
void Setup(WatchDisplayTask *task)
{
    GroupDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    u32 loaded = 0;
    if (WatchDevice_HasGraphics()) {
        loaded = Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    Window_Init(&display->window);
    // The window's tiles start right behind the loaded ones, at 32 bytes a tile; without graphics
    // they start at tile 0.
    Window_Add(display->bgConfig, &display->window, WATCH_APPLET_LAYER, 2, 2, 24, 20, 0,
        static_cast<u16>(loaded / 32));
    display->windowMade = display->window.pixels != nullptr ? 1 : 0;
    if (display->windowMade != 0) {
        Window_WriteTilemap(&display->window);
    }
    DrawText(display, TEXT_IDLE);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2, 1);
    End(task);
}

// Gives back what Setup made, the window ahead of the layer's buffer. Sprites, strings and
// messages come from NewDisplay and stay until FreeDisplay.
void Teardown(WatchDisplayTask *task)
{
    GroupDisplay *display = DisplayOf(task);
    if (display->windowMade != 0) {
        Window_Remove(&display->window);
        display->windowMade = 0;
    }
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    End(task);
}

void ShowIdle(WatchDisplayTask *task)
{
    GroupDisplay *display = DisplayOf(task);
    ShowSprites(display, 1u << 0, -1);
    DrawText(display, TEXT_IDLE);
    WatchDevice_PlaySound(display->device, kOkSound);
    End(task);
}

void ShowSearching(WatchDisplayTask *task)
{
    GroupDisplay *display = DisplayOf(task);
    ShowSprites(display, 1u << 0 | 1u << 1, 1);
    DrawText(display, TEXT_SEARCHING);
    WatchDevice_PlaySound(display->device, kOkSound);
    End(task);
}

void ShowRefusal(WatchDisplayTask *task, GroupText text)
{
    GroupDisplay *display = DisplayOf(task);
    ShowSprites(display, 1u << 0 | 1u << 2, 2);
    DrawText(display, text);
    WatchDevice_PlaySound(display->device, kRefuseSound);
    End(task);
}

void ShowNotHere(WatchDisplayTask *task)
{
    ShowRefusal(task, TEXT_NOT_HERE);
}

void ShowInterrupted(WatchDisplayTask *task)
{
    ShowRefusal(task, TEXT_INTERRUPTED);
}

void ShowResults(WatchDisplayTask *task)
{
    GroupDisplay *display = DisplayOf(task);
    ShowSprites(display, 1u << 3, 3);
    DrawText(display, TEXT_RESULTS);
    WatchDevice_PlaySound(display->device, kOkSound);
    End(task);
}

// Each handler finishes in one call and ends its own task through End, so no command here needs
// steps or a way to be cut short.
const WatchDisplayCommand kCommands[] = {
    { GROUP_DISPLAY_SETUP, Setup, 0 },
    { GROUP_DISPLAY_TEARDOWN, Teardown, 0 },
    { GROUP_DISPLAY_IDLE, ShowIdle, 0 },
    { GROUP_DISPLAY_SEARCHING, ShowSearching, 0 },
    { GROUP_DISPLAY_NOT_HERE, ShowNotHere, 0 },
    { GROUP_DISPLAY_INTERRUPTED, ShowInterrupted, 0 },
    { GROUP_DISPLAY_RESULTS, ShowResults, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

// Leaves the window alone: Teardown has removed it by the time MainTask calls this, and on Init's
// failure path it was not yet made. Sprites go before res, which they were made from.
void FreeDisplay(GroupDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    for (WatchSprite *&sprite : display->sprites) {
        if (sprite != nullptr) {
            WatchSpritePool_Remove(display->pool, sprite);
            sprite = nullptr;
        }
    }
    if (display->resLoaded != 0) {
        WatchSpriteRes_Free(&display->res);
    }
    if (display->messages != nullptr) {
        MessageLoader_Free(display->messages);
    }
    if (display->text != nullptr) {
        String_Free(display->text);
    }
    if (display->number != nullptr) {
        String_Free(display->number);
    }
    Heap_Free(display);
}

// An early return leaves the sprite pointers null, which ShowSprites and FreeDisplay skip. Sprite
// 0 stays visible for the idle screen and the others start hidden.
void MakeSprites(GroupDisplay *display)
{
    if (!WatchDevice_HasGraphics()) {
        return;
    }
    Graphics_LoadObjTiles(WATCH_ARCHIVE, kImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
    display->resLoaded = WatchSpriteRes_Load(&display->res, WATCH_ARCHIVE, kCells, kAnims, WATCH_APPLET_HEAP);
    if (display->resLoaded == 0) {
        return;
    }
    for (u32 i = 0; i < kSprites; ++i) {
        const SpritePlace &place = kSpritePlaces[i];
        const WatchSpriteTemplate one
            = { place.x * 4096, place.y * 4096, place.sequence, 0, 2, 0, 0, { 0, 0 } };
        display->sprites[i] = WatchSpritePool_Add(display->pool, &one, &display->res);
        if (display->sprites[i] != nullptr && i != 0) {
            WatchSprite_SetHidden(display->sprites[i], 1);
        }
    }
}

GroupDisplay *NewDisplay(WatchDevice *device, const u32 *counts)
{
    auto *display = static_cast<GroupDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(GroupDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof *display);
    display->counts = counts;
    display->device = device;
    display->bgConfig = WatchDevice_GetBgConfig(device);
    display->pool = WatchDevice_GetSpritePool(device);
    WatchTaskSlots_Init(&display->slots, 4);
    display->messages = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kBank, WATCH_APPLET_HEAP);
    display->text = String_New(kStringLength, WATCH_APPLET_HEAP);
    display->number = String_New(8, WATCH_APPLET_HEAP);
    MakeSprites(display);
    return display;
}

void StartCommand(GroupWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

// A pending quit wins over the state asked for: when StateStart asks for GROUP_IDLE after an Exit
// during setup, the result is GROUP_END. step returns to 0 so that the new state begins at its
// first step.
void SetState(GroupWork *work, u8 state)
{
    work->state = work->quit != 0 ? static_cast<u8>(GROUP_END) : state;
    work->step = 0;
}

bool IsTouched(const GroupWork *work)
{
    u32 x = 0;
    u32 y = 0;
    return WatchDevice_GetNewTouch(work->device, &x, &y) != 0;
}

bool IsInterrupted(const GroupWork *work)
{
    return WatchDevice_IsFieldBusy(work->device) != 0 || WatchDevice_GetMapTick(work->device) == 1;
}

// Goes through all categories even after finding a change, so the counts are complete before a
// redraw. The result tells StateSearch whether one is due.
bool Count(GroupWork *work)
{
    bool changed = false;
    for (u32 i = 0; i < GROUP_FINDER_CATEGORIES; ++i) {
        const u32 sum = GroupFinder_CountCategory(i);
        if (sum != work->counts[i]) {
            work->counts[i] = sum;
            changed = true;
        }
    }
    return changed;
}

// First in every frame. A stop asked for while the scan still starts ends
// it at once, and a link that went down by itself lets the phase go back
// to idle: the end never waits on a scan that does not come.
void StepLink(GroupWork *work)
{
    switch (work->link) {
    case LINK_STARTING:
        if (work->stopRequest != 0) {
            WatchDevice_StopBeaconScan();
            work->stopRequest = 0;
            work->link = LINK_STOPPING;
        } else if (WatchDevice_IsBeaconScanning() != 0) {
            work->link = LINK_SCANNING;
        } else if (WatchDevice_IsLinkActive() == 0) {
            work->link = LINK_IDLE;
            work->stopRequest = 0;
        }
        break;
    case LINK_SCANNING:
        if (work->stopRequest != 0) {
            WatchDevice_StopBeaconScan();
            work->stopRequest = 0;
            work->link = LINK_STOPPING;
        } else if (WatchDevice_IsLinkActive() == 0) {
            work->link = LINK_IDLE;
        }
        break;
    case LINK_STOPPING:
        // Stays here until the link is inactive, and StateIdle refuses a new search meanwhile. A
        // stopRequest raised now stays set until StartLink clears it.
        if (WatchDevice_IsLinkActive() == 0) {
            work->link = LINK_IDLE;
        }
        break;
    default:
        break;
    }
}

bool StartLink(GroupWork *work)
{
    // The link state is tested first, so the scanner is not asked to start while an earlier scan
    // is still ending.
    if (work->link != LINK_IDLE || WatchDevice_StartBeaconScan(work->device) == 0) {
        return false;
    }
    // A stop left from a scan that never started must not end this one.
    work->stopRequest = 0;
    work->link = LINK_STARTING;
    return true;
}

void StateStart(GroupWork *work)
{
    if (work->step == 0) {
        StartCommand(work, GROUP_DISPLAY_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, GROUP_DISPLAY_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        SetState(work, GROUP_IDLE);
    }
}

// A touch while a link is up (the last scan still stopping, or another
// link) is refused: the scanner would start nothing.
void StateIdle(GroupWork *work)
{
    if (work->quit != 0) {
        SetState(work, GROUP_END);
        return;
    }
    if (!IsTouched(work)) {
        return;
    }
    const bool typeFive = WatchDevice_IsMapType5(work->device) != 0;
    // On a type 5 map no scan will follow, so a link used by something else does not matter there;
    // the applet's own scan, if still ending, refuses the touch in both cases.
    if (work->link != LINK_IDLE || (!typeFive && WatchDevice_IsLinkActive() != 0)) {
        WatchDevice_PlaySound(work->device, kRefuseSound);
        return;
    }
    StartCommand(work, GROUP_DISPLAY_SEARCHING);
    SetState(work, typeFive ? GROUP_NOT_HERE : GROUP_SEARCH);
}

// Step 0 starts the scan, step 1 waits for the first count, and the last step keeps the results
// fresh until a touch or an interruption. On quit the scan is left running, since StateEnd asks
// for its stop.
void StateSearch(GroupWork *work)
{
    if (work->quit != 0) {
        SetState(work, GROUP_END);
        return;
    }
    switch (work->step) {
    case 0:
        if (!StartLink(work)) {
            SetState(work, GROUP_INTERRUPTED);
            return;
        }
        work->counter = 0;
        work->step = 1;
        break;
    case 1:
        if (IsInterrupted(work)) {
            SetState(work, GROUP_INTERRUPTED);
            return;
        }
        // Held at 60 while the scan is slow to come up; the results need both the elapsed frames
        // and LINK_SCANNING.
        if (work->counter < kSearchFrames) {
            ++work->counter;
        }
        if (work->link == LINK_SCANNING && work->counter >= kSearchFrames) {
            // Counted before the command that draws it. The return value is ignored because the
            // first results are shown even if every count is still 0.
            Count(work);
            StartCommand(work, GROUP_DISPLAY_RESULTS);
            work->counter = 0;
            work->step = 2;
        }
        break;
    default:
        if (IsInterrupted(work) || IsTouched(work)) {
            // StepLink acts on this in the next frame, so the idle screen can be up while the link
            // is still stopping.
            work->stopRequest = 1;
            StartCommand(work, GROUP_DISPLAY_IDLE);
            SetState(work, GROUP_IDLE);
            return;
        }
        if (++work->counter > kRecountFrames) {
            work->counter = 0;
            // ShowResults plays a sound each time, so unchanged counts start no command.
            if (Count(work)) {
                StartCommand(work, GROUP_DISPLAY_RESULTS);
            }
        }
        break;
    }
}

// Shows the searching screen for a while without scanning. Step 0 runs on into step 1 in the same
// call, so the counter is 1 after the first frame and the refusal is started on the 60th. Touches
// are looked at after that, in step 2.
void StateNotHere(GroupWork *work)
{
    if (work->quit != 0) {
        SetState(work, GROUP_END);
        return;
    }
    if (work->step == 0) {
        work->counter = 0;
        work->step = 1;
    }
    if (work->step == 1) {
        if (++work->counter >= kSearchFrames) {
            StartCommand(work, GROUP_DISPLAY_NOT_HERE);
            work->step = 2;
        }
        return;
    }
    if (IsTouched(work)) {
        StartCommand(work, GROUP_DISPLAY_IDLE);
        SetState(work, GROUP_IDLE);
    }
}

void StateInterrupted(GroupWork *work)
{
    if (work->quit != 0) {
        SetState(work, GROUP_END);
        return;
    }
    if (work->step == 0) {
        // Also raised when no scan is up, as after a refused start; StepLink leaves it alone while
        // the link is idle, and StartLink drops it.
        work->stopRequest = 1;
        StartCommand(work, GROUP_DISPLAY_INTERRUPTED);
        work->step = 1;
    } else if (IsTouched(work)) {
        StartCommand(work, GROUP_DISPLAY_IDLE);
        SetState(work, GROUP_IDLE);
    }
}

// Asks for the stop, waits for the link to be idle, then tears down. If the link is already idle,
// Teardown is started in the first call. The wait is needed because StepLink runs from MainTask,
// which removes itself at the end and could no longer follow a scan.
bool StateEnd(GroupWork *work)
{
    if (work->step == 0) {
        work->stopRequest = 1;
        work->step = 1;
    }
    if (work->step == 1) {
        if (work->link == LINK_IDLE) {
            StartCommand(work, GROUP_DISPLAY_TEARDOWN);
            work->step = 2;
        }
        return false;
    }
    // A drawing command still under way uses the display block too, so every slot has to be empty
    // before MainTask frees it.
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<GroupWork *>(data);
    StepLink(work);
    bool done = false;
    switch (work->state) {
    case GROUP_START:
        StateStart(work);
        break;
    case GROUP_IDLE:
        StateIdle(work);
        break;
    case GROUP_SEARCH:
        StateSearch(work);
        break;
    case GROUP_NOT_HERE:
        StateNotHere(work);
        break;
    case GROUP_INTERRUPTED:
        StateInterrupted(work);
        break;
    default:
        done = StateEnd(work);
        break;
    }
    if (!done) {
        return;
    }
    // Kept for the last call, which comes after work is gone.
    WatchDevice *device = work->device;
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

// On failure it frees what it had made and returns 0 without writing workSlot. The memset gives
// GROUP_START, LINK_IDLE and counts of 0.
u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<GroupWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(GroupWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    work->display = NewDisplay(device, work->counts);
    if (work->display == nullptr) {
        Heap_Free(work);
        return 0;
    }
    if (SysTask_Create(MainTask, work, 1) == nullptr) {
        FreeDisplay(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

// The phases see the flag on a later frame, and the block stays in use until StateEnd is through.
void Exit(void *work)
{
    static_cast<GroupWork *>(work)->quit = 1;
}

} // namespace

// Returns 0 for a category outside the table instead of reading past it. Category 1 has the single
// code 10 and gives that code's sum, while category 0 adds up five codes.
u32 GroupFinder_CountCategory(u32 category)
{
    if (category >= GROUP_FINDER_CATEGORIES) {
        return 0;
    }
    u32 sum = 0;
    for (u32 i = 0; i < kCategories[category].count; ++i) {
        sum += WatchDevice_SumBeaconCounts(kCategories[category].codes[i]);
    }
    return sum;
}

void GroupFinderApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
