/*
 * Scales BG2 of both screens about a fixed point, one step per V-blank, until the end scale is
 * reached. TradeBgZoom_Start makes the record and its task; the task finishes by raising the
 * caller's flag, handing the record over for a later free and removing itself. The flag therefore
 * tells who owns the record: once it is 1 the pointer is stale, and TradeBgZoom_Stop leaves it
 * alone.
 */
#include "game/scenes/trade_film/trade_anim.h"
#include "game/scenes/trade_film/trade_anim_kit.h"

#include "fx/fx_types.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

namespace {

constexpr u32 kMainBg2 = 2;
constexpr u32 kSubBg2 = 6;
constexpr s32 kCentres[2][2] = { { 128, 144 }, { 128, 56 } };

// The step follows the current scale: with scale and speed both 4096 (1.0) it is 128, a 32nd of
// the scale. The last step is cut to land exactly on the end value.
void ZoomTask(SysTask *task, void *data)
{
    auto *zoom = static_cast<TradeBgZoom *>(data);
    // Widened: the product of two 20.12 values passes 32 bits.
    const s32 step = static_cast<s32>((static_cast<s64>(zoom->current) * zoom->speed) >> 12) / 32;
    bool done = false;
    if (zoom->growing != 0) {
        if (zoom->current + step < zoom->end) {
            zoom->current += step;
        } else {
            zoom->current = zoom->end;
            done = true;
        }
    } else if (zoom->current - step > zoom->end) {
        zoom->current -= step;
    } else {
        zoom->current = zoom->end;
        done = true;
    }
    const FixedMtx22 matrix { { { zoom->current, 0 }, { 0, zoom->current } } };
    const s32 *centre = kCentres[zoom->centre];
    Bg_SetAffineParams(zoom->bgConfig, kMainBg2, &matrix, centre[0], centre[1]);
    Bg_SetAffineParams(zoom->bgConfig, kSubBg2, &matrix, centre[0], centre[1]);
    if (done) {
        *zoom->done = 1;
        TradeAnim_DeferFree(zoom);
        SysTask_Remove(task);
        return;
    }
    zoom->speed += zoom->acceleration;
}

} // namespace

// A failed start also raises the flag, so a caller waiting on it moves on. Equal start and end
// values finish on the task's first run.
TradeBgZoom *TradeBgZoom_Start(BgConfig *bgConfig, s32 start, s32 end, s32 speed, s32 acceleration, u32 centre,
    s32 *done)
{
    *done = 0;
    auto *zoom = static_cast<TradeBgZoom *>(Heap_AllocFromHead(TRADE_ANIM_HEAP_ID, sizeof(TradeBgZoom)));
    if (zoom == nullptr || bgConfig == nullptr) {
        if (zoom != nullptr) {
            Heap_Free(zoom);
        }
        *done = 1;
        return nullptr;
    }
    *zoom = { bgConfig, nullptr, done, start, end, speed, acceleration, start < end ? 1 : 0,
        centre > 1 ? 1u : centre };
    zoom->task = SysTask_CreateOnVBlankList(ZoomTask, zoom, 0);
    if (zoom->task == nullptr) {
        Heap_Free(zoom);
        *done = 1;
        return nullptr;
    }
    return zoom;
}

void TradeBgZoom_Stop(TradeBgZoom *zoom, s32 *done)
{
    if (done == nullptr || *done != 0 || zoom == nullptr) {
        return;
    }
    *done = 1;
    SysTask_Remove(zoom->task);
    Heap_Free(zoom);
}
