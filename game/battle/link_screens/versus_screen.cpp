// The versus screen: both panels slide in with the names and ball rows,
// the picture shakes under the particles and leaves with a white wipe.
#include "game/battle/link_screens/team_intro_internal.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_field.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/window/small_ui.h"
#include "fx/fx_types.h"
#include "tex_vram/tex_vram.h"

#include <cstdio>

namespace {

// Archive and member numbers of the particle resource; InitParticles checks that the member exists
// before it takes any particle memory.
constexpr u32 kParticleArchive = 61;
constexpr u32 kParticleMember = 2;
constexpr u32 kEmitters = 5;
constexpr u8 kParticleVramFlags = PARTICLE_VRAM_RECORD_TEXTURES | PARTICLE_VRAM_RECORD_PALETTES;
constexpr u32 kParticleWorkSize = ParticleSystem_HostWorkSize(0x9000);
constexpr s32 kVersusSprites = 21;

// Builds the scene in a fixed order: 3D state, work memory, particle system, camera range,
// resource, emitters. A failed step returns early and leaves what was made so far in the fields.
// TeamIntro_FreeParticles tests those fields one by one, so a half-built scene is still taken
// down.
void InitParticles(TeamIntro *intro)
{
    const u32 heap = static_cast<u32>(intro->args->heap);
    intro->render3d = Render3D_New(heap, 0, 4, 0, 2, Render3D_SetupDefault);
    if (intro->render3d == nullptr) {
        return;
    }
    if (!TeamIntro_HasMember(kParticleArchive, kParticleMember)) {
        std::fprintf(stderr, "link screens: no versus particles\n");
        return;
    }
    intro->particleWork = Heap_AllocFromHead(heap, kParticleWorkSize);
    if (intro->particleWork == nullptr) {
        return;
    }
    intro->particles = ParticleSystem_New(ParticleSystem_AllocRecordedTexture, ParticleSystem_AllocRecordedPalette,
        intro->particleWork, kParticleWorkSize, 1, heap);
    if (intro->particles == nullptr) {
        return;
    }
    if (Camera *camera = ParticleSystem_GetCamera(intro->particles)) {
        Camera_SetClipPlanes(FX_ONE, 900 * FX_ONE, camera);
    }
    void *file = ParticleSystem_LoadResourceFile(kParticleArchive, kParticleMember, heap);
    if (file == nullptr) {
        return;
    }
    ParticleSystem_SetResource(intro->particles, file, kParticleVramFlags, 1);
    const FixedVec3 origin = { 0, 0, 0 };
    for (u32 i = 0; i < kEmitters; i++) {
        ParticleSystem_CreateEmitterAt(intro->particles, i, &origin);
    }
}

// Spreads the setup over three calls, with counter as the stage: 0 loads the background, 1 makes
// sprites and particles, and the next call starts the fade and hands over. The counter goes back
// to 0 at the end because ExitVersus counts its frames in the same field.
u32 SetupVersus(TeamIntro *intro)
{
    switch (intro->counter) {
    case 0:
        TeamIntro_SetBgModes(intro, 1, 0);
        TeamIntro_LoadVersusBg(intro);
        TeamIntro_SetBlend();
        intro->counter = 1;
        return TEAM_INTRO_STEP_WAIT;
    case 1:
        TeamIntro_SetLayout(intro, 0, 0);
        // Without sprites the balls and names are skipped, but the step goes on, so missing
        // graphics don't hold up the link screen.
        if (TeamIntro_InitSprites(intro, kVersusSprites)) {
            TeamIntro_AddBalls(intro);
            TeamIntro_SetBallAnimations(intro);
            TeamIntro_AddNameSprites(intro);
        }
        // The two sides start 256 pixels out, a full screen width, one to the left and one to the
        // right.
        TeamIntro_PlaceSides(intro, -256, 256);
        if (Comm_IsLinkActive()) {
            WirelessIcon_Show();
        }
        InitParticles(intro);
        intro->counter = 2;
        return TEAM_INTRO_STEP_WAIT;
    default:
        ScreenFade_Start(0, static_cast<u32>(intro->args->heap));
        TeamIntro_InstallVBlank(intro);
        intro->counter = 0;
        intro->shakeRangeX = 8;
        intro->shakeRangeY = 4;
        intro->slideSpeed = 16;
        return TEAM_INTRO_STEP_NEXT;
    }
}

// Moves the halves 16 pixels further apart per call. The first call sees 0, plays the sound and
// places the sides at -16 and 16; the ninth sees 8, starts the wipe and places them at -144 and
// 144.
u32 ExitVersus(TeamIntro *intro)
{
    const u8 at = intro->counter;
    if (at == 0) {
        TeamIntro_PlaySound(intro, 1817);
    }
    Bg_ScheduleSetOffset(intro->bgConfig, 3, BG_OP_ADD_X, 16);
    Bg_ScheduleSetOffset(intro->bgConfig, 2, BG_OP_SUB_X, 16);
    if (at == 8) {
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
            SCREEN_WIPE_WHITE, 6, 1, static_cast<u32>(intro->args->heap));
    }
    // The counter stops at 255. If it wrapped to 0, the sound would play again and a second wipe
    // would start at 8.
    if (intro->counter < 0xFF) {
        intro->counter++;
    }
    const s32 moved = 16 * intro->counter;
    TeamIntro_PlaceSides(intro, -moved, moved);
    // The check sees the counter as the frame began: the wipe starts first.
    if (at > 7 && ScreenWipe_IsDone()) {
        intro->topState = 2;
        return TEAM_INTRO_STEP_NEXT;
    }
    return TEAM_INTRO_STEP_WAIT;
}

} // namespace

const TeamIntroStep kTeamIntroVersusSteps[] = { SetupVersus, TeamIntro_Wait, TeamIntro_SlideIn, TeamIntro_Shake,
    ExitVersus };
// Must match the number of entries in the step table above.
const u32 kTeamIntroVersusStepCount = 5;

// Returns 1 while an emitter is still active and 0 once none is left or no particle system was
// made.
u32 TeamIntro_RunParticles(TeamIntro *intro)
{
    if (intro->particles == nullptr) {
        return 0;
    }
    ParticleSystem_DrawAll();
    ParticleSystem_UpdateAll();
    return ParticleSystem_GetActiveEmitterCount(intro->particles) > 0 ? 1 : 0;
}

// Frees in the reverse order of creation: the particle system was built on particleWork, so it
// goes before that memory does. Clearing the pointers makes a second call do nothing.
void TeamIntro_FreeParticles(TeamIntro *intro)
{
    if (intro->particles != nullptr) {
        ParticleSystem_Free(intro->particles);
        intro->particles = nullptr;
    }
    if (intro->particleWork != nullptr) {
        Heap_Free(intro->particleWork);
        intro->particleWork = nullptr;
    }
    if (intro->render3d != nullptr) {
        Render3D_Free(intro->render3d);
        intro->render3d = nullptr;
        // The VRAM managers' memory goes with the state.
        Gfd_ResetVramHooks();
    }
}
