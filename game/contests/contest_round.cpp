#include "game/contests/contest_round.h"

#include "g3/g3_engine.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kTextureSlots = 2;
constexpr u32 kPaletteUnits = 2; // 16 KiB
constexpr u32 kFlashPlanes = 0x3F;

} // namespace

void ContestRound_Setup3D()
{
    Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
    GX_SetShading(1);
    GX_SetAlphaTest(0, 0);
    GX_SetAlphaBlend(1);
    GX_SetAntiAlias(1);
    GX_SetEdgeMarking(0);
    GX_SetFog(0, 0, 0, 0);
    GX_SetClearColor(0, 0, 0x7FFF, 63, 0);
    Render3D_SetViewport(0, 0, 255, 191);
}

Render3DState *ContestRound_Create3D(u32 heapId)
{
    return Render3D_New(heapId, 0, kTextureSlots, 0, kPaletteUnits, ContestRound_Setup3D);
}

void ContestRound_Free3D(Render3DState *state)
{
    if (state != nullptr) {
        Render3D_Free(state);
    }
}

bool ContestFlashes_IsFadeDone()
{
    return BlendFade_IsDone(BLEND_FADE_MAIN);
}

void ContestFlashes_Task(SysTask *, void *data)
{
    auto *flashes = static_cast<ContestFlashes *>(data);
    if (!ContestFlashes_IsFadeDone()) {
        return;
    }
    flashes->counter++;
    if (flashes->counter > flashes->delays[flashes->position]) {
        BlendFade_Start(6, 0, 4, kFlashPlanes, BLEND_FADE_MAIN);
        Sound_PlayEffect(CONTEST_FLASH_SOUND);
        flashes->counter = 0;
        flashes->position++;
    }
    if (flashes->position >= flashes->count) {
        if (flashes->repeatsLeft == 0) {
            ContestFlashes_Delete(flashes);
            return;
        }
        if (flashes->repeatsLeft != CONTEST_FLASH_ENDLESS) {
            flashes->repeatsLeft--;
        }
        flashes->position = 0;
    }
}

ContestFlashes *ContestFlashes_Start(u32 heapId, void *context, const u16 *delays, u32 count, u32 repeats,
    u32 taskPriority)
{
    if (delays == nullptr || count == 0 || count > 255) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *flashes = static_cast<ContestFlashes *>(Heap_AllocFromHead(heapId, sizeof(ContestFlashes)));
    if (flashes == nullptr) {
        return nullptr;
    }
    std::memset(flashes, 0, sizeof *flashes);
    flashes->context = context;
    flashes->delays = delays;
    flashes->count = static_cast<u8>(count);
    flashes->repeatsLeft = static_cast<u8>(repeats > 255 ? 255 : repeats);
    flashes->task = SysTask_Create(ContestFlashes_Task, flashes, taskPriority);
    if (flashes->task == nullptr) {
        Heap_Free(flashes);
        return nullptr;
    }
    return flashes;
}

void ContestFlashes_Delete(ContestFlashes *flashes)
{
    if (flashes == nullptr) {
        return;
    }
    if (flashes->task == nullptr) {
        Debug_AssertFailed();
    } else {
        SysTask_Remove(flashes->task);
    }
    Heap_Free(flashes);
}
