/*
 * Draws the countdown face from the shared record and never changes that record. MakeSprites
 * builds the sprites with their first look, and after that the applet starts commands that run as
 * display tasks from kCommands, tracked in the display's slots. Most commands draw once and end,
 * but Ring keeps running until stopRing is set, and both StopRing and Teardown wait for it. The
 * record must therefore be up to date before the display is made and before a drawing command
 * starts.
 */
#include "game/watch/timers/countdown_applet.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/memory/heap.h"
#include "game/watch/watch_device.h"

#include <cstring>

namespace {

constexpr u32 kFaceTilemap = 90;
constexpr u32 kFaceTiles = 91;
constexpr u32 kOwnCells = 92;
constexpr u32 kOwnAnims = 93;
constexpr u32 kOwnImages = 94;
constexpr u32 kDigitImages = 2;
constexpr u32 kDigitCells = 3;
constexpr u32 kDigitAnims = 4;
constexpr u32 kOwnCharBytes = 2560;
// The same place as kOwnCharBytes, in tiles: 80 tiles of 32 bytes make 2560 bytes.
constexpr u32 kOwnCharOffset = 80;
constexpr u32 kRingSound = 1655;
constexpr u32 kRingFrames = 8;

// The ranges follow one another, so loops use the next group's first entry as their end: buttons 2
// to 4, arrows 5 to 12, digits 13 to 16.
enum CountdownSprite : u32 {
    SPRITE_LEFT_MARK = 0,
    SPRITE_RIGHT_MARK = 1,
    SPRITE_FIRST_BUTTON = 2,
    SPRITE_FIRST_ARROW = 5,
    SPRITE_FIRST_DIGIT = 13,
};

struct SpritePlace {
    s16 x;
    s16 y;
    u8 sequence;
    u8 listPriority;
    u8 flips;
};

// Indexed by CountdownSprite. Positions are in pixels and match the centres of the applet's touch
// rectangles. The lower arrows use the upper arrows' sequence with flips 2.
const SpritePlace kPlaces[COUNTDOWN_SPRITES] = {
    { 48, 56, 2, 1, 0 }, { 176, 56, 0, 1, 0 }, { 48, 160, 5, 0, 0 }, { 112, 160, 7, 0, 0 }, { 176, 160, 9, 0, 0 },
    { 80, 88, 4, 0, 0 }, { 96, 88, 4, 0, 0 }, { 128, 88, 4, 0, 0 }, { 144, 88, 4, 0, 0 },
    { 80, 136, 4, 0, 2 }, { 96, 136, 4, 0, 2 }, { 128, 136, 4, 0, 2 }, { 144, 136, 4, 0, 2 },
    { 80, 112, 0, 0, 0 }, { 96, 112, 0, 0, 0 }, { 128, 112, 0, 0, 0 }, { 144, 112, 0, 0, 0 },
};

CountdownDisplay *DisplayOf(WatchDisplayTask *task)
{
    return static_cast<CountdownDisplay *>(WatchDisplayTask_GetWork(task));
}

void End(WatchDisplayTask *task)
{
    WatchDisplayTask_End(&DisplayOf(task)->slots, task);
}

void SetAnim(CountdownDisplay *display, u32 sprite, u32 sequence)
{
    if (display->sprites[sprite] != nullptr) {
        WatchSprite_SetAnim(display->sprites[sprite], sequence);
    }
}

void SetArrowsHidden(CountdownDisplay *display, bool hidden)
{
    for (u32 i = SPRITE_FIRST_ARROW; i < SPRITE_FIRST_DIGIT; ++i) {
        if (display->sprites[i] != nullptr) {
            WatchSprite_SetHidden(display->sprites[i], hidden ? 1 : 0);
        }
    }
}

// Left uses sequences 2 and 3, right uses 0 and 1. Editing shows 2 and 0, counting 3 and 1, and
// the two ring phases mix them as 2 and 1 or 3 and 0.
void SetMarks(CountdownDisplay *display, u32 left, u32 right)
{
    SetAnim(display, SPRITE_LEFT_MARK, left);
    SetAnim(display, SPRITE_RIGHT_MARK, right);
}

void ShowButtonLooks(CountdownDisplay *display)
{
    for (u32 b = 0; b < 3; ++b) {
        // Each button has two neighbouring sequences, raised then pressed: start 5 and 6, stop 7
        // and 8, reset 9 and 10.
        SetAnim(display, SPRITE_FIRST_BUTTON + b, 5 + 2 * b + (display->record->down[b] != 0 ? 1 : 0));
    }
}

void ShowDigitValues(CountdownDisplay *display)
{
    for (u32 i = 0; i < 4; ++i) {
        SetAnim(display, SPRITE_FIRST_DIGIT + i, display->record->digits[i] % 10);
    }
}

// Loads the background, then restores what the stored display mode needs. Editing needs nothing
// more, because the marks' first sequences in kPlaces are already those ShowEdit sets.
void Setup(WatchDisplayTask *task)
{
    CountdownDisplay *display = DisplayOf(task);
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
    switch (display->record->displayMode) {
    case COUNTDOWN_MODE_COUNTING:
        SetMarks(display, 3, 1);
        break;
    case COUNTDOWN_MODE_RINGING:
        // When the applet reopens ringing, its state change sends no RING command, so the ring is
        // started from here.
        CountdownDisplay_Start(display, COUNTDOWN_DISPLAY_RING);
        break;
    case COUNTDOWN_MODE_RUNG:
        // Shows the marks in the phase the last run stored, using the same pairs as Ring.
        if (display->record->blinkPhase == 1) {
            SetMarks(display, 2, 1);
        } else {
            SetMarks(display, 3, 0);
        }
        break;
    default:
        break;
    }
}

// The first run raises the stop flag and later ones wait for the ring's slot. The tilemap buffer
// goes after that, and the slots empty only when this task ends too, which is what the applet
// waits for.
void Teardown(WatchDisplayTask *task)
{
    CountdownDisplay *display = DisplayOf(task);
    if (WatchDisplayTask_GetStep(task) == 0) {
        display->stopRing = 1;
        WatchDisplayTask_NextStep(task);
        return;
    }
    if (WatchTaskSlots_IsDone(&display->slots, COUNTDOWN_DISPLAY_RING) == 0) {
        return;
    }
    Bg_FreeTilemapBuffer(display->bgConfig, WATCH_APPLET_LAYER);
    End(task);
}

void ShowEdit(WatchDisplayTask *task)
{
    CountdownDisplay *display = DisplayOf(task);
    SetArrowsHidden(display, false);
    SetMarks(display, 2, 0);
    End(task);
}

// Hides the arrows because digits cannot be edited while counting; ShowEdit brings them back.
void ShowRun(WatchDisplayTask *task)
{
    CountdownDisplay *display = DisplayOf(task);
    SetArrowsHidden(display, true);
    SetMarks(display, 3, 1);
    End(task);
}

void ShowButtons(WatchDisplayTask *task)
{
    ShowButtonLooks(DisplayOf(task));
    End(task);
}

void ShowDigits(WatchDisplayTask *task)
{
    ShowDigitValues(DisplayOf(task));
    End(task);
}

void Ring(WatchDisplayTask *task)
{
    CountdownDisplay *display = DisplayOf(task);
    if (WatchDisplayTask_GetStep(task) == 0) {
        SetMarks(display, 2, 0);
        display->counter = 0;
        // Clears a stop left over from an earlier ring, which would end this one on its next run.
        display->stopRing = 0;
        WatchDisplayTask_NextStep(task);
        return;
    }
    if (display->stopRing != 0) {
        End(task);
        return;
    }
    // The phase flips on every eighth run and the sound plays with it. Going from 0 to 1 shows
    // marks 2 and 1, and going back shows 3 and 0.
    if (++display->counter >= kRingFrames) {
        display->blinkPhase = 1 - display->blinkPhase;
        SetMarks(display, display->blinkPhase == 1 ? 2 : 3, display->blinkPhase == 1 ? 1 : 0);
        WatchDevice_PlaySound(display->device, kRingSound);
        display->counter = 0;
    }
}

// Stays alive until the ring has ended, raising the flag on each run. The repeat matters because
// Ring clears the flag in its first step, so a stop raised just before that still takes effect.
void StopRing(WatchDisplayTask *task)
{
    CountdownDisplay *display = DisplayOf(task);
    display->stopRing = 1;
    if (WatchTaskSlots_IsDone(&display->slots, COUNTDOWN_DISPLAY_RING) != 0) {
        End(task);
    }
}

const WatchDisplayCommand kCommands[] = {
    { COUNTDOWN_DISPLAY_SETUP, Setup, 0 },
    { COUNTDOWN_DISPLAY_TEARDOWN, Teardown, 0 },
    { COUNTDOWN_DISPLAY_EDIT, ShowEdit, 0 },
    { COUNTDOWN_DISPLAY_RUN, ShowRun, 0 },
    { COUNTDOWN_DISPLAY_BUTTONS, ShowButtons, 0 },
    { COUNTDOWN_DISPLAY_DIGITS, ShowDigits, 0 },
    { COUNTDOWN_DISPLAY_RING, Ring, 0 },
    { COUNTDOWN_DISPLAY_STOP_RING, StopRing, 0 },
    { WATCH_TASK_TABLE_END, nullptr, 0 },
};

// Sprites whose resources failed to load stay null and are skipped by the drawing helpers. Without
// graphics nothing is made at all.
void MakeSprites(CountdownDisplay *display)
{
    if (!WatchDevice_HasGraphics()) {
        return;
    }
    Graphics_LoadObjTiles(WATCH_ARCHIVE, kDigitImages, GRAPHICS_OBJ_SUB, 0, 0, 1, WATCH_APPLET_HEAP);
    // The applet's own tiles follow the shared digit tiles in sprite memory, so the sprites other
    // than digits get a character offset further down.
    Graphics_LoadObjTiles(WATCH_ARCHIVE, kOwnImages, GRAPHICS_OBJ_SUB, kOwnCharBytes, 0, 1, WATCH_APPLET_HEAP);
    display->ownResLoaded = WatchSpriteRes_Load(&display->ownRes, WATCH_ARCHIVE, kOwnCells, kOwnAnims, WATCH_APPLET_HEAP);
    display->digitResLoaded
        = WatchSpriteRes_Load(&display->digitRes, WATCH_ARCHIVE, kDigitCells, kDigitAnims, WATCH_APPLET_HEAP);
    for (u32 i = 0; i < COUNTDOWN_SPRITES; ++i) {
        const bool digit = i >= SPRITE_FIRST_DIGIT;
        if ((digit ? display->digitResLoaded : display->ownResLoaded) == 0) {
            continue;
        }
        const SpritePlace &p = kPlaces[i];
        // Multiplying by 4096 gives fixed point with 12 fraction bits: x 48 becomes 196608.
        const WatchSpriteTemplate t = { p.x * 4096, p.y * 4096, p.sequence, p.flips, 2, p.listPriority, 0, { 0, 0 } };
        display->sprites[i] = WatchSpritePool_Add(display->pool, &t, digit ? &display->digitRes : &display->ownRes);
        if (display->sprites[i] != nullptr && !digit) {
            WatchSprite_SetCharOffset(display->sprites[i], kOwnCharOffset);
        }
    }
    ShowButtonLooks(display);
    ShowDigitValues(display);
    // Arrows start hidden unless the record is in edit mode, so a countdown reopened while running
    // or ringing does not show them.
    SetArrowsHidden(display, display->record->editMode != 1);
}

} // namespace

// Keeps the record pointer without copying, so the record must outlive the display; in the applet
// both belong to the same work. The zeroed block lets CountdownDisplay_Free tell what was made.
CountdownDisplay *CountdownDisplay_New(WatchDevice *device, const CountdownRecord *record)
{
    auto *display = static_cast<CountdownDisplay *>(Heap_AllocFromHead(WATCH_APPLET_HEAP, sizeof(CountdownDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof *display);
    display->record = record;
    display->device = device;
    display->bgConfig = WatchDevice_GetBgConfig(device);
    display->pool = WatchDevice_GetSpritePool(device);
    WatchTaskSlots_Init(&display->slots, 8);
    MakeSprites(display);
    return display;
}

// Takes null, which the applet's Init relies on when creation fails. Sprites are removed before
// the resources they use, and no display task may still be running.
void CountdownDisplay_Free(CountdownDisplay *display)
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

void CountdownDisplay_Start(CountdownDisplay *display, s32 command)
{
    WatchDisplayTask_Start(kCommands, command, display, nullptr, &display->slots, 2, WATCH_APPLET_HEAP);
}

// Nonzero when no command is left in the slots. Editing waits for this before taking input, and
// the end state before letting the display be freed.
u32 CountdownDisplay_IsIdle(const CountdownDisplay *display)
{
    return WatchTaskSlots_IsEmpty(&display->slots);
}
