/*
 * Keeps two copies of each palette kind, the unfaded colours as loaded and the faded ones that go
 * to VRAM, and runs the fades between them. Loads write both copies; a fade or blend reads the
 * unfaded copy and writes the faded one. Starting a fade takes its first step and makes the task,
 * which steps the active kinds and removes itself when none is left. The transfer then sends the
 * marked kinds and puts the fade state back to idle. The bit masks of active and of transferring
 * kinds are the state shared by these three, and a kind's transfer bit must outlive its active bit
 * by one transfer.
 */
#include "game/graphics/palette/palette_data.h"

#include "g2d_resource/g2d_records.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_load.h"
#include "os/os_cache.h"

#include <cstring>

namespace {

constexpr u32 kColorsPer16 = 16;
constexpr u32 kColorsPer256 = 256;
// One extended slot: 16 palettes of 256 colours at 2 bytes each.
constexpr u32 kExtSlotBytes = 0x2000;
constexpr u32 kMaxDelay = 63;
constexpr u32 kMaxStep = 15;
// Lower values run first; the fade task goes after the ordinary ones.
constexpr u32 kFadeTaskPriority = static_cast<u32>(-2);

bool IsKind(u32 kind)
{
    return kind < PALETTE_KIND_COUNT;
}

u32 ColorsPerPalette(u32 kind)
{
    // The extended kinds, 4 and up, have palettes of 256 colours; kinds 0-3 have palettes of 16.
    return kind < PALETTE_KIND_MAIN_BG_EXT0 ? kColorsPer16 : kColorsPer256;
}

u16 Bit(u32 kind)
{
    return static_cast<u16>(1u << kind);
}

u32 ColorCount(const PaletteBuffer &buffer)
{
    return buffer.size / 2;
}

bool HasBuffers(const PaletteBuffer &buffer)
{
    return buffer.unfaded != nullptr && buffer.faded != nullptr;
}

// How many of size bytes fit from colour first of a buffer of limit bytes;
// a cut goes to the assertion routine.
u32 FitBytes(u32 first, u32 size, u32 limit)
{
    // The byte offset is taken in 64 bits so that a huge colour index cannot wrap round to a small
    // one. With first 250, size 32 and limit 512 the start is byte 500 and 12 bytes fit.
    u64 start = u64 { first } * 2;
    if (start >= limit) {
        if (size != 0) {
            Debug_AssertFailed();
        }
        return 0;
    }
    if (size > limit - start) {
        Debug_AssertFailed();
        return static_cast<u32>(limit - start);
    }
    return size;
}

void InitFade(PaletteFade &fade, u16 paletteMask, s8 delay, u8 start, u8 end, u16 target)
{
    fade.paletteMask = paletteMask;
    // Delay 3 gives a step of 2 on every fourth frame; delay -3 gives a step of 5 on every frame.
    if (delay >= 0) {
        fade.delay = static_cast<u8>(delay > static_cast<s8>(kMaxDelay) ? kMaxDelay : delay);
        fade.step = 2;
    } else {
        // The step field holds 15 at most; a step of 16 would be 0 and the
        // fade would never end.
        s32 step = 2 - delay;
        fade.delay = 0;
        fade.step = static_cast<u8>(step > static_cast<s32>(kMaxStep) ? kMaxStep : step);
    }
    fade.currentFraction = start;
    fade.endFraction = end;
    fade.targetColor = static_cast<u16>(target & 0x7FFF);
    // An equal start and end also counts as decreasing, which does no harm because the advance
    // tests for equality first.
    fade.decreasing = start >= end ? 1 : 0;
    // A full counter makes the first step go through at once instead of waiting out the delay.
    fade.delayCounter = fade.delay;
}

void BlendFadePalettes(PaletteBuffer &buffer, u32 kind, u32 fraction)
{
    u32 count = ColorsPerPalette(kind);
    for (u32 n = 0; n < 16; n++) {
        // A palette that would run past the end of the buffer is skipped, even when its mask bit
        // is set.
        if ((buffer.fade.paletteMask & (1u << n)) == 0 || (n + 1) * count > ColorCount(buffer)) {
            continue;
        }
        // Each step blends afresh from the unfaded colours, so rounding does not build up from
        // step to step and fraction 0 gives the loaded colours back.
        Palette_BlendColors(buffer.unfaded + n * count, buffer.faded + n * count, count, fraction,
            buffer.fade.targetColor);
    }
}

void AdvanceFade(PaletteData *data, u32 kind)
{
    PaletteFade &fade = data->buffers[kind].fade;
    // The fraction is tested after it has been blended, so the end colours are already in the
    // faded buffer when the kind stops being active.
    if (fade.currentFraction == fade.endFraction) {
        data->activeKinds &= static_cast<u16>(~Bit(kind));
        return;
    }
    if (fade.decreasing != 0) {
        // Both directions stop exactly at the end fraction, because the fade ends only on
        // equality: 0 to 16 by steps of 5 goes 0, 5, 10, 15, 16. The test against the step also
        // keeps the subtraction from wrapping below 0.
        u32 next = fade.currentFraction > fade.step ? fade.currentFraction - fade.step : 0;
        fade.currentFraction = static_cast<u8>(next < fade.endFraction ? fade.endFraction : next);
    } else {
        u32 next = u32 { fade.currentFraction } + fade.step;
        fade.currentFraction = static_cast<u8>(next > fade.endFraction ? fade.endFraction : next);
    }
}

void StepFade(PaletteData *data, u32 kind)
{
    PaletteBuffer &buffer = data->buffers[kind];
    PaletteFade &fade = buffer.fade;
    if (fade.delayCounter < fade.delay) {
        fade.delayCounter++;
        return;
    }
    fade.delayCounter = 0;
    // A kind without buffers blends nothing but still advances, so its fade ends and nobody waits
    // on it for ever.
    if (HasBuffers(buffer)) {
        BlendFadePalettes(buffer, kind, fade.currentFraction);
    }
    AdvanceFade(data, kind);
}

void StepActiveKinds(PaletteData *data, u32 first, u32 end)
{
    for (u32 kind = first; kind < end; kind++) {
        if ((data->activeKinds & Bit(kind)) != 0) {
            StepFade(data, kind);
        }
    }
}

void EndFadeTask(PaletteData *data, SysTask *task)
{
    // The record forgets the task before it is removed, so a later fade makes a new one and
    // freeing the record does not remove this one twice.
    data->fadeTaskRunning = 0;
    data->fadeTask = nullptr;
    SysTask_Remove(task);
}

void RunFadeTask(SysTask *task, void *argument)
{
    auto *data = static_cast<PaletteData *>(argument);
    // A stop abandons the fades where they are: the faded colours keep their last step and no
    // transfer is left pending.
    if (data->stopRequest == 1) {
        data->transferKinds = 0;
        data->activeKinds = 0;
        EndFadeTask(data, task);
        return;
    }
    if (data->fadeState != 1) {
        return;
    }
    // The mask is copied before the steps, because a step may clear a kind's active bit after its
    // last blend. Copied afterwards, that kind's end colours would not be marked for transfer.
    data->transferKinds = data->activeKinds;
    StepActiveKinds(data, 0, PALETTE_KIND_MAIN_BG_EXT0);
    StepActiveKinds(data, PALETTE_KIND_MAIN_BG_EXT0, PALETTE_KIND_COUNT);
    if (data->activeKinds == 0) {
        EndFadeTask(data, task);
    }
}

// Without a task the fades could never end and a screen waiting for them
// would wait for ever: every active kind jumps to its end colours instead.
void FinishFadesAtOnce(PaletteData *data)
{
    for (u32 kind = 0; kind < PALETTE_KIND_COUNT; kind++) {
        PaletteBuffer &buffer = data->buffers[kind];
        if ((data->activeKinds & Bit(kind)) == 0) {
            continue;
        }
        buffer.fade.currentFraction = buffer.fade.endFraction;
        if (HasBuffers(buffer)) {
            BlendFadePalettes(buffer, kind, buffer.fade.endFraction);
        }
        // The fade state is still 1 here, so the next transfer sends these kinds and then sets it
        // to idle.
        data->transferKinds |= Bit(kind);
    }
    data->activeKinds = 0;
}

void TransferKind(const PaletteBuffer &buffer, u32 kind)
{
    const void *colors = buffer.faded;
    u32 size = buffer.size;
    // The colours are flushed from the data cache first, since a DMA copy reads main memory and
    // would otherwise pick up stale values.
    OS_FlushDataCacheRange(colors, size);
    switch (kind) {
    case PALETTE_KIND_MAIN_BG:
        GX_LoadMainBgPalette(colors, 0, size);
        break;
    case PALETTE_KIND_SUB_BG:
        GX_LoadSubBgPalette(colors, 0, size);
        break;
    case PALETTE_KIND_MAIN_OBJ:
        GX_LoadMainObjPalette(colors, 0, size);
        break;
    case PALETTE_KIND_SUB_OBJ:
        GX_LoadSubObjPalette(colors, 0, size);
        break;
    case PALETTE_KIND_MAIN_OBJ_EXT:
        // Extended palette memory cannot be written by the CPU while the display uses it, so the
        // load stands between a begin and an end call.
        GX_BeginLoadMainObjExtPalette();
        GX_LoadMainObjExtPalette(colors, 0, size);
        GX_EndLoadMainObjExtPalette();
        break;
    case PALETTE_KIND_SUB_OBJ_EXT:
        GX_BeginLoadSubObjExtPalette();
        GX_LoadSubObjExtPalette(colors, 0, size);
        GX_EndLoadSubObjExtPalette();
        break;
    default:
        if (kind < PALETTE_KIND_SUB_BG_EXT0) {
            GX_BeginLoadMainBgExtPalette();
            // The offset picks the slot within the screen's extended memory: kind 6 is main slot
            // 2, at 0x4000.
            GX_LoadMainBgExtPalette(colors, (kind - PALETTE_KIND_MAIN_BG_EXT0) * kExtSlotBytes, size);
            GX_EndLoadMainBgExtPalette();
        } else {
            GX_BeginLoadSubBgExtPalette();
            GX_LoadSubBgExtPalette(colors, (kind - PALETTE_KIND_SUB_BG_EXT0) * kExtSlotBytes, size);
            GX_EndLoadSubBgExtPalette();
        }
        break;
    }
}

const u16 *HardwarePalette(u32 kind)
{
    switch (kind) {
    case PALETTE_KIND_MAIN_BG:
        return PaletteRam_GetMainBg();
    case PALETTE_KIND_SUB_BG:
        return PaletteRam_GetSubBg();
    case PALETTE_KIND_MAIN_OBJ:
        return PaletteRam_GetMainObj();
    // Only kinds 0-3 reach this function, so what is left is the sub OBJ image.
    default:
        return PaletteRam_GetSubObj();
    }
}

// The palette block of a member, its file kept for the caller to free.
void *LoadPaletteFile(u32 archiveId, u32 member, u32 heapId, PaletteBlock **palette)
{
    void *file = Graphics_GetPaletteData(archiveId, member, palette, heapId);
    // On success both the file and its palette block are there, so callers test only the returned
    // file. They must finish with the block before freeing the file.
    if (file == nullptr || *palette == nullptr) {
        Debug_AssertFailed();
        if (file != nullptr) {
            Heap_Free(file);
        }
        return nullptr;
    }
    return file;
}

// Size 0 means the palette from the source colour on; never past its end.
u32 PaletteBytesFrom(const PaletteBlock *palette, u32 sourceColor, u32 size)
{
    u64 start = u64 { sourceColor } * 2;
    if (start >= palette->size) {
        return 0;
    }
    // In a palette of 512 bytes, source colour 240 starts at byte 480 and leaves 32, so a request
    // for 64 is cut to 32.
    u32 available = palette->size - static_cast<u32>(start);
    if (size == 0 || size > available) {
        return available;
    }
    return size;
}

} // namespace

PaletteData *PaletteData_New(u32 heapId)
{
    auto *data = static_cast<PaletteData *>(Heap_AllocFromHead(heapId, sizeof(PaletteData)));
    if (data != nullptr) {
        // Zeroing matters: null buffers of size 0 are what the loads and frees take for an empty
        // kind, and a null task means that no fade runs.
        std::memset(data, 0, sizeof(PaletteData));
    }
    return data;
}

void PaletteData_Free(PaletteData *data)
{
    if (data == nullptr) {
        return;
    }
    // The task holds the record; it must not outlive it.
    if (data->fadeTask != nullptr) {
        SysTask_Remove(data->fadeTask);
        data->fadeTask = nullptr;
    }
    for (u32 kind = 0; kind < PALETTE_KIND_COUNT; kind++) {
        PaletteData_FreeBuffers(data, kind);
    }
    Heap_Free(data);
}

void PaletteData_AllocBuffers(PaletteData *data, u32 kind, u32 size, u32 heapId)
{
    if (!IsKind(kind)) {
        return;
    }
    PaletteData_FreeBuffers(data, kind);
    PaletteBuffer &buffer = data->buffers[kind];
    auto *unfaded = static_cast<u16 *>(Heap_AllocFromHead(heapId, size));
    auto *faded = static_cast<u16 *>(Heap_AllocFromHead(heapId, size));
    // The pointers go into the record only when both allocations succeed, so a kind has both
    // buffers or neither. After a failure the kind is empty, as its old buffers are already gone.
    if (unfaded == nullptr || faded == nullptr) {
        if (unfaded != nullptr) {
            Heap_Free(unfaded);
        }
        if (faded != nullptr) {
            Heap_Free(faded);
        }
        return;
    }
    buffer.unfaded = unfaded;
    buffer.faded = faded;
    buffer.size = size;
}

void PaletteData_FreeBuffers(PaletteData *data, u32 kind)
{
    if (!IsKind(kind)) {
        return;
    }
    PaletteBuffer &buffer = data->buffers[kind];
    if (buffer.unfaded != nullptr) {
        Heap_Free(buffer.unfaded);
    }
    if (buffer.faded != nullptr) {
        Heap_Free(buffer.faded);
    }
    // Clearing the pointers and size makes a second call harmless. Pointers handed out earlier by
    // the buffer getters are dead from here on.
    buffer.unfaded = nullptr;
    buffer.faded = nullptr;
    buffer.size = 0;
}

void PaletteData_LoadBuffer(PaletteData *data, const void *source, u32 kind, u32 firstColor, u32 size)
{
    if (!IsKind(kind) || source == nullptr) {
        return;
    }
    PaletteBuffer &buffer = data->buffers[kind];
    // Only the low 16 bits of the size count, and a size of 0 loads nothing here, unlike in the
    // archive loads.
    u32 bytes = FitBytes(firstColor, size & 0xFFFF, buffer.size);
    if (bytes == 0 || !HasBuffers(buffer)) {
        return;
    }
    // Nothing is marked for transfer: the colours reach VRAM when the kind is fading or when all
    // kinds are being transferred. During a fade the next blend covers the faded copy again in the
    // palettes that fade.
    std::memcpy(buffer.unfaded + firstColor, source, bytes);
    std::memcpy(buffer.faded + firstColor, source, bytes);
}

void PaletteData_LoadPartFromArchive(PaletteData *data, u32 archiveId, u32 member, u32 heapId, u32 kind, u32 size,
    u32 destinationColor, u32 sourceColor)
{
    PaletteBlock *palette = nullptr;
    void *file = LoadPaletteFile(archiveId, member, heapId, &palette);
    if (file == nullptr) {
        return;
    }
    u32 bytes = PaletteBytesFrom(palette, sourceColor, size);
    // A palette shorter than the size asked for is reported, yet the part that exists is still
    // loaded. Size 0 asks for whatever there is and is not reported.
    if (size != 0 && bytes < size) {
        Debug_AssertFailed();
    }
    if (bytes != 0) {
        PaletteData_LoadBuffer(data, palette->colors + sourceColor, kind, destinationColor, bytes);
    }
    Heap_Free(file);
}

void PaletteData_LoadFromArchive(PaletteData *data, u32 archiveId, u32 member, u32 heapId, u32 kind, u32 size,
    u32 destinationColor)
{
    PaletteData_LoadPartFromArchive(data, archiveId, member, heapId, kind, size, destinationColor, 0);
}

void PaletteData_CopyFromHardware(PaletteData *data, u32 kind, u32 firstColor, u32 size)
{
    if (kind > PALETTE_KIND_SUB_OBJ) {
        Debug_AssertFailed();
        return;
    }
    // The main BG size serves for all four kinds, as each standard palette image holds 512 bytes.
    // The load then fits the result to the kind's own buffer.
    u32 bytes = FitBytes(firstColor, size, PaletteRam_GetMainBgSize());
    if (bytes != 0) {
        PaletteData_LoadBuffer(data, HardwarePalette(kind) + firstColor, kind, firstColor, bytes);
    }
}

void Palette_LoadFromArchiveToBuffer(u32 archiveId, u32 member, u32 heapId, u32 size, u32 sourceColor,
    void *destination)
{
    if (destination == nullptr) {
        return;
    }
    PaletteBlock *palette = nullptr;
    void *file = LoadPaletteFile(archiveId, member, heapId, &palette);
    if (file == nullptr) {
        return;
    }
    u32 bytes = PaletteBytesFrom(palette, sourceColor, size);
    // When the palette is shorter than asked, the rest of the destination keeps its old contents.
    if (bytes != 0) {
        std::memcpy(destination, palette->colors + sourceColor, bytes);
    }
    Heap_Free(file);
}

void PaletteData_CopyPart(PaletteData *data, u32 sourceKind, u32 sourceColor, u32 destinationKind,
    u32 destinationColor, u32 size)
{
    if (!IsKind(sourceKind) || !IsKind(destinationKind)) {
        return;
    }
    const PaletteBuffer &source = data->buffers[sourceKind];
    if (source.unfaded == nullptr) {
        Debug_AssertFailed();
        return;
    }
    u32 bytes = FitBytes(sourceColor, size, source.size);
    if (bytes == 0) {
        return;
    }
    // The source range may overlap the destination in the same kind.
    const u16 *from = source.unfaded + sourceColor;
    if (sourceKind != destinationKind) {
        PaletteData_LoadBuffer(data, from, destinationKind, destinationColor, bytes);
        return;
    }
    PaletteBuffer &buffer = data->buffers[destinationKind];
    u32 fitted = FitBytes(destinationColor, bytes, buffer.size);
    if (fitted != 0) {
        // The faded copy must come first, because from points into the unfaded buffer. Moving
        // colours 0-15 to colour 8 changes unfaded colours 8-15, and a faded copy made after that
        // would read the changed ones.
        std::memmove(buffer.faded + destinationColor, from, fitted);
        std::memmove(buffer.unfaded + destinationColor, from, fitted);
    }
}

u16 *PaletteData_GetUnfadedBuffer(PaletteData *data, u32 kind)
{
    return IsKind(kind) ? data->buffers[kind].unfaded : nullptr;
}

u16 *PaletteData_GetFadedBuffer(PaletteData *data, u32 kind)
{
    return IsKind(kind) ? data->buffers[kind].faded : nullptr;
}

int PaletteData_StartFade(PaletteData *data, u16 kindMask, u16 paletteMask, s8 delay, u8 startFraction,
    u8 endFraction, u16 targetColor)
{
    kindMask &= PALETTE_ALL_KINDS;
    u8 start = startFraction > PALETTE_FRACTION_MAX ? PALETTE_FRACTION_MAX : startFraction;
    u8 end = endFraction > PALETTE_FRACTION_MAX ? PALETTE_FRACTION_MAX : endFraction;
    bool started = false;
    for (u32 kind = 0; kind < PALETTE_KIND_COUNT; kind++) {
        // A kind that is already fading keeps its own fade; the new settings do not touch it.
        if ((kindMask & Bit(kind)) == 0 || (data->activeKinds & Bit(kind)) != 0) {
            continue;
        }
        PaletteBuffer &buffer = data->buffers[kind];
        u32 palettes = buffer.size / (ColorsPerPalette(kind) * 2);
        // Mask bits beyond the buffer are dropped: 256 bytes of a 16-colour kind are 8 palettes,
        // so only bits 0-7 stay. With 16 or more the mask is used whole, which also keeps the
        // shift in range.
        u16 mask = palettes >= 16 ? paletteMask : static_cast<u16>(paletteMask & ((1u << palettes) - 1));
        InitFade(buffer.fade, mask, delay, start, end, targetColor);
        data->transferKinds |= Bit(kind);
        StepFade(data, kind);
        started = true;
    }
    if (!started) {
        return 0;
    }
    // The bits are set after the first steps, which may clear them. A fade whose start equals its
    // end therefore stays active until the task's next run.
    data->activeKinds |= kindMask;
    if (data->fadeTaskRunning == 0) {
        // A task that is already running takes up the new kinds through the active mask, so one
        // task serves the whole record.
        data->fadeTaskRunning = 1;
        data->fadeState = 1;
        data->stopRequest = 0;
        data->fadeTask = SysTask_Create(RunFadeTask, data, kFadeTaskPriority);
        if (data->fadeTask == nullptr) {
            Debug_AssertFailed();
            data->fadeTaskRunning = 0;
            FinishFadesAtOnce(data);
        }
    }
    return 1;
}

void PaletteData_TransferToVram(PaletteData *data)
{
    // Outside a fade nothing is sent unless all kinds are asked for, even when a load has changed
    // the buffers.
    if (data->transferAll == 0 && data->fadeState != 1) {
        return;
    }
    for (u32 kind = 0; kind < PALETTE_KIND_COUNT; kind++) {
        const PaletteBuffer &buffer = data->buffers[kind];
        if (!HasBuffers(buffer) || buffer.size == 0) {
            continue;
        }
        if (data->transferAll != 0 || (data->transferKinds & Bit(kind)) != 0) {
            TransferKind(buffer, kind);
        }
    }
    // Kinds still fading stay marked, while a finished kind drops out now that its end colours
    // have been sent. The state goes idle here and not in the task, or this function would return
    // before that last transfer.
    data->transferKinds = data->activeKinds;
    if (data->activeKinds == 0) {
        data->fadeState = 0;
    }
}

u16 PaletteData_GetFadingKinds(const PaletteData *data)
{
    return data->activeKinds;
}

void PaletteData_SetTransferAll(PaletteData *data, u32 flag)
{
    data->transferAll = flag != 0 ? 1 : 0;
}

void PaletteData_ForceFadeState(PaletteData *data, u32 state)
{
    data->fadeState = static_cast<u8>(state & 3);
    // With every bit set, a fade start finds all kinds busy and returns 0, and the fading kinds
    // read as all 14.
    data->activeKinds = PALETTE_ALL_KINDS;
}

void PaletteData_Fill(PaletteData *data, u32 kind, u32 which, u16 color, u32 startColor, u32 endColor)
{
    if (!IsKind(kind) || endColor <= startColor) {
        return;
    }
    PaletteBuffer &buffer = data->buffers[kind];
    u32 bytes = FitBytes(startColor, (endColor - startColor) * 2, buffer.size);
    u32 count = bytes / 2;
    // An unknown selector leaves both targets null, so nothing is filled.
    u16 *targets[2] = {
        which == PALETTE_FADED || which == PALETTE_BOTH ? buffer.faded : nullptr,
        which == PALETTE_UNFADED || which == PALETTE_BOTH ? buffer.unfaded : nullptr,
    };
    for (u16 *target : targets) {
        if (target == nullptr) {
            continue;
        }
        for (u32 i = 0; i < count; i++) {
            target[startColor + i] = color;
        }
    }
}

u16 PaletteData_GetColor(const PaletteData *data, u32 kind, u32 which, u32 colorIndex)
{
    if (!IsKind(kind) || (which != PALETTE_FADED && which != PALETTE_UNFADED)) {
        Debug_AssertFailed();
        return 0;
    }
    const PaletteBuffer &buffer = data->buffers[kind];
    const u16 *colors = which == PALETTE_FADED ? buffer.faded : buffer.unfaded;
    // A missing buffer or an index past its end gives 0 without an assertion, and 0 is also the
    // value of black.
    if (colors == nullptr || colorIndex >= ColorCount(buffer)) {
        return 0;
    }
    return colors[colorIndex];
}

void PaletteData_Blend(PaletteData *data, u32 kind, u32 firstColor, u32 count, u32 fraction, u16 targetColor)
{
    if (!IsKind(kind)) {
        return;
    }
    PaletteBuffer &buffer = data->buffers[kind];
    if (!HasBuffers(buffer)) {
        Debug_AssertFailed();
        return;
    }
    u32 colors = FitBytes(firstColor, count * 2, buffer.size) / 2;
    // Only the faded colours change, so blending again with fraction 0 brings the loaded ones
    // back. The fraction is passed on unclamped, so callers keep it within 0-16.
    Palette_BlendColors(buffer.unfaded + firstColor, buffer.faded + firstColor, colors, fraction, targetColor);
}

void PaletteData_BlendPalettes(PaletteData *data, u32 kind, u16 paletteMask, u32 fraction, u16 targetColor)
{
    for (u32 n = 0; n < 16; n++) {
        if ((paletteMask & (1u << n)) != 0) {
            // Palettes are counted in blocks of 16 colours whatever the kind, so the mask covers
            // colours 0-255.
            PaletteData_Blend(data, kind, n * 16, 16, fraction, targetColor);
        }
    }
}

void PaletteData_LoadTintedFromArchive(PaletteData *data, u32 archiveId, u32 member, u32 heapId, u32 kind, u32 size,
    u32 destinationColor, u16 redFactor, u16 greenFactor, u16 blueFactor)
{
    PaletteBlock *palette = nullptr;
    void *file = LoadPaletteFile(archiveId, member, heapId, &palette);
    if (file == nullptr) {
        return;
    }
    u32 colors = palette->size / 2;
    // The tint is applied to the loaded file in memory, before the copy and before the file is
    // freed. Colours from 16 on are loaded untinted, and a palette of fewer than 16 colours is
    // tinted only as far as it goes.
    Palette_Tint(palette->colors, colors < 16 ? colors : 16, redFactor, greenFactor, blueFactor);
    u32 bytes = PaletteBytesFrom(palette, 0, size);
    if (bytes != 0) {
        PaletteData_LoadBuffer(data, palette->colors, kind, destinationColor, bytes);
    }
    Heap_Free(file);
}
