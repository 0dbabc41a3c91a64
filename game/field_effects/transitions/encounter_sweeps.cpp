/*
 * Runs three sweeps that mask the screen with the hardware windows. Start prepares the motion and
 * queues a set-up task; that task adds a frame task, which advances the motion, and a line
 * handler, which reads the same record and writes window or scroll registers line by line. Once
 * the motion is over, the next frame call runs the sweep's End, which stops both and sets the
 * effect's done flag. That flag is shared by the sweeps of one effect, so it cannot tell two
 * running at once apart.
 */
#include "game/field_effects/transitions/encounter_sweeps.h"

#include <cstring>

#include "game/field/render/field_hblank.h"
#include "game/field_effects/transitions/encounter_effect.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_window_regs.h"

namespace {

constexpr u32 kAllPlanes = 31;
constexpr s32 kScreenRight = 255;
constexpr s32 kScreenBottom = 192;

// Zeroed memory reads as a stopped link without handler or tasks, the state that LinkStart and the
// Free calls test for.
template <typename Record>
Record *NewRecord()
{
    void *block = Heap_AllocFromHead(ENCOUNTER_HEAP, sizeof(Record));
    if (block == nullptr) {
        return nullptr;
    }
    std::memset(block, 0, sizeof(Record));
    return static_cast<Record *>(block);
}

s32 Whole(s32 fx)
{
    return fx >> 12;
}

s32 Abs(s32 v)
{
    return v < 0 ? -v : v;
}

// The line handler goes first, so no line works on a sweep that is being taken down. A frame task
// also gets here through its sweep's End and so removes itself; it has to return right after. The
// done flag comes last, when nothing of the sweep is left running.
void LinkStop(SweepLink *link)
{
    if (link->slot != nullptr) {
        FieldHBlank_RemoveHandler(link->slot);
        link->slot = nullptr;
    }
    if (link->frameTask != nullptr) {
        SysTask_Remove(link->frameTask);
        link->frameTask = nullptr;
    }
    if (link->setupTask != nullptr) {
        SysTask_Remove(link->setupTask);
        link->setupTask = nullptr;
    }
    link->running = 0;
    if (link->subEffectDone != nullptr) {
        *link->subEffectDone = 1;
    }
}

// The set-up runs at the next V-blank: the per-frame task and the line
// handler start together from there.

template <typename Record, void (*Frame)(SysTask *, void *), void (*Line)(FieldHBlankSlot *, void *)>
void SetupTask(SysTask *task, void *data)
{
    auto *record = static_cast<Record *>(data);
    SweepLink &link = record->link;
    // This task removes itself below; with the pointer left in place LinkStop would remove it a
    // second time.
    link.setupTask = nullptr;
    link.frameTask = SysTask_CreateOnVBlankList(Frame, record, ENCOUNTER_SWEEP_PRIORITY);
    if (link.hblank != nullptr) {
        link.slot = FieldHBlank_AddHandler(link.hblank, Line, record);
    }
    SysTask_Remove(task);
}

void LinkStart(SweepLink *link, EncounterEffect *effect, SysTaskFunc setup, void *record)
{
    // The old run is stopped before the flag is cleared, because LinkStop sets it to 1.
    if (link->running) {
        Debug_AssertFailed();
        LinkStop(link);
    }
    link->subEffectDone = &effect->subEffectDone;
    effect->subEffectDone = 0;
    link->hblank = EncounterEffect_GetHBlank(effect);
    link->running = 1;
    link->setupTask = SysTask_CreateOnVBlankList(setup, record, ENCOUNTER_SWEEP_PRIORITY);
    if (link->setupTask == nullptr) {
        // No task: nothing would ever end the sweep.
        LinkStop(link);
    }
}

// Strip split

void StripWindows(s32 offset)
{
    // Window 0 keeps the columns that a band shifted left still fills; window 1 masks those that a
    // band shifted right leaves open. An offset of 10.5 arrives as 10 and puts their right edges
    // at 245 and 11. The one column more is needed because -10.5 rounds down to -11 in the other
    // bands.
    const s32 o = Abs(offset);
    GX_SetWindow0Rect(0, 0, static_cast<u32>(kScreenRight - o), kScreenBottom);
    GX_SetWindow1Rect(0, 0, static_cast<u32>(o + 1), kScreenBottom);
}

void StripFrame(SysTask *, void *data)
{
    auto *split = static_cast<StripSplit *>(data);
    // The end value stays up for one call: with 10 frames, call 11 writes it and sets state 1, and
    // call 12 ends the sweep.
    if (split->state == 0) {
        if (AccelMotion_Step(&split->offset) == 1) {
            split->state = 1;
        }
        StripWindows(Whole(split->offset.value));
        return;
    }
    StripSplit_End(split);
}

void StripLine(FieldHBlankSlot *, void *data)
{
    StripSplit_HBlank(static_cast<StripSplit *>(data), GX_GetVCount());
}

// Corner wipe

void CornerFrame(SysTask *, void *data)
{
    auto *wipe = static_cast<CornerWipe *>(data);
    if (wipe->state == 0) {
        AccelMotion_Step(&wipe->y);
        // Both motions have the same frame count, so x alone decides the end.
        if (AccelMotion_Step(&wipe->x) == 1) {
            wipe->state = 1;
        }
        const s32 x = Whole(wipe->x.value);
        const s32 y = Whole(wipe->y.value);
        const s32 split = static_cast<s32>(wipe->splitLine);
        // At x = 100 and y = 40 window 0 spans (0, 0) to (155, 56) and window 1 spans (100, 136)
        // to (255, 192). The upper part shrinks into the top left corner, the lower part into the
        // bottom right one.
        GX_SetWindow0Rect(0, 0, static_cast<u32>(kScreenRight - x), static_cast<u32>(split - y));
        GX_SetWindow1Rect(static_cast<u32>(x), static_cast<u32>(split + y), kScreenRight, kScreenBottom);
        return;
    }
    CornerWipe_End(wipe);
}

void CornerLine(FieldHBlankSlot *, void *data)
{
    CornerWipe_HBlank(static_cast<CornerWipe *>(data), GX_GetVCount());
}

// Zigzag reveal

void ZigzagFrame(SysTask *, void *data)
{
    auto *reveal = static_cast<ZigzagReveal *>(data);
    if (reveal->state == 0) {
        if (LinearRamp_Step(&reveal->edge) == 1) {
            reveal->state = 1;
        }
        return;
    }
    ZigzagReveal_End(reveal);
}

void ZigzagLine(FieldHBlankSlot *, void *data)
{
    ZigzagReveal_HBlank(static_cast<ZigzagReveal *>(data), GX_GetVCount());
}

} // namespace

StripSplit *StripSplit_New()
{
    auto *split = NewRecord<StripSplit>();
    GX_SetWindow0InsidePlanes(kAllPlanes, 1);
    GX_SetWindow1InsidePlanes(0, 0);
    return split;
}

void StripSplit_Start(EncounterEffect *effect, StripSplit *split, u32 bandHeight, s32 frames, s32 start, s32 end,
                      s32 velocity)
{
    if (split == nullptr || effect == nullptr) {
        return;
    }
    // Only the low byte is kept: 256 becomes 0, which StripSplit_HBlank takes as bands of one
    // line.
    split->bandHeight = bandHeight & 0xFF;
    split->state = 0;
    AccelMotion_Init(&split->offset, start, end, velocity, frames);
    StripWindows(Whole(start));
    LinkStart(&split->link, effect, SetupTask<StripSplit, StripFrame, StripLine>, split);
}

// Swaps the motion under a running sweep. Tasks, line handler and done flag stay as they are, so a
// caller waiting on the flag sees one longer sweep.
void StripSplit_Restart(EncounterEffect *effect, StripSplit *split, u32 bandHeight, s32 frames, s32 start, s32 end,
                        s32 velocity)
{
    if (split == nullptr || effect == nullptr) {
        return;
    }
    if (effect->subEffectDone == 1 || !split->link.running) {
        // The old motion has ended: the sweep starts over with the new one.
        Debug_AssertFailed();
        StripSplit_Start(effect, split, bandHeight, frames, start, end, velocity);
        return;
    }
    split->bandHeight = bandHeight & 0xFF;
    split->state = 0;
    AccelMotion_Init(&split->offset, start, end, velocity, frames);
}

// Leaves an empty window 0 as the only one, with no planes outside it, so the layers stay hidden
// until the window registers change, as StripSplit_Free does.
void StripSplit_End(StripSplit *split)
{
    if (split == nullptr) {
        return;
    }
    GX_SetWindow0InsidePlanes(kAllPlanes, 1);
    GX_SetWindowOutsidePlanes(0, 0);
    GX_SetWindow0Rect(0, 0, 0, 0);
    GX_SetVisibleWindows(1);
    LinkStop(&split->link);
}

void StripSplit_Free(StripSplit *split)
{
    if (split == nullptr) {
        return;
    }
    // A sweep that has ended is not stopped again, since that would set the effect's flag while a
    // later sweep may be using it.
    if (split->link.running) {
        StripSplit_End(split);
    }
    GX_SetVisibleWindows(0);
    Heap_FreeToHeap(ENCOUNTER_HEAP, split);
}

void StripSplit_HBlank(StripSplit *split, u32 line)
{
    const u32 band = split->bandHeight == 0 ? 1 : split->bandHeight;
    const s32 value = split->offset.value;
    // Rounding goes down for both signs: at 1.5 even bands get 1 and odd bands get -2.
    const s32 o = (line / band) % 2 == 0 ? Whole(value) : Whole(-value);
    for (u32 layer = 0; layer < 4; layer++) {
        GX_SetBgOffset(layer, o, 0);
    }
    if (o >= 0) {
        GX_SetVisibleWindows(1);
        GX_SetWindowOutsidePlanes(0, 0);
    } else {
        GX_SetVisibleWindows(2);
        GX_SetWindowOutsidePlanes(kAllPlanes, 1);
    }
}

CornerWipe *CornerWipe_New()
{
    auto *wipe = NewRecord<CornerWipe>();
    GX_SetWindow0InsidePlanes(kAllPlanes, 1);
    GX_SetWindow1InsidePlanes(kAllPlanes, 1);
    GX_SetWindowOutsidePlanes(0, 0);
    return wipe;
}

void CornerWipe_Start(EncounterEffect *effect, CornerWipe *wipe, s32 frames, s32 velocityX, s32 velocityY)
{
    if (wipe == nullptr || effect == nullptr) {
        return;
    }
    wipe->splitLine = 96;
    wipe->state = 0;
    // The edges made from x and y are cast to unsigned, so x has to stay within 0 to 255 and y
    // within 0 to 96. A velocity that carries the motion past its end before it turns back would
    // leave that range.
    AccelMotion_Init(&wipe->x, 0, 255 << 12, velocityX, frames);
    AccelMotion_Init(&wipe->y, 0, 96 << 12, velocityY, frames);
    GX_SetWindow0Rect(0, 0, kScreenRight, kScreenBottom);
    GX_SetWindow1Rect(0, 0, kScreenRight, kScreenBottom);
    LinkStart(&wipe->link, effect, SetupTask<CornerWipe, CornerFrame, CornerLine>, wipe);
}

void CornerWipe_End(CornerWipe *wipe)
{
    if (wipe == nullptr) {
        return;
    }
    GX_SetWindow0InsidePlanes(kAllPlanes, 1);
    GX_SetWindowOutsidePlanes(0, 0);
    GX_SetWindow0Rect(0, 0, 0, 0);
    GX_SetVisibleWindows(1);
    LinkStop(&wipe->link);
}

void CornerWipe_Free(CornerWipe *wipe)
{
    if (wipe == nullptr) {
        return;
    }
    if (wipe->link.running) {
        CornerWipe_End(wipe);
    }
    GX_SetVisibleWindows(0);
    Heap_FreeToHeap(ENCOUNTER_HEAP, wipe);
}

void CornerWipe_HBlank(CornerWipe *wipe, u32 line)
{
    GX_SetVisibleWindows(line > wipe->splitLine ? 2 : 1);
}

ZigzagReveal *ZigzagReveal_New()
{
    return NewRecord<ZigzagReveal>();
}

void ZigzagReveal_Start(EncounterEffect *effect, ZigzagReveal *reveal, s32 frames, u32 toothHeight, u32 toothDepth,
                        u32 insidePlanes, u32 outsidePlanes)
{
    if (reveal == nullptr || effect == nullptr) {
        return;
    }
    if (toothHeight == 0) {
        Debug_AssertFailed();
        toothHeight = 1;
    }
    reveal->state = 0;
    LinearRamp_Init(&reveal->edge, 255, 0, frames);
    for (u32 i = 0; i < ZIGZAG_LINES; i++) {
        const u32 phase = i % toothHeight;
        const u32 rise = toothDepth * phase / toothHeight;
        reveal->teeth[i] = static_cast<u8>((i / toothHeight) % 2 == 0 ? rise : toothDepth - rise);
    }
    GX_SetWindow0InsidePlanes(insidePlanes, 1);
    GX_SetWindowOutsidePlanes(outsidePlanes, 0);
    GX_SetWindow0Rect(0, 0, 0, kScreenBottom);
    GX_SetVisibleWindows(1);
    LinkStart(&reveal->link, effect, SetupTask<ZigzagReveal, ZigzagFrame, ZigzagLine>, reveal);
}

// Unlike the other two sweeps this one turns the windows off at its end, so the layers show
// unmasked at once.
void ZigzagReveal_End(ZigzagReveal *reveal)
{
    if (reveal == nullptr) {
        return;
    }
    GX_SetVisibleWindows(0);
    LinkStop(&reveal->link);
}

void ZigzagReveal_Free(ZigzagReveal *reveal)
{
    if (reveal == nullptr) {
        return;
    }
    if (reveal->link.running) {
        ZigzagReveal_End(reveal);
    }
    Heap_FreeToHeap(ENCOUNTER_HEAP, reveal);
}

void ZigzagReveal_HBlank(ZigzagReveal *reveal, u32 line)
{
    // The line counter runs on through V-blank; a line past the table has no tooth and leaves the
    // window as it is.
    if (line >= ZIGZAG_LINES) {
        return;
    }
    // The teeth run ahead of an edge that moves from right to left: edge 100 with tooth 16 opens
    // the window from column 84. Near the end the difference drops below zero and is held at 0.
    s32 left = reveal->edge.value - reveal->teeth[line];
    if (left < 0) {
        left = 0;
    }
    GX_SetWindow0Rect(static_cast<u32>(left), 0, kScreenRight, kScreenBottom);
}
