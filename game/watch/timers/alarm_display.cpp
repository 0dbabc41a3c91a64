/*
 * Draws the alarm face and carries out its commands as display tasks, with kCommands pairing
 * commands with functions and the display's slots tracking what still runs. The tasks read the
 * times through a const pointer when they draw, so those values must be right before a command
 * starts. Setup, Show and Digits finish in one run, while Ring stays alive until stopRing is set.
 * Teardown uses the same flag: it asks the ring to stop and frees the tilemap buffer once the ring
 * task is over.
 */
#include "game/watch/timers/alarm_applet.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/watch/watch_device.h"

#include <cstring>

namespace {

constexpr u32 kFaceTilemap = 75;
constexpr u32 kFaceTiles = 76;
constexpr u32 kOwnCells = 77;
constexpr u32 kOwnAnims = 78;
constexpr u32 kOwnImages = 79;
constexpr u32 kDigitImages = 2;
constexpr u32 kDigitCells = 3;
constexpr u32 kDigitAnims = 4;
constexpr u32 kOwnCharBytes = 2560;
// Counted in tiles where kOwnCharBytes counts bytes: 80 tiles of 32 bytes are 2560. The two must
// change together, or the applet's own sprites would draw the wrong tiles.
constexpr u32 kOwnCharOffset = 80;
constexpr u32 kSwitchSound = 1635;
constexpr u32 kBlinkFrames = 15;

enum AlarmSprite : u32 {
    SPRITE_SWITCH = 0,
    SPRITE_RING_LEFT = 1,
    SPRITE_RING_RIGHT = 2,
    SPRITE_STATE_LEFT = 3,
    SPRITE_STATE_RIGHT = 4,
    SPRITE_FIRST_ARROW = 5,
    SPRITE_FIRST_DIGIT = 9,
};

struct SpritePlace {
    s16 x;
    s16 y;
    u8 flips;
    u8 sequence;
};

// Indexed by AlarmSprite, so the order must match it. Positions are in pixels. The right-hand
// marks reuse the left ones with flips 1, and the lower arrows (y 164) reuse the upper ones (y
// 120) with flips 2.
const SpritePlace kPlaces[ALARM_SPRITES] = {
    { 192, 104, 0, 2 }, { 48, 48, 0, 0 }, { 144, 48, 1, 0 }, { 56, 80, 0, 5 }, { 136, 80, 1, 4 },
    { 72, 120, 0, 6 }, { 72, 164, 2, 6 }, { 120, 120, 0, 6 }, { 120, 164, 2, 6 },
    { 64, 144, 0, 0 }, { 80, 144, 0, 0 }, { 112, 144, 0, 0 }, { 128, 144, 0, 0 },
};

AlarmDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<AlarmDisplay *>(WatchDisplayTask_GetWork(task));
}

void End(WatchDisplayTask *task)
{
    WatchDisplayTask_End(&DisplayOf(task)->slots, task);
}

// A sprite stays null when there are no graphics or its resources did not load, so callers can set
// looks without checking.
void SetAnim(AlarmDisplay *display, u32 sprite, u32 sequence)
{
    if (display->sprites[sprite] != nullptr) {
        WatchSprite_SetAnim(display->sprites[sprite], sequence);
    }
}

void SetHidden(AlarmDisplay *display, u32 first, u32 count, bool hidden)
{
    for (u32 i = first; i < first + count; ++i) {
        if (display->sprites[i] != nullptr) {
            WatchSprite_SetHidden(display->sprites[i], hidden ? 1 : 0);
        }
    }
}

// Digit sequences 0 to 9 match the figures, so 7:05 sets 0, 7, 0, 5. The outer modulo keeps the
// tens within the ten figures even for a value of 100 or more.
void SetDigits(AlarmDisplay *display, u32 hour, u32 minute)
{
    SetAnim(display, SPRITE_FIRST_DIGIT, hour / 10 % 10);
    SetAnim(display, SPRITE_FIRST_DIGIT + 1, hour % 10);
    SetAnim(display, SPRITE_FIRST_DIGIT + 2, minute / 10 % 10);
    SetAnim(display, SPRITE_FIRST_DIGIT + 3, minute % 10);
}

void ShowDigits(AlarmDisplay *display)
{
    const AlarmTimes *t = display->times;
    if (t->on != 0) {
        SetDigits(display, t->hour, t->minute);
    } else {
        SetDigits(display, t->alarmHour, t->alarmMinute);
    }
}

// Besides the on or off look this undoes what Ring leaves behind: the ring marks go back to
// sequence 0 and the digits are made visible. The arrows are hidden while the alarm is on.
void ShowLook(AlarmDisplay *display)
{
    const bool on = display->times->on != 0;
    SetAnim(display, SPRITE_SWITCH, on ? 3 : 2);
    SetAnim(display, SPRITE_STATE_LEFT, 5);
    SetAnim(display, SPRITE_STATE_RIGHT, on ? 5 : 4);
    SetAnim(display, SPRITE_RING_LEFT, 0);
    SetAnim(display, SPRITE_RING_RIGHT, 0);
    SetHidden(display, SPRITE_FIRST_ARROW, 4, on);
    SetHidden(display, SPRITE_FIRST_DIGIT, 4, false);
    ShowDigits(display);
}

void Setup(WatchDisplayTask *task)
{
    AlarmDisplay *display = DisplayOf(task);
    WatchDevice_InitAppletLayer(display->device);
    if (WatchDevice_HasGraphics()) {
        Graphics_LoadBgTiles(WATCH_ARCHIVE, kFaceTiles, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
        Graphics_LoadBgTilemap(WATCH_ARCHIVE, kFaceTilemap, display->bgConfig, WATCH_APPLET_LAYER, 0, 0, 1,
            WATCH_APPLET_HEAP);
    }
    WatchDevice_LoadThemePalette(display->device, 0, 0);
    Bg_CopyTilemapToVram(display->bgConfig, WATCH_APPLET_LAYER);
    WatchDevice_ShowSubLayers(DISPLAY_LAYER_BG2 | DISPLAY_LAYER_OBJ, 1);
    End(task);
}

// Runs in two steps. The first asks the ring to stop; later runs wait until the ring's slot
// reports done, because Ring still works on this display, and then release the tilemap buffer.
void Teardown(WatchDisplayTask *task)
{
    AlarmDisplay *display = DisplayOf(task);
    if (WatchDisplayTask_GetStep(task) == 0) {
        AlarmDisplay_StopRing(display);
        WatchDisplayTask_NextStep(task);
        return;
    }
    if (WatchTaskSlots_IsDone(&display->slots, ALARM_DISPLAY_RING) == 0) {
        return;
    }
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    End(task);
}

// Serves both SHOW_ON and SHOW_OFF. The look comes from times->on and not from the command, so the
// applet must flip that field before it starts either one.
void Show(WatchDisplayTask *task)
{
    AlarmDisplay *display = DisplayOf(task);
    WatchDevice_PlaySound(display->device, kSwitchSound);
    ShowLook(display);
    End(task);
}

void Digits(WatchDisplayTask *task)
{
    ShowDigits(DisplayOf(task));
    End(task);
}

void Ring(WatchDisplayTask *task)
{
    AlarmDisplay *display = DisplayOf(task);
    if (WatchDisplayTask_GetStep(task) == 0) {
        // A stop asked for before this ring leaves the flag set, which would end the new ring on
        // its second run.
        display->stopRing = 0;
        SetAnim(display, SPRITE_STATE_LEFT, 4);
        SetAnim(display, SPRITE_STATE_RIGHT, 4);
        SetAnim(display, SPRITE_RING_LEFT, 1);
        SetAnim(display, SPRITE_RING_RIGHT, 1);
        WatchDevice_PlaySound(display->device, kSwitchSound);
        WatchDevice_PlayCry(display->device, ALARM_CRY, 0);
        display->counter = 0;
        display->blink = 0;
        WatchDisplayTask_NextStep(task);
        return;
    }
    // The stop may come in the hidden half of the blink, so the digits are shown again. The marks
    // keep their ringing look until ShowLook resets them.
    if (display->stopRing != 0) {
        SetHidden(display, SPRITE_FIRST_DIGIT, 4, false);
        End(task);
        return;
    }
    // Started again only once the last cry has ended, so the cry repeats without cutting itself
    // short.
    if (!Sound_IsCreatureCryPlaying()) {
        WatchDevice_PlayCry(display->device, ALARM_CRY, 0);
    }
    // The digits change between shown and hidden every 15 runs, so a full blink takes 30. With
    // blink starting at 0, the first change hides them.
    if (++display->counter >= kBlinkFrames) {
        display->counter = 0;
        display->blink = 1 - display->blink;
        SetHidden(display, SPRITE_FIRST_DIGIT, 4, display->blink != 0);
    }
}

const WatchDisplayCommand kCommands[] = {
    { ALARM_DISPLAY_SETUP, Setup, 0 },
    { ALARM_DISPLAY_TEARDOWN, Teardown, 0 },
    { ALARM_DISPLAY_SHOW_ON, Show, 0 },
    { ALARM_DISPLAY_SHOW_OFF, Show, 0 },
    { ALARM_DISPLAY_DIGITS, Digits, 0 },
    { ALARM_DISPLAY_RING, Ring, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

// Sprites are built here, before the Setup command loads the background. Without graphics the
// array stays null, and the other functions skip null entries.
void MakeSprites(AlarmDisplay *display)
{
    if (!WatchDevice_HasGraphics()) {
        return;
    }
    // Digit tiles go to the start of sprite memory and the applet's own tiles follow at byte 2560,
    // which is why only the non-digit sprites get a character offset below.
    Graphics_LoadObjTiles(WATCH_ARCHIVE, kDigitImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
    Graphics_LoadObjTiles(WATCH_ARCHIVE, kOwnImages, GRAPHICS_OBJ_SUB, kOwnCharBytes, 0, 1, WATCH_APPLET_HEAP);
    display->ownResLoaded = WatchSpriteRes_Load(&display->ownRes, WATCH_ARCHIVE, kOwnCells, kOwnAnims, WATCH_APPLET_HEAP);
    display->digitResLoaded
        = WatchSpriteRes_Load(&display->digitRes, WATCH_ARCHIVE, kDigitCells, kDigitAnims, WATCH_APPLET_HEAP);
    for (u32 i = 0; i < ALARM_SPRITES; ++i) {
        const bool digit = i >= SPRITE_FIRST_DIGIT;
        if ((digit ? display->digitResLoaded : display->ownResLoaded) == 0) {
            continue;
        }
        const SpritePlace &p = kPlaces[i];
        // Positions are fixed point with 12 fraction bits, so x 192 becomes 786432.
        const WatchSpriteTemplate t = { p.x * 4096, p.y * 4096, p.sequence, p.flips, 2, 0, 0, { 0, 0 } };
        display->sprites[i] = WatchSpritePool_Add(display->pool, &t, digit ? &display->digitRes : &display->ownRes);
        if (display->sprites[i] != nullptr && !digit) {
            WatchSprite_SetCharOffset(display->sprites[i], kOwnCharOffset);
        }
    }
    ShowLook(display);
}

} // namespace

// The times pointer is kept, not copied, so the caller's struct must outlive the display. Zeroing
// the block first gives null sprites and clear loaded flags, which AlarmDisplay_Free depends on.
// Returns null when the heap has no room.
AlarmDisplay *AlarmDisplay_New(WatchDevice *device, const AlarmTimes *times)
{
    auto *display = static_cast<AlarmDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(AlarmDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof *display);
    display->times = times;
    display->device = device;
    display->bgConfig = WatchDevice_GetBgConfig(device);
    display->pool = WatchDevice_GetSpritePool(device);
    WatchTaskSlots_Init(&display->slots, 8);
    MakeSprites(display);
    return display;
}

// Accepts null. Sprites leave the pool before the resources they were made from are freed. Display
// tasks hold this pointer as their work, so they must be over by now.
void AlarmDisplay_Free(AlarmDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    for (WatchSprite *sprite : display->sprites) {
        if (sprite != nullptr) {
            WatchSpritePool_Remove(display->pool, sprite);
        }
    }
    if (display->ownResLoaded != 0) {
        WatchSpriteRes_Free(&display->ownRes);
    }
    if (display->digitResLoaded != 0) {
        WatchSpriteRes_Free(&display->digitRes);
    }
    Heap_Free(display);
}

void AlarmDisplay_Start(AlarmDisplay *display, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, display, nullptr, &display->slots, 2, WATCH_APPLET_HEAP);
}

u32 AlarmDisplay_IsDone(const AlarmDisplay *display, s32 command)
{
    return WatchTaskSlots_IsDone(&display->slots, command);
}

u32 AlarmDisplay_IsIdle(const AlarmDisplay *display)
{
    return WatchTaskSlots_IsEmpty(&display->slots);
}

// The ring task sees the flag on its next run and ends itself; the cry is cut here at once and
// does not wait for that.
void AlarmDisplay_StopRing(AlarmDisplay *display)
{
    display->stopRing = 1;
    Sound_StopCreatureCry(0);
}
