/*
 * Shares the one platform H-blank callback between a fixed set of slots, and runs a short sideways
 * shake of BG0 through one of them. A wobble takes a slot and three tasks: the main task fills the
 * hidden line buffer, the V-blank tasks reset the layer and swap the buffers, and the H-blank
 * handler reads the shown one. The active and ready fields hold the handler back until a buffer
 * has been swapped in. A wobble keeps a pointer into its dispatcher, so it has to be stopped
 * before the dispatcher is freed.
 */
#include "game/field/render/field_hblank.h"

#include "g3/g3_engine.h"
#include "game/field/player/player_step.h"
#include "game/graphics/scanline/scanline.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

constexpr u16 kDispStatHBlank = 1u << 1;
constexpr u32 kBandLines = 10;

void NoHandler(FieldHBlankSlot *, void *)
{
}

// A free slot holds NoHandler and not null, because the dispatcher calls each slot without looking
// at inUse.
void ResetSlot(FieldHBlankSlot *slot)
{
    *slot = { 0, nullptr, NoHandler };
}

// The horizontal offset takes the line value, the vertical one 0.
void SetLayerOffset(u16 value)
{
    GX_SetBg0Offset(value);
}

void Fill(PoisonWobble *wobble, s32 amplitude)
{
    const s32 c = amplitude * 3 / 3;
    auto *lines = static_cast<u16 *>(ScanlineBuffer_GetCurrent(wobble->buffers));
    for (u32 n = 0; n < POISON_WOBBLE_LINES; ++n) {
        lines[n] = static_cast<u16>((n / kBandLines) % 2 == 0 ? -c : c);
    }
}

const u16 *ShownLines(PoisonWobble *wobble)
{
    return static_cast<const u16 *>(ScanlineBuffer_GetOther(wobble->buffers));
}

// One step a run, eight in all: run 1 sets the countdown, runs 2 to 4 fill amplitudes 1 to 3, runs
// 5 to 7 fill 2, 1 and 0, and run 8 stops.
void MainTask(SysTask *, void *data)
{
    auto *wobble = static_cast<PoisonWobble *>(data);
    switch (wobble->phase) {
    case 0:
        wobble->countdown = 3;
        wobble->phase = 1;
        break;
    case 1:
        --wobble->countdown;
        Fill(wobble, 3 - wobble->countdown);
        if (wobble->countdown == 0) {
            wobble->countdown = 3;
            wobble->phase = 2;
        }
        break;
    case 2:
        --wobble->countdown;
        Fill(wobble, wobble->countdown);
        if (wobble->countdown == 0) {
            wobble->phase = 3;
        }
        break;
    default:
        // Stopping first removes the swap task, which could otherwise put a line value back over
        // the 0.
        PoisonWobble_Stop(wobble);
        SetLayerOffset(0);
        break;
    }
}

// Has to run before the swap task in a V-blank; the other way round, the frame would be left with
// ready and the offset at 0.
void VBlankResetTask(SysTask *, void *data)
{
    auto *wobble = static_cast<PoisonWobble *>(data);
    wobble->ready = 0;
    SetLayerOffset(0);
}

// The host's one H-blank a frame comes outside any line, so the frame's
// first line value stands for the whole layer.
void VBlankSwapTask(SysTask *, void *data)
{
    auto *wobble = static_cast<PoisonWobble *>(data);
    if (wobble->active == 0) {
        return;
    }
    ScanlineBuffer_Swap(wobble->buffers);
    wobble->ready = 1;
    SetLayerOffset(ShownLines(wobble)[0]);
}

void HBlankHandler(FieldHBlankSlot *, void *data)
{
    auto *wobble = static_cast<PoisonWobble *>(data);
    if (wobble->active == 0 || wobble->ready == 0) {
        return;
    }
    const u32 line = DisplayRegisters.vcount;
    if (line < POISON_WOBBLE_LINES && (DisplayRegisters.dispstat & kDispStatHBlank) != 0) {
        SetLayerOffset(ShownLines(wobble)[(line + 1) % POISON_WOBBLE_LINES]);
    }
}

void RemoveTask(SysTask **task)
{
    if (*task != nullptr) {
        SysTask_Remove(*task);
        *task = nullptr;
    }
}

} // namespace

FieldHBlank *FieldHBlank_New(u32 heapId)
{
    auto *hblank = static_cast<FieldHBlank *>(Heap_AllocFromHead(heapId, sizeof(FieldHBlank)));
    if (hblank != nullptr) {
        FieldHBlank_Clear(hblank);
    }
    return hblank;
}

bool FieldHBlank_Start(FieldHBlank *hblank)
{
    if (hblank == nullptr || HBlank_SetCallback(FieldHBlank_Dispatch, hblank) == 0) {
        Debug_AssertFailed();
        return false;
    }
    hblank->active = 1;
    return true;
}

void FieldHBlank_Stop(FieldHBlank *hblank)
{
    if (hblank == nullptr) {
        return;
    }
    // Only a dispatcher that has set the callback clears it, so stopping an idle one leaves
    // another user's callback alone.
    if (hblank->active != 0) {
        HBlank_SetCallback(nullptr, nullptr);
    }
    hblank->active = 0;
}

// Takes the first free slot. The function must not be null, since the dispatcher calls it
// unchecked.
FieldHBlankSlot *FieldHBlank_AddHandler(FieldHBlank *hblank, FieldHBlankFunc function, void *data)
{
    if (hblank != nullptr) {
        for (FieldHBlankSlot &slot : hblank->slots) {
            if (slot.inUse == 0) {
                slot = { 1, data, function };
                return &slot;
            }
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

void FieldHBlank_RemoveHandler(FieldHBlankSlot *slot)
{
    if (slot != nullptr) {
        ResetSlot(slot);
    }
}

// Leaves the platform callback set, so a running dispatcher goes through FieldHBlank_Stop first,
// as in FieldHBlank_Free.
void FieldHBlank_Clear(FieldHBlank *hblank)
{
    hblank->active = 0;
    for (FieldHBlankSlot &slot : hblank->slots) {
        ResetSlot(&slot);
    }
}

void FieldHBlank_Free(FieldHBlank *hblank)
{
    if (hblank == nullptr) {
        return;
    }
    FieldHBlank_Stop(hblank);
    FieldHBlank_Clear(hblank);
    Heap_Free(hblank);
}

void FieldHBlank_Dispatch(void *data)
{
    auto *hblank = static_cast<FieldHBlank *>(data);
    for (FieldHBlankSlot &slot : hblank->slots) {
        slot.function(&slot, slot.data);
    }
}

PoisonWobble *PoisonWobble_New(FieldHBlank *hblank, u32 heapId)
{
    auto *wobble = static_cast<PoisonWobble *>(Heap_AllocFromHead(heapId, sizeof(PoisonWobble)));
    if (wobble == nullptr) {
        return nullptr;
    }
    std::memset(wobble, 0, sizeof *wobble);
    wobble->hblank = hblank;
    wobble->heapId = heapId;
    // The buffers are given the two arrays inside this record, so they are freed before it.
    wobble->buffers = ScanlineBuffer_New(heapId, wobble->lines[0], wobble->lines[1]);
    if (wobble->buffers == nullptr) {
        Heap_Free(wobble);
        return nullptr;
    }
    return wobble;
}

bool PoisonWobble_Start(PoisonWobble *wobble)
{
    if (wobble == nullptr || wobble->active != 0) {
        Debug_AssertFailed();
        return false;
    }
    wobble->slot = FieldHBlank_AddHandler(wobble->hblank, HBlankHandler, wobble);
    if (wobble->slot == nullptr) {
        return false;
    }
    wobble->mainTask = SysTask_Create(MainTask, wobble, POISON_WOBBLE_TASK_PRIORITY);
    wobble->vblankTasks[0] = SysTask_CreateOnIrqList(VBlankResetTask, wobble, POISON_WOBBLE_TASK_PRIORITY);
    wobble->vblankTasks[1] = SysTask_CreateOnIrqList(VBlankSwapTask, wobble, POISON_WOBBLE_TASK_PRIORITY);
    if (wobble->mainTask == nullptr || wobble->vblankTasks[0] == nullptr || wobble->vblankTasks[1] == nullptr) {
        Debug_AssertFailed();
        PoisonWobble_Stop(wobble);
        return false;
    }
    // The swap task and the handler do nothing while active is 0, so the lines are cleared before
    // it is set.
    std::memset(wobble->lines, 0, sizeof wobble->lines);
    wobble->active = 1;
    wobble->phase = 0;
    wobble->ready = 0;
    FieldSound_PlayEffect(POISON_WOBBLE_SOUND);
    return true;
}

// Also undoes a partly built start: a null slot or task is skipped, and each pointer is nulled so
// that a second call finds nothing to remove.
void PoisonWobble_Stop(PoisonWobble *wobble)
{
    if (wobble == nullptr) {
        return;
    }
    FieldHBlank_RemoveHandler(wobble->slot);
    wobble->slot = nullptr;
    RemoveTask(&wobble->mainTask);
    RemoveTask(&wobble->vblankTasks[0]);
    RemoveTask(&wobble->vblankTasks[1]);
    wobble->active = 0;
}

void PoisonWobble_Free(PoisonWobble *wobble)
{
    if (wobble == nullptr) {
        return;
    }
    if (wobble->active != 0) {
        PoisonWobble_Stop(wobble);
    }
    ScanlineBuffer_Free(wobble->buffers);
    Heap_Free(wobble);
}

bool PoisonWobble_IsActive(const PoisonWobble *wobble)
{
    return wobble != nullptr && wobble->active != 0;
}
