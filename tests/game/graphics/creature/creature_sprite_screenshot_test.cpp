// Creature pictures in the real window: three builder pictures drawn as
// quads of the 3D engine on the main screen, their canvas and palettes
// uploaded in the V-blank, compared with the PNG goldens beside this file,
// once still and once after an animation script has run ten frames.
#include "game/graphics/creature/creature_sprite.h"

#include "g3/g3_commands.h"
#include "game/graphics/creature/creature_sprite_anim.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_vram.h"
#include "os/os_irq.h"
#include "reg/reg_display.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_frame_state.h"
#include "sim/sim_host.h"
#include "support/creature_picture_fixture.h"
#include "support/display_hardware.h"
#include "support/display_scene.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// A hop with a lean and a squash: y by -24 sin over 16 steps, Z rotation
// to an eighth of a turn over 20, the height to -64/256 over 20, anchored
// at the feet while it shrinks.
const std::initializer_list<s32> kHopScript = { 25, 27, 26, 24, 0, 30, 36, -24, 0x0C00, 0, 16, 29, 24, 0, 39, 0x2000,
    20, 29, 24, 0, 38, -64, 20, 24, 0 };

CreatureSpriteManager *sManager;

void UploadInVBlank()
{
    CreatureSprite_UploadToVram(sManager);
}

void RunFrame()
{
    SysTask_RunList(SysTask_GetMainList());
    CreatureSprite_DrawAll(sManager);
    GX_SwapBuffers(0, 0);
    // As the V-blank wait runs them: the frame, then the swap's clear.
    SIM_RunHostFrame();
    SIM_EndVBlank();
}

TEST(CreatureSpriteScreenshot, ThreePicturesStillAndAnimatedMatchTheGoldens)
{
    test::TempDir dir;
    test::ChildResult child = test::ForkRun([&] {
        // The capture window, with a fresh 3D engine made before the host opens.
        test::WriteFile("sim_config.ini",
            "[General]\nWindowWidth=256\nWindowHeight=384\nCapFrameRate=false\nInternalResolutionScale=1\n");
        SIM_BootFiles("zul");
        test::ResetGeometry();
        SIM_InitHost();
        SDL_SetEventFilter(test::DropFocusChanges, nullptr);
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        test::WriteCreaturePictureArchives({ { 0, test::AnimationScript(kHopScript) } });
        DisplayRegisters.main.dispcnt = DISPCNT_BG0_ON | DISPCNT_BG0_3D;
        DisplayRegisters.sub.dispcnt = 0;
        test::SetBgColor(0, 0, test::Rgb15(8, 18, 12));
        test::SetBgColor(1, 0, test::Rgb15(4, 4, 8));
        GX_SetBankForTex(GX_VRAM_A);
        GX_SetBankForTexPltt(GX_VRAM_E);

        sManager = CreatureSprite_NewManager(kHeap);
        if (sManager == nullptr) {
            return 2;
        }
        CreatureSprite_SetPaletteVram(sManager, 0, CREATURE_SPRITE_PALETTE_SIZE);
        OS_SetIrqHandler(OS_IRQ_VBLANK, UploadInVBlank);

        const CreaturePictureSpec flipped { 4, test::PICTURE_BODY_0, test::PICTURE_PALETTE_WARM, 0, 0, 0 };
        const CreaturePictureSpec spotted { 4, test::PICTURE_BODY_1, test::PICTURE_PALETTE_COOL, 327, 0, 0x6A3C95B7 };
        const CreaturePictureSpec faded { 4, test::PICTURE_BODY_2, test::PICTURE_PALETTE_WARM, 0, 0, 0 };
        CreatureSprite *a = CreatureSprite_Add(sManager, &flipped, 52, 52, 0, 1, nullptr, nullptr);
        CreatureSprite *b = CreatureSprite_Add(sManager, &spotted, 168, 104, 0, 2, nullptr, nullptr);
        CreatureSprite *c = CreatureSprite_Add(sManager, &faded, 52, 146, 0, 3, nullptr, nullptr);
        CreatureSprite_SetAttribute(a, CREATURE_SPRITE_FLIP_H, 1);
        CreatureSprite_SetAttribute(a, CREATURE_SPRITE_MOSAIC, 2);
        CreatureSprite_SetAttribute(b, CREATURE_SPRITE_SHADOW_KIND, 1);
        CreatureSprite_SetAttribute(b, CREATURE_SPRITE_SHADOW_SIZE, 1);
        CreatureSprite_SetAttribute(b, CREATURE_SPRITE_SHADOW_Y_OFFSET, 56);
        CreatureSprite_SetAttribute(b, CREATURE_SPRITE_SCALE_X, 384);
        CreatureSprite_SetAttribute(b, CREATURE_SPRITE_SCALE_Y, 384);
        CreatureSprite_SetAttribute(b, CREATURE_SPRITE_ELEVATION, 10);
        CreatureSprite_StartFade(c, 8, 8, 0, 0x7FFF);

        RunFrame();  // loads and uploads in the V-blank
        RunFrame();  // the first draw with the pictures in VRAM
        int failures = 0;
        int still = test::CompareEachCompositorWithGolden(RunFrame, __FILE__, "creature_pictures.png");
        std::printf("still: %d, fading %d\n", still, CreatureSprite_IsFading(c) ? 1 : 0);
        failures += still != 0;

        CreatureSpriteAnimPlayer *player = CreatureSpriteAnim_NewPlayer(kHeap, 1, 0);
        const CreatureSpriteAnimSpec hop { 0, 0, 0 };
        CreatureSpriteAnim_Start(player, b, &hop, 0);
        for (int frame = 0; frame < 9; ++frame) {
            RunFrame();
        }
        int animated = test::CompareEachCompositorWithGolden(RunFrame, __FILE__, "creature_pictures_animated.png");
        std::printf("animated: %d, y %d, rotation %d, scale y %d\n", animated,
            CreatureSprite_GetAttribute(b, CREATURE_SPRITE_Y), CreatureSprite_GetAttribute(b, CREATURE_SPRITE_ROTATION_Z),
            CreatureSprite_GetAttribute(b, CREATURE_SPRITE_SCALE_Y));
        failures += animated != 0;
        CreatureSpriteAnim_Stop(player, 0);
        CreatureSpriteAnim_FreePlayer(player);
        CreatureSprite_FreeManager(sManager);
        std::fflush(stdout);
        return failures;
    }, 120);
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("still: 0, fading 0"), std::string::npos) << child.output;
}

} // namespace
