#include "game/plaza_games/minigame_tool.h"

#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 SOUND_COUNT_BEAT = 1501;
constexpr u32 SOUND_COUNT_GO = 1603;
constexpr u32 SOUND_FINISH = 1521;
constexpr u32 SHUTTER_STEPS = 8;
// The count's artwork: 16 frames of 16 animation ticks; 2 ticks a frame.
constexpr u32 COUNT_FRAMES = 16;
constexpr u32 COUNT_FRAME_TICKS = 16;
constexpr u32 COUNT_TICKS_PER_FRAME = 2;
constexpr u32 FINISH_HOLD_FRAMES = 50;
constexpr u32 TRAILING_FRAMES = 2;

enum CountdownMode : u8 { MODE_COUNTDOWN = 0, MODE_BANNER = 1 };

} // namespace

struct MinigameCountdown {
    u32 heapId;
    u16 step;
    u16 counter;
    u8 mode;
    u8 running;
    u8 spriteShown;
    u8 paletteOffset;
    u32 ticks;
    u32 frame;
    s16 openStep;
    u16 opening;
    u8 shown[MINIGAME_SCREEN_LINES];
};

namespace {

void ShutterBuild(MinigameCountdown *c)
{
    c->opening = static_cast<u16>(MinigameShutter_Opening(static_cast<u32>(c->openStep < 0 ? 0 : c->openStep)));
    // Built whole and then shown, so a frame never reads half a table.
    u8 next[MINIGAME_SCREEN_LINES];
    MinigameShutter_BuildLines(next, c->opening);
    std::memcpy(c->shown, next, sizeof next);
}

void ShutterStart(MinigameCountdown *c)
{
    c->openStep = 0;
    ShutterBuild(c);
}

bool ShutterOpen(MinigameCountdown *c)
{
    if (c->openStep < static_cast<s16>(SHUTTER_STEPS)) {
        c->openStep++;
    }
    ShutterBuild(c);
    return c->openStep >= static_cast<s16>(SHUTTER_STEPS);
}

bool ShutterClose(MinigameCountdown *c)
{
    c->openStep--;
    bool closed = false;
    if (c->openStep <= 0) {
        c->openStep = 1;
        closed = true;
    }
    ShutterBuild(c);
    return closed;
}

void ShutterEnd(MinigameCountdown *c)
{
    std::memset(c->shown, 0, sizeof c->shown);
}

void StepCount(MinigameCountdown *c)
{
    c->ticks += COUNT_TICKS_PER_FRAME;
    const u32 frame = c->ticks / COUNT_FRAME_TICKS;
    if (frame != c->frame && frame < COUNT_FRAMES) {
        c->frame = frame;
        if (frame == 7 || frame == 9 || frame == 11 || frame == 13) {
            Sound_PlayEffect(SOUND_COUNT_BEAT);
        } else if (frame == 15) {
            Sound_PlayEffect(SOUND_COUNT_GO);
        }
    }
    if (c->frame == 15) {
        if (c->counter == 0) {
            c->paletteOffset = 0;
        } else if (c->counter == 4) {
            c->paletteOffset = 1;
        }
        c->counter = static_cast<u16>((c->counter + 1) & 7);
    }
    if (c->ticks >= COUNT_FRAMES * COUNT_FRAME_TICKS) {
        c->paletteOffset = 0;
        c->step++;
    }
}

void Start(MinigameCountdown *c, u8 mode)
{
    if (c->step != 0) {
        Debug_AssertFailed();
        return;
    }
    c->mode = mode;
    c->step = 1;
    c->counter = 0;
    c->ticks = 0;
    c->frame = 0;
}

} // namespace

MinigameCountdown *MinigameTool_NewCountdown(u32 heapId)
{
    auto *c = static_cast<MinigameCountdown *>(Heap_AllocFromHead(heapId, sizeof(MinigameCountdown)));
    if (c == nullptr) {
        return nullptr;
    }
    std::memset(c, 0, sizeof *c);
    c->heapId = heapId;
    return c;
}

void MinigameTool_StartCountdown(MinigameCountdown *countdown)
{
    Start(countdown, MODE_COUNTDOWN);
}

void MinigameTool_StartFinishBanner(MinigameCountdown *countdown)
{
    if (countdown->step != 0) {
        Debug_AssertFailed();
        return;
    }
    Start(countdown, MODE_BANNER);
    Sound_PlayEffect(SOUND_FINISH);
}

void MinigameTool_StepCountdown(MinigameCountdown *c)
{
    switch (c->step) {
    case 0:
        return;
    case 1:
        ShutterStart(c);
        c->spriteShown = 1;
        c->counter = 0;
        c->step = 2;
        return;
    case 2:
        if (ShutterOpen(c)) {
            c->counter = 0;
            c->step = 3;
        }
        return;
    case 3:
        if (c->mode == MODE_COUNTDOWN) {
            StepCount(c);
        } else if (++c->counter >= FINISH_HOLD_FRAMES) {
            c->step = 4;
        }
        return;
    case 4:
        if (ShutterClose(c)) {
            c->spriteShown = 0;
            c->counter = 0;
            c->step = 5;
        }
        return;
    default:
        if (++c->counter >= TRAILING_FRAMES) {
            c->step = 0;
            ShutterEnd(c);
        }
        return;
    }
}

u32 MinigameTool_IsCountdownDone(const MinigameCountdown *countdown)
{
    return countdown->step == 0 ? 1 : 0;
}

u32 MinigameTool_GetShutterOpenStep(const MinigameCountdown *countdown)
{
    return static_cast<u32>(countdown->openStep < 0 ? 0 : countdown->openStep);
}

const u8 *MinigameTool_GetShutterLines(const MinigameCountdown *countdown)
{
    return countdown->shown;
}

void MinigameTool_FreeCountdown(MinigameCountdown *countdown)
{
    if (countdown != nullptr) {
        Heap_Free(countdown);
    }
}
