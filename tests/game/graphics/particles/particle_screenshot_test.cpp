// Particles in the real window: one particle system with its own fixed
// camera and four emitters (a billboard sphere burst, directional
// billboards thrown up from a circle and pulled down by gravity, spinning
// polygons in the XZ plane from a disc, and parents that shed fading
// children), stepped from random state 0 and compared with the PNG goldens
// beside this file at frames 10 and 30.
#include "game/graphics/particles/particle_system.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/scene3d/render3d_state.h"

#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/display_hardware.h"
#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/particle_file_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;
constexpr s32 kOne = 4096;

// Brings up the host, the renderer, the heaps and the registers. The settings file is written
// before the boot so that its values apply from the start: 256 x 384 at scale 1 is exactly two 256
// x 192 screens, one above the other.
void OpenScene()
{
    test::WriteFile("sim_config.ini",
        "[General]\nWindowWidth=256\nWindowHeight=384\nCapFrameRate=false\nInternalResolutionScale=1\n");
    SIM_BootFiles("zul");
    test::ResetGeometry();
    SIM_InitHost();
    SDL_SetEventFilter(test::DropFocusChanges, nullptr);
    SIM_SetUpRenderer(SIM_GetRenderProgram());
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    // The main screen shows the 3D picture through BG0. The sub screen has no layer switched on,
    // so nothing but its backdrop colour is seen there.
    DisplayRegisters.main.dispcnt = DISPCNT_BG0_ON | DISPCNT_BG0_3D;
    DisplayRegisters.sub.dispcnt = 0;
    test::SetBgColor(0, 0, test::Rgb15(2, 3, 6));
    test::SetBgColor(1, 0, test::Rgb15(4, 4, 8));
    GX_SetBankForTex(GX_VRAM_A | GX_VRAM_B);
    GX_SetBankForTexPltt(GX_VRAM_E);
}

// The order of the definitions matters: Scene::Build creates an emitter from definition i at
// position i, and definition i uses texture i.
test::ParticleFileImage SceneFile()
{
    test::ParticleDefinitionSpec burst = test::ParticleDefinitionOf(1, 0);
    burst.base.radius = kOne / 3;
    // Counts per emission are fixed point with 4096 as one, so 28 * kOne asks for 28 particles at
    // once, and a duration of 1 makes it a single burst. The leaves further down use kOne / 2,
    // less than one per emission.
    burst.base.perEmission = 28 * kOne;
    burst.base.duration = 1;
    burst.base.speedDirection = kOne / 7;
    burst.base.speedRandom = 80;
    burst.base.baseScale = kOne / 3;
    burst.base.lifetime = 45;
    burst.base.airResistance = 110;
    burst.base.textureIndex = 0;
    // Packs three 5-bit alpha values, 31, 31 and 0, into one field. On this hardware 31 is opaque.
    burst.alpha = ParticleAlphaAnim { static_cast<u16>(31 | 31 << 5 | 0 << 10), 0, 0, 0, 120, 0 };
    burst.scale = ParticleScaleAnim { kOne / 2, kOne, kOne / 4, 40, 160, 0, {} };

    test::ParticleDefinitionSpec sparks = test::ParticleDefinitionOf(2, 1);
    // The flags are added with OR, because ParticleDefinitionOf has already put the definition's
    // kind into the same word.
    sparks.base.flags |= 1u << PARTICLE_DEF_AXIS_SHIFT;
    sparks.base.radius = kOne / 4;
    sparks.base.perEmission = 2 * kOne;
    sparks.base.speedDirection = kOne / 12;
    sparks.base.speedAxis = kOne / 6;
    sparks.base.speedRandom = 60;
    sparks.base.baseScale = kOne / 6;
    sparks.base.aspect = kOne / 2;
    sparks.base.stretch = 3 * kOne;
    sparks.base.lifetime = 28;
    sparks.base.textureIndex = 1;
    sparks.gravity = ParticleGravity { 0, -24, 0, 0 };

    test::ParticleDefinitionSpec leaves = test::ParticleDefinitionOf(5, 2);
    leaves.base.flags |= PARTICLE_DEF_PLANE_XZ | PARTICLE_DEF_RANDOM_SPIN | PARTICLE_DEF_RANDOM_ANGLE
        | 1u << PARTICLE_DEF_ROTATION_SHIFT | 1u << PARTICLE_DEF_AXIS_SHIFT;
    leaves.base.radius = kOne;
    leaves.base.perEmission = kOne / 2;
    leaves.base.speedAxis = kOne / 30;
    leaves.base.rotationMin = 0x200;
    leaves.base.rotationMax = 0x900;
    leaves.base.baseScale = kOne * 3 / 5;
    leaves.base.lifetime = 40;
    leaves.base.textureIndex = 2;
    // The colours hold 5 bits each of red, green and blue from the lowest bit up: 0x03E0 is full
    // green, and 0x02BF is red 31 with green 21, an orange.
    leaves.color = ParticleColorAnim { 0x03E0, 0x02BF, 60, 128, 200, 0, 4, 0 };

    test::ParticleDefinitionSpec parents = test::ParticleDefinitionOf(4, 0);
    parents.base.flags |= PARTICLE_DEF_CHILDREN_FIRST;
    parents.base.radius = kOne / 2;
    parents.base.perEmission = kOne / 3;
    parents.base.speedDirection = kOne / 14;
    parents.base.baseScale = kOne / 4;
    parents.base.lifetime = 36;
    parents.base.textureIndex = 3;
    // The children have a colour of their own, 0x7C1F, which is full red and full blue. That sets
    // them apart from their parents in the picture.
    parents.child = ParticleChildBlock { static_cast<u16>(PARTICLE_CHILD_FADE | PARTICLE_CHILD_SCALE
                                             | PARTICLE_CHILD_OWN_COLOR),
        kOne / 40, kOne / 5, 14, 32, 48, 0x7C1F, 1, 0, 3, 3, 0, {} };

    return test::BuildParticleFile({ burst, sparks, leaves, parents },
        { test::DiscTexture(2, 2, 0x023F), test::DiscTexture(1, 1, 0x7F90), test::DiscTexture(2, 1, 0x7FFF),
            test::DiscTexture(2, 2, 0x7FFF) });
}

// The work buffer holds the particle system's manager, pools and tables, so it must live as long
// as the system is stepped and drawn.
struct Scene {
    Render3DState *state = nullptr;
    ParticleSystem *system = nullptr;
    std::vector<u8> work = std::vector<u8>(PARTICLE_WORK_SIZE_LARGE);
    u32 posted = 0;

    bool Build()
    {
        state = Render3D_New(kHeap, 0, 2, 0, 4, nullptr);
        system = ParticleSystem_New(nullptr, nullptr, work.data(), static_cast<u32>(work.size()), 1, kHeap);
        if (state == nullptr || system == nullptr) {
            return false;
        }
        const FixedVec3 position { 0, kOne / 2, 6 * kOne };
        const FixedVec3 target { 0, kOne / 2, 0 };
        Camera_SetPosition(&position, ParticleSystem_GetCamera(system));
        Camera_SetTarget(&target, ParticleSystem_GetCamera(system));
        test::ParticleFileImage file = SceneFile();
        // The image is a local of this function, but the loaded tables point into the file's
        // bytes. It is therefore copied to a heap block that stays after Build returns.
        void *block = Heap_AllocFromHead(kHeap, static_cast<u32>(file.bytes.size()));
        if (block == nullptr) {
            return false;
        }
        std::memcpy(block, file.bytes.data(), file.bytes.size());
        // The last argument makes the load happen at once. A load put off to the end of the frame
        // would leave no definitions for the emitters created just below.
        ParticleSystem_SetResource(system, block, 0, 1);
        // Set before the emitters are created, so that every random number from then on is the
        // same in each run.
        ParticleRandom_SetState(0);
        const FixedVec3 at[4] = { { -3 * kOne, 2 * kOne, 0 }, { 0, -2 * kOne, 0 }, { 3 * kOne, -kOne, 0 },
            { 0, 3 * kOne, -kOne } };
        for (u32 i = 0; i < 4; ++i) {
            if (ParticleSystem_CreateEmitterAt(system, i, &at[i]) == nullptr) {
                return false;
            }
        }
        return true;
    }

    // Steps the particles before drawing them, then asks for the buffer swap and carries it out,
    // so that the host frame shows what was just drawn.
    void Frame()
    {
        ParticleSystem_UpdateAll();
        Render3D_ResetGeometry();
        ParticleSystem_DrawAll();
        Render3D_RequestSwapBuffers(0, 0);
        Render3D_ProcessSwapRequest();
        SIM_RunHostFrame();
        SIM_EndVBlank();
    }
};

TEST(ParticleScreenshot, FourEmittersUnderAFixedCameraMatchTheGoldensAtFramesTenAndThirty)
{
    test::TempDir dir;
    // The scene runs in a child process, so the window and the global state set up for it end with
    // that process. Exit code 0 means both pictures matched.
    test::ChildResult child = test::ForkRun([&] {
        OpenScene();
        Scene scene;
        if (!scene.Build()) {
            std::printf("the scene could not be built\n");
            return 2;
        }
        int failures = 0;
        // Frames 1 to 9 are stepped without a comparison; the callback handed to the comparison
        // draws the tenth. The second loop does the same for 11 to 29.
        for (int frame = 1; frame < 10; ++frame) {
            scene.Frame();
        }
        int first = test::CompareEachCompositorWithGolden([&] { scene.Frame(); }, __FILE__, "particles_frame10.png");
        std::printf("frame 10: %d\n", first);
        failures += first != 0;
        for (int frame = 11; frame < 30; ++frame) {
            scene.Frame();
        }
        int second = test::CompareEachCompositorWithGolden([&] { scene.Frame(); }, __FILE__, "particles_frame30.png");
        std::printf("frame 30: %d\n", second);
        failures += second != 0;
        // Pushes the buffered messages out before the child ends, so that the parent can show them
        // when a check fails.
        std::fflush(stdout);
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
}

} // namespace
