/*
 * Runs white pulses along a strip of palette entries and copies the strip to both screens. One
 * record holds the colour buffer and up to eight pulses; each pulse has its own task, which writes
 * the buffer and marks it dirty, while the record's V-blank task spawns pulses and uploads. The
 * caller's running flag tells whether the record still exists. A stop request lets the live pulses
 * run out before the effect frees itself, whereas Destroy ends everything at once.
 */
#include "game/scenes/trade_film/trade_anim.h"
#include "game/scenes/trade_film/trade_anim_kit.h"

#include "game/graphics/display.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_display.h"
#include "gx/gx_load.h"
#include "reg/reg_display.h"

#include <cstring>

struct TradeLightPulse {
    TradeCableLights *lights;
    SysTask *task;
    s32 position;
    u32 counter;
    u32 period;
    u32 slot;
    s32 direction;
};

namespace {

// 96 bytes carry the first 48 colours, enough for the highest entry a pulse writes, which is 16.
constexpr u32 kUploadBytes = 96;
constexpr u32 kPulsePeriod = 2;
constexpr u16 kWhite = 0x7FFF;
constexpr s32 kLastUp = 13;

// Pulses step past the ends of the strip, so an entry such as -1 is dropped here and the callers
// need no test.
void SetEntry(TradeCableLights *lights, s32 entry, u16 colour)
{
    if (entry >= 0 && entry < static_cast<s32>(TRADE_LIGHT_COLOURS)) {
        lights->colours[entry] = colour;
    }
    lights->dirty = 1;
}

// Removes the pulse's task and frees the pulse, so PulseTask must return straight after calling
// it. Clearing the slot opens it to Spawn again.
void EndPulse(TradeLightPulse *pulse)
{
    TradeCableLights *lights = pulse->lights;
    lights->pulses[pulse->slot] = nullptr;
    if (lights->liveCount > 0) {
        lights->liveCount--;
    }
    SysTask_Remove(pulse->task);
    Heap_Free(pulse);
}

// One step every period frames; the light moves one entry per step.
void PulseTask(SysTask *, void *data)
{
    auto *pulse = static_cast<TradeLightPulse *>(data);
    if (++pulse->counter < pulse->period) {
        return;
    }
    pulse->counter = 0;
    TradeCableLights *lights = pulse->lights;
    const s32 at = pulse->position;
    // Upwards, a pulse starts at -1 and lights entries 0 to 14, then clears 14 and 15 on its
    // sixteenth step.
    if (pulse->direction == TRADE_LIGHT_UP) {
        if (at > kLastUp) {
            SetEntry(lights, at, 0);
            SetEntry(lights, at + 1, 0);
            EndPulse(pulse);
            return;
        }
        SetEntry(lights, at, 0);
        SetEntry(lights, at + 1, kWhite);
        pulse->position++;
    } else {
        // Downwards, it starts at 15 and lights 15 to 0, then clears entry 0 on its seventeenth
        // step. At two frames a step that is 34 frames, so it briefly overlaps the next pulse.
        if (at < 0) {
            SetEntry(lights, at, 0);
            SetEntry(lights, at + 1, 0);
            EndPulse(pulse);
            return;
        }
        SetEntry(lights, at + 1, 0);
        SetEntry(lights, at, kWhite);
        pulse->position--;
    }
}

void Spawn(TradeCableLights *lights)
{
    const u32 slot = lights->nextSlot;
    // An occupied slot skips this spawn and leaves nextSlot alone, so the same slot is tried again
    // next time.
    if (lights->pulses[slot] != nullptr) {
        return;
    }
    auto *pulse = static_cast<TradeLightPulse *>(Heap_AllocFromHead(TRADE_ANIM_HEAP_ID, sizeof(TradeLightPulse)));
    if (pulse == nullptr) {
        return;
    }
    *pulse = { lights, nullptr, lights->direction == TRADE_LIGHT_UP ? -1 : 15, 0, kPulsePeriod, slot,
        lights->direction };
    pulse->task = SysTask_Create(PulseTask, pulse, 10);
    if (pulse->task == nullptr) {
        Heap_Free(pulse);
        return;
    }
    lights->pulses[slot] = pulse;
    lights->liveCount++;
    lights->nextSlot = (slot + 1) % TRADE_LIGHT_SLOTS;
}

void Upload(TradeCableLights *lights)
{
    if (lights->dirty == 0) {
        return;
    }
    GX_BeginLoadMainBgExtPalette();
    GX_LoadMainBgExtPalette(lights->colours, TRADE_LIGHT_PALETTE_OFFSET, kUploadBytes);
    GX_EndLoadMainBgExtPalette();
    GX_BeginLoadSubBgExtPalette();
    GX_LoadSubBgExtPalette(lights->colours, TRADE_LIGHT_PALETTE_OFFSET, kUploadBytes);
    GX_EndLoadSubBgExtPalette();
    lights->dirty = 0;
}

void LightsTask(SysTask *task, void *data)
{
    auto *lights = static_cast<TradeCableLights *>(data);
    if (lights->stopRequested != 0) {
        // Uploading before the count is tested lets the last pulse's black entries reach the
        // screens. The record must outlast the pulses, since each one points to it.
        Upload(lights);
        if (lights->liveCount > 0) {
            return;
        }
        *lights->running = 0;
        Heap_Free(lights);
        SysTask_Remove(task);
        return;
    }
    if (--lights->spawnTimer <= 0) {
        Sound_PlayEffect(TRADE_LIGHT_SOUND);
        lights->spawnTimer = TRADE_LIGHT_SPAWN_FRAMES;
        Spawn(lights);
    }
    Upload(lights);
}

} // namespace

TradeCableLights *TradeCableLights_Start(s32 *running, s32 direction)
{
    auto *lights = static_cast<TradeCableLights *>(Heap_AllocFromHead(TRADE_ANIM_HEAP_ID, sizeof(TradeCableLights)));
    if (lights == nullptr) {
        return nullptr;
    }
    std::memset(lights, 0, sizeof *lights);
    lights->running = running;
    lights->direction = direction;
    // The first frame spawns at once.
    lights->spawnTimer = 1;
    const u32 planesFirst = DISPLAY_LAYER_BG2;
    const u32 planesSecond = DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3;
    // BG2 keeps its full weight of 16/16 and adds 8/16 of the layer behind it.
    GX_SetBlendAlpha(&DisplayRegisters.main.blend, planesFirst, planesSecond, 16, 8);
    GX_SetBlendAlpha(&DisplayRegisters.sub.blend, planesFirst, planesSecond, 16, 8);
    lights->task = SysTask_CreateOnVBlankList(LightsTask, lights, 20);
    if (lights->task == nullptr) {
        Heap_Free(lights);
        return nullptr;
    }
    *running = 1;
    return lights;
}

// Only sets a flag; LightsTask then stops spawning and ends the effect on a later frame.
void TradeCableLights_RequestStop(TradeCableLights *lights)
{
    if (lights != nullptr && lights->running != nullptr && *lights->running != 0) {
        lights->stopRequested = 1;
    }
}

// Ends the pulses before the record they point to. Nothing is uploaded here, so the palettes keep
// their last colours.
void TradeCableLights_Destroy(TradeCableLights *lights)
{
    if (lights == nullptr || lights->running == nullptr || *lights->running == 0) {
        return;
    }
    for (TradeLightPulse *pulse : lights->pulses) {
        if (pulse != nullptr) {
            EndPulse(pulse);
        }
    }
    SysTask_Remove(lights->task);
    *lights->running = 0;
    Heap_Free(lights);
}
