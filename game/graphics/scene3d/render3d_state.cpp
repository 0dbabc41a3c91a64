/*
 * Makes and frees the 3D engine state and applies the display set-up. Render3D_New gets all its
 * memory first, then resets the engine, installs the two VRAM managers and at the end runs the
 * caller's set-up function or the default. The shared state is an ordinary one whose pointer is
 * kept here. A count of live states marks where a session begins.
 */
#include "game/graphics/scene3d/render3d_state.h"

#include "g3/g3_engine.h"
#include "game/graphics/display.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/graphics/scene3d/render3d_display.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "global3d/global3d.h"
#include "tex_vram/tex_vram.h"

namespace {

Render3DState *sShared;
// States made and not yet freed: the first of a session starts the refused
// members' reports afresh.
u32 sLiveStates;

void SetupShared()
{
    // The fields not named keep their defaults, so smoothing stays on here, unlike in
    // Render3D_SetupDefault.
    Render3D_ApplySetup({ .bg0Priority = 1 });
}

} // namespace

Render3DState *Render3D_New(u32 heapId, u32 useFrameTexManager, u32 texSlotCount, u32 useFramePlttManager,
    u32 plttUnits, Render3DSetupFunc setup)
{
    // Every block first, so that a heap without room leaves the engine and
    // the hooks as they were.
    auto *state = static_cast<Render3DState *>(Heap_AllocFromHead(heapId, sizeof(Render3DState)));
    if (state == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    *state = { heapId, nullptr, nullptr };
    if (sLiveStates == 0) {
        Render3D_ForgetRefusedMembers();
    }
    // Counted before the work memory is tried, because the failure path below goes through
    // Render3D_Free, which counts down again.
    sLiveStates++;
    u32 texWorkSize = LnkTexVramManager_GetWorkSize(texSlotCount * RENDER3D_TEX_RECORDS_PER_SLOT);
    u32 plttWorkSize = LnkPlttVramManager_GetWorkSize(plttUnits * RENDER3D_PLTT_RECORDS_PER_UNIT);
    if (useFrameTexManager == 0) {
        state->texWork = Heap_AllocFromHead(heapId, texWorkSize);
    }
    if (useFramePlttManager == 0) {
        state->plttWork = Heap_AllocFromHead(heapId, plttWorkSize);
    }
    // A null block is a failure only where a linked manager was asked for; with a frame manager
    // the pointer stays null.
    if ((useFrameTexManager == 0 && state->texWork == nullptr)
        || (useFramePlttManager == 0 && state->plttWork == nullptr)) {
        Debug_AssertFailed();
        Render3D_Free(state);
        return nullptr;
    }

    Global3D_Init();
    GX_ResetMatrixStacks();
    Render3D_SwapBuffersNow(0, 1);
    if (useFrameTexManager != 0) {
        FrmTexVramManager_Init(static_cast<u16>(texSlotCount), 1);
    } else {
        LnkTexVramManager_Init(texSlotCount * TEX_VRAM_SLOT_SIZE, 0, state->texWork, texWorkSize, 1);
    }
    if (useFramePlttManager != 0) {
        FrmPlttVramManager_Init(plttUnits * RENDER3D_PLTT_UNIT_SIZE, 1);
    } else {
        LnkPlttVramManager_Init(plttUnits * RENDER3D_PLTT_UNIT_SIZE, state->plttWork, plttWorkSize, 1);
    }
    if (setup != nullptr) {
        setup();
    } else {
        Render3D_SetupDefault();
    }
    return state;
}

// Also takes a half-made state from Render3D_New: work memory that was not obtained is skipped.
void Render3D_Free(Render3DState *state)
{
    if (state == nullptr) {
        return;
    }
    if (state->texWork != nullptr) {
        Heap_Free(state->texWork);
    }
    if (state->plttWork != nullptr) {
        Heap_Free(state->plttWork);
    }
    Heap_Free(state);
    if (sLiveStates != 0) {
        sLiveStates--;
    }
}

Render3DState *Render3D_InitShared(u32 heapId)
{
    // Linked managers for both: two texture slots with 256 block records, and four palette units
    // (32 KiB) with 1024 records.
    sShared = Render3D_New(heapId, 0, 2, 0, 4, SetupShared);
    return sShared;
}

void Render3D_FreeShared()
{
    // Render3D_Free accepts null, so this may run when no shared state was made. Clearing the
    // pointer keeps a second call from freeing the same record again.
    Render3D_Free(sShared);
    sShared = nullptr;
}

Render3DState *Render3D_GetShared()
{
    return sShared;
}

void Render3D_SetupDefault()
{
    Render3D_ApplySetup({ .bg0Priority = 0, .smooth = 0 });
}

void Render3D_ApplySetup(const Render3DSetup &setup)
{
    if (setup.showBg0 != 0) {
        Display_ToggleMainLayers(DISPLAY_LAYER_BG0, 1);
    }
    if (setup.bg0Priority != RENDER3D_KEEP_BG0_PRIORITY) {
        Render3D_SetBg0Priority(setup.bg0Priority);
    }
    GX_SetShading(setup.shading);
    GX_SetAlphaTest(0, 0);
    GX_SetAlphaBlend(setup.smooth);
    GX_SetAntiAlias(setup.smooth);
    GX_SetEdgeMarking(0);
    if (setup.fogOff != 0) {
        GX_SetFog(0, 0, 0, 0);
    }
    GX_SetClearColor(setup.clearColour, 0, 0x7FFF, 63, 0);
    Render3D_SetViewport(0, 0, 255, 191);
}

void Render3D_ResetGeometry()
{
    GX_Reset3dEngine();
}
