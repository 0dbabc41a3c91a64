/*
 * Fades the background colours of both screens back and forth through four palettes. Init reads
 * the palettes, works out all 21 blended rows in advance and starts a V-blank task, so that each
 * step only has to copy one row. The task keeps a pointer to the cycle record, so Stop must run
 * before the memory holding it is freed.
 */
#include "game/plaza_lobby/screens/lobby_screen_internal.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_color.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "g2d_resource/g2d_records.h"

#include <cstring>

namespace {

constexpr u32 kTaskPriority = 20;
constexpr u32 kSteps = 7;
constexpr u8 kMainLayer = 0;
constexpr u8 kSubLayer = 4;

// Transition t (palette t towards t + 1) in 0, 3, ..., 15, then 16
// sixteenths: rows 7t .. 7t + 6.
void BuildRows(LobbyPaletteCycle *cycle)
{
    constexpr u32 kSixteenths[kSteps] = { 0, 3, 6, 9, 12, 15, 16 };
    for (u32 t = 0; t < 3; t++) {
        for (u32 n = 0; n < kSteps; n++) {
            for (u32 c = 0; c < 16; c++) {
                // For t = 1 and n = 2 this fills row 9 with palette 1 moved 6/16 of the way to
                // palette 2. Rows 6 and 7 both hold plain palette 1 (16/16 of one transition, 0/16
                // of the next), so the inner palettes stay for two rows.
                Palette_BlendColors(&cycle->source[t][c], &cycle->rows[kSteps * t + n][c], 1, kSixteenths[n],
                    cycle->source[t + 1][c]);
            }
        }
    }
}

void RunCycle(SysTask *, void *data)
{
    LobbyPaletteCycle_Step(static_cast<LobbyPaletteCycle *>(data));
}

} // namespace

void LobbyPaletteCycle_Init(LobbyPaletteCycle *cycle, u32 archiveId, u32 member, u32 heapId)
{
    // Leaves running at 0 and task null, so each early return below means a cycle that is off.
    std::memset(cycle, 0, sizeof *cycle);
    if (!Archive_Exists(archiveId) || member >= Archive_GetMemberCountById(archiveId)) {
        return;
    }
    PaletteBlock *block = nullptr;
    void *file = Graphics_GetPaletteData(archiveId, member, &block, heapId);
    if (file == nullptr) {
        return;
    }
    // Fewer than four palettes leave the background as it is.
    const bool whole = block != nullptr && block->colors != nullptr && block->size >= sizeof cycle->source;
    if (whole) {
        // The block belongs to the loaded file, so the colours are copied out before the file is
        // freed.
        std::memcpy(cycle->source, block->colors, sizeof cycle->source);
    }
    Heap_Free(file);
    if (!whole) {
        return;
    }
    BuildRows(cycle);
    cycle->running = 1;
    cycle->task = SysTask_CreateOnVBlankList(RunCycle, cycle, kTaskPriority);
}

// Pausing keeps row, direction and parity, so the fade resumes where it stopped.
void LobbyPaletteCycle_SetRunning(LobbyPaletteCycle *cycle, u32 running)
{
    cycle->running = running;
}

void LobbyPaletteCycle_Stop(LobbyPaletteCycle *cycle)
{
    if (cycle->task != nullptr) {
        SysTask_Remove(cycle->task);
        cycle->task = nullptr;
    }
    cycle->running = 0;
}

s32 LobbyPaletteCycle_Step(LobbyPaletteCycle *cycle)
{
    if (cycle->running == 0) {
        return -1;
    }
    // Parity starts at 0, so the first call skips and the second copies: one row every two
    // V-blanks. A full sweep up and back is 40 rows, or 80 V-blanks.
    cycle->parity ^= 1;
    if (cycle->parity == 1) {
        return -1;
    }
    const s32 shown = cycle->row;
    // One row is 32 bytes at offset 0, so only the first palette of each screen changes.
    Bg_LoadPalette(kMainLayer, cycle->rows[shown], sizeof cycle->rows[0], 0);
    Bg_LoadPalette(kSubLayer, cycle->rows[shown], sizeof cycle->rows[0], 0);
    // 0 .. 20 .. 0 with neither end shown twice.
    if (cycle->direction == 0) {
        if (++cycle->row >= static_cast<s16>(LOBBY_CYCLE_ROWS)) {
            cycle->row = LOBBY_CYCLE_ROWS - 2;
            cycle->direction = 1;
        }
    } else if (--cycle->row < 0) {
        cycle->row = 1;
        cycle->direction = 0;
    }
    return shown;
}
