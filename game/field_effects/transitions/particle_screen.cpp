/*
 * Runs a small state machine that swaps the field display for a still with particles over it, then
 * puts it back. Init allocates the one record, arms the capture and starts two tasks that share
 * the record's state field. The V-blank task moves it from 0 to 1, waits there for Go, rearranges
 * the display and sets 2; the main-list task waits for 2, prepares the 3D side and sets ready.
 * Particle loading, emitting and updating go through the same record, whose two byte totals serve
 * as VRAM allocators for the particle system. Free can end the sequence at any state and undoes
 * what that state had reached.
 */
#include "game/field_effects/transitions/particle_screen.h"

#include <cstring>

#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/camera.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "global3d/global3d.h"
#include "gx/gx_capture.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "reg/reg_memory.h"

namespace {

constexpr u32 kTaskPriority = 1024;
// Layer masks with one bit a layer: 0x0E is 2 + 4 + 8, so BG1 to BG3. kNameLayer and kStillLayer
// below are layer indexes instead, index 2 belonging to mask 0x04 and index 3 to mask 0x08; the
// two kinds can't be swapped in a call.
constexpr u32 kMainBg0 = 0x01;
constexpr u32 kMainBg1To3 = 0x0E;
constexpr u32 kMainBg2 = 0x04;
constexpr u32 kMainBg3 = 0x08;
constexpr u32 kMainObj = 0x10;
constexpr u32 kNameLayer = 2;
constexpr u32 kStillLayer = 3;

// The one instance, null when there is none. It is set once both tasks exist and cleared just
// before the record is freed. The tasks don't read it: they get the record through their data
// pointer.
ParticleScreen *sScreen;

void ClearBankC()
{
    std::memset(BankImage + VRAM_BANK_OFFSETS[VRAM_BANK_C], 0, VRAM_BANK_SIZES[VRAM_BANK_C]);
    Reg_NoteBankWrite(VRAM_BANK_OFFSETS[VRAM_BANK_C], VRAM_BANK_SIZES[VRAM_BANK_C]);
}

// Gives null without a field system; callers then skip the work on the name layer.
BgConfig *BgConfigOf(const ParticleScreen *screen)
{
    return screen->fieldSystem != nullptr ? screen->fieldSystem->bgConfig : nullptr;
}

void SetUpDisplay(ParticleScreen *screen)
{
    // Bank C held the captured still and now joins B as BG memory. B fills the first 128 KiB,
    // which is why the bitmap base set below lands on C.
    const VramBankTemplate banks = { GX_VRAM_B | GX_VRAM_C, 0, GX_VRAM_H, 0, GX_VRAM_F, 0, GX_VRAM_I, 0,
                                     GX_VRAM_A, GX_VRAM_E };
    Display_SetVramBanks(&banks);
    Display_ShowMainLayers(kMainBg0, 0);
    const BgGraphicsModes modes = { 1, 3, 0, 1 };
    Bg_SetGraphicsModes(&modes);
    // The field's own layers are released before BG2 and BG3 are set up for their new use.
    FieldSystem_FreeBgLayers(screen->fieldSystem);
    // Screen base 8 is the start of bank C inside the BG area of B and C.
    GX_SetBg3DirectColorBitmap(1, 0, 8);
    // Priority 3 is the rearmost, so the name, the sprites and the particles can all appear over
    // the still.
    Bg_SetPriority(kStillLayer, 3);
    Display_ShowMainLayers(kMainBg3, 1);
    // An identity matrix and zero offsets show the bitmap at its own size, one bitmap pixel to one
    // screen pixel.
    const FixedMtx22 identity = { { { FX_ONE, 0 }, { 0, FX_ONE } } };
    GX_SetBg3Affine(&identity, 0, 0, 0, 0);
    if (BgConfig *config = BgConfigOf(screen)) {
        BgTemplate name {};
        // A 32x32 text map has 1024 entries of 2 bytes, which makes 2048.
        name.bufferSize = 2048;
        name.screenSize = BG_SCREEN_SIZE_32x32;
        name.screenBase = 29;
        name.extPaletteSlot = 1;
        Bg_InitLayer(config, kNameLayer, &name, BG_TYPE_TEXT);
        Bg_ClearTilesRange(kNameLayer, 32, 0, PARTICLE_SCREEN_HEAP);
        Bg_ClearTilemap(config, kNameLayer);
        // Setting the layer up shows it; the transition shows it when the name is written.
        Display_ShowMainLayers(kMainBg2, 0);
    }
    Display_ShowMainLayers(kMainObj, 1);
}

// The first V-blank after Init just moves state 0 to 1, so a Go called straight after Init still
// waits for a second one. That gives the capture a frame before bank C is taken for BG3.
void RunAtVBlank(SysTask *task, void *data)
{
    auto *screen = static_cast<ParticleScreen *>(data);
    if (screen->state == 0) {
        screen->state = 1;
        return;
    }
    if (screen->go == 0) {
        return;
    }
    SetUpDisplay(screen);
    // Cleared because the task removes itself here; ParticleScreen_Free removes whatever task
    // pointer is not null.
    screen->vblankTask = nullptr;
    SysTask_Remove(task);
    // State 2 releases RunOnMainList and also tells ParticleScreen_Free that the field's BG layers
    // need setting up again.
    screen->state = 2;
}

void RunOnMainList(SysTask *task, void *data)
{
    auto *screen = static_cast<ParticleScreen *>(data);
    if (screen->state != 2) {
        return;
    }
    ParticleSystem_ClearSlots();
    // Zero translation, unit scale and no rotation replace the base transform the field was using,
    // so particle positions are not shifted or turned by it.
    const FixedVec3 origin = { 0, 0, 0 };
    const FixedVec3 unit = { FX_ONE, FX_ONE, FX_ONE };
    const FixedMtx33 identity = { { { FX_ONE, 0, 0 }, { 0, FX_ONE, 0 }, { 0, 0, FX_ONE } } };
    Global3D_SetBaseTranslation(&origin);
    Global3D_SetBaseScale(&unit);
    Global3D_SetBaseRotation(&identity);
    // With map drawing off, the 3D layer is left to the particles. It then gets priority 0, in
    // front of the still and the name.
    FieldSystem_SetMapDrawEnabled(screen->fieldSystem, 0);
    FieldSystem_SetTextureAnimEnabled(screen->fieldSystem, 0);
    Bg_SetPriority(0, 0);
    screen->ready = 1;
    screen->mainTask = nullptr;
    SysTask_Remove(task);
}

// A failed check: reported, and the caller changes nothing.
bool Missing(bool missing)
{
    if (missing) {
        Debug_AssertFailed();
    }
    return missing;
}

// Hands out the next free offset by advancing a running total; single blocks are not given back.
// The null test on the instance comes first because total is null in that case too. A request with
// a nonzero flag is reported and refused.
u32 Bump(u32 *total, u32 limit, u32 size, u32 flag)
{
    if (Missing(sScreen == nullptr || flag != 0)) {
        return PARTICLE_VRAM_ALLOC_FAILED;
    }
    // The total stays within the limit, so the subtraction can't wrap, while adding size first
    // could overflow. With 100 KiB of 128 used, a request for 32 KiB exceeds the 28 left and fails
    // without moving the total; a later one for 28 KiB still fits.
    if (size > limit - *total) {
        return PARTICLE_VRAM_ALLOC_FAILED;
    }
    const u32 offset = *total;
    *total += size;
    return offset;
}

void FreeParticleSystem(ParticleScreen *screen)
{
    // The system goes before its work memory, which it was built on. Nulling both pointers lets
    // this run again harmlessly and allows another load.
    if (screen->particles != nullptr) {
        ParticleSystem_Free(screen->particles);
        screen->particles = nullptr;
    }
    if (screen->work != nullptr) {
        Heap_FreeToHeap(PARTICLE_SCREEN_HEAP, screen->work);
        screen->work = nullptr;
    }
}

} // namespace

void ParticleScreen_Init(FieldSystem *fieldSystem)
{
    if (Missing(sScreen != nullptr)) {
        return;
    }
    auto *screen = static_cast<ParticleScreen *>(Heap_AllocFromHead(PARTICLE_SCREEN_HEAP, sizeof(ParticleScreen)));
    if (screen == nullptr) {
        return;
    }
    // Zeroing gives the starting state: state 0, no Go, not ready, both byte totals 0 and no
    // particles.
    std::memset(screen, 0, sizeof *screen);
    screen->fieldSystem = fieldSystem;
    screen->vblankTask = SysTask_CreateOnVBlankList(RunAtVBlank, screen, kTaskPriority);
    screen->mainTask = SysTask_Create(RunOnMainList, screen, kTaskPriority);
    // Either task may have failed, so the one that was made is removed before the record it points
    // to is freed. sScreen is still null here, and a later Init can try again.
    if (screen->vblankTask == nullptr || screen->mainTask == nullptr) {
        if (screen->vblankTask != nullptr) {
            SysTask_Remove(screen->vblankTask);
        }
        if (screen->mainTask != nullptr) {
            SysTask_Remove(screen->mainTask);
        }
        Heap_FreeToHeap(PARTICLE_SCREEN_HEAP, screen);
        return;
    }
    sScreen = screen;
    // Hidden before the capture is armed, so these layers are not meant to be part of the still.
    Display_ShowMainLayers(kMainBg1To3, 0);
    GX_ResetBankForBg();
    // Clearing has to precede the capture, or it would wipe the picture.
    ClearBankC();
    // The still: the picture at a quarter of its brightness into bank C.
    GX_SetCapture(3, 2, 0, 0, 2, 4, 12);
}

void ParticleScreen_Go()
{
    // Just raises a flag for RunAtVBlank, so the display changes in V-blank and not in the middle
    // of a frame. Calling it again after the switch has no effect.
    if (!Missing(sScreen == nullptr)) {
        sScreen->go = 1;
    }
}

u32 ParticleScreen_IsReady()
{
    return Missing(sScreen == nullptr) ? 0 : sScreen->ready;
}

void ParticleScreen_LoadParticles(ArchiveHandle *archive, u32 member)
{
    if (Missing(sScreen == nullptr || sScreen->particles != nullptr)) {
        return;
    }
    void *work = Heap_AllocFromHead(PARTICLE_SCREEN_HEAP, PARTICLE_WORK_SIZE_LARGE);
    if (work == nullptr) {
        return;
    }
    ParticleSystem *particles = ParticleSystem_New(ParticleScreen_AllocTexture, ParticleScreen_AllocPalette, work,
                                                   PARTICLE_WORK_SIZE_LARGE, 1, PARTICLE_SCREEN_HEAP);
    // Nothing has been stored in the record yet, so the work memory has to be released here.
    if (Missing(particles == nullptr)) {
        Heap_FreeToHeap(PARTICLE_SCREEN_HEAP, work);
        return;
    }
    sScreen->work = work;
    sScreen->particles = particles;
    ParticleSystem_SetCameraProjection(particles, 1);
    if (Camera *camera = ParticleSystem_GetCamera(particles)) {
        // Near plane at 1.0 and far plane at 900.0 in fixed point.
        Camera_SetClipPlanes(FX_ONE, 900 * FX_ONE, camera);
    }
    // A missing member leaves a system with nothing to emit: idle at once.
    void *file = archive != nullptr ? Graphics_LoadMemberFromOpenArchive(archive, member, 0, PARTICLE_SCREEN_HEAP, 0)
                                    : nullptr;
    if (file != nullptr) {
        ParticleSystem_SetResource(particles, file, 0, 0);
    }
}

void ParticleScreen_Emit(u32 count)
{
    if (Missing(sScreen == nullptr || sScreen->particles == nullptr)) {
        return;
    }
    const FixedVec3 origin = { 0, 0, 0 };
    // Starts one emitter for each resource index from 0: a count of 3 makes emitters 0, 1 and 2,
    // all at the origin.
    for (u32 i = 0; i < count; ++i) {
        ParticleSystem_CreateEmitterAt(sScreen->particles, i, &origin);
    }
}

u32 ParticleScreen_Update()
{
    // A missing instance is reported, but missing particles are not: after a failed load the
    // answer is a quiet 1, so a caller waiting for the end doesn't hang.
    if (Missing(sScreen == nullptr) || sScreen->particles == nullptr) {
        return 1;
    }
    // Advances every particle system, while the result looks at this screen's emitters alone.
    ParticleSystem_UpdateAll();
    return ParticleSystem_GetActiveEmitterCount(sScreen->particles) == 0 ? 1 : 0;
}

// Gives the same answer as ParticleScreen_Update without advancing anything, and reports nothing
// when there is no instance.
u32 ParticleScreen_IsIdle()
{
    if (sScreen == nullptr || sScreen->particles == nullptr) {
        return 1;
    }
    return ParticleSystem_GetActiveEmitterCount(sScreen->particles) == 0 ? 1 : 0;
}

u32 ParticleScreen_Draw()
{
    return sScreen != nullptr ? ParticleSystem_DrawAll() : 0;
}

void ParticleScreen_FreeParticles()
{
    if (Missing(sScreen == nullptr || sScreen->particles == nullptr)) {
        return;
    }
    // The byte totals are left as they are, so particles loaded afterwards get offsets beyond the
    // earlier ones.
    FreeParticleSystem(sScreen);
}

void ParticleScreen_Free()
{
    if (Missing(sScreen == nullptr)) {
        return;
    }
    ParticleScreen *screen = sScreen;
    // Freed before the switch: its tasks must not run on the freed record.
    if (screen->vblankTask != nullptr) {
        SysTask_Remove(screen->vblankTask);
    }
    if (screen->mainTask != nullptr) {
        SysTask_Remove(screen->mainTask);
    }
    FreeParticleSystem(screen);
    ParticleSystem_FreeAll();
    // Before state 2 the field still has its own layers, and setting them up again would be wrong.
    // After it, the name layer's tilemap buffer is released first and then the field's layers are
    // made anew.
    if (screen->state == 2) {
        if (BgConfig *config = BgConfigOf(screen)) {
            Bg_FreeTilemapBuffer(config, kNameLayer);
        }
        FieldSystem_InitBgLayers(screen->fieldSystem);
    }
    FieldSystem_SetMapDrawEnabled(screen->fieldSystem, 1);
    FieldSystem_SetTextureAnimEnabled(screen->fieldSystem, 1);
    sScreen = nullptr;
    Heap_FreeToHeap(PARTICLE_SCREEN_HEAP, screen);
}

u32 ParticleScreen_AllocTexture(u32 size, u32 flag)
{
    // The member's address can't be formed without an instance, so null is passed and Bump refuses
    // the request.
    return Bump(sScreen != nullptr ? &sScreen->textureBytes : nullptr, PARTICLE_SCREEN_TEXTURE_BYTES, size, flag);
}

u32 ParticleScreen_AllocPalette(u32 size, u32 flag)
{
    return Bump(sScreen != nullptr ? &sScreen->paletteBytes : nullptr, PARTICLE_SCREEN_PALETTE_BYTES, size, flag);
}

const ParticleScreen *ParticleScreen_Get()
{
    return sScreen;
}
