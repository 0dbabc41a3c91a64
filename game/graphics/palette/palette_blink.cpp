/*
 * A system task whose data block is the blink itself swaps four colours of a palette line between
 * a snapshot taken at the start and the snapshot's colour 15. The start picks one of four apply
 * functions by the screen and by whether there is a record, so the task need not ask where the
 * line lives. Callers steer the task only by writing its mode, which takes effect when the task
 * next runs.
 */
#include "game/graphics/palette/palette_blink.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kLineColors = 16;
constexpr u32 kLineBytes = kLineColors * sizeof(u16);
constexpr u32 kFirstBlinking = 11;
constexpr u32 kLastBlinking = 14;
constexpr u32 kLitColor = 15;
constexpr u32 kMainLayer = 0;
constexpr u32 kSubLayer = 4;

u32 KindOf(u32 screen)
{
    return screen == 0 ? PALETTE_KIND_MAIN_BG : PALETTE_KIND_SUB_BG;
}

void ApplyToMainKind(PaletteBlink *blink, const u16 *colors)
{
    PaletteData_LoadBuffer(blink->paletteData, colors, PALETTE_KIND_MAIN_BG, blink->line * kLineColors, kLineBytes);
}

void ApplyToSubKind(PaletteBlink *blink, const u16 *colors)
{
    PaletteData_LoadBuffer(blink->paletteData, colors, PALETTE_KIND_SUB_BG, blink->line * kLineColors, kLineBytes);
}

void ApplyToMainImage(PaletteBlink *blink, const u16 *colors)
{
    Bg_LoadPalette(kMainLayer, colors, kLineBytes, blink->line * kLineBytes);
}

void ApplyToSubImage(PaletteBlink *blink, const u16 *colors)
{
    Bg_LoadPalette(kSubLayer, colors, kLineBytes, blink->line * kLineBytes);
}

void SetBlinking(PaletteBlink *blink, u16 color, bool lit)
{
    for (u32 i = kFirstBlinking; i <= kLastBlinking; i++) {
        blink->workingColors[i] = lit ? color : blink->savedColors[i];
    }
}

void RunBlink(SysTask *task, void *data)
{
    auto *blink = static_cast<PaletteBlink *>(data);
    switch (blink->mode) {
    case PALETTE_BLINK_RESTART:
        // This run only resets the counter; the line's own colours are written at the next run,
        // which finds the counter at 0.
        blink->counter = 0;
        blink->mode = PALETTE_BLINK_RUNNING;
        break;
    case PALETTE_BLINK_RUNNING:
        // The line is written only at the two changes, counter 0 and 24. The other runs just
        // count, and 31 wraps to 0.
        if (blink->counter == 0) {
            SetBlinking(blink, 0, false);
            blink->apply(blink, blink->workingColors);
        } else if (blink->counter == PALETTE_BLINK_LIT_FRAME) {
            SetBlinking(blink, blink->savedColors[kLitColor], true);
            blink->apply(blink, blink->workingColors);
        }
        blink->counter = static_cast<u8>((blink->counter + 1) % PALETTE_BLINK_CYCLE);
        break;
    case PALETTE_BLINK_STOPPING:
        // The snapshot goes back first: blink is the task's own data block and must not be touched
        // after the removal.
        blink->apply(blink, blink->savedColors);
        SysTask_RemoveWithData(task);
        break;
    default:
        break;
    }
}

} // namespace

PaletteBlink *PaletteBlink_Start(PaletteData *paletteData, u32 screen, u32 line, u32 heapId)
{
    if (line >= kLineColors) {
        Debug_AssertFailed();
        return nullptr;
    }
    const u16 *source = nullptr;
    if (paletteData != nullptr) {
        u32 kind = KindOf(screen);
        const u16 *unfaded = PaletteData_GetUnfadedBuffer(paletteData, kind);
        if (unfaded == nullptr || paletteData->buffers[kind].size < (line + 1) * kLineBytes) {
            Debug_AssertFailed();
            return nullptr;
        }
        source = unfaded + line * kLineColors;
    } else {
        source = (screen == 0 ? PaletteRam_GetMainBg() : PaletteRam_GetSubBg()) + line * kLineColors;
    }

    SysTask *task = SysTask_CreateWithData(RunBlink, sizeof(PaletteBlink), 0, heapId);
    if (task == nullptr) {
        return nullptr;
    }
    auto *blink = static_cast<PaletteBlink *>(SysTask_GetData(task));
    blink->task = task;
    if (paletteData != nullptr) {
        blink->apply = screen == 0 ? ApplyToMainKind : ApplyToSubKind;
    } else {
        blink->apply = screen == 0 ? ApplyToMainImage : ApplyToSubImage;
    }
    blink->paletteData = paletteData;
    // Later writes to the line by others are lost, since the blink puts back whole lines built
    // from this snapshot.
    std::memcpy(blink->savedColors, source, kLineBytes);
    std::memcpy(blink->workingColors, source, kLineBytes);
    blink->screen = screen == 0 ? 0 : 1;
    blink->line = static_cast<u8>(line);
    blink->mode = PALETTE_BLINK_RUNNING;
    blink->counter = 0;
    return blink;
}

void PaletteBlink_SetMode(PaletteBlink *blink, u32 request)
{
    if (blink == nullptr) {
        return;
    }
    // Requests and modes are numbered differently (1 asks for a pause but is the running mode), so
    // they are translated. A paused blink goes on only through a restart.
    switch (request) {
    case PALETTE_BLINK_REQUEST_RESTART:
        blink->mode = PALETTE_BLINK_RESTART;
        break;
    case PALETTE_BLINK_REQUEST_PAUSE:
        blink->mode = PALETTE_BLINK_PAUSED;
        break;
    case PALETTE_BLINK_REQUEST_STOP:
        blink->mode = PALETTE_BLINK_STOPPING;
        break;
    default:
        break;
    }
}

void PaletteBlink_Free(PaletteBlink *blink)
{
    if (blink != nullptr) {
        SysTask_RemoveWithData(blink->task);
    }
}
