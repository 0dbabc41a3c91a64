/*
 * Shows the current chain and the three best ones, each as a creature icon with a number of up to
 * three digits, and lets a touched record's icon jump with its cry. Init reads the chain data and
 * creates a task that steps through kStates: set up, run, tear down. The run state polls the
 * device and starts display commands, which draw from the ChainData inside ChainWork, so the work
 * must outlive its display. Exit only raises a flag; the main task then runs the teardown, frees
 * everything and reports the end to the device.
 */
#include "game/watch/creatures/creature_applets.h"

#include "game/data/creature/creature_icon.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/numbers/math_util.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/watch/watch_buttons.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_icons.h"
#include "game/watch/watch_sprites.h"
#include "game/watch/watch_tasks.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kIconCells = 5;
constexpr u32 kIconAnims = 6;
constexpr u32 kOwnCells = 123;
constexpr u32 kOwnAnims = 124;
constexpr u32 kTilemap = 121;
constexpr u32 kTiles = 122;
constexpr u32 kImages = 125;
constexpr u32 kIcons = 4;
constexpr u32 kRecords = 3;
// The largest value that three digit sprites can show; SetNumber caps longer chains here.
constexpr u32 kChainLimit = 999;
// Sixteen steps of 11.25 degrees make 180, one arch of the sine from the ground back to the
// ground.
constexpr u32 kJumpSteps = 16;

enum ChainCommand : s32 {
    CHAIN_DISPLAY_SETUP = 0,
    CHAIN_DISPLAY_TEARDOWN = 1,
    CHAIN_DISPLAY_REDRAW_CURRENT = 2,
    CHAIN_DISPLAY_JUMP = 3,
};

// A chain of length 0 is stored with species 0. The task refreshes the current chain each frame it
// runs, while the records are read once in Init.
struct ChainData {
    u32 currentSpecies;
    u32 currentLength;
    u32 bestSpecies[kRecords];
    u32 bestLengths[kRecords];
    u32 selected;
};

struct Place {
    s16 x;
    s16 y;
};
// Index 0 is the current chain and 1 to 3 are records 0 to 2. The touch areas below are centred on
// places 1 to 3: the first spans 88 to 136 across and 62 to 98 down, with its middle at 112, 80.
// Move an icon and its area together.
constexpr Place kIconPlaces[kIcons] = { { 96, 32 }, { 112, 80 }, { 176, 96 }, { 48, 104 } };
constexpr Place kDigitPlaces[kIcons] = { { 144, 40 }, { 100, 144 }, { 164, 160 }, { 36, 168 } };
constexpr u8 kIconListPriorities[kIcons] = { 10, 0, 1, 2 };

// {top, bottom, left, right}: the podium's places of records 0-2.
const TouchShape kButtons[kRecords] = {
    { .rect = { 62, 98, 88, 136 } },
    { .rect = { 78, 114, 152, 200 } },
    { .rect = { 86, 122, 24, 72 } },
};

// The sprite pointers and loaded flags start at zero and return to zero in RemoveAll, so each says
// whether there is something to release.
struct ChainDisplay {
    const ChainData *data;
    WatchDevice *device;
    BgConfig *bgConfig;
    WatchTaskSlots slots;
    WatchSpritePool *pool;
    WatchSprite *icons[kIcons];
    WatchSprite *digits[kIcons][3];
    WatchSpriteRes iconRes;
    WatchSpriteRes ownRes;
    u32 iconResLoaded;
    u32 ownResLoaded;
    u32 members[kIcons];
    u32 firstIconTile;
    s32 jumpX;
    s32 jumpY;
};

// state is the index into kStates, and step counts within a state; whoever changes state also sets
// step back to 0.
struct ChainWork {
    u8 state;
    u8 step;
    u8 quit;
    ChainData data;
    ChainDisplay *display;
    WatchDevice *device;
    WatchButtons *buttons;
    // Holds the latest event alone: a newer one overwrites it even if StateRun has not looked at
    // it yet.
    u32 lastEvent;
    u32 lastButton;
};

ChainDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<ChainDisplay *>(WatchDisplayTask_GetWork(task));
}

void End(WatchDisplayTask *task)
{
    WatchDisplayTask_End(&DisplayOf(task)->slots, task);
}

void SetHidden(WatchSprite *sprite, u32 hidden)
{
    if (sprite != nullptr) {
        WatchSprite_SetHidden(sprite, hidden);
    }
}

// Leading noughts hidden; the ones digit always shown.
void SetNumber(WatchSprite *const digits[3], u32 value)
{
    const u32 v = std::min(value, kChainLimit);
    const u32 parts[3] = { v / 100, v / 10 % 10, v % 10 };
    bool shown = false;
    for (u32 i = 0; i < 3; ++i) {
        // Once a digit is shown, those after it are too, so 105 keeps its middle nought while 7
        // shows just the ones digit.
        shown = shown || parts[i] != 0 || i == 2;
        if (digits[i] == nullptr) {
            continue;
        }
        WatchSprite_SetHidden(digits[i], shown ? 0 : 1);
        if (shown) {
            WatchSprite_SetAnim(digits[i], parts[i]);
        }
    }
}

// Hides the icon and its digits when the species has no icon.
void ShowIcon(ChainDisplay *display, u32 k, u32 species, u32 length)
{
    const bool shown = WatchIcon_IsSpecies(species);
    SetHidden(display->icons[k], shown ? 0 : 1);
    for (WatchSprite *digit : display->digits[k]) {
        SetHidden(digit, shown ? 0 : 1);
    }
    if (!shown) {
        return;
    }
    if (display->icons[k] != nullptr) {
        // The + 1 goes with WatchDevice_LoadIconPalettes(1) in Setup, which puts the icon palettes
        // one place up.
        WatchSprite_SetPaletteOffset(display->icons[k], CreatureIcon_GetPaletteIndex(species, 0, 0) + 1);
    }
    // Comes after the loop that reveals all three digits, because it hides the leading noughts
    // again.
    SetNumber(display->digits[k], length);
}

// Maps an icon index to its species: 0 is the current chain, k above 0 is record k - 1. LengthOf
// uses the same mapping.
u32 SpeciesOf(const ChainData *data, u32 k)
{
    return k == 0 ? data->currentSpecies : data->bestSpecies[k - 1];
}

u32 LengthOf(const ChainData *data, u32 k)
{
    return k == 0 ? data->currentLength : data->bestLengths[k - 1];
}

void Setup(WatchDisplayTask *task)
{
    ChainDisplay *display = DisplayOf(task);
    const BgTemplate layer = { 0, 0, 0, 0, BG_SCREEN_SIZE_32x32, 0, 15, 0, 0, 3, 0, 0 };
    Bg_InitLayer(display->bgConfig, WATCH_APPLET_LAYER, &layer, BG_TYPE_TEXT);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1, WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
        display->iconResLoaded
            = WatchSpriteRes_Load(&display->iconRes, WATCH_ARCHIVE, kIconCells, kIconAnims, WATCH_APPLET_HEAP);
        display->ownResLoaded = WatchSpriteRes_Load(&display->ownRes, WATCH_ARCHIVE, kOwnCells, kOwnAnims,
            WATCH_APPLET_HEAP);
        // Turns the returned byte size into a tile number at 32 bytes a tile, so the icon images
        // start right behind the applet's own tiles.
        display->firstIconTile
            = Graphics_LoadObjTiles(WATCH_ARCHIVE, kImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP) / 32;
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    for (u32 k = 0; k < kIcons; ++k) {
        const u32 species = SpeciesOf(display->data, k);
        // An entry without an icon borrows the image of species 1, so that all four members are
        // valid and the later entries keep their places in tile memory. ShowIcon hides the
        // borrowed picture.
        display->members[k] = CreatureIcon_GetMemberIndex(WatchIcon_IsSpecies(species) ? species : 1, 0, 0);
    }
    WatchDevice_LoadIconImages(display->firstIconTile, display->members, kIcons, 1);
    WatchDevice_LoadIconPalettes(1);
    for (u32 k = 0; k < kIcons; ++k) {
        const WatchSpriteTemplate icon = { kIconPlaces[k].x * 4096, kIconPlaces[k].y * 4096, 4, 0, 2,
            kIconListPriorities[k], 1, { 0, 0 } };
        if (display->iconResLoaded != 0) {
            display->icons[k] = WatchSpritePool_Add(display->pool, &icon, &display->iconRes);
        }
        if (display->icons[k] != nullptr) {
            // Must match the way the images were loaded: icon k begins 32 tiles after icon k - 1.
            WatchSprite_SetCharOffset(display->icons[k], display->firstIconTile + 32 * k);
        }
        for (u32 i = 0; i < 3 && display->ownResLoaded != 0; ++i) {
            // The three digits stand 8 pixels apart, so record 0 has them at x 100, 108 and 116.
            const WatchSpriteTemplate digit = { (kDigitPlaces[k].x + 8 * static_cast<s32>(i)) * 4096,
                kDigitPlaces[k].y * 4096, 0, 0, 2, 3, 0, { 0, 0 } };
            display->digits[k][i] = WatchSpritePool_Add(display->pool, &digit, &display->ownRes);
        }
        ShowIcon(display, k, SpeciesOf(display->data, k), LengthOf(display->data, k));
    }
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    End(task);
}

// Runs twice on a normal close, from Teardown and from FreeDisplay. Clearing each pointer and flag
// after release makes the second run do nothing.
void RemoveAll(ChainDisplay *display)
{
    for (u32 k = 0; k < kIcons; ++k) {
        if (display->icons[k] != nullptr) {
            WatchSpritePool_Remove(display->pool, display->icons[k]);
            display->icons[k] = nullptr;
        }
        for (WatchSprite *&digit : display->digits[k]) {
            if (digit != nullptr) {
                WatchSpritePool_Remove(display->pool, digit);
                digit = nullptr;
            }
        }
    }
    if (display->iconResLoaded != 0) {
        WatchSpriteRes_Free(&display->iconRes);
        display->iconResLoaded = 0;
    }
    if (display->ownResLoaded != 0) {
        WatchSpriteRes_Free(&display->ownRes);
        display->ownResLoaded = 0;
    }
}

// A jump may still be running at this point. RemoveAll sets its icon pointer to null, and Jump
// ends itself when it next finds that.
void Teardown(WatchDisplayTask *task)
{
    ChainDisplay *display = DisplayOf(task);
    RemoveAll(display);
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    End(task);
}

void RedrawCurrent(WatchDisplayTask *task)
{
    ChainDisplay *display = DisplayOf(task);
    const u32 species = display->data->currentSpecies;
    if (WatchIcon_IsSpecies(species)) {
        display->members[0] = CreatureIcon_GetMemberIndex(species, 0, 0);
        // Loads one image over the first icon's tiles; the three records behind it are left as
        // they are.
        WatchDevice_LoadIconImages(display->firstIconTile, display->members, 1, 1);
    }
    ShowIcon(display, 0, species, display->data->currentLength);
    End(task);
}

// Runs over several frames, one step each, and looks its icon up again every time because Teardown
// may remove it in between. The index is 1 + the record, since icon 0 belongs to the current
// chain.
void Jump(WatchDisplayTask *task)
{
    ChainDisplay *display = DisplayOf(task);
    WatchSprite *icon = display->icons[1 + display->data->selected % kRecords];
    const u32 step = WatchDisplayTask_GetStep(task);
    if (icon == nullptr) {
        End(task);
        return;
    }
    if (step == 0) {
        // The resting place is kept so that every height is measured from it and the last step
        // puts the icon back exactly.
        WatchSprite_GetPosition(icon, &display->jumpX, &display->jumpY);
        WatchDevice_PlayCry(display->device, display->data->bestSpecies[display->data->selected % kRecords], 0);
        WatchSprite_SetAnim(icon, 6);
        WatchDisplayTask_NextStep(task);
    }
    // Read again because step 0 has just moved on, so the first frame already draws a lifted icon.
    const u32 s = WatchDisplayTask_GetStep(task);
    if (s >= kJumpSteps) {
        WatchSprite_SetPosition(icon, display->jumpX, display->jumpY);
        WatchSprite_SetAnim(icon, 4);
        End(task);
        return;
    }
    // 46080 / 4096 is 11.25 degrees a step, and adding 2048 rounds to the nearest whole degree:
    // step 2 gives 22.5, taken as 23, and step 8 gives 90, the top of the jump.
    const s32 angle = static_cast<s32>((s * 46080 + 2048) >> 12);
    const s32 lift = 24 * Math_SinDegreesInRange(angle);
    WatchSprite_SetPosition(icon, display->jumpX, display->jumpY - lift);
    WatchDisplayTask_NextStep(task);
}

const WatchDisplayCommand kCommands[] = {
    { CHAIN_DISPLAY_SETUP, Setup, 0 },
    { CHAIN_DISPLAY_TEARDOWN, Teardown, 0 },
    { CHAIN_DISPLAY_REDRAW_CURRENT, RedrawCurrent, 0 },
    { CHAIN_DISPLAY_JUMP, Jump, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

void StartCommand(ChainWork *work, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, work->display, nullptr, &work->display->slots, 2, WATCH_APPLET_HEAP);
}

void FreeDisplay(ChainDisplay *display)
{
    if (display != nullptr) {
        RemoveAll(display);
        Heap_Free(display);
    }
}

// Leaves the sprites to Setup, which draws them from the data this points to; Init must have
// filled that data first.
ChainDisplay *NewDisplay(ChainWork *work)
{
    auto *display = static_cast<ChainDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(ChainDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof *display);
    display->data = &work->data;
    display->device = work->device;
    display->bgConfig = WatchDevice_GetBgConfig(work->device);
    display->pool = WatchDevice_GetSpritePool(work->device);
    WatchTaskSlots_Init(&display->slots, 4);
    return display;
}

bool StateStart(ChainWork *work)
{
    if (work->step == 0) {
        StartCommand(work, CHAIN_DISPLAY_SETUP);
        work->step = 1;
    } else if (WatchTaskSlots_IsDone(&work->display->slots, CHAIN_DISPLAY_SETUP) != 0) {
        WatchDevice_NotifyAppletReady(work->device);
        work->state = 1;
        work->step = 0;
    }
    return false;
}

// A quit request is looked at before anything else, so no new command starts once the applet is
// closing.
bool StateRun(ChainWork *work)
{
    if (work->quit != 0) {
        work->state = 2;
        work->step = 0;
        return false;
    }
    ChainData &data = work->data;
    data.currentLength = WatchDevice_GetChainCount(work->device);
    // With no chain running the species counts as 0, whatever the device would return for it.
    const u32 species = data.currentLength != 0 ? WatchDevice_GetChainSpecies(work->device) : 0;
    if (species != data.currentSpecies) {
        data.currentSpecies = species;
        StartCommand(work, CHAIN_DISPLAY_REDRAW_CURRENT);
        // The button event is left alone here and is looked at in a later frame.
        return false;
    }
    // A press waits until the running jump is over. Jump reads data.selected every frame, so
    // changing it midway would move another icon and leave the first one in the air.
    if (WatchTaskSlots_IsDone(&work->display->slots, CHAIN_DISPLAY_JUMP) != 0
        && work->lastEvent == WATCH_BUTTON_PRESSED) {
        // The range test must stay first, as it protects the array reads after it. Empty records
        // do not jump.
        if (work->lastButton < kRecords && data.bestLengths[work->lastButton] != 0
            && WatchIcon_IsSpecies(data.bestSpecies[work->lastButton])) {
            data.selected = work->lastButton;
            StartCommand(work, CHAIN_DISPLAY_JUMP);
        }
        // Uses up the press, also when the record was empty, so that one touch gives at most one
        // jump.
        work->lastEvent = WATCH_BUTTON_NONE;
    }
    return false;
}

bool StateEnd(ChainWork *work)
{
    if (work->step == 0) {
        StartCommand(work, CHAIN_DISPLAY_TEARDOWN);
        work->step = 1;
        return false;
    }
    // Waits for all slots and not just the teardown, because a jump in progress also uses the
    // display that MainTask frees next.
    return WatchTaskSlots_IsEmpty(&work->display->slots) != 0;
}

bool (*const kStates[])(ChainWork *) = { StateStart, StateRun, StateEnd };

void MainTask(SysTask *task, void *data)
{
    auto *work = static_cast<ChainWork *>(data);
    WatchDevice_UpdateButtons(work->device, work->buttons);
    if (!kStates[work->state](work)) {
        return;
    }
    // Copied out because work is freed before the device is told that the applet has ended.
    WatchDevice *device = work->device;
    WatchButtons_Free(work->buttons);
    FreeDisplay(work->display);
    Heap_Free(work);
    SysTask_Remove(task);
    WatchDevice_NotifyAppletEnded(device);
}

void OnButton(u32 button, u32 event, u32, void *userData)
{
    auto *work = static_cast<ChainWork *>(userData);
    work->lastButton = button;
    work->lastEvent = event;
}

u32 Init(void **workSlot, WatchDevice *device, BgConfig *, u32)
{
    auto *work = static_cast<ChainWork *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(ChainWork)));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, sizeof *work);
    work->device = device;
    ChainData &data = work->data;
    data.currentLength = WatchDevice_GetChainCount(device);
    data.currentSpecies = data.currentLength != 0 ? WatchDevice_GetChainSpecies(device) : 0;
    for (u32 i = 0; i < kRecords; ++i) {
        data.bestLengths[i] = WatchDevice_GetBestChainLength(device, i);
        data.bestSpecies[i] = data.bestLengths[i] != 0 ? WatchDevice_GetBestChainSpecies(device, i) : 0;
    }
    work->display = NewDisplay(work);
    work->buttons = work->display != nullptr
        ? WatchButtons_New(kButtons, kRecords, OnButton, work, WATCH_APPLET_HEAP)
        : nullptr;
    // Nothing may remain after a failure: the parts made so far are released and 0 is returned,
    // with the work slot left unset.
    if (work->buttons == nullptr || SysTask_Create(MainTask, work, 1) == nullptr) {
        WatchButtons_Free(work->buttons);
        FreeDisplay(work->display);
        Heap_Free(work);
        return 0;
    }
    *workSlot = work;
    return 1;
}

// Frees nothing itself, as display tasks may still be using the work. If setup is still running,
// it finishes first and StateRun then sees the flag.
void Exit(void *work)
{
    static_cast<ChainWork *>(work)->quit = 1;
}

} // namespace

void ChainCounterApplet_Entry(WatchDevice *device)
{
    WatchDevice_SetAppletCallbacks(device, Init, Exit);
}
