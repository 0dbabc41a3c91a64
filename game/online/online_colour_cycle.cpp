/*
 * Blends four palette rows into a table and plays it back and forth on two BG layers from a
 * V-blank task. OnlineColourCycle_Start copies the palette, builds the table, resets the playback
 * fields and last creates the task, whose data pointer is the cycle itself. The cycle must
 * therefore stay in place until OnlineColourCycle_Stop, and its task field must be null before the
 * first start, since Start calls Stop.
 */
#include "game/online/online_colour_cycle.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kSteps = 7;
constexpr u32 kPriority = 20;

void RunCycle(SysTask *, void *data)
{
    OnlineColourCycle_Step(static_cast<OnlineColourCycle *>(data));
}

} // namespace

void OnlineColourCycle_BuildRows(OnlineColourCycle *cycle, const u16 source[4][16])
{
    constexpr u32 kSixteenths[kSteps] = { 0, 3, 6, 9, 12, 15, 16 };
    for (u32 from = 0; from < 3; from++) {
        for (u32 step = 0; step < kSteps; step++) {
            u16 *row = cycle->rows[from * kSteps + step];
            const u32 t = kSixteenths[step];
            row[0] = 0;
            for (u32 c = 1; c < 16; c++) {
                u32 out = 0;
                for (u32 shift : { 0u, 5u, 10u }) {
                    const u32 a = (source[from][c] >> shift) & 31;
                    const u32 b = (source[from + 1][c] >> shift) & 31;
                    // Each 5-bit channel is mixed alone and rounded down: 31 toward 0 at t = 3
                    // gives 31 * 13 / 16 = 25. The division comes before the shift, so no
                    // remainder leaks into the channel below.
                    out |= (a * (16 - t) + b * t) / 16 << shift;
                }
                row[c] = static_cast<u16>(out);
            }
        }
    }
}

void OnlineColourCycle_Step(OnlineColourCycle *cycle)
{
    // The tick flips from 0 to 1 on the first call, which returns, so the first load falls on the
    // second V-blank.
    if ((cycle->tick ^= 1) != 0) {
        return;
    }
    Bg_LoadPalette(cycle->mainLayer, cycle->rows[cycle->row], sizeof cycle->rows[0], 0);
    Bg_LoadPalette(cycle->subLayer, cycle->rows[cycle->row], sizeof cycle->rows[0], 0);
    if (cycle->row == ONLINE_COLOUR_CYCLE_ROWS - 1) {
        cycle->direction = -1;
    } else if (cycle->row == 0) {
        cycle->direction = 1;
    }
    // At row 20 the direction has just turned, giving 19 next.
    cycle->row = static_cast<u16>(cycle->row + cycle->direction);
}

bool OnlineColourCycle_Start(OnlineColourCycle *cycle, u32 archive, u32 member, u8 mainLayer, u8 subLayer, u32 heap)
{
    OnlineColourCycle_Stop(cycle);
    if (!Archive_HasMemberById(archive, member, 8)) {
        return false;
    }
    PaletteBlock *block = nullptr;
    void *file = Graphics_GetPaletteData(archive, member, &block, heap);
    u16 source[4][16] {};
    const bool whole = file != nullptr && block != nullptr && block->colors != nullptr && block->size >= sizeof source;
    if (whole) {
        std::memcpy(source, block->colors, sizeof source);
        OnlineColourCycle_BuildRows(cycle, source);
        cycle->mainLayer = mainLayer;
        cycle->subLayer = subLayer;
        cycle->row = 0;
        cycle->direction = 1;
        cycle->tick = 0;
        cycle->task = SysTask_CreateOnVBlankList(RunCycle, cycle, kPriority);
    }
    if (file != nullptr) {
        Heap_Free(file);
    }
    return whole && cycle->task != nullptr;
}

void OnlineColourCycle_Stop(OnlineColourCycle *cycle)
{
    if (cycle->task != nullptr) {
        SysTask_Remove(cycle->task);
        cycle->task = nullptr;
    }
}
