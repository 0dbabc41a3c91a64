// A move's animation in the real window, both compositors against PNG
// goldens: a battle of the test archives reaches its run state with the
// two creatures in place; the player's creature uses the fixture's move,
// whose script plays a sound, greys the background, hides the defender,
// waits 20 frames, undoes both, waits for its effects and ends. Goldens
// before the move, on the animation's 10th frame and on the frame after
// its end. The animation is stepped from a task on the main list, as the
// battle's move-animation task steps it.
#include "../battle_fixture.h"
#include "game/battle/battle_screens.h"
#include "game/battle/display/battler_display.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scene3d/render3d_swap.h"
#include "game/move_animation/move_anim.h"
#include "game/system/frame/system.h"
#include "support/anim_script_builder.h"
#include "support/battle_graphics_data.h"
#include "support/battle_screen_data.h"
#include "support/creature_picture_fixture.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_frame_state.h"
#include "support/fork_run.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/scripted_battle.h"

#include <cstdio>
#include <string>

namespace {

// One number serves as the script's member in the move archive, the move id in the parameters and
// the argument of MoveAnim_Start. A mismatch would start some other script or none.
constexpr u32 kFixtureMove = 33;

class MoveAnimationGoldenTest : public test::BattleFixture {};

// Runs one frame in the order the battle relies on: the process, the main tasks, then the V-blank
// work, and drawing last. The animation stepper sits on the main list, so one call advances the
// animation by at most one frame, and that step's changes are in the picture drawn by the same
// call.
void RunGameFrame(Process *process)
{
    Process_Run(process);
    SysTask_RunList(SysTask_GetMainList());
    VBlank_RunCallback();
    SysTask_RunList(SysTask_GetVBlankList());
    Render3D_ProcessSwapRequest();
    // As the V-blank wait runs them: the frame, then the swap's clear.
    SIM_RunHostFrame();
    SIM_EndVBlank();
}

// Shared between the test body and its task through a raw pointer. It lives on the child's stack,
// so the task has to be removed before it goes out of scope.
struct Stepper {
    MoveAnimSystem *anim;
    u32 frames;
};

void StepAnimation(SysTask *, void *data)
{
    auto *stepper = static_cast<Stepper *>(data);
    // The count stops with the animation, so frames run after its end do not add to the total that
    // is printed.
    if (MoveAnim_IsRunning(stepper->anim)) {
        MoveAnim_RunFrame(stepper->anim);
        stepper->frames++;
    }
}

TEST_F(MoveAnimationGoldenTest, TheFixtureMoveGreysTheBackgroundAndHidesTheDefenderThenUndoesBoth)
{
    // The archives are written before the fork, so the child finds them on disk when it boots its
    // files.
    test::WriteBattleScreenData();
    test::WritePlatformArchive();
    test::WriteTrainerPictureArchives();
    test::WriteCreaturePictureArchives();
    test::WriteAnimScripts(MOVE_ANIM_MOVE_ARCHIVE, { { kFixtureMove, test::FixtureMoveAnimScript() } });
    // The child answers only through its printed lines and the returned result. The parent checks
    // these below, so each value worth testing has to be printed.
    test::ChildResult child = test::ForkRun([&] {
        // The capture window with a fresh 3D engine, which draws the
        // creature pictures.
        test::WriteFile("sim_config.ini",
            "[General]\nWindowWidth=256\nWindowHeight=384\nCapFrameRate=false\nInternalResolutionScale=1\n");
        SIM_BootFiles("zul");
        test::ResetGeometry();
        SIM_InitHost();
        SDL_SetEventFilter(test::DropFocusChanges, nullptr);
        SIM_SetUpRenderer(SIM_GetRenderProgram());
        test::ResetTextSystems();
        Font_InitManager();
        NewSetup(BATTLE_TYPE_WILD);
        Add(0, { .species = 7 });
        Add(1, { .species = 16 });
        // The scripted battle must stay in its run state while the goldens are made. After that
        // state is reached the test runs at most 40 + 4 + 1 + 9 + 1 + 200 + 1 = 256 frames, which
        // the wait of 400 covers.
        test::WriteScriptedBattle({ .outcome = 1, .waits = test::WaitsForFrames(400) });
        Process *process = Process_Create(&BattleApp_ProcessTemplate, setup_, HEAP_ID_APPLICATION);
        while (process->subState != BATTLE_APP_RUN) {
            RunGameFrame(process);
        }
        auto *system = static_cast<BattleSystem *>(Process_GetData(process));
        // Lets the opening slide finish, since a picture still moving would not match the golden.
        // The loop ends as soon as the slide's task is gone.
        for (int slide = 0; system->slideTask != nullptr && slide < 40; slide++) {
            RunGameFrame(process);
        }
        // Fills the main background buffer from the battle's saved palette, so the goldens do not
        // depend on what the opening left there.
        PaletteData_LoadBuffer(system->paletteData, system->bgPaletteBackup, PALETTE_KIND_MAIN_BG, 0,
            sizeof system->bgPaletteBackup);

        // The two creatures where a send-out leaves them.
        CreatureSprite *sprites[2] = {};
        const CreaturePictureSpec backward { test::kBackwardPictureArchive, test::kBackwardBody,
            test::kBackwardPalette, 0, 0, 0 };
        const CreaturePictureSpec forward { 4, test::PICTURE_BODY_0, test::PICTURE_PALETTE_WARM, 0, 0, 0 };
        sprites[0] = CreatureSprite_AddAt(system->creatureSprites, &backward, 64, 112, 0, 0, 0, nullptr, nullptr);
        sprites[1] = CreatureSprite_AddAt(system->creatureSprites, &forward, 192, 48, 0, 1, 1, nullptr, nullptr);

        MoveAnimParams params {};
        params.moveId = kFixtureMove;
        params.attacker = 0;
        params.defender = 1;
        MoveAnimEnvironment environment {};
        environment.spriteSystem = system->spriteSystem;
        environment.bgConfig = system->bgConfig;
        environment.paletteData = system->paletteData;
        environment.archive = MOVE_ANIM_MOVE_ARCHIVE;
        // The fight has two battlers, so the remaining slots are marked absent with no sprite. The
        // test on b also keeps the loop from reading battler entries past the second.
        for (u32 b = 0; b < MOVE_ANIM_BATTLERS; b++) {
            environment.battlerTypes[b] = b < 2 ? system->battlers[b]->battlerType : MOVE_ANIM_TYPE_ABSENT;
            environment.creatureSprites[b] = b < 2 ? sprites[b] : nullptr;
        }
        for (int f = 0; f < 4; f++) {
            RunGameFrame(process);
        }
        int result = test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
            test::GoldenPath(__FILE__, "move_animation_before.png"));

        Stepper stepper { system->moveAnim, 0 };
        std::printf("started %d\n", MoveAnim_Start(system->moveAnim, &params, kFixtureMove, &environment));
        SysTask *task = SysTask_Create(StepAnimation, &stepper, 0);
        // Stops at 9 because the comparison below runs the frame it captures: 9 + 1 gives the
        // 10th, as the printed "frame 10" confirms.
        while (stepper.frames < 9) {
            RunGameFrame(process);
        }
        // Keeps the worst result so far, so a later golden that matches cannot hide an earlier one
        // that did not.
        result = std::max(result,
            test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
                test::GoldenPath(__FILE__, "move_animation_frame10.png")));
        std::printf("frame %u hidden %d\n", stepper.frames, CreatureSprite_GetAttribute(sprites[1], CREATURE_SPRITE_HIDDEN));
        // The limit ends the loop even if the script never finishes. The stepper's task does the
        // work, so running game frames is enough.
        for (int f = 0; f < 200 && MoveAnim_IsRunning(system->moveAnim); f++) {
            RunGameFrame(process);
        }
        std::printf("ended after %u frames, counts %u %u\n", stepper.frames,
            MoveAnim_GetEffectTaskCount(system->moveAnim), MoveAnim_GetSoundTaskCount(system->moveAnim));
        result = std::max(result,
            test::CompareEachCompositorWithGolden([&] { RunGameFrame(process); },
                test::GoldenPath(__FILE__, "move_animation_after.png")));
        std::printf("freed %d hidden %d\n", MoveAnim_FreeScript(system->moveAnim),
            CreatureSprite_GetAttribute(sprites[1], CREATURE_SPRITE_HIDDEN));
        // The main list runs again in the loop below while the battle shuts down. A task left
        // there would still reach for the battle's animation system.
        SysTask_Remove(task);
        // The test added these two sprites itself, so it deletes them while the battle's sprite
        // system still exists.
        CreatureSprite_Delete(sprites[0]);
        CreatureSprite_Delete(sprites[1]);
        // Runs the battle to its own end without drawing, as no further picture is compared.
        while (Process_Run(process) == 0) {
            SysTask_RunList(SysTask_GetMainList());
            SysTask_RunList(SysTask_GetVBlankList());
        }
        Process_Free(process);
        std::fflush(stdout);
        return result;
    }, 120);
    // Asserted first, because the exit code and the printed lines mean little if the child did not
    // end by itself.
    ASSERT_TRUE(child.exited) << child.output;
    EXPECT_EQ(child.exitCode, 0) << child.output;
    EXPECT_NE(child.output.find("started 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("frame 10 hidden 1"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("counts 0 0"), std::string::npos) << child.output;
    EXPECT_NE(child.output.find("freed 1 hidden 0"), std::string::npos) << child.output;
}

} // namespace
